/*
 * Scores a candidate antenna for the optimiser. evaluate rounds the variable values, describe
 * writes them and the ties into a copy of the base description, and evaluateDescription checks the
 * geometry, solves each frequency on the task pool and adds up the goals' costs. The constructor
 * prepares what all evaluations share: the frequency list, the tables to compute, and the joints
 * and touching wires of the base. A failure at any stage returns early with its reason in the
 * Evaluation.
 */
#include "optimize/evaluation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "description/number_text.h"
#include "optimize/wire_checks.h"

namespace tarvo::optimize {

namespace {

std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

Evaluator::Evaluator(const Plan& plan, description::AntennaDescription base, TaskPool& pool,
                     int maxPulses)
    : plan_(plan), base_(std::move(base)), pool_(pool), maxPulses_(maxPulses) {
  for (const Goal& g : plan_.goals) {
    frequencies_.insert(frequencies_.end(), g.frequencies.begin(), g.frequencies.end());
    // Asks only for the tables the goals need; the pattern is added just for gain at a given
    // angle.
    if (g.kind == GoalKind::Gain || g.kind == GoalKind::FrontBack) settings_.tables.analysis = true;
    if (g.kind == GoalKind::Gain && g.angleDeg) settings_.tables.pattern = true;
  }
  std::sort(frequencies_.begin(), frequencies_.end());
  // unique removes only neighbours, so the sort must come first. Goals at {14.1, 14.2} and {14.2}
  // leave two frequencies, each solved once; resultAt also relies on this order.
  frequencies_.erase(std::unique(frequencies_.begin(), frequencies_.end()), frequencies_.end());
  alreadyTouching_ = touchingWires(base_);
  joints_ = endJoints(base_);
}

std::vector<double> Evaluator::starts() const {
  std::vector<double> x;
  for (const Variable& v : plan_.variables) x.push_back(v.start.value_or(v.lower));
  return x;
}

std::vector<double> Evaluator::lowerBounds() const {
  std::vector<double> x;
  for (const Variable& v : plan_.variables) x.push_back(v.lower);
  return x;
}

std::vector<double> Evaluator::upperBounds() const {
  std::vector<double> x;
  for (const Variable& v : plan_.variables) x.push_back(v.upper);
  return x;
}

// Brings each value to float precision, so 0.1 becomes about 0.100000001. Values that are not
// finite or exceed the float range stay as they are, since converting a double too large for float
// is undefined.
std::vector<double> Evaluator::rounded(const std::vector<double>& x) {
  std::vector<double> r;
  for (const double v : x) {
    const bool representable =
        std::isfinite(v) && std::fabs(v) <= double(std::numeric_limits<float>::max());
    r.push_back(representable ? double(static_cast<float>(v)) : v);
  }
  return r;
}

// Applies the variables first and then the ties in plan order, so a tie sees the variables and the
// ties before it. On a problem the description comes back partly changed, so callers must test
// problem before using it.
description::AntennaDescription Evaluator::describe(const std::vector<double>& x,
                                                    std::string& problem, int* problemLine) const {
  problem.clear();
  int lineHere = 0;
  if (!problemLine) problemLine = &lineHere;
  *problemLine = 0;
  description::AntennaDescription d = base_;
  for (std::size_t k = 0; k < plan_.variables.size() && k < x.size(); ++k) {
    const Variable& v = plan_.variables[k];
    // A variable without a quantity changes nothing in the antenna itself; it is a free parameter
    // that ties read through lookup.
    if (!v.quantity) continue;
    if (const std::string p = setQuantity(*v.quantity, x[k], d); !p.empty()) {
      problem = v.name + ": " + p;
      *problemLine = v.line;
      return d;
    }
  }
  // Free variables win over quantities of the same name and are matched ignoring case. Quantities
  // are read from d as it stands at that moment, not from the base.
  const auto lookup = [&](const std::string& name) -> std::optional<double> {
    const std::string key = lowerCase(name);
    for (std::size_t k = 0; k < plan_.variables.size() && k < x.size(); ++k) {
      if (!plan_.variables[k].quantity && lowerCase(plan_.variables[k].name) == key) return x[k];
    }
    const std::optional<Quantity> q = quantityNamed(name);
    if (!q || !quantityProblem(*q, d).empty()) return std::nullopt;
    return quantityValue(*q, d);
  };
  for (const Tie& tie : plan_.ties) {
    const double value = tie.expression.evaluate(lookup);
    if (!std::isfinite(value)) {
      problem = "the tie " + tie.text + " gives no finite number";
      *problemLine = tie.line;
      return d;
    }
    if (const std::string p = setQuantity(tie.quantity, value, d); !p.empty()) {
      problem = tie.name + ": " + p;
      *problemLine = tie.line;
      return d;
    }
  }
  return d;
}

Evaluation Evaluator::evaluate(const std::vector<double>& x) const {
  std::string problem;
  int line = 0;
  const std::vector<double> values = rounded(x);
  const description::AntennaDescription d = describe(values, problem, &line);
  if (!problem.empty()) {
    Evaluation e;
    e.variables = values;
    // Goals hold NaN until they are computed, so a failed evaluation keeps one entry per goal and
    // none looks like a result.
    e.goals.assign(plan_.goals.size(), std::numeric_limits<float>::quiet_NaN());
    e.failure = problem;
    e.failedLine = line;
    return e;
  }
  return evaluateDescription(d, values);
}

// Runs the geometry checks and the pulse limit before any frequency is solved, so a candidate that
// is ruled out costs little. The order also decides which reason is reported when several apply.
Evaluation Evaluator::evaluateDescription(const description::AntennaDescription& d,
                                          std::vector<double> variables) const {
  Evaluation e;
  e.variables = std::move(variables);
  e.goals.assign(plan_.goals.size(), std::numeric_limits<float>::quiet_NaN());
  // A joint lost is a changed antenna, not a variation of it: a wire's length moved the
  // end it shares with another wire or with the ground.
  if (const std::string p = lostJoint(d, joints_); !p.empty()) {
    e.failure = p;
    return e;
  }
  int broken = -1;
  if (const std::string p = wireProblem(d, plan_.constraints, alreadyTouching_, &broken);
      !p.empty()) {
    e.failure = p;
    // broken stays at -1 unless wireProblem names a plan constraint; only then is there a plan
    // line to point to.
    if (broken >= 0) {
      e.failedLine = plan_.constraints[std::size_t(broken)].line;
      e.brokeConstraint = true;
    }
    return e;
  }
  batch::PreparedAntenna antenna;
  if (const std::string p = batch::prepareAntenna(d, settings_, antenna); !p.empty()) {
    e.failure = p;
    return e;
  }
  if (antenna.layout.pulseCount > maxPulses_) {
    e.failure = "the antenna has " + std::to_string(antenna.layout.pulseCount) +
                " pulses; at most " + std::to_string(maxPulses_) +
                " are optimised (those of the start, or " +
                std::to_string(batch::kMaxBuiltInPulses) + ")";
    return e;
  }
  // Sized before the tasks start, so each task writes only its own slot and the vector never
  // reallocates. The loop below needs run to return after all tasks have finished.
  std::vector<batch::FrequencyResult> results(frequencies_.size());
  pool_.run(int(frequencies_.size()), [&](int k) {
    results[std::size_t(k)] =
        batch::runAtFrequency(antenna, frequencies_[std::size_t(k)], settings_);
  });
  // Scans in ascending frequency order, so the lowest failing frequency is reported whichever task
  // ended first.
  for (const batch::FrequencyResult& r : results) {
    if (!r.failure.empty()) {
      e.failure = "at " + exactText(r.frequencyMHz) + " MHz " + r.failure;
      e.failedFrequencyMHz = r.frequencyMHz;
      return e;
    }
  }
  const auto resultAt = [&](float f) -> const batch::FrequencyResult& {
    // Finds an exact match because the constructor collected every goal's frequencies; f must be
    // one of them.
    const auto found = std::lower_bound(frequencies_.begin(), frequencies_.end(), f);
    return results[std::size_t(found - frequencies_.begin())];
  };
  double cost = 0;
  for (std::size_t g = 0; g < plan_.goals.size(); ++g) {
    const GoalOutcome outcome = goalOutcome(plan_.goals[g], d.swrZ0, resultAt);
    if (!outcome.failure.empty()) {
      e.failure = outcome.failure;
      e.failedGoal = int(g);
      return e;
    }
    e.goals[g] = outcome.value;
    cost += outcome.cost;
  }
  // Must precede the cap below, which would turn an infinite cost into an ordinary one.
  if (!std::isfinite(cost)) {
    e.failure = "the objective is not a finite number";
    return e;
  }
  // Capped at half of kPenaltyCost, so a solved antenna, however poor, does not reach the penalty
  // value itself.
  e.cost = std::min(cost, kPenaltyCost / 2);
  return e;
}

}  // namespace tarvo::optimize
