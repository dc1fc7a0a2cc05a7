/*
 * Stands in for commands with no screen yet: a warning on the prompt rows for two seconds, then a
 * full redraw of the menu.
 */
#include "shell/pending_features.h"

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

After sweepMenuCommand(Program& program) {
  return notAvailableYet(program, "The frequency sweep menu");
}

}  // namespace tarvo::shell
