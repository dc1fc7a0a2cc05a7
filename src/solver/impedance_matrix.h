#pragma once
// The impedance matrix of the point-matching moment method: Z(i, j) is the voltage at
// the centre of match pulse i (row) due to a unit current on source pulse j (column),
// in ohms, in double precision (column after column; see complex_matrix.h).
#include <cstdint>

#include "description/antenna_description.h"
#include "description/derived_values.h"
#include "solver/calc_progress.h"
#include "solver/complex_matrix.h"
#include "solver/kernel_integral_points.h"
#include "solver/pulse_layout.h"

namespace tarvo::solver {

using ImpedanceMatrix = ComplexMatrix;

struct FillInputs {
  const PulseLayout& layout;
  const description::AntennaDescription& description;  // wire diameters, ground type
  description::FrequencyValues frequency;              // the working frequency
  float closeWireConst = 1.0001f;                      // the close-wire threshold in force
  // Off only to test the copy shortcuts: every element is then computed directly.
  bool useCopyShortcuts = true;
  // The kernel's Gauss sums many at once in vector loops (the build of `vectorLevel`), or
  // element by element with the kernel of one stretch (the reference); the same elements
  // but for the last bits of the sines and cosines.
  bool vectorKernel = true;
  GaussLevel vectorLevel = GaussLevel::Best;
};

// Bytes a calculation needs: max(2 W^2, 18 N + 8 S) + 1000, the matrix and the working
// copy the solution factorises (16 N^2 each) and, over a ground plane, the block of
// image columns of the fill (doubleFillBytes).
std::int64_t fillMemoryNeed(int wireCount, int pulseCount, int sourceCount, bool overGround);

// Fills `matrix` (re-created for the pulse count) in double precision on `threads`
// threads. With one thread `progress` is polled and told the fraction done after each
// source column, on the caller's thread; with more it must be empty. On abort the matrix
// is released.
CalcOutcome fillImpedanceMatrix(const FillInputs& inputs, ImpedanceMatrix& matrix,
                                const CalcProgress& progress = {}, int threads = 1);

}  // namespace tarvo::solver
