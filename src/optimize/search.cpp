/*
 * Minimises the evaluator's cost with NLopt from one or more starting points and keeps a record of
 * the evaluations made. `search` hands the start numbers to `spreadStarts` when the options give
 * one, else to `searchStarts`, which shares them among threads. In `searchStarts`, NLopt reaches
 * the evaluator through `callObjective` and `StartSearch::objective`, which adds to the start's
 * own list and updates the `Shared` progress under its lock. The outcomes are then joined in order
 * of start and the lowest cost is picked from the records, not from NLopt's own result.
 */
#include "optimize/search.h"

#include <algorithm>
#include <mutex>
#include <nlopt.hpp>
#include <random>
#include <thread>

namespace tarvo::optimize {

namespace {

// The algorithms here are all derivative-free (the N in LN and GN), which is why `callObjective`
// can ignore the gradient argument.
nlopt::algorithm algorithmOf(Method method) {
  switch (method) {
    case Method::Bobyqa: return nlopt::LN_BOBYQA;
    case Method::NelderMead: return nlopt::LN_NELDERMEAD;
    case Method::Cobyla: return nlopt::LN_COBYLA;
    case Method::DirectL: return nlopt::GN_DIRECT_L;
    case Method::Crs2: return nlopt::GN_CRS2_LM;
    case Method::Isres: return nlopt::GN_ISRES;
  }
  return nlopt::LN_BOBYQA;
}

// What the searches share: the progress, under one lock.
struct Shared {
  Shared(const Evaluator& e, const SearchOptions& o, int b) : evaluator(e), options(o), budget(b) {}

  const Evaluator& evaluator;
  const SearchOptions& options;
  int budget = 0;
  // Guards `evaluations`, `best` and `haveBest`, which the searches change from several threads;
  // the other members stay fixed during a run.
  std::mutex lock;
  int evaluations = 0;
  Evaluation best;
  bool haveBest = false;
};

// One search from one start.
struct StartSearch {
  Shared& shared;
  int start = 0;
  int budget = 0;
  // Touched only by the thread running this start, so it needs no lock.
  std::vector<Evaluation> evaluations;
  // Points to a local of `runStart`, so it is valid only while that call is running.
  nlopt::opt* opt = nullptr;
  bool stopped = false;

