#pragma once
// The commands that produce results: run, table, analysis, currents, source and load
// data, the matrix listing, and the save command's checks.
#include "shell/main_menu.h"

namespace tarvo::shell {

After runCommand(Program& program);
After tableCommand(Program& program);
After analyzeCommand(Program& program);
After currentsCommand(Program& program);
After sourceDataCommand(Program& program);
After loadDataCommand(Program& program);
After matrixListingCommand(Program& program);
After saveCommand(Program& program);

}  // namespace tarvo::shell
