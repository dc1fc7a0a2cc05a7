#pragma once
// The polar grid: rings drawn as single dots at chosen angles ("Linear dB" or "ARRL"),
// the centre dot, the horizon of an elevation plot over ground and the ring labels; and
// the field legend drawn with it.
#include <array>
#include <vector>

#include "charts/polar_rings.h"
#include "plot/plot_canvas.h"

namespace tarvo::plot {

using charts::GridRing;
using charts::gridRings;

// Every dot of the grid, the centre dot last.
std::vector<ScreenPoint> gridDots(const PlotGeometry& geometry, GridStyle style);

// Dots, horizon (when `horizon`) and ring labels.
void drawPolarGrid(PlotCanvas& canvas, int colour, bool horizon);

// Line pattern of each field 1..3 (index 0 unused).
inline constexpr std::array<unsigned, 4> kFieldPatterns{0xFFFF, 0xFFFF, 0xAAAA, 0xF0F0};

// The three short line pairs in the field colours and patterns, with their labels.
void drawLegend(PlotCanvas& canvas, const std::array<int, 3>& fieldColours);

}  // namespace tarvo::plot
