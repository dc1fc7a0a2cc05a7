#pragma once
// The rules of the impedance-matrix fill that do not depend on the order of the fill:
// the wire-pair table, the element state, the share flag, when an element may be copied
// instead of computed, and the element itself in the precision T. The fill
// (double_fill.h) plans the copies first and computes the remaining elements in double
// precision, column by column; the single-precision element keeps the constants of the
// single-precision formulation and is no longer used by any fill.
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

// The four stretches of source pulse j that an element's integrals run over.
enum class SourceStretch {
  SecondHalf,    // [L, L + 0.5] on V2 (psi2)
  FirstHalf,     // [L - 0.5, L] on V1 (psi1)
  ChargeAfter,   // [L, L + 1] on V2 (P++, P+-)
  ChargeBefore,  // [L - 1, L] on V1 (P-+, P--)
};

// The integrals of one element, Psi values as elementTerm names them. For the self term
// `pm` holds Psi(K - 0.5; L, L + 1); integrals the state does not need are not read.
template <class T>
struct ElementIntegrals {
  std::complex<T> psi1, psi2, pp, pm, mp, mm;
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
  // K: the point number of the centre of pulse i.
  double centrePoint(int i) const { return layout_.centrePoint(i); }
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
  //
  // The element. Pulse basis functions with point matching at the pulse centres: element
  // (i, j) is the voltage across match pulse i (row) from a unit current on source pulse
  // j (column), summed over the direct pass and, over a ground plane, the image pass:
  //
  //   Z(i, j) = j beta * sum over sigma of sigma * (Va + Phi),   beta = 1 / (4 pi eps0 omega)
  //
  // Vector potential: the two halves of pulse j, each a stretch along its wire's unit
  // vector, seen from the centre of pulse i and projected on pulse i's length vector:
  //
  //   Va = (k^2 / 2) * (L_i . A),   A = tau2 psi2 u'(V2) + tau1 psi1 u'(V1)
  //   psi2 = Psi(K; L, L + 0.5) on wire V2,   psi1 = Psi(K; L - 0.5, L) on wire V1
  //
  // u'(V) is the unit vector of wire V with its z component times sigma and, on a ground
  // pulse, times g1 or g2. Scalar potential: continuity leaves (up to the common factor)
  // the charge -1/s(V2) on the charge segment [L, L + 1] after pulse j's centre and
  // +1/s(V1) on [L - 1, L] before it, each taken uniform; Phi is the difference of their potentials
  // between the midpoints K + 0.5 and K - 0.5 on either side of pulse i's centre:
  //
  //   Phi = (P+- - P++) / s(V2) + (P-+ - P--) / s(V1)
  //   P++ = Psi(K + 0.5; L, L + 1)   P+- = Psi(K - 0.5; L, L + 1)
  //   P-+ = Psi(K + 0.5; L - 1, L)   P-- = Psi(K - 0.5; L - 1, L)
  //
  // (first sign: the charge segment after or before L; second: the midpoint after or
  // before K). On one straight wire (state 1) P++ = P-- = psi1 + psi2; for the pulse with
  // itself (state 2) psi1 = psi2 and Phi = (2 Psi(K - 0.5; L, L + 1) - 4 psi2) / s(V1).
  //
  // The method's letters and the names in elementTerm:
  //
  //   i, j         i, j                 match pulse (row), source pulse (column)
  //   sigma        sign                 +1 direct pass, -1 image pass
  //   K, L         K, L                 centre points of pulses i and j (2 wire + pulse - 1)
  //   V1, V2       v1, v2               wires of the halves of pulse j (|halfWire1|, |halfWire2|)
  //   tau1, tau2   tau1, tau2           signs of those halves: -1 runs against the wire
  //   g1, g2       g1, g2               ground pulse: the halves' signs; otherwise 1
  //   sigma g      z1, z2               the z factors of u'(V1), u'(V2)
  //   u(V)         u1, u2               unit vectors of V1, V2
  //   psi1, psi2   psi1, psi2
  //   L_i          pulseVector          twice the length vector of pulse i
  //   A            ax, ay, az           (h1, h2: tau1 psi1, tau2 psi2)
  //   Va, Phi      vectorPart, scalarPart
  //   P++ .. P--   pp, pm, mp, mm
  //   S            shares               the pulses' wires share a junction owner
  //   state        state                elementState: 0, 1 (one straight wire), 2 (self)
  template <class T>
  std::complex<T> elementTerm(int i, int j, int sign, ElementState state,
                              const PulseVector<T>& pulseVector, bool shares, T waveNumber,
                              T closeWireConst, ChargeReuse<T>* reuse = nullptr) const;

  // The element term from its integrals (computed elsewhere, e.g. many at once): the
  // second half of elementTerm.
  template <class T>
  std::complex<T> combineElement(int j, int sign, ElementState state,
                                 const PulseVector<T>& pulseVector, T waveNumber,
                                 const ElementIntegrals<T>& integrals) const;

  // The kernel call of stretch `which` of source pulse j seen from point index
  // `observation` (whole or n + 0.5).
  template <class T>
  BasicKernelStretch<T> sourceStretch(int j, SourceStretch which, double observation) const;
  // The kernel's context for element (i, j) of the pass of `sign` (points of precision T).
  template <class T>
  BasicKernelContext<T> kernelContext(int i, int j, int sign, bool shares, T waveNumber,
                                      T closeWireConst) const;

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
extern template std::complex<double> FillRules::combineElement<double>(
    int, int, ElementState, const PulseVector<double>&, double,
    const ElementIntegrals<double>&) const;
extern template BasicKernelStretch<double> FillRules::sourceStretch<double>(int, SourceStretch,
                                                                            double) const;
extern template BasicKernelContext<double> FillRules::kernelContext<double>(int, int, int, bool,
                                                                            double, double) const;
extern template std::complex<float> FillRules::elementTerm<float>(int, int, int, ElementState,
                                                                  const PulseVector<float>&, bool,
                                                                  float, float,
                                                                  ChargeReuse<float>*) const;
extern template std::complex<double> FillRules::elementTerm<double>(int, int, int, ElementState,
                                                                    const PulseVector<double>&,
                                                                    bool, double, double,
                                                                    ChargeReuse<double>*) const;

// 1 / (4 pi epsilon0), to the digits the formulation uses (beta of the element).
inline constexpr double kCoulombConstant = 8987550720.0;

}  // namespace tarvo::solver
