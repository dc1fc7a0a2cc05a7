#pragma once
// The media kind of the item editor: the media table with its boundary type, the
// conductivity, dielectric-constant, height and boundary-coordinate cells (with the
// ground presets), the boundary toggle "B" and the radials dialog "R".
#include <memory>
#include <string>

#include "editor/item_editor.h"

namespace tarvo::editor {

std::unique_ptr<ItemKind> makeMediaKind();

// The cell editor on media first..last; returns the key that ended the entry.
std::string editMediaCells(ItemEditor& editor, int first, int last, int column);

}  // namespace tarvo::editor
