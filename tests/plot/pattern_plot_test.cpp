/*
 * Computes and draws far-field pattern plots from made-up field functions and checks the outer
 * ring, the pixels and the text. The trace store is shared by computing and drawing: a sample is
 * addressed by point, field and trace, where field 0 is the angle and 1 to 3 are total, horizontal
 * and vertical, and point 0 keeps the maximum. Points count from 1. The calculation state decides
 * whether buildPlot computes the samples or just draws stored ones, so tests set that state, the
 * store and the settings before they build.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "plot/polar_grid.h"
#include "plot_rig.h"
#include "screens/keyboard.h"

namespace tarvo::plot {
namespace {

using testing::PlotRig;

// Builds the plot of the rig's pattern (computing it); returns the visit for its state.
struct BuiltPlot {
  // The store is sized before the first sample is written. Settings of the rig have to be changed
  // before this constructor runs, since it computes and draws the whole plot.
  explicit BuiltPlot(PlotRig& rig) : context(rig.context()), visit(startVisit(context)) {
    rig.sizeStore();
    built = buildPlotComputingPointOne(rig);
  }
  // Stores the field at the start angle as point 1 and takes its total as the first maximum, in
  // point 0. buildPlot goes on from there and raises the maximum as larger totals come.
  bool buildPlotComputingPointOne(PlotRig& rig) {
    const farfield::FieldGains first = context.fieldAt(rig.range.start);
    rig.traces.sample(1, 0, 0) = rig.range.start;
    rig.traces.sample(1, 1, 0) = first.totalDb;
    rig.traces.sample(1, 2, 0) = first.horizontalDb;
    rig.traces.sample(1, 3, 0) = first.verticalDb;
    rig.traces.sample(0, 1, 0) = first.totalDb;
    return buildPlot(visit);
  }
  // The visit is made from the context, so the context has to be declared first.
  PlotContext context;
  PlotVisit visit;
  bool built = false;
};

TEST(PatternPlot, GridDotsAndTheCurveAtTheMaximumInModes12And9) {
  for (int mode : {12, 9}) {
    PlotRig rig(mode);
    // The maximum at 61 degrees, where no grid dot is (the grid is drawn again over the
    // curve after a rescaling).
    rig.description.pattern.stepSize = 1;
    // A peak of 6 dBi at 61 degrees that falls by 0.1 dB per degree, down to -12 dBi on the
    // opposite side.
    rig.total = [](float angle) { return 6.0f - 0.1f * testing::angularDistance(angle, 61); };
    BuiltPlot plot(rig);
    ASSERT_TRUE(plot.built) << mode;
    const PlotGeometry g = plotGeometry(mode);
    const PlotCanvas& canvas = plot.visit.canvas;
    EXPECT_EQ(rig.backend.graphics().mode(), mode);
    EXPECT_FLOAT_EQ(plot.visit.currentOuterRing, 6.0f) << "settled on the pattern maximum";
    EXPECT_EQ(rig.calcState, CalcState::PatternValid);
    EXPECT_FLOAT_EQ(rig.traces.sample(0, 1, 0), 6.0f);
    // Grid: the outer ring's axis dots at 0 and 270 degrees, the -10 dB ring at 180.
    const int cx = static_cast<int>(g.cx), cy = static_cast<int>(g.cy);
    // The 0 degree dot lies one horizontal radius right of the centre. The 270 degree dot below
    // lies one vertical radius down, as y grows downwards.
    EXPECT_EQ(rig.backend.graphics().point(cx + static_cast<int>(std::nearbyint(g.sx)), cy), 8)
        << mode;
    EXPECT_EQ(rig.backend.graphics().point(cx, cy + static_cast<int>(std::nearbyint(g.sy))), 8)
        << mode;
    EXPECT_EQ(rig.pixel(canvas.toScreen(-10, 180)), 8) << mode;
    EXPECT_EQ(rig.backend.graphics().point(cx, cy), 8) << "centre dot, mode " << mode;
    // The total field reaches the outer ring at 60 degrees; nothing beyond the ring.
    EXPECT_EQ(rig.pixel(canvas.toScreen(0, 61)), 15) << mode;
    // toScreen takes dB relative to the outer ring. The horizontal field is 3 dB under the total
    // here, so its peak is at -3 when the total's is at 0.
    EXPECT_EQ(rig.pixel(canvas.toScreen(-3, 61)), 2) << "horizontal field, mode " << mode;
    EXPECT_EQ(rig.pixel(canvas.toScreen(2, 61)), 0) << mode;
    EXPECT_EQ(rig.pixel(canvas.toScreen(1.5f, 240)), 0) << mode;
  }
}

TEST(PatternPlot, FrequencyLabelKeepsTheExponentOfALargeFrequency) {
  PlotRig rig(12);
  rig.frequencyMHz = 1.234568e8f;  // " 1.234568E+08": its first 8 characters lose the exponent
  BuiltPlot plot(rig);
  ASSERT_TRUE(plot.built);
  // The mantissa is shortened instead: " 1.2E+08" with its leading blank fills the 8 characters
  // and keeps the size of the number readable.
  EXPECT_EQ(rig.backend.screen().text(4, 1, 19), "Freq = 1.2E+08 MHz ");
}

TEST(PatternPlot, DesignedRow25IsRow30InMode12) {
  struct RowCase {
    int mode, row;
  };
  for (const RowCase c : {RowCase{12, 30}, RowCase{9, 25}}) {
    PlotRig rig(c.mode);
    BuiltPlot plot(rig);
    ASSERT_TRUE(plot.built);
    const auto& text = rig.backend.screen();
    // The bottom lines move with the height of the screen, to rows 29 and 30 in mode 12 and 24 and
    // 25 in mode 9, while the lines at the top keep their rows.
    EXPECT_EQ(text.text(c.row, 1, 22), "Max. Gain =  6.000 dBi") << c.mode;
    EXPECT_EQ(text.text(c.row, 52, 27), "Elevation Angle = 10.0 deg.") << c.mode;
    EXPECT_EQ(text.text(c.row - 1, 1, 23), "Outer Ring = 6.000 dBi ") << c.mode;
    EXPECT_EQ(text.text(c.row - 1, 58, 12), "Azimuth Plot") << c.mode;
    EXPECT_EQ(text.text(1, 40, 4), "0 dB");
    EXPECT_EQ(text.text(4, 1, 15), "Freq = 14.2 MHz");
  }
}

TEST(PatternPlot, VerticalFieldDashesBySegmentAtSmallStepsAndByPatternAbove) {
  for (float step : {1.0f, 5.0f}) {
    PlotRig rig(12);
    rig.description.pattern.stepSize = step;
    rig.traces.recreate(3);
    for (int p = 1; p <= 3; ++p) {
      rig.traces.sample(p, 0, 0) = (p - 1) * step;
      // With the ring at 0 dBi, set below, a sample of 0 dBi lies exactly on it, so both segments
      // follow the ring upwards from angle 0.
      rig.traces.sample(p, 3, 0) = 0;  // on the outer ring
    }
    PlotContext context = rig.context();
    PlotVisit visit = startVisit(context);
    ASSERT_TRUE(visit.canvas.start());
    visit.currentOuterRing = 0;
    // Draws trace 0, field 3 in colour 4, from the point before the given one up to it: first 1 to
    // 2, then 2 to 3.
    drawSegment(visit, 0, 3, 2, 4);
    drawSegment(visit, 0, 3, 3, 4);
    const PlotCanvas& canvas = visit.canvas;
    if (step == 1.0f) {
      EXPECT_EQ(rig.pixel(canvas.toScreen(0, 0)), 0) << "segment 1 -> 2 is left out";
      EXPECT_EQ(rig.pixel(canvas.toScreen(0, 2)), 4) << "segment 2 -> 3 is solid";
      EXPECT_EQ(rig.backend.graphics().point(554, 233), 4) << "solid along the segment";
    } else {
      // 0xF0F0 from each segment's start: 4 pixels on, 4 off.
      EXPECT_EQ(rig.backend.graphics().point(554, 240), 4);
      // The segment starts at y = 240 and goes up: 240 to 237 are the 4 pixels on, 236 to 233 the
      // 4 off.
      EXPECT_EQ(rig.backend.graphics().point(554, 237), 4);
      EXPECT_EQ(rig.backend.graphics().point(554, 236), 0);
      EXPECT_EQ(rig.backend.graphics().point(554, 233), 0);
      EXPECT_EQ(rig.pixel(canvas.toScreen(0, 5)), 4) << "the second segment is drawn too";
    }
  }
}

TEST(PatternPlot, RingSettlesOnANegativeMaximumAndJumpsWithHeadroom) {
  {
    PlotRig rig(12);
    rig.settings.outerRingRounding = OuterRingRounding::WholeNumber;
    rig.description.pattern.stepSize = 1;
    // The peak is already a whole number, so rounding leaves the ring at -3 dBi. A maximum that
    // started from 0 instead of the first sample would hide a negative one.
    rig.total = [](float angle) { return -3.0f - 0.1f * testing::angularDistance(angle, 91); };
    BuiltPlot plot(rig);
    ASSERT_TRUE(plot.built);
    EXPECT_FLOAT_EQ(plot.visit.currentOuterRing, -3.0f);
    EXPECT_EQ(rig.backend.screen().text(29, 1, 24), "Outer Ring = -3.000 dBi ");
    EXPECT_EQ(rig.pixel(plot.visit.canvas.toScreen(0, 91)), 15);
  }
  {
    // Rising steeply from -20 dBi to 10 dBi at 180 degrees: rescaled on the way, settled
    // at the end; the grid erased by the rescaling is drawn again.
    PlotRig rig(12);
    rig.settings.outerRingRounding = OuterRingRounding::WholeNumber;
    rig.description.pattern.stepSize = 1;
    // Gains 1 dB every 6 degrees, from -20 dBi at 1 degree to 10 dBi at 181, so the maximum keeps
    // overtaking the ring while the curve is being drawn.
    rig.total = [](float angle) { return 10.0f - testing::angularDistance(angle, 181) / 6.0f; };
    BuiltPlot plot(rig);
    ASSERT_TRUE(plot.built);
    EXPECT_FLOAT_EQ(plot.visit.currentOuterRing, 10.0f);
    EXPECT_EQ(rig.pixel(plot.visit.canvas.toScreen(0, 181)), 15);
    EXPECT_EQ(rig.pixel(plot.visit.canvas.toScreen(3, 181)), 0);
    // Each grid dot must show the grid colour or that of a field drawn over it. Any other colour,
    // such as the background's 0, means that a rescaling erased the dot for good.
    for (const ScreenPoint& dot : gridDots(plot.visit.canvas.geometry, GridStyle::Arrl)) {
      const int colour = rig.pixel(dot);
      EXPECT_TRUE(colour == 8 || colour == 15 || colour == 2 || colour == 4)
          << dot.x << "," << dot.y;
    }
  }
}

TEST(PatternPlot, FixedRingFarBelowTheMaximumDrawsOnlyWhatIsOnTheScreen) {
  PlotRig rig(12);
  // A fixed ring is not fitted to the pattern, so samples near 6 dBi are some 306 dB above it and
  // map to points far off the page.
  rig.description.pattern.outerRing = -300;
  BuiltPlot plot(rig);
  ASSERT_TRUE(plot.built);
  const auto& page = rig.backend.graphics().page(0);
  EXPECT_GT(std::count(page.begin(), page.end(), std::uint8_t{8}), 100) << "the grid is there";
  // The curve lies far outside the page on every side: no pixel of the field colours
  // right of the legend.
  const int legendEnd =
      static_cast<int>(plot.visit.canvas.geometry.cx - plot.visit.canvas.geometry.sx);
  int curvePixels = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = legendEnd; x < 640; ++x) {
      const int colour = page[static_cast<std::size_t>(y) * 640 + x];
      curvePixels += colour == 15 || colour == 2 || colour == 4;
    }
  }
  EXPECT_EQ(curvePixels, 0);
}

TEST(PatternPlot, RecalledTracesInTheirColoursAfterTraceZero) {
  PlotRig rig(12);
  // Marks trace 0 as already computed, so buildPlot must draw it without asking for a field; the
  // call count below checks this.
  rig.calcState = CalcState::PatternValid;
  rig.sizeStore();
  for (int p = 1; p <= 73; ++p) {
    rig.traces.sample(p, 0, 0) = (p - 1) * 5.0f;
    rig.traces.sample(p, 1, 0) = rig.total((p - 1) * 5.0f);
  }
  const int t = rig.traces.addTrace(73);
  for (int p = 1; p <= 73; ++p) {
    rig.traces.sample(p, 0, t) = (p - 1) * 5.0f;
    // A constant 4 dBi is 2 dB under the ring of 6 that trace 0 sets, which is why colour 14 is
    // looked for at -2.
    rig.traces.sample(p, 1, t) = 4;
    rig.traces.sample(p, 2, t) = -60;
    rig.traces.sample(p, 3, t) = -60;
  }
  rig.description.pattern.fieldsToPlot = 'T';
  PlotContext context = rig.context();
  PlotVisit visit = startVisit(context);
  ASSERT_TRUE(buildPlot(visit));
  EXPECT_EQ(rig.fieldCalls, 0) << "a stored pattern is only drawn";
  EXPECT_FLOAT_EQ(visit.currentOuterRing, 6.0f) << "the maximum over all traces";
  EXPECT_EQ(rig.pixel(visit.canvas.toScreen(-2, 150)), 14);
  EXPECT_EQ(rig.pixel(visit.canvas.toScreen(0, 60)), 15);
}

TEST(PatternPlot, EscapeWhileComputingKeepsTheSamples) {
  PlotRig rig(12);
  // Escape arrives while the points are being computed. Points 1 to 3, at 0, 5 and 10 degrees,
  // stay in the store, point 4 is still 0, and the state does not advance to a valid pattern.
  rig.backend.pushPollKey(platform::keys::kEscape, 3);
  BuiltPlot plot(rig);
  EXPECT_FALSE(plot.built);
  EXPECT_EQ(rig.calcState, CalcState::CurrentsValid);
  EXPECT_FLOAT_EQ(rig.traces.sample(3, 0, 0), 10.0f);
  EXPECT_FLOAT_EQ(rig.traces.sample(3, 1, 0), rig.total(10));
  EXPECT_EQ(rig.traces.sample(4, 0, 0), 0.0f) << "point 4 was not computed";
}

}  // namespace
}  // namespace tarvo::plot
