// The charts as primitives: every coordinate finite, curves where the data is, the
// markers of the minimum and the resonances, and the notes of what a chart cannot show.
#include "charts/sweep_charts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <string>

#include "charts/pattern_chart.h"

namespace tarvo::charts {
namespace {

// Checks the charts as lists of lines, circles, markers, labels and notes, before anything is
// rendered. sweepOf() wraps points in a sweep at Z0 = 50; the tests pass it through summarise()
// and the chart functions and compare the coordinates with values worked out here. A summary must
// come from the same sweep, with the same Z0, as the chart it is given to, since its SWR values
// and minimum are indexed by sweep point. expectAllFinite() and hasNote() are the checks the tests
// share.
SweepData sweepOf(const std::vector<SweepPoint>& points) {
  SweepData data;
  data.title = "Dipole";
  data.z0 = 50;
  data.points = points;
  return data;
}

SweepData resonantSweep() {
  std::vector<SweepPoint> points;
  for (int k = 0; k <= 20; ++k) {
    const float f = 13.0f + 0.1f * float(k);
    // At k = 8, 13.8 MHz, X is 0 and R is 46, so the SWR is 50 / 46 = 1.09, the least of the
    // sweep. R reaches 50 only at k = 10, where X is already 20.
    points.push_back({f, 50 + 2.0f * float(k - 10), 10.0f * float(k - 8), 6.0f + 0.1f * float(k),
                      15.0f - float(k % 5)});
  }
  return sweepOf(points);
}

// A word of the text that a non-finite number prints as ("nan", "-inf", "NaN").
bool printsNonFinite(const std::string& text) {
  std::string word;
  // One pass beyond the end reads a space, which closes the last word; without it the "inf" of
  // "-inf" would never be compared.
  for (std::size_t k = 0; k <= text.size(); ++k) {
    const char c = k < text.size()
                       ? static_cast<char>(std::tolower(static_cast<unsigned char>(text[k])))
                       : ' ';
    if (std::isalpha(static_cast<unsigned char>(c))) {
      word += c;
      continue;
    }
    // Whole words are compared, so "infinite" in a label's wording passes while a printed "inf" is
    // caught.
    if (word == "nan" || word == "inf" || word == "infinity") return true;
    word.clear();
  }
  return false;
}

bool finite(ChartPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

void expectAllFinite(const Chart& chart) {
  for (const Polyline& line : chart.lines)
    for (const ChartPoint& p : line.points) EXPECT_TRUE(finite(p));
  for (const Circle& c : chart.circles) {
    EXPECT_TRUE(finite(c.centre));
    EXPECT_TRUE(std::isfinite(c.radius));
  }
  for (const Marker& m : chart.markers) EXPECT_TRUE(finite(m.at));
  // A label can stand at a finite place and still print a non-finite value, so its text is checked
  // as well.
  for (const Label& l : chart.labels) {
    EXPECT_TRUE(finite(l.at));
    EXPECT_FALSE(printsNonFinite(l.text)) << l.text;
  }
}

// The edge test relies on this order: 0 is SWR, 1 impedance, 2 gain and 3 Smith.
std::vector<Chart> allCharts(const SweepData& data) {
  const SweepSummary s = summarise(data);
  return {swrChart(data, s), impedanceChart(data, s), gainChart(data), smithChart(data, s)};
}

bool hasNote(const Chart& chart, const std::string& text) {
  for (const std::string& note : chart.notes)
    if (note == text) return true;
  return false;
}

TEST(SweepCharts, TheNonFiniteCheckFindsPrintedNaN) {
  EXPECT_TRUE(printsNonFinite("min nan at 14 MHz"));
  EXPECT_TRUE(printsNonFinite("-inf"));
  EXPECT_FALSE(printsNonFinite("normalised, infinite"));
}

TEST(SweepCharts, TitlesCarryTheTitleTheRangeAndZ0) {
  const auto lines = chartTitle(resonantSweep(), "SWR");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Dipole: SWR");
  EXPECT_EQ(lines[1], "13 - 15 MHz, Z0 = 50 ohms");
}

TEST(SweepCharts, SwrCurveFollowsTheSwrOnALogAxisWithTheMinimumMarked) {
  const SweepData data = resonantSweep();
  const SweepSummary s = summarise(data);
  const Chart chart = swrChart(data, s);
  expectAllFinite(chart);
  ASSERT_EQ(chart.curveCount(), 1);
  const Polyline* curve = nullptr;
  for (const Polyline& line : chart.lines)
    if (line.curve) curve = &line;
  // Equal sizes mean the curve is unbroken, so its point k belongs to sweep point k in the loop
  // below.
  ASSERT_EQ(curve->points.size(), data.points.size());
  for (std::size_t k = 0; k < data.points.size(); ++k) {
    // One decade fills the plot: SWR 1 lies on the bottom edge, 2 at 0.301 of the height and 10 at
    // the top, where larger values are held.
    const double expected = kPlotArea.bottom - std::log10(std::min(s.swrZ0[k], 10.0)) *
                                                   (kPlotArea.bottom - kPlotArea.top);
    EXPECT_NEAR(curve->points[k].y, expected, 1e-9);
  }
  ASSERT_TRUE(s.minimum);
  EXPECT_EQ(*s.minimum, 8) << "R = 46, X = 0 at 13.8 MHz";
  bool marked = false;
  for (const Marker& m : chart.markers) {
    // The sweep's 13.8 is a single-precision sum, hence the looser tolerance in x; y comes from
    // the same SWR value on both sides.
    marked = marked || (std::fabs(m.at.x - frequencyX(data, 13.8)) < 1e-3 &&
                        std::fabs(m.at.y - swrY(s.swrZ0[8])) < 1e-9);
  }
  EXPECT_TRUE(marked);
  bool twoToOne = false;
  for (const Polyline& line : chart.lines)
    twoToOne = twoToOne || (line.ink == Ink::Reference && line.points.front().y == swrY(2));
  EXPECT_TRUE(twoToOne);
}

TEST(SweepCharts, ImpedanceChartHasTwoCurvesAndMarksTheResonance) {
  const SweepData data = resonantSweep();
  const Chart chart = impedanceChart(data, summarise(data));
  expectAllFinite(chart);
  EXPECT_EQ(chart.curveCount(), 2);
  // X is -10, 0 and 10 at k = 7, 8 and 9. The zero falls on a sample, and must still be marked
  // once, not once for each interval it touches.
  ASSERT_EQ(chart.markers.size(), 1u);
  EXPECT_NEAR(chart.markers[0].at.x, frequencyX(data, 13.8), 1e-3);
  EXPECT_TRUE(chart.notes.empty());
}

TEST(SweepCharts, EdgeSweepsDrawWithoutNaNAndSayWhatTheyCannotShow) {
  const SweepData one = sweepOf({{14.2f, 60, 25, std::nullopt, std::nullopt}});
  for (const Chart& chart : allCharts(one)) {
    expectAllFinite(chart);
    EXPECT_EQ(chart.curveCount(), 0);
    EXPECT_TRUE(hasNote(chart, "One frequency: a point, no curve."));
  }
  const Chart oneSwr = swrChart(one, summarise(one));
  EXPECT_EQ(oneSwr.markers.size(), 2u) << "the point of the curve and the minimum";

  const SweepData noCrossing =
      sweepOf({{14, 60, 25, 5, 10}, {14.1f, 62, 30, 5, 10}, {14.2f, 64, 40, 5, 10}});
  const Chart impedance = impedanceChart(noCrossing, summarise(noCrossing));
  expectAllFinite(impedance);
  EXPECT_TRUE(hasNote(impedance, "X does not cross 0 in this sweep: no resonance."));

  // The open circuit is the second of four points, leaving a lone point on its left and a pair on
  // its right. No point has a gain, so the gain chart has nothing to draw.
  const SweepData open =
      sweepOf({{14, 60, 25, std::nullopt, std::nullopt},
               {14.1f, kOpenCircuitOhms, kOpenCircuitOhms, std::nullopt, std::nullopt},
               {14.2f, 64, 40, std::nullopt, std::nullopt},
               {14.3f, 66, 45, std::nullopt, std::nullopt}});
  const std::vector<Chart> charts = allCharts(open);
  for (const Chart& chart : charts) expectAllFinite(chart);
  EXPECT_TRUE(
      hasNote(charts[0], "SWR infinite (open circuit or R < 0) at 1 frequency: not drawn."));
  EXPECT_EQ(charts[0].curveCount(), 1) << "14.2 to 14.3 joined; 14.0 alone is a marker";
  EXPECT_TRUE(hasNote(charts[1], "Infinite impedance (open circuit) at 1 frequency: not drawn."));
  EXPECT_TRUE(hasNote(charts[2], "No pattern was computed in this sweep: no gain or F/B to show."));
  // The reflection (z - Z0) / (z + Z0) tends to 1 as z grows, so this chart has a place for the
  // open circuit that the SWR and impedance axes lack.
  EXPECT_TRUE(
      hasNote(charts[3], "Open circuit at 1 frequency: drawn at the right edge (infinite SWR)."));
}

TEST(SweepCharts, SmithPointsAreTheReflectionNormalisedToZ0) {
  SweepData data = resonantSweep();
  // Z0 must change before summarise() runs, as the SWR values depend on it. A chart that kept to
  // 50 ohms would fail here.
  data.z0 = 75;
  const Chart chart = smithChart(data, summarise(data));
  expectAllFinite(chart);
  ASSERT_EQ(chart.curveCount(), 1);
  const Polyline* curve = nullptr;
  for (const Polyline& line : chart.lines)
    if (line.curve) curve = &line;
  for (std::size_t k = 0; k < data.points.size(); ++k) {
    const std::complex<double> z(data.points[k].resistance, data.points[k].reactance);
    const std::complex<double> g = (z - 75.0) / (z + 75.0);
    EXPECT_NEAR(curve->points[k].x, kSmithCentre.x + kSmithRadius * g.real(), 1e-9);
    // Chart y grows downwards, so a positive reactance is drawn above the centre.
    EXPECT_NEAR(curve->points[k].y, kSmithCentre.y - kSmithRadius * g.imag(), 1e-9);
  }
  bool circle = false;
  const SweepSummary s = summarise(data);
  // At 75 ohms the minimum moves to k = 9, where z = 48 + j10 gives a reflection of 0.233 and an
  // SWR of 1.61; (1.61 - 1) / (1.61 + 1) leads back to 0.233 of the chart's radius.
  const double swr = s.swrZ0[static_cast<std::size_t>(*s.minimum)];
  for (const Circle& c : chart.circles)
    circle = circle || (c.ink == Ink::Reference &&
                        std::fabs(c.radius - kSmithRadius * (swr - 1) / (swr + 1)) < 1e-6);
  EXPECT_TRUE(circle) << "the constant-SWR circle through the minimum";
}

TEST(PatternChart, RingsFollowTheGridStyle) {
  PatternChartInput input;
  input.traces.push_back(
      {14, {0, 90, 180, 270, 360}, {5, 0, -3, 0, 5}, {0, -5, -9, -5, 0}, {4, -1, -4, -1, 4}});
  for (const GridStyle style : {GridStyle::Arrl, GridStyle::LinearDb}) {
    input.style = style;
    const Chart chart = patternChart(input);
    expectAllFinite(chart);
    EXPECT_EQ(chart.curveCount(), 3);
    int rings = 0;
    // A ring whose level falls on the centre has no circle to draw, so it is left out of the
    // expected count.
    for (const GridRing& ring : gridRings(style))
      rings += ringRadius(ring.level, style) > 0.001 ? 1 : 0;
    EXPECT_EQ(static_cast<int>(chart.circles.size()), rings);
    // The maximum 5 dBi is the outer ring: its sample lies on radius 1 at 0 degrees.
    const Polyline* total = nullptr;
    for (const Polyline& line : chart.lines)
      if (line.curve && line.ink == Ink::Curve1) total = &line;
    ASSERT_NE(total, nullptr);
    EXPECT_NEAR(total->points[0].x, kPolarCentre.x + kPolarRadius, 1e-6);
    // Levels are taken relative to the maximum: -3 at 180 degrees is 8 dB below 5, and that
    // direction points left from the centre.
    EXPECT_NEAR(total->points[2].x, kPolarCentre.x - kPolarRadius * ringRadius(-8, style), 1e-3);
  }
  EXPECT_TRUE(
      hasNote(patternChart(PatternChartInput{}), "No pattern was computed: nothing to draw."));
}

}  // namespace
}  // namespace tarvo::charts
