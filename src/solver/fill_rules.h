#pragma once
// The rules of the impedance-matrix fill that do not depend on the order of the fill:
// the wire-pair table, the element state, the share flag, when an element may be copied
// instead of computed, and the element itself in the precision T. The fill
// (double_fill.h) plans the copies first and computes the remaining elements in double
// precision, column by column; the single-precision element keeps the method's stated
// constants and is no longer used by any fill.
#include <complex>
#include <cstdint>
#include <vector>

#include "solver/impedance_matrix.h"
#include "solver/kernel_integral.h"

namespace tarvo::solver {

// A pulse's doubled length vector in the precision T.
template <class T>
struct PulseVector {
  T x = 0, y = 0, z = 0;
};

// The two charge-segment integrals of an element seen from K + 0.5, kept for the element
// one row further down the same column: on the same wire its K is one more, and its
// integrals from K' - 0.5 are these, to the bit. For fills that go down columns.
template <class T>
struct ChargeReuse {
  double observation = -1;  // K of the element they were computed for
  int column = 0;
  std::complex<T> plusPlus, minusPlus;  // Psi(K + 0.5; L, L + 1), Psi(K + 0.5; L - 1, L)
};

// How much of an element's integrals follows from others (the element state).
enum class ElementState {
  General,           // everything is computed
  SameStraightWire,  // both pulses on one straight wire: the charge-segment integrals
                     // follow from the pulse integrals
  SelfTerm,          // the pulse with itself
};

class FillRules {
 public:
  // `geometry`, when given, is the layout's double geometry, which elements in double
  // precision are computed on; the decisions (pair table, states, copies) always follow
  // the layout itself. With `exactCopiesOnly` image elements are copied only where the
  // copy is exact (parallel wires of equal diameter and segment length), not between
  // level pairs or vertical wires of other segment lengths, where point matching makes
  // the mirror element differ in its seventh digit: well within a single, not within a
  // double.
  explicit FillRules(const FillInputs& inputs, const DoubleGeometry* geometry = nullptr,
                     bool exactCopiesOnly = false);

  int pulseCount() const { return n_; }
  // Direct and image passes over a ground plane, the direct pass alone in free space.
  bool twoPasses() const { return twoPasses_; }

  // S: the wires of pulses i and j share a junction owner.
  bool sharesJunction(int i, int j) const;
  // How much of element (i, j) of the pass follows from others.
  ElementState elementState(int i, int j, int sign) const;
  // A ground pulse already holds its own image half: its image column is left alone.
  bool passSkipped(int j, int sign) const;
  // For i < j: element (j, i) of the pass may take element (i, j) (the image pass only
  // while (j, i) is still 0, which is the caller's test).
  bool mirrorCopy(int i, int j, int sign, ElementState state) const;
  // For i <= j: element (i + 1, j + 1) may take element (i, j), a shift along a straight
  // uniformly segmented wire (the image pass only while it is still 0).
  bool shiftCopy(int i, int j, ElementState state) const;

  // Twice the geometric length vector of match pulse i; a ground pulse counts its image
  // half as running up the wire.
  template <class T>
  PulseVector<T> matchPulseVector(int i) const;

  // sign * (vector part + scalar part) of element (i, j) in one pass, before the common
  // factor j / (4 pi epsilon0 omega), with the wave number k and the close-wire constant.
  // `reuse` (one per pass), when given, takes and keeps charge integrals between
  // successive rows of one column.
  template <class T>
  std::complex<T> elementTerm(int i, int j, int sign, ElementState state,
                              const PulseVector<T>& pulseVector, bool shares, T waveNumber,
                              T closeWireConst, ChargeReuse<T>* reuse = nullptr) const;

 private:
  const Pulse& pulse(int p) const { return layout_.pulses[static_cast<std::size_t>(p)]; }
  int pairCode(int wireA, int wireB) const;

  template <class T>
  const std::vector<LayoutPoint<T>>& points() const;
  template <class T>
  const LayoutPoint<T>& unitVector(int wire) const;
  template <class T>
  T segmentLength(int wire) const;

  const PulseLayout& layout_;
  const DoubleGeometry* geometry_;
  bool exactCopiesOnly_;
  int n_;
  int wireCount_;
  bool twoPasses_;
  std::vector<float> diameter_;      // per wire 1..W
  std::vector<std::uint8_t> thin_;   // d <= lambda / 5000, per wire
  std::vector<std::uint8_t> pairs_;  // wire-pair table, (W + 1) x (W + 1), a < b
};

extern template PulseVector<float> FillRules::matchPulseVector<float>(int) const;
extern template PulseVector<double> FillRules::matchPulseVector<double>(int) const;
extern template std::complex<float> FillRules::elementTerm<float>(int, int, int, ElementState,
                                                                  const PulseVector<float>&, bool,
                                                                  float, float,
                                                                  ChargeReuse<float>*) const;
extern template std::complex<double> FillRules::elementTerm<double>(int, int, int, ElementState,
                                                                    const PulseVector<double>&,
                                                                    bool, double, double,
                                                                    ChargeReuse<double>*) const;

// 1 / (4 pi epsilon0) as the method states it.
inline constexpr double kCoulombConstant = 8987550720.0;

}  // namespace tarvo::solver
