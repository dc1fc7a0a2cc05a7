/*
 * Plays scripted keystrokes into the group commands of the table editor (add, copy, delete, fill,
 * move and coordinate shift) and checks both the screen and the edited description. A test fills
 * an EditorRig, runs a script until the editor waits for a key, then reads text, colours and lists
 * from the rig. Wires go through the rig directly; sources, loads and media go through KindRig,
 * which binds the rig to one ItemKind. Where a test changes the description by hand, it calls
 * prepare() before the script runs. The wire order is read back from x coordinates, since a wire
 * starts with x equal to its number.
 */
#include <gtest/gtest.h>

#include "editor/loads_kind.h"
#include "editor/media_kind.h"
#include "editor/sources_kind.h"
#include "editor/wire_list.h"
#include "editor_rig.h"

namespace tarvo::editor::testing {
namespace {

using description::Point3;

// Wires i = 1..count from (i, 0, 1) to (i, 1, 1), 3 segments each; the source on wire 1.
std::vector<description::Wire> wiresAt(int count) {
  std::vector<description::Wire> wires;
  for (int i = 1; i <= count; ++i) {
    const float x = static_cast<float>(i);
    wires.push_back(wire({x, 0, 1}, {x, 1, 1}, 3));
  }
  return wires;
}

// The x of end 1 tells which original wire now stands at a position: {1, 4, 2, 3} means that old
// wire 4 has become wire 2. This holds only while end 1 is neither filled nor shifted.
std::vector<float> wireXs(const description::AntennaDescription& d) {
  std::vector<float> xs;
  for (const auto& w : d.wires) xs.push_back(w.end1.x);
  return xs;
}

description::Source sourceOn(int wireNumber, float amplitude) {
  description::Source s = newSource();
  s.wireNumber = wireNumber;
  s.position = 50;
  s.amplitude = amplitude;
  return s;
}

// Item 1 is on row 5, so four wires end on row 8 and the prompts start on row 10. Three rigs are
// used because a script stops at one prompt only: the action menu, the range and the destination.
TEST(GroupEditScreen, ActionMenuRangeAndDestinationPrompts) {
  EditorRig rig;
  rig.setWires(wiresAt(4));
  rig.runUntilWaiting("G");
  EXPECT_EQ(rig.text(23, 1, 73),
            "(A)dd wires   (C)opy wires   (D)elete wires   (F)ill cells   (M)ove wires");
  EXPECT_EQ(rig.foreground(23, 2), 14);
  EXPECT_EQ(rig.text(24, 1, 35), "X, Y,or Z = Change wire coordinates");
  EXPECT_EQ(rig.foreground(24, 1), 14);
  EXPECT_EQ(rig.foreground(24, 9), 14);
  EXPECT_EQ(rig.text(25, 1, 26), "Preserve Connections = OFF");
  EXPECT_EQ(rig.text(25, 51, 28), "<ESC> = return to wires menu");
  EXPECT_EQ(rig.text(10, 1, 24), "   Select group action: ") << "two rows below the table";

  EditorRig range;
  range.setWires(wiresAt(4));
  range.runUntilWaiting("GC");
  EXPECT_EQ(range.text(10, 1, 71),
            "    Select wires to copy by anchoring with '.' and using arrow keys, or");
  EXPECT_EQ(range.text(11, 1, 34), "    enter wire range ('a' = all): ");
  EXPECT_EQ(range.text(25, 48, 23), "Press <ENTER> when done");
  EXPECT_EQ(range.screen().attributeAt(5, 1), 0x70) << "the marker on item 1";

  EditorRig destination;
  destination.setWires(wiresAt(4));
  // With four wires the destination may be 1 to 5; 5 means after the last wire and puts the marker
  // on the empty row 9.
  destination.runUntilWaiting("GC2-3" + RET + keys::kDown + keys::kDown + keys::kDown +
                              keys::kDown);
  EXPECT_EQ(destination.text(11, 4, 47), "(Items will be inserted just above destination)");
  EXPECT_EQ(destination.text(10, 4, 56),
            "Use arrow keys or enter number to indicate destination: ");
  EXPECT_EQ(destination.screen().attributeAt(6, 5), 0x70) << "the range highlighted";
  EXPECT_EQ(destination.screen().attributeAt(9, 1), 0x70) << "the marker after the last wire";
}

TEST(GroupEditWires, CopyOneToThreeBeforeFiveAsksAboutTheSources) {
  EditorRig rig;
  rig.setWires(wiresAt(4));
  rig.d.sources = {sourceOn(2, 1)};
  rig.prepare();
  // The range needs ENTER, but the one-digit destination is taken at once. The x is neither y nor
  // n, so the question stays open until the y answers it.
  rig.runUntilWaiting("GC1-3" + RET + "5" + "x" + "y");
  EXPECT_TRUE(rig.shown("   Do you also want to copy sources and loads (y/n)? "));
  EXPECT_EQ(wireXs(rig.d), (std::vector<float>{1, 2, 3, 4, 1, 2, 3}));
  ASSERT_EQ(rig.d.sources.size(), 2u);
  // The copies of wires 1-3 become wires 5-7, so the copy of the source on wire 2 belongs on wire
  // 6. The original source stays first in the list.
  EXPECT_EQ(rig.d.sources[1].wireNumber, 6);
  EXPECT_EQ(rig.state.editStatus, -1);

  EditorRig no;
  no.setWires(wiresAt(4));
  no.runUntilWaiting("GC1-3" + RET + "5n");
  EXPECT_EQ(no.d.wires.size(), 7u);
  EXPECT_EQ(no.d.sources.size(), 1u);

  EditorRig escape;
  escape.setWires(wiresAt(4));
  escape.runUntilWaiting("GC1-3" + RET + "5" + ESC);
  EXPECT_EQ(escape.d.wires.size(), 4u) << "ESC at the question leaves without change";
}

// Wires 5-6 become 2-3, and old wires 2-4 move up by two. A source on a moved wire is also taken
// to the end of the source list, so the two sources change places here.
TEST(GroupEditWires, MoveFiveSixBeforeTwoRenumbersTheSources) {
  EditorRig rig;
  rig.setWires(wiresAt(6));
  rig.d.sources = {sourceOn(5, 5), sourceOn(3, 3)};
  rig.prepare();
  rig.runUntilWaiting("GM5-6" + RET + "2");
  EXPECT_EQ(wireXs(rig.d), (std::vector<float>{1, 5, 6, 2, 3, 4}));
  ASSERT_EQ(rig.d.sources.size(), 2u);
  EXPECT_EQ(rig.d.sources[0].amplitude, 3);
  EXPECT_EQ(rig.d.sources[0].wireNumber, 5);
  EXPECT_EQ(rig.d.sources[1].amplitude, 5) << "at the end of the list";
  EXPECT_EQ(rig.d.sources[1].wireNumber, 2);
}

// A block cannot be put inside itself: 3 lies in 2-3, so the editor beeps, explains and keeps the
// destination prompt open with the wires untouched. The second rig shows that a valid number typed
// next completes the same move.
TEST(GroupEditWires, DestinationInsideTheRangeIsAskedAgain) {
  EditorRig rig;
  rig.setWires(wiresAt(4));
  rig.runUntilWaiting("GM2-3" + RET + "3");
  EXPECT_EQ(wireXs(rig.d), (std::vector<float>{1, 2, 3, 4}));
  EXPECT_EQ(rig.text(12, 4, 54), "The destination may not lie inside the selected range.");
  EXPECT_FALSE(rig.ui.backend.tones().empty());
  EXPECT_EQ(rig.text(10, 4, 56), "Use arrow keys or enter number to indicate destination: ");

  EditorRig again;
  again.setWires(wiresAt(4));
  again.runUntilWaiting("GM2-3" + RET + "3" + "5");
  EXPECT_EQ(wireXs(again.d), (std::vector<float>{1, 4, 2, 3}));
}

TEST(GroupEditWires, FillEndOneAndSegments) {
  EditorRig rig;
  rig.setWires(wiresAt(5));
  // The fill starts at end 1, and Left from there wraps round to the segments column. ENTER
  // applies a value to the whole range but keeps the column loop running, so ESC is needed to
  // finish.
  rig.runUntilWaiting("GF2-4" + RET + "0,0,0" + RET + keys::kLeft + "11" + RET + ESC);
  EXPECT_TRUE(rig.shownAt(
      24, 1, "   Use left and right arrow keys to select column; press <ESC> when done"));
  // Indexes 1 to 3 are wires 2 to 4. Wires 1 and 5, just outside the range, are checked afterwards
  // for spill at either edge.
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(rig.d.wires[static_cast<std::size_t>(i)].end1, (Point3{0, 0, 0})) << i + 1;
    EXPECT_EQ(rig.d.wires[static_cast<std::size_t>(i)].segments, 11) << i + 1;
  }
  EXPECT_EQ(rig.d.wires[0].end1, (Point3{1, 0, 1}));
  EXPECT_EQ(rig.d.wires[4].segments, 3);
  EXPECT_EQ(rig.text(23, 1, 14), "(number) = wir") << "back at the wires menu";
  // Three filled wires of 11 segments and two untouched ones of 3 make 39, so the total on the
  // screen has followed the fill.
  EXPECT_EQ(rig.text(10, 65, 13), "Tot segs: 39 ");
}

// The amount is relative: 0.5 takes the x of end 2 from 1 to 1.5 on wire 1 and from 2 to 2.5 on
// wire 2. Right selects end 2 before the amount is typed.
TEST(GroupEditWires, ShiftEndTwoInX) {
  EditorRig rig;
  rig.setWires(wiresAt(3));
  rig.runUntilWaiting("GX1-2" + RET + keys::kRight + "0.5" + RET + ESC);
  EXPECT_TRUE(rig.shownAt(9, 4, "Amount to change X coordinate? "));
  EXPECT_TRUE(rig.shownAt(10, 4, "(Use Group Fill to enter absolute coordinates.)"));
  EXPECT_EQ(rig.d.wires[0].end2, (Point3{1.5f, 1, 1}));
  EXPECT_EQ(rig.d.wires[1].end2, (Point3{2.5f, 1, 1}));
  EXPECT_EQ(rig.d.wires[0].end1, (Point3{1, 0, 1})) << "end 1 stays";
  EXPECT_EQ(rig.d.wires[2].end2, (Point3{3, 1, 1}));
}

TEST(GroupEditWires, TheEndToShiftIsShown) {
  // Left and Right choose the end: its cells of the range are highlighted, as in a fill.
  EditorRig rig;
  rig.setWires(wiresAt(3));
  rig.runUntilWaiting("GX1-2" + RET);
  EXPECT_EQ(rig.screen().attributeAt(5, 5), 0x20) << "end 1 of wire 1";
  EXPECT_EQ(rig.screen().attributeAt(6, 5), 0x20) << "end 1 of wire 2";
  EXPECT_NE(rig.screen().attributeAt(5, 35), 0x20);
  EXPECT_NE(rig.screen().attributeAt(7, 5), 0x20) << "wire 3 is not in the range";

  EditorRig right;
  right.setWires(wiresAt(3));
  right.runUntilWaiting("GX1-2" + RET + keys::kRight);
  EXPECT_EQ(right.screen().attributeAt(5, 35), 0x20) << "end 2 of wire 1";
  EXPECT_EQ(right.screen().attributeAt(6, 35), 0x20) << "end 2 of wire 2";
  EXPECT_NE(right.screen().attributeAt(5, 5), 0x20);
}

// 'a' takes the whole list without ENTER. A delete asks for confirmation first, and wire 1
// survives even when every wire was selected, so the list does not become empty.
TEST(GroupEditWires, AllAndClippedRanges) {
  EditorRig all;
  all.setWires(wiresAt(5));
  all.runUntilWaiting("GDa" + std::string("y"));
  EXPECT_TRUE(all.shownAt(9 + 2, 1, "   Do you really want to delete these wires? "));
  EXPECT_EQ(wireXs(all.d), (std::vector<float>{1})) << "wire 1 stays";

  EditorRig seven;
  seven.setWires(wiresAt(5));
  // 7 is clipped to the last of five wires, so wire 5 is deleted rather than the input refused.
  seven.runUntilWaiting("GD7" + RET + "y");
  EXPECT_EQ(wireXs(seven.d), (std::vector<float>{1, 2, 3, 4}));

  EditorRig refused;
  refused.setWires(wiresAt(5));
  refused.runUntilWaiting("GD2" + RET + "n");
  EXPECT_EQ(refused.d.wires.size(), 5u);
}

// The marker starts on wire 1. Down goes to wire 2, '.' anchors there, and two more Downs stretch
// the range to wire 4, which is rows 6 to 8. ENTER then accepts the range just as it does a typed
// one.
TEST(GroupEditWires, AnchoredRangeWithTheArrowKeys) {
  EditorRig rig;
  rig.setWires(wiresAt(5));
  rig.runUntilWaiting("GD" + keys::kDown + "." + keys::kDown + keys::kDown);
  EXPECT_EQ(rig.screen().attributeAt(6, 5), 0x70) << "wire 2 in the range";
  EXPECT_EQ(rig.screen().attributeAt(8, 5), 0x70) << "wire 4 in the range";
  EXPECT_EQ(rig.screen().attributeAt(9, 5), 0x07);

  EditorRig deleted;
  deleted.setWires(wiresAt(5));
  deleted.runUntilWaiting("GD" + keys::kDown + "." + keys::kDown + keys::kDown + RET + "y");
  EXPECT_EQ(wireXs(deleted.d), (std::vector<float>{1, 5}));
}

TEST(GroupEditWires, AddBeforeADestinationAndTheBound) {
  EditorRig rig;
  rig.setWires(wiresAt(3));
  rig.runUntilWaiting("GA2" + RET + "1");
  EXPECT_TRUE(rig.shown("   Number of wires to add? "));
  ASSERT_EQ(rig.d.wires.size(), 5u);
  EXPECT_EQ(rig.d.wires[0].diameter, 0.001f);
  EXPECT_EQ(rig.d.wires[0].segments, 1);
  // Two wires inserted before wire 1 take indexes 0 and 1, so old wire 1 is found at index 2.
  EXPECT_EQ(rig.d.wires[2].end1.x, 1.0f);

  EditorRig bound;
  bound.setWires(wiresAt(3));
  bound.runUntilWaiting("GA40000" + RET);
  EXPECT_EQ(bound.text(10, 5, 63),
            "The wires and their segments may number at most 32767 together.");
  EditorRig later;
  later.setWires(wiresAt(3));
  // 20000 alone is below 32767 and gets past the count prompt. The check that includes segments
  // comes after the destination and refuses: even at one segment a wire, 20000 new wires would
  // need 40000.
  later.runUntilWaiting("GA20000" + RET + "4");
  EXPECT_TRUE(later.shown("The wires and their segments may number at most 32767 together."));
  EXPECT_EQ(later.d.wires.size(), 3u) << "20000 wires of 3 segments do not fit";
  EditorRig fits;
  fits.setWires(wiresAt(3));
  // After the refusal, x dismisses the message and the count is asked again, so 2 before 4 then
  // succeeds and gives five wires.
  fits.runUntilWaiting("GA20000" + RET + "4" + "x" + "2" + RET + "4");
  EXPECT_EQ(fits.d.wires.size(), 5u);
}

// A second copy of the 20000 segments of wire 1 would pass 32767. The refusal comes right after
// the range, before a destination is typed; x dismisses the message and the two ESCs lead back to
// the wires menu.
TEST(GroupEditWires, CopiesBeyondTheBoundAreRefused) {
  EditorRig rig;
  rig.setWires(wiresAt(2));
  rig.d.wires[0].segments = 20000;
  rig.prepare();
  rig.runUntilWaiting("GC1" + RET + "x" + ESC + ESC);
  EXPECT_TRUE(rig.shown("The wires and their segments may number at most 32767 together."));
  EXPECT_EQ(rig.d.wires.size(), 2u);
  EXPECT_EQ(rig.text(23, 1, 14), "(number) = wir");
}

// Owns one kind of item and passes it with each script. The one-argument functions hide those of
// the base class, so the EditorRig:: prefix is needed: without it the two-argument call would not
// be found.
struct KindRig : EditorRig {
  std::unique_ptr<ItemKind> kind;
  explicit KindRig(std::unique_ptr<ItemKind> k) : kind(std::move(k)) {}
  void runUntilWaiting(const std::string& script) { EditorRig::runUntilWaiting(*kind, script); }
  std::string run(const std::string& script) { return EditorRig::run(*kind, script); }
};

TEST(GroupEditSources, FillStartsAtTheAmplitudeAndWrapsToTheType) {
  KindRig rig(makeSourcesKind());
  rig.d.sources = {sourceOn(1, 1), sourceOn(2, 1), sourceOn(1, 1)};
  rig.d.sources[2].position = 20;
  rig.prepare();
  rig.runUntilWaiting("G");
  EXPECT_EQ(rig.text(23, 1, 77),
            "(A)dd sources  (C)opy sources  (D)elete sources  (F)ill cells  (M)ove sources");

  KindRig filled(makeSourcesKind());
  // The first rig only opened the action menu, so its sources are still as they were set up and
  // can be reused here.
  filled.d.sources = rig.d.sources;
  filled.prepare();
  // ENTER ends the amplitude, while the letter V is taken at once. Left goes from the amplitude to
  // the type and not to the placement, which a group fill leaves alone.
  filled.runUntilWaiting("GFa" + std::string("2") + RET + keys::kLeft + "V" + ESC);
  EXPECT_TRUE(filled.shownAt(10, 1, "    Amplitude (Volts or Amperes)? "))
      << "starts at the amplitude";
  EXPECT_TRUE(filled.shownAt(10, 1, "    Type (V or I)? ")) << "Left wraps to the type";
  for (const auto& s : filled.d.sources) {
    EXPECT_EQ(s.amplitude, 2);
    EXPECT_EQ(s.type, 'V');
  }
  EXPECT_EQ(filled.d.sources[1].wireNumber, 2) << "the placement is not filled";

  // In the column loop ESC ends, not ENTER: the range selection's hint is gone.
  KindRig loop(makeSourcesKind());
  loop.d.sources = rig.d.sources;
  loop.prepare();
  loop.runUntilWaiting("GFa");
  EXPECT_EQ(loop.text(24, 1, 72),
            "   Use left and right arrow keys to select column; press <ESC> when done");
  // The 23 blanks cover exactly the place of "Press <ENTER> when done", which the range prompt had
  // put there.
  EXPECT_EQ(loop.text(25, 48, 23), std::string(23, ' '));
}

TEST(GroupEditLoads, WithoutLoadsOnlyAddActs) {
  KindRig rig(makeLoadsKind());
  rig.d.loads.clear();
  rig.prepare();
  rig.runUntilWaiting("GC");
  EXPECT_FALSE(rig.ui.backend.tones().empty()) << "a refused letter beeps";
  // An empty table ends on row 5, so the prompt two rows below it is on row 7.
  EXPECT_EQ(rig.text(7, 1, 24), "   Select group action: ");

  KindRig added(makeLoadsKind());
  added.d.loads.clear();
  added.prepare();
  // C, D, M and F are refused one after another without leaving the menu; the A that follows is
  // still accepted and adds two loads.
  added.runUntilWaiting("GCDMFA2" + RET + RET);
  EXPECT_EQ(added.d.loads.size(), 2u);
  EXPECT_EQ(added.d.loads[1].denominator[0], 1.0f);
}

TEST(GroupEditMedia, MovesKeepMediumOneAtTheOrigin) {
  KindRig rig(makeMediaKind());
  // Copies medium 1 into the new places, so the rig must already have at least one medium.
  rig.d.media.resize(3, rig.d.media[0]);
  for (int i = 0; i < 3; ++i) {
    rig.d.media[static_cast<std::size_t>(i)].boundaryCoord = 10.0f * static_cast<float>(i);
    rig.d.media[static_cast<std::size_t>(i)].height = static_cast<float>(i);
    rig.d.media[static_cast<std::size_t>(i)].conductivity = 0.001f * static_cast<float>(i + 1);
  }
  rig.prepare();
  // Medium 3 goes to the front, which gives boundaries 20, 0, 10. Medium 1 is then set back to
  // boundary 0 and height 0, leaving 0, 0, 10, while its conductivity of 0.003 travels with it.
  EXPECT_EQ(rig.run("GM3" + RET + "1" + ESC), "");
  EXPECT_EQ(rig.d.media[0].conductivity, 0.003f);
  EXPECT_EQ(rig.d.media[0].height, 0);
  EXPECT_EQ(rig.d.media[0].boundaryCoord, 0);
  EXPECT_EQ(rig.d.media[1].boundaryCoord, 0);
  EXPECT_EQ(rig.d.media[2].boundaryCoord, 10);
  EXPECT_EQ(rig.calcState, CalcState::CurrentsValid) << "media edits keep the currents";

  KindRig fill(makeMediaKind());
  fill.d.media.resize(3, fill.d.media[0]);
  fill.prepare();
  // Left reaches the height column and 5 is filled into all the media, yet medium 1 keeps height
  // 0.
  fill.run("GFa" + RET + keys::kLeft + "5" + RET + ESC + ESC);
  EXPECT_EQ(fill.d.media[0].height, 0) << "medium 1 stays at height 0";
  EXPECT_EQ(fill.d.media[2].height, 5);
}

}  // namespace
}  // namespace tarvo::editor::testing
