/*
 * Checks how a wire number and a position in percent become a pulse number, and how a pulse number
 * becomes a wire and a position again. The tests build small wire sets whose pulses can be counted
 * by hand, lay them out with buildPulseLayout and compare placeOnPulse and actualPlacement with
 * the counted numbers. Pulses run from 1 through the wires in order: n segments give n - 1
 * interior pulses, and an end that touches an earlier wire or the ground adds one. The last tests
 * cover placeAll, which writes its results into the description, and markDuplicateSources, which
 * needs only pulse numbers.
 */
#include "solver/placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "solver/wire_fixtures.h"

namespace tarvo::solver {
namespace {

using description::AntennaDescription;
using testing::describeWires;

struct PlaceCase {
  // Wires count from 1; with 0 the position is itself a pulse number.
  int wire;
  float position;
  // Either a pulse number or one of the codes kOpenWireEnd, kNoSuchPulse and kAmbiguous.
  int pulse;
};

void expectPlacements(const AntennaDescription& d, const PulseLayout& layout,
                      std::initializer_list<PlaceCase> cases) {
  for (const PlaceCase& c : cases) {
    EXPECT_EQ(placeOnPulse(d, layout, c.wire, c.position), c.pulse)
        << "wire " << c.wire << " at " << c.position;
  }
}

// Pulse k sits at 10k percent and a position goes to the nearest one: 6 is 0.6 of a segment and
// gives pulse 1, while 4 rounds down to 0, the open end. Halves go to the even pulse, so 25 gives
// 2 and 35 gives 4. Huge positions count as an end, but NaN and missing wires get kNoSuchPulse.
TEST(Placement, TenSegmentOpenWire) {
  AntennaDescription d = describeWires('F', {{{0, 0, 1}, {10, 0, 1}, 10}});
  const PulseLayout layout = buildPulseLayout(d);
  expectPlacements(d, layout,
                   {{1, 50, 5},
                    {1, 0, kOpenWireEnd},
                    {1, 100, kOpenWireEnd},
                    {1, 10, 1},
                    {1, 90, 9},
                    {1, 4, kOpenWireEnd},
                    {1, 6, 1},
                    {1, 25, 2},
                    {1, 35, 4},
                    {1, 1e30f, kOpenWireEnd},
                    {1, -1e30f, kOpenWireEnd},
                    {1, std::numeric_limits<float>::quiet_NaN(), kNoSuchPulse},
                    {2, 50, kNoSuchPulse},
                    {-1, 50, kNoSuchPulse}});
}

// The range applies to the number before rounding: of 9 pulses, 8.6 gives 9, but 9.2 is refused
// although it would round to 9.
TEST(Placement, ByPulseNumberRoundsHalvesToEven) {
  AntennaDescription d = describeWires('F', {{{0, 0, 1}, {10, 0, 1}, 10}});
  const PulseLayout layout = buildPulseLayout(d);
  expectPlacements(d, layout,
                   {{0, 3.5f, 4},
                    {0, 2.5f, 2},
                    {0, 7, 7},
                    {0, 9, 9},
                    {0, 1, 1},
                    {0, 8.6f, 9},
                    {0, 9.2f, kNoSuchPulse},
                    {0, 0, kNoSuchPulse},
                    {0, 0.4f, kNoSuchPulse},
                    {0, -2, kNoSuchPulse},
                    {0, std::numeric_limits<float>::quiet_NaN(), kNoSuchPulse}});
}

// Both wires have 5 segments; wire 1 holds pulses 1 to 4 and wire 2 holds 5 to 9, with 5 on the
// junction. The half is rounded on the number within the whole layout, not within the wire:
// position 50 on wire 2 is 5 + 2.5 = 7.5 and gives 8, and 90 is 9.5, which gives 10 and so lands
// on the open end.
TEST(Placement, DefaultDescriptionSourceSitsOnTheJunction) {
  AntennaDescription d;
  description::setNewDescriptionDefaults(d);
  const PulseLayout layout = buildPulseLayout(d);
  expectPlacements(d, layout,
                   {{2, 0, 5},
                    {1, 100, 5},
                    {1, 0, kOpenWireEnd},
                    {2, 100, kOpenWireEnd},
                    {1, 50, 2},
                    {2, 50, 8},
                    {2, 80, 9},
                    {2, 90, kOpenWireEnd}});

  const PlacementFlags flags = placeAll(d, layout);
  EXPECT_FALSE(flags.sourceUnplaced);
  EXPECT_FALSE(flags.loadUnplaced);
  EXPECT_EQ(d.sources[0].pulse, 5);
  EXPECT_EQ(d.sources[0].actualWire, 2);
  EXPECT_EQ(d.sources[0].actualPosition, 0.0f);

  // The junction pulse belongs to wire 2, but when wire 1 is the one named, the answer is given in
  // terms of wire 1.
  const ActualPlacement byEarlierWire = actualPlacement(d, layout, 5, 1);
  EXPECT_TRUE(byEarlierWire.shown);
  EXPECT_EQ(byEarlierWire.wire, 1);
  EXPECT_EQ(byEarlierWire.position, 100.0f);
  // Pulse 2 on a wire of 5 segments lies at 2 / 5, or 40 percent.
  const ActualPlacement interior = actualPlacement(d, layout, 2, 1);
  EXPECT_EQ(interior.wire, 1);
  EXPECT_FLOAT_EQ(interior.position, 40.0f);
}

// Wire 1 holds pulses 1 to 3, so the junction is wire 2's first pulse, 4. Naming wire 1 must give
// back its position 0, not 100. With wire 0 no wire is named and the owner of the pulse is
// reported.
TEST(Placement, JunctionNamedByTheEarlierWireAtItsEndOne) {
  AntennaDescription d = describeWires('F', {{{0, 0, 1}, {1, 0, 1}, 4}, {{0, 0, 1}, {0, 1, 1}, 2}});
  const PulseLayout layout = buildPulseLayout(d);
  expectPlacements(d, layout, {{1, 0, 4}, {2, 0, 4}, {1, 100, kOpenWireEnd}});
  const ActualPlacement named = actualPlacement(d, layout, 4, 1);
  EXPECT_EQ(named.wire, 1);
  EXPECT_EQ(named.position, 0.0f);
  const ActualPlacement own = actualPlacement(d, layout, 4, 2);
  EXPECT_EQ(own.wire, 2);
  EXPECT_EQ(own.position, 0.0f);
  const ActualPlacement byPulse = actualPlacement(d, layout, 4, 0);
  EXPECT_EQ(byPulse.wire, 2);
}

TEST(Placement, JunctionAtTheLaterWiresEndTwo) {
  // Wire 2's end 2 meets wire 1's end 1 and wire 3's end 2 meets wire 1's end 2.
  AntennaDescription d = describeWires(
      'F', {{{0, 0, 1}, {1, 0, 1}, 4}, {{0, 1, 1}, {0, 0, 1}, 2}, {{1, 1, 1}, {1, 0, 1}, 2}});
  // An end 2 junction is numbered after the interior of its wire: wire 2 holds 4 and then 5, wire
  // 3 holds 6 and then 7.
  const PulseLayout layout = buildPulseLayout(d);
  expectPlacements(d, layout, {{1, 0, 5}, {1, 100, 7}, {2, 100, 5}, {3, 100, 7}});
  const ActualPlacement atEnd1 = actualPlacement(d, layout, 5, 1);
  EXPECT_EQ(atEnd1.wire, 1);
  EXPECT_EQ(atEnd1.position, 0.0f);
  const ActualPlacement atEnd2 = actualPlacement(d, layout, 7, 1);
  EXPECT_EQ(atEnd2.wire, 1);
  EXPECT_EQ(atEnd2.position, 100.0f);
  const ActualPlacement own = actualPlacement(d, layout, 7, 3);
  EXPECT_EQ(own.wire, 3);
  EXPECT_EQ(own.position, 100.0f);
}

TEST(Placement, LoopOfTwoWiresTellsItsTwoJunctionsApart) {
  // Wire 2 runs back from wire 1's end 2 to its end 1: both its end pulses join wire 1.
  AntennaDescription d = describeWires('F', {{{0, 0, 1}, {1, 0, 1}, 2}, {{1, 0, 1}, {0, 0, 1}, 2}});
  // Wire 2 holds 2 at its end 1, 3 inside and 4 at its end 2. The pair of wires is the same for 2
  // and 4, so only the ends that meet can tell which position on wire 1 is meant.
  const PulseLayout layout = buildPulseLayout(d);
  ASSERT_EQ(layout.pulseCount, 4);
  expectPlacements(d, layout, {{1, 100, 2}, {1, 0, 4}});
  EXPECT_EQ(actualPlacement(d, layout, 2, 1).position, 100.0f);
  EXPECT_EQ(actualPlacement(d, layout, 4, 1).position, 0.0f);
}

// Wires 2 and 3 each have a pulse at the shared point, 2 and 4. Position 0 of wire 1 could mean
// either, so it gets kAmbiguous, while wires 2 and 3 reach their own.
TEST(Placement, ThreeWiresAtOnePointAreAmbiguousOnTheLowestWire) {
  AntennaDescription d = describeWires(
      'F', {{{0, 0, 1}, {1, 0, 1}, 2}, {{0, 0, 1}, {0, 1, 1}, 2}, {{0, 0, 1}, {0, 0, 2}, 2}});
  const PulseLayout layout = buildPulseLayout(d);
  expectPlacements(d, layout, {{1, 0, kAmbiguous}, {2, 0, 2}, {3, 0, 4}, {1, 50, 1}});
}

// On a single segment the middle counts as the open end: 49.9 still reaches pulse 4 but 50 does
// not, although 4.5 rounded to even would be 4.
TEST(Placement, OneSegmentWireConnectedAtEndOneOnly) {
  AntennaDescription d = describeWires('F', {{{0, 0, 1}, {1, 0, 1}, 4}, {{1, 0, 1}, {2, 0, 1}, 1}});
  const PulseLayout layout = buildPulseLayout(d);
  expectPlacements(
      d, layout,
      {{2, 100, kOpenWireEnd}, {2, 50, kOpenWireEnd}, {2, 0, 4}, {2, 49.9f, 4}, {1, 100, 4}});
  const ActualPlacement actual = actualPlacement(d, layout, 4, 2);
  EXPECT_EQ(actual.wire, 2);
  EXPECT_EQ(actual.position, 0.0f);
}

TEST(Placement, OneSegmentWireConnectedAtEndTwoOnly) {
  AntennaDescription d = describeWires('F', {{{0, 0, 1}, {1, 0, 1}, 4}, {{2, 0, 1}, {1, 0, 1}, 1}});
  const PulseLayout layout = buildPulseLayout(d);
  // Indexed by wire number, then by end; 0 means that the end has no pulse.
  ASSERT_EQ(layout.endPulse[2], (std::array<int, 2>{0, 4}));
  expectPlacements(d, layout, {{2, 100, 4}, {2, 0, kOpenWireEnd}});
  const ActualPlacement actual = actualPlacement(d, layout, 4, 2);
  EXPECT_EQ(actual.wire, 2);
  EXPECT_EQ(actual.position, 100.0f);
}

// The layout has no pulses at all, so even pulse number 1 is out of range.
TEST(Placement, OneSegmentOpenWireIsAnOpenEnd) {
  AntennaDescription d = describeWires('F', {{{0, 0, 1}, {1, 0, 1}, 1}});
  const PulseLayout layout = buildPulseLayout(d);
  expectPlacements(d, layout, {{1, 50, kOpenWireEnd}, {1, 0, kOpenWireEnd}, {0, 1, kNoSuchPulse}});
}

// The ground pulse comes first and shifts the others: the four pulses sit at 0, 25, 50 and 75
// percent, so the middle is pulse 3.
TEST(Placement, GroundPulseOfAVerticalWire) {
  AntennaDescription d = describeWires('R', {{{0, 0, 0}, {0, 0, 1}, 4}});
  const PulseLayout layout = buildPulseLayout(d);
  expectPlacements(d, layout, {{1, 0, 1}, {1, 50, 3}, {1, 100, kOpenWireEnd}});
  EXPECT_EQ(actualPlacement(d, layout, 1, 1).position, 0.0f);
  EXPECT_FLOAT_EQ(actualPlacement(d, layout, 3, 1).position, 50.0f);
}

// Wire 1 has no pulse and wire 2 has three, so 4 is the first number past the end. The codes of
// placeOnPulse must be refused here as well, since callers may pass them on.
TEST(Placement, PulseOutsideTheLayoutIsNotShown) {
  AntennaDescription d = describeWires('F', {{{0, 0, 1}, {1, 0, 1}, 1}, {{5, 0, 1}, {6, 0, 1}, 4}});
  const PulseLayout layout = buildPulseLayout(d);
  for (int pulse : {kNoSuchPulse, kOpenWireEnd, kAmbiguous, 0, 4, 100}) {
    EXPECT_FALSE(actualPlacement(d, layout, pulse, 1).shown) << pulse;
  }
  EXPECT_TRUE(actualPlacement(d, layout, 3, 2).shown);
}

TEST(PlaceAll, RaisesFlagsAndKeepsActualOfUnplacedItems) {
  AntennaDescription d = describeWires('F', {{{0, 0, 1}, {10, 0, 1}, 10}});
  d.sources.resize(2);
  d.sources[0].wireNumber = 1;
  d.sources[0].position = 30;
  d.sources[1].wireNumber = 3;
  d.sources[1].position = 50;
  // Values unlike any real placement, to show that a failed placement leaves them alone.
  d.sources[1].actualWire = 7;
  d.sources[1].actualPosition = 12;
  d.loads.resize(2);
  d.loads[0].wireNumber = 0;
  d.loads[0].position = 6;
  d.loads[1].wireNumber = 1;
  d.loads[1].position = 70;
  const PulseLayout layout = buildPulseLayout(d);

  PlacementFlags flags = placeAll(d, layout);
  EXPECT_TRUE(flags.sourceUnplaced);
  EXPECT_FALSE(flags.loadUnplaced);
  EXPECT_EQ(d.sources[0].pulse, 3);
  EXPECT_EQ(d.sources[0].actualWire, 1);
  EXPECT_FLOAT_EQ(d.sources[0].actualPosition, 30.0f);
  EXPECT_EQ(d.sources[1].pulse, kNoSuchPulse);
  EXPECT_EQ(d.sources[1].actualWire, 7);
  EXPECT_EQ(d.sources[1].actualPosition, 12.0f);
  EXPECT_EQ(d.loads[0].pulse, 6);
  EXPECT_EQ(d.loads[0].actualWire, 1);
  EXPECT_FLOAT_EQ(d.loads[0].actualPosition, 60.0f);
  EXPECT_EQ(d.loads[1].pulse, 7);

  // The second run mends the source and moves the load to an open end, so the flags must swap:
  // they describe the latest run only.
  d.sources[1].wireNumber = 1;
  d.loads[1].position = 100;
  flags = placeAll(d, layout);
  EXPECT_FALSE(flags.sourceUnplaced);
  EXPECT_TRUE(flags.loadUnplaced);
  EXPECT_EQ(d.loads[1].pulse, kOpenWireEnd);
}

// The first source on a pulse stays unmarked and each later one is marked, so 5, 5, 5 marks two.
// Only equality counts: two sources with the same negative number are duplicates too.
TEST(DuplicateSources, LaterSourceOnTheSamePulseIsMarked) {
  struct Case {
    std::vector<int> pulses;
    std::vector<int> duplicate;
    bool any;
  };
  const Case cases[] = {
      {{5, 3, 5}, {0, 0, 1}, true},  {{5, 5, 5}, {0, 1, 1}, true},
      {{1, 2, 3}, {0, 0, 0}, false}, {{4}, {0}, false},
      {{-2, -2}, {0, 1}, true},
  };
  for (const Case& c : cases) {
    AntennaDescription d;
    d.sources.resize(c.pulses.size());
    for (std::size_t i = 0; i < c.pulses.size(); ++i) {
      d.sources[i].pulse = c.pulses[i];
      d.sources[i].duplicate = i == 0 ? 0 : 1;  // stale marks are cleared
    }
    EXPECT_EQ(markDuplicateSources(d), c.any);
    for (std::size_t i = 0; i < c.pulses.size(); ++i) {
      EXPECT_EQ(d.sources[i].duplicate != 0, c.duplicate[i] != 0) << "source " << i + 1;
    }
  }
}

}  // namespace
}  // namespace tarvo::solver
