#pragma once
// Start-up, the steps after a description is loaded, and the ways out.
#include <optional>
#include <string>

#include "screens/keyboard.h"
#include "shell/main_menu.h"

namespace tarvo::shell {

// The start-up sequence up to the main loop. Returns the command to resume after a
// large-model run (may be empty), or After::Exit/ExitQuietly in `end` when the program
// ends at start-up.
struct StartUpResult {
  bool run = true;  // enter the main loop
  After end = After::ExitQuietly;
  std::optional<std::string> resumeCommand;  // "" is the run command
};
StartUpResult startUp(Program& program);

void afterDescriptionLoaded(Program& program);

// Removes the hand-over files when the large-model program is available, restores the
// start-up colours, clears the screen and shows the farewell line.
void exitProgram(Program& program, bool removeZebuFiles = true);

After quitCommand(Program& program);
After exitCommand(Program& program);

// The window was closed or the terminal is going away: save the LAST file as quitting
// does and end. When the save fails after a window close, the menu stays.
After endRequested(Program& program, const platform::EndRequest& request);

// Writes the LAST file without any message (the terminal is going away).
void saveLastFileSilently(Program& program);

}  // namespace tarvo::shell
