/*
 * Turns arcs and helices into chains of one-segment straight wires, and moves, copies, mirrors or
 * scales the wires gathered so far. The two generators return a new list; the other functions
 * change the caller's list, so the order of calls decides which wires each one reaches. Copies
 * take the line and card of the card that made them, while wires changed in place keep theirs and
 * record the change in movedLine and movedCard.
 */
#include "nec/geometry_generators.h"

#include <cmath>

namespace tarvo::nec {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180;

using Point = std::array<double, 3>;

DeckWire oneSegment(int line, const char* card, int tag, const Point& a, const Point& b,
                    double radius) {
  DeckWire w;
  w.line = line;
  w.card = card;
  w.tag = tag;
  w.segments = 1;
  w.end1 = a;
  w.end2 = b;
  w.radius = radius;
  return w;
}

// The sum is formed in long and held within plus or minus 2147483647 before it is narrowed to int.
int raisedTag(int tag, long increment) {
  if (tag == 0) return 0;
  const long raised = tag + increment;
  return raised > 2147483647L ? 2147483647 : raised < -2147483647L ? -2147483647 : int(raised);
}

// The rotation about X, then Y, then Z, as one matrix.
std::array<Point, 3> rotation(const double degrees[3]) {
  const double cx = std::cos(degrees[0] * kDegree), sx = std::sin(degrees[0] * kDegree);
  const double cy = std::cos(degrees[1] * kDegree), sy = std::sin(degrees[1] * kDegree);
  const double cz = std::cos(degrees[2] * kDegree), sz = std::sin(degrees[2] * kDegree);
  // This is the product Rz * Ry * Rx for column vectors, whose rightmost factor acts first.
  return {{{cy * cz, sx * sy * cz - cx * sz, cx * sy * cz + sx * sz},
           {cy * sz, sx * sy * sz + cx * cz, cx * sy * sz - sx * cz},
           {-sy, sx * cy, cx * cy}}};
}

Point transformed(const std::array<Point, 3>& r, const double t[3], const Point& p) {
  Point q{};
  for (std::size_t i = 0; i < 3; ++i)
    q[i] = r[i][0] * p[0] + r[i][1] * p[1] + r[i][2] * p[2] + t[i];
  return q;
}

}  // namespace

std::vector<DeckWire> arcWires(int line, int tag, int segments, double arcRadius, double firstDeg,
                               double lastDeg, double wireRadius) {
  std::vector<DeckWire> wires;
  const double step = (lastDeg - firstDeg) / segments;
  // Each joint is computed from its index instead of by adding steps, so one wire's end and the
  // next wire's start are the same value. From 0 to 90 degrees in 3 segments the joints lie at 0,
  // 30, 60 and 90.
  auto point = [&](int i) {
    const double angle = (firstDeg + step * i) * kDegree;
    return Point{arcRadius * std::cos(angle), 0, arcRadius * std::sin(angle)};
  };
  for (int i = 0; i < segments; ++i)
    wires.push_back(oneSegment(line, "GA", tag, point(i), point(i + 1), wireRadius));
  return wires;
}

std::vector<DeckWire> helixWires(int line, int tag, int segments, const HelixShape& shape) {
  std::vector<DeckWire> wires;
  const double length = std::abs(shape.length);
  double a1 = shape.startX, b1 = shape.startY, a2 = shape.endX, b2 = shape.endY;
  const bool tapered = a2 != a1;
  if (!tapered && b1 == 0) b1 = a1;
  if (tapered && b2 == 0) b2 = a2;
  auto point = [&](int i) {
    const double z = length * i / segments;
    const double share = z / length;
    const double a = tapered ? a1 + (a2 - a1) * share : a1;
    const double b = tapered ? b1 + (b2 - b1) * share : b1;
    // With turn spacing 0.5 and length 1 in 8 segments, joint 1 has z = 0.125 and angle 90
    // degrees.
    const double angle = 2 * kPi * z / shape.turnSpacing;
    const double x = a * std::cos(angle), y = b * std::sin(angle);
    // Exchanging x and y mirrors the curve, which reverses its winding while z still rises.
    return shape.length < 0 ? Point{y, x, z} : Point{x, y, z};
  };
  for (int i = 0; i < segments; ++i)
    wires.push_back(oneSegment(line, "GH", tag, point(i), point(i + 1), shape.wireRadius));
  return wires;
}

bool moveStructure(std::vector<DeckWire>& wires, const Move& move, int line, std::string& why) {
  std::size_t first = 0;
  if (move.startTag != 0) {
    while (first < wires.size() && wires[first].tag != move.startTag) ++first;
    if (first == wires.size()) {
      why = "no wire has the start tag ITS " + std::to_string(move.startTag);
      return false;
    }
  }
  const std::array<Point, 3> r = rotation(move.rotationDeg);
  if (move.copies == 0) {
    for (std::size_t i = first; i < wires.size(); ++i) {
      DeckWire& w = wires[i];
      w.end1 = transformed(r, move.translation, w.end1);
      w.end2 = transformed(r, move.translation, w.end2);
      w.tag = raisedTag(w.tag, move.tagIncrement);
      w.movedLine = line;
      w.movedCard = move.card;
    }
    return true;
  }
  const std::size_t end = wires.size();
  std::size_t previous = first;
  // Each pass copies the block appended by the pass before, so transformation and tag increment
  // build up. With 5 wires and first = 2, pass 1 copies indices 2 to 4 into 5 to 7, and pass 2
  // copies 5 to 7 into 8 to 10.
  for (int k = 1; k <= move.copies; ++k) {
    const std::size_t start = wires.size();
    for (std::size_t i = previous; i < previous + (end - first); ++i) {
      // Taken by value, because push_back may reallocate the list and leave a reference dangling.
      DeckWire copy = wires[i];
      copy.end1 = transformed(r, move.translation, copy.end1);
      copy.end2 = transformed(r, move.translation, copy.end2);
      copy.tag = raisedTag(copy.tag, move.tagIncrement);
      copy.line = line;
      copy.card = move.card;
      copy.movedLine = 0;
      wires.push_back(copy);
    }
    previous = start;
  }
  return true;
}

void reflectStructure(std::vector<DeckWire>& wires, int tagIncrement, bool x, bool y, bool z,
                      int line) {
  long increment = tagIncrement;
  for (std::size_t axis : {std::size_t{2}, std::size_t{1}, std::size_t{0}}) {
    if (!(axis == 0 ? x : axis == 1 ? y : z)) continue;
    // Fixed before the loop, since the list grows while it is read.
    const std::size_t count = wires.size();
    for (std::size_t i = 0; i < count; ++i) {
      DeckWire copy = wires[i];
      copy.end1[axis] = -copy.end1[axis];
      copy.end2[axis] = -copy.end2[axis];
      copy.tag = raisedTag(copy.tag, increment);
      copy.line = line;
      copy.card = "GX";
      copy.movedLine = 0;
      wires.push_back(copy);
    }
    // Doubled only after a reflection that was made. One wire with tag 1 and increment 10,
    // reflected in all three planes, gives tags 1, 11, then 21, 31, then 41, 51, 61, 71.
    increment *= 2;
  }
}

void scaleStructure(std::vector<DeckWire>& wires, double factor, int line) {
  for (DeckWire& w : wires) {
    // Replaces an earlier mark, so a wire remembers only its latest change in place.
    w.movedLine = line;
    w.movedCard = "GS";
    for (std::size_t i = 0; i < 3; ++i) {
      w.end1[i] *= factor;
      w.end2[i] *= factor;
    }
    w.radius *= factor;
  }
}

}  // namespace tarvo::nec
