#include "plot/antenna_view_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvo::plot {
namespace {

description::Wire wire(Point3 a, Point3 b) {
  description::Wire w;
  w.end1 = a;
  w.end2 = b;
  w.segments = 1;
  return w;
}

TEST(AntennaViewGeometry, ViewportOfEachMode) {
  struct Case {
    int mode;
    bool menu;
    int rx, ry, cx, cy;
  };
  // ry = round(0.47 H - 3); rx = round(ry W / H 0.75), or W / 2 - 4 without the menu;
  // centre x = W - rx - 2, y = round(0.06 H + ry).
  const Case cases[] = {{12, true, 223, 223, 415, 252}, {12, false, 316, 223, 322, 252},
                        {9, true, 222, 162, 416, 183},  {9, false, 316, 162, 322, 183},
                        {3, true, 250, 161, 468, 182},  {2, true, 218, 91, 420, 103},
                        {2, false, 316, 91, 322, 103}};
  for (const Case& c : cases) {
    const ViewFrame f = viewFrame(c.mode, c.menu);
    EXPECT_EQ(f.rx, c.rx) << c.mode << c.menu;
    EXPECT_EQ(f.ry, c.ry) << c.mode << c.menu;
    EXPECT_EQ(f.cx, c.cx) << c.mode << c.menu;
    EXPECT_EQ(f.cy, c.cy) << c.mode << c.menu;
  }
  EXPECT_EQ(viewFrame(12, true).textRows, 30);
  EXPECT_EQ(viewFrame(9, true).textRows, 25);
}

TEST(AntennaViewGeometry, WorldWindowAroundTheAntenna) {
  struct Case {
    std::vector<description::Wire> wires;
    bool centred, menu;
    float size, h, w;
    Point3 centre;
  };
  const float big = 3e38f;
  const Case cases[] = {
      // The farthest end from the origin is 5 m away.
      {{wire({0, 0, 0}, {3, 4, 0})}, false, true, 5, 5.75f, 5.75f, {0, 0, 0}},
      {{wire({0, 0, 0}, {3, 4, 0})}, false, false, 5, 5.75f, 5.75f / 0.75f, {0, 0, 0}},
      // Centred: from the bounding-box centre (1.5, 2, 0), 2.5 m.
      {{wire({0, 0, 0}, {3, 4, 0})}, true, true, 2.5f, 2.875f, 2.875f, {1.5f, 2, 0}},
      // All ends at the origin, or a size that is not finite: 1 m.
      {{wire({0, 0, 0}, {0, 0, 0})}, false, true, 1, 1.15f, 1.15f, {0, 0, 0}},
      {{}, true, true, 1, 1.15f, 1.15f, {0, 0, 0}},
      {{wire({-big, 0, 0}, {big, big, big})}, false, true, 1, 1.15f, 1.15f, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    const WorldWindow window = worldWindow(c.wires, c.centred, c.menu);
    EXPECT_FLOAT_EQ(window.size, c.size);
    EXPECT_FLOAT_EQ(window.h, c.h);
    EXPECT_FLOAT_EQ(window.w, c.w);
    EXPECT_FLOAT_EQ(window.s, c.h / 50);
    EXPECT_FLOAT_EQ(window.centre.x, c.centre.x);
    EXPECT_FLOAT_EQ(window.centre.y, c.centre.y);
  }
}

TEST(AntennaViewGeometry, ProjectionOfWorldPoints) {
  struct Case {
    float theta, phi;
    Placement placement;
    Point3 point;
    float x, y;
  };
  const float t30 = kThirtyDegrees;
  const Case cases[] = {
      // Looking horizontally along y: x to the right, z up.
      {0, 0, {}, {1, 0, 0}, 1, 0},
      {0, 0, {}, {0, 0, 1}, 0, 1},
      {0, 0, {}, {0, 1, 0}, 0, 0},
      // From the z axis (Alt-Z): x to the right, y up.
      {kNinetyDegrees, 0, {}, {1, 0, 0}, 1, 0},
      {kNinetyDegrees, 0, {}, {0, 1, 0}, 0, 1},
      // From the x axis (Alt-X): y to the right, z up.
      {0, -kNinetyDegrees, {}, {0, 1, 0}, 1, 0},
      {0, -kNinetyDegrees, {}, {0, 0, 1}, 0, 1},
      // 30/30 degrees: X = x cos - y sin; Y = z cos + (y cos + x sin) sin.
      {t30, t30, {}, {1, 2, 3}, 0.8660254f - 1.0f, 3 * 0.8660254f + (1.7320508f + 0.5f) * 0.5f},
      // Offsets, zoom and screen offset.
      {0, 0, {1, 0, 2, 0.5f, -0.25f, 2}, {1, 0, 0}, 4.5f, 3.75f},
  };
  for (const Case& c : cases) {
    AntennaViewState state;
    state.elevation = c.theta;
    state.azimuth = c.phi;
    state.placements[0] = c.placement;
    const ViewPoint p = placedProjection(state, WorldWindow{})(c.point);
    EXPECT_NEAR(p.x, c.x, 1e-5f);
    EXPECT_NEAR(p.y, c.y, 1e-5f);
  }
}

TEST(AntennaViewGeometry, CentredPlacementShiftsTheCentreToTheMiddle) {
  AntennaViewState state;
  state.centred = true;
  const WorldWindow window = worldWindow({wire({2, 2, 2}, {4, 4, 4})}, true, true);
  const ViewPoint p = placedProjection(state, window)({3, 3, 3});
  EXPECT_NEAR(p.x, 0, 1e-6f);
  EXPECT_NEAR(p.y, 0, 1e-6f);
  // The axes and the pattern keep the origin in the middle.
  const ViewPoint o = fixedProjection(state)({0, 0, 0});
  EXPECT_EQ(o.x, 0);
  EXPECT_EQ(o.y, 0);
}

TEST(AntennaViewGeometry, PixelsOfTheWorldWindow) {
  const ViewFrame frame = viewFrame(12, true);  // rx = ry = 223
  WorldWindow window;
  window.h = window.w = 2;
  EXPECT_EQ(toPixel(frame, window, {0, 0}), (Pixel{223, 223}));
  EXPECT_EQ(toPixel(frame, window, {2, 2}), (Pixel{446, 0}));
  EXPECT_EQ(toPixel(frame, window, {-2, -2}), (Pixel{0, 446}));
  // Far outside and not finite: held outside the viewport, never undefined.
  EXPECT_EQ(toPixel(frame, window, {1e30f, 0}).x, 1000000);
  EXPECT_EQ(toPixel(frame, window, {NAN, 0}).x, 1000000);
}

TEST(AntennaViewGeometry, ZoomStopsAtItsBounds) {
  float zoom = 1;
  for (int i = 1; i <= 48; ++i) zoom = zoomIn(zoom);
  EXPECT_LT(zoom, 100);
  zoom = zoomIn(zoom);  // the 49th
  EXPECT_EQ(zoom, 100);
  for (int i = 0; i < 11; ++i) zoom = zoomIn(zoom);
  EXPECT_EQ(zoom, 100);
  // Without a lower bound enough presses reach 0 and the offsets divide by it.
  for (int i = 0; i < 2000; ++i) zoom = zoomOut(zoom);
  EXPECT_EQ(zoom, kMinZoom);
}

TEST(AntennaViewGeometry, WorldOffsetSnapsToZero) {
  const float s = 0.023f;
  for (float zoom : {1.0f, 1.1f, 0.37f, 87.0f}) {
    const float step = 2 * s / zoom;
    const float there = movedOffset(0, step, s, zoom);
    EXPECT_FLOAT_EQ(there, step);
    EXPECT_EQ(movedOffset(there, -step, s, zoom), 0.0f) << zoom;
    // Three steps out and three back.
    float v = 0;
    for (int i = 0; i < 3; ++i) v = movedOffset(v, 0.1f * step + step, s, zoom);
    for (int i = 0; i < 3; ++i) v = movedOffset(v, -(0.1f * step + step), s, zoom);
    EXPECT_EQ(v, 0.0f) << zoom;
  }
}

TEST(AntennaViewGeometry, OneSpokePerTenDegrees) {
  struct Case {
    int n;
    float first, last;
    int k;
  };
  const Case cases[] = {{361, 0, 360, 10},
                        {73, 0, 360, 2},
                        {37, 0, 360, 1},
                        {181, -90, 90, 10},
                        // Steps of 20 degrees and more give round(0.5) = 0 and below: at least 1.
                        {19, 0, 360, 1},
                        {7, 0, 360, 1},
                        {2, 0, 90, 1},
                        // Fewer than two points, or no angular extent: no spokes but the last.
                        {1, 0, 0, 1000},
                        {0, 0, 360, 1000},
                        {5, 30, 30, 1000}};
  for (const Case& c : cases) EXPECT_EQ(spokeStep(c.n, c.first, c.last), c.k) << c.n;
}

TEST(AntennaViewGeometry, PatternPoints) {
  struct Case {
    char type;
    float angle, fixed;
    Point3 p;
  };
  const Case cases[] = {{'A', 0, 0, {2, 0, 0}},  {'A', 90, 0, {0, 2, 0}},
                        {'A', 0, 90, {0, 0, 2}}, {'E', 90, 0, {0, 0, 2}},
                        {'E', 0, 90, {0, 2, 0}}, {'E', 180, 0, {-2, 0, 0}}};
  for (const Case& c : cases) {
    const Point3 p = patternPoint(description::plotTypeFromLetter(c.type), c.angle, c.fixed, 2);
    EXPECT_NEAR(p.x, c.p.x, 1e-4f);
    EXPECT_NEAR(p.y, c.p.y, 1e-4f);
    EXPECT_NEAR(p.z, c.p.z, 1e-4f);
  }
}

TEST(AntennaViewGeometry, CurrentDirections) {
  struct Case {
    Point3 a, b;
    bool valid;
    Point3 u1, u2;
  };
  const Case cases[] = {
      // Horizontal along x: u1 up, u2 horizontal across.
      {{0, 0, 0}, {2, 0, 0}, true, {0, 0, 1}, {0, 1, 0}},
      // Vertical: the fixed pair.
      {{0, 0, 0}, {0, 0, 3}, true, {-1, 0, 0}, {0, 1, 0}},
      // 45 degrees up along y.
      {{0, 0, 0}, {0, 1, 1}, true, {0, -0.7071068f, 0.7071068f}, {-0.7071068f, 0, 0}},
      // No length: no direction, no currents.
      {{1, 1, 1}, {1, 1, 1}, false, {}, {}},
      {{0, 0, 0}, {INFINITY, 0, 0}, false, {}, {}},
  };
  for (const Case& c : cases) {
    const CurrentAxes axes = currentAxes(c.a, c.b);
    ASSERT_EQ(axes.valid, c.valid);
    if (!c.valid) continue;
    EXPECT_NEAR(axes.u1.x, c.u1.x, 1e-6f);
    EXPECT_NEAR(axes.u1.y, c.u1.y, 1e-6f);
    EXPECT_NEAR(axes.u1.z, c.u1.z, 1e-6f);
    EXPECT_NEAR(axes.u2.x, c.u2.x, 1e-6f);
    EXPECT_NEAR(axes.u2.y, c.u2.y, 1e-6f);
  }
  // Nearly vertical: the root never sees a negative argument, so nothing is NaN.
  for (float x : {1e-7f, 1e-12f, 1e-20f}) {
    const CurrentAxes axes = currentAxes({0, 0, 0}, {x, 0, 10});
    EXPECT_TRUE(std::isfinite(axes.u1.x) && std::isfinite(axes.u1.y) && std::isfinite(axes.u1.z));
  }
}

TEST(AntennaViewState, ResetsAndPageFlipping) {
  AntennaViewState state;
  state.elevation = 1;
  state.placements[1].zoom = 5;
  state.currentZoom = 3;
  state.menuShown = false;
  state.colours[0] = 2;
  resetPosition(state);
  EXPECT_EQ(state.elevation, kThirtyDegrees);
  EXPECT_EQ(state.placements[1], Placement{});
  EXPECT_EQ(state.currentZoom, 1);
  EXPECT_FALSE(state.menuShown);  // switches and colours stay
  EXPECT_EQ(state.colours[0], 2);

  struct Case {
    int mode;
    const char* vdnf;
    bool monochrome, canFlip, noFlash, colours;
  };
  const Case cases[] = {{12, "", false, true, false, true},    {12, "ON", false, true, true, true},
                        {12, "ON", false, false, false, true},  // mode 9 cannot be set: stays off
                        {9, "", false, true, true, true},      {9, "OFF", false, true, false, true},
                        {3, "", false, true, true, false},     {2, "ON", false, true, false, false},
                        {12, "", true, true, false, false}};
  ViewColours configured = kDefaultViewColours;
  configured[0] = 3;
  for (const Case& c : cases) {
    fullReset(state, configured, ViewEnvironment{c.mode, c.vdnf, c.monochrome, c.canFlip});
    EXPECT_EQ(state.noFlash, c.noFlash) << c.mode << c.vdnf;
    EXPECT_EQ(state.colours, c.colours ? configured : kMonochromeViewColours) << c.mode;
    EXPECT_TRUE(state.menuShown && state.currentsShown && state.segmentDots);
    EXPECT_FALSE(state.unconnectedEnds || state.phasor || state.phaseIndicator);
  }
  EXPECT_TRUE(noFlashToggleAllowed({12, "", false, true}));
  EXPECT_FALSE(noFlashToggleAllowed({12, "OFF", false, true}));
  EXPECT_FALSE(noFlashToggleAllowed({9, "", false, true}));
  EXPECT_EQ(viewMode(12, true), 9);
  EXPECT_EQ(viewMode(12, false), 12);
  EXPECT_EQ(viewMode(3, true), 3);
}

}  // namespace
}  // namespace tarvo::plot
