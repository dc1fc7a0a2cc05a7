#include "solver/kernel_integral_points.h"

namespace tarvo::solver {

// The three builds of the loop (kernel_integral_points_body.h).
namespace plain {
void evaluate(int pairs, double waveNumber, GaussStretches& stretches);
void sinCosArray(const double* x, double* sine, double* cosine, int count);
}  // namespace plain
namespace avx2 {
void evaluate(int pairs, double waveNumber, GaussStretches& stretches);
void sinCosArray(const double* x, double* sine, double* cosine, int count);
}  // namespace avx2
namespace avx512 {
void evaluate(int pairs, double waveNumber, GaussStretches& stretches);
void sinCosArray(const double* x, double* sine, double* cosine, int count);
}  // namespace avx512

namespace {

// What the processor and the operating system support (the compiler's run-time test
// looks at both). The builds beyond the baseline exist only on x86-64.
bool runs(GaussLevel level) {
#if defined(__x86_64__) && defined(TARVO_X86_VECTOR_BUILDS)
  switch (level) {
    case GaussLevel::Best: return false;
    case GaussLevel::Plain: return true;
    case GaussLevel::Avx2: return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case GaussLevel::Avx512:
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
             __builtin_cpu_supports("avx512vl");
  }
  return false;
#else
  return level == GaussLevel::Plain;
#endif
}

// A level this machine cannot run falls back to the best one it can.
GaussLevel runnable(GaussLevel level) { return runs(level) ? level : bestGaussLevel(); }

}  // namespace

void GaussStretches::clear() {
  for (std::vector<double>* v :
       {&originX, &originY, &originZ, &spanX, &spanY, &spanZ, &radiusSquared, &sumReal, &sumImag}) {
    v->clear();
  }
}

void GaussStretches::add(double ox, double oy, double oz, double sx, double sy, double sz,
                         double m) {
  originX.push_back(ox);
  originY.push_back(oy);
  originZ.push_back(oz);
  spanX.push_back(sx);
  spanY.push_back(sy);
  spanZ.push_back(sz);
  radiusSquared.push_back(m);
}

std::vector<GaussLevel> supportedGaussLevels() {
  std::vector<GaussLevel> levels;
  for (GaussLevel level : {GaussLevel::Plain, GaussLevel::Avx2, GaussLevel::Avx512}) {
    if (runs(level)) levels.push_back(level);
  }
  return levels;
}

GaussLevel bestGaussLevel() { return supportedGaussLevels().back(); }

const char* gaussLevelName(GaussLevel level) {
  switch (level) {
    case GaussLevel::Best: return "best";
    case GaussLevel::Plain: return "plain";
    case GaussLevel::Avx2: return "avx2";
    case GaussLevel::Avx512: return "avx512";
  }
  return "plain";
}

void evaluateGaussSums(GaussLevel level, int pairs, double waveNumber, GaussStretches& stretches) {
  switch (runnable(level)) {
    case GaussLevel::Avx512: avx512::evaluate(pairs, waveNumber, stretches); return;
    case GaussLevel::Avx2: avx2::evaluate(pairs, waveNumber, stretches); return;
    case GaussLevel::Best:
    case GaussLevel::Plain: plain::evaluate(pairs, waveNumber, stretches); return;
  }
}

void vectorSinCos(GaussLevel level, const double* x, double* sine, double* cosine, int count) {
  switch (runnable(level)) {
    case GaussLevel::Avx512: avx512::sinCosArray(x, sine, cosine, count); return;
    case GaussLevel::Avx2: avx2::sinCosArray(x, sine, cosine, count); return;
    case GaussLevel::Best:
    case GaussLevel::Plain: plain::sinCosArray(x, sine, cosine, count); return;
  }
}

}  // namespace tarvo::solver
