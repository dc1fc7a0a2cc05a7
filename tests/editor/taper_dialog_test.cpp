/*
 * Plays the segment tapering dialog inside the wires editor, from the warning through the wire,
 * length and confirmation questions to the replaced wires. Nothing in the description changes
 * until the final y, so several tests stop just before it or answer otherwise. After a y the tests
 * check that wires, sources, table rows and scrolling agree with each other, and one that leaves
 * the editor checks the pulse layout too. The taper arithmetic appears here only through its
 * results.
 */
#include <gtest/gtest.h>

#include "editor/wire_list.h"
#include "editor_rig.h"

namespace tarvo::editor::testing {
namespace {

using description::Point3;

// Wire 1 is 1 m long with the source at its centre; wire 2 continues it.
void twoWires(EditorRig& rig) {
  rig.setWires({wire({0, 0, 1}, {1, 0, 1}, 5), wire({1, 0, 1}, {2, 0, 1}, 5)});
}

// T opens the dialog with its warning and n answers that, so the next key typed goes to the wire
// question.
const std::string kTaper = "Tn";

TEST(TaperDialog, QuestionsSummaryAndReplacement) {
  EditorRig rig;
  twoWires(rig);
  rig.runUntilWaiting(kTaper + "1,1" + RET + "0.01,0.1" + RET);
  EXPECT_TRUE(rig.shownAt(20, 3, "Wire number, short segment end (1/2/(B)oth)? "));
  EXPECT_EQ(rig.text(21, 3, 59), "Min, max seg len (m or add 'w' for wavelen) [.0025w,.05w]? ");
  // Of the 13 segments, four belong to the graduated wires of one segment each and nine to the
  // long rest.
  EXPECT_EQ(rig.text(22, 1, 71),
            "  Wire 1 will be deleted and replaced by 5 wires and 13 total segments.");
  EXPECT_EQ(rig.text(23, 1, 27), "     Is this ok (y,n) [y]? ");

  EditorRig done;
  twoWires(done);
  done.runUntilWaiting(kTaper + "1,1" + RET + "0.01,0.1" + RET + "y");
  const auto& wires = done.d.wires;
  ASSERT_EQ(wires.size(), 6u);
  // Lengths double from the minimum while they stay within 0.1 m. After 0.08 the next would be
  // 0.16, so the remaining 1 - 0.15 = 0.85 m becomes the last wire.
  const float lengths[] = {0.01f, 0.02f, 0.04f, 0.08f, 0.85f};
  for (int k = 0; k < 5; ++k) {
    const auto& w = wires[static_cast<std::size_t>(k)];
    EXPECT_NEAR(w.end2.x - w.end1.x, lengths[k], 1e-6) << k + 1;
    EXPECT_EQ(w.status, description::WireStatus::Tapered);
    EXPECT_EQ(done.foreground(5 + k, 5), 10) << "tapered wires in colour 10";
  }
  EXPECT_EQ(done.foreground(10, 5), 7);
  // Compared exactly, because the chain must still meet the following wire at the same point.
  EXPECT_EQ(wires[4].end2, (Point3{1, 0, 1}));
  EXPECT_EQ(wires[5].end1, (Point3{1, 0, 1}));
  // The 13 new segments plus the 5 of the untouched wire.
  EXPECT_EQ(done.text(11, 65, 13), "Tot segs: 18 ");
  ASSERT_EQ(done.d.sources.size(), 1u);
  EXPECT_EQ(done.d.sources[0].wireNumber, 5);
  // The source was at 0.5 m. The fifth wire runs from 0.15 to 1 m, so it now sits at (0.5 - 0.15)
  // / 0.85 = 41.18 percent of that wire.
  EXPECT_NEAR(done.d.sources[0].position, 41.18f, 0.01f);
  EXPECT_EQ(done.state.editStatus, -1);
  EXPECT_TRUE(done.state.taperWarningShown);
  EXPECT_EQ(done.text(6, 1, 35), "2    W1E2   0.010,  0.000,  1.000  ")
      << "lines and connections current";
}

TEST(TaperDialog, LeavingRunsTheChecksAndInvalidatesEverything) {
  EditorRig rig;
  twoWires(rig);
  // The empty RET at the length question takes the offered defaults. The final ESC leaves the
  // editor, which is when the layout is brought up to date.
  EXPECT_EQ(rig.run(kTaper + "1,B" + RET + RET + "y" + ESC), "");
  EXPECT_EQ(rig.calcState, CalcState::NothingValid);
  EXPECT_EQ(rig.layout.pulseCount, rig.d.pulseCount);
  EXPECT_GT(rig.d.sources[0].pulse, 0) << "the source placed again on its new wire";
  // The expected pulse is worked out from a separate copy, so building the fresh layout cannot
  // alter the description under test.
  description::AntennaDescription copy = rig.d;
  const solver::PulseLayout fresh = solver::buildPulseLayout(copy);
  EXPECT_EQ(rig.d.sources[0].pulse, solver::placeOnPulse(copy, fresh, rig.d.sources[0].wireNumber,
                                                         rig.d.sources[0].position));
}

TEST(TaperDialog, EntriesAskedAgain) {
  // A blank after the comma is no end; "3,1" (here 2,1) is.
  EditorRig blank;
  twoWires(blank);
  blank.runUntilWaiting(kTaper + "2, 1" + RET);
  EXPECT_EQ(blank.text(20, 3, 45), "Wire number, short segment end (1/2/(B)oth)? ");
  EXPECT_EQ(blank.text(21, 3, 10), "          ") << "no length question yet";

  // "n" asks only the lengths again; the wire stays.
  EditorRig no;
  twoWires(no);
  // Wire 2 is chosen and the plan rejected with n. The wire answer has to stay on row 20 while row
  // 21 asks again.
  no.runUntilWaiting(kTaper + "2,2" + RET + ".1,.2" + RET + "n");
  EXPECT_EQ(no.text(20, 3, 48), "Wire number, short segment end (1/2/(B)oth)? 2,2");
  EXPECT_EQ(no.text(21, 3, 18), "Min, max seg len (");
  EXPECT_EQ(no.d.wires.size(), 2u);

  // ESC at any question changes nothing and gives the warning again.
  EditorRig escape;
  twoWires(escape);
  escape.runUntilWaiting(kTaper + "1,1" + RET + ".1,.2" + RET + ESC + "T");
  EXPECT_EQ(escape.d.wires.size(), 2u);
  // The flag is set only when a taper is carried out, so the T after ESC brings the warning back.
  EXPECT_FALSE(escape.state.taperWarningShown);
  EXPECT_EQ(escape.text(20, 1, 30), "WARNING: The segment tapering ");
}

TEST(TaperDialog, ZeroLengthWireAndNoWavelength) {
  EditorRig rig;
  rig.setWires({wire({0, 0, 1}, {1, 0, 1}), wire({1, 0, 1}, {1, 0, 1})});
  // The second wire starts and ends at the same point. It is refused right after the wire
  // question, which is then asked again.
  rig.runUntilWaiting(kTaper + "2,1" + RET);
  EXPECT_EQ(rig.text(22, 3, 45), "Wire 2 has zero length and cannot be tapered.");
  EXPECT_EQ(rig.text(20, 3, 45), "Wire number, short segment end (1/2/(B)oth)? ");

  EditorRig still;
  // A frequency of 0 gives no wavelength, so an empty answer has no defaults to take and .1W
  // cannot be converted. Both are asked again, while plain metres still work in the second script.
  still.d.frequencyMHz = 0;
  twoWires(still);
  still.runUntilWaiting(kTaper + "1,1" + RET + RET + ".1W,.2" + RET);
  EXPECT_EQ(still.text(21, 3, 45), "Min, max seg len (m or add 'w' for wavelen)? ")
      << "no defaults offered";
  still.runUntilWaiting(kTaper + "1,1" + RET + ".1,.2" + RET);
  EXPECT_EQ(still.text(22, 1, 6), "  Wire");
}

TEST(TaperDialog, TaperBeyondTheBoundIsRefused) {
  EditorRig rig;
  twoWires(rig);
  // With both limits at one millionth of a metre, the 1 m wire would need about a million
  // segments.
  rig.runUntilWaiting(kTaper + "1,1" + RET + "1e-6,1e-6" + RET);
  EXPECT_EQ(rig.text(22, 3, 72),
            "Too many wires or segments: wires and segments may number at most 32767.");
  EXPECT_EQ(rig.d.wires.size(), 2u);
  EXPECT_FALSE(rig.ui.backend.tones().empty());
}

TEST(TaperDialog, WindowScrollsToShowTheNewWires) {
  EditorRig rig;
  std::vector<description::Wire> wires;
  for (int i = 0; i < 10; ++i) {
    wires.push_back(wire({static_cast<float>(i), 0, 1}, {static_cast<float>(i), 1, 1}, 3));
  }
  rig.setWires(wires);
  // The fifth piece of old wire 8 becomes wire 12. With 11 rows, a window starting at wire 2 ends
  // exactly there. Ten wires less one plus five give the 14.
  rig.runUntilWaiting(kTaper + "8,1" + RET + "0.01,0.1" + RET + "y");
  ASSERT_EQ(rig.d.wires.size(), 14u);
  // 8 - 1 + 5 - 11 = 1: the window starts at wire 2.
  EXPECT_EQ(rig.state.topItem, 2);
  EXPECT_EQ(rig.text(5, 1, 3), "2  ");
}

}  // namespace
}  // namespace tarvo::editor::testing
