#pragma once
// The Gauss sums of many stretches at once, the hot loop of the double-precision fill:
// the stretches of one rule laid out in arrays (structure of arrays) and evaluated in
// vector loops, one stretch per vector lane, with a sine and cosine of our own
// (sin_cos_vector.h) that the compiler turns into SIMD code.
//
// For stretch c with origin o (the vector from the observation point to the start of
// the integration) and span v (to its end), each lane sums, in the order of the kernel
// of one stretch (kernel_integral.cpp) and with the same rule:
//
//   sumReal = sum_n w_n (cos(k R+) / R+ + cos(k R-) / R-)
//   sumImag = sum_n w_n (-sin(k R+) / R+ - sin(k R-) / R-)
//   R+- = sqrt(|o + t+- v|^2 + m),   t+- = 0.5 +- offset_n
//
// (m the radius term d^2 / 4, 0 on a thin wire). The sums equal those of the kernel of
// one stretch to within the last bits of the sines and cosines (a few units in the last
// place; the square roots and divisions are the same correctly rounded operations).
//
// The loop is built three times: for any x86-64 (or other) machine, with AVX2 and FMA,
// and with AVX-512; `GaussLevel` picks one, `bestGaussLevel` the fastest this machine
// runs. No build contracts a product and a sum into one rounding.
#include <vector>

namespace tarvo::solver {

// Which build of the vector loop runs.
enum class GaussLevel {
  Best,    // the highest level this machine runs
  Plain,   // the machine's baseline instructions (SSE2 on x86-64)
  Avx2,    // AVX2 with FMA
  Avx512,  // AVX-512 (F, DQ, VL)
};

// The instruction sets of an x86-64 processor the builds use, where the processor and
// the operating system both support them.
struct VectorFeatures {
  bool avx2 = false, fma = false, avx512f = false, avx512dq = false, avx512vl = false;
};
// Whether the build of `level` runs with `features` (Plain always; Best is no build).
bool gaussLevelRunsWith(GaussLevel level, const VectorFeatures& features);

// The levels this machine can run, lowest first (Best not among them).
std::vector<GaussLevel> supportedGaussLevels();
// The highest of them (what Best runs).
GaussLevel bestGaussLevel();
// "best", "plain", "avx2", "avx512".
const char* gaussLevelName(GaussLevel level);

// Arguments k R the sine and cosine of the vector loop reduce accurately (below 2^20 pi / 2
// with a margin); stretches that may reach farther go to the kernel of one stretch.
inline constexpr double kLargestVectorPhase = 1.0e6;

// The stretches of one rule: their origins, spans and radius terms in, the sums out. The
// arrays are kept at their capacity; `count` of them are in use.
struct GaussStretches {
  std::vector<double> originX, originY, originZ;
  std::vector<double> spanX, spanY, spanZ;
  std::vector<double> radiusSquared;
  std::vector<double> sumReal, sumImag;
  int count = 0;

  int size() const { return count; }
  // Room for `capacity` stretches; none in use.
  void reserve(int capacity);
  void add(double ox, double oy, double oz, double sx, double sy, double sz, double m) {
    if (count == static_cast<int>(originX.size())) reserve(2 * count + 16, count);
    const auto n = static_cast<std::size_t>(count++);
    originX[n] = ox;
    originY[n] = oy;
    originZ[n] = oz;
    spanX[n] = sx;
    spanY[n] = sy;
    spanZ[n] = sz;
    radiusSquared[n] = m;
  }

 private:
  void reserve(int capacity, int keep);
};

// |a| + |b| of stretches from `start` to `end` seen from the points o_n (a = start - o_n,
// b = end - o_n), as the kernel of one stretch computes them, with the build of `level`.
void stretchReach(GaussLevel level, const double (&start)[3], const double (&end)[3], int count,
                  const double* ox, const double* oy, const double* oz, double* reach);

// Fills sumReal and sumImag of every stretch with the rule of `pairs` symmetric pairs
// (1, 2 or 4: 2, 4 or 8 points) at wave number k, with the build of `level`.
void evaluateGaussSums(GaussLevel level, int pairs, double waveNumber, GaussStretches& stretches);

// The sine and cosine of the vector loop for one argument (|x| below kLargestVectorPhase),
// with the build of `level`: for the tests that compare them with the library's.
void vectorSinCos(GaussLevel level, const double* x, double* sine, double* cosine, int count);

}  // namespace tarvo::solver
