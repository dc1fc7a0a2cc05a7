/*
 * Checks an antenna description once, then calculates it at single frequencies and gathers numbers
 * and table lines into one result. The prepared antenna is read but not changed by a calculation;
 * what depends on frequency goes into a copy of the description that the solution and the pattern
 * both write to. The currents are solved first, tested for usable values, and then feed the
 * source, load and current tables and the far field. Problems come back as text, in the return
 * value while preparing and in the result's failure while calculating, and a failed result carries
 * no tables.
 */
#include "batch/frequency_run.h"

#include <cmath>

#include "description/derived_values.h"
#include "description/number_text.h"
#include "farfield/field_direction.h"
#include "farfield/field_table.h"
#include "farfield/trace_store.h"
#include "solver/current_solution.h"
#include "solver/factorisation.h"
#include "solver/geometry.h"
#include "solver/impedance_matrix.h"
#include "solver/preparation.h"

namespace tarvo::batch {

namespace {

// The analysis works on the computed trace, so asking for it alone still requires the pattern to
// be calculated.
bool patternWanted(const RunSettings& settings) {
  return settings.tables.pattern || settings.tables.analysis;
}

// Wire numbers in the text are those the preparation reports; no problem gives an empty string.
std::string wireProblem(const solver::UnusableWire& unusable) {
  const std::string name = "wire " + std::to_string(unusable.wire);
  switch (unusable.problem) {
    case solver::WireProblem::None: return {};
    case solver::WireProblem::ZeroLength: return name + " has zero length";
    case solver::WireProblem::Duplicate: return name + " duplicates another wire";
    case solver::WireProblem::NoDiameter: return name + " has a diameter of 0 or less";
  }
  return {};
}

// The pattern of trace 0 over the computed range, and the analysis of it.
void computePattern(const PreparedAntenna& antenna, description::AntennaDescription& d,
                    const solver::CurrentSolution& solution,
                    const description::FrequencyValues& frequency, const RunSettings& settings,
                    FrequencyResult& result) {
  // The permittivity of the media depends on the frequency, so it is set in this frequency's
  // description before the field inputs refer to it.
  description::computeMediaPermittivity(d, frequency.omega);
  const description::ComputedRange range = description::computedRange(d.pattern);
  farfield::TraceStore traces;
  // The store is sized for both ends of the range: 0 to 360 in steps of 1 gives 360 / 1 + 1 = 361
  // points. The quotient is rounded because a step such as 0.1 has no exact binary form, and a
  // plain cast could lose the last point. The division relies on the step check in prepareAntenna.
  traces.recreate(
      static_cast<int>(std::nearbyint((range.stop - range.start) / d.pattern.stepSize + 1)));
  const farfield::FieldInputs inputs{antenna.layout, solution, d, frequency.waveNumber};
  farfield::FieldPattern field(inputs);
  const farfield::FieldTableRequest request{
      d.pattern,
      range,
      settings.tableUnits,
      result.frequencyMHz,
      true,
      [&field](float angle) { return field.inDirection(angle); },
      {}};
  // Building the table also fills the trace store, which the point list and the analysis below
  // read; it must run even when the table's lines are not wanted.
  farfield::FieldTable table = farfield::buildFieldTable(request, traces);
  if (settings.tables.pattern) result.fieldLines = std::move(table.lines);
  const int n = traces.pointCount(0);
  // Samples are numbered from 1 to the point count, and the last argument selects trace 0.
  for (int p = 1; p <= n && settings.tables.pattern; ++p) {
    result.pattern.push_back({traces.sample(p, farfield::kFieldAngle, 0),
                              traces.sample(p, farfield::kFieldVertical, 0),
                              traces.sample(p, farfield::kFieldHorizontal, 0),
                              traces.sample(p, farfield::kFieldTotal, 0)});
  }
  if (!settings.tables.analysis) return;
  // Besides the stored samples the analysis gets a function for the total field at an angle of its
  // choice. It refers to the local field object, so these inputs must not outlive this function.
  const farfield::AnalysisInputs analysisInputs{
      traces, d.pattern, range, [&field](float angle) { return field.inDirection(angle).totalDb; }};
  result.analysis = farfield::analysePattern(analysisInputs);
  const farfield::AnalysisReportInputs report{result.analysis, d.pattern, d.groundType,
                                              result.frequencyMHz, result.referenceLabel};
  result.analysisLines = farfield::analysisReportLines(report);
}

}  // namespace

// Works on the copy in prepared, which is changed even when a refusal is returned, so the caller
// may use it only after an empty string. When there are several refusals, the first one is
// reported.
std::string prepareAntenna(const description::AntennaDescription& description,
                           const RunSettings& settings, PreparedAntenna& prepared) {
  prepared.description = description;
  auto& d = prepared.description;
  description::applyFullRange(d.pattern, d.groundType);
  solver::PreparationRules rules;
  rules.maxPulses = settings.maxPulses;
  const solver::Preparation preparation = solver::prepareForCalculation(d, prepared.layout, rules);
  if (!preparation.ready()) {
    switch (preparation.refusals.front()) {
      case solver::Refusal::SourceUnplaced: return "a source is not on a current pulse of its wire";
      case solver::Refusal::LoadUnplaced: return "a load is not on a current pulse of its wire";
      case solver::Refusal::DuplicateSources: return "two sources are on the same pulse";
      case solver::Refusal::NetworkUnusable:
        return solver::networkProblemText(d, preparation.networkProblem);
      case solver::Refusal::BelowGround: return "a wire lies on or below the ground plane";
      case solver::Refusal::UnusableWire: return wireProblem(preparation.unusableWire);
      case solver::Refusal::NoPulses: return "the antenna has no current pulses";
      case solver::Refusal::TooManyPulses:
        return "the antenna has " + std::to_string(d.pulseCount) + " pulses; at most " +
               std::to_string(preparation.maxPulses) + " can be calculated";
    }
  }
  // The comparison is negated so that a step that is not a number is refused as well.
  // computePattern divides by this step and does not test it again.
  if (patternWanted(settings) && !(d.pattern.stepSize >= description::kSmallestAngleStep)) {
    return "the pattern step size must be above 0";
  }
  if (settings.tables.analysis &&
      !(d.pattern.analysisResolution >= description::kSmallestAngleStep)) {
    return "the analysis resolution must be at least .0109874 deg";
  }
  return {};
}

// Shares the antenna with calls for other frequencies, so anything that changes is local here. The
// solution must come before resultsFromSolution, which reads the loads as the solution left them
// in d.
FrequencyResult runAtFrequency(const PreparedAntenna& antenna, float frequencyMHz,
                               const RunSettings& settings) {
  FrequencyResult result;
  result.frequencyMHz = frequencyMHz;
  description::AntennaDescription d =
      antenna.description;  // the loads take this frequency's values
  // Set here for the early return below; resultsFromSolution builds a result of its own and sets
  // the label again.
  result.referenceLabel = d.pattern.referenceDb != 0 ? "dBref" : "dBi";
  const description::FrequencyValues frequency = description::frequencyValues(frequencyMHz);

  // Asked before the workspace exists, so a system that cannot be factorised costs no matrix fill.
  if (const std::string problem = solver::factorisationProblem(antenna.layout.pulseCount);
      !problem.empty()) {
    result.failure = problem;
    return result;
  }
  // One matrix per frequency, filled where the solution factorises it.
  solver::CurrentSolution solution;
  {
    solver::SolverWorkspace workspace;
    solver::fillImpedanceMatrix({antenna.layout, d, frequency, settings.closeWireConst},
                                workspace.work, {}, settings.largeModelThreads);
    solver::solveCurrentsInPlace(antenna.layout, frequency, d, solution, workspace);
  }
  return resultsFromSolution(antenna, d, solution, frequencyMHz, settings);
}

FrequencyResult resultsFromSolution(const PreparedAntenna& antenna,
                                    description::AntennaDescription& d,
                                    const solver::CurrentSolution& solution, float frequencyMHz,
                                    const RunSettings& settings) {
  FrequencyResult result;
  result.frequencyMHz = frequencyMHz;
  result.referenceLabel = d.pattern.referenceDb != 0 ? "dBref" : "dBi";
  const description::FrequencyValues frequency = description::frequencyValues(frequencyMHz);
  // Tested before any table is built. Where a source explains the overflow the text names it;
  // otherwise the dimensions or loads are given as the cause.
  if (!solver::solutionFinite(solution)) {
    if (const std::string cause = solver::largeSourceCause(d); !cause.empty()) {
      result.failure = "the results do not fit the numbers the calculation uses: " + cause;
      return result;
    }
    result.failure =
        "the currents cannot be calculated: the dimensions or loads lie beyond the range of "
        "the numbers the calculation uses";
    return result;
  }
  // The currents can be finite while values derived from them are not representable, so this
  // second test follows the first.
  if (const std::string cause = solver::solutionRangeProblem(d, solution); !cause.empty()) {
    result.failure = "the results do not fit the numbers the calculation uses: " + cause;
    return result;
  }
  // Ports are numbered from 1, as in the tables.
  for (int n = 1; n <= static_cast<int>(d.sources.size()); ++n) {
    result.sources.push_back(solver::portValues(solver::PortKind::Source, n, d, solution));
  }
  result.totalPower = solution.totalPower;
  result.hasNetworks = !d.networks.empty();
  result.networkPower = solution.networkPower;
  result.sourceLines = solver::sourceTableLines(d, solution, frequencyMHz);
  if (settings.tables.loads) {
    for (int n = 1; n <= static_cast<int>(d.loads.size()); ++n) {
      result.loads.push_back(solver::portValues(solver::PortKind::Load, n, d, solution));
    }
    result.loadLines = solver::loadTableLines(d, solution, frequencyMHz);
  }
  if (settings.tables.currents) {
    result.currents = solution.currents;
    result.currentLines = solver::currentTableLines(d, antenna.layout, solution, frequencyMHz);
  }
  // Comes last because the analysis report takes the frequency and the reference label from the
  // result, and both must be set by then.
  if (patternWanted(settings)) computePattern(antenna, d, solution, frequency, settings, result);
  return result;
}

}  // namespace tarvo::batch
