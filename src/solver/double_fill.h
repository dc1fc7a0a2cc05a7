#pragma once
// The impedance matrix of the built-in solver's method in double precision, filled on
// all cores, on the layout's double geometry with the Gauss rules to double precision.
// The copy shortcuts of the method are kept where they are exact: which elements are
// copied and from where follows from the pulses alone (every element below the diagonal
// can only be a mirror copy, every other one only a shift copy along the diagonal), so
// the elements computed directly are computed in parallel first and the copies are
// applied after.
#include <atomic>
#include <cstdint>
#include <functional>

#include "solver/complex_matrix.h"
#include "solver/fill_rules.h"
#include "solver/impedance_matrix.h"

namespace tarvo::solver {

// Wave number and angular frequency from the working frequency with the program's
// constants (2 pi 1e6 = 6283186, c = 299792512), in double.
struct DoubleFrequency {
  double omega = 0;
  double waveNumber = 0;
};
DoubleFrequency doubleFrequency(float frequencyMHz);

// How an element of one pass gets its value.
enum class ElementSource : std::uint8_t { Zero, Computed, Mirror, Shift };

// The source of element (i, j) in the pass of `sign`, as the built-in fill's order of
// visits decides it.
ElementSource elementSource(const FillRules& rules, int i, int j, int sign, bool useCopyShortcuts);

struct FillControl {
  int threads = 1;
  const std::atomic<bool>* stop = nullptr;        // true: abandon the fill
  std::function<void(double fraction)> progress;  // may be called from any thread
};

// Columns of the image pass computed at a time over a ground plane (addImagePass).
inline constexpr int kImageBlockColumns = 64;

// Bytes the fill holds: the matrix and, over a ground plane, a block of image columns
// (16 N^2 + 16 N (B + 1), B = kImageBlockColumns).
std::int64_t doubleFillBytes(int pulseCount, bool overGround);

// Fills `matrix` (re-created for the pulse count) with Z = j beta (direct + image).
// False when stopped (the matrix is then released).
bool fillDoubleMatrix(const FillInputs& inputs, const FillControl& control, ComplexMatrix& matrix);

// Element (i, j) of Z computed directly, without any copy (`rules` with the layout's
// double geometry).
Complex directElement(const FillInputs& inputs, const FillRules& rules, int i, int j);

// How far `matrix` (read from matrix files) is from the antenna: the largest difference
// between its elements and the same elements computed directly, each relative to the
// element's own size (at least 1e-4 of the largest), over the diagonal, the first and
// last rows and columns and a spread of others (about 6 N elements). This program's
// files of this antenna differ by the rounding to singles (below 1e-7); another geometry,
// even a wire moved by a centimetre, by 1e-3 or more.
double sampledDeviation(const FillInputs& inputs, const ComplexMatrix& matrix);

}  // namespace tarvo::solver
