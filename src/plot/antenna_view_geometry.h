#pragma once
// The pure geometry of the antenna view: the viewport of each mode, the world window
// around the antenna, the projection of world points and their pixels, the zoom and
// offset steps, the pattern's world points and spokes, and the directions in which the
// currents are drawn. Nothing here touches a screen.
#include <vector>

#include "description/antenna_description.h"
#include "plot/antenna_view_state.h"

namespace tarvo::plot {

using description::Point3;

// The view's screen in one graphics mode: size, text rows, and the viewport's half-sizes
// and centre in pixels (y grows downwards).
struct ViewFrame {
  int mode = 12;
  int width = 640, height = 480;
  int textRows = 30;
  int cellHeight = 16;
  int rx = 0, ry = 0;
  int cx = 0, cy = 0;
  int left() const { return cx - rx; }
  int right() const { return cx + rx; }
  int top() const { return cy - ry; }
  int bottom() const { return cy + ry; }
};
ViewFrame viewFrame(int mode, bool menuShown);

// The world window: half-height h and half-width w (metres), the base step s = h / 50,
// the antenna size and the centre the drawing is placed relative to.
struct WorldWindow {
  float size = 1;
  float h = 1.15f, w = 1.15f, s = 0.023f;
  Point3 centre{};  // the bounding-box centre when centred, else the origin
};
// A size that is 0 or not finite (all wire ends at the origin, a huge coordinate) is
// taken as 1 m, so the window is never degenerate.
WorldWindow worldWindow(const std::vector<description::Wire>& wires, bool centred, bool menuShown);

// A projected point in world-window units (y upwards).
struct ViewPoint {
  float x = 0, y = 0;
};

struct Projection {
  float cosTheta = 1, sinTheta = 0, cosPhi = 1, sinPhi = 0;
  Point3 shift{};  // added to every point: the world offset, less the centre when centred
  float zoom = 1;
  float ox = 0, oy = 0;  // screen offset
  ViewPoint operator()(Point3 p) const;
};
// The projection of the wires and their marks: the placement's offsets and zoom.
Projection placedProjection(const AntennaViewState& state, const WorldWindow& window);
// The projection of the axes and the pattern: no world offset, zoom 1.
Projection fixedProjection(const AntennaViewState& state);

// Viewport-relative pixel of a projected point; coordinates too large (or NaN) are held
// far outside the viewport, where the primitives clip them.
struct Pixel {
  int x = 0, y = 0;
  bool operator==(const Pixel&) const = default;
};
Pixel toPixel(const ViewFrame& frame, const WorldWindow& window, ViewPoint point);
// Pixels per world-window unit, horizontally and vertically.
float pixelsPerUnitX(const ViewFrame& frame, const WorldWindow& window);
float pixelsPerUnitY(const ViewFrame& frame, const WorldWindow& window);

inline constexpr float kMaxZoom = 100.0f;
inline constexpr float kMinZoom = 0.01f;
inline constexpr float kZoomStep = 1.1f;
float zoomIn(float zoom);   // x 1.1, at most 100
float zoomOut(float zoom);  // / 1.1, at least 0.01

// A world-offset component moved by `delta`; a result whose magnitude is below s / zoom
// is exactly 0.
float movedOffset(float value, float delta, float s, float zoom);
// After a world-offset change every component of the placement whose magnitude is below
// s / zoom is exactly 0, also one left small by an earlier zoom change.
void snapWorldOffset(Placement& placement, float s);

inline constexpr float kFiveDegrees = 0.0872665f;
inline constexpr float kNinetyDegrees = 1.5707963f;
inline constexpr float kOneEightyDegrees = 3.1415927f;

// The world point of a pattern sample at distance rho: an azimuth pattern ('A') at
// azimuth `angleDeg` and fixed elevation, or an elevation pattern at elevation
// `angleDeg` and fixed azimuth.
Point3 patternPoint(description::PlotType plotType, float angleDeg, float fixedDeg, float rho);

// One spoke per 10 degrees: k = round(10 (n - 1) / (last - first)), at least 1; 1000 when
// the pattern has fewer than 2 points or no angular extent.
int spokeStep(int pointCount, float firstDeg, float lastDeg);

// The directions in which a wire's current is drawn: u1 in the vertical plane through
// the wire, u2 horizontal. Not valid for a wire of no length (or non-finite ends).
struct CurrentAxes {
  Point3 u1{}, u2{};
  bool valid = false;
};
CurrentAxes currentAxes(Point3 end1, Point3 end2);

}  // namespace tarvo::plot
