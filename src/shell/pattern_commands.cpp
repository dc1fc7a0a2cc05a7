/*
 * Takes a description from its calculated currents to a plot, a field table or a pattern analysis.
 * The shared calcState records how far the results have got and decides what is computed again.
 * Preparation sizes the traces when no pattern is valid yet, building the table fills them and
 * marks the pattern valid, and the analysis then works from them. Preparation must therefore
 * precede the table, and a computed pattern must precede the analysis.
 */
#include "shell/pattern_commands.h"

#include <cmath>
#include <functional>

#include "description/number_text.h"
#include "farfield/field_table.h"
#include "farfield/pattern_analysis.h"
#include "screens/keyboard.h"
#include "shell/calculation.h"
#include "shell/plot_commands.h"
#include "shell/value_commands.h"
#include "ui/screen_ops.h"

namespace tarvo::shell {

namespace {

// Drops typed keys until <ESC>; true when it came.
bool escapeTyped(Program& program) {
  // Empties the waiting keys up to the first Escape, so other keys typed during a long calculation
  // do not hide an Escape behind them.
  for (std::string key = program.console.keyboard.pollKey(); !key.empty();
       key = program.console.keyboard.pollKey()) {
    if (key == platform::keys::kEscape) return true;
  }
  return false;
}

// A value read from a file that the calculation cannot use: one line, for a moment.
void showValueRefusal(Program& program, const std::string& reason) {
  ui::Console& c = program.console;
  ui::clearPromptArea(c, true);
  c.colour(ui::kWarningColour);
  c.printAt(23, 3, reason);
  c.normal();
  ui::delaySeconds(c, 2.0);
}

}  // namespace

farfield::FieldInputs fieldInputs(const Program& program) {
  return farfield::FieldInputs{program.layout, program.solution, program.description,
                               program.frequency.waveNumber};
}

bool analysisResolutionUsable(Program& program) {
  // A resolution read from a file is not checked as the AR prompt checks it.
  if (program.description.pattern.analysisResolution >= kMinAngleStep) return true;
  showValueRefusal(program,
                   "The analysis resolution must be at least .0109874 deg.  Set it with AR.");
  return false;
}

// Brings currents, range and traces up to date before a pattern is shown. An empty result means go
// on; otherwise the caller must return the given action to the main loop.
std::optional<After> preparePattern(Program& program, const std::string& command) {
  auto& d = program.description;
  // A step read from a file is not checked as the SS prompt checks it.
  if (!(d.pattern.stepSize >= kMinAngleStep)) {
    showValueRefusal(program, "The step size must be above 0.  Set it with SS.");
    return After::RedrawAll;
  }
  if (auto after = calculateCurrents(program, command)) return *after;
  // Higher states mean less is valid. A pattern that still holds keeps its traces, since
  // recreating them would lose the samples.
  if (program.state.calcState > CalcState::PatternValid) {
    description::computeMediaPermittivity(d, program.frequency.omega);
    program.range = description::computedRange(d.pattern);
    // The + 1 counts both ends: 0 to 90 in steps of 5 gives 18 + 1 = 19 points. Rounding to
    // nearest keeps a quotient such as 17.9999 from losing a point.
    const double points = (program.range.stop - program.range.start) / d.pattern.stepSize + 1;
    program.traces.recreate(static_cast<int>(std::nearbyint(points)));
  }
  return std::nullopt;
}

After runPatternStep(Program& program, const std::string& command) {
  if (auto after = preparePattern(program, command)) return *after;
  if (program.state.outputKind == 'P') return showPatternPlot(program);
  return showFieldTable(program);
}

// Builds the table, computing the pattern on the way if it is not valid yet. Empty when the user
// stopped it with Escape.
std::optional<std::vector<std::string>> fieldTableLines(Program& program) {
  ui::Console& c = program.console;
  auto& s = program.state;
  const bool compute = s.calcState > CalcState::PatternValid;
  c.normal();
  c.screen.clear();
  c.printAt(10, 10, compute ? "Calculating pattern at" : "   Generating table at");
  const farfield::FieldInputs inputs = fieldInputs(program);
  const farfield::FieldTableRequest request{
      program.description.pattern,
      program.range,
      program.cfg.tableUnits,
      s.workingFrequency,
      compute,
      [&inputs](float angle) { return farfield::fieldInDirection(inputs, angle); },
      [&](float angle) {
        if (escapeTyped(program)) return false;
        c.printAt(10, 32, numberItem(angle) + "degrees   ");
        return true;
      }};
  farfield::FieldTable table = farfield::buildFieldTable(request, program.traces);
  // Leaves before calcState is raised, so a half-filled set of traces is not taken for a valid
  // pattern and the next request computes it again.
  if (table.aborted) return std::nullopt;
  // Only this state is raised; a table made from an already analysed pattern must not throw the
  // analysis back.
  if (s.calcState == CalcState::CurrentsValid) s.calcState = CalcState::PatternValid;
  return std::move(table.lines);
}

ResultSending fieldTableSending(const Program& program) {
  ResultSending how;
  how.pageHeading = farfield::fieldTableHeading(program.cfg.tableUnits);
  return how;
}

After showFieldTable(Program& program) {
  const auto lines = fieldTableLines(program);
  if (lines) sendResult(program, *lines, fieldTableSending(program));
  return After::RedrawAll;
}

// Reports from program.analysis, which is refreshed first if the pattern is newer than the
// analysis.
std::vector<std::string> analysisLines(Program& program) {
  ui::Console& c = program.console;
  auto& s = program.state;
  c.normal();
  c.screen.clear();
  c.printAt(10, 10, "Analyzing pattern. . .");
  analyseComputedPattern(program);
  const farfield::AnalysisReportInputs report{program.analysis, program.description.pattern,
                                              program.description.groundType, s.workingFrequency,
                                              s.referenceLabel};
  return farfield::analysisReportLines(report);
}

void analyseComputedPattern(Program& program) {
  auto& s = program.state;
  // Runs only on a valid pattern not yet analysed. In any other state program.analysis stays as it
  // is, so callers must have computed the pattern first.
  if (s.calcState == CalcState::PatternValid) {
    // Declared outside the TraceView test because the lambda keeps a reference to it, which must
    // stay alive until analysePattern returns.
    const farfield::FieldInputs inputs = fieldInputs(program);
    // TraceView has no currents: the analysis works from the stored samples alone.
    std::function<float(float)> totalGainAt;
    if (!s.traceViewMode) {
      totalGainAt = [&inputs](float angle) {
        return farfield::fieldInDirection(inputs, angle).totalDb;
      };
    }
    const farfield::AnalysisInputs analysisInputs{program.traces, program.description.pattern,
                                                  program.range, totalGainAt};
    program.analysis = farfield::analysePattern(analysisInputs);
    s.calcState = CalcState::AnalysisValid;
  }
}

After showPatternAnalysis(Program& program) {
  sendResult(program, analysisLines(program), ResultSending{});
  return After::RedrawAll;
}

}  // namespace tarvo::shell
