/*
 * Checks how buildPulseLayout turns described wires into numbered pulses, segment points and
 * junction records. A test describes wires by their ends and segment counts, builds the layout,
 * then compares pulses through expectPulses and coordinates through expectPoint, or with EXPECT_EQ
 * where they must be exact. Wires, pulses and points count from 1. The cases run from the default
 * antenna over junctions, ground contacts and one-segment wires to missing segments and zero
 * length.
 */
#include "solver/pulse_layout.h"

#include <gtest/gtest.h>

#include "solver/wire_fixtures.h"

namespace tarvo::solver {
namespace {

using description::AntennaDescription;
using testing::describeWires;

// Expected fields of one pulse. A half on the pulse's own wire has that wire's number; at a
// junction the other half has the joined wire's number, negative where the path runs against that
// wire; at a ground contact it is the negative of the own wire. Interior pulses have kind 4 on
// vertical wires, 3 on horizontal ones and 0 on the sloping one.
struct PulseCase {
  int wire, halfWire1, halfWire2, kind;
};

// The sizes are asserted before the loop so that it cannot read past the pulses. A failed ASSERT
// leaves this helper but not the calling test.
void expectPulses(const PulseLayout& layout, const std::vector<PulseCase>& expected) {
  ASSERT_EQ(layout.pulseCount, static_cast<int>(expected.size()));
  ASSERT_EQ(layout.pulses.size(), expected.size() + 1);
  for (std::size_t p = 1; p <= expected.size(); ++p) {
    const Pulse& pulse = layout.pulses[p];
    const PulseCase& e = expected[p - 1];
    EXPECT_EQ(pulse.wire, e.wire) << "pulse " << p;
    EXPECT_EQ(pulse.halfWire1, e.halfWire1) << "pulse " << p;
    EXPECT_EQ(pulse.halfWire2, e.halfWire2) << "pulse " << p;
    EXPECT_EQ(pulse.kind, e.kind) << "pulse " << p;
  }
}

void expectPoint(const Point3& actual, const Point3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-6f);
  EXPECT_NEAR(actual.y, expected.y, 1e-6f);
  EXPECT_NEAR(actual.z, expected.z, 1e-6f);
}

TEST(PulseLayout, DefaultDescription) {
  AntennaDescription d;
  description::setNewDescriptionDefaults(d);
  const PulseLayout layout = buildPulseLayout(d);
  // Wire 1 (vertical, 5 segments, both ends open, z = 0.25 is above the real ground):
  // 4 interior pulses. Wire 2 (horizontal, 5 segments, end 1 on wire 1's end 2, end 2
  // open): 4 interior pulses and 1 junction pulse. 9 in all.
  expectPulses(layout, {{1, 1, 1, 4},
                        {1, 1, 1, 4},
                        {1, 1, 1, 4},
                        {1, 1, 1, 4},
                        {2, 1, 2, 1},
                        {2, 2, 2, 3},
                        {2, 2, 2, 3},
                        {2, 2, 2, 3},
                        {2, 2, 2, 3}});
  EXPECT_EQ(d.pulseCount, 9);
  // First and last pulse of each wire. The junction pulse 5 belongs to wire 2, the later of the
  // two wires.
  EXPECT_EQ(layout.endPulse[1], (std::array<int, 2>{1, 4}));
  EXPECT_EQ(layout.endPulse[2], (std::array<int, 2>{5, 9}));
  // An open end holds the negative of its own wire number. The two ends that meet, wire 1's end 2
  // and wire 2's end 1, both hold 1.
  EXPECT_EQ(layout.junctionOwner[1], (std::array<int, 2>{-1, 1}));
  EXPECT_EQ(layout.junctionOwner[2], (std::array<int, 2>{1, -2}));
  EXPECT_FLOAT_EQ(layout.segmentLength[1], 0.05f);
  EXPECT_FLOAT_EQ(layout.segmentLength[2], 0.05f);
  EXPECT_EQ(layout.unitVector[1], (Point3{0, 0, 1}));
  EXPECT_EQ(layout.unitVector[2], (Point3{0, -1, 0}));

  // Points: wire 1 at 1..6 (its six segment ends), wire 2 at 7..13 with the extra point 7
  // one segment of wire 1 below the junction.
  ASSERT_EQ(layout.points.size(), 1u + 4u + 12u);
  for (int q = 1; q <= 6; ++q) expectPoint(layout.points[q], {0, 0, 0.25f + 0.05f * (q - 1)});
  expectPoint(layout.points[7], {0, 0, 0.45f});
  for (int q = 8; q <= 13; ++q) expectPoint(layout.points[q], {0, -0.05f * (q - 8), 0.5f});
  // The expected centres fit p + 2 * wire - 1, because a wire has two more points than pulses: 1 +
  // 2 - 1 = 2 and 5 + 4 - 1 = 8.
  EXPECT_EQ(layout.centrePoint(1), 2);
  EXPECT_EQ(layout.centrePoint(5), 8);
  EXPECT_EQ(layout.points[8], (Point3{0, 0, 0.5f}));
}

TEST(PulseLayout, BentDipoleEndTwoToEndOne) {
  AntennaDescription d =
      describeWires('F', {{{-1, 0, 1}, {0, 0, 1}, 4}, {{0, 0, 1}, {0, 1, 1}, 2}});
  const PulseLayout layout = buildPulseLayout(d);
  expectPulses(layout, {{1, 1, 1, 3}, {1, 1, 1, 3}, {1, 1, 1, 3}, {2, 1, 2, 1}, {2, 2, 2, 3}});
  // Wire 2's points start at 4 + 2*2 - 2 = 6; the extra point lies one segment of wire 1
  // (0.25) back into wire 1.
  expectPoint(layout.points[6], {-0.25f, 0, 1});
  EXPECT_EQ(layout.centrePoint(4), 7);
  EXPECT_EQ(layout.points[7], (Point3{0, 0, 1}));
  expectPoint(layout.points[8], {0, 0.5f, 1});
  expectPoint(layout.points[9], {0, 1, 1});
  EXPECT_EQ(layout.junctionOwner[1], (std::array<int, 2>{-1, 1}));
  EXPECT_EQ(layout.junctionOwner[2], (std::array<int, 2>{1, -2}));
}

TEST(PulseLayout, EndOneToEndOne) {
  AntennaDescription d = describeWires('F', {{{0, 0, 1}, {1, 0, 1}, 4}, {{0, 0, 1}, {0, 1, 1}, 2}});
  const PulseLayout layout = buildPulseLayout(d);
  // Pulse 4 leaves wire 1 through its end 1, against that wire's direction, hence the half -1.
  expectPulses(layout, {{1, 1, 1, 3}, {1, 1, 1, 3}, {1, 1, 1, 3}, {2, -1, 2, 1}, {2, 2, 2, 3}});
  // One segment into wire 1 along its own unit vector.
  expectPoint(layout.points[6], {0.25f, 0, 1});
  EXPECT_EQ(layout.points[7], (Point3{0, 0, 1}));
  EXPECT_EQ(layout.junctionOwner[1], (std::array<int, 2>{1, -1}));
}

TEST(PulseLayout, JunctionAtEndTwoOfTheLaterWire) {
  AntennaDescription d = describeWires('F', {{{0, 0, 1}, {1, 0, 1}, 4}, {{0, 1, 1}, {0, 0, 1}, 2}});
  const PulseLayout layout = buildPulseLayout(d);
  // The junction pulse takes its place along the wire: at end 2 it follows the interior pulse 4
  // and is the last, 5. Its path enters wire 1 forwards, so both halves are positive.
  expectPulses(layout, {{1, 1, 1, 3}, {1, 1, 1, 3}, {1, 1, 1, 3}, {2, 2, 2, 3}, {2, 2, 1, 1}});
  EXPECT_EQ(layout.endPulse[2], (std::array<int, 2>{4, 5}));
  // Wire 2: points 6 (end 1), 7, 8 (end 2, the junction) and 9 one segment into wire 1.
  expectPoint(layout.points[6], {0, 1, 1});
  expectPoint(layout.points[8], {0, 0, 1});
  expectPoint(layout.points[9], {0.25f, 0, 1});
  EXPECT_EQ(layout.centrePoint(5), 8);
}

TEST(PulseLayout, ThreeWiresAtOnePointJoinTheLowestWire) {
  AntennaDescription d = describeWires(
      'F', {{{0, 0, 1}, {1, 0, 1}, 2}, {{0, 0, 1}, {0, 1, 1}, 2}, {{0, 0, 1}, {0, 0, 2}, 2}});
  const PulseLayout layout = buildPulseLayout(d);
  // Wires 2 and 3 each bring a junction pulse (2 and 4), both tied to wire 1 and not to one
  // another.
  expectPulses(layout, {{1, 1, 1, 3}, {2, -1, 2, 1}, {2, 2, 2, 3}, {3, -1, 3, 1}, {3, 3, 3, 4}});
  EXPECT_EQ(layout.junctionOwner[1], (std::array<int, 2>{1, -1}));
  EXPECT_EQ(layout.junctionOwner[2], (std::array<int, 2>{1, -2}));
  EXPECT_EQ(layout.junctionOwner[3], (std::array<int, 2>{1, -3}));
}

TEST(PulseLayout, VerticalWireFromTheGround) {
  for (char ground : {'P', 'R'}) {
    AntennaDescription d = describeWires(ground, {{{0, 0, 0}, {0, 0, 1}, 4}});
    const PulseLayout layout = buildPulseLayout(d);
    // The contact at z = 0 adds pulse 1 to the three interior pulses, and both grounds must give
    // the same layout.
    expectPulses(layout, {{1, -1, 1, 2}, {1, 1, 1, 4}, {1, 1, 1, 4}, {1, 1, 1, 4}});
    // The extra point is the mirror image of the first segment point (0, 0, 0.25).
    expectPoint(layout.points[1], {0, 0, -0.25f});
    EXPECT_EQ(layout.points[2], (Point3{0, 0, 0}));
    EXPECT_EQ(layout.centrePoint(1), 2);
    expectPoint(layout.points[6], {0, 0, 1});
    EXPECT_EQ(layout.junctionOwner[1], (std::array<int, 2>{-1, -1}));
  }
  // Under 'F' the end at z = 0 is an open end without a pulse, so point 1 is the end itself and
  // not an image.
  AntennaDescription d = describeWires('F', {{{0, 0, 0}, {0, 0, 1}, 4}});
  const PulseLayout layout = buildPulseLayout(d);
  expectPulses(layout, {{1, 1, 1, 4}, {1, 1, 1, 4}, {1, 1, 1, 4}});
  EXPECT_EQ(layout.points[1], (Point3{0, 0, 0}));
  expectPoint(layout.points[layout.centrePoint(1)], {0, 0, 0.25f});
}

TEST(PulseLayout, SlopingWireDownToTheGroundAtEndTwo) {
  AntennaDescription d = describeWires('R', {{{0, 0, 1}, {1, 0, 0}, 2}});
  const PulseLayout layout = buildPulseLayout(d);
  // The image half comes second because the contact is at end 2. Its kind is 1, where the vertical
  // wire's contact has 2.
  expectPulses(layout, {{1, 1, 1, 0}, {1, 1, -1, 1}});
  // Points: 1 end 1, 2 middle, 3 end 2 on the ground, 4 the image of the middle point.
  expectPoint(layout.points[3], {1, 0, 0});
  expectPoint(layout.points[4], {0.5f, 0, -0.5f});
}

TEST(PulseLayout, OneSegmentWireConnectedAtEndOneOnly) {
  AntennaDescription d = describeWires('F', {{{0, 0, 1}, {1, 0, 1}, 4}, {{1, 0, 1}, {2, 0, 1}, 1}});
  const PulseLayout layout = buildPulseLayout(d);
  expectPulses(layout, {{1, 1, 1, 3}, {1, 1, 1, 3}, {1, 1, 1, 3}, {2, 1, 2, 1}});
  // Pulse 4 sits at end 1, so the entry for end 2 stays 0. A single interior pulse fills both
  // entries, as in the next test.
  EXPECT_EQ(layout.endPulse[2], (std::array<int, 2>{4, 0}));
  EXPECT_EQ(layout.centrePoint(4), 7);
  EXPECT_EQ(layout.points[7], (Point3{1, 0, 1}));
  expectPoint(layout.points[6], {0.75f, 0, 1});
  expectPoint(layout.points[8], {2, 0, 1});
}

TEST(PulseLayout, OneSegmentOpenWireHasNoPulseButKeepsItsPoints) {
  AntennaDescription d = describeWires('F', {{{0, 0, 1}, {0, 0, 2}, 1}, {{5, 0, 1}, {5, 0, 2}, 2}});
  const PulseLayout layout = buildPulseLayout(d);
  // One segment has no interior point, so wire 1 brings no pulse. It still takes points 1 and 2,
  // which puts the centre of wire 2's only pulse at 1 + 4 - 1 = 4.
  expectPulses(layout, {{2, 2, 2, 4}});
  EXPECT_EQ(layout.endPulse[1], (std::array<int, 2>{0, 0}));
  EXPECT_EQ(layout.endPulse[2], (std::array<int, 2>{1, 1}));
  EXPECT_EQ(layout.points[1], (Point3{0, 0, 1}));
  EXPECT_EQ(layout.points[2], (Point3{0, 0, 2}));
  EXPECT_EQ(layout.points[3], (Point3{5, 0, 1}));
  EXPECT_EQ(layout.centrePoint(1), 4);
  expectPoint(layout.points[4], {5, 0, 1.5f});
}

TEST(PulseLayout, TenSegmentOpenWire) {
  AntennaDescription d = describeWires('F', {{{0, 0, 1}, {10, 0, 1}, 10}});
  const PulseLayout layout = buildPulseLayout(d);
  EXPECT_EQ(layout.pulseCount, 9);
  EXPECT_EQ(layout.endPulse[1], (std::array<int, 2>{1, 9}));
  for (int p = 1; p <= 9; ++p) {
    expectPoint(layout.points[layout.centrePoint(p)], {static_cast<float>(p), 0, 1});
  }
}

TEST(PulseLayout, WireWithoutSegmentsGetsOne) {
  AntennaDescription d =
      describeWires('F', {{{0, 0, 1}, {1, 0, 1}, 0}, {{1, 0, 1}, {2, 0, 1}, -3}});
  const PulseLayout layout = buildPulseLayout(d);
  // Counts of 0 and -3 must read 1 in the description afterwards. Wire 1 then has no pulse, and
  // wire 2 has just the junction pulse.
  EXPECT_EQ(d.wires[0].segments, 1);
  EXPECT_EQ(d.wires[1].segments, 1);
  expectPulses(layout, {{2, 1, 2, 1}});
}

TEST(PulseLayout, ZeroLengthWireKeepsPointsFinite) {
  AntennaDescription d = describeWires('F', {{{1, 1, 1}, {1, 1, 1}, 3}});
  const PulseLayout layout = buildPulseLayout(d);
  EXPECT_EQ(layout.pulseCount, 2);
  // Without a length there is no direction, so the vector must be zero and not 0/0. A NaN in the
  // points would fail below, since NaN equals nothing.
  EXPECT_EQ(layout.unitVector[1], (Point3{0, 0, 0}));
  for (std::size_t q = 1; q <= 4; ++q) EXPECT_EQ(layout.points[q], (Point3{1, 1, 1}));
}

}  // namespace
}  // namespace tarvo::solver
