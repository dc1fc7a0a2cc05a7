/*
 * Turns wire coordinates and the view state into pixels, in stages. viewFrame sizes the viewport
 * for a graphics mode and worldWindow fits a window around the wires. A Projection then rotates,
 * zooms and offsets a world point, and toPixel scales the result into the viewport. Frame and
 * window must be built with the same menuShown, because both change their width with it. The
 * remaining functions are independent helpers for offsets, pattern points, spokes and current
 * directions.
 */
#include "plot/antenna_view_geometry.h"

#include <algorithm>
#include <cmath>

#include "plot/plot_geometry.h"
#include "screens/graphics.h"

namespace tarvo::plot {

namespace {

constexpr float kWindowPerSize = 1.15f;
constexpr float kStepsPerHalfHeight = 50.0f;
constexpr float kMenuHiddenAspect = 0.75f;
constexpr double kFarOutside = 1.0e6;  // pixels: beyond any page, still an int
constexpr float kVertical = 1e-10f;

int roundToInt(double x) { return static_cast<int>(std::nearbyint(x)); }

int heldPixel(double x) {
  // NaN must be caught first: clamp would pass it through, and converting it to int is undefined.
  if (std::isnan(x)) return static_cast<int>(kFarOutside);
  return roundToInt(std::clamp(x, -kFarOutside, kFarOutside));
}

float distance(Point3 a, Point3 b) {
  // Squares of large float coordinates would overflow in float, so the sum is formed in double.
  const double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

}  // namespace

ViewFrame viewFrame(int mode, bool menuShown) {
  const platform::ModeSize size = platform::modeSize(mode);
  ViewFrame f;
  f.mode = mode;
  f.width = size.width;
  f.height = size.height;
  f.textRows = size.textRows;
  f.cellHeight = size.cellHeight;
  const float w = static_cast<float>(size.width);
  const float h = static_cast<float>(size.height);
  f.ry = roundToInt(0.47f * h - 3);
  // With the menu, 640 x 480 gives ry = 223 and rx = 223 * 640 / 480 * 0.75 = 223; without it rx =
  // 316. The test on h avoids dividing by zero.
  f.rx = menuShown && h > 0 ? roundToInt(static_cast<float>(f.ry) * w / h * 0.75f)
                            : size.width / 2 - 4;
  // The right edge stays at width - 2 in both cases, so the menu takes its room on the left.
  f.cx = size.width - f.rx - 2;
  f.cy = roundToInt(0.06f * h + static_cast<float>(f.ry));
  return f;
}

WorldWindow worldWindow(const std::vector<description::Wire>& wires, bool centred, bool menuShown) {
  WorldWindow window;
  if (centred && !wires.empty()) {
    Point3 low = wires.front().end1, high = low;
    for (const description::Wire& wire : wires) {
      for (const Point3& p : {wire.end1, wire.end2}) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
      }
    }
    window.centre = {(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2};
  }
  float size = 0;
  for (const description::Wire& wire : wires) {
    size = std::max({size, distance(wire.end1, window.centre), distance(wire.end2, window.centre)});
  }
  // Testing the widest derived value keeps h and w finite as well as size. The negated comparison
  // also catches NaN.
  if (!(size > 0) || !std::isfinite(size * kWindowPerSize / kMenuHiddenAspect)) size = 1;
  if (!std::isfinite(window.centre.x + window.centre.y + window.centre.z)) window.centre = {};
  window.size = size;
  window.h = kWindowPerSize * size;
  window.w = menuShown ? window.h : window.h / kMenuHiddenAspect;
  window.s = window.h / kStepsPerHalfHeight;
  return window;
}

ViewPoint Projection::operator()(Point3 p) const {
  // The shift comes before rotation and zoom, so zooming works about the shifted origin; ox and oy
  // are added last and do not grow with zoom.
  const float x = p.x + shift.x, y = p.y + shift.y, z = p.z + shift.z;
  return {(x * cosPhi - y * sinPhi) * zoom + ox,
          (z * cosTheta + (y * cosPhi + x * sinPhi) * sinTheta) * zoom + oy};
}

Projection fixedProjection(const AntennaViewState& state) {
  Projection p;
  p.cosTheta = std::cos(state.elevation);
  p.sinTheta = std::sin(state.elevation);
  p.cosPhi = std::cos(state.azimuth);
  p.sinPhi = std::sin(state.azimuth);
  p.ox = state.placement().ox;
  p.oy = state.placement().oy;
  return p;
}

Projection placedProjection(const AntennaViewState& state, const WorldWindow& window) {
  // Starting from the fixed projection keeps wires and axes under the same rotation and screen
  // offset.
  Projection p = fixedProjection(state);
  const Placement& placement = state.placement();
  p.shift = {placement.px - window.centre.x, placement.py - window.centre.y,
             placement.pz - window.centre.z};
  p.zoom = placement.zoom;
  return p;
}

float pixelsPerUnitX(const ViewFrame& frame, const WorldWindow& window) {
  return static_cast<float>(frame.rx) / window.w;
}

float pixelsPerUnitY(const ViewFrame& frame, const WorldWindow& window) {
  return static_cast<float>(frame.ry) / window.h;
}

Pixel toPixel(const ViewFrame& frame, const WorldWindow& window, ViewPoint point) {
  // Maps -w..w to 0..2 rx; the next line flips y, so +h becomes row 0.
  const double x = (double(point.x) + window.w) * frame.rx / window.w;
  const double y = (double(window.h) - point.y) * frame.ry / window.h;
  return {heldPixel(x), heldPixel(y)};
}

float zoomIn(float zoom) { return std::min(zoom * kZoomStep, kMaxZoom); }
float zoomOut(float zoom) { return std::max(zoom / kZoomStep, kMinZoom); }

float movedOffset(float value, float delta, float s, float zoom) {
  const float moved = value + delta;
  // The threshold shrinks as zoom grows: s = 0.023 at zoom 2 snaps below 0.0115. From 0, a delta
  // smaller than that has no effect.
  return std::fabs(moved) < s / zoom ? 0.0f : moved;
}

void snapWorldOffset(Placement& placement, float s) {
  for (float* offset : {&placement.px, &placement.py, &placement.pz}) {
    if (std::fabs(*offset) < s / placement.zoom) *offset = 0;
  }
}

Point3 patternPoint(description::PlotType plotType, float angleDeg, float fixedDeg, float rho) {
  const float a = angleDeg * kDegreesToRadians;
  const float f = fixedDeg * kDegreesToRadians;
  if (plotType == description::PlotType::Azimuth) {
    return {rho * std::cos(a) * std::cos(f), rho * std::sin(a) * std::cos(f), rho * std::sin(f)};
  }
  // Elevations beyond 90 degrees make cos(a) negative and land on the opposite side: 120 degrees
  // at fixed azimuth 0 gives x = -0.5 rho.
  return {rho * std::cos(a) * std::cos(f), rho * std::cos(a) * std::sin(f), rho * std::sin(a)};
}

int spokeStep(int pointCount, float firstDeg, float lastDeg) {
  constexpr int kNoSpokes = 1000;
  const float span = std::fabs(lastDeg - firstDeg);
  if (pointCount < 2 || !(span > 0) || !std::isfinite(span)) return kNoSpokes;
  // 361 points over 360 degrees give 10; 19 points give 0.5, which the clamp raises to 1.
  const float k = std::nearbyint(10.0f * static_cast<float>(pointCount - 1) / span);
  return static_cast<int>(std::clamp(k, 1.0f, float(kNoSpokes)));
}

CurrentAxes currentAxes(Point3 end1, Point3 end2) {
  const float length = distance(end1, end2);
  CurrentAxes axes;
  if (!(length > 0) || !std::isfinite(length)) return axes;
  const float dx = (end2.x - end1.x) / length;
  const float dy = (end2.y - end1.y) / length;
  const float dz = (end2.z - end1.z) / length;
  // Rounding can make |dz| a little above 1: the root of a negative is taken as 0.
  const float h = std::sqrt(std::max(0.0f, 1 - dz * dz));
  // A vertical wire has no horizontal direction and h would be a zero divisor, so fixed axes are
  // used.
  if (h < kVertical) {
    axes.u1 = {-1, 0, 0};
    axes.u2 = {0, 1, 0};
  } else {
    // For direction (0.6, 0, 0.8), h is 0.6 and u1 is (-0.8, 0, 0.6): perpendicular to the wire
    // and pointing upwards.
    axes.u1 = {-dx * dz / h, -dy * dz / h, h};
    axes.u2 = {-dy, dx, 0};
  }
  axes.valid = true;
  return axes;
}

}  // namespace tarvo::plot
