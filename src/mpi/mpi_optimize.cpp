/*
 * Searches the starts of a restarted optimisation on all ranks and brings the outcomes together on
 * rank 0. The function that startsOverRanks returns sends the plan, the description and its
 * networks in one message, and serveOptimize rebuilds the same problem from it on each other rank.
 * Both sides must then go through the same steps in the same order: agreedFailure, the search,
 * gatherBytes. A step left out on one side would leave the other waiting.
 */
#include "mpi/mpi_optimize.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <optional>
#include <utility>

#include "batch/large_model_solve.h"
#include "cli/interrupt_watch.h"
#include "cli/run_options.h"
#include "description/description_file.h"
#include "optimize/plan_reader.h"

namespace tarvo::mpi {

cli::StartSpreader startsOverRanks(const RankWorld& world) {
  return [world](const cli::OptimizeInputs& inputs, const optimize::Evaluator& evaluator,
                 const optimize::SearchOptions& options, int starts) {
    std::vector<optimize::StartOutcome> outcomes(std::size_t(std::max(starts, 0)));
    // Nothing is sent in this case, so the other ranks simply go on waiting for a command.
    if (world.ranks == 1 || starts <= 1) {
      std::vector<int> all;
      for (int s = 0; s < starts; ++s) all.push_back(s);
      return optimize::searchStarts(evaluator, options, all);
    }
    OptimizeJob job;
    job.plan = inputs.planBytes;
    description::AntennaDescription copy = inputs.description;
    job.description = description::encodeDescription(copy, {});
    job.networks = inputs.description.networks;
    job.jobs = inputs.jobs;
    job.starts = starts;
    sendCommand(world, Command::Optimize, optimizeJobMessage(job));
    // Rank 0 has nothing to report itself; the call answers the one in serveOptimize and learns
    // whether another rank could not rebuild the problem.
    if (const std::string failure = agreedFailure(world, {}); !failure.empty())
      abortAll(world, failure);

    StartsShare share;
    share.starts = shareOf(starts, 0, world.ranks);
    // An exception must not leave here, as the other ranks are still to deliver their shares; it
    // is kept as text and acted on after the gathering.
    try {
      share.outcomes = optimize::searchStarts(evaluator, options, share.starts);
    } catch (const std::exception& e) {
      share.failure = e.what();
    }
    const std::vector<Bytes> shares = gatherBytes(world, startsShareMessage(share));
    std::vector<bool> filled(outcomes.size(), false);
    for (std::size_t r = 0; r < shares.size(); ++r) {
      // Rank 0 uses its own share directly and decodes only those of the others.
      StartsShare received = r == 0 ? std::move(share) : readStartsShare(shares[r]);
      if (!received.failure.empty()) {
        abortAll(world,
                 (r == 0 ? std::string() : "rank " + std::to_string(r) + ": ") + received.failure);
      }
      for (std::size_t k = 0; k < received.starts.size(); ++k) {
        const int s = received.starts[k];
        // Outcomes are placed by the number of their start, not by arrival. The range is tested
        // before the number is used as an index, and a start sent twice is refused rather than
        // written over.
        if (s < 0 || s >= starts || filled[std::size_t(s)])
          abortAll(world, "rank " + std::to_string(r) + " sent a start it was not given");
        outcomes[std::size_t(s)] = std::move(received.outcomes[k]);
        filled[std::size_t(s)] = true;
      }
    }
    if (std::find(filled.begin(), filled.end(), false) != filled.end())
      abortAll(world, "a start was searched by no rank");
    return outcomes;
  };
}

void serveOptimize(const RankWorld& world, const Bytes& message) {
  std::string failure;
  OptimizeJob job;
  optimize::PlanReading reading;
  description::AntennaDescription d;
  try {
    job = readOptimizeJob(message);
    reading = optimize::readPlan(job.plan, cli::parseFrequencies);
    description::setNewDescriptionDefaults(d);
    if (!reading.problems.empty()) {
      failure = "the plan sent by rank 0 cannot be read";
    } else if (description::decodeDescription(job.description, d) !=
               description::DecodeResult::Loaded) {
      failure = "the description sent by rank 0 cannot be read";
    } else {
      // The networks travel beside the encoded description and must be in place before checkPlan
      // looks at it.
      d.networks = job.networks;
      if (!optimize::checkPlan(reading.plan, d).empty())
        failure = "the plan sent by rank 0 does not fit its description";
    }
  } catch (const std::exception& e) {
    failure = e.what();
  }
  if (!agreedFailure(world, failure).empty()) return;  // rank 0 ends every rank

  StartsShare share;
  share.starts = shareOf(job.starts, world.rank, world.ranks);
  try {
    // Ctrl-C and SIGTERM end this rank's searches as they end rank 0's, with what was found.
    std::atomic<bool> stop{false};
    std::optional<cli::InterruptWatch> interrupts;
    interrupts.emplace(stop);
    batch::setLargeModelBlasThreads(1);
    // A job with 0 threads or fewer is still searched with one. The pool and the stop flag are
    // declared ahead of the evaluator and the search that use them, so they outlive both.
    optimize::TaskPool pool(std::max(job.jobs, 1));
    const optimize::Evaluator evaluator(reading.plan, d, pool);
    optimize::SearchOptions options;
    options.threads = std::max(job.jobs, 1);
    options.stop = &stop;
    share.outcomes = optimize::searchStarts(evaluator, options, share.starts);
  } catch (const std::exception& e) {
    share.outcomes.clear();
    share.failure = e.what();
  }
  gatherBytes(world, startsShareMessage(share));
}

}  // namespace tarvo::mpi
