#pragma once
// Reading an optimisation plan: the JSON text (comments allowed) into a `Plan`, every
// refusal with the line of the plan it concerns. Two steps: `readPlan` takes the bytes
// alone; `checkPlan` then checks the plan against the antenna it is for (the wires,
// loads and sources it names exist, the starts lie within their bounds, every name a tie
// reads is known).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "description/antenna_description.h"
#include "optimize/plan.h"

namespace tarvo::optimize {

struct PlanProblem {
  int line = 0;  // 0: the plan as a whole
  std::string reason;
};

// The frequencies of a text as `tarvo run --freq=` reads it ("START:STOP:STEP" or
// "F1,F2,..."), so that the goals are at exactly the frequencies a run of the written
// description would use; empty with `error` set when the text is not usable.
using FrequencyParser = std::function<std::vector<float>(const std::string&, std::string& error)>;

struct PlanReading {
  Plan plan;
  std::vector<PlanProblem> problems;  // empty when the plan was read
};

// The largest plan file read.
inline constexpr std::size_t kMaxPlanBytes = 1 << 20;

PlanReading readPlan(const std::vector<std::uint8_t>& bytes, const FrequencyParser& frequencies);

// What is wrong with the plan for this antenna (empty when nothing). Fills in the starts
// the plan left to the description.
std::vector<PlanProblem> checkPlan(Plan& plan, const description::AntennaDescription& d);

}  // namespace tarvo::optimize
