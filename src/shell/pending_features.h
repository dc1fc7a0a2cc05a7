#pragma once
// Entry points of the commands whose screens are not built yet. Each says so on one line
// and returns to the menu, so no command is ever a silent no-op.
#include <string>

#include "shell/main_menu.h"

namespace tarvo::shell {

// Shows "<what> is not available in this version." on the prompt rows for two seconds.
After notAvailableYet(Program& program, const std::string& what);

After sweepMenuCommand(Program& program);

}  // namespace tarvo::shell
