#include "shell/result_commands.h"

#include "shell/output_destination.h"
#include "shell/pending_features.h"
#include "shell/pre_calc_checks.h"
#include "ui/messages.h"

namespace tarvo::shell {

namespace {

bool refusedDuringSweep(const Program& program) { return program.state.sweep.on(); }

}  // namespace

After runCommand(Program& program) {
  auto& s = program.state;
  if (s.traceViewMode) return notAvailableYet(program, "Showing stored traces");
  if (auto after = checkBeforeCalculating(program, "")) return *after;
  if (s.zebuReturn == 0) s.runStartTime = program.console.clock.secondsSinceMidnight();
  if (s.screenMode != 0) {
    s.outputKind = 'P';
  } else {
    s.outputKind = 'T';
    s.outputDest = 'S';
    s.outputFileName = "SCRN:";
  }
  if (s.sweep.on()) return notAvailableYet(program, "The frequency sweep");
  const After after = runPatternStep(program);
  s.lastRunEndTime = program.console.clock.secondsSinceMidnight();
  return after;
}

After tableCommand(Program& program) {
  if (refusedDuringSweep(program)) return After::ReadCommand;
  if (auto after = checkBeforeCalculating(program, "TA")) return *after;
  if (program.state.zebuReturn == 0 && !askOutputDestination(program)) return After::RedrawAll;
  program.state.outputKind = 'T';
  return runPatternStep(program);
}

After analyzeCommand(Program& program) {
  if (refusedDuringSweep(program)) return After::ReadCommand;
  if (program.state.calcState > 1) {
    ui::showMessage(program.console, program.files, 102);
    return After::RedrawAll;
  }
  if (program.state.zebuReturn == 0 && !askOutputDestination(program)) return After::RedrawAll;
  return showPatternAnalysis(program);
}

After currentsCommand(Program& program) {
  if (refusedDuringSweep(program) || program.state.traceViewMode) return After::ReadCommand;
  if (program.state.zebuReturn == 0 && !askOutputDestination(program)) return After::RedrawAll;
  return showCurrentTable(program);
}

After sourceDataCommand(Program& program) {
  if (refusedDuringSweep(program) || program.state.traceViewMode) return After::ReadCommand;
  if (auto after = checkBeforeCalculating(program, "SD")) return *after;
  if (program.state.zebuReturn == 0 && !askOutputDestination(program)) return After::RedrawAll;
  return showSourceData(program);
}

After loadDataCommand(Program& program) {
  if (refusedDuringSweep(program) || program.state.traceViewMode) return After::ReadCommand;
  if (auto after = checkBeforeCalculating(program, "LD")) return *after;
  if (program.state.zebuReturn == 0 && !askOutputDestination(program)) return After::RedrawAll;
  return showLoadData(program);
}

After matrixListingCommand(Program& program) {
  const auto& s = program.state;
  if (refusedDuringSweep(program) || s.traceViewMode ||
      s.zebuInUse(program.description.pulseCount)) {
    return After::ReadCommand;
  }
  if (s.zebuReturn == 0 && !askOutputDestination(program)) return After::RedrawAll;
  return showMatrixListing(program);
}

After saveCommand(Program& program) {
  if (auto after = checkBeforeCalculating(program, "SA")) return *after;
  return saveWithFileDialog(program);
}

}  // namespace tarvo::shell
