#pragma once
// The options menu: the standing choices of the configuration for this run, and making
// them permanent.
#include "shell/main_menu.h"

namespace tarvo::shell {

After optionsMenu(Program& program);

// A path entered by the user as stored: blank -> current directory (""), else trimmed
// with a trailing "/". Empty optional when it does not fit the 64-character field.
std::optional<std::string> enteredPath(const std::string& typed);

}  // namespace tarvo::shell
