#include "shell/output_destination.h"

#include "report/printer_status.h"
#include "shell/menu_screen.h"
#include "ui/input.h"
#include "ui/screen_ops.h"

namespace tarvo::shell {

bool askOutputDestination(Program& program) {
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
      s.outputDest = 'F';
      ui::clearSpan(c, 12, 1, 80);
      c.colour(ui::kWarningColour);
      c.printAt(12, 1, "Output to a file is not available in this version.");
      c.normal();
      ui::delaySeconds(c, 2.0);
      return false;
    }
  }
}

}  // namespace tarvo::shell
