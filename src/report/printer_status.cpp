#include "report/printer_status.h"

#include "ui/input.h"

namespace tarvo::report {

bool printerReady(ui::Console& console, const platform::Printer& printer, const std::string& device,
                  bool interactive) {
  for (;;) {
    if (printer.ready(device)) return true;
    if (!interactive) return false;
    // A device that cannot be opened is the offline printer of old.
    console.screen.clear();
    console.colour(ui::kWarningColour);
    console.printAt(10, 5, "Printer is offline or turned off.  Press <ESC> to abort print,");
    console.printAt(11, 1, "    or correct problem then press any other key to continue. ");
    console.normal();
    if (ui::readKey(console) == platform::keys::kEscape) return false;
  }
}

}  // namespace tarvo::report
