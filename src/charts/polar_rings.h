#pragma once
// The rings of the polar pattern grid in its two styles ("Linear dB" and "ARRL") and the
// radius a level takes in each: shared by the plot screen and the pattern chart files.
#include <vector>

namespace tarvo::charts {

enum class GridStyle { LinearDb, Arrl };

struct GridRing {
  float level = 0;            // dB relative to the outer ring
  bool diagonalDots = true;   // dots at 45, 135, 225 and 315 degrees
  std::vector<float> angles;  // angles between 0 and 45: dots at their 8 mirror images
};

// The rings of a style (axis dots on every ring), major rings first.
const std::vector<GridRing>& gridRings(GridStyle style);

// Fraction of the outer ring's radius for d decibels relative to the outer ring.
float ringRadius(float d, GridStyle style);

}  // namespace tarvo::charts
