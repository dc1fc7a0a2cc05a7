/*
 * Checks the prompt that turns a typed wire position or pulse number into a placement for a source
 * or load. Each test lays out the same five wires, queues keys, calls promptPlacement and compares
 * the returned entry with the screen and the recorded tones. A table of entries covers the
 * accepted forms, those refused with a message and those asked again silently. Separate tests
 * follow the prompt after a refusal and when a navigation key ends it.
 */
#include "editor/placement_entry.h"

#include <gtest/gtest.h>

#include "editor_rig.h"

namespace tarvo::editor::testing {
namespace {

// Free space. Wire 1 has 4 segments and an open end 1; its end 2 is joined to wire 5.
// Wires 2, 3 and 4 meet at one point, so their junction has two pulses owned by 3 and 4.
void fiveWires(EditorRig& rig) {
  // Free space keeps the ground from adding pulses at wire ends. The total of 10 comes from one
  // pulse at each inner segment boundary (3 + 1 + 1 + 1 + 1 = 7), one where wires 1 and 5 join,
  // and two at the junction of wires 2, 3 and 4. Changing a segment count or an end point shifts
  // the pulse numbers used in the cases below.
  rig.d.groundType = description::GroundType::FreeSpace;
  rig.d.wires = {wire({0, 0, 1}, {0, 0, 2}, 4), wire({5, 0, 1}, {6, 0, 1}, 2),
                 wire({5, 0, 1}, {5, 1, 1}, 2), wire({5, 0, 1}, {5, 0, 2}, 2),
                 wire({0, 0, 2}, {1, 0, 2}, 2)};
  rig.prepare();
  // A failing ASSERT returns from this helper and not from the calling test. It also requires the
  // helper to return void.
  ASSERT_EQ(rig.layout.pulseCount, 10);
}

// One typed entry and what must come of it. A wire of 0 in an accepted case means placement by
// pulse number, with the number kept in position. Refused cases leave wire and position at 0, and
// these are not compared.
struct PlacementCase {
  const char* entry;
  bool accepted;
  int wire;
  float position;
  const char* message;  // first line of the error shown, "" for none
};

const char* const kPulseMessage = "This pulse number doesn't exist on any wire.  Select another";
const char* const kWireMessage = "This wire number isn't described in the Wires section.";
const char* const kPercentMessage =
    "Placement on wire must be between 0 and 100 percent, inclusive";
const char* const kOpenEndMessage = "The specified wire end has no connections, so sources and";
// This text contains the word "source", so it matches only when promptPlacement is called with
// that item name.
const char* const kJunctionMessage =
    "Cannot place a source at a multiple-wire junction on the lowest";

class PlacementEntryTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementEntryTest, AcceptsOrExplains) {
  const PlacementCase& c = GetParam();
  EditorRig rig;
  fiveWires(rig);
  // The entry, a key for the error screen (or text for a silent ask-again), then ESC.
  rig.ui.keys(std::string(c.entry) + RET + " " + ESC);
  const PlacementEntry entry = promptPlacement(rig.context, "source", 10, ui::kNavigationKeys);
  EXPECT_EQ(entry.accepted, c.accepted) << c.entry;
  if (c.accepted) {
    EXPECT_EQ(entry.wireNumber, c.wire) << c.entry;
    EXPECT_EQ(entry.position, c.position) << c.entry;
    // The prompt has to agree with the solver's own placement function. The check for at least 1
    // then rules out the zero and negative results that stand for an unplaced item.
    EXPECT_EQ(entry.pulse, solver::placeOnPulse(rig.d, rig.layout, c.wire, c.position)) << c.entry;
    EXPECT_GE(entry.pulse, 1) << c.entry;
    EXPECT_EQ(entry.key, RET);
  }
  // An empty message stands for two outcomes, accepted or silently asked again, and neither may
  // beep.
  if (*c.message != 0) {
    EXPECT_TRUE(rig.shownAt(10, 1, c.message)) << c.entry;
    EXPECT_TRUE(rig.shown("                ----- Press any key to continue -----")) << c.entry;
    EXPECT_FALSE(rig.ui.backend.tones().empty()) << "an error beeps: " << c.entry;
  } else {
    EXPECT_TRUE(rig.ui.backend.tones().empty()) << c.entry;
  }
  EXPECT_EQ(rig.text(22, 1, 80), std::string(80, ' ')) << "row 22 is cleared on leaving";
}

// A wire without a position means its centre, so W1 gives 50 percent. P10 is the last pulse and
// P11 is one too many. P3.7 drops its fraction as 1.9 does. A lone 7, "1,", W1E and W1E3 are
// incomplete or unknown forms and are asked again silently, while WE1 has no wire number and gets
// the wire message. 1E20 and P1E30 are far beyond an int and must still be refused properly. W1E1
// fails because that end is open. "2,0" fails because wire 2 is the lowest numbered at its
// junction, whose pulses belong to wires 3 and 4.
INSTANTIATE_TEST_SUITE_P(
    Entries, PlacementEntryTest,
    ::testing::Values(PlacementCase{"1,50", true, 1, 50, ""},
                      PlacementCase{"1/50", true, 1, 50, ""}, PlacementCase{"w1c", true, 1, 50, ""},
                      PlacementCase{"W1", true, 1, 50, ""},
                      PlacementCase{"1.9, 25", true, 1, 25,
                                    ""},  // the fraction of the wire is dropped
                      PlacementCase{"W1E2", true, 1, 100, ""},  // joined to wire 5 there
                      PlacementCase{"p10", true, 0, 10, ""}, PlacementCase{"P3.7", true, 0, 3, ""},
                      PlacementCase{"W1E3", false, 0, 0, ""}, PlacementCase{"W1E", false, 0, 0, ""},
                      PlacementCase{"1,", false, 0, 0, ""}, PlacementCase{"7", false, 0, 0, ""},
                      PlacementCase{"P11", false, 0, 0, kPulseMessage},
                      PlacementCase{"P0", false, 0, 0, kPulseMessage},
                      PlacementCase{"P1E30", false, 0, 0, kPulseMessage},
                      PlacementCase{"0,50", false, 0, 0, kWireMessage},
                      PlacementCase{"6,50", false, 0, 0, kWireMessage},
                      PlacementCase{"1E20,50", false, 0, 0, kWireMessage},
                      PlacementCase{"WE1", false, 0, 0, kWireMessage},
                      PlacementCase{"1,101", false, 0, 0, kPercentMessage},
                      PlacementCase{"1,-0.5", false, 0, 0, kPercentMessage},
                      PlacementCase{"1,0", false, 0, 0, kOpenEndMessage},
                      PlacementCase{"W1E1", false, 0, 0, kOpenEndMessage},
                      PlacementCase{"2,0", false, 0, 0, kJunctionMessage}));

// X5 is neither a number nor a placement form (it was asked again without a word).
TEST(PlacementEntry, ATextThatIsNoPlacementIsNamedAndAskedAgainAsTyped) {
  EditorRig rig;
  fiveWires(rig);
  // The refused X5 stays in the field, so two backspaces must remove it before w1c is typed. If
  // the field had been cleared, this would not show that the entry was kept.
  rig.ui.keys("X5" + RET + std::string("\b\b") + "w1c" + RET);
  const PlacementEntry entry = promptPlacement(rig.context, "source", 10, ui::kNavigationKeys);
  EXPECT_TRUE(rig.shownAt(11, 5, "Wire number: 'X5' is not a number"));
  EXPECT_TRUE(rig.shownAt(10, 1, "    Wire number, % of way from end 1? X5"));
  // One error beep consists of two tones, so a second beep would make four.
  EXPECT_EQ(rig.ui.backend.tones().size(), 2u) << "one error beep";
  EXPECT_TRUE(entry.accepted) << "the kept entry was edited";
  EXPECT_EQ(entry.wireNumber, 1);
  EXPECT_EQ(entry.position, 50.0f);
  EXPECT_EQ(rig.text(11, 1, 80), std::string(80, ' '))
      << "the refusal is gone once an entry is taken";
}

TEST(PlacementEntry, ErrorIsFollowedByTheQuestionAgain) {
  EditorRig rig;
  fiveWires(rig);
  // The blank answers the error screen. The question then starts empty, so 3,50 can be typed
  // without erasing 3,101, unlike the entry kept in the test before.
  rig.ui.keys("3,101" + RET + " " + "3,50" + RET);
  const PlacementEntry entry = promptPlacement(rig.context, "load", 8, ui::kNavigationKeys);
  EXPECT_TRUE(entry.accepted);
  EXPECT_EQ(entry.wireNumber, 3);
  EXPECT_EQ(entry.position, 50.0f);
  // The hints and the question before the error.
  EXPECT_TRUE(
      rig.shownAt(22, 1, "  Enter position at wire end or center as 'w#e#' or 'w#c' if desired."));
  EXPECT_TRUE(rig.shownAt(23, 1, "  To place at a particular pulse number # enter 'p#'."));
  EXPECT_TRUE(rig.shownAt(8, 1, "    Wire number, % of way from end 1? "));
  // The junction message names the item.
  std::vector<std::string> lines = placementErrorLines(PlacementOutcome::JunctionError, "load");
  // The size is asserted first because the lines are indexed next.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Cannot place a load at a multiple-wire junction on the lowest");
  EXPECT_EQ(lines[1], "numbered wire. (See manual for more information)");
}

TEST(PlacementEntry, NavigationKeyEndsTheEntry) {
  EditorRig rig;
  fiveWires(rig);
  // The key ends the prompt with nothing typed. It is handed back so the caller can act on it, for
  // example by moving to another row.
  rig.ui.keys(keys::kDown);
  const PlacementEntry entry = promptPlacement(rig.context, "source", 8, ui::kNavigationKeys);
  EXPECT_FALSE(entry.accepted);
  EXPECT_EQ(entry.key, keys::kDown);
}

}  // namespace
}  // namespace tarvo::editor::testing
