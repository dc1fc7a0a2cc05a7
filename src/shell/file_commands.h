#pragma once
// SA, RE, DE and BR through the file dialog.
#include "shell/main_menu.h"

namespace tarvo::shell {

// SA after its checks: the dialog offers the current file name, then the save procedure.
After saveWithFileDialog(Program& program);
After recallCommand(Program& program);
After deleteCommand(Program& program);
After browseCommand(Program& program);

}  // namespace tarvo::shell
