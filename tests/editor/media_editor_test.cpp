/*
 * Feeds scripted keystrokes to the media table editor and its radials dialog, then checks the
 * antenna description, the cached table lines and the screen. MediaRig holds the description,
 * screen and calculation state that a script changes, so most tests build a fresh rig for each
 * scenario. Scripts given to run leave the editor at their end, while runUntilWaiting stops with
 * it still open, so that the final screen can be read. The text function reads that final screen,
 * whereas shown and shownAt also find text that has since been overwritten. The last tests call
 * the table helpers directly, without a script.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "editor/media_kind.h"
#include "editor/media_table.h"
#include "editor/radials_dialog.h"
#include "editor_rig.h"

namespace tarvo::editor::testing {
namespace {

// Binds the shared rig to the media kind, so tests pass just a script. The two forwarding methods
// hide the base versions of the same name and must therefore qualify their calls with EditorRig.
struct MediaRig : EditorRig {
  std::unique_ptr<ItemKind> kind = makeMediaKind();
  std::string run(const std::string& script) { return EditorRig::run(*kind, script); }
  void runUntilWaiting(const std::string& script) { EditorRig::runUntilWaiting(*kind, script); }
  // Three media with boundaries at 0, 10 and 20 m and heights 0, 1, 2 m.
  void threeMedia() {
    // The two added media are copies of medium 1, so all three start with its conductivity of
    // 0.005 and dielectric constant of 13. Only the boundary and height set below tell them apart.
    d.media.resize(3, d.media[0]);
    for (int i = 0; i < 3; ++i) {
      d.media[i].boundaryCoord = 10.0f * static_cast<float>(i);
      d.media[i].height = static_cast<float>(i);
    }
    // Comes after the media are filled in. A test that needs another unit sets it before calling
    // threeMedia, so that it is in place here.
    prepare();
  }
  // The cell editor on a range of media, as group edit uses it.
  std::string editRange(int first, int last, int column, const std::string& script) {
    // The keys are queued before the editor starts, because editMediaCells consumes them while it
    // runs. Its result is the key that ended the edit: RET for a stored value, ESC for an
    // abandoned one. Media count from 1 here, and the columns used are 1 conductivity, 2
    // dielectric constant, 3 height and 4 boundary coordinate.
    ui.keys(script);
    ItemEditor editor(context, *kind, false);
    return editMediaCells(editor, first, last, column);
  }
};

TEST(MediaEditor, TableAndMenuAtTheirPlaces) {
  MediaRig rig;
  rig.threeMedia();
  rig.runUntilWaiting("");
  EXPECT_EQ(rig.text(1, 15, 37), "--------------- MEDIA ---------------");
  EXPECT_EQ(rig.text(3, 1, 78),
            "Medium          Conductivity(S/m)   Dielectric Const.    Ht(m)    R Coord(m)  ");
  // Medium 1 shows "0 (def)" for height and boundary, as both are fixed at 0 for it. Row 6 below
  // has real numbers in these columns.
  EXPECT_EQ(rig.text(5, 1, 77),
            "1                   5.000E-03            13.00           0 (def)     0 (def) ");
  EXPECT_EQ(rig.text(6, 58, 19), "  1.000      10.000");
  EXPECT_EQ(rig.text(24, 1, 62), "change (B)oundary type      (G)roup edit      change (R)adials");
}

TEST(MediaEditor, PresetsGoToBothConstantsOfTheRange) {
  MediaRig rig;
  rig.threeMedia();
  // The preset is typed in lower case and in the dielectric column, yet it must set the
  // conductivity as well. Media 2 to 3 are indices 1 and 2.
  EXPECT_EQ(rig.editRange(2, 3, 2, "vg" + RET), RET);
  for (int i : {1, 2}) {
    EXPECT_EQ(rig.d.media[i].conductivity, 0.0303f);
    EXPECT_EQ(rig.d.media[i].dielectricConstant, 20.0f);
    // The cached line has to follow the data, since the table is drawn from text as well as
    // checked against it here.
    EXPECT_EQ(rig.state.lines.media[i].substr(0, 10), " 3.030E-02");
  }
  EXPECT_EQ(rig.d.media[0].conductivity, 0.005f) << "medium 1 is outside the range";
  EXPECT_TRUE(rig.shownAt(22, 1, "If desired, you may enter VP, P, G, or VG for ground type."));

  // GOOD is neither a number nor a preset: refused with its message and asked again as
  // typed (it was taken silently as no change); 0 fails the check; then A, the synonym of G.
  MediaRig other;
  other.threeMedia();
  // A value that no preset uses, so any entry wrongly accepted below would show up as a change
  // from 0.5.
  other.d.media[1].conductivity = 0.5f;
  EXPECT_EQ(other.editRange(2, 2, 1, "GOOD" + RET + ESC), ESC);
  EXPECT_TRUE(
      other.shownAt(other.state.tableBottomRow + 3, 5, "Conductivity: 'GOOD' is not a number"));
  EXPECT_TRUE(
      other.shownAt(other.state.tableBottomRow + 2, 1, "    Conductivity (S/m) (> 0)? GOOD"))
      << "asked again with the entry kept";
  EXPECT_EQ(other.d.media[1].conductivity, 0.5f);
  EXPECT_EQ(other.d.media[1].dielectricConstant, 13.0f);
  EXPECT_EQ(other.editRange(2, 2, 1, "0" + RET + ESC), ESC);
  EXPECT_EQ(other.d.media[1].conductivity, 0.5f);
  // 1E-50 is positive as a double but becomes 0 when stored in a float, so the check for > 0 must
  // look at the converted value.
  EXPECT_EQ(other.editRange(2, 2, 1, "1E-50" + RET + ESC), ESC) << "0 as a single";
  EXPECT_EQ(other.d.media[1].conductivity, 0.5f);
  EXPECT_EQ(other.editRange(2, 2, 1, "a" + RET), RET);
  EXPECT_EQ(other.d.media[1].conductivity, 0.005f);
  EXPECT_EQ(other.d.media[1].dielectricConstant, 13.0f);
  // A dielectric constant below 1 is asked again.
  EXPECT_EQ(other.editRange(2, 2, 2, "0.5" + RET + "4" + RET), RET);
  EXPECT_EQ(other.d.media[1].dielectricConstant, 4.0f);
}

TEST(MediaEditor, BoundariesNeverDecreaseOutwards) {
  MediaRig rig;
  rig.threeMedia();
  // Medium 2 begins at 10 m, so the 5 typed for medium 3 is raised to 10 instead of being refused.
  EXPECT_EQ(rig.editRange(3, 3, 4, "5" + RET), RET);
  EXPECT_EQ(rig.d.media[2].boundaryCoord, 10.0f) << "not inside medium 2";
  // The opposite direction: moving medium 2 to 30 m would pass medium 3 at 10 m, so medium 3 is
  // pushed out to 30 as well.
  EXPECT_EQ(rig.editRange(2, 2, 4, "30" + RET), RET);
  EXPECT_EQ(rig.d.media[1].boundaryCoord, 30.0f);
  EXPECT_EQ(rig.d.media[2].boundaryCoord, 30.0f) << "the outer medium moves out with it";
  EXPECT_EQ(rig.state.lines.media[2].substr(50, 7), " 30.000");
  // Three refused entries in a row, each asked again, until ESC gives up and leaves the 30 m of
  // the previous edit.
  EXPECT_EQ(rig.editRange(2, 2, 4, "0" + RET + "-3" + RET + "1E-50" + RET + ESC), ESC)
      << "a coordinate must be > 0, as a single too";
  EXPECT_EQ(rig.d.media[1].boundaryCoord, 30.0f);
  EXPECT_EQ(rig.d.media[0].boundaryCoord, 0.0f);
}

TEST(MediaEditor, HeightInTheCoordinateUnitAndNeverForMediumOne) {
  MediaRig rig;
  rig.d.units = 'F';
  rig.threeMedia();
  // Typed in feet and stored in metres: -3.2808399 / 3.2808399 = -1. A height may be negative,
  // unlike a boundary. The range includes medium 1, which is passed over and keeps its 0.
  EXPECT_EQ(rig.editRange(1, 2, 3, "-3.2808399" + RET), RET);
  EXPECT_EQ(rig.d.media[0].height, 0.0f);
  EXPECT_NEAR(rig.d.media[1].height, -1.0f, 1e-6);
  EXPECT_EQ(rig.state.lines.media[1].substr(38, 7), " -3.281");
  EXPECT_TRUE(rig.shown("    Height (ft)? "));
  // In cell mode medium 1 has no height cell: Right from its dielectric constant wraps to
  // the conductivity.
  rig.runUntilWaiting("1" + keys::kRight + keys::kRight + "7" + RET);
  EXPECT_EQ(rig.d.media[0].conductivity, 7.0f);
}

TEST(MediaEditor, BoundaryTypeFlashesAndRaisesTheState) {
  MediaRig rig;
  EXPECT_EQ(rig.run("B" + ESC), "");
  EXPECT_EQ(rig.d.boundaryType, 'X');
  // The state drops from AnalysisValid to CurrentsValid, so the solved currents are kept.
  EXPECT_EQ(rig.calcState, CalcState::CurrentsValid) << "the pattern must be recomputed";
  EXPECT_EQ(rig.text(3, 67, 10), "X Coord(m)");
  // During the flash the letter stands alone at the end of the line written so far.
  EXPECT_TRUE(shownDuringFlashAt(rig, 3, 58, "Ht(m)    X    "));
}

TEST(MediaEditor, RadialsNeedCircularBoundaries) {
  MediaRig rig;
  rig.d.boundaryType = 'X';
  // The blank after R answers the "press any key" message. Without it the script would end at the
  // message and not back in the editor.
  rig.runUntilWaiting("R ");
  EXPECT_TRUE(rig.shown("             Radials available only with radial boundary."));
  EXPECT_TRUE(rig.shown("                 ----- Press any key to continue -----"));
  EXPECT_EQ(rig.d.radials.count, 0);
}

TEST(MediaEditor, InsertedMediumCopiesItsNeighbourAndDeletingKeepsOne) {
  MediaRig rig;
  rig.threeMedia();
  rig.context.defaultConductivity = 0.01f;
  // Adds one medium after medium 2, so the new one is index 2. Boundary 10 and height 1 come from
  // medium 2, but the conductivity comes from the context default, set to 0.01 above to differ
  // from the neighbour's 0.005.
  rig.runUntilWaiting("A1,2" + RET);
  ASSERT_EQ(rig.d.media.size(), 4u);
  EXPECT_EQ(rig.d.media[2].conductivity, 0.01f);
  EXPECT_EQ(rig.d.media[2].boundaryCoord, 10.0f);
  EXPECT_EQ(rig.d.media[2].height, 1.0f);

  MediaRig del;
  del.threeMedia();
  // The old medium 2, with boundary 10 and height 1, becomes medium 1 and must lose both values.
  // The old medium 3 keeps its 20 m.
  del.runUntilWaiting("D1" + RET);
  ASSERT_EQ(del.d.media.size(), 2u);
  EXPECT_EQ(del.d.media[0].boundaryCoord, 0.0f) << "the new medium 1 starts at the origin";
  EXPECT_EQ(del.d.media[0].height, 0.0f);
  EXPECT_EQ(del.d.media[1].boundaryCoord, 20.0f);
  // The range covers both remaining media, but one has to survive.
  del.runUntilWaiting("D1-2" + RET);
  EXPECT_EQ(del.d.media.size(), 1u);
}

TEST(RadialsDialog, GaugeEntryAndSummary) {
  MediaRig rig;
  // A leading # makes the diameter entry a wire gauge. The first ESC leaves the dialog and the
  // second leaves the editor.
  EXPECT_EQ(rig.run("R16" + RET + "#12" + RET + ESC + ESC), "");
  EXPECT_EQ(rig.d.radials.count, 16);
  EXPECT_EQ(rig.d.radials.gauge, 12);
  // The gauge is turned into metres by an exponential: 0.115932 * 12 = 1.391, exp(-1.391) is about
  // 0.2488, and times 0.00824992 this gives 2.053 mm. The next check states that result
  // independently of the formula.
  EXPECT_NEAR(rig.d.radials.wireDiameter, 0.00824992 * std::exp(-0.115932 * 12), 1e-9);
  EXPECT_NEAR(rig.d.radials.wireDiameter, 2.053e-3, 1e-6);
  EXPECT_EQ(rig.calcState, CalcState::CurrentsValid);
  EXPECT_TRUE(rig.shownAt(25, 25, "<RET> only = no change"));
  EXPECT_TRUE(rig.shownAt(25, 59, "<ESC> when finished"));
  EXPECT_TRUE(rig.shownAt(20, 15, "--------------- RADIALS ---------------"));
  EXPECT_TRUE(rig.shownAt(22, 1, "Number of Radials = 16     Wire Dia. = 12 #"));
  EXPECT_TRUE(rig.shown("   Wire diameter (mm)? "));

  // The fields are count, diameter in metres and gauge. A gauge of -1 means the diameter was given
  // directly, so the summary prints millimetres and not a # number.
  const auto lines = radialsTableLines({8, 0.002f, -1}, rig.units);
  EXPECT_EQ(lines[2], "Number of Radials = 8      Wire Dia. = 2 mm.");
}

TEST(RadialsDialog, ZeroDiameterNeedsConfirmation) {
  MediaRig rig;
  // 16 radials, ESC at the diameter: asked; "n" goes back to the diameter, where a
  // negative diameter and gauge are asked again; ESC again and "y" drops the radials.
  EXPECT_EQ(rig.run("R16" + RET + ESC + "n" + "-1" + RET + "#-2" + RET + ESC + "y" + ESC), "");
  EXPECT_TRUE(rig.shown("Wire diameter is zero. Number of radials will be changed to zero."));
  EXPECT_TRUE(rig.shown("Type 'y' if this is o.k., or any other key to change diameter."));
  // Confirming resets all three fields together, so no diameter or gauge is left behind for
  // radials that no longer exist.
  EXPECT_EQ(rig.d.radials.count, 0);
  EXPECT_EQ(rig.d.radials.wireDiameter, 0.0f);
  EXPECT_EQ(rig.d.radials.gauge, -1);
}

TEST(RadialsDialog, NumberZeroIsAskedAgainAndDiameterInUnits) {
  MediaRig rig;
  // RET keeps a count of 0, which asks the number again; then 4 radials of 3 mm.
  EXPECT_EQ(rig.run("R" + RET + "4" + RET + "3" + RET + RET + ESC + ESC), "");
  EXPECT_EQ(rig.d.radials.count, 4);
  EXPECT_FLOAT_EQ(rig.d.radials.wireDiameter, 0.003f);
  EXPECT_EQ(rig.d.radials.gauge, -1);
}

TEST(MediaTable, Presets) {
  EXPECT_EQ(groundPreset("VP")->conductivity, 0.001f);
  EXPECT_EQ(groundPreset("VP")->dielectricConstant, 5.0f);
  EXPECT_EQ(groundPreset("P")->conductivity, 0.002f);
  EXPECT_EQ(groundPreset("G")->conductivity, 0.005f);
  EXPECT_EQ(groundPreset("VG")->dielectricConstant, 20.0f);
  // The whole text has to match. "GOOD", "AG" and "PV" contain preset letters and "V" starts one,
  // but none of them is a preset.
  for (const char* text : {"GOOD", "V", "AG", "PV", ""}) EXPECT_FALSE(groundPreset(text)) << text;
}

}  // namespace
}  // namespace tarvo::editor::testing
