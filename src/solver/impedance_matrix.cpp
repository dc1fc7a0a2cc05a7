#include "solver/impedance_matrix.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "solver/kernel_integral.h"

namespace tarvo::solver {

namespace {

using Complex = std::complex<float>;

constexpr float kCoulombConstant = 8987550720.0f;  // 1 / (4 pi epsilon0)

int signOf(int value) { return value < 0 ? -1 : 1; }

bool isSimple(const Pulse& p) { return p.halfWire1 == p.halfWire2; }
bool isGroundPulse(const Pulse& p) { return p.halfWire1 + p.halfWire2 == 0; }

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

// Per ordered pair of wires a < b: bit 0 set when direct elements between simple pulses of
// the two wires may be copied to their mirror element (parallel wires of equal segment
// length and equal or thin diameters), bit 1 when image elements may be.
class WirePairTable {
 public:
  WirePairTable(const PulseLayout& layout, const description::AntennaDescription& d,
                float thinLimit)
      : wireCount_(static_cast<int>(d.wires.size())),
        codes_(static_cast<std::size_t>(wireCount_ + 1) * static_cast<std::size_t>(wireCount_ + 1),
               0) {
    for (int a = 1; a <= wireCount_; ++a) {
      for (int b = a + 1; b <= wireCount_; ++b) {
        codes_[index(a, b)] = pairCode(layout, d, thinLimit, a, b);
      }
    }
  }

  // 0..3; pairs with a >= b read as 0.
  int code(int a, int b) const { return a < b ? codes_[index(a, b)] : 0; }

 private:
  static std::uint8_t pairCode(const PulseLayout& layout, const description::AntennaDescription& d,
                               float thinLimit, int a, int b) {
    const auto wa = static_cast<std::size_t>(a);
    const auto wb = static_cast<std::size_t>(b);
    const float diameterA = d.wires[wa - 1].diameter;
    const float diameterB = d.wires[wb - 1].diameter;
    const bool parallel = parallelOrOpposite(layout.unitVector[wa], layout.unitVector[wb]);
    const bool sameLength = layout.segmentLength[wa] == layout.segmentLength[wb];
    const bool sameDiameter = diameterA == diameterB;
    const bool bothThin = diameterA <= thinLimit && diameterB <= thinLimit;
    const bool level = levelPair(layout.unitVector[wa].z, layout.unitVector[wb].z);
    const bool code1 = (bothThin || sameDiameter) && parallel && sameLength;
    const bool code2 = (level || (sameDiameter && parallel)) && sameLength;
    return static_cast<std::uint8_t>((code1 ? 1 : 0) | (code2 ? 2 : 0));
  }

  std::size_t index(int a, int b) const {
    return static_cast<std::size_t>(a) * static_cast<std::size_t>(wireCount_ + 1) +
           static_cast<std::size_t>(b);
  }

  int wireCount_;
  std::vector<std::uint8_t> codes_;
};

// One accumulation array pair (real, imaginary), N x N, 1-based (row, column).
struct PassArrays {
  std::vector<float>& real;
  std::vector<float>& imag;
};

class MatrixFill {
 public:
  MatrixFill(const FillInputs& inputs, ImpedanceMatrix& matrix)
      : in_(inputs),
        layout_(inputs.layout),
        matrix_(matrix),
        n_(inputs.layout.pulseCount),
        k_(inputs.frequency.waveNumber),
        thinLimit_(thinWireLimit(inputs.frequency.frequencyMHz)),
        twoPasses_(inputs.description.groundType != 'F'),
        pairs_(inputs.layout, inputs.description, thinLimit_) {
    const std::size_t wires = inputs.description.wires.size();
    diameter_.assign(wires + 1, 0.0f);
    thin_.assign(wires + 1, false);
    for (std::size_t w = 1; w <= wires; ++w) {
      diameter_[w] = inputs.description.wires[w - 1].diameter;
      thin_[w] = diameter_[w] <= thinLimit_;
    }
  }

  CalcOutcome run(const CalcProgress& progress) {
    matrix_.reset(n_);
    if (twoPasses_) {
      imageReal_.assign(matrix_.zReal.size(), 0.0f);
      imageImag_.assign(matrix_.zImag.size(), 0.0f);
    }
    PassArrays direct{matrix_.zReal, matrix_.zImag};
    PassArrays image{imageReal_, imageImag_};

    long long handled = 0;
    for (int i = 1; i <= n_; ++i) {
      const Point3 pulseVector = matchPulseVector(i);
      for (int j = 1; j <= n_; ++j) {
        if (progress.shouldAbort()) {
          matrix_.release();
          return CalcOutcome::Aborted;
        }
        const bool shares = sharesJunction(pulse(i).wire, pulse(j).wire);
        handled += visit(i, j, +1, pulseVector, shares, direct);
        if (twoPasses_) handled += visit(i, j, -1, pulseVector, shares, image);
      }
      const double count = twoPasses_ ? std::nearbyint(static_cast<double>(handled) / 2)
                                      : static_cast<double>(handled);
      progress.done((i + count / n_) / (2.0 * n_));
    }
    combine();
    return CalcOutcome::Done;
  }

