// The quantities of a description a plan names: the names, their values, and setting them.
#include "optimize/quantities.h"

#include <gtest/gtest.h>

#include <cmath>

#include "description/rlc_loads.h"

namespace tarvo::optimize {
namespace {

// Wire 1 is 10 m long along y at a height of 10 and carries the source; wire 2 is slanted, so that
// a change of length has to move two coordinates at once, and carries a load given as R + jX.
description::AntennaDescription twoWires() {
  description::AntennaDescription d;
  description::setNewDescriptionDefaults(d);
  description::Wire w;
  w.end1 = {0, -5, 10};
  w.end2 = {0, 5, 10};
  w.diameter = 0.002f;
  w.segments = 11;
  // Both entries begin as copies of one wire; the second then gets ends of its own and keeps the
  // diameter and segments.
  d.wires = {w, w};
  d.wires[1].end1 = {1, 1, 1};
  d.wires[1].end2 = {4, 5, 1};  // length 5 along (0.6, 0.8, 0)
  description::Source s;
  s.wireNumber = 1;
  s.position = 50;
  s.phaseDeg = 10;
  d.sources = {s};
  description::Load l;
  l.wireNumber = 2;
  l.resistance = 5;
  l.reactance = -3;
  d.loads = {l};
  return d;
}

// Capitals and small letters are the same in a name. Items and ends count from 1, so an end of 0
// means that none was named; axes count from 0, so an axis of 0 means x for a coordinate and
// nothing for the other kinds.
TEST(Quantities, NamesGiveTheirQuantity) {
  const struct {
    const char* name;
    QuantityKind kind;
    int item, end, axis;
  } cases[] = {
      {"W3E2.y", QuantityKind::Coordinate, 3, 2, 1},
      {"w1e1.X", QuantityKind::Coordinate, 1, 1, 0},
      {"W12E2.z", QuantityKind::Coordinate, 12, 2, 2},
      {"W2.length", QuantityKind::Length, 2, 0, 0},
      {"W2E1.length", QuantityKind::Length, 2, 1, 0},
      {"W5.DIAMETER", QuantityKind::Diameter, 5, 0, 0},
      {"L1.R", QuantityKind::LoadR, 1, 0, 0},
      {"l2.x", QuantityKind::LoadX, 2, 0, 0},
      {"L1.L", QuantityKind::LoadL, 1, 0, 0},
      {"L1.c", QuantityKind::LoadC, 1, 0, 0},
      {"S4.phase", QuantityKind::SourcePhase, 4, 0, 0},
  };
  for (const auto& c : cases) {
    const std::optional<Quantity> q = quantityNamed(c.name);
    ASSERT_TRUE(q) << c.name;
    EXPECT_EQ(q->kind, c.kind) << c.name;
    EXPECT_EQ(q->item, c.item) << c.name;
    EXPECT_EQ(q->end, c.end) << c.name;
    EXPECT_EQ(q->axis, c.axis) << c.name;
  }
  // Near misses that must not be taken for a quantity: item 0, end 3, a missing number or member,
  // a number of too many digits, and text left over after a valid name, as in L1.R2.
  for (const char* name : {"W0.length", "W1E3.x", "W1.foo", "X1.R", "W.length", "W1E1.w", "W1E1",
                           "W123456.x", "S1.amplitude", "spacing", "", "L1.R2"}) {
    EXPECT_FALSE(quantityNamed(name)) << name;
  }
}

// An empty text means no problem. Besides the item's number, the form of the loads decides: R and
// X exist for loads given as R + jX, while L needs Laplace loads.
TEST(Quantities, TheProblemOfAQuantityTheAntennaDoesNotHave) {
  const description::AntennaDescription d = twoWires();
  EXPECT_EQ(quantityProblem(*quantityNamed("W2E2.x"), d), "");
  EXPECT_EQ(quantityProblem(*quantityNamed("W3E2.x"), d),
            "wire 3 does not exist (the antenna has 2 wires)");
  EXPECT_EQ(quantityProblem(*quantityNamed("S2.phase"), d),
            "source 2 does not exist (the antenna has 1 sources)");
  EXPECT_EQ(quantityProblem(*quantityNamed("L1.X"), d), "");
  EXPECT_EQ(quantityProblem(*quantityNamed("L1.L"), d),
            "the loads are given as R + jX, not as Laplace loads");
}

// Without an end in the name the centre stays and both ends move; with one, the named end moves
// and the other stays. The steps on wire 1 build on each other, so their order matters.
TEST(Quantities, ALengthMovesOneEndOrBothAlongTheWiresAxis) {
  description::AntennaDescription d = twoWires();
  EXPECT_DOUBLE_EQ(quantityValue(*quantityNamed("W2.length"), d), 5);
  ASSERT_EQ(setQuantity(*quantityNamed("W2.length"), 10, d), "");
  // The centre (2.5, 3, 1) stays; the ends move 2.5 along the axis each way.
  EXPECT_FLOAT_EQ(d.wires[1].end1.x, 2.5f - 3.0f);
  EXPECT_FLOAT_EQ(d.wires[1].end1.y, 3.0f - 4.0f);
  EXPECT_FLOAT_EQ(d.wires[1].end2.x, 2.5f + 3.0f);
  EXPECT_FLOAT_EQ(d.wires[1].end2.y, 3.0f + 4.0f);
  EXPECT_FLOAT_EQ(d.wires[1].end2.z, 1.0f);
  // End 1 stays at y = -5, so end 2 comes to -5 + 4 = -1.
  ASSERT_EQ(setQuantity(*quantityNamed("W1E2.length"), 4, d), "");
  EXPECT_EQ(d.wires[0].end1, (description::Point3{0, -5, 10}));
  EXPECT_EQ(d.wires[0].end2, (description::Point3{0, -1, 10}));
  // Now end 2 stays at y = -1 and end 1 comes to -1 - 2 = -3.
  ASSERT_EQ(setQuantity(*quantityNamed("W1E1.length"), 2, d), "");
  EXPECT_EQ(d.wires[0].end1, (description::Point3{0, -3, 10}));
  EXPECT_EQ(d.wires[0].end2, (description::Point3{0, -1, 10}));
}

TEST(Quantities, ImpossibleValuesAreRefusedWithTheirReason) {
  description::AntennaDescription d = twoWires();
  EXPECT_EQ(setQuantity(*quantityNamed("W1.length"), 0, d), "a length of 0 or less for wire 1");
  EXPECT_EQ(setQuantity(*quantityNamed("W1.diameter"), -1, d),
            "a diameter of 0 or less for wire 1");
  // The description holds singles, which end near 3.4e38; 1e39 is finite as a double but does not
  // fit. NaN gets the same reason.
  EXPECT_EQ(setQuantity(*quantityNamed("W1E1.x"), 1e39, d),
            "a value beyond the range of the description's numbers");
  EXPECT_EQ(setQuantity(*quantityNamed("W1E1.x"), NAN, d),
            "a value beyond the range of the description's numbers");
  // With both ends at one point the wire has no direction, so even a sound length of 3 cannot be
  // set.
  d.wires[0].end2 = d.wires[0].end1;
  EXPECT_EQ(setQuantity(*quantityNamed("W1.length"), 3, d),
            "wire 1 has zero length: no axis to lengthen along");
}

// The comparisons are exact: what is stored must be the single nearest the given double. -90 is a
// single itself and so reads back unchanged.
TEST(Quantities, OtherValuesAreStoredAsSingles) {
  description::AntennaDescription d = twoWires();
  ASSERT_EQ(setQuantity(*quantityNamed("W1E1.z"), 0.1, d), "");
  EXPECT_EQ(d.wires[0].end1.z, 0.1f);
  ASSERT_EQ(setQuantity(*quantityNamed("W2.diameter"), 0.004, d), "");
  EXPECT_EQ(d.wires[1].diameter, 0.004f);
  ASSERT_EQ(setQuantity(*quantityNamed("L1.R"), 7.5, d), "");
  ASSERT_EQ(setQuantity(*quantityNamed("L1.X"), 120, d), "");
  EXPECT_EQ(d.loads[0].resistance, 7.5f);
  EXPECT_EQ(d.loads[0].reactance, 120.0f);
  ASSERT_EQ(setQuantity(*quantityNamed("S1.phase"), -90, d), "");
  EXPECT_EQ(d.sources[0].phaseDeg, -90.0f);
  EXPECT_EQ(quantityValue(*quantityNamed("S1.phase"), d), -90.0);
}

TEST(Quantities, TheInductanceOfASeriesRlcLaplaceLoad) {
  description::AntennaDescription d = twoWires();
  // The form belongs to the whole description and not to one load, so this switches how each of
  // its loads is read.
  d.loadForm = description::kLaplaceLoadForm;
  const description::LaplaceCoefficients c = description::seriesCoefficients(10, 1e-6f, 1e-10f);
  d.loads[0].numerator = c.numerator;
  d.loads[0].denominator = c.denominator;
  ASSERT_EQ(quantityProblem(*quantityNamed("L1.L"), d), "");
  EXPECT_NEAR(quantityValue(*quantityNamed("L1.L"), d), 1e-6, 1e-12);
  // The load holds polynomial coefficients, not L itself. Setting L must leave the circuit's R and
  // C as they were, which the lines below check by turning the coefficients back into a circuit.
  ASSERT_EQ(setQuantity(*quantityNamed("L1.L"), 2.5e-6, d), "");
  const std::optional<description::RlcCircuit> circuit = description::plainRlcCircuit(d.loads[0]);
  ASSERT_TRUE(circuit);
  EXPECT_FALSE(circuit->parallel);
  // The tolerances follow the size of each value, since the coefficients are singles: 1e-12
  // against 2.5e-6 is less than a millionth.
  EXPECT_NEAR(circuit->l, 2.5e-6, 1e-12);
  EXPECT_NEAR(circuit->c, 1e-10, 1e-16);
  EXPECT_NEAR(circuit->r, 10, 1e-4);
  // The reverse of the earlier refusal: once the loads are Laplace loads, R can no longer be
  // named.
  EXPECT_EQ(quantityProblem(*quantityNamed("L1.R"), d), "the loads are Laplace loads, not R + jX");
}

}  // namespace
}  // namespace tarvo::optimize
