// The large-model program at N = 500 .. 8000 pulses on a 20-element Yagi in free space
// (wires of different lengths: only the shifts along each wire can be copied): the fill
// with its thread count, the factorisation against a bare zgetrf of a random complex
// matrix of the same N in the same run (the counter "vs_zgetrf" is the ratio), and the
// whole run on the exchange files (with the matrix files written before the
// factorisation and beside it). The thread count is the process's CPU affinity, so
// `taskset -c 0,1` runs it on two cores.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "description/antenna_description.h"
#include "description/derived_values.h"
#include "description/description_file.h"
#include "largemodel/large_model_run.h"
#include "shell/hand_over_record.h"
#include "solver/double_fill.h"
#include "solver/factorisation.h"
#include "solver/parallel_for.h"
#include "solver/placement.h"
#include "solver/pulse_layout.h"

namespace {

using namespace tarvo;
using Clock = std::chrono::steady_clock;

constexpr float kFrequencyMHz = 14.0f;

// 20 elements 0.12 wavelengths apart, 0.50 down to 0.40 wavelengths long, N / 20 pulses
// each, the second one fed.
description::AntennaDescription yagi(int pulses) {
  description::AntennaDescription d;
  description::setNewDescriptionDefaults(d);
  d.groundType = description::GroundType::FreeSpace;
  d.media.clear();
  d.frequencyMHz = kFrequencyMHz;
  d.title = "20-element Yagi";
  const double lambda = description::frequencyValues(kFrequencyMHz).wavelength;
  d.wires.clear();
  for (int e = 0; e < 20; ++e) {
    description::Wire w;
    const auto half = static_cast<float>((0.25 - 0.0025 * e) * lambda);
    const auto y = static_cast<float>(0.12 * lambda * e);
    w.end1 = {-half, y, 0};
    w.end2 = {half, y, 0};
    w.diameter = 0.01f;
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

void setCounters(benchmark::State& state, int pulses, int threads) {
  state.counters["pulses"] = pulses;
  state.counters["threads"] = threads;
}

void BM_Fill(benchmark::State& state) {
  auto d = yagi(static_cast<int>(state.range(0)));
  solver::PulseLayout layout = solver::buildPulseLayout(d);
  solver::placeAll(d, layout);
  const solver::FillInputs inputs{layout, d, description::frequencyValues(kFrequencyMHz), 1.0001f};
  solver::FillControl control;
  control.threads = solver::availableCores();
  solver::ComplexMatrix matrix;
  for (auto _ : state) solver::fillDoubleMatrix(inputs, control, matrix);
  setCounters(state, layout.pulseCount, control.threads);
}

solver::ComplexMatrix randomMatrix(int n) {
  std::mt19937_64 random(n);
  std::uniform_real_distribution<double> value(-1, 1);
  solver::ComplexMatrix m;
  m.reset(n);
  for (auto& v : m.values) v = {value(random), value(random)};
  return m;
}

// Manual time: the panel factorisation; the bare zgetrf of the same matrix beside it.
void BM_Factorisation(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int threads = solver::availableCores();
  solver::setBlasThreads(threads);
  const solver::ComplexMatrix original = randomMatrix(n);
  double panels = 0, bare = 0;
  for (auto _ : state) {
    solver::ComplexMatrix a = original;
    solver::Factors factors;
    auto start = Clock::now();
    solver::factorise(a, factors, nullptr, {});
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    panels += seconds;
    solver::ComplexMatrix b = original;
    std::vector<int> pivots;
    start = Clock::now();
    solver::factoriseAtOnce(b, pivots);
    bare += std::chrono::duration<double>(Clock::now() - start).count();
  }
  setCounters(state, n, threads);
  state.counters["zgetrf_s"] = bare / static_cast<double>(state.iterations());
  state.counters["vs_zgetrf"] = panels / bare;
}

// The whole run; `beside`: the matrix files written beside the factorisation (1), before
// it (0), or as memory allows (-1).
void wholeRun(benchmark::State& state, int beside) {
  const auto d = yagi(static_cast<int>(state.range(0)));
  const auto directory =
      std::filesystem::temp_directory_path() / ("tarvo-bench-" + std::to_string(state.range(0)));
  std::filesystem::create_directories(directory);
  const std::string stem = (directory / "$ZBTEMP").string();
  const int threads = solver::availableCores();
  solver::setBlasThreads(threads);
  int pulses = 0, fillThreads = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto copy = d;
    const auto bytes = description::encodeDescription(copy, {});
    std::ofstream(stem, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    shell::HandOverRecord record;
    record.resumeCommand = "SD";
    record.workingFrequency = kFrequencyMHz;
    const auto recordBytes = shell::encodeHandOver(record);
    std::ofstream(stem + ".M", std::ios::binary)
        .write(reinterpret_cast<const char*>(recordBytes.data()),
               std::streamsize(recordBytes.size()));
    state.ResumeTiming();
    largemodel::RunOptions options;
    // The whole runs of the matrix files' comparison on the thread policy's threads.
    options.threads = beside >= 0 ? 0 : threads;
    if (beside >= 0) options.writeWhileFactorising = beside == 1;
    const largemodel::RunReport report = largemodel::runLargeModel(stem, options);
    if (report.outcome != largemodel::RunOutcome::Solved)
      state.SkipWithError(report.message.c_str());
    pulses = report.pulseCount;
    state.counters["fill_s"] = report.fillSeconds;
    state.counters["files_s"] = report.writeSeconds;
    state.counters["factor_s"] = report.factorSeconds;
    state.counters["beside"] = report.filesOverlapped;
    state.counters["factor_threads"] = report.factorThreads;
    fillThreads = report.fillThreads;
  }
  setCounters(state, pulses, beside >= 0 ? fillThreads : threads);
  std::filesystem::remove_all(directory);
}

void BM_WholeRun(benchmark::State& state) { wholeRun(state, -1); }
void BM_WholeRunFilesBefore(benchmark::State& state) { wholeRun(state, 0); }
void BM_WholeRunFilesBeside(benchmark::State& state) { wholeRun(state, 1); }

void sizes(benchmark::internal::Benchmark* b) {
  for (int n : {500, 1000, 2000, 4000, 8000}) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Fill)->Apply(sizes);
BENCHMARK(BM_Factorisation)->Apply(sizes)->UseManualTime();
BENCHMARK(BM_WholeRun)->Apply(sizes);
BENCHMARK(BM_WholeRunFilesBefore)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeRunFilesBeside)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
