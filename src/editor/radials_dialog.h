#pragma once
// The radial ground screen: its two-line summary and the dialog that asks for the number
// of radials and their wire diameter.
#include <string>
#include <vector>

#include "description/antenna_description.h"
#include "description/derived_values.h"

namespace tarvo::editor {

class ItemEditor;

// The heading, a blank line and the line with the number and the diameter (or gauge).
std::vector<std::string> radialsTableLines(const description::RadialScreen& radials,
                                           const description::UnitFactors& units);

// The summary from row 20 (rows 20 to 24 are cleared first).
void showRadialsTable(ItemEditor& editor);

// The dialog; leaves a screen with radials only when they have a diameter, or with
// none (count 0, diameter 0, gauge -1).
void editRadials(ItemEditor& editor);

}  // namespace tarvo::editor
