// A study kept as a benchmark: the factorisation in single precision (cgetrf) with the
// solution refined in double (residual with the double matrix, correction through the
// single factors) against the double factorisation (zgetrf) the large-model program uses.
//
//  - BM_Zgetrf / BM_CgetrfRefined: time at N = 1000, 2000, 4000 on the 20-element Yagi's
//    matrix (threads: the process's affinity; `taskset -c 0` for one core); the counters
//    give the bytes each holds (zgetrf factorises the double matrix in place, 16 N^2;
//    the refinement keeps the double matrix for its residuals beside the single factors,
//    24 N^2), the refinement steps and the largest difference of the currents from
//    zgetrf's, relative to the largest current.
//  - BM_RefinementAccuracy: the same difference on the test antennas (free space, both
//    grounds, thin and thick wires, loads, a Yagi at 1000 pulses).
//
// The refinement stops when a step changes the solution by less than 1e-12 of it, or
// after 30 steps.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <vector>

#include "description/antenna_description.h"
#include "description/derived_values.h"
#include "solver/double_fill.h"
#include "solver/factorisation.h"
#include "solver/lapack.h"
#include "solver/parallel_for.h"
#include "solver/placement.h"
#include "solver/pulse_layout.h"
// The test antennas (after the solver's headers, whose namespace they use).
#include "../tests/largemodel/test_antennas.h"

