/*
 * Checks the list operations behind the group commands directly, without a screen or keystrokes.
 * Typed text is first turned into an item range and a destination; the range is then copied or
 * moved, and whatever refers to a wire by number (sources, loads, network ends) must be renumbered
 * to match. Wire ends are changed in two steps: shiftedEnds or planEndFill works out the new
 * points and leaves the description alone, and moveWireEnds applies them. Item numbers, ranges and
 * destinations count from 1, while the vectors are indexed from 0.
 */
#include "editor/group_operations.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "editor/wire_list.h"

namespace tarvo::editor {
namespace {

using description::Point3;
using description::Wire;

// Builds the input as if the texts had been typed. The count is taken before the padding to three,
// so it still tells how many fields were entered. An empty text gets the value 0, and so does one
// that atof cannot read, such as "L+1"; the text itself is kept for the code that parses it. No
// more than three texts may be passed, as the rest would be cut off.
ui::FieldsInput fields(std::vector<std::string> texts) {
  ui::FieldsInput in;
  in.count = static_cast<int>(texts.size());
  for (const std::string& t : texts) {
    in.texts.push_back(t);
    in.values.push_back(t.empty() ? 0 : std::atof(t.c_str()));
  }
  in.texts.resize(3);
  in.values.resize(3);
  return in;
}

TEST(GroupRange, TypedRangesAreOrderedAndClipped) {
  struct Case {
    std::vector<std::string> typed;
    ItemRange range;
  };
  // Five items with item 3 as the current one. Nothing typed gives the current item, one number
  // gives a single item, and an empty first field is passed over. Reversed ends are swapped and
  // numbers are clipped to 1-5, so 0 to 9 gives 1-5 and 7 gives 5-5. A fraction is brought to a
  // whole number: 2.5 gives 2.
  const Case cases[] = {
      {{"2", "4"}, {2, 4}}, {{"4", "2"}, {2, 4}}, {{"7"}, {5, 5}},   {{"0", "9"}, {1, 5}},
      {{}, {3, 3}},         {{"", "4"}, {4, 4}},  {{"2.5"}, {2, 2}}, {{"-3"}, {1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(typedRange(fields(c.typed), 5, 3), c.range) << c.typed.size();
  }
  EXPECT_EQ(anchoredRange(4, 2), (ItemRange{2, 4}));
  EXPECT_TRUE(typedRange(fields({"1"}), 0, 1).empty()) << "no items, no range";
}

TEST(GroupRange, DestinationRules) {
  struct Case {
    const char* typed;
    int destination;
  };
  // Four items allow destinations 1 to 5, where 5 is the place after the last. Larger numbers are
  // clipped to 5, but 0, negative numbers and text give 0, which stands for no destination; 1.5
  // gives 2.
  const Case cases[] = {{"3", 3}, {"9", 5}, {"5", 5}, {"0", 0}, {"-1", 0}, {"x", 0}, {"1.5", 2}};
  for (const Case& c : cases) EXPECT_EQ(typedDestination(c.typed, 4), c.destination) << c.typed;

  const ItemRange range{2, 3};
  // The items of the range itself are refused. The place right after it, 4 here, is allowed
  // although a move to it changes nothing.
  EXPECT_FALSE(destinationAllowed(range, 2));
  EXPECT_FALSE(destinationAllowed(range, 3));
  EXPECT_TRUE(destinationAllowed(range, 1));
  EXPECT_TRUE(destinationAllowed(range, 4));
  EXPECT_EQ(movedAway(range, 5), range);
  // Says where the original block is once its copy has been inserted: two items put in before 2
  // push 5-6 to 7-8, whereas an insertion behind the block leaves it where it was.
  EXPECT_EQ(movedAway({5, 6}, 2), (ItemRange{7, 8}));
}

TEST(GroupLists, CopyAndMoveBlocks) {
  struct Case {
    const char* name;
    bool move;
    ItemRange range;
    int destination;
    std::vector<int> result;
  };
  // The destination counts positions in the list as it was before the change, and the block goes
  // just above it. Moving 2-3 to 5 therefore puts it after item 4, although the list is shorter
  // while the block is out. A move into its own range leaves the list as it is.
  const Case cases[] = {
      {"copy 1-3 to 5", false, {1, 3}, 5, {1, 2, 3, 4, 1, 2, 3}},
      {"copy 2-3 to 1", false, {2, 3}, 1, {2, 3, 1, 2, 3, 4}},
      {"move 2-3 to 5", true, {2, 3}, 5, {1, 4, 2, 3}},
      {"move 3-4 to 1", true, {3, 4}, 1, {3, 4, 1, 2}},
      {"move into the range", true, {2, 3}, 3, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    std::vector<int> items{1, 2, 3, 4};
    if (c.move) {
      moveItemRange(items, c.range, c.destination);
    } else {
      copyItemRange(items, c.range, c.destination);
    }
    EXPECT_EQ(items, c.result) << c.name;
  }
}

// The x of both ends serves as the identity of the wire, so wireXs can show the order after an
// operation.
Wire wireAt(float x, int segments = 3) {
  Wire w;
  w.end1 = {x, 0, 1};
  w.end2 = {x, 1, 1};
  w.diameter = 0.001f;
  w.segments = segments;
  return w;
}

description::Source sourceOn(int wire, float amplitude) {
  description::Source s = newSource();
  s.wireNumber = wire;
  s.position = 50;
  s.amplitude = amplitude;
  return s;
}

std::vector<float> wireXs(const description::AntennaDescription& d) {
  std::vector<float> xs;
  for (const Wire& w : d.wires) xs.push_back(w.end1.x);
  return xs;
}

TEST(GroupWires, CopyWithAndWithoutSourcesAndLoads) {
  description::AntennaDescription d;
  d.wires = {wireAt(1), wireAt(2), wireAt(3), wireAt(4)};
  d.sources = {sourceOn(2, 1), sourceOn(4, 2)};
  d.loads.resize(1);
  d.loads[0].wireNumber = 3;
  const description::UnitFactors units;

  description::AntennaDescription without = d;
  TableLines withoutLines;
  // The copy of the description was made before d is changed, so both calls start from the same
  // four wires. With false the wires are copied and the sources stay at two.
  copyWires(without, withoutLines, {1, 3}, 5, false, units);
  EXPECT_EQ(wireXs(without), (std::vector<float>{1, 2, 3, 4, 1, 2, 3}));
  EXPECT_EQ(without.sources.size(), 2u);

  TableLines lines;
  copyWires(d, lines, {1, 3}, 5, true, units);
  // Only the source on wire 2 lies in the range 1-3 and gets a copy; the one on wire 4 does not.
  // Copied wires 1-3 are now 5-7, which puts the source on 6 and the load of wire 3 on 7.
  ASSERT_EQ(d.sources.size(), 3u);
  EXPECT_EQ(d.sources[2].wireNumber, 6) << "the copy of wire 2";
  EXPECT_EQ(d.sources[2].amplitude, 1);
  ASSERT_EQ(d.loads.size(), 2u);
  EXPECT_EQ(d.loads[1].wireNumber, 7);
  // The table text is kept beside the description, so the copy must also have made a line for new
  // wire 6, at index 5.
  EXPECT_FALSE(lines.wires[5].empty());

  // Copies placed before the originals: the originals' items move up.
  description::AntennaDescription before = without;
  before.sources = {sourceOn(2, 1)};
  TableLines beforeLines;
  // Inserting the copy before wire 1 moves the original from wire 2 to wire 3, and its source must
  // follow. The copied source is appended to the list and sits on wire 1.
  copyWires(before, beforeLines, {2, 2}, 1, true, units);
  EXPECT_EQ(before.sources[0].wireNumber, 3);
  EXPECT_EQ(before.sources[1].wireNumber, 1);
}

TEST(GroupWires, MoveTakesSourcesToTheEndOfTheList) {
  description::AntennaDescription d;
  d.wires = {wireAt(1), wireAt(2), wireAt(3), wireAt(4), wireAt(5), wireAt(6)};
  // The source on wire 3 stands between the two that move. Afterwards it comes first, and the
  // sources of wires 5 and 6 follow in their old order.
  d.sources = {sourceOn(5, 5), sourceOn(3, 3), sourceOn(6, 6)};
  TableLines lines;
  moveWires(d, lines, {5, 6}, 2, {});
  EXPECT_EQ(wireXs(d), (std::vector<float>{1, 5, 6, 2, 3, 4}));
  ASSERT_EQ(d.sources.size(), 3u);
  EXPECT_EQ(d.sources[0].amplitude, 3);
  EXPECT_EQ(d.sources[0].wireNumber, 5) << "old wire 3 is wire 5";
  EXPECT_EQ(d.sources[1].amplitude, 5);
  EXPECT_EQ(d.sources[1].wireNumber, 2);
  EXPECT_EQ(d.sources[2].amplitude, 6);
  EXPECT_EQ(d.sources[2].wireNumber, 3);

  moveWires(d, lines, {2, 3}, 3, {});
  EXPECT_EQ(wireXs(d), (std::vector<float>{1, 5, 6, 2, 3, 4}))
      << "a destination in the range does nothing";
}

// The networks' ends stay on their wires (told by their x) through every wire operation;
// a network with an end on a deleted wire goes with it; an end given as a pulse stays.
TEST(GroupWires, NetworkEndsFollowTheirWires) {
  const auto network = [](int wire1, int wire2) {
    description::Network n;
    n.end1.wireNumber = wire1;
    n.end2.wireNumber = wire2;
    return n;
  };
  // Starts each case from the same six wires and three networks, as the operations change the
  // description in place.
  const auto fresh = [&network] {
    description::AntennaDescription d;
    d.wires = {wireAt(1), wireAt(2), wireAt(3), wireAt(4), wireAt(5), wireAt(6)};
    d.sources = {sourceOn(1, 1)};
    d.networks = {network(1, 6), network(5, 2), network(3, 0)};
    return d;
  };
  // Wire number 0 marks an end that is not given by a wire, so it must not be used as an index; it
  // is shown as x = 0, which no wire here has.
  const auto xOf = [](const description::AntennaDescription& d, int wire) {
    return wire == 0 ? 0.0f : d.wires[std::size_t(wire - 1)].end1.x;
  };
  const auto expectOn = [&xOf](const description::AntennaDescription& d,
                               std::vector<std::pair<float, float>> xs) {
    // ASSERT_EQ returns from this lambda only, which is why the lambda must return void. A wrong
    // count skips the indexing below, and the test goes on with the next case.
    ASSERT_EQ(d.networks.size(), xs.size());
    for (std::size_t k = 0; k < xs.size(); ++k) {
      EXPECT_EQ(xOf(d, d.networks[k].end1.wireNumber), xs[k].first) << k;
      EXPECT_EQ(xOf(d, d.networks[k].end2.wireNumber), xs[k].second) << k;
    }
  };
  const std::vector<std::pair<float, float>> all = {{1, 6}, {5, 2}, {3, 0}};
  const description::UnitFactors units;
  TableLines lines;
  {
    auto d = fresh();
    // Two wires go in before wire 3, so wires 3 and 5 become 5 and 7, while wires 1 and 2 keep
    // their numbers.
    insertWires(d, lines, 3, 2, units);
    EXPECT_EQ(d.networks[1].end1.wireNumber, 7);
    EXPECT_EQ(d.networks[2].end1.wireNumber, 5);
    expectOn(d, all);
  }
  // The blocks go towards the front and towards the end; 7 is the place after the last of the six
  // wires and 1 the very front.
  for (const auto& [range, destination] :
       std::vector<std::pair<ItemRange, int>>{{{5, 6}, 2}, {{1, 2}, 6}, {{2, 4}, 7}, {{4, 4}, 1}}) {
    SCOPED_TRACE(destination);
    auto d = fresh();
    moveWires(d, lines, range, destination, units);
    expectOn(d, all);
  }
  {
    auto d = fresh();
    copyWires(d, lines, {1, 2}, 4, true, units);
    // Networks are not duplicated, even with sources and loads copied along: there must still be
    // three.
    expectOn(d, all);
    auto one = fresh();
    copyWire(one, lines, 6, 1, true, units);
    expectOn(one, all);
  }
  {
    auto d = fresh();
    // The networks (5, 2) and (3, 0) have an end on a deleted wire and disappear. The remaining
    // one still joins the wires at x = 1 and x = 6, the latter under a lower number.
    deleteWires(d, lines, 2, 3);
    expectOn(d, {{1, 6}});
  }
}

TEST(GroupMedia, MediumOneStaysAtTheOriginAndBoundariesDoNotDecrease) {
  std::vector<description::Medium> media(3);
  media[1].boundaryCoord = 10;
  media[1].height = 1;
  media[2].boundaryCoord = 20;
  media[2].height = 2;
  moveItemRange(media, {3, 3}, 1);
  // The move gives boundaries 20, 0, 10. Medium 1 is set to 0 before the others are compared with
  // it; in the opposite order its 20 would be carried into the rest of the list.
  keepMediaOrdered(media);
  EXPECT_EQ(media[0].boundaryCoord, 0);
  EXPECT_EQ(media[0].height, 0) << "the moved medium is medium 1 now";
  EXPECT_EQ(media[1].boundaryCoord, 0);
  EXPECT_EQ(media[2].boundaryCoord, 10);
  EXPECT_EQ(media[2].height, 1);

  std::vector<description::Medium> out(3);
  out[1].boundaryCoord = 10;
  out[2].boundaryCoord = 20;
  moveItemRange(out, {3, 3}, 2);  // 20 inside 10
  // Here the order is 0, 20, 10, and the last boundary is raised to 20 to match the one before it.
  keepMediaOrdered(out);
  EXPECT_EQ(out[1].boundaryCoord, 20);
  EXPECT_EQ(out[2].boundaryCoord, 20);
}

TEST(GroupBounds, ListsAndSegments) {
  EXPECT_TRUE(listMayGrow(32760, 7));
  EXPECT_FALSE(listMayGrow(32760, 8));
  description::AntennaDescription d;
  d.wires = {wireAt(1, 32000)};
  // Wires and segments share one bound: 2 wires and 32000 + 765 segments make exactly 32767, and
  // one segment more is refused.
  EXPECT_TRUE(wiresMayGrow(d, 1, 765));
  EXPECT_FALSE(wiresMayGrow(d, 1, 766));
  EXPECT_EQ(segmentsOf(d, {1, 1}), 32000);
}

// A V: wires 1 and 2 meet at their end 2; wire 3 (outside the range) starts there, wire 4
// (made by tapering) too.
description::AntennaDescription vee() {
  description::AntennaDescription d;
  Wire a, b, c, t;
  a.end1 = {0, 0, 0};
  a.end2 = {1, 0, 1};
  b.end1 = {2, 0, 0};
  b.end2 = {1, 0, 1};
  c.end1 = {1, 0, 1};
  c.end2 = {1, 0, 2};
  t.end1 = {1, 0, 1};
  t.end2 = {1, 1, 1};
  t.status = description::WireStatus::Tapered;
  d.wires = {a, b, c, t};
  return d;
}

TEST(GroupWireEnds, ShiftMovesASharedPointOnce) {
  description::AntennaDescription d = vee();
  // The new points are computed from the positions before any end moves. With connections
  // preserved, moving wire 1 already carries end 2 of wire 2 from 1 to 1.5; adding the shift once
  // more would take it to 2.
  const auto moves = shiftedEnds(d, {1, 2}, 2, 0, 0.5);
  ASSERT_TRUE(moves);
  EXPECT_EQ(moveWireEnds(d, 2, *moves, true), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(d.wires[0].end2, (Point3{1.5f, 0, 1}));
  EXPECT_EQ(d.wires[1].end2, (Point3{1.5f, 0, 1})) << "not moved twice";
  EXPECT_EQ(d.wires[2].end1, (Point3{1.5f, 0, 1})) << "connection preserved";
  EXPECT_EQ(d.wires[3].end1, (Point3{1, 0, 1})) << "tapered wires are not carried along";
  EXPECT_EQ(d.wires[0].end1, (Point3{0, 0, 0})) << "end 1 stays";

  description::AntennaDescription apart = vee();
  moveWireEnds(apart, 2, *shiftedEnds(apart, {1, 2}, 2, 0, 0.5), false);
  EXPECT_EQ(apart.wires[1].end2, (Point3{1.5f, 0, 1}));
  EXPECT_EQ(apart.wires[2].end1, (Point3{1, 0, 1})) << "without preserve the others stay";

  description::AntennaDescription far = vee();
  far.wires[0].end2.x = FLT_MAX;
  // One overflowing end refuses the shift of the whole range: FLT_MAX + 1e38 does not fit a float.
  // Wire 2 alone, with x = 1, can still be shifted.
  EXPECT_FALSE(shiftedEnds(far, {1, 2}, 2, 0, 1e38)) << "not finite: refused";
  EXPECT_TRUE(shiftedEnds(far, {2, 2}, 2, 0, 1e38));
}

TEST(GroupWireEnds, FillOfAnEndAppliesToEachWire) {
  description::AntennaDescription d = vee();
  // Coordinates: every end at the origin.
  const EndFill origin = planEndFill(d, {1, 3}, 1, fields({"0", "0", "0"}), 1);
  ASSERT_FALSE(origin.askAgain);
  ASSERT_EQ(origin.moves.size(), 3u);
  for (const EndMove& m : origin.moves) EXPECT_EQ(m.to, (Point3{0, 0, 0}));

  // A length is computed for each wire from its own fixed end.
  const EndFill longer = planEndFill(d, {1, 2}, 2, fields({"L+1"}), 1);
  ASSERT_EQ(longer.moves.size(), 2u);
  EXPECT_NEAR(longer.moves[0].to.x, 1 + 1 / std::sqrt(2.0f), 1e-5);
  EXPECT_NEAR(longer.moves[1].to.x, 1 - 1 / std::sqrt(2.0f), 1e-5);
  // With preserve connections the shared apex moves once, as the first wire has it.
  description::AntennaDescription joined = vee();
  // The two planned points differ, but the shared apex can have only one. The point of wire 1
  // wins, and end 1 of wire 3 goes there as well.
  moveWireEnds(joined, 2, longer.moves, true);
  EXPECT_EQ(joined.wires[1].end2, joined.wires[0].end2);
  EXPECT_EQ(joined.wires[2].end1, joined.wires[0].end2);
  description::AntennaDescription separate = vee();
  moveWireEnds(separate, 2, longer.moves, false);
  EXPECT_NE(separate.wires[1].end2, separate.wires[0].end2);

  // A rotation refused for a vertical wire; the others turn.
  const EndFill turned = planEndFill(d, {1, 3}, 2, fields({"RE10"}), 1);
  ASSERT_EQ(turned.refusals.size(), 1u);
  EXPECT_EQ(turned.refusals[0].wire, 3);
  EXPECT_EQ(turned.moves.size(), 2u);

  // Input that cannot serve the range is asked again as a whole: a wire 9 where there are four,
  // two coordinates instead of three, or 5 taken from a length of about 1.414.
  EXPECT_TRUE(planEndFill(d, {1, 3}, 1, fields({"W9E1"}), 1).askAgain);
  EXPECT_TRUE(planEndFill(d, {1, 3}, 1, fields({"1", "2"}), 1).askAgain);
  EXPECT_TRUE(planEndFill(d, {1, 2}, 1, fields({"L-5"}), 1).askAgain) << "a negative length";
}

}  // namespace
}  // namespace tarvo::editor
