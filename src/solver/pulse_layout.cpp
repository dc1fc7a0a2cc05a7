#include "solver/pulse_layout.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>

#include "solver/end_point_key.h"

namespace tarvo::solver {

using description::AntennaDescription;
using description::Wire;

namespace {

const Point3& endOf(const Wire& wire, int end) { return end == 1 ? wire.end1 : wire.end2; }

int signOf(int value) { return value < 0 ? -1 : 1; }

// Connection values of one wire: 0 open, -e on the ground, -g / +g joined to the same /
// the other end of the earlier wire g.
struct EndConnections {
  std::array<int, 2> value{0, 0};
};

// The first end of an earlier wire at each point, in wire then end order: the end NEC's
// and the layout's search over the earlier wires finds.
using FirstEnds = std::map<EndPointKey, std::pair<int, int>>;

EndConnections connectEnds(const AntennaDescription& d, int e, PulseLayout& layout,
                           FirstEnds& firstEnds) {
  const bool freeSpace = d.groundType == description::GroundType::FreeSpace;
  const Wire& wire = d.wires[static_cast<std::size_t>(e - 1)];
  EndConnections c;
  layout.junctionOwner[static_cast<std::size_t>(e)] = {-e, -e};
  for (int f = 1; f <= 2; ++f) {
    const Point3& end = endOf(wire, f);
    if (!freeSpace && end.z == 0) {
      c.value[static_cast<std::size_t>(f - 1)] = -e;
      continue;
    }
    const std::optional<EndPointKey> key = endPointKey(end);
    const auto found = key ? firstEnds.find(*key) : firstEnds.end();
    if (found == firstEnds.end()) continue;
    const auto [g, h] = found->second;
    c.value[static_cast<std::size_t>(f - 1)] = h == f ? -g : g;
    layout.junctionOwner[static_cast<std::size_t>(e)][static_cast<std::size_t>(f - 1)] = g;
    layout.junctionOwner[static_cast<std::size_t>(g)][static_cast<std::size_t>(h - 1)] = g;
  }
  // Kept after the search: a wire's own ends are not among the earlier wires'.
  for (int f = 1; f <= 2; ++f) {
    if (const std::optional<EndPointKey> key = endPointKey(endOf(wire, f)))
      firstEnds.emplace(*key, std::make_pair(e, f));
  }
  return c;
}

template <class P>
P pointFrom(const Point3& p) {
  return {p.x, p.y, p.z};
}

// The extra point beyond a connected end: one segment of the partner wire into it, or the
// mirror image below the ground of the point one segment up the wire.
template <class T, class P>
P extraPoint(const P& from, int connection, int e, const std::vector<P>& unitVector,
             const std::vector<T>& segmentLength, int direction) {
  const auto g = static_cast<std::size_t>(std::abs(connection));
  const T step = static_cast<T>(signOf(connection)) * segmentLength[g];
  // Both signs together point into the partner. For end 1 (direction -1) joined to end 1 of g, the
  // connection -g gives (-1)(-1) = +1 segment along g; joined to end 2, +g gives one segment back.
  const T stepXY = static_cast<T>(direction) * step;
  const T stepZ = connection == -e ? -stepXY : stepXY;
  const P& u = unitVector[g];
  return {from.x + stepXY * u.x, from.y + stepXY * u.y, from.z + stepZ * u.z};
}

// Unit vector, segment length and points of wire e in the precision T (points of type P),
// with the pulses first..last and the end connections c1, c2.
template <class T, class P>
void placeWire(const Wire& wire, int e, int c1, int c2, int first, int last, std::vector<P>& points,
               std::vector<P>& unitVector, std::vector<T>& segmentLength) {
  const auto we = static_cast<std::size_t>(e);
  const P delta{T(wire.end2.x) - T(wire.end1.x), T(wire.end2.y) - T(wire.end1.y),
                T(wire.end2.z) - T(wire.end1.z)};
  const T length = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
  // A zero-length wire (refused before any calculation) gets a zero unit vector rather
  // than NaN, so its points stay finite.
  if (length > 0) unitVector[we] = {delta.x / length, delta.y / length, delta.z / length};
  segmentLength[we] = length / static_cast<T>(wire.segments);

  const int firstPoint = first + 2 * e - 2;
  const int lastPoint = 2 * e + last;
  auto point = [&points](int q) -> P& { return points[static_cast<std::size_t>(q)]; };
  const P end1 = pointFrom<P>(wire.end1);
  if (last < first) {
    point(firstPoint) = end1;
    point(firstPoint + 1) = pointFrom<P>(wire.end2);
    return;
  }
  point(firstPoint) = c1 != 0 ? extraPoint<T>(end1, c1, e, unitVector, segmentLength, -1) : end1;
  const int end1Point = c1 != 0 ? firstPoint + 1 : firstPoint;
  for (int q = firstPoint + 1; q <= lastPoint; ++q) {
    const T t = static_cast<T>(q - end1Point) / static_cast<T>(wire.segments);
    point(q) = {end1.x + t * delta.x, end1.y + t * delta.y, end1.z + t * delta.z};
  }
  if (c2 != 0)
    point(lastPoint) = extraPoint<T>(point(lastPoint - 1), c2, e, unitVector, segmentLength, +1);
}

// Pulses of wire e after the pulses up to `lastPulse`.
int lastPulseOf(const Wire& wire, int firstPulse, int c1, int c2) {
  // Four segments have three inner junctions, so two open ends give 3 pulses, one connected end
  // gives 4 and two give 5.
  return firstPulse + wire.segments - (c1 == 0 ? 1 : 0) - (c2 == 0 ? 1 : 0);
}

int pulseKind(const Pulse& pulse, const Point3& u) {
  int kind = 0;
  if (u.x == 0 && u.y == 0) kind = !isGroundPulse(pulse) ? 4 : 2;
  if (u.z == 0) kind = 3;
  if (pulse.halfWire1 != pulse.halfWire2 && kind != 2) kind = 1;
  return kind;
}

}  // namespace

PulseLayout buildPulseLayout(AntennaDescription& d) {
  const int wireCount = static_cast<int>(d.wires.size());
  PulseLayout layout;

  int pointCapacity = 2 * wireCount;
  for (Wire& wire : d.wires) {
    if (wire.segments < 1) wire.segments = 1;
    pointCapacity += wire.segments + 1;
  }
  const auto perWire = static_cast<std::size_t>(wireCount + 1);
  layout.unitVector.assign(perWire, Point3{});
  layout.segmentLength.assign(perWire, 0.0f);
  layout.endPulse.assign(perWire, {0, 0});
  layout.junctionOwner.assign(perWire, {0, 0});
  layout.connection.assign(perWire, {0, 0});
  layout.points.assign(static_cast<std::size_t>(pointCapacity + 1), Point3{});
  layout.pulses.assign(1, Pulse{});

  int lastPulse = 0;
  FirstEnds firstEnds;
  for (int e = 1; e <= wireCount; ++e) {
    const Wire& wire = d.wires[static_cast<std::size_t>(e - 1)];
    const auto we = static_cast<std::size_t>(e);
    const EndConnections c = connectEnds(d, e, layout, firstEnds);
    const int c1 = c.value[0];
    const int c2 = c.value[1];

    layout.connection[we] = {c1, c2};
    const int first = lastPulse + 1;
    const int last = lastPulseOf(wire, first, c1, c2);
    lastPulse = last;
    layout.endPulse[we] = {first, last};
    if (wire.segments == 1) {
      if (c1 == 0) layout.endPulse[we][0] = 0;
      if (c2 == 0) layout.endPulse[we][1] = 0;
    }

    for (int p = first; p <= last; ++p) layout.pulses.push_back(Pulse{e, e, e, 0});
    if (last >= first) {
      layout.pulses[static_cast<std::size_t>(first)].halfWire1 = c1;
      layout.pulses[static_cast<std::size_t>(last)].halfWire2 = c2;
    }
    placeWire<float>(wire, e, c1, c2, first, last, layout.points, layout.unitVector,
                     layout.segmentLength);
  }

  layout.pulseCount = lastPulse;
  for (std::size_t p = 1; p < layout.pulses.size(); ++p) {
    Pulse& pulse = layout.pulses[p];
    if (pulse.halfWire1 == 0) pulse.halfWire1 = pulse.wire;
    if (pulse.halfWire2 == 0) pulse.halfWire2 = pulse.wire;
    pulse.kind = pulseKind(pulse, layout.unitVector[static_cast<std::size_t>(pulse.wire)]);
  }
  d.pulseCount = layout.pulseCount;
  return layout;
}

DoubleGeometry doubleGeometry(const AntennaDescription& d, const PulseLayout& layout) {
  DoubleGeometry g;
  const std::size_t perWire = d.wires.size() + 1;
  g.points.assign(layout.points.size(), PointD{});
  g.unitVector.assign(perWire, PointD{});
  g.segmentLength.assign(perWire, 0.0);
  int lastPulse = 0;
  for (std::size_t we = 1; we < perWire && we < layout.connection.size(); ++we) {
    const Wire& wire = d.wires[we - 1];
    const auto [c1, c2] = layout.connection[we];
    const int first = lastPulse + 1;
    // Recomputed rather than read from endPulse, where one-segment wires hold zeros. Segment
    // counts must be the same as when the layout was built.
    const int last = lastPulseOf(wire, first, c1, c2);
    lastPulse = last;
    placeWire<double>(wire, static_cast<int>(we), c1, c2, first, last, g.points, g.unitVector,
                      g.segmentLength);
  }
  return g;
}

}  // namespace tarvo::solver