namespace {

using namespace tarvo;
using Z = std::complex<double>;
using C = std::complex<float>;
using Clock = std::chrono::steady_clock;

struct SingleRoutines {
  void (*cgetrf)(const int*, const int*, C*, const int*, int*, int*) = nullptr;
  void (*cgetrs)(const char*, const int*, const int*, const C*, const int*, const int*, C*,
                 const int*, int*, std::size_t) = nullptr;
  void (*zgemv)(const char*, const int*, const int*, const Z*, const Z*, const int*, const Z*,
                const int*, const Z*, Z*, const int*, std::size_t) = nullptr;
};

const SingleRoutines& single() {
  static const SingleRoutines routines = [] {
    SingleRoutines r;
    solver::lapack();  // loaded as the program loads it
    void* library = dlopen("libopenblas.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return r;
    r.cgetrf = reinterpret_cast<decltype(r.cgetrf)>(dlsym(library, "cgetrf_"));
    r.cgetrs = reinterpret_cast<decltype(r.cgetrs)>(dlsym(library, "cgetrs_"));
    r.zgemv = reinterpret_cast<decltype(r.zgemv)>(dlsym(library, "zgemv_"));
    return r;
  }();
  return routines;
}

struct System {
  solver::ComplexMatrix matrix;
  std::vector<Z> rightHandSide;  // 1 V at every source pulse
};

System systemOf(description::AntennaDescription d) {
  solver::PulseLayout layout = solver::buildPulseLayout(d);
  solver::placeAll(d, layout);
  const solver::FillInputs inputs{layout, d, description::frequencyValues(d.frequencyMHz), 1.0001f};
  solver::FillControl control;
  control.threads = solver::availableCores();
  System s;
  solver::fillDoubleMatrix(inputs, control, s.matrix);
  s.rightHandSide.assign(std::size_t(layout.pulseCount), 0);
  for (const auto& source : d.sources)
    if (source.pulse >= 1) s.rightHandSide[std::size_t(source.pulse - 1)] = 1;
  return s;
}

description::AntennaDescription yagi(int pulses, char ground = 'F', float height = 0) {
  using largemodel::testing::antenna;
  using largemodel::testing::source;
  using largemodel::testing::wire;
  const float lambda = 299.7925f / 14.0f;
  std::vector<description::Wire> wires;
  for (int e = 0; e < 20; ++e) {
    const float half = (0.25f - 0.0025f * e) * lambda;
    const float y = 0.12f * lambda * e;
    wires.push_back(wire({-half, y, height}, {half, y, height}, pulses / 20 + 1, 0.01f));
  }
  return antenna(ground, 14.0f, wires, {source(2, 50)});
}

std::vector<Z> doubleSolution(const System& s) {
  solver::ComplexMatrix a = s.matrix;
  solver::Factors factors;
  solver::factorise(a, factors, nullptr, {});
  std::vector<Z> x = s.rightHandSide;
  solver::solveFactorised(a, factors, x);
  return x;
}

struct Refined {
  std::vector<Z> x;
  int steps = 0;
  double factorSeconds = 0, refineSeconds = 0;
};

// cgetrf on the matrix rounded to singles, then x += A^-1 (b - A x) in double with the
// single factors.
Refined refinedSolution(const System& s) {
  const int n = s.matrix.size;
  Refined r;
  std::vector<C> factors(s.matrix.values.size());
  std::vector<int> pivots(static_cast<std::size_t>(n));
  auto start = Clock::now();
  for (std::size_t k = 0; k < factors.size(); ++k) factors[k] = C(s.matrix.values[k]);
  int info = 0;
  single().cgetrf(&n, &n, factors.data(), &n, pivots.data(), &info);
  r.factorSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  start = Clock::now();
  const int one = 1;
  const auto correct = [&](const std::vector<Z>& residual) {
    std::vector<C> c(residual.begin(), residual.end());
    int status = 0;
    single().cgetrs("N", &n, &one, factors.data(), &n, pivots.data(), c.data(), &n, &status, 1);
    return c;
  };
  std::vector<C> first(s.rightHandSide.begin(), s.rightHandSide.end());
  first = correct(s.rightHandSide);
  r.x.assign(first.begin(), first.end());
  const Z minusOne(-1), plusOne(1);
  for (r.steps = 1; r.steps <= 30; ++r.steps) {
    std::vector<Z> residual = s.rightHandSide;
    single().zgemv("N", &n, &n, &minusOne, s.matrix.values.data(), &n, r.x.data(), &one, &plusOne,
                   residual.data(), &one, 1);
    // Scaled so that the singles keep their precision whatever the residual's size.
    double scale = 0;
    for (const Z& v : residual) scale = std::max(scale, std::abs(v));
    if (scale == 0) break;
    for (Z& v : residual) v /= scale;
    const std::vector<C> c = correct(residual);
    double change = 0, size = 0;
    for (int i = 0; i < n; ++i) {
      const Z d = Z(c[std::size_t(i)]) * scale;
      r.x[std::size_t(i)] += d;
      change = std::max(change, std::abs(d));
      size = std::max(size, std::abs(r.x[std::size_t(i)]));
    }
    if (change <= 1e-12 * size) break;
  }
  r.refineSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  return r;
}

double relativeDifference(const std::vector<Z>& a, const std::vector<Z>& b) {
  double difference = 0, size = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    difference = std::max(difference, std::abs(a[i] - b[i]));
    size = std::max(size, std::abs(a[i]));
  }
  return size > 0 ? difference / size : difference;
}

void BM_Zgetrf(benchmark::State& state) {
  const System s = systemOf(yagi(int(state.range(0))));
  solver::setBlasThreads(solver::availableCores());
  for (auto _ : state) {
    solver::ComplexMatrix a = s.matrix;
    const auto start = Clock::now();
    solver::Factors factors;
    solver::factorise(a, factors, nullptr, {});
    std::vector<Z> x = s.rightHandSide;
    solver::solveFactorised(a, factors, x);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  const double n = s.matrix.size;
  state.counters["pulses"] = n;
  state.counters["MB"] = 16 * n * n / 1e6;
}

void BM_CgetrfRefined(benchmark::State& state) {
  const System s = systemOf(yagi(int(state.range(0))));
  solver::setBlasThreads(solver::availableCores());
  if (!single().cgetrf || !single().cgetrs || !single().zgemv) {
    state.SkipWithError("OpenBLAS has no cgetrf, cgetrs or zgemv");
    return;
  }
  const std::vector<Z> reference = doubleSolution(s);
  Refined last;
  for (auto _ : state) {
    last = refinedSolution(s);
    state.SetIterationTime(last.factorSeconds + last.refineSeconds);
  }
  const double n = s.matrix.size;
  state.counters["pulses"] = n;
  state.counters["MB"] = 24 * n * n / 1e6;
  state.counters["cgetrf_s"] = last.factorSeconds;
  state.counters["refine_s"] = last.refineSeconds;
  state.counters["steps"] = last.steps;
  state.counters["vs_zgetrf"] = relativeDifference(reference, last.x);
}

void BM_RefinementAccuracy(benchmark::State& state) {
  std::vector<largemodel::testing::NamedAntenna> antennas =
      largemodel::testing::comparisonAntennas();
  antennas.push_back({"20-element Yagi, 1000 pulses", yagi(1000)});
  antennas.push_back({"20-element Yagi 10 m over real ground, 1000 pulses", yagi(1000, 'R', 10)});
  antennas.push_back(
      {"very thin wire (10 um), 999 pulses",
       largemodel::testing::antenna(
           'F', 14.0f, {largemodel::testing::wire({0, 0, -10}, {0, 0, 10}, 1000, 1e-5f)},
           {largemodel::testing::source(1, 50)})});
  const auto& a = antennas[std::size_t(state.range(0))];
  state.SetLabel(a.name);
  const System s = systemOf(a.description);
  solver::setBlasThreads(1);
  if (!single().cgetrf) {
    state.SkipWithError("OpenBLAS has no cgetrf");
    return;
  }
  const std::vector<Z> reference = doubleSolution(s);
  Refined r;
  for (auto _ : state) r = refinedSolution(s);
  // Unrefined: the single factorisation's own answer.
  Refined once = r;
  {
    const int n = s.matrix.size;
    std::vector<C> f(s.matrix.values.begin(), s.matrix.values.end());
    std::vector<int> pivots(static_cast<std::size_t>(n));
    int info = 0, one = 1;
    single().cgetrf(&n, &n, f.data(), &n, pivots.data(), &info);
    std::vector<C> c(s.rightHandSide.begin(), s.rightHandSide.end());
    single().cgetrs("N", &n, &one, f.data(), &n, pivots.data(), c.data(), &n, &info, 1);
    once.x.assign(c.begin(), c.end());
  }
  state.counters["pulses"] = s.matrix.size;
  state.counters["steps"] = r.steps;
  state.counters["single"] = relativeDifference(reference, once.x);
  state.counters["refined"] = relativeDifference(reference, r.x);
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int n : {1000, 2000, 4000}) b->Arg(n);
  b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
}

BENCHMARK(BM_Zgetrf)->Apply(sizes);
BENCHMARK(BM_CgetrfRefined)->Apply(sizes);
BENCHMARK(BM_RefinementAccuracy)->DenseRange(0, 10)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
