/*
 * Checks that prepareForCalculation lays out the pulses, places sources and loads, and collects
 * every reason to refuse a calculation. A table spoils a good dipole in one way per case and
 * compares the list of refusals, order included. The other tests look at what comes back besides
 * the list: the unusable wire, the connections of the wire ends, and the layout with its ground
 * pulse.
 */
#include "solver/preparation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/wire_fixtures.h"

namespace tarvo::solver {
namespace {

using description::AntennaDescription;
using testing::describeWires;

// A dipole of 10 segments (9 pulses) 1 m above the ground type given, fed at its centre.
AntennaDescription dipole(char ground = 'F', int segments = 10) {
  // The default of 10 segments puts the centre on pulse 5 and gives 9 pulses, one more than the
  // limit of 8 used in some cases below.
  AntennaDescription d = describeWires(ground, {{{0, -2, 1}, {0, 2, 1}, segments}});
  d.sources[0].wireNumber = 1;
  d.sources[0].position = 50;
  d.sources[0].type = 'V';
  d.sources[0].amplitude = 1;
  return d;
}

description::Load loadOn(int wire, float position) {
  description::Load load;
  load.wireNumber = wire;
  load.position = position;
  return load;
}

// Each case starts from a fresh dipole, because both the spoiling and the preparation change the
// description. The first value of the rules is the pulse limit, with 0 for none; the second
// switches the wire check. The 9000 segments give 8999 pulses, which pass without a limit and are
// refused under the default rules.
TEST(Preparation, EachRefusalInItsPlaceAndTheDescriptionPrepared) {
  struct Case {
    const char* name;
    void (*spoil)(AntennaDescription&);
    PreparationRules rules;
    std::vector<Refusal> refusals;
  };
  const Case cases[] = {
      {"ready", [](AntennaDescription&) {}, {}, {}},
      {"source on a missing wire",
       [](AntennaDescription& d) { d.sources[0].wireNumber = 5; },
       {},
       {Refusal::SourceUnplaced}},
      {"load at an open end",
       [](AntennaDescription& d) { d.loads = {loadOn(1, 0)}; },
       {},
       {Refusal::LoadUnplaced}},
      {"two sources on one pulse",
       [](AntennaDescription& d) { d.sources.push_back(d.sources[0]); },
       {},
       {Refusal::DuplicateSources}},
      {"a wire in the ground",
       [](AntennaDescription& d) {
         // The ground has to be set here, since dipole() uses 'F' unless told otherwise.
         d.groundType = description::GroundType::Perfect;
         d.wires[0].end1.z = d.wires[0].end2.z = -1;
       },
       {},
       {Refusal::BelowGround}},
      {"no diameter",
       [](AntennaDescription& d) { d.wires[0].diameter = 0; },
       {},
       {Refusal::UnusableWire}},
      {"no diameter, wires not checked",
       [](AntennaDescription& d) { d.wires[0].diameter = 0; },
       {kMaxPulses, false, true},
       {}},
      {"above the limit", [](AntennaDescription&) {}, {8, true, true}, {Refusal::TooManyPulses}},
      {"no limit", [](AntennaDescription& d) { d.wires[0].segments = 9000; }, {0, true, true}, {}},
      {"above 8191",
       [](AntennaDescription& d) { d.wires[0].segments = 9000; },
       {},
       {Refusal::TooManyPulses}},
      {"several at once, in order",
       [](AntennaDescription& d) {
         // Wire 3 does not exist, the diameter is negative and 9 pulses exceed 8. All three must
         // be listed, so the checks go on after the first refusal.
         d.loads = {loadOn(3, 50)};
         d.wires[0].diameter = -1;
       },
       {8, true, true},
       {Refusal::LoadUnplaced, Refusal::UnusableWire, Refusal::TooManyPulses}},
  };
  for (const Case& c : cases) {
    AntennaDescription d = dipole();
    c.spoil(d);
    PulseLayout layout;
    const Preparation p = prepareForCalculation(d, layout, c.rules);
    EXPECT_EQ(p.refusals, c.refusals) << c.name;
    EXPECT_EQ(p.ready(), c.refusals.empty()) << c.name;
    // The counts must agree after a refusal too, so the layout is built and counted in every case.
    EXPECT_EQ(p.pulseCount, layout.pulseCount) << c.name;
    EXPECT_EQ(d.pulseCount, layout.pulseCount) << c.name;
    // The case with 9000 segments is also ready, but its centre is pulse 4500.
    if (c.refusals.empty() && d.wires[0].segments == 10) {
      EXPECT_EQ(d.sources[0].pulse, 5) << c.name << ": placed at the centre pulse";
    }
  }
}

// Both ends of wire 2 are the same point. The result gives the wire's number, counted from 1,
// along with the problem.
TEST(Preparation, TheUnusableWireIsNamed) {
  AntennaDescription d = describeWires('F', {{{0, 0, 1}, {0, 1, 1}, 4}, {{0, 2, 1}, {0, 2, 1}, 4}});
  d.sources[0].wireNumber = 1;
  d.sources[0].position = 50;
  PulseLayout layout;
  const Preparation p = prepareForCalculation(d, layout);
  ASSERT_TRUE(p.refused(Refusal::UnusableWire));
  EXPECT_EQ(p.unusableWire.wire, 2);
  EXPECT_EQ(p.unusableWire.problem, WireProblem::ZeroLength);
}

TEST(Preparation, TheEndConnectionsOfTheGeometryCheckComeBack) {
  AntennaDescription d = describeWires('F', {{{0, 0, 1}, {0, 1, 1}, 4}, {{0, 1, 1}, {0, 2, 1}, 4}});
  d.sources[0].wireNumber = 1;
  d.sources[0].position = 50;
  PulseLayout layout;
  const Preparation p = prepareForCalculation(d, layout);
  ASSERT_EQ(p.wireEnds.size(), 2u);
  // The list counts from 0, so entry 0 is wire 1: its end 1 is free, shown as five blanks, and its
  // end 2 meets end 1 of wire 2.
  EXPECT_EQ(p.wireEnds[0], (EndConnections{"     ", " W2E1"}));
  EXPECT_EQ(p.wireEnds[1], (EndConnections{" W1E2", "     "}));
}

TEST(Preparation, TheGroundPulseTest) {
  // A vertical wire on perfect ground: its first pulse sits on the ground, with its image.
  AntennaDescription d = describeWires('P', {{{0, 0, 0}, {0, 0, 1}, 4}});
  d.sources[0].wireNumber = 1;
  d.sources[0].position = 0;
  PulseLayout layout;
  // This call fills the layout and places the source, so it must come before the checks below.
  ASSERT_TRUE(prepareForCalculation(d, layout).ready());
  ASSERT_EQ(layout.pulseCount, 4);
  EXPECT_TRUE(isGroundPulse(layout.pulses[1]));
  // Pulses are indexed from 1; 2 to 4 are the interior ones, above the ground.
  for (int p = 2; p <= 4; ++p) EXPECT_FALSE(isGroundPulse(layout.pulses[std::size_t(p)])) << p;
  EXPECT_EQ(d.sources[0].pulse, 1);
}

}  // namespace
}  // namespace tarvo::solver
