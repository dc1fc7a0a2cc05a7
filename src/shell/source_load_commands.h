#pragma once
// SO, LO and GD: the sources editor, the loads editor in the form in use, the media
// editor (real ground only).
#include "shell/main_menu.h"

namespace tarvo::shell {

After sourcesCommand(Program& program);
After loadsCommand(Program& program);
After mediaCommand(Program& program);

}  // namespace tarvo::shell
