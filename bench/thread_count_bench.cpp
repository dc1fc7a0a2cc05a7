// The double fill and the panel factorisation of the large-model program against their
// thread count, N = 250 .. 4000 pulses of a 20-element Yagi in free space: the
// measurements the thread policy's curve (usefulThreads) is drawn from. Each case is
// timed alone (manual time, wall clock); run it on a quiet machine, or interleave with
// `--benchmark_filter` runs and compare ratios.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

#include "description/antenna_description.h"
#include "description/derived_values.h"
#include "solver/double_fill.h"
#include "solver/factorisation.h"
#include "solver/placement.h"
#include "solver/pulse_layout.h"

namespace {

using namespace tarvo;
using Clock = std::chrono::steady_clock;

constexpr float kFrequencyMHz = 14.0f;

description::AntennaDescription yagi(int pulses) {
  description::AntennaDescription d;
  description::setNewDescriptionDefaults(d);
  d.groundType = description::GroundType::FreeSpace;
  d.media.clear();
  d.frequencyMHz = kFrequencyMHz;
  const double lambda = description::frequencyValues(kFrequencyMHz).wavelength;
  d.wires.clear();
  for (int e = 0; e < 20; ++e) {
    description::Wire w;
    const auto half = static_cast<float>((0.25 - 0.0025 * e) * lambda);
    const auto y = static_cast<float>(0.12 * lambda * e);
    w.end1 = {-half, y, 0};
    w.end2 = {half, y, 0};
    w.diameter = 0.01f;
    // The division drops the remainder: 250 pulses give 250 / 20 + 1 = 13 segments on each wire.
    // The fill's pulse count can therefore differ from the argument, and the "pulses" counter
    // takes it from the layout.
    w.segments = pulses / 20 + 1;
    d.wires.push_back(w);
  }
  d.sources.resize(1);
  d.sources[0].wireNumber = 2;
  d.sources[0].position = 50;
  d.sources[0].type = 'V';
  d.sources[0].amplitude = 1;
  d.loads.clear();
  return d;
}

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Layout and placement are done once before the loop, so the manual time covers the matrix fill
// alone.
void BM_FillThreads(benchmark::State& state) {
  auto d = yagi(static_cast<int>(state.range(0)));
  solver::PulseLayout layout = solver::buildPulseLayout(d);
  solver::placeAll(d, layout);
  const solver::FillInputs inputs{layout, d, description::frequencyValues(kFrequencyMHz), 1.0001f};
  solver::FillControl control;
  control.threads = static_cast<int>(state.range(1));
  solver::ComplexMatrix matrix;
  for (auto _ : state) {
    const auto start = Clock::now();
    solver::fillDoubleMatrix(inputs, control, matrix);
    state.SetIterationTime(secondsSince(start));
  }
  state.counters["pulses"] = layout.pulseCount;
  state.counters["threads"] = control.threads;
}

void BM_FactorThreads(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int threads = static_cast<int>(state.range(1));
  solver::setBlasThreads(threads);
  // Seeding with n gives each thread count of one size the same matrix, so their times compare
  // like with like.
  std::mt19937_64 random(n);
  std::uniform_real_distribution<double> value(-1, 1);
  solver::ComplexMatrix original;
  original.reset(n);
  for (auto& v : original.values) v = {value(random), value(random)};
  for (auto _ : state) {
    // Each iteration gets a fresh copy and empty factors, so that none starts from what the one
    // before left. The copy is made before the clock is read and does not count in the manual
    // time.
    state.PauseTiming();
    solver::ComplexMatrix a = original;
    solver::Factors factors;
    state.ResumeTiming();
    const auto start = Clock::now();
    solver::factorise(a, factors, nullptr, {});
    state.SetIterationTime(secondsSince(start));
  }
  state.counters["pulses"] = n;
  state.counters["threads"] = threads;
}

// Seven sizes by six thread counts, 42 cases for each benchmark. UseManualTime makes the reported
// time the one handed to SetIterationTime.
void grid(benchmark::internal::Benchmark* b) {
  for (int n : {250, 500, 1000, 1500, 2000, 3000, 4000})
    for (int t : {1, 2, 4, 8, 12, 15}) b->Args({n, t});
  b->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(0.3);
}

BENCHMARK(BM_FillThreads)->Apply(grid);
BENCHMARK(BM_FactorThreads)->Apply(grid);

}  // namespace

BENCHMARK_MAIN();
