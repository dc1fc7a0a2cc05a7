/*
 * Fills the matrix row by row, letting FillRules decide which elements are computed and which are
 * copied. The direct pass accumulates in the matrix itself and the image pass in two arrays of its
 * own, so the matrix holds no impedances until combine has added the passes and applied the common
 * factor. An element that is still zero counts as not yet filled, which is why both array pairs
 * start cleared.
 */
#include "solver/impedance_matrix.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "solver/fill_rules.h"

namespace tarvo::solver {

namespace {

// One accumulation array pair (real, imaginary), N x N, 1-based (row, column).
struct PassArrays {
  // The members are references, so a PassArrays passed by value still writes into the vectors it
  // was made from.
  std::vector<float>& real;
  std::vector<float>& imag;
};

// The fill in single precision, element by element in the order of the method: an
// element still 0 when its turn comes is computed; copies fill elements ahead of it.
class MatrixFill {
 public:
  MatrixFill(const FillInputs& inputs, ImpedanceMatrix& matrix)
      : in_(inputs), rules_(inputs), matrix_(matrix), n_(inputs.layout.pulseCount) {}

  CalcOutcome run(const CalcProgress& progress) {
    matrix_.reset(n_);
    const bool twoPasses = rules_.twoPasses();
    if (twoPasses) {
      imageReal_.assign(matrix_.zReal.size(), 0.0f);
      imageImag_.assign(matrix_.zImag.size(), 0.0f);
    }
    PassArrays direct{matrix_.zReal, matrix_.zImag};
    PassArrays image{imageReal_, imageImag_};

    long long handled = 0;
    for (int i = 1; i <= n_; ++i) {
      const PulseVector<float> pulseVector = rules_.matchPulseVector<float>(i);
      for (int j = 1; j <= n_; ++j) {
        // An abort gives the memory back at once, so the caller never sees a partly filled matrix.
        if (progress.shouldAbort()) {
          matrix_.release();
          return CalcOutcome::Aborted;
        }
        const bool shares = rules_.sharesJunction(i, j);
        handled += visit(i, j, +1, pulseVector, shares, direct);
        if (twoPasses) handled += visit(i, j, -1, pulseVector, shares, image);
      }
      // Progress is the mean of the share of rows visited and the share of elements handled, since
      // copies run ahead of the rows. With 10 pulses, 5 rows done and 80 elements handled it is (5
      // + 8) / 20 = 0.65. Two passes handle each element twice, hence the halving.
      const double count = twoPasses ? std::nearbyint(static_cast<double>(handled) / 2)
                                     : static_cast<double>(handled);
      progress.done((i + count / n_) / (2.0 * n_));
    }
    combine();
    return CalcOutcome::Done;
  }

 private:
  std::size_t at(int i, int j) const { return matrix_.index(i, j); }

  // Handles element (i, j) of one pass; returns the number of elements handled.
  int visit(int i, int j, int sign, const PulseVector<float>& pulseVector, bool shares,
            PassArrays arrays) {
    if (rules_.passSkipped(j, sign)) return 0;
    const int state = rules_.elementState(i, j, sign);

    int handled = 0;
    const std::size_t ij = at(i, j);
    if (arrays.real[ij] == 0) {
      const std::complex<float> term = rules_.elementTerm<float>(
          i, j, sign, state, pulseVector, shares, in_.frequency.waveNumber, in_.closeWireConst);
      arrays.real[ij] += term.real();
      arrays.imag[ij] += term.imag();
      ++handled;
    }
    if (!in_.useCopyShortcuts) return handled;

    // The target lies in a later row: (2, 5) fills (5, 2), which is then not computed when row 5
    // comes. The direct pass overwrites its target, the image pass writes only into a zero.
    if (i < j && rules_.mirrorCopy(i, j, sign, state)) {
      const std::size_t ji = at(j, i);
      if (sign > 0 || arrays.real[ji] == 0) {
        copy(arrays, ij, ji);
        ++handled;
      }
    }
    // The target is in the next row and can be copied onwards from there, so one computed element
    // may run down a diagonal: (1, 3) to (2, 4) to (3, 5). The index is formed only after
    // shiftCopy agrees, so shiftCopy must refuse the last row and column.
    if (rules_.shiftCopy(i, j, state)) {
      const std::size_t shifted = at(i + 1, j + 1);
      if (sign > 0 || arrays.real[shifted] == 0) {
        copy(arrays, ij, shifted);
        ++handled;
      }
    }
    return handled;
  }

  static void copy(PassArrays arrays, std::size_t from, std::size_t to) {
    arrays.real[to] = arrays.real[from];
    arrays.imag[to] = arrays.imag[from];
  }

  // Z = j * beta * (direct + image), beta = 1 / (4 pi epsilon0 omega).
  void combine() {
    // Multiplying by j swaps the parts and negates one: with beta = 2, a sum of 3 + 4j becomes -8
    // + 6j. Both parts are therefore read before either is written back.
    const float beta = static_cast<float>(kCoulombConstant) / in_.frequency.omega;
    const bool twoPasses = rules_.twoPasses();
    for (std::size_t e = 0; e < matrix_.zReal.size(); ++e) {
      float real = matrix_.zReal[e];
      float imag = matrix_.zImag[e];
      if (twoPasses) {
        real += imageReal_[e];
        imag += imageImag_[e];
      }
      matrix_.zReal[e] = -beta * imag;
      matrix_.zImag[e] = beta * real;
    }
  }

  const FillInputs& in_;
  FillRules rules_;
  ImpedanceMatrix& matrix_;
  int n_;
  std::vector<float> imageReal_, imageImag_;
};

}  // namespace

// The term 16 N^2 equals four N x N arrays of singles, real and imaginary for two passes, and is
// counted in free space too. The counts are widened first because the products outgrow 32 bits:
// 20000 pulses give 6.4e9. For W = 10, N = 100 and S = 1 the result is 1808 + 160000 + 1000 =
// 162808.
std::int64_t fillMemoryNeed(int wireCount, int pulseCount, int sourceCount) {
  const std::int64_t w = wireCount;
  const std::int64_t n = pulseCount;
  const std::int64_t s = sourceCount;
  return std::max(2 * w * w, 18 * n + 8 * s) + 16 * n * n + 1000;
}

CalcOutcome fillImpedanceMatrix(const FillInputs& inputs, ImpedanceMatrix& matrix,
                                const CalcProgress& progress) {
  MatrixFill fill(inputs, matrix);
  return fill.run(progress);
}

}  // namespace tarvo::solver
