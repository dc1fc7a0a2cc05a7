// The chart labels on the graphics screen, in the text cells each mode gives them: the
// marks of the least SWR and of X = 0 keep off their curve, the zero line and the other
// labels in every mode, even where a text row is 30 chart units high.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charts/sweep_charts.h"
#include "plot/chart_screen.h"
#include "plot/plot_geometry.h"
#include "screens/graphics.h"

namespace tarvo::plot {
namespace {

constexpr int kModes[] = {2, 3, 9, 12};

struct PixelBox {
  int left = 0, right = 0, top = 0, bottom = 0;  // right and bottom exclusive
};

PixelBox cellBox(const PlotGeometry& g, const charts::Label& label) {
  const platform::ModeSize size = platform::modeSize(g.mode);
  const LabelCells cells = labelCells(g, size.textRows, label);
  const double cellWidth = g.width / 80.0;
  return {static_cast<int>((cells.column - 1) * cellWidth),
          static_cast<int>((cells.column - 1 + cells.length) * cellWidth),
          (cells.row - 1) * size.cellHeight, cells.row * size.cellHeight};
}

bool inside(const PixelBox& box, ScreenPoint p) {
  return p.x >= box.left && p.x < box.right && p.y >= box.top && p.y < box.bottom;
}

bool lineThrough(const PlotGeometry& g, const charts::Polyline& line, const PixelBox& box) {
  for (std::size_t k = 1; k < line.points.size(); ++k) {
    const charts::ChartPoint a = line.points[k - 1], b = line.points[k];
    for (int i = 0; i <= 100; ++i) {
      const double t = i / 100.0;
      if (inside(box, chartToScreen(g, {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)})))
        return true;
    }
  }
  return false;
}

const charts::Label* labelStarting(const charts::Chart& chart, const std::string& start) {
  for (const charts::Label& label : chart.labels)
    if (label.text.rfind(start, 0) == 0) return &label;
  return nullptr;
}

// A dipole-like sweep from 190 to 400 MHz: R rising slowly, X through 0 at `resonance`.
charts::SweepData dipoleSweep(float resonance, float slope) {
  charts::SweepData data;
  data.title = "Test";
  data.z0 = 50;
  for (int k = 0; k <= 42; ++k) {
    const float f = 190 + 5.0f * float(k);
    data.points.push_back({f, 50 + 0.2f * (f - resonance), slope * (f - resonance), {}, {}});
  }
  return data;
}

// The mark's cells cross no curve and no line of the chart but the grid's, and no other
// label's cells.
void expectClear(const charts::Chart& chart, const charts::Label& mark, const std::string& what) {
  for (const int mode : kModes) {
    const PlotGeometry g = plotGeometry(mode);
    const PixelBox box = cellBox(g, mark);
    for (const charts::Polyline& line : chart.lines) {
      if (line.ink == charts::Ink::Grid) continue;
      EXPECT_FALSE(lineThrough(g, line, box))
          << what << " in mode " << mode << " crosses a line of ink " << int(line.ink);
    }
    for (const charts::Label& other : chart.labels) {
      if (&other == &mark) continue;
      const PixelBox b = cellBox(g, other);
      EXPECT_FALSE(box.left < b.right && b.left < box.right && box.top < b.bottom &&
                   b.top < box.bottom)
          << what << " in mode " << mode << " meets \"" << other.text << "\"";
    }
  }
}

TEST(ChartLabelCells, TheMarksOfLeastSwrAndResonanceKeepClearInEveryMode) {
  for (const float resonance : {225.0f, 310.0f, 360.0f}) {
    for (const float slope : {8.0f, -8.0f, 40.0f}) {
      const charts::SweepData data = dipoleSweep(resonance, slope);
      const charts::SweepSummary summary = charts::summarise(data);
      const std::string what = std::to_string(resonance) + " " + std::to_string(slope);
      const charts::Chart swr = charts::swrChart(data, summary);
      const charts::Label* minimum = labelStarting(swr, "min ");
      ASSERT_NE(minimum, nullptr);
      expectClear(swr, *minimum, "least SWR " + what);
      const charts::Chart impedance = charts::impedanceChart(data, summary);
      const charts::Label* mark = labelStarting(impedance, "X=0 ");
      ASSERT_NE(mark, nullptr);
      expectClear(impedance, *mark, "X = 0 " + what);
    }
  }
}

// The two ends of a sweep whose impedance comes back near where it began (X large at
// both ends): the start and end labels of the Smith chart keep to rows of their own.
TEST(ChartLabelCells, TheSmithChartsStartAndEndLabelsNeverShareARow) {
  for (const float resonance : {225.0f, 295.0f, 310.0f, 360.0f}) {
    for (const float slope : {8.0f, -8.0f, 40.0f, -40.0f}) {
      const charts::SweepData data = dipoleSweep(resonance, slope);
      const charts::Chart smith = charts::smithChart(data, charts::summarise(data));
      const charts::Label* start = labelStarting(smith, "start ");
      const charts::Label* end = labelStarting(smith, "end ");
      ASSERT_NE(start, nullptr);
      ASSERT_NE(end, nullptr);
      for (const int mode : kModes) {
        const PlotGeometry g = plotGeometry(mode);
        const PixelBox a = cellBox(g, *start), b = cellBox(g, *end);
        EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
            << resonance << " " << slope << " in mode " << mode;
      }
    }
  }
}

}  // namespace
}  // namespace tarvo::plot
