#pragma once
// Loads in Laplace form: the coefficients of series and parallel R, L, C, the
// three-row coefficient table, and the grid in which the coefficients are edited.
#include <array>
#include <string>

#include "description/antenna_description.h"
#include "description/rlc_loads.h"

namespace tarvo::editor {

class ItemEditor;

using description::LaplaceCoefficients;
using description::parallelCoefficients;
using description::seriesCoefficients;

bool denominatorAllZero(const description::Load& load);

// The three lines of the coefficient table of load `number`: the powers, "Num" and "Den".
std::array<std::string, 3> laplaceTableLines(const description::Load& load, int number);

// Screen form: rows 20 to 25 cleared, the table from row 20 and the key hints of row 25.
void showLaplaceTable(ItemEditor& editor, int loadNumber);

// The coefficient grid of load `loadNumber` (PgUp/PgDn move to other loads); returns the
// key that ended it (ESC, after the denominator check).
std::string editLaplaceGrid(ItemEditor& editor, int loadNumber);

}  // namespace tarvo::editor
