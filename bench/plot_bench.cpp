// Drawing times of the pattern plot in mode 12 for a 361-point pattern (1-degree steps)
// with three fields, beyond the field computation: the pattern is already in the store.
// "Segments" draws the curves only; "WholeScreen" builds the screen as a redraw does
// (mode switch, grid, legend, curves, labels).
#include <benchmark/benchmark.h>

#include <cmath>

#include "plot/pattern_plot.h"
#include "screens/headless_backend.h"

namespace {

using namespace tarvo;

// One benchmark's whole setting: a headless screen, a description and a ready pattern. The
// constructor fills the traces, so no field is computed while the clock runs.
struct Rig {
  Rig() {
    description.groundType = description::GroundType::FreeSpace;
    description.pattern.plotType = description::PlotType::Azimuth;
    description.pattern.stepSize = 1;
    description.pattern.outerRing = description::kAutomaticOuterRing;
    description.pattern.fieldsToPlot = 'A';
    // 361 points, numbered from 1, hold both 0 and 360 degrees, so the curve closes on itself.
    traces.recreate(361);
    for (int p = 1; p <= 361; ++p) {
      const float angle = static_cast<float>(p - 1);
      // The 0.05 keeps the logarithm finite where the cosine vanishes. The total runs from about
      // 2.2 at 0 degrees down to about -11 at 90.
      const float total =
          2.0f + 10.0f * std::log10(0.05f + std::fabs(std::cos(angle * 0.0174533f)));
      // Index 0 holds the angle and 1 to 3 the fields, the same field numbers that Segments passes
      // to drawSegment.
      traces.sample(p, 0, 0) = angle;
      traces.sample(p, 1, 0) = total;
      traces.sample(p, 2, 0) = total - 1.5f;
      traces.sample(p, 3, 0) = total - 9.0f;
    }
  }
  plot::PlotContext context() {
    return plot::PlotContext{console,
                             backend.graphics(),
                             description,
                             range,
                             traces,
                             analysis,
                             plot::PlotSettings{},
                             12,
                             14.2f,
                             "dBi",
                             [](float) { return farfield::FieldGains{}; },
                             calcState,
                             patternMaxGain,
                             menuTime};
  }

  platform::HeadlessBackend backend;
  // Must stay below backend: members are built in declaration order, and this initialiser calls
  // into it.
  ui::Console console{backend.screen(), backend.keyboard(), backend.clock(), backend.sound()};
  description::AntennaDescription description;
  description::ComputedRange range{0, 360};
  farfield::TraceStore traces;
  farfield::PatternAnalysis analysis;
  description::CalcState calcState = description::CalcState::PatternValid;
  // Lower than any sample, the lowest being about -20.
  float patternMaxGain = -100;
  double menuTime = 0;
};

void Segments(benchmark::State& state) {
  Rig rig;
  plot::PlotContext context = rig.context();
  plot::PlotVisit visit = plot::startVisit(context);
  visit.canvas.start();
  // Set by hand, since buildPlot does not run here; 3 lies just above the highest sample.
  visit.currentOuterRing = 3;
  for (auto _ : state) {
    // Starts at 2 because 361 points bound 360 segments; with three fields that is 1080 calls per
    // iteration, the total drawn last at each step.
    for (int p = 2; p <= 361; ++p) {
      for (int field = 3; field >= 1; --field) plot::drawSegment(visit, 0, field, p, 7);
    }
    benchmark::DoNotOptimize(rig.backend.graphics().page(0).data());
  }
}
BENCHMARK(Segments)->Unit(benchmark::kMillisecond);

// Each iteration starts a new visit, so that its setup is timed with the drawing, while the rig
// and context are built once outside the loop.
void WholeScreen(benchmark::State& state) {
  Rig rig;
  plot::PlotContext context = rig.context();
  for (auto _ : state) {
    plot::PlotVisit visit = plot::startVisit(context);
    benchmark::DoNotOptimize(plot::buildPlot(visit));
  }
}
BENCHMARK(WholeScreen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
