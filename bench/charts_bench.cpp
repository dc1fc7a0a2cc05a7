// The five charts of a 1000-frequency sweep (a resonant dipole-like impedance, gain and
// F/B at every frequency, a 361-point pattern): laid out and drawn on the graphics
// screen in mode 12, headless with the window's fonts (goal: all five under 50 ms), and laid out
// and rendered as SVG, PDF and PNG files through Cairo (goal: all five under 200 ms).
#include <benchmark/benchmark.h>

#include <cmath>

#include "chartfiles/chart_file.h"
#include "charts/pattern_chart.h"
#include "charts/sweep_charts.h"
#include "plot/chart_screen.h"
#include "screens/font.h"
#include "screens/headless_backend.h"

namespace {

using namespace tarvo;

constexpr int kFrequencies = 1000;

charts::SweepData sweep() {
  charts::SweepData data;
  data.title = "Bench dipole";
  data.z0 = 50;
  for (int k = 0; k < kFrequencies; ++k) {
    const float f = 250.0f + 0.1f * float(k);
    const float t = (f - 300.0f) / 50.0f;
    data.points.push_back({f, 70 + 30 * t + 20 * t * t, 400 * t + 40 * std::sin(6 * t),
                           2.1f + 0.5f * t, 10 + 8 * std::cos(3 * t)});
  }
  return data;
}

charts::PatternChartInput pattern() {
  charts::PatternChartInput input;
  input.title = "Bench dipole";
  charts::PatternTrace trace{300, {}, {}, {}, {}};
  for (int a = 0; a <= 360; ++a) {
    const float r = float(a) * 0.0174533f;
    trace.angles.push_back(float(a));
    trace.total.push_back(2.1f + 10 * std::log10(std::max(1e-6f, std::cos(r) * std::cos(r))));
    trace.horizontal.push_back(trace.total.back() - 3);
    trace.vertical.push_back(trace.total.back() - 6);
  }
  input.traces.push_back(trace);
  return input;
}

std::vector<charts::Chart> allCharts(const charts::SweepData& data,
                                     const charts::PatternChartInput& input) {
  const charts::SweepSummary s = charts::summarise(data);
  return {charts::patternChart(input), charts::swrChart(data, s), charts::impedanceChart(data, s),
          charts::gainChart(data), charts::smithChart(data, s)};
}

void BM_FiveChartsOnTheScreen(benchmark::State& state) {
  const charts::SweepData data = sweep();
  const charts::PatternChartInput input = pattern();
  platform::HeadlessBackend backend;
  // The texts in the window's fonts, as the program draws them (none when not installed).
  std::string error;
  const std::optional<platform::FontSet> fonts = platform::loadFontSet(error);
  if (fonts) backend.graphics().setFonts(&*fonts);
  plot::PlotCanvas canvas{backend.graphics(), backend.screen(), plot::plotGeometry(12)};
  const plot::ChartColours colours = plot::chartColours(plot::PlotSettings{});
  for (auto _ : state) {
    for (const charts::Chart& chart : allCharts(data, input)) {
      plot::drawChart(canvas, chart, colours);
    }
    benchmark::DoNotOptimize(backend.graphics().page(0).data());
  }
  state.SetLabel(fonts ? "with fonts" : "without fonts: " + error);
}
BENCHMARK(BM_FiveChartsOnTheScreen)->Unit(benchmark::kMillisecond);

void BM_FiveChartsAsFiles(benchmark::State& state) {
  const auto format = static_cast<chartfiles::ChartFileFormat>(state.range(0));
  const charts::SweepData data = sweep();
  const charts::PatternChartInput input = pattern();
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const charts::Chart& chart : allCharts(data, input)) {
      const chartfiles::RenderedChart r = chartfiles::renderChart(chart, format, {1200, 900});
      bytes += r.bytes.size();
    }
  }
  benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_FiveChartsAsFiles)
    ->Arg(int(chartfiles::ChartFileFormat::Svg))
    ->Arg(int(chartfiles::ChartFileFormat::Pdf))
    ->Arg(int(chartfiles::ChartFileFormat::Png))
    ->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
