/*
 * Runs the menu commands that produce results. The usual path is checks, output destination,
 * calculation of what is stale, then display, and any step can end the command by returning what
 * the menu does next. The destination is asked for only while zebuReturn is 0; otherwise the one
 * already in the state is used. Most result commands are ignored while a sweep is on, but the run
 * command starts the sweep instead.
 */
#include "shell/result_commands.h"

#include "shell/calculation.h"
#include "shell/file_commands.h"
#include "shell/output_destination.h"
#include "shell/pattern_commands.h"
#include "shell/pre_calc_checks.h"
#include "shell/sweep_run.h"
#include "shell/table_commands.h"
#include "shell/trace_view.h"
#include "ui/messages.h"

namespace tarvo::shell {

namespace {

bool refusedDuringSweep(const Program& program) { return program.state.sweep.on(); }

After resultTable(Program& program, const std::string& command, After (*show)(Program&)) {
  // A higher calcState means less is valid, so CU and *Z skip the checks once the currents are
  // valid. LD cannot skip them: the test for an antenna without loads is made there.
  const bool checked =
      command == "SD" || command == "LD" || program.state.calcState > CalcState::CurrentsValid;
  if (checked) {
    if (auto after = checkBeforeCalculating(program, command)) return *after;
  }
  if (program.state.zebuReturn == 0 && !askOutputDestination(program, command))
    return After::RedrawAll;
  if (auto after = calculateCurrents(program, command)) return *after;
  return show(program);
}

}  // namespace

After runCommand(Program& program) {
  auto& s = program.state;
  if (s.traceViewMode) return showStoredTraces(program);
  if (auto after = checkBeforeCalculating(program, "")) return *after;
  // With zebuReturn set, the earlier start time is kept, so the run time counts from the original
  // start.
  if (s.zebuReturn == 0) s.runStartTime = program.console.clock.secondsSinceMidnight();
  // In text mode 0 no plot can be drawn, so the run becomes a table on the screen, whatever
  // destination was set before.
  if (s.screenMode != 0) {
    s.outputKind = 'P';
  } else {
    s.outputKind = 'T';
    s.outputDest = 'S';
    s.outputFileName = "SCRN:";
  }
  if (s.sweep.on()) return runSweep(program);
  // The plot records when its first menu appears; otherwise the run ends here.
  s.lastRunEndTime = 0;
  const After after = runPatternStep(program, "");
  // Still 0 means that no plot menu recorded a time during the step.
  if (s.lastRunEndTime == 0) s.lastRunEndTime = program.console.clock.secondsSinceMidnight();
  return after;
}

After tableCommand(Program& program) {
  if (refusedDuringSweep(program)) return After::ReadCommand;
  // TraceView tabulates the stored trace: there is no antenna to check.
  if (!program.state.traceViewMode) {
    if (auto after = checkBeforeCalculating(program, "TA")) return *after;
  }
  if (program.state.zebuReturn == 0 && !askOutputDestination(program, "TA"))
    return After::RedrawAll;
  // Set after the destination question, so cancelling there leaves the previous output kind in
  // place.
  program.state.outputKind = 'T';
  return runPatternStep(program, "TA");
}

After analyzeCommand(Program& program) {
  if (refusedDuringSweep(program)) return After::ReadCommand;
  // AN does not compute a missing pattern; it accepts a valid pattern or a finished analysis. The
  // resolution is tested next, before the user is asked for a destination.
  if (program.state.calcState > CalcState::PatternValid) {
    ui::showMessage(program.console, program.files, ui::Message::kPatternNotCalculated);
    return After::RedrawAll;
  }
  if (!analysisResolutionUsable(program)) return After::RedrawAll;
  if (program.state.zebuReturn == 0 && !askOutputDestination(program, "AN"))
    return After::RedrawAll;
  return showPatternAnalysis(program);
}

// CU, SD, LD and *Z: the checks before a calculation (only when one is due for CU and
// *Z, whose results may still be valid), the destination, the calculation when stale.
After currentsCommand(Program& program) {
  if (refusedDuringSweep(program) || program.state.traceViewMode) return After::ReadCommand;
  return resultTable(program, "CU", showCurrentTable);
}

After sourceDataCommand(Program& program) {
  if (refusedDuringSweep(program) || program.state.traceViewMode) return After::ReadCommand;
  return resultTable(program, "SD", showSourceData);
}

After loadDataCommand(Program& program) {
  if (refusedDuringSweep(program) || program.state.traceViewMode) return After::ReadCommand;
  return resultTable(program, "LD", showLoadData);
}

After matrixListingCommand(Program& program) {
  const auto& s = program.state;
  if (refusedDuringSweep(program) || s.traceViewMode ||
      s.zebuInUse(program.description.pulseCount)) {
    return After::ReadCommand;
  }
  return resultTable(program, "*Z", showMatrixListing);
}

After saveCommand(Program& program) {
  // "SA" lifts the pulse limit, but misplaced or duplicate sources still stop the save before the
  // file dialog opens.
  if (auto after = checkBeforeCalculating(program, "SA")) return *after;
  return saveWithFileDialog(program);
}

}  // namespace tarvo::shell
