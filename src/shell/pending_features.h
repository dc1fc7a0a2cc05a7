#pragma once
// Entry points of the commands whose screens are not built yet. Each says so on one line
// and returns to the menu, so no command is ever a silent no-op.
#include <string>

#include "shell/main_menu.h"

namespace tarvo::shell {

// Shows "<what> is not available in this version." on the prompt rows for two seconds.
After notAvailableYet(Program& program, const std::string& what);

After wiresCommand(Program& program);
After sourcesCommand(Program& program);
After loadsCommand(Program& program);
After mediaCommand(Program& program);
After viewAntennaCommand(Program& program);
After printDescriptionCommand(Program& program);
After sweepMenuCommand(Program& program);
After recallCommand(Program& program);
After deleteCommand(Program& program);
After browseCommand(Program& program);
After recallTraceCommand(Program& program);

// The calculation and the result tables.
After runPatternStep(Program& program);
After showPatternAnalysis(Program& program);
After showCurrentTable(Program& program);
After showSourceData(Program& program);
After showLoadData(Program& program);
After showMatrixListing(Program& program);
// The hand-over to the large-model program during `command`.
After handOverToZebu(Program& program, const std::string& command);
// The file dialog of the save command.
After saveWithFileDialog(Program& program);

}  // namespace tarvo::shell
