#pragma once
// The checks made before a calculation or a save: sources and loads on pulses, one source
// per pulse, no wire on or below a ground plane, and the pulse limit.
#include <optional>
#include <string>

#include "shell/main_menu.h"

namespace tarvo::shell {

// Message 110 when a wire lies on or below the ground plane; true when clear.
bool checkGroundPlane(Program& program);

// Runs the checks for <RET> (""), SA, SD, LD, TA and QU. Empty when the command may go
// on; otherwise what the menu does next (the checks have shown their message and opened
// the editor the message names).
std::optional<After> checkBeforeCalculating(Program& program, const std::string& command);

}  // namespace tarvo::shell
