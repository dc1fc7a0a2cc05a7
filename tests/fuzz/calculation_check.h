#pragma once
// What the program does with a description it accepted before any result is shown: the
// pulse layout, the checks before a calculation, the matrix fill, the currents with the
// source, load and current tables, and a short pattern with its analysis. Where the
// program would refuse (a check fails, the currents overflow), the run ends there, as the
// program's does. A number that is not finite reaching a table is a finding: the run
// stops with a message (libFuzzer keeps the input).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "description/antenna_description.h"
#include "description/derived_values.h"
#include "farfield/field_direction.h"
#include "farfield/field_table.h"
#include "farfield/pattern_analysis.h"
#include "farfield/trace_store.h"
#include "solver/current_solution.h"
#include "solver/geometry.h"
#include "solver/impedance_matrix.h"
#include "solver/placement.h"
#include "solver/pulse_layout.h"
#include "solver/result_tables.h"

namespace tarvo::fuzzing {

// The most pulses the program calculates itself.
inline constexpr int kMaxPulses = 127;
// Points of the short pattern.
inline constexpr int kPatternPoints = 8;

inline void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

inline void requireFinite(float value, const char* what) { require(std::isfinite(value), what); }

// A result shown: finite, and below the largest single (a value held there is an
// overflow in disguise, such as the power of a source of -3E38 V).
inline void requireShowable(float value, const char* what) {
  require(std::isfinite(value) && std::fabs(value) < 3.4028235e38f, what);
}

// True when the text holds a number that is not finite as C++ or the program writes it
// ("NaN", "nan", "inf"; words such as "infinite" are the program's own texts).
inline bool holdsNonFiniteNumber(const std::string& line) {
  if (line.find("NaN") != std::string::npos || line.find("nan") != std::string::npos) return true;
  for (auto at = line.find("inf"); at != std::string::npos; at = line.find("inf", at + 1)) {
    const auto next = at + 3;
    if (next >= line.size() || !std::isalpha(static_cast<unsigned char>(line[next]))) return true;
  }
  return false;
}

inline void requireNoNaNText(const std::vector<std::string>& lines, const char* what) {
  for (const std::string& line : lines) {
    if (!holdsNonFiniteNumber(line)) continue;
    std::fprintf(stderr, "line: \"%s\"\n", line.c_str());
    require(false, what);
  }
}

// The description as the program holds it after reading: layout, placement, geometry.
inline solver::PulseLayout prepare(description::AntennaDescription& d) {
  description::applyFullRange(d.pattern, d.groundType);
  solver::PulseLayout layout = solver::buildPulseLayout(d);
  solver::placeAll(d, layout);
  solver::checkGeometry(d);
  return layout;
}

// The checks the program makes before it calculates.
inline bool passesChecks(description::AntennaDescription& d, const solver::PulseLayout& layout) {
  const solver::PlacementFlags flags = solver::placeAll(d, layout);
  if (flags.sourceUnplaced || flags.loadUnplaced) return false;
  if (solver::markDuplicateSources(d)) return false;
  if (!solver::groundPlaneClear(d)) return false;
  if (d.pulseCount < 1 || d.pulseCount > kMaxPulses) return false;
  return solver::firstUnusableWire(d).problem == solver::WireProblem::None;
}

inline void checkTables(const description::AntennaDescription& d, const solver::PulseLayout& layout,
                        const solver::CurrentSolution& solution, float frequencyMHz) {
  for (int s = 1; s <= static_cast<int>(d.sources.size()); ++s) {
    const solver::PortValues v = solver::portValues(solver::PortKind::Source, s, d, solution);
    requireShowable(v.resistance, "source resistance");
    requireShowable(v.reactance, "source reactance");
    requireShowable(v.power, "source power");
    requireShowable(v.current.magnitude, "source current");
    requireShowable(v.voltage.magnitude, "source voltage");
  }
  for (int l = 1; l <= static_cast<int>(d.loads.size()); ++l) {
    const solver::PortValues v = solver::portValues(solver::PortKind::Load, l, d, solution);
    requireShowable(v.resistance, "load resistance");
    requireShowable(v.reactance, "load reactance");
    requireShowable(v.power, "load power");
    requireShowable(v.current.magnitude, "load current");
  }
  requireNoNaNText(solver::sourceTableLines(d, solution, frequencyMHz), "source table");
  requireNoNaNText(solver::currentTableLines(d, layout, solution, frequencyMHz), "current table");
  if (!d.loads.empty()) {
    requireNoNaNText(solver::loadTableLines(d, solution, frequencyMHz), "load table");
  }
}

// The first points of the pattern the description asks for, as the table computes them,
// then their analysis when its refinement stays short.
inline void checkShortPattern(description::AntennaDescription& d, const solver::PulseLayout& layout,
                              const solver::CurrentSolution& solution,
                              const description::FrequencyValues& frequency) {
  if (!(d.pattern.stepSize >= description::kSmallestAngleStep)) return;  // refused at the run
  description::computeMediaPermittivity(d, frequency.omega);
  description::PatternSpec pattern = d.pattern;
  description::ComputedRange range = description::computedRange(pattern);
  const float points = std::floor((range.stop - range.start) / pattern.stepSize) + 1;
  if (!(points >= 1)) return;
  const int n = points < kPatternPoints ? static_cast<int>(points) : kPatternPoints;
  range.stop = range.start + static_cast<float>(n - 1) * pattern.stepSize;
  pattern.rangeStop = range.stop;

  const farfield::FieldInputs inputs{layout, solution, d, frequency.waveNumber};
  farfield::TraceStore store;
  store.recreate(n);
  const farfield::FieldTableRequest request{
      pattern,
      range,
      farfield::kUnitsDb,
      frequency.frequencyMHz,
      true,
      [&inputs](float angle) {
        const farfield::FieldGains gains = farfield::fieldInDirection(inputs, angle);
        requireShowable(gains.totalDb, "total field");
        requireShowable(gains.verticalDb, "vertical field");
        requireShowable(gains.horizontalDb, "horizontal field");
        return gains;
      },
      [](float) { return true; }};
  const farfield::FieldTable table = farfield::buildFieldTable(request, store);
  requireNoNaNText(table.lines, "far-field table");

  // A resolution much finer than the step would refine for a long time: the program
  // bounds it; here only the quick cases run.
  if (!(pattern.analysisResolution >= pattern.stepSize / 64)) return;
  const farfield::AnalysisInputs analysisInputs{
      store, pattern, range, [&inputs](float angle) {
        const float gain = farfield::fieldInDirection(inputs, angle).totalDb;
        requireShowable(gain, "refined field");
        return gain;
      }};
  const farfield::PatternAnalysis analysis = farfield::analysePattern(analysisInputs);
  const farfield::AnalysisReportInputs report{analysis, pattern, d.groundType,
                                              frequency.frequencyMHz, "dBi"};
  requireNoNaNText(farfield::analysisReportLines(report), "analysis report");
}

// Runs everything above on a description just read.
inline void calculateAndCheck(description::AntennaDescription d) {
  const solver::PulseLayout layout = prepare(d);
  if (!passesChecks(d, layout)) return;
  const description::FrequencyValues frequency = description::frequencyValues(d.frequencyMHz);
  solver::ImpedanceMatrix matrix;
  const solver::FillInputs fill{layout, d, frequency, 1.0001f};
  if (solver::fillImpedanceMatrix(fill, matrix) != solver::CalcOutcome::Done) return;
  solver::CurrentSolution solution;
  solver::SolverWorkspace workspace;
  const solver::SolveInputs solve{layout, matrix, frequency};
  if (solver::solveCurrents(solve, d, solution, workspace) != solver::CalcOutcome::Done) return;
  if (!solver::solutionFinite(solution)) return;                   // refused with a message
  if (!solver::solutionRangeProblem(d, solution).empty()) return;  // refused, the cause named
  checkTables(d, layout, solution, frequency.frequencyMHz);
  checkShortPattern(d, layout, solution, frequency);
}

}  // namespace tarvo::fuzzing
