// Times of the printer dumps of one mode-12 page (640 x 480) with a drawn pattern-like
// picture: the dot-matrix types (EPS8, EPS24 at high resolution) and the page printers
// (HPLJ, HPDJ with PackBits rows). The job is built in memory; writing it is not timed.
#include <benchmark/benchmark.h>

#include <cmath>

#include "report/graphics_dump.h"
#include "screens/graphics.h"

namespace {

using namespace tarvo;

// Circles, spokes and a filled box, so that rows hold both runs and scattered dots.
platform::Graphics& picture() {
  static platform::Graphics graphics = [] {
    platform::Graphics g({12});
    g.setMode(12);
    for (int r = 20; r < 240; r += 20) g.circle(320, 240, r, 7);
    for (int a = 0; a < 360; a += 15) {
      const double rad = a * 3.14159265 / 180;
      g.line(320, 240, 320 + 230 * std::cos(rad), 240 - 230 * std::sin(rad), 15, 0xAAAA);
    }
    g.box(10, 10, 200, 40, 14, true);
    return g;
  }();
  return graphics;
}

void dump(benchmark::State& state, report::PrinterType type, bool high) {
  const platform::Graphics& g = picture();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::vector<std::uint8_t> job = report::dumpScreen(g, type, high, true);
    bytes = job.size();
    benchmark::DoNotOptimize(job.data());
  }
  state.counters["job_bytes"] = static_cast<double>(bytes);
}

void Eps8(benchmark::State& state) { dump(state, report::PrinterType::Eps8, false); }
void Eps24High(benchmark::State& state) { dump(state, report::PrinterType::Eps24, true); }
void LaserJet(benchmark::State& state) { dump(state, report::PrinterType::Hplj, false); }
void DeskJet(benchmark::State& state) { dump(state, report::PrinterType::Hpdj, false); }

BENCHMARK(Eps8)->Unit(benchmark::kMillisecond);
BENCHMARK(Eps24High)->Unit(benchmark::kMillisecond);
BENCHMARK(LaserJet)->Unit(benchmark::kMillisecond);
BENCHMARK(DeskJet)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
