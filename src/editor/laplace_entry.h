#pragma once
// Loads in Laplace form: the coefficients of series and parallel R, L, C, the
// three-row coefficient table, and the grid in which the coefficients are edited.
#include <array>
#include <string>

#include "description/antenna_description.h"

namespace tarvo::editor {

class ItemEditor;

struct LaplaceCoefficients {
  std::array<float, 6> numerator{};    // s^0 .. s^5
  std::array<float, 6> denominator{};  // s^0 .. s^5
};

// A zero value means the component is absent (a short for a series R or L, no series
// capacitor, an open parallel branch).
LaplaceCoefficients seriesCoefficients(float r, float l, float c);
LaplaceCoefficients parallelCoefficients(float r, float l, float c);

bool denominatorAllZero(const description::Load& load);

// The three lines of the coefficient table of load `number`: the powers, "Num" and "Den".
std::array<std::string, 3> laplaceTableLines(const description::Load& load, int number);

// Screen form: rows 20 to 25 cleared, the table from row 20 and the key hints of row 25.
void showLaplaceTable(ItemEditor& editor, int loadNumber);

// The coefficient grid of load `loadNumber` (PgUp/PgDn move to other loads); returns the
// key that ended it (ESC, after the denominator check).
std::string editLaplaceGrid(ItemEditor& editor, int loadNumber);

}  // namespace tarvo::editor
