/*
 * Probes the graphics modes in order of preference and, when none can be set, explains on the text
 * screen what the user has to do without.
 */
#include "plot/adapter_detection.h"

#include <string>

#include "ui/key_prompts.h"
#include "ui/messages.h"

namespace tarvo::plot {

int detectGraphicsAdapter(ui::Console& console, platform::Graphics& graphics, bool traceView) {
  for (int mode : {12, 9, 3, 2}) {
    if (graphics.setMode(mode)) {
      // The probe undoes its own mode change, so the caller has to set the returned mode itself.
      graphics.setMode(0);
      return mode;
    }
  }
  // The three fragments complete one sentence spread over four fixed rows.
  const std::string a = traceView ? "TraceView" : "output will be";
  const std::string b = traceView ? "mode is unable to run" : "in tabular form only";
  const std::string c = traceView ? "run TraceView" : "obtain a plot";
  console.normal();
  console.screen.clear();
  console.screen.setCursorVisible(false);
  console.printAt(10, 7, "  Program is unable to run a graphics plot, so " + a);
  console.printAt(11, 7, b + ".  If your computer has Hercules graphics");
  console.printAt(12, 7, "capability, you must load (run) MSHERC prior to running this");
  console.printAt(13, 7, "program in order to " + c + ".");
  console.at(17, 18);
  ui::pressAnyKey(console, 0, traceView ? ui::key_prompt::kEndProgram : ui::key_prompt::kContinue);
  return 0;
}

}  // namespace tarvo::plot