 private:
  const Pulse& pulse(int p) const { return layout_.pulses[static_cast<std::size_t>(p)]; }
  float segmentLength(int wire) const {
    return layout_.segmentLength[static_cast<std::size_t>(wire)];
  }
  const Point3& unitVector(int wire) const {
    return layout_.unitVector[static_cast<std::size_t>(wire)];
  }
  std::size_t at(int i, int j) const { return matrix_.index(i, j); }

  // Twice the geometric length vector of match pulse i; a ground pulse counts its image
  // half as running up the wire.
  Point3 matchPulseVector(int i) const {
    const Pulse& p = pulse(i);
    const int w1 = std::abs(p.halfWire1);
    const int w2 = std::abs(p.halfWire2);
    const Point3& u1 = unitVector(w1);
    const Point3& u2 = unitVector(w2);
    if (isGroundPulse(p)) return {0, 0, (u1.z + u2.z) * segmentLength(w1)};
    const float s1 = static_cast<float>(signOf(p.halfWire1)) * segmentLength(w1);
    const float s2 = static_cast<float>(signOf(p.halfWire2)) * segmentLength(w2);
    return {s1 * u1.x + s2 * u2.x, s1 * u1.y + s2 * u2.y, s1 * u1.z + s2 * u2.z};
  }

  bool sharesJunction(int wireA, int wireB) const {
    const auto& a = layout_.junctionOwner[static_cast<std::size_t>(wireA)];
    const auto& b = layout_.junctionOwner[static_cast<std::size_t>(wireB)];
    return a[0] == b[0] || a[0] == b[1] || a[1] == b[0] || a[1] == b[1];
  }

  // 0: compute everything; 1: both pulses on one straight wire, so charge-segment
  // integrals follow from the pulse integrals; 2: the pulse with itself.
  int elementState(int i, int j, int sign) const {
    const Pulse& pi = pulse(i);
    const Pulse& pj = pulse(j);
    if (sign > 0) {
      if (pi.kind == 1 || pj.kind == 1) return 0;
    } else if (pi.kind != 3 || pj.kind != 3) {
      return 0;
    }
    if (i == j) return 2;
    return std::abs(pj.halfWire1) == std::abs(pi.halfWire1) ? 1 : 0;
  }

  // Handles element (i, j) of one pass; returns the number of elements handled.
  int visit(int i, int j, int sign, const Point3& pulseVector, bool shares, PassArrays arrays) {
    const Pulse& pj = pulse(j);
    const bool ground = isGroundPulse(pj);
    // A ground pulse already holds its own image half.
    if (ground && sign < 0) return 0;
    const int g1 = ground ? signOf(pj.halfWire1) : 1;
    const int g2 = ground ? signOf(pj.halfWire2) : 1;
    const int state = elementState(i, j, sign);

    int handled = 0;
    const std::size_t ij = at(i, j);
    if (arrays.real[ij] == 0) {
      const Complex term = elementTerm(i, j, sign, state, g1, g2, pulseVector, shares);
      arrays.real[ij] += term.real();
      arrays.imag[ij] += term.imag();
      ++handled;
    }
    if (!in_.useCopyShortcuts) return handled;

    const Pulse& pi = pulse(i);
    if (i < j) {
      const int c = pairs_.code(pi.wire, pj.wire);
      const bool bothSimple = isSimple(pi) && isSimple(pj);
      const std::size_t ji = at(j, i);
      if (sign > 0) {
        if (state != 0 || ((c == 1 || c == 3) && bothSimple)) {
          copy(arrays, ij, ji);
          ++handled;
        }
      } else if ((state != 0 ||
                  ((c == 2 || c == 3 || (pi.kind == 4 && pj.kind == 4)) && bothSimple)) &&
                 arrays.real[ji] == 0) {
        copy(arrays, ij, ji);
        ++handled;
      }
    }

    // Shift along a straight, uniformly segmented wire: (i + 1, j + 1) equals (i, j).
    if (i <= j && state != 0 && j + 1 <= n_ && i + 1 <= n_) {
      const Pulse& next = pulse(j + 1);
      const bool continues =
          next.halfWire2 == pj.halfWire2 || (next.halfWire2 == -pj.halfWire2 && pj.kind == 4);
      if (isSimple(next) && continues) {
        const std::size_t shifted = at(i + 1, j + 1);
        if (sign > 0 || arrays.real[shifted] == 0) {
          copy(arrays, ij, shifted);
          ++handled;
        }
      }
    }
    return handled;
  }

