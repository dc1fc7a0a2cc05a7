#pragma once
// The sources kind of the item editor: the sources table, the placement, amplitude,
// phase and type cells, and the checks on leaving (every source placed, no two on one
// pulse, some amplitude not zero).
#include <memory>
#include <string>

#include "editor/item_editor.h"

namespace tarvo::editor {

std::unique_ptr<ItemKind> makeSourcesKind();

// The cell editor on sources first..last (a placement goes to the first only); returns
// the key that ended the entry.
std::string editSourceCells(ItemEditor& editor, int first, int last, int column);

}  // namespace tarvo::editor
