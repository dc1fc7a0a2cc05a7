// A frequency sweep as the user runs it, on the headless backend: 100 frequencies of a
// three-element Yagi of 57 pulses over real ground, at each the matrix fill, the current
// solution, a 361-point azimuth pattern and the source data and pattern table appended to
// the sweep file. With graphics the pattern is plotted (a key leaves each plot menu);
// without, it is tabulated on the screen (<ESC> leaves each table). The counter
// "per frequency" is the time of one sweep step.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench_antennas.h"
#include "description/antenna_description.h"
#include "screens/headless_backend.h"
#include "screens/keyboard.h"
#include "shell/program.h"
#include "shell/size_estimates.h"
#include "shell/sweep_menu.h"
#include "shell/sweep_run.h"

namespace {

using namespace tarvo;

constexpr int kFrequencies = 100;

// The Yagi with a 361-point azimuth pattern 10 degrees up.
description::AntennaDescription yagiWithFullAzimuth() {
  description::AntennaDescription d = bench::yagi();
  d.pattern.plotType = description::PlotType::Azimuth;
  d.pattern.fixedAngle = 10;
  d.pattern.rangeMode = 'F';
  d.pattern.rangeStart = 0;
  d.pattern.rangeStop = 360;
  d.pattern.stepSize = 1;
  return d;
}

void sweep(benchmark::State& state, bool graphics) {
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("tarvo_sweep_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(directory);
  {
    platform::HeadlessBackend backend(graphics ? std::set<int>{12} : std::set<int>{});
    shell::Program program(backend, directory, platform::Environment(), shell::ProgramOptions{});
    program.description = yagiWithFullAzimuth();
    program.rebuildLayout();
    program.setScreenMode(graphics ? 12 : 0);
    auto& s = program.state;
    s.outputKind = graphics ? 'P' : 'T';
    s.outputDest = 'S';
    s.outputFileName = "SCRN:";
    s.sweep.start = 280.0f;
    s.sweep.stop = 319.6f;
    s.sweep.step = 0.4f;
    s.sweep.sweepFileName = (directory / "SWEEP.TXT").string();
    s.sweep.flags = (1 << shell::kSweepOnBit) | (1 << shell::kSweepFileBit) |
                    (1 << shell::kPatternTableBit) | (1 << shell::kSourceDataBit);
    if (shell::sweepFrequencyCount(s.sweep) != kFrequencies) {
      state.SkipWithError("the range does not give 100 frequencies");
    }
    const std::string leave = graphics ? std::string("X") : std::string(platform::keys::kEscape);
    std::string keys;
    for (int k = 0; k < kFrequencies; ++k) keys += leave;
    for (auto _ : state) {
      backend.pushKeys(keys);
      shell::runSweep(program);
      if (s.sweep.index != kFrequencies + 1) state.SkipWithError("the sweep did not finish");
    }
    std::error_code error;
    state.counters["sweep file bytes"] =
        static_cast<double>(std::filesystem::file_size(directory / "SWEEP.TXT", error));
    state.counters["pulses"] = program.description.pulseCount;
    state.counters["points"] = program.traces.pointCount(0);
    state.counters["per frequency"] = benchmark::Counter(
        kFrequencies, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  }
  std::filesystem::remove_all(directory);
}

void sweepWithPlots(benchmark::State& state) { sweep(state, true); }
BENCHMARK(sweepWithPlots)->Unit(benchmark::kMillisecond);

void sweepWithTables(benchmark::State& state) { sweep(state, false); }
BENCHMARK(sweepWithTables)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