  static void copy(PassArrays arrays, std::size_t from, std::size_t to) {
    arrays.real[to] = arrays.real[from];
    arrays.imag[to] = arrays.imag[from];
  }

  Complex kernel(const KernelContext& context, double observation, double from, double to, int wire,
                 bool wholeIndex) const {
    const auto w = static_cast<std::size_t>(wire);
    KernelStretch stretch;
    stretch.observation = observation;
    stretch.from = from;
    stretch.to = to;
    stretch.segmentLength = layout_.segmentLength[w];
    stretch.diameter = diameter_[w];
    stretch.wholeIndex = wholeIndex;
    stretch.thin = thin_[w] != 0;
    return kernelIntegral(context, stretch);
  }

  // sign * (vector part + scalar part) of element (i, j) in one pass, before the common
  // factor j / (4 pi epsilon0 omega).
  Complex elementTerm(int i, int j, int sign, int state, int g1, int g2, const Point3& pulseVector,
                      bool shares) const {
    const Pulse& pj = pulse(j);
    const double K = layout_.centrePoint(i);
    const double L = layout_.centrePoint(j);
    const int v1 = std::abs(pj.halfWire1);
    const int v2 = std::abs(pj.halfWire2);
    const auto tau1 = static_cast<float>(signOf(pj.halfWire1));
    const auto tau2 = static_cast<float>(signOf(pj.halfWire2));
    const KernelContext context{layout_.points, k_, in_.closeWireConst, sign, i == j, shares};

    const Complex psi2 = kernel(context, K, L, L + 0.5, v2, true);
    const Complex psi1 = state == 2 ? psi2 : kernel(context, K, L - 0.5, L, v1, true);

    // Vector potential part: the pulse's two halves along their (mirrored) unit vectors.
    const Point3& u1 = unitVector(v1);
    const Point3& u2 = unitVector(v2);
    const auto z1 = static_cast<float>(sign * g1);
    const auto z2 = static_cast<float>(sign * g2);
    const Complex h1 = tau1 * psi1;
    const Complex h2 = tau2 * psi2;
    const Complex ax = h2 * u2.x + h1 * u1.x;
    const Complex ay = h2 * u2.y + h1 * u1.y;
    const Complex az = h2 * (u2.z * z2) + h1 * (u1.z * z1);
    const Complex vectorPart =
        (k_ * k_ / 2) * (pulseVector.x * ax + pulseVector.y * ay + pulseVector.z * az);

    // Scalar potential part: the charges on the segments [L - 1, L] and [L, L + 1] seen
    // from the midpoints K - 0.5 and K + 0.5.
    Complex scalarPart;
    if (state == 2) {
      const Complex neighbour = kernel(context, K - 0.5, L, L + 1, v2, false);
      scalarPart = (2.0f * neighbour - 4.0f * psi2) / segmentLength(v1);
    } else {
      const Complex pp = state == 1 ? psi1 + psi2 : kernel(context, K + 0.5, L, L + 1, v2, false);
      const Complex pm = kernel(context, K - 0.5, L, L + 1, v2, false);
      const Complex mp = kernel(context, K + 0.5, L - 1, L, v1, false);
      const Complex mm = state == 1 ? pp : kernel(context, K - 0.5, L - 1, L, v1, false);
      scalarPart = (pm - pp) / segmentLength(v2) + (mp - mm) / segmentLength(v1);
    }
    return static_cast<float>(sign) * (vectorPart + scalarPart);
  }

  // Z = j * beta * (direct + image), beta = 1 / (4 pi epsilon0 omega).
  void combine() {
    const float beta = kCoulombConstant / in_.frequency.omega;
    for (std::size_t e = 0; e < matrix_.zReal.size(); ++e) {
      float real = matrix_.zReal[e];
      float imag = matrix_.zImag[e];
      if (twoPasses_) {
        real += imageReal_[e];
        imag += imageImag_[e];
      }
      matrix_.zReal[e] = -beta * imag;
      matrix_.zImag[e] = beta * real;
    }
  }

  const FillInputs& in_;
  const PulseLayout& layout_;
  ImpedanceMatrix& matrix_;
  int n_;
  float k_;
  float thinLimit_;
  bool twoPasses_;
  WirePairTable pairs_;
  std::vector<float> diameter_;
  std::vector<std::uint8_t> thin_;  // d <= lambda / 5000, per wire
  std::vector<float> imageReal_, imageImag_;
};

}  // namespace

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
