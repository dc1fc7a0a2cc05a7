#pragma once
// Group edit, the "G" command of every item editor: one action on a contiguous range of
// items (add, copy, delete, move, fill a column, and for wires shift one coordinate of
// one end), with the range and the destination chosen by number or with a marker moved
// over the table.
namespace tarvo::editor {

class ItemEditor;

// One group action (or none, after ESC); the editor redraws its table afterwards.
void groupEdit(ItemEditor& editor);

}  // namespace tarvo::editor
