#pragma once
// A chart (charts/chart.h) drawn on the graphics screen in the plot's graphics mode, its
// texts in the mode's font at the text cells nearest their places (also into the text
// screen model, as the pattern plot's are), and the key hint on the bottom row.
#include <array>

#include "charts/chart.h"
#include "plot/plot_canvas.h"
#include "plot/plot_context.h"

namespace tarvo::plot {

// The colour number of each ink (charts::Ink order).
using ChartColours = std::array<int, charts::kInkCount>;

// The colours of the plot settings: grid and axes in the grid colour, curves in the
// trace colours, markers in colour 10, texts in 15 and notes in 11; one colour (7, text
// 15) on a monochrome monitor.
ChartColours chartColours(const PlotSettings& settings);

// Chart coordinates to the pixels of the canvas's mode.
ScreenPoint chartToScreen(const PlotGeometry& geometry, charts::ChartPoint point);

// The text cells a label takes on the screen of `textRows` rows: its row, its first
// column and its length (cut at column 80).
struct LabelCells {
  int row = 1, column = 1, length = 0;
};
LabelCells labelCells(const PlotGeometry& geometry, int textRows, const charts::Label& label);

// Starts the canvas's mode and draws the chart with "Any key to return" on the bottom
// row. False when the mode cannot be set.
bool drawChart(PlotCanvas& canvas, const charts::Chart& chart, const ChartColours& colours);

}  // namespace tarvo::plot
