#pragma once
// The service commands that begin with "*" (not shown on the menu).
#include "shell/main_menu.h"

namespace tarvo::shell {

After closeWireCommand(Program& program);     // *C
After monitorTypeCommand(Program& program);   // *L
After memoryReportCommand(Program& program);  // *M
After zebuProgramCommand(Program& program);   // *P
After screenModeCommand(Program& program);    // *S
After timesCommand(Program& program);         // *T

}  // namespace tarvo::shell
