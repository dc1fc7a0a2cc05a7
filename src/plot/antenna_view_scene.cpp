/*
 * Turns the antenna, its pulses, currents and pattern into lists of pixels, then paints those
 * lists. buildViewScene does all the projecting without touching the screen, and drawViewScene
 * works from the finished ViewScene. The axes and the pattern go through the fixed projection;
 * wires, pulse marks, currents, the origin marker and open ends go through the placed one. Wires
 * and pulses are numbered from 1: wire w is at wires[w - 1], while the pulse tables are indexed by
 * the number itself. Marker sizes derive from scene.sx and scene.sy, so these are set before
 * addAxes runs.
 */
#include "plot/antenna_view_scene.h"

#include <algorithm>
#include <cmath>

namespace tarvo::plot {

namespace {

constexpr float kAxisLength = 0.9f;     // of h
constexpr float kPatternRadius = 0.9f;  // of h, for the outer ring
constexpr float kCurrentLength = 5.0f;  // of s, for the largest current at current zoom 1
// Floor for the largest current, so that the division by it stays defined when every current is
// zero.
constexpr float kSmallestMaximum = 1e-25f;
constexpr std::uint16_t kDashed = 0xCCCC;

Point3 plus(Point3 a, Point3 b, float k) { return {a.x + b.x * k, a.y + b.y * k, a.z + b.z * k}; }

// Holds references to the frame and window, so a Mapper must not outlive the SceneInputs it was
// made from.
struct Mapper {
  const ViewFrame& frame;
  const WorldWindow& window;
  Projection projection;
  Pixel operator()(Point3 p) const { return toPixel(frame, window, projection(p)); }
};

// A pulse number 1..N with a centre point: only such pulses have a position.
bool placedPulse(const solver::PulseLayout& layout, int p) {
  // The pulse table is indexed by the pulse number, so it needs pulseCount + 1 entries: with 5
  // entries, pulse 5 is refused even if pulseCount is 5. centrePoint is asked only after this
  // test.
  if (p < 1 || p > layout.pulseCount || p >= static_cast<int>(layout.pulses.size())) return false;
  const int point = layout.centrePoint(p);
  return point >= 1 && point < static_cast<int>(layout.points.size());
}

// Does no range checks; call it only for a pulse that placedPulse has accepted.
Point3 pulsePosition(const solver::PulseLayout& layout, int p) {
  return layout.points[static_cast<std::size_t>(layout.centrePoint(p))];
}

// Stroke letters of the axis names, a pixels high and wide around a centre.
void addLetter(std::vector<Segment>& out, char letter, Pixel c, int ax, int ay) {
  // dx and dy run from -1 to 1, with -1 for dy at the top, as the arms of the Y show.
  const auto at = [&](int dx, int dy) { return Pixel{c.x + dx * ax, c.y + dy * ay}; };
  switch (letter) {
    case 'X':
      out.push_back({at(-1, -1), at(1, 1)});
      out.push_back({at(-1, 1), at(1, -1)});
      break;
    case 'Y':
      out.push_back({at(-1, -1), at(0, 0)});
      out.push_back({at(1, -1), at(0, 0)});
      out.push_back({at(0, 0), at(0, 1)});
      break;
    // Any letter other than X and Y is drawn as a Z.
    default:
      out.push_back({at(-1, -1), at(1, -1)});
      out.push_back({at(1, -1), at(-1, 1)});
      out.push_back({at(-1, 1), at(1, 1)});
      break;
  }
}

void addAxes(const SceneInputs& in, ViewScene& scene) {
  const Mapper fixed{in.frame, in.window, fixedProjection(in.state)};
  const float length = kAxisLength * in.window.h;
  scene.axisOrigin = fixed({0, 0, 0});
  const std::array<Point3, 3> tips{Point3{length, 0, 0}, Point3{0, length, 0},
                                   Point3{0, 0, length}};
  // Half the letter's width; the floor of 2 pixels keeps its strokes apart in a small window.
  const int ax = std::max(2, static_cast<int>(std::nearbyint(0.8f * scene.sx)));
  const int ay = std::max(2, static_cast<int>(std::nearbyint(0.8f * scene.sy)));
  for (std::size_t i = 0; i < 3; ++i) {
    scene.axisTips[i] = fixed(tips[i]);
    // The letter sits a little beyond the tip, away from the origin.
    const float dx = static_cast<float>(scene.axisTips[i].x - scene.axisOrigin.x);
    const float dy = static_cast<float>(scene.axisTips[i].y - scene.axisOrigin.y);
    const float d = std::hypot(dx, dy);
    // An axis pointing nearly at the viewer projects to a pixel or less and has no usable
    // direction, so its letter goes to the upper right instead. This also avoids dividing by zero.
    const float ux = d > 1 ? dx / d : 1, uy = d > 1 ? dy / d : -1;
    // With ax = 4 and an axis pointing right, the centre lies 10 pixels beyond the tip and the
    // letter's near edge 6 pixels.
    const Pixel centre{scene.axisTips[i].x + static_cast<int>(std::nearbyint(ux * 2.5f * ax)),
                       scene.axisTips[i].y + static_cast<int>(std::nearbyint(uy * 2.5f * ay))};
    addLetter(scene.axisLetters, "XYZ"[i], centre, ax, ay);
  }
  const Placement& p = in.state.placement();
  // Exact comparison with zero: any world offset makes the axes dashed, while the screen offsets
  // and the zoom have no say.
  scene.axesSolid = p.px == 0 && p.py == 0 && p.pz == 0;
}

void addPattern(const SceneInputs& in, ViewScene& scene) {
  if (in.pattern == nullptr || in.state.pattern == PatternDisplay::Off) return;
  const farfield::TraceStore& store = *in.pattern;
  if (store.empty()) return;
  const int n = store.pointCount(0);
  if (n < 1) return;
  // The radius depends on the gain relative to the trace's own maximum, so a full pass must find
  // that maximum before any point is placed.
  float maximum = -1e30f;
  for (int p = 1; p <= n; ++p)
    maximum = std::max(maximum, store.sample(p, farfield::kFieldTotal, 0));
  const Mapper fixed{in.frame, in.window, fixedProjection(in.state)};
  const description::PatternSpec& spec = in.description.pattern;
  const float outer = kPatternRadius * in.window.h;
  scene.pattern.reserve(static_cast<std::size_t>(n));
  for (int p = 1; p <= n; ++p) {
    const float angle = store.sample(p, farfield::kFieldAngle, 0);
    // The difference is 0 dB at the strongest point and negative elsewhere; the result is a
    // fraction of the outer ring's world radius.
    const float r = ringRadius(store.sample(p, farfield::kFieldTotal, 0) - maximum, in.gridStyle);
    scene.pattern.push_back(fixed(patternPoint(spec.plotType, angle, spec.fixedAngle, r * outer)));
  }
  if (in.state.pattern != PatternDisplay::Spokes) return;
  const int k = spokeStep(n, store.sample(1, farfield::kFieldAngle, 0),
                          store.sample(n, farfield::kFieldAngle, 0));
  // scene.pattern holds point p at index p - 1 and must be complete before the spokes copy from
  // it.
  for (int p = 1; p <= n; p += k) scene.spokeTips.push_back(scene.pattern[std::size_t(p - 1)]);
  // Adds the last point when the step misses it: with n = 10 and k = 4 the loop takes 1, 5 and 9,
  // and 10 is added here. With n = 9 the loop has already reached the end.
  if ((n - 1) % k != 0) scene.spokeTips.push_back(scene.pattern.back());
}

// Wire w counts from 1, and end is 0 for end1 or 1 for end2. The end counts as open when its
// junctionOwner entry is the wire's own negated number, so -3 for wire 3.
bool openEnd(const SceneInputs& in, int w, int end) {
  const solver::PulseLayout& layout = in.layout;
  if (w >= static_cast<int>(layout.junctionOwner.size())) return false;
  if (layout.junctionOwner[std::size_t(w)][std::size_t(end)] != -w) return false;
  const description::Wire& wire = in.description.wires[std::size_t(w - 1)];
  const float z = end == 0 ? wire.end1.z : wire.end2.z;
  return in.description.groundType == description::GroundType::FreeSpace ||
         z != 0;  // an end on the ground is connected
}

// Needs in.currents to be non-null and pulsesOfWire to have an entry for every wire number,
// holding placed pulses only; the caller guarantees both.
void addCurrents(const SceneInputs& in, const Mapper& placed, ViewScene& scene,
                 const std::vector<std::vector<int>>& pulsesOfWire) {
  const std::vector<std::complex<float>>& currents = *in.currents;
  const solver::PulseLayout& layout = in.layout;
  const AntennaViewState& state = in.state;
  // One maximum serves all wires, so the heights of their curves can be compared with each other.
  double largest = kSmallestMaximum;
  for (int p = 1; p <= layout.pulseCount && p < static_cast<int>(currents.size()); ++p) {
    largest = std::max(largest, std::hypot(double(currents[std::size_t(p)].real()),
                                           double(currents[std::size_t(p)].imag())));
  }
  const float zoom = state.placement().zoom;
  // Dividing by the placement's zoom makes up for the zoom in the placed projection, so the
  // curve's height on screen does not grow with it. At zoom 2 and current zoom 1 the world length
  // is 2.5 s.
  const float length = kCurrentLength * in.window.s * state.currentZoom / zoom;
  // The phase markers leave out currentZoom, so they keep their size when the curves are enlarged.
  const float marker = kCurrentLength * in.window.s / zoom;
  const auto& wires = in.description.wires;
  for (std::size_t w = 1; w <= wires.size(); ++w) {
    const CurrentAxes axes = currentAxes(wires[w - 1].end1, wires[w - 1].end2);
    // Such a wire adds no curve, so an index into currentCurves is not a wire number.
    if (!axes.valid) continue;
    // The curve starts on end 1 and closes on end 2, so a wire without pulses still gives a
    // straight line.
    std::vector<Pixel> curve{placed(wires[w - 1].end1)};
    for (int p : pulsesOfWire[w]) {
      if (p >= static_cast<int>(currents.size())) continue;
      const std::complex<float> i = currents[std::size_t(p)];
      const Point3 at = pulsePosition(layout, p);
      Point3 tip;
      if (state.phasor) {
        // The real part goes along u1 and the imaginary part along u2. With a largest magnitude of
        // 5, a current of 3 + 4i moves 0.6 of the length along u1 and 0.8 along u2.
        tip = plus(plus(at, axes.u1, float(i.real() / largest) * length), axes.u2,
                   float(i.imag() / largest) * length);
      } else {
        const double magnitude = std::hypot(double(i.real()), double(i.imag()));
        // Without the phasor display the phase is dropped: the same 3 + 4i goes the full length
        // along u1.
        tip = plus(at, axes.u1, float(magnitude / largest) * length);
      }
      curve.push_back(placed(tip));
    }
    curve.push_back(placed(wires[w - 1].end2));
    scene.currentCurves.push_back({std::move(curve), std::nullopt});

    if (!(state.phasor && state.phaseIndicator) || w >= layout.endPulse.size()) continue;
    const int e1 = layout.endPulse[w][0], e2 = layout.endPulse[w][1];
    // Takes the pulse midway between the two end pulses, rounded down: 4 and 9 give 6. If one end
    // has no pulse the other is used; if both are 0, p is 0 and placedPulse refuses it.
    const int p = e1 != 0 && e2 != 0 ? (e1 + e2) / 2 : (e1 != 0 ? e1 : e2);
    if (!placedPulse(layout, p)) continue;
    const Point3 at = pulsePosition(layout, p);
    scene.currentCurves.back().markers = PhaseMarkers{placed(at), placed(plus(at, axes.u1, marker)),
                                                      placed(plus(at, axes.u2, marker))};
  }
}

}  // namespace

ViewScene buildViewScene(const SceneInputs& in) {
  ViewScene scene;
  scene.sx = in.window.s * pixelsPerUnitX(in.frame, in.window);
  scene.sy = in.window.s * pixelsPerUnitY(in.frame, in.window);
  addAxes(in, scene);
  addPattern(in, scene);

  const Mapper placed{in.frame, in.window, placedProjection(in.state, in.window)};
  const auto& wires = in.description.wires;
  scene.wires.reserve(wires.size());
  for (const description::Wire& wire : wires)
    scene.wires.push_back({placed(wire.end1), placed(wire.end2)});

  const solver::PulseLayout& layout = in.layout;
  for (const description::Source& source : in.description.sources) {
    // A source or load whose pulse has no position is left out of the scene.
    if (placedPulse(layout, source.pulse))
      scene.sources.push_back(placed(pulsePosition(layout, source.pulse)));
  }
  for (const description::Load& load : in.description.loads) {
    if (placedPulse(layout, load.pulse))
      scene.loads.push_back(placed(pulsePosition(layout, load.pulse)));
  }

  // Entry 0 stays empty so that a wire number can be the index.
  std::vector<std::vector<int>> pulsesOfWire(wires.size() + 1);
  // Ascending pulse numbers fix the order in which addCurrents joins the tips of each wire.
  for (int p = 1; p <= layout.pulseCount; ++p) {
    if (!placedPulse(layout, p)) continue;
    const solver::Pulse& pulse = layout.pulses[std::size_t(p)];
    if (pulse.wire >= 1 && pulse.wire <= static_cast<int>(wires.size()))
      pulsesOfWire[std::size_t(pulse.wire)].push_back(p);
    if (in.state.segmentDots) {
      // The signs are ignored, so halves 3 and -3 belong to one wire, while 3 and -4 join two
      // wires and mark a junction.
      const bool junction = std::abs(pulse.halfWire1) != std::abs(pulse.halfWire2);
      scene.dots.push_back({placed(pulsePosition(layout, p)), junction});
    }
  }
  if (in.currents != nullptr && in.state.currentsShown)
    addCurrents(in, placed, scene, pulsesOfWire);

  scene.origin = placed({0, 0, 0});
  if (in.state.unconnectedEnds) {
    for (int w = 1; w <= static_cast<int>(wires.size()); ++w) {
      if (openEnd(in, w, 0)) scene.openEnds.push_back(placed(wires[std::size_t(w - 1)].end1));
      if (openEnd(in, w, 1)) scene.openEnds.push_back(placed(wires[std::size_t(w - 1)].end2));
    }
  }
  return scene;
}

void setDrawingViewport(platform::Graphics& graphics, const ViewFrame& frame) {
  graphics.resetWindow();
  graphics.setViewport(frame.left(), frame.top(), frame.right(), frame.bottom());
}

namespace {

void line(platform::Graphics& g, Pixel a, Pixel b, int colour, std::uint16_t pattern = 0xFFFF) {
  g.line(a.x, a.y, b.x, b.y, colour, pattern);
}

void polyline(platform::Graphics& g, const std::vector<Pixel>& points, int colour) {
  // Lists with fewer than two points draw nothing, so an absent pattern needs no test by the
  // caller.
  for (std::size_t i = 1; i < points.size(); ++i) line(g, points[i - 1], points[i], colour);
}

}  // namespace

void drawViewScene(platform::Graphics& g, const ViewFrame& frame, const ViewScene& scene,
                   const ViewColours& colours, int highlightedWire) {
  setDrawingViewport(g, frame);
  // The viewport must be set first, since it limits what is cleared.
  g.clearViewport(0);
  const auto colour = [&](ViewItem item) { return colours[static_cast<std::size_t>(item)]; };
  // Ratio of vertical to horizontal pixel size, which gives circles the same proportions as the
  // boxes and crosses.
  const double aspect = scene.sx > 0 ? scene.sy / scene.sx : 1.0;

  const std::uint16_t axisPattern = scene.axesSolid ? 0xFFFF : kDashed;
  for (const Pixel& tip : scene.axisTips)
    line(g, scene.axisOrigin, tip, colour(kItemAxes), axisPattern);
  for (const Segment& s : scene.axisLetters) line(g, s.from, s.to, colour(kItemAxes));

  polyline(g, scene.pattern, colour(kItemPattern));
  for (const Pixel& tip : scene.spokeTips) line(g, scene.axisOrigin, tip, colour(kItemPattern));

  for (std::size_t w = 0; w < scene.wires.size(); ++w) {
    // Index w holds wire w + 1, so a highlightedWire of 0 matches no wire.
    const bool highlighted = static_cast<int>(w) + 1 == highlightedWire;
    line(g, scene.wires[w].from, scene.wires[w].to,
         colour(highlighted ? kItemHighlightedWires : kItemWires));
  }

  const int bx = std::max(2, static_cast<int>(std::nearbyint(0.7f * scene.sx)));
  const int by = std::max(2, static_cast<int>(std::nearbyint(0.7f * scene.sy)));
  for (const Pixel& p : scene.sources)
    g.circle(p.x, p.y, std::max(2.0f, scene.sx), colour(kItemSourcesLoads), aspect);
  for (const Pixel& p : scene.loads)
    g.box(p.x - bx, p.y - by, p.x + bx, p.y + by, colour(kItemSourcesLoads), false);

  // At least one pixel, so the dots survive in a small window.
  const double dotRadius = std::max(1.0, 0.3 * scene.sx);
  for (const ViewScene::Dot& dot : scene.dots) {
    g.circle(dot.at.x, dot.at.y, dotRadius,
             colour(dot.junction ? kItemConnections : kItemSegmentDots), aspect);
  }

  for (const ViewScene::CurrentCurve& curve : scene.currentCurves) {
    polyline(g, curve.points, colour(kItemCurrents));
    if (!curve.markers) continue;
    line(g, curve.markers->base, curve.markers->realTip, colour(kItemPhaseMarkers));
    line(g, curve.markers->base, curve.markers->imaginaryTip, colour(kItemPhaseMarkers), kDashed);
  }

  // Two concentric circles form the marker; for sx of 4 or less they stay at radii 2 and 1.
  g.circle(scene.origin.x, scene.origin.y, std::max(2.0f, scene.sx / 2), colour(kItemOriginMarker),
           aspect);
  g.circle(scene.origin.x, scene.origin.y, std::max(1.0f, scene.sx / 4), colour(kItemOriginMarker),
           aspect);

  const int xx = std::max(2, static_cast<int>(std::nearbyint(0.75f * scene.sx)));
  const int xy = std::max(2, static_cast<int>(std::nearbyint(0.75f * scene.sy)));
  for (const Pixel& p : scene.openEnds) {
    line(g, {p.x - xx, p.y - xy}, {p.x + xx, p.y + xy}, colour(kItemUnconnectedEnds));
    line(g, {p.x - xx, p.y + xy}, {p.x + xx, p.y - xy}, colour(kItemUnconnectedEnds));
  }
}

}  // namespace tarvo::plot
