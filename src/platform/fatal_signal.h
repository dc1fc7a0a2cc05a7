#pragma once
// Gives the terminal back when the program dies of a fatal signal (a crash that is not
// an exception): the handler writes the reset sequence and restores the saved modes,
// then the signal takes its course as if the handler had not been there.
#include <termios.h>

#include <string_view>

namespace tarvo::platform {

// From now on a fatal signal first writes `reset` to `fd` and restores `modes` there.
// `reset` must stay valid until disarmed (a string literal).
void armTerminalRestore(int fd, const termios& modes, std::string_view reset);
// The terminal is given back by the program itself: the handlers that were there before
// are put back.
void disarmTerminalRestore();

}  // namespace tarvo::platform
