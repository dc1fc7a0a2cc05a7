#pragma once
// The hand-over to the large-model program: the checks, the description as "$ZBTEMP",
// the hand-over record and the configuration copy. The program then ends; whoever runs
// it starts the large-model program and then this program again with "ZB".
#include <string>

#include "platform/files.h"
#include "shell/main_menu.h"

namespace tarvo::shell {

// During `command`. After::HandOver when the files are written and the program must end
// now; otherwise (a check failed, after its message) the main menu.
After handOverToZebu(Program& program, const std::string& command);

// What the launcher writes into the hand-over record when the user stopped the
// large-model program: `zebuReturn` 2 and, when the matrix files of the antenna handed
// over are complete, a calculation state of 3. Returns the file status.
int markLargeModelRunStopped(const platform::Files& files, const std::string& zebuTempBase,
                             bool sizeCheck);

}  // namespace tarvo::shell
