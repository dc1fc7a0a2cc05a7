/*
 * Checks the dots of the polar grid as a set of pixels, without drawing them. Selected ring and
 * angle pairs are looked up in the output of gridDots, some to be found and some to be absent.
 * Further tests check the dots' bounds and symmetry and the list of ring levels that gridRings
 * gives for both styles.
 */
#include "plot/polar_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace tarvo::plot {
namespace {

// A set makes the lookup independent of the drawing order and merges dots that fall on the same
// pixel.
std::set<std::pair<int, int>> dotSet(const PlotGeometry& g, GridStyle style) {
  std::set<std::pair<int, int>> dots;
  for (const ScreenPoint& p : gridDots(g, style)) dots.insert({p.x, p.y});
  return dots;
}

// The dot of a ring at an angle, worked out by hand from the ring's radius.
std::pair<int, int> expectedDot(const PlotGeometry& g, double r, double angleDeg) {
  // The offset is rounded before the centre is added. The sine is added although rows grow
  // downwards, which does no harm because the grid is symmetric about its horizontal axis.
  const double a = angleDeg * 0.0174533;
  return {static_cast<int>(std::nearbyint(r * g.sx * std::cos(a))) + static_cast<int>(g.cx),
          static_cast<int>(std::nearbyint(r * g.sy * std::sin(a))) + static_cast<int>(g.cy)};
}

TEST(PolarGrid, AxisDiagonalAndAngleDotsOfTheRings) {
  struct DotCase {
    GridStyle style;
    double radius, angle;
    bool present;
  };
  // The radii stand for levels: 0.25 is the linear -30 dB ring (1 - 30 / 40), 0.9375 the -2.5 dB
  // ring, and 0.89 to the power 20 the Arrl -40 dB ring. The absent cases show that inner or minor
  // rings have fewer angles.
  const DotCase cases[] = {
      {GridStyle::LinearDb, 1.0, 0, true},
      {GridStyle::LinearDb, 1.0, 270, true},
      {GridStyle::LinearDb, 1.0, 42.5, true},
      {GridStyle::LinearDb, 1.0, 360 - 2.5, true},
      {GridStyle::LinearDb, 0.25, 135, true},
      {GridStyle::LinearDb, 0.25, 2.5, false},
      {GridStyle::LinearDb, 0.125, 90 - 30, true},
      {GridStyle::LinearDb, 0.125, 45, false},
      {GridStyle::LinearDb, 0.375, 22.5 + 90, true},
      {GridStyle::LinearDb, 0.9375, 15, true},
      {GridStyle::Arrl, 1.0, 180 + 2.5, true},
      {GridStyle::Arrl, std::pow(0.89, 20), 40, true},
      {GridStyle::Arrl, std::pow(0.89, 25), 315, true},
      {GridStyle::Arrl, 0.89, 25, true},
      {GridStyle::Arrl, std::pow(0.89, 0.5), 30, true},
      {GridStyle::Arrl, std::pow(0.89, 0.5), 5, false},
  };
  for (int mode : {12, 9}) {
    const PlotGeometry g = plotGeometry(mode);
    for (const auto& c : cases) {
      const auto dots = dotSet(g, c.style);
      EXPECT_EQ(dots.count(expectedDot(g, c.radius, c.angle)) == 1, c.present)
          << "mode " << mode << " r " << c.radius << " at " << c.angle;
    }
  }
}

TEST(PolarGrid, CentreDotLastAndEveryDotWithinTheOuterRing) {
  for (GridStyle style : {GridStyle::LinearDb, GridStyle::Arrl}) {
    const PlotGeometry g = plotGeometry(12);
    const auto dots = gridDots(g, style);
    ASSERT_FALSE(dots.empty());
    EXPECT_EQ(dots.back(), (ScreenPoint{320, 240}));
    for (const ScreenPoint& p : dots) {
      // Dividing by the radii turns the outer ring into a unit circle; the extra pixel allows for
      // dots rounded outwards.
      const double u = (p.x - g.cx) / (g.sx + 1), v = (p.y - g.cy) / (g.sy + 1);
      EXPECT_LE(u * u + v * v, 1.0) << p.x << "," << p.y;
    }
    // Every dot has its mirror images.
    const auto set = dotSet(g, style);
    for (const auto& [x, y] : set) {
      // Mirroring about the centre (320, 240) takes x to 640 - x and y to 480 - y, so (554, 240)
      // needs (86, 240).
      EXPECT_EQ(set.count({640 - x, y}), 1u) << x << "," << y;
      EXPECT_EQ(set.count({x, 480 - y}), 1u) << x << "," << y;
    }
  }
}

TEST(PolarGrid, RingLevelsOfBothStyles) {
  const auto levels = [](GridStyle style) {
    std::vector<float> out;
    for (const GridRing& ring : gridRings(style)) out.push_back(ring.level);
    // Sorting leaves the order of the rings open. The linear list ends at -35 because -40 dB has
    // radius 0 there, while Arrl rings go on to -50.
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(levels(GridStyle::LinearDb),
            (std::vector<float>{-35, -30, -27.5f, -25, -22.5f, -20, -17.5f, -15, -12.5f, -10, -7.5f,
                                -5, -2.5f, 0}));
  EXPECT_EQ(levels(GridStyle::Arrl),
            (std::vector<float>{-50, -40, -35, -30, -25, -20, -18, -15, -12, -10,
                                -9,  -8,  -7,  -6,  -5,  -4,  -3,  -2,  -1,  0}));
}

}  // namespace
}  // namespace tarvo::plot
