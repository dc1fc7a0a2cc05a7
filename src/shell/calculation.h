#pragma once
// The calculation step shared by the run, the tables and the sweep: the impedance matrix
// and the currents, each only when the calculation state says it is stale.
#include <optional>
#include <string>

#include "shell/main_menu.h"

namespace tarvo::shell {

// Applies the working frequency and units, then fills the matrix (when nothing is valid)
// and solves the currents (when only the matrix is) with their progress screens. Empty when the
// currents are valid; otherwise what the menu does next (after an abort, a memory shortage, a wire
// the solver cannot take, or a hand-over). `command` is the command being carried out.
std::optional<After> calculateCurrents(Program& program, const std::string& command);

}  // namespace tarvo::shell
