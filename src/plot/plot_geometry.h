#pragma once
// The mapping of the polar plot: decibels relative to the outer ring and angles to
// pixels of the graphics mode, designed text rows to the mode's rows, and the level the
// outer ring takes under automatic scaling.
#include "charts/polar_rings.h"

namespace tarvo::plot {

using charts::GridStyle;
using charts::ringRadius;
enum class OuterRingRounding { PatternMax, WholeNumber };

struct PlotGeometry {
  int mode = 12;
  int width = 640, height = 480;
  float cx = 320, cy = 240;  // centre
  float sx = 0, sy = 0;      // radii of the outer ring, horizontal and vertical
  float rowScale = 1.0f;     // text rows are designed for 25 rows
};

struct ScreenPoint {
  int x = 0;
  int y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

// Angles in degrees to radians, with the plot's own constant.
inline constexpr float kDegreesToRadians = 0.0174533f;

PlotGeometry plotGeometry(int mode);

// The text row of a designed row: round(row x rowScale).
int designedRow(const PlotGeometry& geometry, int row);

// A sample d decibels relative to the outer ring at an angle (0 to the right, growing
// counter-clockwise). Radii beyond a million outer rings are held there, on the same
// ray, so the coordinates always fit an int (the primitives clip them).
ScreenPoint polarToScreen(const PlotGeometry& geometry, GridStyle style, float d, float angleDeg);

// The outer-ring level for a pattern maximum in dBi.
float autoOuterRing(float maximumDb, OuterRingRounding rounding);

}  // namespace tarvo::plot
