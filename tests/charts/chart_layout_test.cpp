// Where the charts put their labels: the axis ends labelled even when the frequencies
// are single-precision values just inside or outside a tick, no label over the curve it
// describes or over another label, and a huge but finite SWR drawn at the top of the axis.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "charts/pattern_chart.h"
#include "charts/sweep_charts.h"

namespace tarvo::charts {
namespace {

// A label's box in chart units, as wide as the graphics screen's text cells (80 columns
// over the chart's width; wider than the file's font) and one text row high.
struct Box {
  double left = 0, right = 0, top = 0, bottom = 0;
};
constexpr double kCharacterWidth = kChartWidth / 80;
constexpr double kTextHeight = 22;

Box boxOf(const Label& label) {
  const double width = kCharacterWidth * double(label.text.size());
  double left = label.at.x;
  if (label.anchor == Anchor::Centre) left -= width / 2;
  if (label.anchor == Anchor::Right) left -= width;
  return {left, left + width, label.at.y - kTextHeight, label.at.y};
}

bool overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// True when the segment from p to q passes through the box (sampled finely).
bool crosses(ChartPoint p, ChartPoint q, const Box& box) {
  for (int i = 0; i <= 200; ++i) {
    const double t = i / 200.0;
    const double x = p.x + t * (q.x - p.x), y = p.y + t * (q.y - p.y);
    if (x > box.left && x < box.right && y > box.top && y < box.bottom) return true;
  }
  return false;
}

bool overCurve(const Chart& chart, const Label& label) {
  const Box box = boxOf(label);
  for (const Polyline& line : chart.lines) {
    if (!line.curve) continue;
    for (std::size_t k = 1; k < line.points.size(); ++k)
      if (crosses(line.points[k - 1], line.points[k], box)) return true;
  }
  return false;
}

const Label* labelStarting(const Chart& chart, const std::string& start) {
  for (const Label& label : chart.labels)
    if (label.text.rfind(start, 0) == 0) return &label;
  return nullptr;
}

std::vector<std::string> labelTexts(const Chart& chart) {
  std::vector<std::string> texts;
  for (const Label& label : chart.labels) texts.push_back(label.text);
  return texts;
}

bool hasLabel(const Chart& chart, const std::string& text) {
  const std::vector<std::string> texts = labelTexts(chart);
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

SweepData sweepFrom(float start, float step, int count,
                    const std::function<SweepPoint(float)>& point) {
  SweepData data;
  data.title = "Test";
  data.z0 = 50;
  for (int k = 0; k < count; ++k) {
    const float f = start + step * float(k);
    SweepPoint p = point(f);
    p.frequencyMHz = f;
    data.points.push_back(p);
  }
  return data;
}

// A dipole-like impedance: R rising slowly (positive over the sweeps here), X crossing 0 at
// `resonance` with the given slope.
SweepPoint dipoleLike(float f, float resonance, float slope) {
  SweepPoint p;
  p.resistance = 50 + 0.2f * (f - resonance);
  p.reactance = slope * (f - resonance);
  return p;
}

TEST(ChartLayout, BothEndsOfTheFrequencyAxisAreLabelledForSinglePrecisionFrequencies) {
  struct Case {
    float start, step;
    int count;
    const char* first;
    const char* last;
  };
  // 14.1f is a little above 14.1, 14.4f a little below 14.4.
  for (const Case c : {Case{14.1f, 0.01f, 11, "14.1", "14.2"},
                       Case{13.9f, 0.05f, 11, "13.9", "14.4"}, Case{1, 0.5f, 59, "", "30"}}) {
    const SweepData data =
        sweepFrom(c.start, c.step, c.count, [](float f) { return dipoleLike(f, 14.15f, 100); });
    const Chart chart = swrChart(data, summarise(data));
    if (*c.first) {
      EXPECT_TRUE(hasLabel(chart, c.first)) << c.first;
    }
    EXPECT_TRUE(hasLabel(chart, c.last)) << c.last;
  }
}

TEST(ChartLayout, TheFrequencyUnitIsClearOfTheTickLabels) {
  const SweepData data = sweepFrom(200, 5, 41, [](float f) { return dipoleLike(f, 300, 8); });
  const SweepSummary summary = summarise(data);
  for (const Chart& chart : {swrChart(data, summary), impedanceChart(data, summary)}) {
    const Label* unit = labelStarting(chart, "MHz");
    ASSERT_NE(unit, nullptr);
    for (const Label& label : chart.labels) {
      if (&label != unit) {
        EXPECT_FALSE(overlap(boxOf(label), boxOf(*unit))) << label.text;
      }
    }
  }
}

// The minimum's value and each resonance's frequency stay off the curves and inside the
// plot, whichever way the curve runs, in the middle and near either end of the sweep.
TEST(ChartLayout, TheMinimumAndResonanceLabelsStayOffTheCurves) {
  for (const float resonance : {225.0f, 310.0f, 390.0f}) {
    for (const float slope : {8.0f, -8.0f, 40.0f}) {
      const SweepData data =
          sweepFrom(190, 5, 43, [&](float f) { return dipoleLike(f, resonance, slope); });
      const SweepSummary summary = summarise(data);
      ASSERT_FALSE(summary.resonances.empty());
      const Chart swr = swrChart(data, summary);
      const Label* minimum = labelStarting(swr, "min ");
      ASSERT_NE(minimum, nullptr);
      EXPECT_FALSE(overCurve(swr, *minimum)) << resonance << " " << slope;
      EXPECT_GE(boxOf(*minimum).left, kPlotArea.left - 1) << resonance << " " << slope;
      EXPECT_LE(boxOf(*minimum).right, kPlotArea.right + 1) << resonance << " " << slope;
      const Chart impedance = impedanceChart(data, summary);
      const Label* mark = labelStarting(impedance, "X=0 ");
      ASSERT_NE(mark, nullptr);
      EXPECT_FALSE(overCurve(impedance, *mark)) << resonance << " " << slope;
      EXPECT_GE(boxOf(*mark).left, kPlotArea.left - 1) << resonance << " " << slope;
      EXPECT_LE(boxOf(*mark).right, kPlotArea.right + 1) << resonance << " " << slope;
    }
  }
}

// A short dipole far below resonance: R = 0.2 ohms, X = -8400 ohms, an SWR of millions,
// which is finite: drawn at the top of the axis, not called an open circuit.
TEST(ChartLayout, AHugeFiniteSwrIsDrawnAtTheTopAndNotCalledInfinite) {
  const SweepData data = sweepFrom(1, 0.5f, 4, [](float f) {
    SweepPoint p;
    p.resistance = 0.2f * f * f;
    p.reactance = -8400 / f;
    return p;
  });
  const Chart chart = swrChart(data, summarise(data));
  ASSERT_EQ(chart.curveCount(), 1);
  std::size_t drawn = 0;
  for (const Polyline& line : chart.lines) {
    if (!line.curve) continue;
    drawn += line.points.size();
    for (const ChartPoint& p : line.points) EXPECT_NEAR(p.y, swrY(10), 1e-9);
  }
  EXPECT_EQ(drawn, data.points.size());
  for (const std::string& note : chart.notes)
    EXPECT_EQ(note.find("infinite"), std::string::npos) << note;
  EXPECT_TRUE(std::find(chart.notes.begin(), chart.notes.end(), "SWR above 10 is drawn at 10.") !=
              chart.notes.end());
}

TEST(ChartLayout, ThePatternCaptionsAreClearOfTheAngleLabels) {
  PatternChartInput input;
  input.title = "Test";
  input.z0 = 50;
  input.unitLabel = "dBi";
  PatternTrace trace;
  trace.frequencyMHz = 14;
  for (int a = 0; a <= 360; a += 5) {
    trace.angles.push_back(float(a));
    trace.total.push_back(-12.5f);
    trace.horizontal.push_back(-12.5f);
    trace.vertical.push_back(-40);
  }
  input.traces = {trace};
  for (const GridStyle style : {GridStyle::Arrl, GridStyle::LinearDb}) {
    input.style = style;
    const Chart chart = patternChart(input);
    for (std::size_t i = 0; i < chart.labels.size(); ++i) {
      for (std::size_t j = i + 1; j < chart.labels.size(); ++j) {
        EXPECT_FALSE(overlap(boxOf(chart.labels[i]), boxOf(chart.labels[j])))
            << chart.labels[i].text << " | " << chart.labels[j].text;
      }
    }
  }
}

// A broad minimum, as a beam's SWR has: the curve runs nearly level on both sides of the
// least SWR, where a label beside or above the mark would lie on it.
TEST(ChartLayout, TheLeastSwrLabelOfABroadMinimumStaysOffTheCurve) {
  for (const float least : {20.0f, 28.7f, 29.8f}) {
    const SweepData data = sweepFrom(27, 0.05f, 61, [&](float f) {
      SweepPoint p;
      p.resistance = 40;
      p.reactance = 12 * (f - least);
      return p;
    });
    const Chart chart = swrChart(data, summarise(data));
    const Label* minimum = labelStarting(chart, "min ");
    ASSERT_NE(minimum, nullptr);
    EXPECT_FALSE(overCurve(chart, *minimum)) << least;
  }
}

}  // namespace
}  // namespace tarvo::charts
