#pragma once
// The polar grid: rings drawn as single dots at chosen angles ("Linear dB" or "ARRL"),
// the centre dot, the horizon of an elevation plot over ground and the ring labels; and
// the field legend drawn with it.
#include <array>
#include <vector>

#include "plot/plot_canvas.h"

namespace tarvo::plot {

struct GridRing {
  float level = 0;            // dB relative to the outer ring
  bool diagonalDots = true;   // dots at 45, 135, 225 and 315 degrees
  std::vector<float> angles;  // angles between 0 and 45: dots at their 8 mirror images
};

// The rings of a style (axis dots on every ring).
const std::vector<GridRing>& gridRings(GridStyle style);

// Every dot of the grid, the centre dot last.
std::vector<ScreenPoint> gridDots(const PlotGeometry& geometry, GridStyle style);

// Dots, horizon (when `horizon`) and ring labels.
void drawPolarGrid(PlotCanvas& canvas, int colour, bool horizon);

// Line pattern of each field 1..3 (index 0 unused).
inline constexpr std::array<unsigned, 4> kFieldPatterns{0xFFFF, 0xFFFF, 0xAAAA, 0xF0F0};

// The three short line pairs in the field colours and patterns, with their labels.
void drawLegend(PlotCanvas& canvas, const std::array<int, 3>& fieldColours);

}  // namespace tarvo::plot
