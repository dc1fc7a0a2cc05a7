// The antenna view in mode 12 for a 127-pulse antenna with its currents and a 361-point
// pattern (with spokes) in trace 0, headless: building the pixel arrays of one redraw,
// drawing the drawing area, and whole redraws as rotation keys make them (each key of
// "Rotation" redraws the header, the menu, the legend and the drawing area; the
// items/s rate is redraws per second).
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>

#include "bench_antennas.h"
#include "plot/antenna_view.h"
#include "plot/antenna_view_scene.h"
#include "screens/headless_backend.h"
#include "screens/keyboard.h"
#include "solver/geometry.h"
#include "solver/placement.h"

namespace {

using namespace tarvo;

// Times the antenna view at three depths: building the scene, building and drawing it, and running
// the interactive view on queued keys. Each benchmark makes its own Rig before its timed loop, so
// preparing the antenna is not measured. SceneBuild and DrawingArea take their data through
// inputs(), while Rotation hands the Rig's members to the view itself.
constexpr int kRotationKeys = 100;

// The currents and the pattern come from formulas rather than a solution, so no matrix is filled
// or solved here.
struct Rig {
  Rig() {
    description::setNewDescriptionDefaults(description);
    description.groundType = description::GroundType::FreeSpace;
    description.media.clear();
    // Four elements of 32, 32, 32 and 35 segments: 31 + 31 + 31 + 34 = 127 pulses.
    const int segments[] = {32, 32, 32, 35};
    description.wires.clear();
    // The wires stand 0.2 apart in x and shorten by 0.02 each, from 0.52 for i = 0 to 0.46 for i =
    // 3.
    for (int i = 0; i < 4; ++i) {
      const float x = 0.2f * float(i), half = 0.26f - 0.01f * float(i);
      description.wires.push_back(bench::wire({x, -half, 0}, {x, half, 0}, segments[i]));
    }
    description.sources = {bench::voltageSource(2)};
    solver::checkGeometry(description);
    // The layout must exist before placeAll, which takes it, and before the currents, which are
    // sized by its pulse count.
    layout = solver::buildPulseLayout(description);
    solver::placeAll(description, layout);
    // Pulses count from 1, so 127 pulses need 128 entries and entry 0 stays zero.
    currents.assign(std::size_t(layout.pulseCount) + 1, {});
    for (int p = 1; p <= layout.pulseCount; ++p) {
      currents[std::size_t(p)] = std::polar(1.0f + 0.01f * float(p), 0.05f * float(p));
    }
    traces.recreate(361);
    for (int p = 1; p <= 361; ++p) {
      const float angle = float(p - 1);
      traces.sample(p, farfield::kFieldAngle, 0) = angle;
      // The 0.02 keeps the logarithm finite where the cosine vanishes: about -10 at 90 and 270
      // degrees, against about 7.1 at 0 and 180.
      traces.sample(p, farfield::kFieldTotal, 0) =
          7.0f + 10.0f * std::log10(0.02f + std::fabs(std::cos(angle * 0.0174533f)));
    }
    state.pattern = plot::PatternDisplay::Spokes;
    state.phasor = true;
    state.phaseIndicator = true;
    state.unconnectedEnds = true;
  }

  // Holds pointers to this Rig's currents and traces, so the Rig must outlive the result. Call it
  // again after changing the state.
  plot::SceneInputs inputs() {
    return plot::SceneInputs{description,
                             layout,
                             &currents,
                             &traces,
                             plot::GridStyle::Arrl,
                             state,
                             plot::viewFrame(12, true),
                             plot::worldWindow(description.wires, false, true)};
  }

  // Must stay declared before the console, which is built from its parts: members are initialised
  // in declaration order.
  platform::HeadlessBackend backend;
  ui::Console console{backend.screen(), backend.keyboard(), backend.clock(), backend.sound()};
  description::AntennaDescription description;
  solver::PulseLayout layout;
  std::vector<std::complex<float>> currents;
  farfield::TraceStore traces;
  plot::AntennaViewState state;
  bool resetPending = false;
};

void SceneBuild(benchmark::State& s) {
  Rig rig;
  for (auto _ : s) benchmark::DoNotOptimize(plot::buildViewScene(rig.inputs()));
}
BENCHMARK(SceneBuild)->Unit(benchmark::kMicrosecond);

void DrawingArea(benchmark::State& s) {
  Rig rig;
  platform::Graphics& g = rig.backend.graphics();
  g.setMode(12);
  for (auto _ : s) {
    // Turned before every drawing and never reset, so successive passes draw different views.
    rig.state.azimuth += 0.0872665f;
    plot::drawViewScene(g, plot::viewFrame(12, true), plot::buildViewScene(rig.inputs()),
                        rig.state.colours, 0);
    benchmark::DoNotOptimize(g.page(0).data());
  }
}
BENCHMARK(DrawingArea)->Unit(benchmark::kMicrosecond);

void Rotation(benchmark::State& s) {
  Rig rig;
  plot::AntennaViewContext context{rig.console,
                                   rig.backend.graphics(),
                                   rig.description,
                                   rig.layout,
                                   &rig.currents,
                                   &rig.traces,
                                   plot::GridStyle::Arrl,
                                   plot::ViewEnvironment{12, "", false, true},
                                   plot::kDefaultViewColours,
                                   0,
                                   "3.05N",
                                   rig.state,
                                   rig.resetPending,
                                   {},
                                   {},
                                   {},
                                   {},
                                   nullptr};
  for (auto _ : s) {
    // The keys are queued before the view opens, with Escape last, since nothing can push more
    // while showAntennaView runs.
    for (int i = 0; i < kRotationKeys; ++i) rig.backend.pushKeys(platform::keys::kLeft);
    rig.backend.pushKeys(platform::keys::kEscape);
    plot::showAntennaView(context);
  }
  // One pass counts as 101 redraws, one more than its rotation keys, so 10 passes report 1010
  // items.
  s.SetItemsProcessed(s.iterations() * (kRotationKeys + 1));
}
BENCHMARK(Rotation)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
