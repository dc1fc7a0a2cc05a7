#pragma once
// One evaluation of a plan: the variables put into the antenna (each rounded to the single
// the description file holds, so that the written description gives back exactly what was
// evaluated), the ties applied, the wires checked, the frequencies of the goals calculated
// by `tarvo run`'s core (batch::runAtFrequency) on a task pool, and the goals and the
// objective found from them. An antenna that cannot be calculated is a penalty with its
// reason, never a failure of the search.
#include <string>
#include <utility>
#include <vector>

#include "batch/frequency_run.h"
#include "optimize/goal_values.h"
#include "optimize/plan.h"
#include "optimize/task_pool.h"
#include "optimize/wire_checks.h"

namespace tarvo::optimize {

// The objective of an antenna that cannot be calculated or breaks a constraint.
inline constexpr double kPenaltyCost = 1e9;

struct Evaluation {
  std::vector<double> variables;  // as evaluated (rounded to singles)
  std::vector<float> goals;       // per goal; NaN when not found
  double cost = kPenaltyCost;
  std::string failure;           // "" when calculated; else why the penalty
  float failedFrequencyMHz = 0;  // the frequency that could not be calculated, if that was why
  int failedGoal = -1;           // the goal (from 0) that has no value, if that was why
  int failedLine = 0;            // the plan's line of the variable, tie or constraint that
                                 // made the antenna impossible, if one did
  bool brokeConstraint = false;  // calculable, but a constraint is broken
};

class Evaluator {
 public:
  // `base` is the description as read from its file; `pool` runs the frequencies of one
  // evaluation at once; an antenna of more than `maxPulses` pulses is a penalty (the
  // memory of the calculations at once was checked for that many).
  Evaluator(const Plan& plan, description::AntennaDescription base, TaskPool& pool,
            int maxPulses = batch::kMaxBuiltInPulses);

  const Plan& plan() const { return plan_; }
  std::vector<double> starts() const;
  std::vector<double> lowerBounds() const;
  std::vector<double> upperBounds() const;

  // Rounds the variables as they are stored: a quantity's value and a free name's to a
  // single.
  static std::vector<double> rounded(const std::vector<double>& x);

  // The description of the variables `x` (already rounded), or "" in `problem` and
  // the description; else why it cannot be made, and in `problemLine` (if given) the
  // plan's line of the variable or tie that could not be set.
  description::AntennaDescription describe(const std::vector<double>& x, std::string& problem,
                                           int* problemLine = nullptr) const;

  // Any thread may call this, several at once.
  Evaluation evaluate(const std::vector<double>& x) const;
  // The same for a description made otherwise (the written file read back).
  Evaluation evaluateDescription(const description::AntennaDescription& d,
                                 std::vector<double> variables) const;

  // The frequencies the goals need, each once, increasing.
  const std::vector<float>& frequencies() const { return frequencies_; }

 private:
  Plan plan_;
  description::AntennaDescription base_;
  TaskPool& pool_;
  int maxPulses_ = batch::kMaxBuiltInPulses;
  batch::RunSettings settings_;
  std::vector<float> frequencies_;
  std::vector<std::pair<int, int>> alreadyTouching_;
  std::vector<EndJoint> joints_;  // the antenna's end connections, which every variation keeps
};

}  // namespace tarvo::optimize
