/*
 * Pins the exact five-character end texts and the wire statuses that checkGeometry gives for small
 * wire lists, and the answer of groundPlaneClear. checkGeometry returns one pair of texts per wire
 * and also writes each status into the description it is handed, so a test keeps the description
 * and reads d.wires after the call. Texts count wires from 1 while the vectors count from 0: W2E1
 * is end 1 of d.wires[1].
 */
#include "solver/geometry.h"

#include <gtest/gtest.h>

#include <string>

#include "solver/wire_fixtures.h"

namespace tarvo::solver {
namespace {

using description::AntennaDescription;
using description::Point3;
using testing::describeWires;

std::string texts(const EndConnections& ends) { return "[" + ends[0] + "|" + ends[1] + "]"; }

TEST(GeometryCheck, ConnectionTextsNameTheFirstMatchingEnd) {
  AntennaDescription d = describeWires(
      'F', {{{-1, 0, 1}, {0, 0, 1}, 4}, {{0, 0, 1}, {0, 1, 1}, 2}, {{0, 1, 1}, {0, 1, 3}, 3}});
  std::vector<EndConnections> ends = checkGeometry(d);
  EXPECT_EQ(texts(ends[0]), "[     | W2E1]");
  EXPECT_EQ(texts(ends[1]), "[ W1E2| W3E1]");
  EXPECT_EQ(texts(ends[2]), "[ W2E2|     ]");
  for (const auto& wire : d.wires) EXPECT_EQ(wire.status, description::WireStatus::Good);
}

// Each end names the lowest-numbered other wire at the point: wires 2 and 3 both name W1E1, and
// wire 1, which passes over itself, names W2E1.
TEST(GeometryCheck, ThreeWiresAtOnePoint) {
  AntennaDescription d = describeWires(
      'F', {{{0, 0, 1}, {1, 0, 1}, 4}, {{0, 0, 1}, {0, 1, 1}, 4}, {{0, 0, 1}, {0, 0, 2}, 4}});
  std::vector<EndConnections> ends = checkGeometry(d);
  EXPECT_EQ(texts(ends[0]), "[ W2E1|     ]");
  EXPECT_EQ(texts(ends[1]), "[ W1E1|     ]");
  EXPECT_EQ(texts(ends[2]), "[ W1E1|     ]");
}

TEST(GeometryCheck, DuplicateIsMarkedOnTheLaterWireOnly) {
  AntennaDescription d = describeWires('F', {{{0, 0, 1}, {1, 0, 1}, 4}, {{0, 0, 1}, {1, 0, 1}, 4}});
  std::vector<EndConnections> ends = checkGeometry(d);
  EXPECT_EQ(d.wires[0].status, description::WireStatus::Good);
  // A duplicate still takes part in the lookup, so the first wire names both ends of its copy.
  EXPECT_EQ(texts(ends[0]), "[ W2E1| W2E2]");
  EXPECT_EQ(d.wires[1].status, description::WireStatus::Duplicate);
  EXPECT_EQ(texts(ends[1]), "[ DUP | DUP ]");

  // End 1 is compared with end 1 and end 2 with end 2, so the same wire drawn backwards is no
  // duplicate and its joins simply cross.
  AntennaDescription swapped =
      describeWires('F', {{{0, 0, 1}, {1, 0, 1}, 4}, {{1, 0, 1}, {0, 0, 1}, 4}});
  std::vector<EndConnections> swappedEnds = checkGeometry(swapped);
  EXPECT_EQ(swapped.wires[1].status, description::WireStatus::Good);
  EXPECT_EQ(texts(swappedEnds[0]), "[ W2E2| W2E1]");
  EXPECT_EQ(texts(swappedEnds[1]), "[ W1E2| W1E1]");
}

TEST(GeometryCheck, ZeroLengthAndGroundPlaneWires) {
  using description::WireStatus;
  struct Case {
    char ground;
    Point3 end1, end2;
    WireStatus status;
    const char* text;
  };
  // Over ground, one end below z = 0 is enough for the fault, as is lying flat at z = 0; free
  // space accepts both. The last row lies on the ground too, yet reports zero length, which takes
  // precedence.
  const Case cases[] = {
      {'R', {0, 0, 0}, {1, 0, 0}, WireStatus::InGroundPlane, "In GP"},
      {'P', {0, 0, 1}, {1, 0, -0.5f}, WireStatus::InGroundPlane, "In GP"},
      {'R', {0, 0, -1}, {1, 0, 1}, WireStatus::InGroundPlane, "In GP"},
      {'F', {0, 0, 0}, {1, 0, 0}, WireStatus::Good, "     "},
      {'F', {0, 0, -1}, {1, 0, -1}, WireStatus::Good, "     "},
      {'F', {1, 2, 3}, {1, 2, 3}, WireStatus::ZeroLength, "0 Len"},
      {'R', {1, 2, 0}, {1, 2, 0}, WireStatus::ZeroLength, "0 Len"},
  };
  for (const Case& c : cases) {
    AntennaDescription d = describeWires(c.ground, {{c.end1, c.end2, 3}});
    std::vector<EndConnections> ends = checkGeometry(d);
    EXPECT_EQ(d.wires[0].status, c.status) << c.ground << " " << c.end1.z << " " << c.end2.z;
    EXPECT_EQ(ends[0][0], c.text);
    EXPECT_EQ(ends[0][1], c.text);
  }
}

TEST(GeometryCheck, ZeroLengthWireIsNotADuplicate) {
  AntennaDescription d = describeWires('F', {{{1, 1, 1}, {1, 1, 1}, 1}, {{1, 1, 1}, {1, 1, 1}, 1}});
  std::vector<EndConnections> ends = checkGeometry(d);
  EXPECT_EQ(d.wires[1].status, description::WireStatus::ZeroLength);
  EXPECT_EQ(texts(ends[1]), "[0 Len|0 Len]");
}

TEST(GeometryCheck, EndOnTheGroundAndStatusReset) {
  AntennaDescription d = describeWires('R', {{{0, 0, 0}, {0, 0, 1}, 4}, {{0, 0, 1}, {1, 0, 1}, 4}});
  d.wires[0].status = description::WireStatus::Duplicate;  // left from an earlier check
  d.wires[1].status = description::WireStatus::Tapered;    // just created by tapering
  std::vector<EndConnections> ends = checkGeometry(d);
  EXPECT_EQ(texts(ends[0]), "[    G| W2E1]");
  EXPECT_EQ(texts(ends[1]), "[ W1E2|     ]");
  // A stale fault is cleared when the wire now passes, but Tapered is no fault and survives the
  // check.
  EXPECT_EQ(d.wires[0].status, description::WireStatus::Good);
  EXPECT_EQ(d.wires[1].status, description::WireStatus::Tapered);

  d.groundType = description::GroundType::FreeSpace;
  ends = checkGeometry(d);
  EXPECT_EQ(texts(ends[0]), "[     | W2E1]");
}

TEST(GeometryCheck, LongConnectionTextKeepsItsLastFiveCharacters) {
  AntennaDescription d = describeWires('F', {{{0, 0, 1}, {1, 0, 1}, 2}});
  // Wires 2 to 122 stand 10 apart from x = 20 on and touch nothing, so wire 123 is the first match
  // for end 1 of wire 1.
  for (int i = 2; i <= 122; ++i) {
    const float x = 10.0f * static_cast<float>(i);
    d.wires.push_back(d.wires[0]);
    d.wires.back().end1 = {x, 0, 1};
    d.wires.back().end2 = {x, 1, 1};
  }
  d.wires.push_back(d.wires[0]);
  d.wires.back().end1 = {0, 0, 1};
  d.wires.back().end2 = {0, 5, 1};
  ASSERT_EQ(d.wires.size(), 123u);
  std::vector<EndConnections> ends = checkGeometry(d);
  // The full text W123E1 has six characters, so keeping the last five drops the W.
  EXPECT_EQ(ends[0][0], "123E1");
  EXPECT_EQ(ends[122][0], " W1E1");
  EXPECT_EQ(ends[50][0], "     ");
}

TEST(GroundPlane, ClearUnlessAWireIsBelowOrOnIt) {
  struct Case {
    char ground;
    Point3 end1, end2;
    bool clear;
  };
  // One end at z = 0 with the other above is clear; both ends at z = 0, or either below, is not.
  const Case cases[] = {
      {'F', {0, 0, -1}, {0, 0, 1}, true},  {'R', {0, 0, -1}, {0, 0, 1}, false},
      {'P', {0, 0, 1}, {0, 0, -1}, false}, {'R', {0, 0, 0}, {1, 0, 0}, false},
      {'R', {0, 0, 0}, {0, 0, 1}, true},   {'P', {0, 0, 0.1f}, {1, 0, 0.1f}, true},
  };
  for (const Case& c : cases) {
    // The clear wire comes first, so an answer taken from the first wire alone would fail.
    AntennaDescription d =
        describeWires(c.ground, {{{5, 5, 5}, {6, 6, 6}, 3}, {c.end1, c.end2, 3}});
    EXPECT_EQ(groundPlaneClear(d), c.clear) << c.ground << " " << c.end1.z << " " << c.end2.z;
  }
}

}  // namespace
}  // namespace tarvo::solver
