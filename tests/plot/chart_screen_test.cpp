// Charts on the graphics screen: each kind drawn headless for a known sweep and read back
// from the picture of the screen at the pixels of its curve, its markers and its axes.
#include "plot/chart_screen.h"

#include <gtest/gtest.h>

#include <cmath>

#include "charts/pattern_chart.h"
#include "charts/sweep_charts.h"
#include "screens/font.h"
#include "screens/headless_backend.h"
#include "screens/screen_picture.h"

namespace tarvo::plot {
namespace {

using charts::Ink;

// A sweep of 21 points from 14 to 15 MHz with R from 40 to 60 and X from -40 to 60 ohms. X is 0 at
// k = 8 alone (14.4 MHz, R = 48), which gives one resonance and, against 50 ohms, a least SWR of
// 50 / 48, about 1.04. Both optional values are filled in at each point, so that the gain chart
// has two curves.
charts::SweepData knownSweep() {
  charts::SweepData data;
  data.title = "Known";
  data.z0 = 50;
  for (int k = 0; k <= 20; ++k) {
    data.points.push_back({14.0f + 0.05f * float(k), 40 + float(k), -40 + 5.0f * float(k),
                           7.0f + 0.1f * float(k), 20.0f - 0.5f * float(k)});
  }
  return data;
}

struct Screen {
  // Must stay ahead of canvas: members are initialised in this order, and the canvas is built from
  // the backend's graphics and text screen.
  platform::HeadlessBackend backend;
  PlotCanvas canvas{backend.graphics(), backend.screen(), plotGeometry(12)};
  ChartColours colours = chartColours(PlotSettings{});

