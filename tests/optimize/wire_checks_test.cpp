// The wire checks of a varied antenna: crossing wires, the least spacing, the boom.
#include "optimize/wire_checks.h"

#include <gtest/gtest.h>

namespace tarvo::optimize {
namespace {

description::Wire wire(description::Point3 a, description::Point3 b) {
  description::Wire w;
  w.end1 = a;
  w.end2 = b;
  w.diameter = 0.01f;
  w.segments = 5;
  return w;
}

description::AntennaDescription antenna(std::vector<description::Wire> wires) {
  description::AntennaDescription d;
  d.wires = std::move(wires);
  return d;
}

TEST(WireChecks, TheDistanceOfTwoWires) {
  const struct {
    description::Wire a, b;
    double distance;
  } cases[] = {
      {wire({0, -1, 0}, {0, 1, 0}), wire({1, -1, 0}, {1, 1, 0}), 1},             // parallel
      {wire({0, -1, 0}, {0, 1, 0}), wire({-1, 0, 2}, {1, 0, 2}), 2},             // crossed, apart
      {wire({0, 0, 0}, {1, 0, 0}), wire({3, 0, 0}, {4, 0, 0}), 2},               // in line
      {wire({0, 0, 0}, {1, 0, 0}), wire({2, 1, 0}, {2, 3, 0}), std::sqrt(2.0)},  // ends
      {wire({0, -1, 0}, {0, 1, 0}), wire({-1, 0, 0}, {1, 0, 0}), 0},             // crossing
      {wire({0, 0, 0}, {0, 0, 0}), wire({0, 3, 4}, {0, 3, 4}), 5},               // points
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(wireDistance(c.a, c.b), c.distance, 1e-7);
    EXPECT_NEAR(wireDistance(c.b, c.a), c.distance, 1e-7);
  }
}

TEST(WireChecks, CrossingWiresAreAProblemJoinedOnesAreNot) {
  const auto cross = antenna({wire({0, -1, 0}, {0, 1, 0}), wire({-1, 0, 0}, {1, 0, 0})});
  EXPECT_EQ(wireProblem(cross, {}), "wires 1 and 2 cross or touch (0 m apart)");
  EXPECT_EQ(touchingWires(cross), (std::vector<std::pair<int, int>>{{1, 2}}));
  // As the antenna was given they may stay so.
  EXPECT_EQ(wireProblem(cross, {}, touchingWires(cross)), "");
  const auto joined = antenna({wire({0, 0, 0}, {0, 1, 0}), wire({0, 1, 0}, {1, 1, 0})});
  EXPECT_EQ(wireProblem(joined, {}), "");
}

TEST(WireChecks, TheConstraintsOfSpacingAndBoom) {
  const auto d = antenna({wire({0, -5, 0}, {0, 5, 0}), wire({0.3f, -5, 0}, {0.3f, 5, 0}),
                          wire({2, -5, 0}, {2, 5, 0})});
  Constraint spacing;
  spacing.kind = ConstraintKind::MinSpacing;
  spacing.limit = 0.5;
  EXPECT_EQ(wireProblem(d, {spacing}),
            "wires 1 and 2 are 0.3 m apart, less than the 0.5 m of the min_spacing constraint");
  spacing.wires = {1, 3};
  EXPECT_EQ(wireProblem(d, {spacing}), "");
  Constraint boom;
  boom.kind = ConstraintKind::MaxBoom;
  boom.limit = 1.5;
  EXPECT_EQ(wireProblem(d, {boom}),
            "the boom is 2 m long, more than the 1.5 m of the max_boom constraint");
  boom.axis = 2;  // along z the antenna is flat
  EXPECT_EQ(wireProblem(d, {boom}), "");
  boom.axis = 0;
  boom.wires = {1, 2};
  EXPECT_EQ(wireProblem(d, {boom}), "");
}

// The end connections of the antenna as given, and a variation that loses one: an
// inverted V's legs joined at the apex, one leg standing on the ground.
TEST(WireChecks, AVariationThatLosesAJointOfTheAntennaIsNamed) {
  description::AntennaDescription d = antenna(
      {wire({-3, 0, 4}, {0, 0, 6}), wire({0, 0, 6}, {3, 0, 4}), wire({5, 0, 0}, {5, 0, 3})});
  d.groundType = description::GroundType::Perfect;
  const std::vector<EndJoint> joints = endJoints(d);
  ASSERT_EQ(joints.size(), 2u);
  EXPECT_EQ(joints[0].wire, 1);
  EXPECT_EQ(joints[0].end, 2);
  EXPECT_EQ(joints[0].otherWire, 2);
  EXPECT_EQ(joints[0].otherEnd, 1);
  EXPECT_EQ(joints[1].wire, 3);
  EXPECT_EQ(joints[1].end, 1);
  EXPECT_EQ(joints[1].otherWire, 0);
  EXPECT_EQ(lostJoint(d, joints), "");

  description::AntennaDescription moved = d;  // both apex ends moved alike: kept
  moved.wires[0].end2.z = moved.wires[1].end1.z = 7;
  moved.wires[2].end2.z = 9;
  EXPECT_EQ(lostJoint(moved, joints), "");
  moved.wires[0].end2.z = 6.5f;
  EXPECT_EQ(lostJoint(moved, joints),
            "end 2 of wire 1 and end 1 of wire 2, joined in the antenna as given, are 0.5 m apart; "
            "Wn.length moves both ends of wire n, WnEk.length only end k");
  moved = d;
  moved.wires[2].end1.z = 0.25f;
  EXPECT_EQ(lostJoint(moved, joints),
            "end 1 of wire 3, on the ground in the antenna as given, is 0.25 m above it; Wn.length "
            "moves both ends of wire n, WnEk.length only end k");
  // In free space an end at z = 0 stands on nothing.
  d.groundType = description::GroundType::FreeSpace;
  EXPECT_EQ(endJoints(d).size(), 1u);
}

}  // namespace
}  // namespace tarvo::optimize
