/*
 * Holds the two ring tables of the polar grid and the rule that turns a level into a radius. The
 * tables are built once, on the first call of gridRings, and shared by reference after that. Rings
 * and curves fit together only if both get their radius from ringRadius with the same style.
 */
#include "charts/polar_rings.h"

#include <cmath>

namespace tarvo::charts {

namespace {

constexpr float kLinearDbRange = 40.0f;
constexpr float kArrlFactorPer2Db = 0.89f;

std::vector<float> everyStep(float first, float last, float step) {
  std::vector<float> angles;
  // Multiplying the index keeps rounding errors from adding up, and the small margin keeps the
  // last angle in: 2.5 to 42.5 by 2.5 gives 17 angles.
  for (int i = 0; first + i * step <= last + 1e-3f; ++i) angles.push_back(first + i * step);
  return angles;
}

std::vector<GridRing> linearDbRings() {
  const auto fine = everyStep(2.5f, 42.5f, 2.5f);
  const auto every5 = everyStep(5, 40, 5);
  std::vector<GridRing> rings;
  for (float level : {0.0f, -10.0f, -20.0f}) rings.push_back({level, true, fine});
  rings.push_back({-30, true, every5});
  for (float level : {-5.0f, -15.0f}) rings.push_back({level, true, every5});
  rings.push_back({-25, true, {7.5f, 15, 22.5f, 30, 37.5f}});
  rings.push_back({-35, false, {30}});
  for (float level : {-2.5f, -7.5f, -12.5f, -17.5f, -22.5f, -27.5f}) {
    rings.push_back({level, true, {15, 30}});
  }
  return rings;
}

std::vector<GridRing> arrlRings() {
  const auto fine = everyStep(2.5f, 42.5f, 2.5f);
  const auto every5 = everyStep(5, 40, 5);
  std::vector<GridRing> rings;
  for (float level : {0.0f, -10.0f, -20.0f}) rings.push_back({level, true, fine});
  for (float level : {-30.0f, -40.0f}) rings.push_back({level, true, every5});
  rings.push_back({-50, true, {15, 30}});
  for (float level : {-2.0f, -4.0f, -6.0f, -8.0f, -15.0f}) rings.push_back({level, true, every5});
  for (float level : {-1.0f, -3.0f, -5.0f, -7.0f, -9.0f, -12.0f, -18.0f, -25.0f, -35.0f}) {
    rings.push_back({level, true, {15, 30}});
  }
  return rings;
}

}  // namespace

const std::vector<GridRing>& gridRings(GridStyle style) {
  static const std::vector<GridRing> linear = linearDbRings();
  static const std::vector<GridRing> arrl = arrlRings();
  return style == GridStyle::LinearDb ? linear : arrl;
}

// Level 0 gives 1 in both styles. At -20 dB the linear radius is 0.5 and the ARRL one 0.89^10,
// about 0.31; the linear one is 0 from -40 dB down.
float ringRadius(float d, GridStyle style) {
  if (style == GridStyle::LinearDb) return d > -kLinearDbRange ? 1 + d / kLinearDbRange : 0.0f;
  return std::pow(kArrlFactorPer2Db, -d / 2);
}

}  // namespace tarvo::charts