  double objective(const double* x) {
    const std::size_t n = shared.evaluator.plan().variables.size();
    // Tested before evaluating, so the list never outgrows the budget. `stopped` records a stop
    // request only, not a spent budget.
    if (int(evaluations.size()) >= budget || (shared.options.stop && *shared.options.stop)) {
      stopped = stopped || (shared.options.stop && *shared.options.stop);
      // Makes NLopt end with `forced_stop`, which `runStart` catches; the penalty returned here is
      // not recorded.
      opt->force_stop();
      return kPenaltyCost;
    }
    // Runs outside the lock, so that several starts can evaluate at once.
    Evaluation e = shared.evaluator.evaluate(std::vector<double>(x, x + n));
    const double cost = e.cost;
    {
      const std::lock_guard<std::mutex> guard(shared.lock);
      ++shared.evaluations;
      // A failed evaluation counts towards the progress but never becomes the best.
      if (e.failure.empty() && (!shared.haveBest || e.cost < shared.best.cost)) {
        shared.best = e;
        shared.haveBest = true;
      }
      if (shared.options.progress) {
        // Called with the lock held, so calls come one at a time with a rising count. The pointer
        // is to the shared best, which a later evaluation may overwrite: a callback that keeps it
        // must copy.
        shared.options.progress(
            {shared.evaluations, shared.budget, shared.haveBest ? &shared.best : nullptr});
      }
    }
    evaluations.push_back(std::move(e));
    return cost;
  }
};

double callObjective(unsigned, const double* x, double*, void* data) {
  return static_cast<StartSearch*>(data)->objective(x);
}

// Runs one search; returns NLopt's note when it ended in a failure.
std::string runStart(StartSearch& s, const std::vector<double>& from) {
  const Evaluator& evaluator = s.shared.evaluator;
  const Plan& plan = evaluator.plan();
  nlopt::opt opt(algorithmOf(plan.method), unsigned(plan.variables.size()));
  s.opt = &opt;
  opt.set_lower_bounds(evaluator.lowerBounds());
  opt.set_upper_bounds(evaluator.upperBounds());
  opt.set_min_objective(callObjective, &s);
  // NLopt takes a maxeval of 0 as no limit; a start whose share is 0 is ended by the test in
  // `objective` on its first call.
  opt.set_maxeval(s.budget);
  if (localMethod(plan.method)) opt.set_xtol_rel(plan.tolerance);
  // The random methods draw from the seed: the same plan gives the same search. They run
  // as one search, never restarted side by side; the local methods draw nothing.
  if (!localMethod(plan.method)) nlopt::srand(plan.seed);
  std::vector<double> x = from;
  double value = 0;
  try {
    opt.optimize(x, value);
  } catch (const nlopt::forced_stop&) {
    // the budget or the stop: the records hold what was found
  } catch (const nlopt::roundoff_limited&) {
    // ended by rounding: the best point so far stands
  } catch (const std::exception& e) {
    // Returned as a note, because an exception leaving a pool thread would terminate the program.
    return std::string("start ") + std::to_string(s.start + 1) + ": NLopt ended: " + e.what();
  }
  return {};
}

}  // namespace

// Builds the points of all the plan's starts from the seed, whichever are to be run, so start s
// has the same point however the starts are divided.
std::vector<std::vector<double>> startingPoints(const Evaluator& evaluator) {
  const Plan& plan = evaluator.plan();
  std::vector<std::vector<double>> points = {evaluator.starts()};
  std::mt19937_64 random(plan.seed);
  const std::vector<double> low = evaluator.lowerBounds(), high = evaluator.upperBounds();
  for (int s = 1; s < plan.starts; ++s) {
    std::vector<double> x;
    for (std::size_t k = 0; k < low.size(); ++k) {
      // The top 53 bits scaled by 2^-53 give an exact double in [0, 1). With bounds 2 and 6, u =
      // 0.25 gives 3.
      const double u = double(random() >> 11) * 0x1p-53;
      x.push_back(low[k] + u * (high[k] - low[k]));
    }
    points.push_back(std::move(x));
  }
  return points;
}

std::vector<StartOutcome> searchStarts(const Evaluator& evaluator, const SearchOptions& options,
                                       const std::vector<int>& starts) {
  const Plan& plan = evaluator.plan();
  Shared shared(evaluator, options, plan.budget);
  const std::vector<std::vector<double>> points = startingPoints(evaluator);
  std::vector<StartSearch> searches;
  // The share depends on s and the plan alone: a budget of 100 over 3 starts gives 34, 33 and 33.
  for (const int s : starts) {
    // The budget shared out, the first starts taking what does not divide.
    const int budget = plan.budget / plan.starts + (s < plan.budget % plan.starts ? 1 : 0);
    searches.push_back(StartSearch{shared, s, budget, {}, nullptr, false});
  }
  std::vector<std::string> notes(starts.size());
  std::atomic<int> next{0};
  const auto work = [&] {
    // The atomic increment gives each k to one thread, which then writes only its own element of
    // `searches` and `notes`; neither vector is resized while threads run.
    for (int k = next++; k < int(starts.size()); k = next++) {
      notes[std::size_t(k)] =
          runStart(searches[std::size_t(k)], points[std::size_t(starts[std::size_t(k)])]);
    }
  };
  const int threads = std::clamp(options.threads, 1, std::max(int(starts.size()), 1));
  std::vector<std::thread> pool;
  // Counts from 1 because the calling thread does a share of the work itself.
  for (int t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();

  std::vector<StartOutcome> outcomes;
  for (std::size_t k = 0; k < searches.size(); ++k) {
    outcomes.push_back(
        {std::move(searches[k].evaluations), searches[k].stopped, std::move(notes[k])});
  }
  return outcomes;
}

SearchResult search(const Evaluator& evaluator, const SearchOptions& options) {
  const int starts = int(startingPoints(evaluator).size());
  std::vector<StartOutcome> outcomes;
  if (options.spreadStarts) {
    // The outcomes must come back in order of start, since their index becomes the start number in
    // the records.
    outcomes = options.spreadStarts(starts);
  } else {
    std::vector<int> all;
    for (int s = 0; s < starts; ++s) all.push_back(s);
    outcomes = searchStarts(evaluator, options, all);
  }

  SearchResult result;
  for (std::size_t s = 0; s < outcomes.size(); ++s) {
    result.stopped = result.stopped || outcomes[s].stopped;
    for (Evaluation& e : outcomes[s].evaluations) result.records.push_back({int(s), std::move(e)});
  }
  for (std::size_t k = 0; k < result.records.size(); ++k) {
    // The strict comparison keeps the earlier record on a tie, so the choice follows the order of
    // starts, not of threads.
    if (result.records[k].evaluation.cost < result.records[result.best].evaluation.cost)
      result.best = k;
  }
  for (const StartOutcome& outcome : outcomes)
    if (!outcome.note.empty()) result.notes.push_back(outcome.note);
  // Also marks a stop requested after the last evaluation, which no search saw.
  if (options.stop && *options.stop) result.stopped = true;
  return result;
}

}  // namespace tarvo::optimize
