#pragma once
// The wires kind of the item editor: the wires table, the wire commands (antenna
// height, renumber, units, preserve connections, view, tapering), the wire cells and the
// checks on leaving.
#include <memory>

#include "editor/item_editor.h"

namespace tarvo::editor {

std::unique_ptr<ItemKind> makeWiresKind();

// Row 25: "Preserve Connections = " ON or OFF in their colours, with the hint of the key
// that turns it over when `toggleHint` is set.
void showPreserveConnections(ItemEditor& editor, bool toggleHint);

// The zero-length and duplicate wire check; true when the user stays in the editor.
bool checkWireErrors(ItemEditor& editor);

}  // namespace tarvo::editor
