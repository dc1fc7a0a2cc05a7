// The optimisation plan reader: any bytes are read without undefined behaviour; a refused
// plan names a line within the plan (or none); an accepted one holds finite bounds with
// each start within them, goals at frequencies above 0 with weights above 0, and is then
// checked against a small antenna, and its ties evaluated there, without a fault.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "calculation_check.h"
#include "cli/run_options.h"
#include "optimize/plan_reader.h"

namespace {

using namespace tarvo;

int lineCount(const std::vector<std::uint8_t>& bytes) {
  int lines = 1;
  for (const std::uint8_t c : bytes) lines += c == '\n' ? 1 : 0;
  return lines;
}

description::AntennaDescription threeWires() {
  description::AntennaDescription d;
  description::setNewDescriptionDefaults(d);
  d.wires.clear();
  d.loads.clear();
  for (int k = 0; k < 3; ++k) {
    description::Wire w;
    w.end1 = {float(k), -5, 10};
    w.end2 = {float(k), 5, 10};
    w.diameter = 0.002f;
    w.segments = 11;
    d.wires.push_back(w);
  }
  description::Source s;
  s.wireNumber = 2;
  s.position = 50;
  s.amplitude = 1;
  s.type = 'V';
  d.sources = {s};
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  optimize::PlanReading reading = optimize::readPlan(bytes, cli::parseFrequencies);
  const int lines = lineCount(bytes);
  for (const optimize::PlanProblem& p : reading.problems) {
    fuzzing::require(p.line >= 0 && p.line <= lines, "a refusal's line within the plan");
    fuzzing::require(!p.reason.empty(), "a refusal's reason");
  }
  if (!reading.problems.empty()) return 0;
  optimize::Plan& plan = reading.plan;
  fuzzing::require(!plan.variables.empty() && !plan.goals.empty(), "variables and goals");
  for (const optimize::Variable& v : plan.variables) {
    fuzzing::require(std::isfinite(v.lower) && std::isfinite(v.upper) && v.lower < v.upper,
                     "bounds");
    if (v.start) fuzzing::require(*v.start >= v.lower && *v.start <= v.upper, "start in bounds");
  }
  for (const optimize::Goal& g : plan.goals) {
    fuzzing::require(!g.frequencies.empty(), "goal frequencies");
    for (const float f : g.frequencies) fuzzing::require(f > 0 && std::isfinite(f), "frequency");
    fuzzing::require(g.weight > 0, "weight");
  }
  const description::AntennaDescription d = threeWires();
  if (!optimize::checkPlan(plan, d).empty()) return 0;
  for (const optimize::Variable& v : plan.variables)
    fuzzing::require(v.start && *v.start >= v.lower && *v.start <= v.upper, "start filled in");
  for (const optimize::Tie& tie : plan.ties) {
    tie.expression.evaluate([](const std::string&) { return std::optional<double>(1.5); });
  }
  return 0;
}