  bool draw(const charts::Chart& chart) { return drawChart(canvas, chart, colours); }
  // Renders the whole screen, graphics and text together, and picks one pixel by rows. The mask
  // drops the top byte so that the value compares with the palette's plain RGB.
  std::uint32_t pictureAt(ScreenPoint p) {
    const platform::PixelImage image =
        platform::screenPicture(backend.screen(), backend.graphics(), platform::BitmapFont{});
    return image.pixels.at(static_cast<std::size_t>(p.y * image.width + p.x)) & 0xFFFFFF;
  }
  // Goes from ink to colour number to palette entry, so the checks follow the chart colours when
  // those settings change.
  std::uint32_t rgb(Ink ink) const {
    return platform::kVgaPalette.at(
        static_cast<std::size_t>(colours[static_cast<std::size_t>(ink)]));
  }
  ScreenPoint at(charts::ChartPoint p) const { return chartToScreen(canvas.geometry, p); }
};

// A point of a curve of the ink away from its ends (so no marker covers it).
charts::ChartPoint curvePoint(const charts::Chart& chart, Ink ink) {
  for (const charts::Polyline& line : chart.lines) {
    if (line.curve && line.ink == ink && line.points.size() > 4) {
      // A vertex just past the middle, for example index 11 of 21. The curve passes through its
      // vertices, so no interpolation is needed to find a pixel on it.
      const charts::ChartPoint a = line.points[line.points.size() / 2 + 1];
      return a;
    }
  }
  // Records the failure without stopping the test, then returns the origin so that the caller has
  // a point to go on with.
  ADD_FAILURE() << "no curve";
  return {};
}

TEST(ChartScreen, EveryKindShowsItsCurveMarkersAndAxes) {
  const charts::SweepData data = knownSweep();
  const charts::SweepSummary s = charts::summarise(data);
  // The marker checks below rest on these two: without a minimum or a resonance the charts could
  // have fewer markers and the loop would check less unnoticed.
  ASSERT_TRUE(s.minimum);
  ASSERT_EQ(s.resonances.size(), 1u);
  const charts::PlotArea& a = charts::kPlotArea;
  struct Case {
    charts::Chart chart;
    std::vector<Ink> curves;
  };
  const Case cases[] = {{charts::swrChart(data, s), {Ink::Curve1}},
                        {charts::impedanceChart(data, s), {Ink::Curve1, Ink::Curve2}},
                        {charts::gainChart(data), {Ink::Curve1, Ink::Curve2}},
                        {charts::smithChart(data, s), {Ink::Curve1}}};
  for (const Case& c : cases) {
    Screen screen;
    ASSERT_TRUE(screen.draw(c.chart));
    const char* kind = charts::chartKindName(c.chart.kind);
    for (const Ink ink : c.curves) {
      EXPECT_EQ(screen.pictureAt(screen.at(curvePoint(c.chart, ink))), screen.rgb(ink)) << kind;
    }
    for (const charts::Marker& m : c.chart.markers) {
      const ScreenPoint p = screen.at(m.at);
      // Two pixels right and down of the centre, so the marker must have some extent: a single dot
      // at its position would not pass.
      EXPECT_EQ(screen.pictureAt({p.x + 2, p.y + 2}), screen.rgb(m.ink)) << kind;
    }
    // The Smith chart has no rectangular frame. Its circle is probed at the far left, one unit
    // above the centre, where it runs almost vertically and the unit hardly changes x.
    if (c.chart.kind == charts::ChartKind::Smith) {
      const ScreenPoint left =
          screen.at({charts::kSmithCentre.x - charts::kSmithRadius, charts::kSmithCentre.y - 1});
      EXPECT_EQ(screen.pictureAt(left), screen.rgb(Ink::Axis)) << "the outer circle";
    } else {
      EXPECT_EQ(screen.pictureAt(screen.at({a.left, (a.top + a.bottom) / 2})),
                screen.rgb(Ink::Axis))
          << kind << ": the frame";
      EXPECT_EQ(screen.pictureAt(screen.at({(a.left + a.right) / 2, a.bottom})),
                screen.rgb(Ink::Axis))
          << kind << ": the frequency axis";
    }
    EXPECT_EQ(screen.backend.screen().text(30, 58, 17), "Any key to return") << kind;
  }
}

TEST(ChartScreen, ThePatternChartShowsItsFieldsOnTheOuterRing) {
  charts::PatternChartInput input;
  input.title = "Known";
  charts::PatternTrace trace{14, {}, {}, {}, {}};
  // The total is 5 at 0 and 180 degrees and -5 at 90 and 270, with the other two fields 6 and 12
  // dB lower. Going to 360 inclusive closes the curves.
  for (int a = 0; a <= 360; a += 2) {
    trace.angles.push_back(float(a));
    trace.total.push_back(5 - 10 * std::fabs(std::sin(float(a) * 0.0174533f)));
    trace.horizontal.push_back(trace.total.back() - 6);
    trace.vertical.push_back(trace.total.back() - 12);
  }
  input.traces.push_back(trace);
  Screen screen;
  const charts::Chart chart = charts::patternChart(input);
  ASSERT_TRUE(screen.draw(chart));
  // The maximum, 5 dBi at 0 degrees, on the outer ring; the ring itself at 75 degrees.
  const charts::ChartPoint outer{charts::kPolarCentre.x + charts::kPolarRadius,
                                 charts::kPolarCentre.y};
  EXPECT_EQ(screen.pictureAt(screen.at(outer)), screen.rgb(Ink::Curve1));
  // At 75 degrees the total is about -4.7, well inside the ring, so no curve covers the pixel
  // sought. The sine is subtracted because y grows downwards, and the 3 by 3 search allows for
  // rounding.
  const double a = 75 * 0.0174533;
  const ScreenPoint ring = screen.at({charts::kPolarCentre.x + charts::kPolarRadius * std::cos(a),
                                      charts::kPolarCentre.y - charts::kPolarRadius * std::sin(a)});
  bool ringFound = false;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      ringFound =
          ringFound || screen.pictureAt({ring.x + dx, ring.y + dy}) == screen.rgb(Ink::Axis);
  EXPECT_TRUE(ringFound) << "the outer ring";
  EXPECT_EQ(chart.curveCount(), 3);
}

TEST(ChartScreen, TheSwrChartMarksItsMinimumAndSaysTheValue) {
  const charts::SweepData data = knownSweep();
  const charts::SweepSummary s = charts::summarise(data);
  Screen screen;
  ASSERT_TRUE(screen.draw(charts::swrChart(data, s)));
  // The minimum is an optional index into the sweep points, and the same index picks the SWR
  // computed for that point: here 8.
  const std::size_t k = static_cast<std::size_t>(*s.minimum);
  const ScreenPoint p =
      screen.at({charts::frequencyX(data, data.points[k].frequencyMHz), charts::swrY(s.swrZ0[k])});
  EXPECT_EQ(screen.pictureAt(p), screen.rgb(Ink::Marker));
  bool said = false;
  // The label's place depends on the curve, so the rows are searched one by one rather than
  // reading a fixed cell.
  for (int row = 1; row <= 30; ++row)
    said = said || screen.backend.screen().text(row, 1, 80).find("min 1.") != std::string::npos;
  EXPECT_TRUE(said);
  // The 2:1 line, dashed: some of its pixels carry the reference colour.
  int dashes = 0;
  // Only y is taken from this point, and only x from the two limits of the loop, so the other
  // coordinate can be 0. The limits stay 5 units inside the frame to keep its sides out of the
  // count.
  const int y = screen.at({0, charts::swrY(2)}).y;
  for (int x = screen.at({charts::kPlotArea.left + 5, 0}).x;
       x < screen.at({charts::kPlotArea.right - 5, 0}).x; ++x)
    dashes += screen.pictureAt({x, y}) == screen.rgb(Ink::Reference) ? 1 : 0;
  EXPECT_GT(dashes, 100);
}

TEST(ChartScreen, AChartWithoutAnyCurveStillDrawsItsNote) {
  charts::SweepData one;
  one.title = "One";
  // A single point without gain values leaves nothing to join into a curve. Drawing must still
  // succeed and put the note on the screen.
  one.points.push_back({14, 50, 10, std::nullopt, std::nullopt});
  Screen screen;
  ASSERT_TRUE(screen.draw(charts::gainChart(one)));
  bool said = false;
  for (int row = 1; row <= 30; ++row) {
    said = said || screen.backend.screen().text(row, 1, 80).find("No pattern was computed") !=
                       std::string::npos;
  }
  EXPECT_TRUE(said);
}

}  // namespace
}  // namespace tarvo::plot
