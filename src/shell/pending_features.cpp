#include "shell/pending_features.h"

#include "report/printer_status.h"
#include "ui/screen_ops.h"

namespace tarvo::shell {

After notAvailableYet(Program& program, const std::string& what) {
  ui::Console& c = program.console;
  ui::clearPromptArea(c, true);
  c.colour(ui::kWarningColour);
  c.printAt(23, 3, what + " is not available in this version.");
  c.normal();
  ui::delaySeconds(c, 2.0);
  return After::RedrawAll;
}

After wiresCommand(Program& program) {
  program.state.geometryCheckDone = true;
  return notAvailableYet(program, "The wires editor");
}
After sourcesCommand(Program& program) { return notAvailableYet(program, "The sources editor"); }
After loadsCommand(Program& program) { return notAvailableYet(program, "The loads editor"); }
After mediaCommand(Program& program) { return notAvailableYet(program, "The media editor"); }
After viewAntennaCommand(Program& program) { return notAvailableYet(program, "The antenna view"); }

After printDescriptionCommand(Program& program) {
  if (!report::printerReady(program.console, program.printer, program.state.printerPort, true)) {
    return After::RedrawAll;
  }
  return notAvailableYet(program, "Printing the description");
}

After sweepMenuCommand(Program& program) {
  return notAvailableYet(program, "The frequency sweep menu");
}
After recallCommand(Program& program) { return notAvailableYet(program, "Recalling a file"); }
After deleteCommand(Program& program) { return notAvailableYet(program, "Deleting a file"); }
After browseCommand(Program& program) { return notAvailableYet(program, "Browsing a file"); }
After recallTraceCommand(Program& program) { return notAvailableYet(program, "Recalling a trace"); }

After runPatternStep(Program& program) {
  return notAvailableYet(program, "Calculating the pattern");
}
After showPatternAnalysis(Program& program) {
  return notAvailableYet(program, "The pattern analysis");
}
After showCurrentTable(Program& program) { return notAvailableYet(program, "The current table"); }
After showSourceData(Program& program) { return notAvailableYet(program, "The source data table"); }
After showLoadData(Program& program) { return notAvailableYet(program, "The load data table"); }
After showMatrixListing(Program& program) {
  return notAvailableYet(program, "The impedance matrix listing");
}
After saveWithFileDialog(Program& program) {
  return notAvailableYet(program, "Saving under a chosen name");
}

}  // namespace tarvo::shell
