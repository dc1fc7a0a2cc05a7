// The vector loop of kernel_integral_points.h, included once by each of its builds
// (kernel_integral_points_plain.cpp, _avx2.cpp, _avx512.cpp), which name the namespace
// TARVO_GAUSS_BUILD and give the instruction set on their command lines. No include
// guard: each build is its own translation unit.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "solver/kernel_integral_points.h"
#include "solver/kernel_integral_rules.h"

namespace tarvo::solver::TARVO_GAUSS_BUILD {

namespace {

// Argument reduction x = n pi/2 + r, |r| <= pi/4 (a little more where x 2/pi rounds up):
// n rounded by the 1.5 * 2^52 shift, pi/2 in three parts of 33 bits each, so that n times
// each part is exact for n below 2^20.
constexpr double kTwoOverPi = 0.636619772367581343076;
constexpr double kRoundingShift = 6755399441055744.0;
constexpr double kHalfPi1 = 1.57079632673412561417e+00;
constexpr double kHalfPi2 = 6.07710050630396597660e-11;
constexpr double kHalfPi3 = 2.02226624871116645580e-21;

// The minimax polynomials of sin and cos on [-pi/4, pi/4] (relative error below 2^-58).
constexpr double kSin1 = -1.66666666666666324348e-01;
constexpr double kSin2 = 8.33333333332248946124e-03;
constexpr double kSin3 = -1.98412698298579493134e-04;
constexpr double kSin4 = 2.75573137070700676789e-06;
constexpr double kSin5 = -2.50507602534068634195e-08;
constexpr double kSin6 = 1.58969099521155010221e-10;
constexpr double kCos1 = 4.16666666666666019037e-02;
constexpr double kCos2 = -1.38888888888741095749e-03;
constexpr double kCos3 = 2.48015872894767294178e-05;
constexpr double kCos4 = -2.75573143513906633035e-07;
constexpr double kCos5 = 2.08757232129817482790e-09;
constexpr double kCos6 = -1.13596475577881948265e-11;

// sin x and cos x, branch-free, for |x| below kLargestVectorPhase: the quadrant n mod 4
// swaps the two and sets their signs.
inline void sinCos(double x, double& sine, double& cosine) {
  const double shifted = x * kTwoOverPi + kRoundingShift;
  const double n = shifted - kRoundingShift;
  const auto quadrant = std::bit_cast<std::uint64_t>(shifted);
  const double r = ((x - n * kHalfPi1) - n * kHalfPi2) - n * kHalfPi3;
  const double z = r * r;
  const double sinTail = kSin2 + z * (kSin3 + z * (kSin4 + z * (kSin5 + z * kSin6)));
  const double sinR = r + (z * r) * (kSin1 + z * sinTail);
  const double cosTail =
      z * (kCos1 + z * (kCos2 + z * (kCos3 + z * (kCos4 + z * (kCos5 + z * kCos6)))));
  const double halfZ = 0.5 * z;
  const double w = 1.0 - halfZ;
  const double cosR = w + (((1.0 - w) - halfZ) + z * cosTail);
  // Masks of whole words from the quadrant's bits (no comparisons: the baseline x86-64
  // vector instructions have none for 64-bit integers).
  const std::uint64_t swapped = std::uint64_t(0) - (quadrant & 1);
  const std::uint64_t sinSign = (quadrant & 2) << 62;
  const std::uint64_t cosSign = ((quadrant + 1) & 2) << 62;
  const auto sinBits = std::bit_cast<std::uint64_t>(sinR);
  const auto cosBits = std::bit_cast<std::uint64_t>(cosR);
  sine = std::bit_cast<double>(((sinBits & ~swapped) | (cosBits & swapped)) ^ sinSign);
  cosine = std::bit_cast<double>(((cosBits & ~swapped) | (sinBits & swapped)) ^ cosSign);
}

// Stretches per pass through the points: their partial sums stay in the first-level cache.
constexpr int kChunk = 256;

template <std::size_t Pairs>
void gaussSums(const std::array<GaussPair, Pairs>& rule, double k, GaussStretches& in) {
  const int count = in.size();
  alignas(64) double pairReal[kChunk];
  alignas(64) double pairImag[kChunk];
  for (int base = 0; base < count; base += kChunk) {
    const int lanes = std::min(kChunk, count - base);
    const auto at = static_cast<std::size_t>(base);
    const double* __restrict ox = in.originX.data() + at;
    const double* __restrict oy = in.originY.data() + at;
    const double* __restrict oz = in.originZ.data() + at;
    const double* __restrict sx = in.spanX.data() + at;
    const double* __restrict sy = in.spanY.data() + at;
    const double* __restrict sz = in.spanZ.data() + at;
    const double* __restrict m = in.radiusSquared.data() + at;
    double* __restrict sumReal = in.sumReal.data() + at;
    double* __restrict sumImag = in.sumImag.data() + at;
    for (int c = 0; c < lanes; ++c) sumReal[c] = sumImag[c] = 0;
    for (const GaussPair& pair : rule) {
      for (int c = 0; c < lanes; ++c) pairReal[c] = pairImag[c] = 0;
      for (const double t : {0.5 + pair.offset, 0.5 - pair.offset}) {
        for (int c = 0; c < lanes; ++c) {
          const double rx = ox[c] + t * sx[c];
          const double ry = oy[c] + t * sy[c];
          const double rz = oz[c] + t * sz[c];
          const double distance = std::sqrt(rx * rx + ry * ry + rz * rz + m[c]);
          double sine, cosine;
          sinCos(k * distance, sine, cosine);
          pairReal[c] += cosine / distance;
          pairImag[c] -= sine / distance;
        }
      }
      for (int c = 0; c < lanes; ++c) {
        sumReal[c] += pair.weight * pairReal[c];
        sumImag[c] += pair.weight * pairImag[c];
      }
    }
  }
}

}  // namespace

void evaluate(int pairs, double waveNumber, GaussStretches& stretches) {
  if (pairs == 1) {
    gaussSums(kExactGauss2, waveNumber, stretches);
  } else if (pairs == 2) {
    gaussSums(kExactGauss4, waveNumber, stretches);
  } else {
    gaussSums(kExactGauss8, waveNumber, stretches);
  }
}

void reach(const double (&start)[3], const double (&end)[3], int count, const double* ox,
           const double* oy, const double* oz, double* out) {
  const double* __restrict x = ox;
  const double* __restrict y = oy;
  const double* __restrict z = oz;
  double* __restrict sum = out;
  for (int n = 0; n < count; ++n) {
    const double ax = start[0] - x[n], ay = start[1] - y[n], az = start[2] - z[n];
    const double bx = end[0] - x[n], by = end[1] - y[n], bz = end[2] - z[n];
    sum[n] = std::sqrt(ax * ax + ay * ay + az * az) + std::sqrt(bx * bx + by * by + bz * bz);
  }
}

void sinCosArray(const double* x, double* sine, double* cosine, int count) {
  for (int c = 0; c < count; ++c) sinCos(x[c], sine[c], cosine[c]);
}

}  // namespace tarvo::solver::TARVO_GAUSS_BUILD
