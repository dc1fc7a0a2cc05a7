#pragma once
// The value of each goal from the calculated frequencies, as `tarvo run` reports it for the
// same description (SWR of the source at Z0, forward gain and F/B of the pattern analysis,
// the pattern's total gain in one direction, the source's R and X), and its part of the
// objective the search lowers:
//   swr:   weight x (value - target) above the target, else 0; without a target
//          weight x (value - 1)
//   gain, fb: weight x (target - value) below the target, else 0; without a target
//          -weight x value
//   r, x:  weight x (value - target)^2
#include <functional>
#include <string>
#include <vector>

#include "batch/frequency_run.h"
#include "optimize/plan.h"

namespace tarvo::optimize {

struct GoalOutcome {
  float value = 0;      // over the goal's frequencies, as the goal aggregates them
  double cost = 0;      // the goal's part of the objective
  std::string failure;  // "" when the value could be found
};

// `resultAt` gives the calculated frequency (nullptr never: every frequency of the goal was
// calculated without failure); `z0` is the description's SWR reference.
GoalOutcome goalOutcome(const Goal& goal, float z0,
                        const std::function<const batch::FrequencyResult&(float)>& resultAt);

// The F/B as the run's tables write it: a difference of two gains carries the decimals of
// the larger (farfield::kNotAvailable stays).
float reportedRatio(float ratio, float forwardGain);

}  // namespace tarvo::optimize
