#pragma once
// Segment tapering, the "T" command of the wires menu after its warning: the questions
// for the wire, its short-segment end and the segment lengths, the summary with its
// confirmation, and the replacement of the wire by the tapered chain.
namespace tarvo::editor {

class ItemEditor;

// One taper, or none after ESC (the warning is then given again at the next "T").
void taperWire(ItemEditor& editor);

}  // namespace tarvo::editor
