/*
 * Draws the fixed background of the polar plot: the dotted rings with their dB labels, and the
 * legend of field line patterns. The dots are first collected as a list of pixels for a geometry
 * and grid style, then set one by one on the canvas. Nothing is kept between calls, so a redraw
 * needs only the same canvas and colours.
 */
#include "plot/polar_grid.h"

#include <cmath>

namespace tarvo::plot {

namespace {

// The dot of angle a on a ring of radius r; the offsets are rounded before they are
// added. Every dot has its mirror image, so the offset's vertical sign does not matter.
ScreenPoint ringDot(const PlotGeometry& g, float r, float angleDeg) {
  const float a = angleDeg * kDegreesToRadians;
  const int dx = static_cast<int>(std::nearbyint(r * g.sx * std::cos(a)));
  const int dy = static_cast<int>(std::nearbyint(r * g.sy * std::sin(a)));
  return {dx + static_cast<int>(g.cx), dy + static_cast<int>(g.cy)};
}

}  // namespace

std::vector<ScreenPoint> gridDots(const PlotGeometry& geometry, GridStyle style) {
  std::vector<ScreenPoint> dots;
  for (const GridRing& ring : gridRings(style)) {
    const float r = ringRadius(ring.level, style);
    for (float axis : {0.0f, 90.0f, 180.0f, 270.0f}) dots.push_back(ringDot(geometry, r, axis));
    if (ring.diagonalDots) {
      for (float diagonal : {45.0f, 135.0f, 225.0f, 315.0f}) {
        dots.push_back(ringDot(geometry, r, diagonal));
      }
    }
    for (float t : ring.angles) {
      // Mirrors one angle into all four quadrants and about the diagonals: 20 gives 20, 70, 110,
      // 160, 200, 250, 290 and 340. The ring table therefore needs only angles of the first half
      // quadrant; axes and diagonals are added separately above, as mirroring would repeat their
      // dots.
      for (float a : {t, 90 - t, 90 + t, 180 - t, 180 + t, 270 - t, 270 + t, 360 - t}) {
        dots.push_back(ringDot(geometry, r, a));
      }
    }
  }
  dots.push_back({static_cast<int>(geometry.cx), static_cast<int>(geometry.cy)});
  return dots;
}

void drawPolarGrid(PlotCanvas& canvas, int colour, bool horizon) {
  for (const ScreenPoint& dot : gridDots(canvas.geometry, canvas.style)) {
    canvas.graphics.pset(dot.x, dot.y, colour);
  }
  // Zero dB is the outer ring, so this line is its full horizontal diameter.
  if (horizon) canvas.line(canvas.toScreen(0, 180), canvas.toScreen(0, 0), colour);
  canvas.print(1, 40, "0 dB");
  const bool linear = canvas.style == GridStyle::LinearDb;
  const std::array<int, 3> rows =
      linear ? std::array<int, 3>{4, 7, 10} : std::array<int, 3>{6, 9, 11};
  const std::array<const char*, 3> labels{"-10", "-20", "-30"};
  for (int i = 0; i < 3; ++i) canvas.printDesigned(rows[i], 39, labels[i]);
}

void drawLegend(PlotCanvas& canvas, const std::array<int, 3>& fieldColours) {
  const PlotGeometry& g = canvas.geometry;
  // The spacing of the samples follows the text rows beside them: 0.04 of the height is one of 25
  // rows, and mode 12 has 30 rows.
  const float k = g.mode == 12 ? 0.032f : 0.04f;
  const float h = static_cast<float>(g.height);
  const float right = g.cx - g.sx - 2;
  static constexpr std::array<const char*, 3> kLabels{"Tot", "H  ", "V  "};
  for (int i = 1; i <= 3; ++i) {
    // At height 480 in mode 12 the samples lie at y = 343.68, 359.04 and 374.4, within text rows
    // 22, 23 and 24 where the labels go.
    const float y = 0.78f * h - static_cast<float>(3 - i) * k * h;
    const int colour = fieldColours[static_cast<std::size_t>(i - 1)];
    const auto pattern = static_cast<std::uint16_t>(kFieldPatterns[static_cast<std::size_t>(i)]);
    canvas.graphics.line(0, y, right, y, colour, pattern);
    // A second line one pixel lower makes the sample two pixels thick.
    canvas.graphics.line(0, y + 1, right, y + 1, colour, pattern);
    canvas.printDesigned(17 + i, 1, kLabels[static_cast<std::size_t>(i - 1)]);
  }
}

}  // namespace tarvo::plot
