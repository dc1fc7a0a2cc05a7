#pragma once
// The main menu: its screen, the command loop and the dispatch of commands.
#include <optional>
#include <string>

#include "shell/program.h"

namespace tarvo::shell {

// What the loop does after a command.
enum class After {
  ReadCommand,  // read the next command without redrawing
  RedrawBar,    // redraw the command bar, then read
  RedrawAll,    // full redraw, then read
  Exit,         // the program ends (the farewell has been shown)
  ExitQuietly,  // the program ends without the farewell (TraceView without trace)
  HandOver,     // the program ends so that the large-model program can run
};

// Draws the whole menu (and sets `zebuReturn` back to 0).
void drawMainMenu(Program& program);
void drawCommandBar(Program& program);
// Redraws the value of one main-menu command ("FR", "OR", ...), flashing it.
void showMainMenuValue(Program& program, const std::string& code, bool flash);
// Redraws one item (code, label and value), flashing the value.
void redrawMainMenuItem(Program& program, const std::string& code, bool flash);
// The value text a main-menu item shows.
std::string mainMenuValueText(const Program& program, const std::string& code);

// Carries out one command; "" with Enter is the run command "<RET>".
After dispatchCommand(Program& program, const std::string& command);

// The loop; returns when the program ends.
After mainLoop(Program& program, const std::optional<std::string>& firstCommand = {});

}  // namespace tarvo::shell
