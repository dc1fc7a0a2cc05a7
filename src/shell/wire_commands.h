#pragma once
// The description editors' view of the program, and the wires editor of the main menu.
#include "editor/editor_context.h"
#include "shell/main_menu.h"

namespace tarvo::shell {

// WI: the wires editor and what its return code asks for next.
After wiresCommand(Program& program);

// The context the description editors work on, built from the program-wide state.
editor::EditorContext editorContext(Program& program);

// The wires editor (WI) and what its return code asks for next; with `startWithTaper`
// it goes straight into segment tapering.
After runWiresEditor(Program& program, bool startWithTaper);

}  // namespace tarvo::shell
