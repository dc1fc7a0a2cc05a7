#pragma once
// The current, source and load tables and the impedance-matrix listing (*Z), for valid
// currents, to the destination in the program state.
#include "shell/main_menu.h"

namespace tarvo::shell {

After showCurrentTable(Program& program);
After showSourceData(Program& program);
After showLoadData(Program& program);
After showMatrixListing(Program& program);

}  // namespace tarvo::shell
