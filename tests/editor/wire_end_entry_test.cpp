/*
 * Checks how typed text becomes a new position for one wire end. commandEntry takes the whole
 * description with wire and end numbers counted from 1, while coordinatesEntry takes a single wire
 * with its field texts and their parsed values. Both divide typed lengths by a factor to get
 * metres and answer with a kind, which the tests look at before any position.
 */
#include "editor/wire_end_entry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "editor_rig.h"

namespace tarvo::editor {
namespace {

using description::Point3;
using Kind = EndEntryResult::Kind;
using testing::wire;

description::AntennaDescription threeWires() {
  description::AntennaDescription d;
  d.wires = {wire({0, 0, 1}, {2, 0, 1}), wire({2, 3, 4}, {5, 6, 7}), wire({1, 1, 1}, {1, 1, 1})};
  return d;
}

TEST(WireEndEntry, CommandsOnEnd2OfAHorizontalWire) {
  const description::AntennaDescription d = threeWires();
  struct Case {
    const char* text;
    float factor;
    Kind kind;
    Point3 position;
  };
  // An unsigned L entry sets the length and a signed one changes it: on the 2 m wire 1, L-0.5
  // gives 1.5 m and L+1 gives 3 m.
  const Case cases[] = {
      {"W2E1", 1, Kind::Moved, {2, 3, 4}},
      {"W2E2", 1, Kind::Moved, {5, 6, 7}},
      {"W2E3", 1, Kind::AskAgain, {}},
      {"W0E1", 1, Kind::AskAgain, {}},
      {"W4E1", 1, Kind::AskAgain, {}},
      {"WE1", 1, Kind::AskAgain, {}},
      {"W1.5E1", 1, Kind::AskAgain, {}},
      {"L-0.5", 1, Kind::Moved, {1.5f, 0, 1}},
      {"L+1", 1, Kind::Moved, {3, 0, 1}},
      {"L4", 2, Kind::Moved, {2, 0, 1}},  // 4 units of 0.5 m
      {"L-3", 1, Kind::AskAgain, {}},     // a negative length
      {"L1E39", 1, Kind::AskAgain, {}},   // beyond the range of singles
      {"RA90", 1, Kind::Moved, {0, 2, 1}},
      {"RA-90", 1, Kind::Moved, {0, -2, 1}},
      {"RE30",
       1,
       Kind::Moved,
       {2 * std::cos(float(M_PI) / 6), 0, 1 + 2 * std::sin(float(M_PI) / 6)}},
      {"RE90", 1, Kind::BeyondLimit, {2, 0, 1}},
      {"RX5", 1, Kind::AskAgain, {}},
      {"Q", 1, Kind::AskAgain, {}},
  };
  for (const Case& c : cases) {
    const EndEntryResult r = commandEntry(d, 1, 2, c.text, c.factor);
    EXPECT_EQ(r.kind, c.kind) << c.text;
    if (c.kind != Kind::Moved) continue;
    EXPECT_NEAR(r.position.x, c.position.x, 1e-5) << c.text;
    EXPECT_NEAR(r.position.y, c.position.y, 1e-5) << c.text;
    EXPECT_NEAR(r.position.z, c.position.z, 1e-5) << c.text;
  }
}

TEST(WireEndEntry, ElevationNearVerticalAndZeroLength) {
  description::AntennaDescription d;
  // Almost vertical: the horizontal part is below 0.0001 m, so the wire counts as vertical.
  d.wires = {wire({0, 0, 1}, {0.00003f, 0.00004f, 3}), wire({0, 0, 3}, {0, 0, 1}),
             wire({1, 1, 1}, {1, 1, 1})};
  // The horizontal part is hypot(0.00003, 0.00004) = 0.00005 m, so the elevation is reported as
  // exactly 90.
  EndEntryResult up = commandEntry(d, 1, 2, "RE-1", 1);
  EXPECT_EQ(up.kind, Kind::NearVertical);
  EXPECT_EQ(up.elevationDegrees, 90.0f);
  EndEntryResult down = commandEntry(d, 2, 2, "RE1", 1);
  EXPECT_EQ(down.kind, Kind::NearVertical);
  EXPECT_EQ(down.elevationDegrees, -90.0f);
  // With no length there is no direction to stretch along, hence Unchanged.
  EXPECT_EQ(commandEntry(d, 3, 1, "L5", 1).kind, Kind::Unchanged);
  EXPECT_EQ(commandEntry(d, 3, 1, "RE5", 1).kind, Kind::NearVertical);
}

TEST(WireEndEntry, CoordinatesKeepBlankFields) {
  const description::Wire w = wire({1, 2, 3}, {4, 5, 6});
  // The empty texts mark the blank fields. Their parsed values are 0 and must not replace 4 and 6.
  const EndEntryResult r = coordinatesEntry(w, 2, {"", "20", ""}, {0, 20, 0}, 2);
  ASSERT_EQ(r.kind, Kind::Moved);
  EXPECT_EQ(r.position, (Point3{4, 10, 6})) << "20 units of 0.5 m";
  const EndEntryResult huge = coordinatesEntry(w, 1, {"1E39", "", ""}, {1e39, 0, 0}, 1);
  EXPECT_EQ(huge.kind, Kind::AskAgain);
}

}  // namespace
}  // namespace tarvo::editor
