/*
 * Derives the plot's pixel scale from the graphics mode, then maps text rows, decibels and angles
 * through that one PlotGeometry, and picks the outer-ring level.
 */
#include "plot/plot_geometry.h"

#include <algorithm>
#include <cmath>

#include "screens/graphics.h"

namespace tarvo::plot {

namespace {

constexpr double kLargestRadius = 1.0e6;

}  // namespace

PlotGeometry plotGeometry(int mode) {
  const platform::ModeSize size = platform::modeSize(mode);
  PlotGeometry g;
  g.mode = mode;
  g.width = size.width;
  g.height = size.height;
  const float w = static_cast<float>(size.width);
  const float h = static_cast<float>(size.height);
  g.cx = w / 2;
  g.cy = h / 2;
  g.sx = 0.98f * (0.375f * w - 1);
  // Corrects for pixel shape on a 4:3 screen so rings look round: 640 by 480 gives sy = sx =
  // 234.22, 640 by 200 gives sy = 97.6.
  g.sy = w > 0 ? g.sx * 4 * h / (3 * w) : 0;
  g.rowScale = mode == 12 ? 1.2f : 1.0f;
  return g;
}

int designedRow(const PlotGeometry& geometry, int row) {
  return static_cast<int>(std::nearbyint(static_cast<float>(row) * geometry.rowScale));
}

ScreenPoint polarToScreen(const PlotGeometry& geometry, GridStyle style, float d, float angleDeg) {
  double r = std::min(static_cast<double>(ringRadius(d, style)), kLargestRadius);
  // std::min passes a NaN radius through, so it is moved to the centre before the conversion to
  // int.
  if (std::isnan(r)) r = 0;
  const float a = angleDeg * kDegreesToRadians;
  const double x = geometry.cx + r * std::cos(a) * geometry.sx;
  const double y = geometry.cy - r * std::sin(a) * geometry.sy;
  return {static_cast<int>(std::nearbyint(x)), static_cast<int>(std::nearbyint(y))};
}

float autoOuterRing(float maximumDb, OuterRingRounding rounding) {
  if (rounding == OuterRingRounding::PatternMax) return maximumDb;
  // A maximum may pass the ring by just under 0.05 dB before the next whole number is taken: 7.03
  // gives 7, 7.1 gives 8.
  return std::floor(maximumDb + 0.95f);
}

}  // namespace tarvo::plot
