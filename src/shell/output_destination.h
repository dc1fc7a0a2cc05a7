#pragma once
// "Output to Screen, Printer, or File [S]?": where the next result goes.
#include "shell/program.h"

namespace tarvo::shell {

// Sets `outputDest` and `outputFileName`; false when the user gave up (ESC, a printer
// that is not ready, no file chosen).
bool askOutputDestination(Program& program);

}  // namespace tarvo::shell
