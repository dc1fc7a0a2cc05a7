#pragma once
// The impedance matrix of the point-matching moment method: Z(i, j) is the voltage at
// the centre of match pulse i (row) due to a unit current on source pulse j (column),
// in ohms, held as two real N x N arrays of singles.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "description/antenna_description.h"
#include "description/derived_values.h"
#include "solver/calc_progress.h"
#include "solver/pulse_layout.h"

namespace tarvo::solver {

struct ImpedanceMatrix {
  int size = 0;
  std::vector<float> zReal, zImag;  // row-major, size x size

  // Re-creates both arrays for n pulses, all zero.
  void reset(int n) {
    size = n;
    zReal.assign(static_cast<std::size_t>(n) * n, 0.0f);
    zImag.assign(static_cast<std::size_t>(n) * n, 0.0f);
  }
  void release() {
    size = 0;
    zReal.clear();
    zReal.shrink_to_fit();
    zImag.clear();
    zImag.shrink_to_fit();
  }
  // 1-based element index (row i, column j).
  std::size_t index(int i, int j) const {
    return static_cast<std::size_t>(i - 1) * size + static_cast<std::size_t>(j - 1);
  }
  float& re(int i, int j) { return zReal[index(i, j)]; }
  float& im(int i, int j) { return zImag[index(i, j)]; }
  float re(int i, int j) const { return zReal[index(i, j)]; }
  float im(int i, int j) const { return zImag[index(i, j)]; }
};

struct FillInputs {
  const PulseLayout& layout;
  const description::AntennaDescription& description;  // wire diameters, ground type
  description::FrequencyValues frequency;               // the working frequency
  float closeWireConst = 1.0001f;                       // the close-wire threshold in force
  // Off only to test the copy shortcuts: every element is then computed directly.
  bool useCopyShortcuts = true;
};

// Bytes the fill needs: max(2 W^2, 18 N + 8 S) + 16 N^2 + 1000.
std::int64_t fillMemoryNeed(int wireCount, int pulseCount, int sourceCount);

// Fills `matrix` (re-created for the pulse count). Polls `progress` once per element and
// reports after each match row; on abort the matrix is released.
CalcOutcome fillImpedanceMatrix(const FillInputs& inputs, ImpedanceMatrix& matrix,
                                const CalcProgress& progress = {});

}  // namespace tarvo::solver
