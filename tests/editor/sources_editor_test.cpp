/*
 * Runs keystroke scripts through the sources table editor and checks the stored sources, the table
 * rows, the hints and how far the calculation state falls back. A script typically opens a row by
 * its number, moves between cells with Right, ends cell mode with one ESC and leaves with another.
 * Leaving is refused while a source is unplaced, shares a pulse or all amplitudes are zero. These
 * tests therefore end the script with a key for the message and then look at the editor still on
 * screen. The last test calls the placement text function directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "editor/source_load_tables.h"
#include "editor/sources_kind.h"
#include "editor_rig.h"

namespace tarvo::editor::testing {
namespace {

// The default description: wire 1 (pulses 1-4) joined at its end 2 to wire 2 (pulses
// 5-9), the source at 0 percent of wire 2, which is pulse 5.
struct SourcesRig : EditorRig {
  // The wrappers below pass this kind to the base rig, so the tests supply only a script.
  std::unique_ptr<ItemKind> kind = makeSourcesKind();
  std::string run(const std::string& script) { return EditorRig::run(*kind, script); }
  void runUntilWaiting(const std::string& script) { EditorRig::runUntilWaiting(*kind, script); }
};

TEST(SourcesEditor, TableAndMenuAtTheirPlaces) {
  SourcesRig rig;
  rig.runUntilWaiting("");
  EXPECT_EQ(rig.text(1, 15, 37), "-------------- SOURCES --------------");
  EXPECT_EQ(rig.text(3, 1, 78),
            "Source    Pulse     Wire #/Pct From End 1    Ampl.(V, A)  Phase(Deg.)  Type   ");
  // The left half of the placement column is where the source really sits, and the half in
  // brackets is what the user asked for. They agree here, but differ for pulse entries and for
  // sources that cannot be placed.
  EXPECT_EQ(rig.text(4, 20, 23), "Actual      (Specified)");
  EXPECT_EQ(rig.text(6, 1, 77),
            "1         5     2   /  0.00   (2   /  0.00)      1.000       0.000       I   ");
  EXPECT_EQ(rig.text(23, 66, 12), "(G)roup edit");
  EXPECT_EQ(rig.text(25, 54, 24), "<ESC> = ret to main menu");
  // Colour 7 is the normal row. Sources that are unplaced or share a pulse are drawn in 15.
  EXPECT_EQ(rig.foreground(6, 11), 7);
}

TEST(SourcesEditor, PlacementByPulseIsStoredAndShown) {
  SourcesRig rig;
  // The 1 opens row 1 on its placement cell and p7 is typed straight into it.
  EXPECT_EQ(rig.run("1p7" + RET + ESC + ESC), "");
  const description::Source& s = rig.d.sources[0];
  // Wire 0 marks placement by pulse number, and position then holds that number and not a
  // percentage.
  EXPECT_EQ(s.wireNumber, 0);
  EXPECT_EQ(s.position, 7.0f);
  EXPECT_EQ(s.pulse, 7);
  // Pulse 5 is at the start of wire 2 and the pulses lie one segment apart on its five segments,
  // so pulse 7 is at 2 / 5 = 40 percent. The bracketed half keeps the pulse form that was typed.
  EXPECT_EQ(rig.state.lines.sources[0].substr(0, 33), "7     2   / 40.00   ( pulse 7   )");
  EXPECT_TRUE(rig.shownAt(8, 1, "    Wire number, % of way from end 1? "))
      << "prompt two rows below";
  EXPECT_EQ(rig.calcState, CalcState::MatrixValid) << "currents must be recomputed";
}

TEST(SourcesEditor, PlacementHintReplacesTheMenuRowUntilTheCellEnds) {
  const std::string hint = "  To place at a particular pulse number # enter 'p#'.";
  SourcesRig placement;
  placement.runUntilWaiting("1");
  // Comparing all 80 columns shows that nothing of the menu is left beside the hint.
  EXPECT_EQ(placement.text(23, 1, 80), hint + std::string(80 - hint.size(), ' '));

  SourcesRig amplitude;
  // Moving one cell to the right must clear the hint rows and bring the menu back at once, without
  // waiting for cell mode to end.
  amplitude.runUntilWaiting("1" + keys::kRight);
  EXPECT_EQ(amplitude.text(22, 1, 80), std::string(80, ' '));
  EXPECT_EQ(amplitude.text(23, 1, 8), "(number)");
  EXPECT_EQ(amplitude.text(23, 66, 12), "(G)roup edit");
  EXPECT_EQ(amplitude.text(25, 54, 24), "<ESC> = ret to main menu");
}

TEST(SourcesEditor, DuplicatePulseIsMarkedAndKeepsTheUserInTheEditor) {
  SourcesRig rig;
  // Add a source, put it on pulse 5 too, and try to leave.
  rig.runUntilWaiting("A1" + RET + "2" + "2,0" + RET + ESC + ESC + " ");
  ASSERT_EQ(rig.d.sources.size(), 2u);
  // A duplicate keeps its real pulse and is marked by a separate flag, so moving one of the two
  // sources can resolve it.
  EXPECT_EQ(rig.d.sources[1].pulse, 5);
  EXPECT_NE(rig.d.sources[1].duplicate, 0);
  EXPECT_TRUE(rig.state.someSourceDuplicate);
  EXPECT_TRUE(rig.shown("Two or more sources are placed at the same pulse."));
  // Back in the editor: the second row shows the duplicate, bright.
  EXPECT_EQ(rig.text(7, 11, 33), "    Dup. position   (2   /  0.00)");
  EXPECT_EQ(rig.foreground(7, 11), 15);
  EXPECT_EQ(rig.text(23, 1, 8), "(number)");
}

TEST(SourcesEditor, NewSourceIsUnplacedUntilPlacedAndBlocksLeaving) {
  SourcesRig rig;
  // The same steps without a placement: ESC ends the cell with the new source still at pulse 0,
  // and the second ESC is blocked.
  rig.runUntilWaiting("A1" + RET + "2" + ESC + ESC + " ");
  EXPECT_EQ(rig.text(7, 11, 33), "      Not on wire   ( pulse 0   )");
  EXPECT_EQ(rig.foreground(7, 1), 15);
  EXPECT_TRUE(rig.shown("One or more sources are placed on a nonexistent wire or open wire end."));
}

TEST(SourcesEditor, AmplitudeChecksAndTheAllZeroExitCheck) {
  SourcesRig rig;
  // A negative amplitude and one no single can hold are asked again.
  EXPECT_EQ(rig.run("1" + keys::kRight + "-1" + RET + "1E300" + RET + ESC + ESC), "");
  EXPECT_EQ(rig.d.sources[0].amplitude, 1.0f);

  SourcesRig zero;
  // A zero is accepted in the cell itself, since another source may carry the drive. Only on
  // leaving are all the sources looked at together.
  zero.runUntilWaiting("1" + keys::kRight + "0" + RET + ESC + ESC + " ");
  EXPECT_EQ(zero.d.sources[0].amplitude, 0.0f);
  EXPECT_EQ(zero.state.lines.sources[0].substr(37, 7), "  0.000");
  EXPECT_TRUE(zero.shown("       At least one source must have non-zero amplitude."));
  EXPECT_TRUE(zero.shown("             ----- Press any key to continue -----"));
  EXPECT_EQ(zero.text(23, 1, 8), "(number)") << "still in the editor";
}

TEST(SourcesEditor, PhaseAndTypeCells) {
  SourcesRig rig;
  // Phase (column 3) then, with Right, the type (column 4); "x" changes nothing.
  EXPECT_EQ(
      rig.run("1" + keys::kRight + keys::kRight + "-90" + keys::kRight + "x" + "v" + ESC + ESC),
      "");
  EXPECT_EQ(rig.d.sources[0].phaseDeg, -90.0f);
  EXPECT_EQ(rig.d.sources[0].type, 'V');
  EXPECT_EQ(rig.state.lines.sources[0].substr(49, 7), "-90.000");
  EXPECT_EQ(rig.state.lines.sources[0].substr(63, 1), "V");
  EXPECT_TRUE(rig.shown("    Type (V or I)? "));
}

TEST(SourcesEditor, DeletingRenumbersAndKeepsOneSource) {
  SourcesRig rig;
  rig.d.sources.resize(3, rig.d.sources[0]);
  // The copies are otherwise identical, so amplitudes 1, 2 and 3 show which source survives.
  for (int i = 0; i < 3; ++i) rig.d.sources[i].amplitude = static_cast<float>(i + 1);
  rig.prepare();
  rig.runUntilWaiting("D1" + RET);
  ASSERT_EQ(rig.d.sources.size(), 2u);
  EXPECT_EQ(rig.d.sources[0].amplitude, 2.0f);
  EXPECT_EQ(rig.text(6, 1, 2), "1 ");
  EXPECT_EQ(rig.text(6, 48, 7), "  2.000") << "the old source 2 is now row 1";

  SourcesRig all;
  all.d.sources.resize(3, all.d.sources[0]);
  all.prepare();
  // The range is typed backwards and covers all three sources. It still deletes, but stops short
  // of emptying the list.
  all.runUntilWaiting("D3-1" + RET);
  EXPECT_EQ(all.d.sources.size(), 1u) << "the first source stays";
}

TEST(SourcesEditor, LeavingWithoutChangesKeepsTheCalculationState) {
  SourcesRig rig;
  EXPECT_EQ(rig.run(ESC), "");
  EXPECT_EQ(rig.calcState, CalcState::AnalysisValid);
}

TEST(SourcesTable, PlacementTextForEveryState) {
  EditorRig rig;
  // Both variables are outputs of placementText. They start at values the first call does not
  // produce, so the checks after it prove that they were written.
  int wire = 7;
  float position = 12.5f;
  const auto text = [&](int pulse, int specifiedWire, float specified, bool duplicate) {
    return placementText(rig.d, rig.layout, pulse, specifiedWire, specified, duplicate, wire,
                         position);
  };
  EXPECT_EQ(text(7, 0, 7, false), "7     2   / 40.00   ( pulse 7   )");
  EXPECT_EQ(wire, 2);
  EXPECT_EQ(position, 40.0f);
  EXPECT_EQ(text(7, 0, 6.5f, true), "    Dup. position   ( pulse 6   )") << "halves to even";
  // The negative codes are -1 not on a wire, -2 open end and -3 multiple junction. The duplicate
  // flag is set in this call, and the "Not on wire" text takes precedence over it.
  EXPECT_EQ(text(-1, 12, 100, true), "      Not on wire   (12  /100.00)");
  EXPECT_EQ(text(-2, 1, 0, false), "      On open end   (1   /  0.00)");
  EXPECT_EQ(text(-3, 1, 100, false), "      Mult. jctn.   (1   /100.00)");
  // Four digits do not fit the three-character wire field. The overflow is marked with % and the
  // last two digits are kept, so the columns to the right do not shift.
  EXPECT_EQ(text(3, 1234, 50, false).substr(20), "(%34 / 50.00)");
  // The text has a fixed width of 33, which the table row relies on for its following columns.
  EXPECT_EQ(text(4, 1, 100, false).size(), 33u);
}

}  // namespace
}  // namespace tarvo::editor::testing
