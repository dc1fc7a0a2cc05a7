#pragma once
// A part of the impedance matrix, the elements of some rows in some columns, filled into
// a caller's storage with the values fillDoubleMatrix gives them: a process of a
// distributed solution fills only the blocks it holds. The one-process fill copies many
// elements from others (double_fill.h); each such element is followed back along its
// copies to the element that is computed, and that one is computed here with the same
// integrals, so that a copy equals its source as it does in the whole matrix.
#include <cstdint>
#include <vector>

#include "solver/double_fill.h"

namespace tarvo::solver {

struct OwnedElements {
  std::vector<int> rows;     // 1..N, ascending
  std::vector<int> columns;  // 1..N, ascending
};

// The most pulses the part fill takes (an element's position is held in 32 bits).
inline constexpr int kMaxOwnedFillPulses = 65535;

// Bytes the part fill holds besides the part itself, for `elements` elements.
std::int64_t ownedFillWorkBytes(std::int64_t elements);

// Fills local[r + c * rows.size()] with Z(rows[r], columns[c]) as fillDoubleMatrix gives
// it. False when stopped or the pulse count is beyond kMaxOwnedFillPulses.
bool fillOwnedElements(const FillInputs& inputs, const OwnedElements& owned,
                       const FillControl& control, Complex* local);

}  // namespace tarvo::solver
