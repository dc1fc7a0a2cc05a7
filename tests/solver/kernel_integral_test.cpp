#include "solver/kernel_integral.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <vector>

namespace tarvo::solver {
namespace {

using description::Point3;

constexpr float kThinDiameter = 1e-5f;

// Points 1..n of a kernel call; index 0 is unused as in the layout.
std::vector<Point3> pointList(std::initializer_list<Point3> points) {
  std::vector<Point3> list{Point3{}};
  list.insert(list.end(), points);
  return list;
}

KernelContext contextFor(const std::vector<Point3>& points, float k, bool sharesJunction,
                         float closeWireConst = 1.0001f) {
  return KernelContext{points, k, closeWireConst, +1, false, sharesJunction};
}

// Simpson's rule in double over [0, 1] with x = u^2, which removes a logarithmic
// singularity of f at 0: the integral of f over [0, length].
double integrateFromZero(const std::function<double(double)>& f, double length) {
  const int intervals = 4000;
  const double step = 1.0 / intervals;
  double sum = 0;
  for (int n = 0; n <= intervals; ++n) {
    const double u = n * step;
    const double value = u == 0 ? 0 : f(length * u * u) * 2 * length * u;
    const double weight = n == 0 || n == intervals ? 1 : (n % 2 == 1 ? 4 : 2);
    sum += weight * value;
  }
  return sum * step / 3;
}

// The self integral of a tube of diameter d over [0, length] from one end: the exact
// static tubular kernel plus the dynamic part of the reduced kernel, both in double.
std::complex<double> tubularSelfIntegral(double length, double d, double k) {
  const double radius = d / 2;
  auto reduced = [&](double x) { return std::sqrt(x * x + radius * radius); };
  auto realPart = [&](double x) {
    const double modulus = d / std::sqrt(x * x + d * d);
    const double exact =
        2 * std::comp_ellint_1(modulus) / (std::numbers::pi * std::sqrt(x * x + d * d));
    const double r = reduced(x);
    return exact + (std::cos(k * r) - 1) / r;
  };
  auto imagPart = [&](double x) { return -std::sin(k * reduced(x)) / reduced(x); };
  return {integrateFromZero(realPart, length), integrateFromZero(imagPart, length)};
}

TEST(KernelIntegral, ThinSelfTermsAreTheClosedForms) {
  // A straight wire of 0.1 m segments; point 2 is a pulse centre, 1.5 and 2.5 the
  // midpoints of its segments.
  const auto points = pointList({{0, 0, 0}, {0, 0, 0.1f}, {0, 0, 0.2f}});
  const float s = 0.1f;
  const float k = 2.0f;
  KernelContext context = contextFor(points, k, true);
  context.samePulse = true;

  const std::complex<float> half =
      kernelIntegral(context, {2, 2, 2.5, s, kThinDiameter, true, true});
  EXPECT_FLOAT_EQ(half.real(), std::log(2 * s / kThinDiameter));
  EXPECT_FLOAT_EQ(half.imag(), -k * s / 2);

  // The charge segment [2, 3] from its own midpoint 2.5, also for a different pulse.
  context.samePulse = false;
  const std::complex<float> segment =
      kernelIntegral(context, {2.5, 2, 3, s, kThinDiameter, false, true});
  EXPECT_FLOAT_EQ(segment.real(), 2 * std::log(2 * s / kThinDiameter));
  EXPECT_FLOAT_EQ(segment.imag(), -k * s);
}

TEST(KernelIntegral, ThickSelfTermsFollowTheTubularKernel) {
  // A wire thicker than the thin-wire limit takes the 8-point close case with the
  // analytic logarithmic part; it matches the exact tubular kernel integrated finely.
  const auto points = pointList({{0, 0, 0}, {0, 0, 0.1f}, {0, 0, 0.2f}});
  const float s = 0.1f;
  const float d = 0.004f;
  const float k = 6.0f;
  KernelContext context = contextFor(points, k, true);
  context.samePulse = true;

  struct Case {
    KernelStretch stretch;
    double halfLength;  // the stretch covers twice this when seen from its midpoint
    int halves;
  };
  const Case cases[] = {{{2, 2, 2.5, s, d, true, false}, s / 2.0, 1},
                        {{2.5, 2, 3, s, d, false, false}, s / 2.0, 2}};
  for (const Case& c : cases) {
    const std::complex<float> psi = kernelIntegral(context, c.stretch);
    const std::complex<double> expected =
        tubularSelfIntegral(c.halfLength, d, k) * double(c.halves);
    EXPECT_NEAR(psi.real(), expected.real(), 2e-4 * std::abs(expected)) << c.stretch.observation;
    EXPECT_NEAR(psi.imag(), expected.imag(), 2e-4 * std::abs(expected)) << c.stretch.observation;
    // Not the thin-wire closed form, which would be ln(2s/d) per half.
    const float thinForm = static_cast<float>(c.halves) * std::log(2 * s / d);
    EXPECT_GT(std::abs(psi.real() - thinForm), 1e-3f * thinForm);
  }
}

TEST(KernelIntegral, CloseWireThresholdDecidesTheCloseCase) {
  // Observation point 1 at the origin, stretch [2, 3] of length 1 with |a| + |b| = 1.05.
  const float y = std::sqrt(0.525f * 0.525f - 0.25f);
  const auto points = pointList({{0, 0, 0}, {-0.5f, y, 0}, {0.5f, y, 0}});
  const KernelStretch stretch{1, 2, 3, 1.0f, kThinDiameter, true, true};
  const float k = 0.01f;  // nearly static, so the integral is close to that of 1/R
  const std::complex<float> closedForm{std::log(2 / kThinDiameter), -k / 2};

  // Threshold 1.1 (correction off): the thin close case takes the closed form.
  EXPECT_EQ(kernelIntegral(contextFor(points, k, true, 1.1f), stretch), closedForm);

  // Threshold 1.0001, or no shared junction: integrated, near 2 asinh(0.5 / y).
  const float integrated = 2 * std::asinh(0.5f / y);
  for (const KernelContext& context :
       {contextFor(points, k, true, 1.0001f), contextFor(points, k, false, 1.1f)}) {
    const std::complex<float> psi = kernelIntegral(context, stretch);
    EXPECT_NEAR(psi.real(), integrated, 0.01f * integrated);  // 8-point rule on a peaked integrand
    EXPECT_LT(psi.imag(), 0.0f);
  }
}

TEST(KernelIntegral, GaussRuleChangesJustAboveTheBoundaries) {
  // A stretch of length 1 on the x axis seen from points near the origin, so that
  // h = |a| + |b|. At h exactly 10 (6) the value matches the 4-point (8-point) rule used
  // just below, and jumps to the coarser rule just above. k = 8 (a stretch of 1.3
  // wavelengths) makes the rules differ clearly.
  const float k = 8.0f;
  const float shift = 1e-5f;
  for (const float nearEnd : {4.5f, 2.5f}) {
    const auto points =
        pointList({{0, 0, 0}, {shift, 0, 0}, {-shift, 0, 0}, {nearEnd, 0, 0}, {nearEnd + 1, 0, 0}});
    const KernelContext context = contextFor(points, k, false);
    auto psiFrom = [&](int observation) {
      return kernelIntegral(context, {double(observation), 4, 5, 1.0f, kThinDiameter, true, true});
    };
    const std::complex<float> atBoundary = psiFrom(1);
    const std::complex<float> below = psiFrom(2);  // h = boundary - 2 * shift
    const std::complex<float> above = psiFrom(3);  // h = boundary + 2 * shift
    const float smoothChange = std::abs(below - atBoundary);
    const float jump = std::abs(above - atBoundary);
    EXPECT_GT(jump, 20 * smoothChange) << "h = " << 2 * nearEnd + 1;
  }
}

TEST(KernelIntegral, DoubleRulesHoldTheIntegralOfFarStretchesOfLongSegments) {
  // The double kernel of a stretch n segments away on a wire 5 cm beside the observation
  // point, against Simpson's rule: exp(-jkR)/R varies along a segment by its phase too,
  // so a rule's error depends on the segment's length in wavelengths, not only on the
  // distance. Segments up to 0.15 wavelength (just beyond the range the run notes) must
  // keep every element to 1e-8 of itself wherever the stretch lies.
  const double k = 2 * std::numbers::pi;  // a wavelength of 1 m
  for (const double wavelengths : {0.05, 0.1, 0.15}) {
    for (const int segmentsAway : {3, 8, 40, 150, 600}) {
      const double s = wavelengths;
      const double from = segmentsAway * s;
      const double spacing = 0.05;
      const std::vector<PointD> points{{}, {0, spacing, 0}, {from, 0, 0}, {from + s, 0, 0}};
      const BasicKernelContext<double> context{points, k, 1.0001, +1, false, false};
      const std::complex<double> psi =
          kernelIntegral(context, BasicKernelStretch<double>{1, 2, 3, s, 1e-6, true, true});

      const int intervals = 2000;
      std::complex<double> sum;
      for (int m = 0; m <= intervals; ++m) {
        const double x = from + s * m / intervals;
        const double r = std::hypot(x, spacing);
        const double weight = m == 0 || m == intervals ? 1 : (m % 2 == 1 ? 4 : 2);
        sum += weight * std::exp(std::complex<double>(0, -k * r)) / r;
      }
      const std::complex<double> expected = sum * (s / intervals / 3);
      EXPECT_LT(std::abs(psi - expected), 1e-8 * std::abs(expected))
          << wavelengths << " wavelength segments, " << segmentsAway << " segments away";
    }
  }
}

TEST(KernelIntegral, ImagePassMirrorsTheStretch) {
  // The image of a stretch at height z seen from height z equals the direct stretch at
  // depth -z: the z coordinates of the stretch ends are negated.
  const auto points = pointList({{0, 0, 0.3f},
                                 {0.2f, 0, 0.3f},
                                 {0.3f, 0, 0.3f},
                                 {0, 0, -0.3f},
                                 {0.2f, 0, -0.3f},
                                 {0.3f, 0, -0.3f}});
  KernelContext image = contextFor(points, 3.0f, false);
  image.passSign = -1;
  const KernelContext direct = contextFor(points, 3.0f, false);
  const std::complex<float> mirrored = kernelIntegral(image, {1, 2, 3, 0.1f, 0.001f, true, false});
  const std::complex<float> below = kernelIntegral(direct, {1, 5, 6, 0.1f, 0.001f, true, false});
  EXPECT_NEAR(mirrored.real(), below.real(), 1e-5f * std::abs(below));
  EXPECT_NEAR(mirrored.imag(), below.imag(), 1e-5f * std::abs(below));
}

TEST(KernelIntegral, ThinWireLimitIsAFiveThousandthOfTheWavelength) {
  EXPECT_NEAR(thinWireLimit(299.7925f), 1.0 / 5000, 1e-9);
  EXPECT_NEAR(thinWireLimit(14.2f), 299.7925e6 / 14.2e6 / 5000, 1e-9);
}

}  // namespace
}  // namespace tarvo::solver
