/*
 * Checks the mapping between NEC segments and the solver's pulses in both directions. A segment
 * lies between two junctions, and placeSegment has to choose one of them by how the wire's ends
 * are joined; segmentForPulse goes back from a pulse to a segment. The layout is built from the
 * same description before either is called. The small antennas defined here serve both the table
 * of expected junctions and the check that the two mappings undo each other.
 */
#include "nec/segment_placement.h"

#include <gtest/gtest.h>

#include <vector>

#include "nec_test_support.h"
#include "solver/placement.h"

namespace tarvo::nec {
namespace {

using description::AntennaDescription;
using description::Point3;
using testing::wire;

// Sets only the ground and the wires, which is what the pulse layout is tested on here; there are
// no sources or loads.
AntennaDescription antenna(char ground, std::vector<description::Wire> wires) {
  AntennaDescription d;
  d.groundType = description::groundTypeFromLetter(ground);
  d.wires = std::move(wires);
  return d;
}

struct Case {
  const char* what;
  AntennaDescription d;
  int wire;
  int segment;
  float position;  // of the junction chosen
};

class SegmentRule : public ::testing::TestWithParam<Case> {};

TEST_P(SegmentRule, PicksTheJunction) {
  Case c = GetParam();
  const solver::PulseLayout layout = solver::buildPulseLayout(c.d);
  const SegmentPlacement placed = placeSegment(c.d, layout, c.wire, c.segment);
  EXPECT_FLOAT_EQ(placed.position, c.position) << c.what;
  // The expected pulse is found by the solver's own placement of the expected percent, so the
  // table needs no pulse numbers.
  EXPECT_EQ(placed.pulse, solver::placeOnPulse(c.d, layout, c.wire, c.position)) << c.what;
  // Without this the two calls could agree on a code that is no pulse, such as kOpenWireEnd.
  EXPECT_GE(placed.pulse, 1) << c.what;
}

// With 10 segments junction k is at 10 * k percent, and segment k lies between junctions k - 1 and
// k.
const AntennaDescription kFreeWire = antenna('F', {wire({0, 0, -1}, {0, 0, 1}, 10)});
const AntennaDescription kMonopole = antenna('P', {wire({0, 0, 0}, {0, 0, 1}, 10)});
// Wire 1 comes down to the ground at its end 2.
const AntennaDescription kSloper = antenna('P', {wire({0, 0, 1}, {1, 0, 0}, 10)});
// An inverted V whose two legs meet end 2 to end 2 at the apex.
const AntennaDescription kInvertedV =
    antenna('F', {wire({-1, 0, 0}, {0, 0, 1}, 5), wire({1, 0, 0}, {0, 0, 1}, 5)});
// Three wires in a row: the middle one is joined at both ends.
const AntennaDescription kChain = antenna(
    'F',
    {wire({0, 0, 0}, {1, 0, 0}, 4), wire({1, 0, 0}, {2, 0, 0}, 4), wire({2, 0, 0}, {3, 0, 0}, 4)});

// Segment 6 of the free wire goes to junction 5, its side towards end 1, while segment 4 of the
// sloper, joined only at end 2, goes to junction 4. On the middle wire segment 3 gives junction 2
// and segment 4 gives junction 4, so no segment gives junction 3.
INSTANTIATE_TEST_SUITE_P(
    Table, SegmentRule,
    ::testing::Values(Case{"free end 1: the junction above", kFreeWire, 1, 1, 10},
                      Case{"interior: towards end 1", kFreeWire, 1, 6, 50},
                      Case{"free end 2: the junction below", kFreeWire, 1, 10, 90},
                      Case{"on the ground: the ground pulse", kMonopole, 1, 1, 0},
                      Case{"monopole interior", kMonopole, 1, 2, 10},
                      Case{"monopole top", kMonopole, 1, 10, 90},
                      Case{"ground at end 2: the ground pulse", kSloper, 1, 10, 100},
                      Case{"joined at end 2 only: towards end 2", kSloper, 1, 4, 40},
                      Case{"apex segment of a leg", kInvertedV, 2, 5, 100},
                      Case{"middle wire, first segment", kChain, 2, 1, 0},
                      Case{"middle wire, last segment", kChain, 2, 4, 100},
                      Case{"middle wire, interior", kChain, 2, 3, 50}));

// Both junctions of the single segment are open ends, so there is none to choose.
TEST(SegmentRule, AOneSegmentWireWithOpenEndsHasNoPulse) {
  AntennaDescription d = antenna('F', {wire({0, 0, 0}, {0, 0, 1}, 1)});
  const solver::PulseLayout layout = solver::buildPulseLayout(d);
  EXPECT_EQ(placeSegment(d, layout, 1, 1).pulse, solver::kOpenWireEnd);
}

// Every pulse of these antennas maps to a segment whose placement is that pulse again,
// but the one a junction from the end of a wire joined at both ends.
TEST(SegmentForPulse, FindsASegmentForEveryPulseItCan) {
  for (AntennaDescription d : {kFreeWire, kMonopole, kSloper, kInvertedV, kChain}) {
    const solver::PulseLayout layout = solver::buildPulseLayout(d);
    for (int p = 1; p <= layout.pulseCount; ++p) {
      const auto ws = segmentForPulse(d, layout, p, 0);
      // In the chain wire 1 has pulses 1 to 3 and wire 2 starts with the joint as pulse 4, so its
      // junction 3 is pulse 7, the one that no segment reaches.
      const bool middleWireSecondLast = d.wires.size() == 3 && p == 7;
      if (middleWireSecondLast) {
        EXPECT_FALSE(ws.has_value());
        continue;
      }
      ASSERT_TRUE(ws.has_value()) << "pulse " << p;
      EXPECT_EQ(placeSegment(d, layout, ws->wire, ws->segment).pulse, p);
    }
  }
}

// Both legs end at the apex, so segment 5 of either would do; naming wire 1 must decide it.
TEST(SegmentForPulse, PrefersTheSpecifiedWire) {
  AntennaDescription d = kInvertedV;
  const solver::PulseLayout layout = solver::buildPulseLayout(d);
  const int apex = solver::placeOnPulse(d, layout, 1, 100);
  ASSERT_GE(apex, 1);
  const auto onWire1 = segmentForPulse(d, layout, apex, 1);
  ASSERT_TRUE(onWire1.has_value());
  EXPECT_EQ(onWire1->wire, 1);
  EXPECT_EQ(onWire1->segment, 5);
}

}  // namespace
}  // namespace tarvo::nec
