/*
 * Asks where the next result goes and stores the answer in the program state. The question repeats
 * until a known key comes, and a false return tells the caller to drop the output.
 */
#include "shell/output_destination.h"

#include "report/file_dialog.h"
#include "report/printer_status.h"
#include "shell/menu_screen.h"
#include "shell/size_estimates.h"
#include "ui/input.h"

namespace tarvo::shell {

bool askOutputDestination(Program& program, const std::string& command) {
  ui::Console& c = program.console;
  auto& s = program.state;
  c.normal();
  c.screen.clear();
  printWithKeys(program, 25, 55, {"", "<ESC>", " to return to menu"});
  for (;;) {
    printWithKeys(program, 10, 1,
                  {"Output to ", "S", "creen, ", "P", "rinter, or ", "F", "ile [S]? "});
    c.screen.setCursorVisible(true);
    const std::string key = ui::readKey(c);
    if (key == platform::keys::kEscape) return false;
    // Enter takes the default named in the brackets, the screen.
    if (key == platform::keys::kEnter || key == "S") {
      s.outputDest = 'S';
      s.outputFileName = "SCRN:";
      return true;
    }
    if (key == "P") {
      s.outputDest = 'P';
      if (!report::printerReady(c, program.printer, s.printerPort, true)) return false;
      s.outputFileName = s.printerPort;
      return true;
    }
    if (key == "F") {
      report::FileDialogRequest request;
      request.mode = 'S';
      request.kind = "O";
      request.directory = s.outputPath;
      // The estimate is made before the dialog, which receives it as the space the file will need.
      request.requiredBytes = estimateSize(program, command, patternPointCount(program));
      const report::FileDialogResult chosen = report::fileDialog(c, program.files, request);
      // Leaves before anything is stored, so giving up the file dialog keeps the earlier
      // destination and name.
      if (chosen.name.empty()) return false;
      s.outputDest = 'F';
      s.outputFileName = chosen.name;
      return true;
    }
  }
}

}  // namespace tarvo::shell
