#pragma once
// "Output to Screen, Printer, or File [S]?": where the next result goes.
#include <string>

#include "shell/program.h"

namespace tarvo::shell {

// Sets `outputDest` and `outputFileName`; false when the user gave up (ESC, a printer
// that is not ready, no file chosen). `command` ("AN", "CU", "SD", "LD", "TA", "*Z")
// sizes the disk-space check of an output file.
bool askOutputDestination(Program& program, const std::string& command = "");

}  // namespace tarvo::shell
