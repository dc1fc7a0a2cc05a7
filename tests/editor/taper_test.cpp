/*
 * Checks the taper calculation in stages: planning the lengths and segments, reading the two
 * dialog answers, and replacing a wire in the description by the planned chain. Planning and
 * reading answers are pure functions tested from tables of cases. Replacement is checked for exact
 * joints and for sources, loads and network ends that must stay at the same physical point. The
 * final test solves a dipole before and after tapering, so an error in any stage would show up as
 * a changed impedance.
 */
#include "editor/taper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "description/derived_values.h"
#include "editor/description_tables.h"
#include "editor/wire_list.h"
#include "solver/current_solution.h"
#include "solver/geometry.h"
#include "solver/impedance_matrix.h"
#include "solver/placement.h"
#include "solver/result_tables.h"
#include "support/solved_antenna.h"

namespace tarvo::editor {
namespace {

// One worked plan: the wire length, the end or ends with short segments and the two limits, then
// the expected lengths and segment counts in order from end 1 to end 2.
struct PlanCase {
  const char* name;
  double length;
  TaperEnd end;
  double minimum, maximum;
  std::vector<double> lengths;
  std::vector<int> segments;
};

// The graduated wires double from the minimum and have one segment each, and the rest is cut by
// the maximum. With both ends, 0.15 m is used on each side and 0.7 m is left. At 0.2 m, taking
// 0.08 after 0.01 + 0.02 + 0.04 would leave only 0.05, so the last two share 0.13 as 0.065 each. A
// minimum above half the wire leaves no room to graduate both ends, so the wire stays whole.
const PlanCase kPlans[] = {
    {"1 m from end 1",
     1.0,
     TaperEnd::End1,
     0.01,
     0.1,
     {0.01, 0.02, 0.04, 0.08, 0.85},
     {1, 1, 1, 1, 9}},
    {"1 m from both ends",
     1.0,
     TaperEnd::Both,
     0.01,
     0.1,
     {0.01, 0.02, 0.04, 0.08, 0.7, 0.08, 0.04, 0.02, 0.01},
     {1, 1, 1, 1, 8, 1, 1, 1, 1}},
    {"rest shorter than the last graduated wire",
     0.2,
     TaperEnd::End1,
     0.01,
     0.1,
     {0.01, 0.02, 0.04, 0.065, 0.065},
     {1, 1, 1, 1, 1}},
    {"graduated wires fill both halves", 6.0, TaperEnd::Both, 1, 4, {1, 2, 2, 1}, {1, 1, 1, 1}},
    {"end 2 reversed",
     1.0,
     TaperEnd::End2,
     0.01,
     0.1,
     {0.85, 0.08, 0.04, 0.02, 0.01},
     {9, 1, 1, 1, 1}},
    // 0.8 / 0.1 is an exact power of two: three wires filling the length, no remainder.
    {"exact power of two", 0.7, TaperEnd::End1, 0.1, 0.4, {0.1, 0.2, 0.4}, {1, 1, 1}},
    // A single's length a hair below 0.3 m still counts as two graduated wires.
    {"power of two a hair below", 0.29999998, TaperEnd::End1, 0.1, 1, {0.1, 0.2}, {1, 1}},
    {"minimum as long as the wire", 0.5, TaperEnd::End1, 0.5, 0.5, {0.5}, {1}},
    {"both ends, minimum above the half", 0.5, TaperEnd::Both, 0.4, 0.5, {0.5}, {2}},
    {"rest as long as the last graduated wire",
     1.15,
     TaperEnd::End1,
     0.05,
     0.5,
     {0.05, 0.1, 0.2, 0.4, 0.4},
     {1, 1, 1, 1, 1}},
};

TEST(TaperPlan, WorkedExamples) {
  for (const PlanCase& c : kPlans) {
    const std::optional<TaperPlan> plan = planTaper(c.length, c.end, c.minimum, c.maximum);
    ASSERT_TRUE(plan) << c.name;
    // Fatal, because the loop below indexes the plan by the expected number of wires.
    ASSERT_EQ(plan->wireCount(), static_cast<int>(c.lengths.size())) << c.name;
    for (std::size_t k = 0; k < c.lengths.size(); ++k) {
      EXPECT_NEAR(plan->lengths[k], c.lengths[k], 1e-7) << c.name << ", wire " << k + 1;
      EXPECT_EQ(plan->segments[k], c.segments[k]) << c.name << ", wire " << k + 1;
    }
  }
  // Four single segments plus nine make 13. With both ends it is eight single segments plus eight
  // in the middle.
  EXPECT_EQ(planTaper(1.0, TaperEnd::End1, 0.01, 0.1)->totalSegments(), 13);
  EXPECT_EQ(planTaper(1.0, TaperEnd::Both, 0.01, 0.1)->totalSegments(), 16);
}

TEST(TaperPlan, SegmentRoundingOfTheRemainder) {
  // segments = round(rest / s + 0.5), halves to even: an exact 6 stays 6, an exact 2
  // stays 2, an exact 3 becomes 4.
  EXPECT_EQ(planTaper(1.75, TaperEnd::End1, 0.25, 0.25)->segments.back(), 6);
  EXPECT_EQ(planTaper(1.75, TaperEnd::End1, 0.25, 0.5)->segments.back(), 2);
  EXPECT_EQ(planTaper(2.0, TaperEnd::End1, 0.5, 0.5)->segments.back(), 4);
}

TEST(TaperPlan, PlansBeyondTheBoundsAreRefused) {
  EXPECT_FALSE(planTaper(1000, TaperEnd::End1, 1e-4, 1e-4)) << "ten million segments";
  EXPECT_FALSE(planTaper(1000, TaperEnd::Both, 1e-4, 1e-3));
  // The ratio of 1e60 is far beyond any integer type, so the bound has to be tested before the
  // count is converted.
  EXPECT_FALSE(planTaper(1e30, TaperEnd::End1, 1e-30, 1e-30));
  EXPECT_FALSE(planTaper(0, TaperEnd::End1, 0.1, 0.1)) << "zero length";
  // Doubling from 1e-30 up to half of 1e30 takes nearly 200 steps, so both sides together need
  // about 400 wires. With so large a maximum they hold about one segment each, and the plan stays
  // within the bound.
  ASSERT_TRUE(planTaper(1e30, TaperEnd::Both, 1e-30, 1e30)) << "many wires, few segments";
  EXPECT_LE(planTaper(1e30, TaperEnd::Both, 1e-30, 1e30)->wireCount(), 500);
}

struct WireCase {
  const char* typed;
  bool accepted;
  int wire;
  TaperEnd end;
};

TEST(TaperQuestions, WireNumberAndEnd) {
  // Parsed against a description of 4 wires. The number is rounded with halves to even, so 2.5 is
  // wire 2 and 3.5 is wire 4, but the range is checked before rounding, so 4.4 is refused. Blanks
  // around the whole entry are ignored, while one next to the end letter spoils it. A third field
  // is dropped, as in "3,1,9".
  const WireCase cases[] = {
      {"3,1", true, 3, TaperEnd::End1},   {"3,2", true, 3, TaperEnd::End2},
      {"3,b", true, 3, TaperEnd::Both},   {" 2.5,B ", true, 2, TaperEnd::Both},
      {"3, 1", false, 0, TaperEnd::End1}, {"3,1 ,", false, 0, TaperEnd::End1},
      {"5,1", false, 0, TaperEnd::End1},  {"0,1", false, 0, TaperEnd::End1},
      {"3", false, 0, TaperEnd::End1},    {"", false, 0, TaperEnd::End1},
      {"3,3", false, 0, TaperEnd::End1},  {"3,1,9", true, 3, TaperEnd::End1},
      {"3.5,2", true, 4, TaperEnd::End2}, {"4.4,2", false, 0, TaperEnd::End1},
  };
  for (const WireCase& c : cases) {
    const std::optional<TaperWireChoice> choice = parseTaperWire(c.typed, 4);
    ASSERT_EQ(choice.has_value(), c.accepted) << "'" << c.typed << "'";
    // A refused entry has no value to read.
    if (!choice) continue;
    EXPECT_EQ(choice->wire, c.wire) << c.typed;
    EXPECT_EQ(choice->end, c.end) << c.typed;
  }
}

// Builds the input the dialog would hand over for the typed fields. The count is how many were
// typed, so {} and {"", ".1"} differ although both have an empty first field.
ui::FieldsInput fields(std::vector<std::string> texts) {
  ui::FieldsInput in;
  in.count = static_cast<int>(texts.size());
  for (const std::string& t : texts) {
    in.texts.push_back(t);
    // atof reads the leading number and ignores the rest, so ".01W" gives 0.01 and an empty text
    // gives 0. The unit letter is still found in the text.
    in.values.push_back(std::atof(t.c_str()));
  }
  // Both lists are padded to two entries, an empty text and a 0, so that both limits can be looked
  // up when fewer were typed.
  in.texts.resize(2);
  in.values.resize(2);
  return in;
}

TEST(TaperQuestions, SegmentLengths) {
  const double lambda = 2.0;
  struct Case {
    std::vector<std::string> typed;
    float factor;
    double length;
    bool accepted;
    double minimum, maximum;
  };
  // With a wavelength of 2 m the defaults .0025 and .05 become 0.005 and 0.1 m. An empty first
  // field takes its own default beside a typed second one. In the feet case only plain numbers are
  // divided by the factor, so 1 becomes 0.3048 m. Limits longer than the wire are cut to its 10 m.
  const Case cases[] = {
      {{}, 1, 10, true, 0.005, 0.1},  // the defaults in wavelengths
      {{"", ".1"}, 1, 10, true, 0.005, 0.1},
      {{".01W", ".1"}, 1, 10, true, 0.02, 0.1},  // wavelengths whatever the units
      {{".2", ".01"}, 1, 10, true, 0.01, 0.2},   // exchanged
      {{"20", "30"}, 1, 10, true, 10, 10},       // cut to the wire
      {{"1", "2"}, 3.2808399f, 10, true, 1 / 3.2808399, 2 / 3.2808399},  // feet
      {{"0", ".1"}, 1, 10, false, 0, 0},
      {{"-1", "-2"}, 1, 10, false, 0, 0},
  };
  for (const Case& c : cases) {
    const std::optional<TaperLimits> limits =
        taperLimits(fields(c.typed), lambda, c.factor, c.length);
    ASSERT_EQ(limits.has_value(), c.accepted) << c.typed.size();
    if (!limits) continue;
    EXPECT_NEAR(limits->minimum, c.minimum, 1e-6);
    EXPECT_NEAR(limits->maximum, c.maximum, 1e-6);
  }
  // Without a wavelength (frequency 0) only lengths in the user's unit are taken.
  EXPECT_FALSE(taperWavelength(0));
  EXPECT_FALSE(taperWavelength(-5));
  // The wavelength in metres is the speed of light, about 299.79 in these units, divided by the
  // frequency in MHz.
  EXPECT_NEAR(*taperWavelength(299.792512f), 1.0, 1e-6);
  EXPECT_FALSE(taperLimits(fields({}), std::nullopt, 1, 1));
  EXPECT_FALSE(taperLimits(fields({".1W", ".2"}), std::nullopt, 1, 1));
  EXPECT_TRUE(taperLimits(fields({".1", ".2"}), std::nullopt, 1, 1));
}

// A wire along x at height 1. The same diameter and gauge on each lets the replacement test check
// that the pieces inherit them.
description::Wire straight(float x1, float x2, int segments = 5) {
  description::Wire w;
  w.end1 = {x1, 0, 1};
  w.end2 = {x2, 0, 1};
  w.diameter = 0.002f;
  w.gauge = 12;
  w.segments = segments;
  return w;
}

TEST(TaperReplacement, ChainSourcesAndLoads) {
  description::AntennaDescription d;
  description::setNewDescriptionDefaults(d);
  // The tapered wire is the middle one, so the test sees a wire before it that must not move and
  // one after it that must be renumbered.
  d.wires = {straight(-1, 0), straight(0, 1), straight(1, 2)};
  d.sources.assign(3, newSource());
  d.sources[0].wireNumber = 2;  // the centre of the tapered wire
  d.sources[0].position = 50;
  d.sources[1].wireNumber = 3;  // on a later wire
  d.sources[1].position = 10;
  d.sources[2].wireNumber = 0;  // by pulse number: untouched
  d.sources[2].position = 4;
  d.loads.resize(2);
  d.loads[0].wireNumber = 2;
  d.loads[0].position = 0;
  d.loads[1].wireNumber = 2;
  d.loads[1].position = 100;
  // A line from the tapered wire's centre to the later wire: its ends follow as a source's.
  d.networks.resize(1);
  d.networks[0].end1 = {2, 50};
  d.networks[0].end2 = {3, 10};
  const description::UnitFactors units =
      description::unitFactors(d, description::frequencyValues(299.7925f));

  // The plan is dereferenced without a check because this same case is proven in WorkedExamples.
  const TaperPlan plan = *planTaper(1.0, TaperEnd::End1, 0.01, 0.1);
  ASSERT_TRUE(taperFits(d, 2, plan));
  TableLines lines;
  replaceByTaper(d, lines, 2, plan, units);

  // Three wires less the replaced one plus five pieces.
  ASSERT_EQ(d.wires.size(), 7u);
  // Running sums of the lengths 0.01, 0.02, 0.04, 0.08 and 0.85. Piece k runs from ends[k] to
  // ends[k + 1].
  const float ends[] = {0, 0.01f, 0.03f, 0.07f, 0.15f, 1};
  for (int k = 0; k < 5; ++k) {
    const description::Wire& w = d.wires[static_cast<std::size_t>(1 + k)];
    EXPECT_EQ(w.status, description::WireStatus::Tapered);
    EXPECT_EQ(w.diameter, 0.002f);
    EXPECT_EQ(w.gauge, 12);
    EXPECT_EQ(w.segments, plan.segments[static_cast<std::size_t>(k)]);
    EXPECT_NEAR(w.end1.x, ends[k], 1e-6);
    EXPECT_NEAR(w.end2.x, ends[k + 1], 1e-6);
    if (k > 0) {
      // Equality without a tolerance: each piece must start from the very coordinates at which the
      // one before it ended, and not from a sum worked out anew.
      EXPECT_EQ(w.end1, d.wires[static_cast<std::size_t>(k)].end2) << "joined exactly";
    }
  }
  EXPECT_EQ(d.wires[5].end2, (description::Point3{1, 0, 1})) << "the old end 2 exactly";
  EXPECT_EQ(d.wires[6].end1.x, 1.0f) << "the later wire moved up";

  // The centre at 0.5 m falls in the fifth piece, which is wire 2 + 4 and starts at 0.15 m: (0.5 -
  // 0.15) / 0.85 = 41.17647 percent. The network end given at the same place must arrive at the
  // same answer.
  EXPECT_EQ(d.sources[0].wireNumber, 2 + 4);
  EXPECT_NEAR(d.sources[0].position, 41.17647f, 1e-3);
  ASSERT_EQ(d.networks.size(), 1u);
  EXPECT_EQ(d.networks[0].end1.wireNumber, 2 + 4);
  EXPECT_NEAR(d.networks[0].end1.position, 41.17647f, 1e-3);
  EXPECT_EQ(d.networks[0].end2.wireNumber, 7);
  EXPECT_EQ(d.networks[0].end2.position, 10);
  // Wires after the tapered one move up by four, one less than the number of pieces. Their
  // percentages stay as they were because the wire itself is unchanged.
  EXPECT_EQ(d.sources[1].wireNumber, 7);
  EXPECT_EQ(d.sources[1].position, 10);
  EXPECT_EQ(d.sources[2].wireNumber, 0);
  EXPECT_EQ(d.sources[2].position, 4);
  // The two ends of the old wire are the limiting cases: 0 percent stays on the first piece, and
  // 100 percent goes to the end of the last, wire 6.
  EXPECT_EQ(d.loads[0].wireNumber, 2);
  EXPECT_NEAR(d.loads[0].position, 0, 1e-3);
  EXPECT_EQ(d.loads[1].wireNumber, 6);
  EXPECT_NEAR(d.loads[1].position, 100, 1e-3);
}

TEST(TaperReplacement, BoundsOfTheLists) {
  description::AntennaDescription d;
  d.wires = {straight(0, 1, 30000)};
  const TaperPlan plan = *planTaper(1.0, TaperEnd::End1, 0.01, 0.1);
  EXPECT_TRUE(taperFits(d, 1, plan)) << "the wire's own segments go";
  // The other wire's 32760 segments and the plan's 13 come to 32773, above the 32767 allowed in
  // total.
  d.wires.push_back(straight(1, 2, 32760));
  d.wires[0].segments = 40;
  EXPECT_FALSE(taperFits(d, 1, plan));
}

// The impedance at source 1 of a free-space description, fed by 1 V.
std::complex<double> sourceImpedance(description::AntennaDescription d) {
  // The description is taken by value and moved on to the solver, so the caller's copy is
  // unchanged and can be tapered afterwards.
  const tarvo::testing::SolvedAntenna s =
      tarvo::testing::solveAntenna(std::move(d), {.checkGeometry = true});
  EXPECT_FALSE(s.placement.sourceUnplaced);
  EXPECT_EQ(s.fillOutcome, solver::CalcOutcome::Done);
  EXPECT_EQ(s.solveOutcome, solver::CalcOutcome::Done);
  const solver::PortValues v = solver::portValues(solver::PortKind::Source, 1, s.d, s.solution);
  return {v.resistance, v.reactance};
}

// A dipole of 0.48 wavelength along z, 40 segments: one wire fed at its centre, or two
// wires fed where they meet.
description::AntennaDescription dipole(bool twoWires) {
  description::AntennaDescription d;
  description::setNewDescriptionDefaults(d);
  d.groundType = description::GroundType::FreeSpace;
  // Ground media and loads from the defaults are removed, so that the impedance depends on the
  // wires alone.
  d.media.clear();
  d.loads.clear();
  d.frequencyMHz = 299.7925f;  // a wavelength of 1 m
  if (twoWires) {
    // The end points given here are placeholders that are overwritten below. Only the 20 segments
    // and the common fields are used.
    d.wires = {straight(0, 0, 20), straight(0, 0, 20)};
    d.wires[0].end1 = {0, 0, 0.24f};
    d.wires[0].end2 = {0, 0, 0};
    d.wires[1].end1 = {0, 0, 0};
    d.wires[1].end2 = {0, 0, -0.24f};
  } else {
    d.wires = {straight(0, 0, 40)};
    d.wires[0].end1 = {0, 0, -0.24f};
    d.wires[0].end2 = {0, 0, 0.24f};
  }
  for (auto& w : d.wires) {
    w.diameter = 0.001f;
    // No gauge applies, since the diameter is set directly.
    w.gauge = -1;
  }
  d.sources.assign(1, newSource());
  d.sources[0].wireNumber = 1;
  // With two wires the feed is at end 2 of wire 1, the origin where they meet. With one wire its
  // centre is also the origin, so both forms describe the same antenna.
  d.sources[0].position = twoWires ? 100 : 50;
  d.sources[0].type = 'V';
  return d;
}

TEST(TaperReplacement, ATaperedDipoleKeepsItsImpedance) {
  // Fewer, graded pulses give nearly the impedance of the uniform wire: the chain is
  // joined end to end and the source sits at the same point.
  struct Case {
    const char* name;
    bool twoWires;
    TaperEnd first, second;
    double minimum, maximum;
  };
  // In the two-wire case wire 1 is graded towards its end 2 and wire 2 from its end 1, which puts
  // the shortest segments on both sides of the feed. The one-wire cases do not use the second end.
  const Case cases[] = {
      {"centre fed, both ends", false, TaperEnd::Both, TaperEnd::Both, 0.0025, 0.05},
      {"centre fed, end 1", false, TaperEnd::End1, TaperEnd::End1, 0.005, 0.05},
      {"short segments at the feed", true, TaperEnd::End2, TaperEnd::End1, 0.0025, 0.025},
  };
  for (const Case& c : cases) {
    description::AntennaDescription d = dipole(c.twoWires);
    // Solved before the replacement, because d is changed in place below.
    const std::complex<double> uniform = sourceImpedance(d);
    const description::UnitFactors units =
        description::unitFactors(d, description::frequencyValues(d.frequencyMHz));
    const int pulsesBefore = totalSegments(d);
    TableLines lines;
    replaceByTaper(d, lines, 1, *planTaper(wireLength(d.wires[0]), c.first, c.minimum, c.maximum),
                   units);
    if (c.twoWires) {
      // Tapering wire 1 has renumbered the second wire, so its number is taken from the current
      // list size and not assumed to be 2.
      const int last = static_cast<int>(d.wires.size());
      replaceByTaper(d, lines, last,
                     *planTaper(wireLength(d.wires.back()), c.second, c.minimum, c.maximum), units);
    }
    // Guards the comparison: agreement says more when the tapered antenna has fewer segments than
    // the 40 it started with.
    EXPECT_LT(totalSegments(d), pulsesBefore) << c.name;
    const std::complex<double> tapered = sourceImpedance(d);
    EXPECT_NEAR(tapered.real(), uniform.real(), 0.02 * uniform.real())
        << c.name << ": " << uniform << " " << tapered;
    // This length is close to resonance, where the reactance is small. Its tolerance is therefore
    // a share of the whole impedance and not of the reactance itself.
    EXPECT_NEAR(tapered.imag(), uniform.imag(), 0.08 * std::abs(uniform))
        << c.name << ": " << uniform << " " << tapered;
  }
}

}  // namespace
}  // namespace tarvo::editor
