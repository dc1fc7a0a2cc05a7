/*
 * Runs the loads table and its Laplace coefficient grid through scripted keys, and checks the
 * arithmetic that turns R, L and C into coefficients. LoadsRig ties the shared EditorRig to the
 * loads kind. Loads come in two forms, 'Z' with resistance and reactance and 'S' with numerator
 * and denominator coefficients, and d.loadForm holds for the whole list. Scripts that leave the
 * editor use run; those that stop at a prompt use runUntilWaiting, so that the screen can be read
 * there.
 */
#include <gtest/gtest.h>

#include "editor/laplace_entry.h"
#include "editor/loads_kind.h"
#include "editor_rig.h"

namespace tarvo::editor::testing {
namespace {

// These one-argument functions hide the ones in EditorRig, so the calls inside need the
// EditorRig:: prefix to reach the versions that take a kind.
struct LoadsRig : EditorRig {
  std::unique_ptr<ItemKind> kind = makeLoadsKind();
  std::string run(const std::string& script) { return EditorRig::run(*kind, script); }
  void runUntilWaiting(const std::string& script) { EditorRig::runUntilWaiting(*kind, script); }
  // One load at the centre of wire 1, in the given form.
  void oneLoad(char form) {
    // Sets the form together with the load, since the form decides which columns the script will
    // meet, and calls prepare() last, after the description is complete.
    d.loadForm = form;
    d.loads = {newLoad()};
    d.loads[0].wireNumber = 1;
    d.loads[0].position = 50;
    prepare();
  }
};

TEST(LoadsEditor, FirstLoadShortcutAddsAndPlacesIt) {
  LoadsRig rig;
  rig.ui.keys("");
  rig.runUntilWaiting("");
  EXPECT_EQ(rig.text(1, 17, 37), "--------------- LOADS ---------------");
  EXPECT_EQ(rig.text(3, 1, 69),
            "Load      Pulse     Wire #/Pct From End 1      R (Ohms)       X(Ohms)");
  EXPECT_EQ(rig.text(24, 18, 32), "change load (T)ype (Laplace/ Z) ");
  EXPECT_EQ(rig.text(24, 54, 25), "1 = add one load & select");
  EXPECT_EQ(rig.state.tableBottomRow, 5) << "an empty list";

  LoadsRig add;
  // On an empty list 1 adds a load and opens its placement cell at once. The first ESC then leaves
  // the load and the second leaves the editor.
  EXPECT_EQ(add.run("1" + std::string("2,50") + RET + ESC + ESC), "");
  ASSERT_EQ(add.d.loads.size(), 1u);
  EXPECT_EQ(add.d.loads[0].wireNumber, 2);
  EXPECT_EQ(add.d.loads[0].position, 50.0f);
  EXPECT_EQ(add.d.loads[0].pulse, 8) << "5 + 2.5 pulses, halves to even";
  EXPECT_TRUE(add.shownAt(8, 1, "    Wire number, % of way from end 1? ")) << "below the new row";
  EXPECT_EQ(add.calcState, CalcState::MatrixValid);
}

TEST(LoadsEditor, ResistanceAndReactanceCells) {
  LoadsRig rig;
  rig.oneLoad('Z');
  EXPECT_EQ(
      rig.run("1" + keys::kRight + "-5" + RET + "50" + keys::kRight + "-25.5" + RET + ESC + ESC),
      "");
  EXPECT_EQ(rig.d.loads[0].resistance, 50.0f) << "a negative R is asked again";
  EXPECT_EQ(rig.d.loads[0].reactance, -25.5f);
  EXPECT_EQ(rig.state.lines.loads[0].substr(36, 9), "   50.000");
  EXPECT_EQ(rig.state.lines.loads[0].substr(50, 9), "  -25.500");
  EXPECT_TRUE(rig.shown("    R (Ohms)? "));
}

TEST(LoadsEditor, TheCachedLinesFollowTheirLoadsThroughADeletion) {
  LoadsRig rig;
  rig.oneLoad('Z');
  rig.d.loads.push_back(rig.d.loads[0]);
  rig.d.loads[1].resistance = 75;
  rig.prepare();
  // The lines must be built first; otherwise a later build would overwrite the mark put in below.
  rig.runUntilWaiting("");  // lines built, flags cleared
  ASSERT_EQ(rig.state.lines.loads.size(), 2u);
  EXPECT_EQ(rig.state.lines.loads[1].substr(36, 9), "   75.000");
  // A deletion rebuilds no line: load 2's line, marked, becomes load 1's.
  rig.state.lines.loads[1].replace(63, 3, "###");
  rig.runUntilWaiting("D1" + RET);
  ASSERT_EQ(rig.d.loads.size(), 1u);
  ASSERT_EQ(rig.state.lines.loads.size(), 1u);
  ASSERT_EQ(rig.state.lines.laplaceLoads.size(), 1u);
  EXPECT_EQ(rig.state.lines.loads[0].substr(36, 9), "   75.000");
  EXPECT_EQ(rig.state.lines.loads[0].substr(63, 3), "###");
}

TEST(LoadsEditor, UnplacedLoadKeepsTheUserInTheEditor) {
  LoadsRig rig;
  rig.oneLoad('Z');
  rig.d.loads[0].wireNumber = 9;
  rig.prepare();
  // Wire 9 does not exist. The first ESC leaves the load, the second tries to leave the editor and
  // brings up the message, and the space dismisses it and returns to the menu.
  rig.runUntilWaiting("1" + ESC + ESC + " ");
  EXPECT_TRUE(rig.shown("One or more loads are placed on a nonexistent wire or open wire end."));
  EXPECT_EQ(rig.foreground(6, 11), 15) << "the unplaced load is bright";
  EXPECT_EQ(rig.text(23, 1, 8), "(number)");
}

TEST(LoadsEditor, ChangingTheLoadForm) {
  LoadsRig none;
  // With no loads there is nothing to lose, so T switches the form without asking. With loads,
  // only y deletes them and switches; n keeps both the loads and the form.
  none.runUntilWaiting("T");
  EXPECT_EQ(none.d.loadForm, 'S') << "no loads: switched at once";
  EXPECT_EQ(none.text(3, 45, 24), "    Laplace Coefficients");
  EXPECT_TRUE(shownDuringFlash(none, "   Laplace Coefficients"));

  LoadsRig kept;
  kept.oneLoad('S');
  kept.runUntilWaiting("Tn");
  EXPECT_TRUE(
      kept.shown("All present loads will be deleted.  Press 'y' to confirm, any other key"));
  EXPECT_TRUE(kept.shown("  to return to menu without changing load type."));
  EXPECT_EQ(kept.d.loads.size(), 1u);
  EXPECT_EQ(kept.d.loadForm, 'S');

  LoadsRig deleted;
  deleted.oneLoad('S');
  EXPECT_EQ(deleted.run("Ty" + ESC), "");
  EXPECT_TRUE(deleted.d.loads.empty());
  EXPECT_EQ(deleted.d.loadForm, 'Z');
  EXPECT_EQ(deleted.calcState, CalcState::MatrixValid);
}

TEST(LaplaceCoefficients, SeriesAndParallelComponents) {
  struct Case {
    bool series;
    float r, l, c;
    std::array<float, 6> n, d;
  };
  // Multiplied in single precision, so that the exact comparison below can match a product of two
  // floats.
  const float lc = 1e-6f * 1e-9f;
  // Index k holds the coefficient of s^k, and a component of zero is missing. Series 10, 2, 3 is R
  // + Ls + 1/(Cs) = (1 + 30s + 6s²) / 3s; without C the denominator is 1. Parallel 10, 2, 3 is RLs
  // / (R + Ls + RLCs²) = 20s / (10 + 2s + 60s²). With all three missing, the parallel form leaves
  // 1 over 0.
  const Case cases[] = {
      {true, 50, 0, 0, {50, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}},
      {true, 0, 1e-6f, 1e-9f, {1, 0, lc, 0, 0, 0}, {0, 1e-9f, 0, 0, 0, 0}},
      {true, 10, 2, 3, {1, 30, 6, 0, 0, 0}, {0, 3, 0, 0, 0, 0}},
      {false, 0, 0, 0, {1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
      {false, 0, 0, 4, {1, 0, 0, 0, 0, 0}, {0, 4, 0, 0, 0, 0}},
      {false, 0, 2, 3, {0, 2, 0, 0, 0, 0}, {1, 0, 6, 0, 0, 0}},
      {false, 10, 0, 3, {10, 0, 0, 0, 0, 0}, {1, 30, 0, 0, 0, 0}},
      {false, 10, 2, 3, {0, 20, 0, 0, 0, 0}, {10, 2, 60, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const LaplaceCoefficients k =
        c.series ? seriesCoefficients(c.r, c.l, c.c) : parallelCoefficients(c.r, c.l, c.c);
    EXPECT_EQ(k.numerator, c.n) << (c.series ? "series " : "parallel ") << c.r << "," << c.l << ","
                                << c.c;
    EXPECT_EQ(k.denominator, c.d) << (c.series ? "series " : "parallel ") << c.r << "," << c.l
                                  << "," << c.c;
  }
}

TEST(LaplaceGrid, SeriesEntryThroughTheEditor) {
  LoadsRig rig;
  rig.oneLoad('S');
  // The letter s, typed in place of a coefficient, opens the R, L, C prompt; the zero leaves out
  // the resistor. The result is (1 + LCs²) / Cs.
  EXPECT_EQ(rig.run("1" + keys::kRight + "s" + "0,1e-6,1e-9" + RET + ESC + ESC), "");
  const description::Load& load = rig.d.loads[0];
  EXPECT_EQ(load.numerator, (std::array<float, 6>{1, 0, 1e-6f * 1e-9f, 0, 0, 0}));
  EXPECT_EQ(load.denominator, (std::array<float, 6>{0, 1e-9f, 0, 0, 0, 0}));
  EXPECT_TRUE(rig.shown("    Load 1 :  Series R,L,C (\xEA,H,F)? "));
  EXPECT_TRUE(rig.shown("         * * * Enter zero for value of missing components * * *"));
  EXPECT_TRUE(rig.shownAt(24, 1, "S = Series R,L,C     P = Parallel R,L,C"));
  EXPECT_TRUE(rig.shownAt(20, 1, "Load 1   s^0         s^1         s^2"));
  EXPECT_TRUE(rig.shownAt(21, 1, "Num   1.000E+00   0.000E+00   1.000E-15"));
  EXPECT_TRUE(rig.shownAt(25, 1, "<PgUp>,<PgDn> = change load number"));
  // Six coefficients for each polynomial do not fit the table row, so it shows a hint and the
  // values appear in the grid only.
  EXPECT_EQ(rig.state.lines.loads[0].substr(36, 21), "Select to show values");
  EXPECT_EQ(rig.calcState, CalcState::MatrixValid);
}

TEST(LaplaceGrid, TypedCoefficientsMoveTheCursor) {
  LoadsRig rig;
  rig.oneLoad('S');
  rig.d.loads.push_back(rig.d.loads[0]);
  rig.prepare();
  // N0 = 5 and Right; N1 = 6 and Down; D1 = 2 and Left to D0; a huge value is ignored;
  // PgDn to load 2, where 9 goes to its D0 (the cursor stays on its cell).
  EXPECT_EQ(rig.run("1" + keys::kRight + "5" + keys::kRight + "6" + keys::kDown + "2" +
                    keys::kLeft + "1e300" + RET + keys::kPageDown + "9" + RET + ESC + ESC),
            "");
  EXPECT_EQ(rig.d.loads[0].numerator, (std::array<float, 6>{5, 6, 0, 0, 0, 0}));
  // D0 still has the 1 of a new load, because 1e300 is too large for a float and was dropped.
  EXPECT_EQ(rig.d.loads[0].denominator, (std::array<float, 6>{1, 2, 0, 0, 0, 0}));
  // The cursor was on D0 when PgDn changed the load, so the 9 replaces the 1 there and not N0.
  EXPECT_EQ(rig.d.loads[1].denominator, (std::array<float, 6>{9, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(rig.shown("    Load 2 :  Coefficient, 'S', or 'P'? "));
}

TEST(LaplaceGrid, ParallelOfNothingLeavesNoDenominatorAndWarns) {
  LoadsRig rig;
  rig.oneLoad('S');
  // ESC from the grid brings up the warning and the space dismisses it. The warning does not hold
  // the user back: the next ESC leaves the editor with the denominator still all zero.
  EXPECT_EQ(rig.run("1" + keys::kRight + "p" + "0,0,0" + RET + ESC + " " + ESC), "");
  EXPECT_EQ(rig.d.loads[0].denominator, (std::array<float, 6>{}));
  EXPECT_TRUE(denominatorAllZero(rig.d.loads[0]));
  EXPECT_TRUE(rig.shownAt(20, 1, "       At least one denominator term must be non-zero."));
  EXPECT_TRUE(rig.shownAt(21, 1, "             ----- Press any key to continue -----"));
}

TEST(LaplaceGrid, HugeComponentsAreAskedAgain) {
  LoadsRig rig;
  rig.oneLoad('S');
  // R·L·C overflows a single: asked again; then ESC leaves the entry unchanged.
  EXPECT_EQ(rig.run("1" + keys::kRight + "p" + "1e30,1e30,1e30" + RET + ESC + ESC + ESC), "");
  EXPECT_EQ(rig.d.loads[0].denominator, (std::array<float, 6>{1, 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace tarvo::editor::testing
