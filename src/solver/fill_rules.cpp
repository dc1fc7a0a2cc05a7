/*
 * Decides which elements of the impedance matrix follow from others and computes the rest from
 * kernel integrals over stretches of the source pulse. The constructor reduces the wires to thin
 * flags and a pair table, which the copy tests then read together with the pulse kinds. For an
 * element that is computed, elementState says which integrals are needed, sourceStretch and
 * kernelContext describe each kernel call, and combineElement turns the results into the vector
 * and scalar potential parts. Decisions rest on the single-precision layout even when the element
 * itself is computed in double. Nothing here changes the object after construction; the state that
 * passes from row to row is the caller's ChargeReuse.
 */
#include "solver/fill_rules.h"

#include <cmath>
#include <cstdlib>

#include "solver/kernel_integral.h"

namespace tarvo::solver {

namespace {

// Zero counts as positive, so the result is a usable factor, never 0.
int signOf(int value) { return value < 0 ? -1 : 1; }

// The comparison keeps the signs: halves 3 and 3 are simple, halves -3 and 3 are not, although
// both lie on wire 3.
bool isSimple(const Pulse& p) { return p.halfWire1 == p.halfWire2; }

// Exact comparison without a tolerance: unit vectors that differ in the last bit are not parallel
// here, which costs a copy but not accuracy.
bool parallelOrOpposite(const Point3& u, const Point3& v) {
  return u == v || (u.x == -v.x && u.y == -v.y && u.z == -v.z);
}

// The level-pair test on the vertical unit-vector components rounded to -1, 0 or 1: the
// bitwise NOT of their OR is nonzero unless one of them rounds to -1.
bool levelPair(float uzA, float uzB) {
  const auto a = static_cast<std::int32_t>(std::nearbyint(uzA));
  const auto b = static_cast<std::int32_t>(std::nearbyint(uzB));
  return ~(a | b) != 0;
}

// Bit 0 set when direct elements between simple pulses of the two wires may be copied to
// their mirror element (parallel wires of equal segment length and equal or thin
// diameters), bit 1 when image elements may be.
std::uint8_t wirePairCode(const PulseLayout& layout, const description::AntennaDescription& d,
                          float thinLimit, bool exactCopiesOnly, int a, int b) {
  // Wire numbers start at 1 and index the layout's arrays directly, while the description's wires
  // start at 0, hence the - 1 below.
  const auto wa = static_cast<std::size_t>(a);
  const auto wb = static_cast<std::size_t>(b);
  const float diameterA = d.wires[wa - 1].diameter;
  const float diameterB = d.wires[wb - 1].diameter;
  const bool parallel = parallelOrOpposite(layout.unitVector[wa], layout.unitVector[wb]);
  const bool sameLength = layout.segmentLength[wa] == layout.segmentLength[wb];
  const bool sameDiameter = diameterA == diameterB;
  const bool bothThin = diameterA <= thinLimit && diameterB <= thinLimit;
  // With exact copies only, the level test is off, and bit 1 then needs equal diameters, parallel
  // wires and equal segment lengths.
  const bool level =
      !exactCopiesOnly && levelPair(layout.unitVector[wa].z, layout.unitVector[wb].z);
  const bool code1 = (bothThin || sameDiameter) && parallel && sameLength;
  const bool code2 = (level || (sameDiameter && parallel)) && sameLength;
  return static_cast<std::uint8_t>((code1 ? 1 : 0) | (code2 ? 2 : 0));
}

}  // namespace

// The layout and the geometry are referred to, not copied, so both must outlive this object.
FillRules::FillRules(const FillInputs& inputs, const DoubleGeometry* geometry, bool exactCopiesOnly)
    : layout_(inputs.layout),
      geometry_(geometry),
      exactCopiesOnly_(exactCopiesOnly),
      n_(inputs.layout.pulseCount),
      wireCount_(static_cast<int>(inputs.description.wires.size())),
      twoPasses_(inputs.description.groundType != description::GroundType::FreeSpace) {
  // The limit depends on the frequency, so the thin flags and the pair table hold for this
  // frequency alone.
  const float thinLimit = thinWireLimit(inputs.frequency.frequencyMHz);
  const auto wires = static_cast<std::size_t>(wireCount_);
  // Entry 0 is a filler that lets wire numbers serve as indices.
  diameter_.assign(wires + 1, 0.0f);
  thin_.assign(wires + 1, 0);
  for (std::size_t w = 1; w <= wires; ++w) {
    diameter_[w] = inputs.description.wires[w - 1].diameter;
    thin_[w] = diameter_[w] <= thinLimit ? 1 : 0;
  }
  // Stored row by row with wires + 1 entries a row: with 3 wires, pair (1, 2) is at 1 * 4 + 2 = 6.
  // Only a < b is filled in; the other entries stay 0.
  pairs_.assign((wires + 1) * (wires + 1), 0);
  for (int a = 1; a <= wireCount_; ++a) {
    for (int b = a + 1; b <= wireCount_; ++b) {
      pairs_[static_cast<std::size_t>(a) * (wires + 1) + static_cast<std::size_t>(b)] =
          wirePairCode(layout_, inputs.description, thinLimit, exactCopiesOnly_, a, b);
    }
  }
}

// These specialisations must stand ahead of the templates below that call them, because a
// specialisation has to be declared before its first use.
template <>
const std::vector<Point3>& FillRules::points<float>() const {
  return layout_.points;
}
template <>
const std::vector<PointD>& FillRules::points<double>() const {
  // The double versions dereference the geometry without a test, so work in double precision needs
  // an object constructed with one.
  return geometry_->points;
}
template <>
const Point3& FillRules::unitVector<float>(int wire) const {
  return layout_.unitVector[static_cast<std::size_t>(wire)];
}
template <>
const PointD& FillRules::unitVector<double>(int wire) const {
  return geometry_->unitVector[static_cast<std::size_t>(wire)];
}
template <>
float FillRules::segmentLength<float>(int wire) const {
  return layout_.segmentLength[static_cast<std::size_t>(wire)];
}
template <>
double FillRules::segmentLength<double>(int wire) const {
  return geometry_->segmentLength[static_cast<std::size_t>(wire)];
}

int FillRules::pairCode(int wireA, int wireB) const {
  // The same wire twice, or the higher number first, gives 0, which permits no copy through the
  // table.
  if (wireA >= wireB) return 0;
  return pairs_[static_cast<std::size_t>(wireA) * static_cast<std::size_t>(wireCount_ + 1) +
                static_cast<std::size_t>(wireB)];
}

bool FillRules::sharesJunction(int i, int j) const {
  const auto& a = layout_.junctionOwner[static_cast<std::size_t>(pulse(i).wire)];
  const auto& b = layout_.junctionOwner[static_cast<std::size_t>(pulse(j).wire)];
  return a[0] == b[0] || a[0] == b[1] || a[1] == b[0] || a[1] == b[1];
}

// The kinds are tested before i == j, so a pulse paired with itself can still be General: in the
// direct pass when its kind is 1, in the image pass when its kind is not 3.
ElementState FillRules::elementState(int i, int j, int sign) const {
  const Pulse& pi = pulse(i);
  const Pulse& pj = pulse(j);
  if (sign > 0) {
    if (pi.kind == 1 || pj.kind == 1) return ElementState::General;
  } else if (pi.kind != 3 || pj.kind != 3) {
    return ElementState::General;
  }
  if (i == j) return ElementState::SelfTerm;
  return std::abs(pj.halfWire1) == std::abs(pi.halfWire1) ? ElementState::SameStraightWire
                                                          : ElementState::General;
}

bool FillRules::passSkipped(int j, int sign) const { return sign < 0 && isGroundPulse(pulse(j)); }

bool FillRules::mirrorCopy(int i, int j, int sign, ElementState state) const {
  // Either special state means one straight wire, where swapping the two pulses is allowed without
  // asking the table.
  if (state != ElementState::General) return true;
  const Pulse& pi = pulse(i);
  const Pulse& pj = pulse(j);
  if (!isSimple(pi) || !isSimple(pj)) return false;
  const int c = pairCode(pi.wire, pj.wire);
  // Codes 1 and 3 have bit 0 set, for the direct pass; 2 and 3 have bit 1, for the image pass.
  if (sign > 0) return c == 1 || c == 3;
  return c == 2 || c == 3 || (!exactCopiesOnly_ && pi.kind == 4 && pj.kind == 4);
}

bool FillRules::shiftCopy(int i, int j, ElementState state) const {
  // The range test has to come before pulse(j + 1) is read; the last pulse has no successor to
  // shift to.
  if (i > j || state == ElementState::General || j + 1 > n_ || i + 1 > n_) return false;
  const Pulse& pj = pulse(j);
  const Pulse& next = pulse(j + 1);
  const bool continues =
      next.halfWire2 == pj.halfWire2 || (next.halfWire2 == -pj.halfWire2 && pj.kind == 4);
  return isSimple(next) && continues;
}

template <class T>
PulseVector<T> FillRules::matchPulseVector(int i) const {
  const Pulse& p = pulse(i);
  const int w1 = std::abs(p.halfWire1);
  const int w2 = std::abs(p.halfWire2);
  const LayoutPoint<T>& u1 = unitVector<T>(w1);
  const LayoutPoint<T>& u2 = unitVector<T>(w2);
  const T length1 = segmentLength<T>(w1);
  const T length2 = segmentLength<T>(w2);
  // On a ground pulse the horizontal parts of wire and image cancel and the vertical ones add, so
  // the halves' signs are left out: a vertical wire with u.z = 1 and segment length 0.5 gives z =
  // 1.
  if (isGroundPulse(p)) return {0, 0, (u1.z + u2.z) * length1};
  // For a simple pulse on wire 2 along x with segment length 0.5, both terms are 0.5 and x is 1,
  // twice the length; with halves -2 and -2 it is -1.
  const T s1 = static_cast<T>(signOf(p.halfWire1)) * length1;
  const T s2 = static_cast<T>(signOf(p.halfWire2)) * length2;
  return {s1 * u1.x + s2 * u2.x, s1 * u1.y + s2 * u2.y, s1 * u1.z + s2 * u2.z};
}

template <class T>
BasicKernelStretch<T> FillRules::sourceStretch(int j, SourceStretch which,
                                               double observation) const {
  const Pulse& pj = pulse(j);
  // Stretches are in point indices: for L = 7, FirstHalf is 6.5 to 7, SecondHalf 7 to 7.5,
  // ChargeBefore 6 to 7 and ChargeAfter 7 to 8.
  const double L = layout_.centrePoint(j);
  const bool second = which == SourceStretch::SecondHalf || which == SourceStretch::ChargeAfter;
  const bool half = which == SourceStretch::SecondHalf || which == SourceStretch::FirstHalf;
  const double reach = half ? 0.5 : 1.0;
  const int wire = std::abs(second ? pj.halfWire2 : pj.halfWire1);
  const auto w = static_cast<std::size_t>(wire);
  BasicKernelStretch<T> stretch;
  stretch.observation = observation;
  stretch.from = second ? L : L - reach;
  stretch.to = second ? L + reach : L;
  stretch.segmentLength = segmentLength<T>(wire);
  stretch.diameter = T(diameter_[w]);
  // elementTerm looks at the half stretches from the whole index K and at the charge segments from
  // K - 0.5 or K + 0.5.
  stretch.wholeIndex = half;
  stretch.thin = thin_[w] != 0;
  return stretch;
}

template <class T>
BasicKernelContext<T> FillRules::kernelContext(int i, int j, int sign, bool shares, T k,
                                               T closeWireConst) const {
  // The i == j flag is set whatever the pass or the element state, so it can be true for an
  // element that is General.
  return BasicKernelContext<T>{points<T>(), k, closeWireConst, sign, i == j, shares};
}

// The formula and the letters of the names below are in fill_rules.h, above elementTerm.
template <class T>
std::complex<T> FillRules::elementTerm(int i, int j, int sign, ElementState state,
                                       const PulseVector<T>& pulseVector, bool shares, T k,
                                       T closeWireConst, ChargeReuse<T>* reuse) const {
  const BasicKernelContext<T> context = kernelContext<T>(i, j, sign, shares, k, closeWireConst);
  const auto kernel = [&](double observation, SourceStretch which) {
    return kernelIntegral(context, sourceStretch<T>(j, which, observation));
  };
  const double K = layout_.centrePoint(i);
  ElementIntegrals<T> in;
  in.psi2 = kernel(K, SourceStretch::SecondHalf);
  // Seen from its own centre, the pulse's two halves give the same integral, which saves a kernel
  // call.
  in.psi1 = state == ElementState::SelfTerm ? in.psi2 : kernel(K, SourceStretch::FirstHalf);
  if (state == ElementState::SelfTerm) {
    in.pm = kernel(K - 0.5, SourceStretch::ChargeAfter);
  } else {
    // The record does not hold the pass, so each pass needs its own. With K = 5 stored, the row
    // with K = 6 needs its integrals from 5.5, which are the stored ones from 5 + 0.5. Where K
    // jumps between rows, as at a change of wire, the test fails and they are computed.
    const bool sameWire = state == ElementState::SameStraightWire;
    const bool reused = reuse && state == ElementState::General && reuse->column == j &&
                        reuse->observation == K - 1;
    // On one straight wire only the distance counts: with K = 7 and L = 3, the segment 3 to 4 seen
    // from 7.5 lies 3.5 to 4.5 away, just as the whole pulse, 2.5 to 3.5, does from 7.
    in.pp = sameWire ? in.psi1 + in.psi2 : kernel(K + 0.5, SourceStretch::ChargeAfter);
    in.pm = reused ? reuse->plusPlus : kernel(K - 0.5, SourceStretch::ChargeAfter);
    in.mp = kernel(K + 0.5, SourceStretch::ChargeBefore);
    in.mm = sameWire ? in.pp
            : reused ? reuse->minusPlus
                     : kernel(K - 0.5, SourceStretch::ChargeBefore);
    // Overwritten only after pm and mm have been read from it. The other states leave the record
    // alone, and its K and column keep a later row from taking it wrongly.
    if (reuse && state == ElementState::General) *reuse = {K, j, in.pp, in.mp};
  }
  return combineElement(j, sign, state, pulseVector, k, in);
}

template <class T>
std::complex<T> FillRules::combineElement(int j, int sign, ElementState state,
                                          const PulseVector<T>& pulseVector, T k,
                                          const ElementIntegrals<T>& in) const {
  using Complex = std::complex<T>;
  const Pulse& pj = pulse(j);
  const bool ground = isGroundPulse(pj);
  // On a ground pulse g cancels tau in the z component: a half with number -3 has tau = -1 and g =
  // -1, so its x and y terms change sign while its z term keeps that of the pass.
  const int g1 = ground ? signOf(pj.halfWire1) : 1;
  const int g2 = ground ? signOf(pj.halfWire2) : 1;
  const int v1 = std::abs(pj.halfWire1);
  const int v2 = std::abs(pj.halfWire2);
  const auto tau1 = static_cast<T>(signOf(pj.halfWire1));
  const auto tau2 = static_cast<T>(signOf(pj.halfWire2));
  const Complex& psi1 = in.psi1;
  const Complex& psi2 = in.psi2;

  // Vector potential part: the pulse's two halves along their (mirrored) unit vectors.
  const LayoutPoint<T>& u1 = unitVector<T>(v1);
  const LayoutPoint<T>& u2 = unitVector<T>(v2);
  const auto z1 = static_cast<T>(sign * g1);
  const auto z2 = static_cast<T>(sign * g2);
  const Complex h1 = tau1 * psi1;
  const Complex h2 = tau2 * psi2;
  const Complex ax = h2 * u2.x + h1 * u1.x;
  const Complex ay = h2 * u2.y + h1 * u1.y;
  const Complex az = h2 * (u2.z * z2) + h1 * (u1.z * z1);
  const Complex vectorPart =
      (k * k / 2) * (pulseVector.x * ax + pulseVector.y * ay + pulseVector.z * az);

  // Scalar potential part: the charges on the segments [L - 1, L] and [L, L + 1] seen
  // from the midpoints K - 0.5 and K + 0.5.
  Complex scalarPart;
  if (state == ElementState::SelfTerm) {
    // The general formula with P++ = P-- = 2 psi2 and, by symmetry, P-+ = P+-: two terms (pm - 2
    // psi2) / s add up to this one. Only pm and psi2 are read.
    scalarPart = (T(2) * in.pm - T(4) * psi2) / segmentLength<T>(v1);
  } else {
    scalarPart = (in.pm - in.pp) / segmentLength<T>(v2) + (in.mp - in.mm) / segmentLength<T>(v1);
  }
  // The sign applies to both parts, on top of the mirrored z components above, so the passes can
  // simply be added.
  return static_cast<T>(sign) * (vectorPart + scalarPart);
}

// The template bodies are visible only in this source file, so a precision that other sources call
// must be instantiated here. The float versions of combineElement, sourceStretch and kernelContext
// are not listed, since elementTerm uses them here.
template PulseVector<float> FillRules::matchPulseVector<float>(int) const;
template PulseVector<double> FillRules::matchPulseVector<double>(int) const;
template std::complex<double> FillRules::combineElement<double>(
    int, int, ElementState, const PulseVector<double>&, double,
    const ElementIntegrals<double>&) const;
template BasicKernelStretch<double> FillRules::sourceStretch<double>(int, SourceStretch,
                                                                     double) const;
template BasicKernelContext<double> FillRules::kernelContext<double>(int, int, int, bool, double,
                                                                     double) const;
template std::complex<float> FillRules::elementTerm<float>(int, int, int, ElementState,
                                                           const PulseVector<float>&, bool, float,
                                                           float, ChargeReuse<float>*) const;
template std::complex<double> FillRules::elementTerm<double>(int, int, int, ElementState,
                                                             const PulseVector<double>&, bool,
                                                             double, double,
                                                             ChargeReuse<double>*) const;

}  // namespace tarvo::solver
