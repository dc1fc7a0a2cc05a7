#pragma once
// The loads kind of the item editor, in R+jX form ('L') or Laplace form ('P') after the
// description's load form: the loads table, the placement, R and X cells or the
// coefficient grid, the change of load form "T", the first-load shortcut "1", and the
// check on leaving (every load placed).
#include <memory>
#include <string>

#include "editor/item_editor.h"

namespace tarvo::editor {

std::unique_ptr<ItemKind> makeLoadsKind();

// A new load: not placed, R and X 0, coefficients 0 but the denominator's s^0 term 1.
description::Load newLoad();

// The cell editor on loads first..last; returns the key that ended the entry.
std::string editLoadCells(ItemEditor& editor, int first, int last, int column);

// Deletes every load and flips the load form ("S" becomes "Z", anything else "S").
void switchLoadForm(description::AntennaDescription& d);

}  // namespace tarvo::editor
