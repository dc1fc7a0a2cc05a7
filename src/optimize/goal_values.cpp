/*
 * Reduces a goal to one value and one cost. goalOutcome asks valueAt for the value at each
 * frequency of the goal, aggregates these and turns the result into a cost that falls as the goal
 * is better met. The first frequency without a finite value ends the work with a reason, a NaN
 * value and the cost still at 0, so a caller has to look at the failure before the cost.
 */
#include "optimize/goal_values.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "description/number_text.h"
#include "farfield/pattern_analysis.h"

namespace tarvo::optimize {

namespace {

// Impedances at or above this are the tables' "infinite" (no current at the port).
constexpr float kInfiniteImpedance = 1e15f;

// Has to be asked before a gain or ratio enters any arithmetic, after which the marker can no
// longer be recognised.
bool found(float value) {
  return value != farfield::kNotAvailable && value != farfield::kNoSidelobe;
}

std::string at(float frequencyMHz) { return " at " + exactText(frequencyMHz) + " MHz"; }

// The value of the goal at one frequency, or a failure.
std::optional<float> valueAt(const Goal& goal, float z0, const batch::FrequencyResult& r,
                             std::string& failure) {
  const bool port = goal.kind == GoalKind::Swr || goal.kind == GoalKind::Resistance ||
                    goal.kind == GoalKind::Reactance;
  if (port) {
    // Sources count from 1, so source 1 is r.sources[0]. A number below 1 must not arrive here;
    // readGoal refuses it.
    if (std::size_t(goal.source) > r.sources.size()) {
      failure = "source " + std::to_string(goal.source) + " does not exist";
      return std::nullopt;
    }
    const solver::PortValues& v = r.sources[std::size_t(goal.source - 1)];
    if (v.resistance >= kInfiniteImpedance) {
      failure = "no current at source " + std::to_string(goal.source) + at(r.frequencyMHz);
      return std::nullopt;
    }
    if (goal.kind == GoalKind::Resistance) return v.resistance;
    if (goal.kind == GoalKind::Reactance) return v.reactance;
    // Goals for R and X have returned by now, so a negative resistance still counts as a value for
    // them.
    if (v.resistance < 0) {
      failure = "a negative resistance at source " + std::to_string(goal.source) +
                at(r.frequencyMHz) + ": no SWR";
      return std::nullopt;
    }
    const float reference = goal.z0 ? static_cast<float>(*goal.z0) : z0;
    return static_cast<float>(solver::swrValue(v.resistance, v.reactance, reference));
  }
  if (goal.kind == GoalKind::Gain && goal.angleDeg) {
    const batch::PatternPoint* nearest = nullptr;
    for (const batch::PatternPoint& p : r.pattern) {
      // Of two points equally near, the first is kept.
      if (!nearest ||
          std::fabs(p.angleDeg - *goal.angleDeg) < std::fabs(nearest->angleDeg - *goal.angleDeg)) {
        nearest = &p;
      }
    }
    if (!nearest) {
      failure = "no pattern" + at(r.frequencyMHz);
      return std::nullopt;
    }
    return nearest->totalDb;
  }
  const farfield::PatternAnalysis& a = r.analysis;
  if (goal.kind == GoalKind::Gain) {
    if (!found(a.forwardGain)) {
      failure = "the pattern analysis finds no forward gain" + at(r.frequencyMHz);
      return std::nullopt;
    }
    return a.forwardGain;
  }
  if (!found(a.frontBack)) {
    failure = "the pattern analysis gives no F/B" + at(r.frequencyMHz);
    return std::nullopt;
  }
  return reportedRatio(a.frontBack, a.forwardGain);
}

}  // namespace

float reportedRatio(float ratio, float forwardGain) {
  if (!found(ratio) || !found(forwardGain)) return ratio;
  // forwardGain - ratio gives back the other gain. With a forward gain of 12.34567 and a ratio of
  // 20.123456 the scale is 12.34567, which leaves 5 decimals of 7 digits, and the ratio becomes
  // 20.12346.
  const float scale = std::max(std::fabs(forwardGain), std::fabs(forwardGain - ratio));
  // A scale of 0 has no logarithm to take the decimals from.
  if (!std::isfinite(ratio) || !std::isfinite(scale) || scale == 0) return ratio;
  const int places = 7 - 1 - int(std::floor(std::log10(std::fabs(scale))));
  const double factor = std::pow(10.0, places);
  const double rounded = std::nearbyint(double(ratio) * factor) / factor;
  return std::isfinite(rounded) ? static_cast<float>(rounded) : ratio;
}

GoalOutcome goalOutcome(const Goal& goal, float z0,
                        const std::function<const batch::FrequencyResult&(float)>& resultAt) {
  GoalOutcome outcome;
  double sum = 0;
  float worst = 0;
  bool first = true;
  for (const float f : goal.frequencies) {
    const std::optional<float> v = valueAt(goal, z0, resultAt(f), outcome.failure);
    if (!v || !std::isfinite(*v)) {
      // When valueAt returned nothing it has left its reason, which must stay; a value that is
      // infinite or NaN has none yet.
      if (outcome.failure.empty()) outcome.failure = goal.text + " is not a finite number" + at(f);
      outcome.value = std::numeric_limits<float>::quiet_NaN();
      return outcome;
    }
    sum += *v;
    // The first value seeds the comparison, as the initial 0 could otherwise win. Gains of 7.1,
    // 6.4 and 6.9 give 6.4 under Min and 6.8 as a mean.
    if (first || (goal.over == Aggregate::Max ? *v > worst : *v < worst)) worst = *v;
    first = false;
  }
  outcome.value = goal.over == Aggregate::Mean
                      ? static_cast<float>(sum / double(goal.frequencies.size()))
                      : worst;
  const double v = outcome.value;
  switch (goal.kind) {
    case GoalKind::Swr:
      // With weight 2 and target 1.5, an SWR of 1.8 costs about 0.6; without the target it costs
      // about 1.6.
      outcome.cost = goal.weight * (goal.target ? std::max(0.0, v - *goal.target) : v - 1);
      break;
    case GoalKind::Gain:
    case GoalKind::FrontBack:
      // Without a target the cost goes below zero: a gain of 7 at weight 1 costs -7. With a
      // target, going beyond it earns nothing more.
      outcome.cost = goal.weight * (goal.target ? std::max(0.0, *goal.target - v) : -v);
      break;
    case GoalKind::Resistance:
    case GoalKind::Reactance:
      // The target is read without a test because readGoal refuses an R or X goal that has none.
      // At weight 1, 45 ohms against a target of 50 costs 25.
      outcome.cost = goal.weight * (v - *goal.target) * (v - *goal.target);
      break;
  }
  return outcome;
}

}  // namespace tarvo::optimize
