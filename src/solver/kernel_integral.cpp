#include "solver/kernel_integral.h"

#include <array>
#include <cmath>
#include <span>

namespace tarvo::solver {

namespace {

using description::kPi;

// One symmetric pair of Gauss-Legendre points on the unit interval: the points lie at
// 0.5 +- offset and each carries `weight`; the weights of a rule sum to 1.
struct GaussPair {
  float offset;
  float weight;
};

constexpr std::array<GaussPair, 1> kGauss2{{{0.2886751f, 0.5f}}};
constexpr std::array<GaussPair, 2> kGauss4{{{0.430568188f, 0.173927397f},  //
                                            {0.169990495f, 0.326072603f}}};
constexpr std::array<GaussPair, 4> kGauss8{{{0.480144888f, 0.0506142713f},
                                            {0.398333192f, 0.111190498f},
                                            {0.262766212f, 0.156853303f},
                                            {0.0917173177f, 0.181341901f}}};

// Complete elliptic integral of the first kind from the complementary parameter v:
// K = sum a_n v^n - ln(v) sum b_n v^n.
constexpr std::array<float, 5> kEllipticA{1.386294f, 0.0966634378f, 0.0359009206f, 0.037425641f,
                                          0.0145119596f};
constexpr std::array<float, 5> kEllipticB{0.5f, 0.124985904f, 0.0688024908f, 0.0332835503f,
                                          0.00441787019f};

float polynomial(const std::array<float, 5>& c, float v) {
  return c[0] + v * (c[1] + v * (c[2] + v * (c[3] + v * c[4])));
}

float ellipticK(float v) {
  return polynomial(kEllipticA, v) - std::log(v) * polynomial(kEllipticB, v);
}

Point3 difference(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

float lengthOf(const Point3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The point at index n, or for n + 0.5 the midpoint of points n and n + 1.
Point3 pointAt(const std::vector<Point3>& points, double index) {
  const auto lower = static_cast<std::size_t>(std::floor(index));
  const auto upper = static_cast<std::size_t>(std::floor(index + 0.6));
  const Point3& p = points[lower];
  if (upper == lower) return p;
  const Point3& q = points[upper];
  return {(p.x + q.x) / 2, (p.y + q.y) / 2, (p.z + q.z) / 2};
}

// The closed-form self term of a thin wire: a half pulse seen from its own centre point
// (whole index), or a charge segment seen from its own midpoint.
std::complex<float> thinSelfTerm(float segmentLength, float diameter, float waveNumber,
                                 bool wholeIndex) {
  const float logTerm = std::log(2 * segmentLength / diameter);
  if (wholeIndex) return {logTerm, -waveNumber * segmentLength / 2};
  return {2 * logTerm, -waveNumber * segmentLength};
}

std::span<const GaussPair> ruleForDistance(float h) {
  if (h > 10) return kGauss2;
  if (h > 6) return kGauss4;
  return kGauss8;
}

}  // namespace

float thinWireLimit(float frequencyMHz) { return 59958.5f / (frequencyMHz * 1e6f); }

std::complex<float> kernelIntegral(const KernelContext& context, const KernelStretch& stretch) {
  const float s = stretch.segmentLength;
  const float d = stretch.diameter;
  const float k = context.waveNumber;
  const bool direct = context.passSign > 0;

  if (direct && stretch.thin) {
    if (stretch.wholeIndex && context.samePulse) return thinSelfTerm(s, d, k, true);
    if (!stretch.wholeIndex && stretch.observation - 0.5 == stretch.from) {
      return thinSelfTerm(s, d, k, false);
    }
  }

  const Point3 observation = stretch.wholeIndex
                                 ? context.points[static_cast<std::size_t>(stretch.observation)]
                                 : pointAt(context.points, stretch.observation);
  Point3 start = pointAt(context.points, stretch.from);
  Point3 end = pointAt(context.points, stretch.to);
  if (!direct) {
    start.z = -start.z;
    end.z = -end.z;
  }
  const Point3 a = difference(start, observation);
  const Point3 b = difference(end, observation);

  const float radiusSquared = d * d / 4;
  const float stretchLength = static_cast<float>(stretch.to - stretch.from) * s;
  const float h = (lengthOf(a) + lengthOf(b)) / s;

  // Close case: the observation point lies on or next to a stretch of the same wire or of
  // a wire at a shared junction. A thin wire takes the closed form; a thick one the exact
  // tubular kernel with its logarithmic singularity integrated analytically (C).
  const bool close = h <= context.closeWireConst && context.sharesJunction;
  float pointsDivisor = 1;  // F
  float singularPart = 0;   // C
  std::span<const GaussPair> rule;
  if (close) {
    if (stretch.thin) return thinSelfTerm(s, d, k, stretch.wholeIndex);
    pointsDivisor = 2 * static_cast<float>(stretch.to - stretch.from);
    singularPart = 2 * (1 - std::log(stretchLength / (4 * pointsDivisor * d))) / (kPi * d);
    rule = kGauss8;
  } else {
    rule = ruleForDistance(h);
  }

  // Direct pass: from the start towards the end; image pass: from the end backwards.
  const Point3 origin = direct ? a : b;
  const Point3 span = direct ? difference(b, a) : difference(a, b);
  const bool thickClose = close && !stretch.thin;

  float sumReal = 0;
  float sumImag = 0;
  for (const GaussPair& pair : rule) {
    float e = 0;
    float g = 0;
    const std::array<float, 2> positions{(0.5f + pair.offset) / pointsDivisor,
                                         (0.5f - pair.offset) / pointsDivisor};
    for (const float t : positions) {
      const Point3 r{origin.x + t * span.x, origin.y + t * span.y, origin.z + t * span.z};
      const float rhoSquared = r.x * r.x + r.y * r.y + r.z * r.z;
      const float distance =
          stretch.thin ? std::sqrt(rhoSquared) : std::sqrt(rhoSquared + radiusSquared);
      if (thickClose) {
        const float v = rhoSquared / (4 * radiusSquared + rhoSquared);
        const float tubular = 2 * std::sqrt(1 - v) * ellipticK(v);
        e += (tubular + std::log(rhoSquared / (64 * radiusSquared))) / (kPi * d) - 1 / distance;
      }
      e += std::cos(k * distance) / distance;
      g -= std::sin(k * distance) / distance;
    }
    sumReal += pair.weight * e;
    sumImag += pair.weight * g;
  }
  return {(sumReal + singularPart) * stretchLength, sumImag * stretchLength};
}

}  // namespace tarvo::solver
