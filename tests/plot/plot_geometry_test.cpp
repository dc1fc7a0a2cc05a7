/*
 * Checks the arithmetic that takes a gain and an angle to a pixel, against tables of values worked
 * out beforehand. A screen mode gives the centre, the two radii and the row scale; a level
 * relative to the outer ring gives a fraction of the radius; polarToScreen joins the two. The
 * outer ring itself is derived from the pattern maximum. No screen or backend is needed.
 */
#include "plot/plot_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvo::plot {
namespace {

struct GeometryCase {
  int mode;
  float cx, cy, sx, sy, rowScale;
};
// sx = 0.98 (0.375 W - 1); sy = sx 4H / 3W.
const GeometryCase kGeometries[] = {
    {12, 320, 240, 234.22f, 234.22f, 1.2f},
    {9, 320, 175, 234.22f, 170.785f, 1.0f},
    {3, 360, 174, 263.62f, 169.888f, 1.0f},
    {2, 320, 100, 234.22f, 97.592f, 1.0f},
};

TEST(PlotGeometry, CentreRadiiAndRowScaleOfEachMode) {
  for (const auto& c : kGeometries) {
    const PlotGeometry g = plotGeometry(c.mode);
    // Centres are compared exactly, being half the page size; the radii have a tolerance because
    // the table rounds them to at most three decimals.
    EXPECT_EQ(g.cx, c.cx) << c.mode;
    EXPECT_EQ(g.cy, c.cy) << c.mode;
    EXPECT_NEAR(g.sx, c.sx, 1e-3) << c.mode;
    EXPECT_NEAR(g.sy, c.sy, 1e-3) << c.mode;
    EXPECT_EQ(g.rowScale, c.rowScale) << c.mode;
  }
}

TEST(PlotGeometry, DesignedRowsAreScaledInMode12Only) {
  const PlotGeometry vga = plotGeometry(12);
  const PlotGeometry ega = plotGeometry(9);
  // The columns are the designed row, the row in mode 12 and the row in mode 9. Mode 12 rounds to
  // the nearest row: 24 x 1.2 = 28.8 gives 29.
  const int rows[][3] = {{25, 30, 25}, {24, 29, 24}, {13, 16, 13},
                         {1, 1, 1},    {5, 6, 5},    {18, 22, 18}};
  for (const auto& r : rows) {
    EXPECT_EQ(designedRow(vga, r[0]), r[1]) << r[0];
    EXPECT_EQ(designedRow(ega, r[0]), r[2]) << r[0];
  }
}

struct RadiusCase {
  GridStyle style;
  float d, radius;
};
// The linear style gives 1 + d / 40, cut off at 0, so -39 dB gives 0.025 and -75 dB stays at the
// centre. The Arrl style multiplies the radius by 0.89 for each 2 dB down and so gets small
// without reaching 0.
const RadiusCase kRadii[] = {
    {GridStyle::LinearDb, 0, 1},
    {GridStyle::LinearDb, -10, 0.75f},
    {GridStyle::LinearDb, -39, 0.025f},
    {GridStyle::LinearDb, -40, 0},
    {GridStyle::LinearDb, -75, 0},
    {GridStyle::LinearDb, 4, 1.1f},
    {GridStyle::Arrl, 0, 1},
    {GridStyle::Arrl, -2, 0.89f},
    {GridStyle::Arrl, -40, 0.0972299f},
    {GridStyle::Arrl, 2, 1 / 0.89f},
};

TEST(PlotGeometry, RingRadiusOfBothStyles) {
  for (const auto& c : kRadii) {
    EXPECT_NEAR(ringRadius(c.d, c.style), c.radius, 1e-5) << c.d;
  }
  EXPECT_NEAR(ringRadius(-40, GridStyle::Arrl), std::pow(0.89, 20), 1e-6);
}

struct PointCase {
  GridStyle style;
  float d, angle;
  ScreenPoint point;
};
// Mode 12: centre (320, 240), both radii 234.22.
const PointCase kPoints[] = {
    {GridStyle::LinearDb, 0, 0, {554, 240}},     {GridStyle::LinearDb, 0, 90, {320, 6}},
    {GridStyle::LinearDb, 0, 180, {86, 240}},    {GridStyle::LinearDb, 0, 270, {320, 474}},
    {GridStyle::LinearDb, -40, 123, {320, 240}}, {GridStyle::LinearDb, -20, 180, {203, 240}},
    {GridStyle::LinearDb, -10, 45, {444, 116}},  {GridStyle::Arrl, -40, 0, {343, 240}},
    {GridStyle::Arrl, -2, 270, {320, 448}},
};

TEST(PlotGeometry, PolarToScreenPointsRightAndCounterClockwise) {
  const PlotGeometry g = plotGeometry(12);
  // Screen rows grow downwards, so 90 degrees is at the top. At -20 dB and 180 degrees the linear
  // radius is half of 234.22, and 320 - 117.11 rounds to column 203.
  for (const auto& c : kPoints) {
    EXPECT_EQ(polarToScreen(g, c.style, c.d, c.angle), c.point) << c.d << " dB at " << c.angle;
  }
}

TEST(PlotGeometry, HugeArrlRadiiStayOnTheirRayAndFitAnInt) {
  const PlotGeometry g = plotGeometry(12);
  // At 200 dB the radius is about 115,000 times the ring and still fits an int; at 1000 dB it
  // would not. Limiting x and y separately could bend the ray, hence the check of the slope, which
  // is 1 at 45 degrees as both radii are equal in mode 12.
  for (float d : {200.0f, 1000.0f, 1.0e30f}) {
    const ScreenPoint p = polarToScreen(g, GridStyle::Arrl, d, 45);
    const double dx = p.x - g.cx;
    const double dy = g.cy - p.y;
    EXPECT_GT(dx, 1000) << d;
    EXPECT_NEAR(dy / dx, 1.0, 1e-3) << d;
  }
}

struct RingCase {
  OuterRingRounding rounding;
  float maximum, ring;
};
// Rounding goes up to the next whole number, also for negative maxima (-2.5 gives -2), but a small
// excess is let through: 5.03 stays at 5 while 5.06 goes to 6.
const RingCase kRings[] = {
    {OuterRingRounding::WholeNumber, 5.03f, 5},    {OuterRingRounding::WholeNumber, 5.06f, 6},
    {OuterRingRounding::WholeNumber, -2.5f, -2},   {OuterRingRounding::WholeNumber, 7, 7},
    {OuterRingRounding::WholeNumber, -3, -3},      {OuterRingRounding::WholeNumber, -100, -100},
    {OuterRingRounding::PatternMax, 5.03f, 5.03f}, {OuterRingRounding::PatternMax, -2.5f, -2.5f},
};

TEST(PlotGeometry, AutomaticOuterRing) {
  for (const auto& c : kRings)
    EXPECT_FLOAT_EQ(autoOuterRing(c.maximum, c.rounding), c.ring) << c.maximum;
}

}  // namespace
}  // namespace tarvo::plot
