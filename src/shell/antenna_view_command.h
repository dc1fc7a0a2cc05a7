#pragma once
// The antenna view from the main menu (VA) and from the wires editor ("V").
#include "shell/main_menu.h"

namespace tarvo::shell {

// VA: runs the geometry check first when it has not run since the last change.
After viewAntennaCommand(Program& program);

// The view itself on the program's description, layout, currents and pattern; the text
// screen returns afterwards.
void runAntennaView(Program& program);

// Makes the view colours permanent in the configuration file (record 2 only). False
// after the failure has been shown (message 117) on the text screen.
bool saveViewColours(Program& program, const plot::ViewColours& colours);

// The colours the view uses after a large-model restart that kept its settings.
void applyRestoredViewColours(Program& program);

}  // namespace tarvo::shell
