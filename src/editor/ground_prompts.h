#pragma once
// The ground-type question and the user-defined wire material prompt of the main menu.
#include "description/antenna_description.h"
#include "description/calc_state.h"
#include "editor/item_editor_state.h"
#include "solver/pulse_layout.h"
#include "ui/console.h"

namespace tarvo::editor {

using description::CalcState;

struct GroundTypeChange {
  bool changed = false;
  bool freeSpaceInvolved = false;
  description::GroundType oldType = description::GroundType::Real;
};

// Asks for the ground type on the main menu's prompt rows and applies it: radials
// removed, the pulse layout rebuilt and sources and loads placed again when free space is
// involved, the media list resized, the full-range rule applied; `calcState` raised.
GroundTypeChange askGroundType(ui::Console& console, description::AntennaDescription& d,
                               solver::PulseLayout& layout, ItemEditorState& editor,
                               CalcState& calcState);

// Resistivity and relative permeability of a user-defined material; true when changed.
bool askWireMaterial(ui::Console& console, description::AntennaDescription& d);

}  // namespace tarvo::editor
