#pragma once
// Whether the printer can print, asking the user to fix it when it cannot.
#include <string>

#include "platform/printer.h"
#include "ui/console.h"

namespace tarvo::report {

// Non-interactive: the status at once. Interactive: while the printer is not ready, a
// notice asks to correct the problem; ESC gives up.
bool printerReady(ui::Console& console, const platform::Printer& printer, const std::string& device,
                  bool interactive);

}  // namespace tarvo::report
