#include "solver/kernel_integral.h"

#include <array>
#include <cmath>
#include <numbers>
#include <span>
#include <type_traits>

#include "solver/kernel_integral_rules.h"

namespace tarvo::solver {

namespace {

// The rules to the digits of the single-precision formulation, for the single-precision
// kernel (the double-precision rules are in kernel_integral_rules.h).
constexpr std::array<GaussPair, 1> kGauss2{{{0.2886751, 0.5}}};
constexpr std::array<GaussPair, 2> kGauss4{{{0.430568188, 0.173927397},  //
                                            {0.169990495, 0.326072603}}};
constexpr std::array<GaussPair, 4> kGauss8{{{0.480144888, 0.0506142713},
                                            {0.398333192, 0.111190498},
                                            {0.262766212, 0.156853303},
                                            {0.0917173177, 0.181341901}}};

template <class T>
constexpr bool kDouble = std::is_same_v<T, double>;

// Complete elliptic integral of the first kind from the complementary parameter v:
// K = sum a_n v^n - ln(v) sum b_n v^n.
constexpr std::array<double, 5> kEllipticA{1.386294, 0.0966634378, 0.0359009206, 0.037425641,
                                           0.0145119596};
constexpr std::array<double, 5> kEllipticB{0.5, 0.124985904, 0.0688024908, 0.0332835503,
                                           0.00441787019};

// pi as the program stores it (as a single: description::kPi).
constexpr double kStoredPi = 3.1415929794;

// The single-precision constants are written as the decimal text of the formulation and
// rounded to a single where used, which gives the same values as single literals.
template <class T>
T polynomial(const std::array<double, 5>& c, T v) {
  return T(c[0]) + v * (T(c[1]) + v * (T(c[2]) + v * (T(c[3]) + v * T(c[4]))));
}

// In single precision the polynomial above; in double the integral itself, from the
// arithmetic-geometric mean: K = pi / (2 AGM(1, sqrt(v))).
template <class T>
T ellipticK(T v) {
  if constexpr (kDouble<T>) {
    double a = 1, b = std::sqrt(v);
    for (int step = 0; step < 64 && std::fabs(a - b) > 1e-15 * a; ++step) {
      const double mean = (a + b) / 2;
      b = std::sqrt(a * b);
      a = mean;
    }
    return std::numbers::pi / (a + b);
  } else {
    return polynomial(kEllipticA, v) - std::log(v) * polynomial(kEllipticB, v);
  }
}

template <class T>
struct Vector3 {
  T x = 0, y = 0, z = 0;
};

template <class T, class P>
Vector3<T> widened(const P& p) {
  return {T(p.x), T(p.y), T(p.z)};
}

template <class T>
Vector3<T> difference(const Vector3<T>& a, const Vector3<T>& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

template <class T>
T lengthOf(const Vector3<T>& v) {
  return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The point at index n, or for n + 0.5 the midpoint of points n and n + 1.
template <class T, class P>
Vector3<T> pointAt(const std::vector<P>& points, double index) {
  const auto lower = static_cast<std::size_t>(std::floor(index));
  const auto upper = static_cast<std::size_t>(std::floor(index + 0.6));
  const Vector3<T> p = widened<T>(points[lower]);
  if (upper == lower) return p;
  const Vector3<T> q = widened<T>(points[upper]);
  return {(p.x + q.x) / 2, (p.y + q.y) / 2, (p.z + q.z) / 2};
}

// The closed-form self term of a thin wire: a half pulse seen from its own centre point
// (whole index), or a charge segment seen from its own midpoint.
template <class T>
std::complex<T> thinSelfTerm(T segmentLength, T diameter, T waveNumber, bool wholeIndex) {
  const T logTerm = std::log(2 * segmentLength / diameter);
  if (wholeIndex) return {logTerm, -waveNumber * segmentLength / 2};
  return {2 * logTerm, -waveNumber * segmentLength};
}

template <class T>
std::span<const GaussPair> eightPoints() {
  if constexpr (kDouble<T>) return kExactGauss8;
  return kGauss8;
}

template <class T>
std::span<const GaussPair> ruleForDistance(T h) {
  if constexpr (kDouble<T>) {
    // The same rules, the fewer points the farther the stretch. Four points from h = 12
    // keep the feed impedance within 1e-6 of eight points everywhere. Two points are
    // taken only very far away: their error follows the phase of exp(-jkR) along the
    // segment as well as the distance (about 4e-5 of the element for segments of 0.1
    // wavelength), and two points from h = 200 moved the resistance of a 30-wavelength
    // wire of 0.1-wavelength segments by 0.8 % (3 % at 0.15 wavelength).
    if (h > kTwoPointsBeyond) return kExactGauss2;
    if (h > kFourPointsBeyond) return kExactGauss4;
    return kExactGauss8;
  }
  if (h > 10) return kGauss2;
  if (h > 6) return kGauss4;
  return kGauss8;
}

}  // namespace

float thinWireLimit(float frequencyMHz) { return 59958.5f / (frequencyMHz * 1e6f); }

// Psi of the stretch; the formulas and the letters are in kernel_integral.h.
template <class T>
std::complex<T> kernelIntegral(const BasicKernelContext<T>& context,
                               const BasicKernelStretch<T>& stretch) {
  const T s = stretch.segmentLength;
  const T d = stretch.diameter;
  const T k = context.waveNumber;
  const bool direct = context.passSign > 0;

  if (direct && stretch.thin) {
    if (stretch.wholeIndex && context.samePulse) return thinSelfTerm(s, d, k, true);
    if (!stretch.wholeIndex && stretch.observation - 0.5 == stretch.from) {
      return thinSelfTerm(s, d, k, false);
    }
  }

  const Vector3<T> observation =
      stretch.wholeIndex ? widened<T>(context.points[static_cast<std::size_t>(stretch.observation)])
                         : pointAt<T>(context.points, stretch.observation);
  Vector3<T> start = pointAt<T>(context.points, stretch.from);
  Vector3<T> end = pointAt<T>(context.points, stretch.to);
  if (!direct) {
    start.z = -start.z;
    end.z = -end.z;
  }
  const Vector3<T> a = difference(start, observation);
  const Vector3<T> b = difference(end, observation);

  const T radiusSquared = d * d / 4;
  const T stretchLength = static_cast<T>(stretch.to - stretch.from) * s;
  const T h = (lengthOf(a) + lengthOf(b)) / s;
  const T pi = kDouble<T> ? T(std::numbers::pi) : T(kStoredPi);

  // Close case: the observation point lies on or next to a stretch of the same wire or of
  // a wire at a shared junction. A thin wire takes the closed form; a thick one the exact
  // tubular kernel with its logarithmic singularity integrated analytically (C).
  const bool close = h <= context.closeWireConst && context.sharesJunction;
  T pointsDivisor = 1;  // F
  T singularPart = 0;   // C
  std::span<const GaussPair> rule;
  if (close) {
    if (stretch.thin) return thinSelfTerm(s, d, k, stretch.wholeIndex);
    pointsDivisor = 2 * static_cast<T>(stretch.to - stretch.from);
    singularPart = 2 * (1 - std::log(stretchLength / (4 * pointsDivisor * d))) / (pi * d);
    rule = eightPoints<T>();
  } else {
    rule = ruleForDistance(h);
  }

  // Direct pass: from the start towards the end; image pass: from the end backwards.
  const Vector3<T> origin = direct ? a : b;
  const Vector3<T> span = direct ? difference(b, a) : difference(a, b);
  const bool thickClose = close && !stretch.thin;

  T sumReal = 0;
  T sumImag = 0;
  for (const GaussPair& pair : rule) {
    T e = 0;
    T g = 0;
    const T offset = T(pair.offset);
    const std::array<T, 2> positions{(T(0.5) + offset) / pointsDivisor,
                                     (T(0.5) - offset) / pointsDivisor};
    for (const T t : positions) {
      const Vector3<T> r{origin.x + t * span.x, origin.y + t * span.y, origin.z + t * span.z};
      const T rhoSquared = r.x * r.x + r.y * r.y + r.z * r.z;
      const T distance =
          stretch.thin ? std::sqrt(rhoSquared) : std::sqrt(rhoSquared + radiusSquared);
      if (thickClose) {
        const T v = rhoSquared / (4 * radiusSquared + rhoSquared);
        const T tubular = 2 * std::sqrt(1 - v) * ellipticK(v);
        e += (tubular + std::log(rhoSquared / (64 * radiusSquared))) / (pi * d) - 1 / distance;
      }
      e += std::cos(k * distance) / distance;
      g -= std::sin(k * distance) / distance;
    }
    sumReal += T(pair.weight) * e;
    sumImag += T(pair.weight) * g;
  }
  return {(sumReal + singularPart) * stretchLength, sumImag * stretchLength};
}

template std::complex<float> kernelIntegral(const BasicKernelContext<float>&,
                                            const BasicKernelStretch<float>&);
template std::complex<double> kernelIntegral(const BasicKernelContext<double>&,
                                             const BasicKernelStretch<double>&);

}  // namespace tarvo::solver
