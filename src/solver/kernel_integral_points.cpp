/*
 * Sends three array operations (the Gauss sums, the reach of a stretch, and sines with cosines) to
 * one of three builds of the same loop. Each of these entry points passes its level through
 * runnable, which keeps a level this machine can run and turns Best or an unsupported one into the
 * highest supported level. GaussStretches holds the arrays of one batch and grows them on demand.
 */
#include "solver/kernel_integral_points.h"

#include <algorithm>

namespace tarvo::solver {

// The three builds of the loop (kernel_integral_points_body.h).
namespace plain {
void evaluate(int pairs, double waveNumber, GaussStretches& stretches);
void sinCosArray(const double* x, double* sine, double* cosine, int count);
void reach(const double (&start)[3], const double (&end)[3], int count, const double* ox,
           const double* oy, const double* oz, double* out);
}  // namespace plain
namespace avx2 {
// Named by the switches below in every build, so a definition has to link even where runs does not
// accept this level.
void evaluate(int pairs, double waveNumber, GaussStretches& stretches);
void sinCosArray(const double* x, double* sine, double* cosine, int count);
void reach(const double (&start)[3], const double (&end)[3], int count, const double* ox,
           const double* oy, const double* oz, double* out);
}  // namespace avx2
namespace avx512 {
void evaluate(int pairs, double waveNumber, GaussStretches& stretches);
void sinCosArray(const double* x, double* sine, double* cosine, int count);
void reach(const double (&start)[3], const double (&end)[3], int count, const double* ox,
           const double* oy, const double* oz, double* out);
}  // namespace avx512

namespace {

// What the processor and the operating system support (the compiler's run-time test
// looks at both). The builds beyond the baseline exist only on x86-64.
bool runs(GaussLevel level) {
#if defined(__x86_64__) && defined(TARVO_X86_VECTOR_BUILDS)
  const VectorFeatures features{
      __builtin_cpu_supports("avx2") != 0, __builtin_cpu_supports("fma") != 0,
      __builtin_cpu_supports("avx512f") != 0, __builtin_cpu_supports("avx512dq") != 0,
      __builtin_cpu_supports("avx512vl") != 0};
  return gaussLevelRunsWith(level, features);
#else
  return level == GaussLevel::Plain;
#endif
}

// A level this machine cannot run falls back to the best one it can.
GaussLevel runnable(GaussLevel level) { return runs(level) ? level : bestGaussLevel(); }

}  // namespace

bool gaussLevelRunsWith(GaussLevel level, const VectorFeatures& features) {
  const bool avx2 = features.avx2 && features.fma;
  switch (level) {
    // Best is a request and not a build; the false makes runnable replace it with
    // bestGaussLevel().
    case GaussLevel::Best: return false;
    case GaussLevel::Plain: return true;
    case GaussLevel::Avx2: return avx2;
    // The AVX-512 build uses AVX2 and FMA instructions as well.
    case GaussLevel::Avx512:
      return avx2 && features.avx512f && features.avx512dq && features.avx512vl;
  }
  return false;
}

void GaussStretches::reserve(int capacity) { reserve(capacity, 0); }

// Sets count to keep and only ever grows the arrays: with 100 elements held, reserve(40, 10)
// leaves the size at 100 and count at 10. Nothing is cleared, so values from an earlier batch stay
// until overwritten.
void GaussStretches::reserve(int capacity, int keep) {
  // keep may exceed capacity; taking the larger keeps count within the arrays.
  const auto size = static_cast<std::size_t>(std::max(capacity, keep));
  for (std::vector<double>* v :
       {&originX, &originY, &originZ, &spanX, &spanY, &spanZ, &radiusSquared, &sumReal, &sumImag}) {
    if (v->size() < size) v->resize(size);
  }
  count = keep;
}

std::vector<GaussLevel> supportedGaussLevels() {
  std::vector<GaussLevel> levels;
  // The ascending order matters, because bestGaussLevel takes the last entry.
  for (GaussLevel level : {GaussLevel::Plain, GaussLevel::Avx2, GaussLevel::Avx512}) {
    if (runs(level)) levels.push_back(level);
  }
  return levels;
}

// back() needs a non-empty list, which holds because runs accepts Plain on every platform.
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
    // runnable does not return Best; the label shares the plain branch to keep the switch
    // complete.
    case GaussLevel::Best:
    case GaussLevel::Plain: plain::evaluate(pairs, waveNumber, stretches); return;
  }
}

void stretchReach(GaussLevel level, const double (&start)[3], const double (&end)[3], int count,
                  const double* ox, const double* oy, const double* oz, double* reach) {
  switch (runnable(level)) {
    case GaussLevel::Avx512: avx512::reach(start, end, count, ox, oy, oz, reach); return;
    case GaussLevel::Avx2: avx2::reach(start, end, count, ox, oy, oz, reach); return;
    case GaussLevel::Best:
    case GaussLevel::Plain: plain::reach(start, end, count, ox, oy, oz, reach); return;
  }
}

void vectorSinCos(GaussLevel level, const double* x, double* sine, double* cosine, int count) {
  // Resolved anew on each call: Best rebuilds the list of supported levels, while a concrete level
  // that runs here is used directly.
  switch (runnable(level)) {
    case GaussLevel::Avx512: avx512::sinCosArray(x, sine, cosine, count); return;
    case GaussLevel::Avx2: avx2::sinCosArray(x, sine, cosine, count); return;
    case GaussLevel::Best:
    case GaussLevel::Plain: plain::sinCosArray(x, sine, cosine, count); return;
  }
}

}  // namespace tarvo::solver
