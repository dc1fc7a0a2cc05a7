/*
 * Answers the ground type and wire material prompts with scripted keys on a headless console.
 * Besides the returned answer, the tests check what the prompts change in shared state: the
 * description, the pulse layout, the editor's flags and how much of the calculation is still
 * valid. Successive questions to one Rig build on each other, since each starts from the state the
 * last one left.
 */
#include "editor/ground_prompts.h"

#include <gtest/gtest.h>

#include "description/antenna_description.h"
#include "screens/headless_backend.h"
#include "solver/pulse_layout.h"

namespace tarvo::editor {
namespace {

struct Rig {
  // The backend must be declared before the console, because members are initialised in this order
  // and the console is built from the backend's parts.
  platform::HeadlessBackend backend;
  ui::Console console{backend.screen(), backend.keyboard(), backend.clock(), backend.sound(), 0};
  description::AntennaDescription d;
  solver::PulseLayout layout;
  ItemEditorState editor;
  CalcState calcState = CalcState::AnalysisValid;

  Rig() {
    description::setNewDescriptionDefaults(d);
    // A monopole from the ground, so the layout differs with and without ground.
    d.wires.resize(1);
    d.wires[0].end1 = {0, 0, 0};
    d.wires[0].end2 = {0, 0, 1};
    d.wires[0].segments = 4;
    d.sources[0].wireNumber = 1;
    d.sources[0].position = 50;
    // Radials are present from the start, so a change that removes them can be told from one that
    // leaves them.
    d.radials = {8, 0.002f, -1};
    // The layout comes last because it is computed from the wires and the ground set up above.
    layout = solver::buildPulseLayout(d);
  }
  GroundTypeChange ask(const std::string& keys) {
    backend.pushKeys(keys);
    return askGroundType(console, d, layout, editor, calcState);
  }
};

TEST(GroundType, SameTypeChangesNothing) {
  Rig rig;
  const GroundTypeChange change = rig.ask("r");
  EXPECT_FALSE(change.changed);
  EXPECT_EQ(rig.d.radials.count, 8) << "the radials stay";
  EXPECT_EQ(rig.calcState, CalcState::AnalysisValid);
  // Only 40 characters are compared, so the expected text stops in the middle of a word.
  EXPECT_EQ(rig.backend.screen().text(22, 3, 40), "Type of Ground: (P)erfect, (R)eal, (F)re");
}

TEST(GroundType, RealToPerfectRemovesMediaAndRadials) {
  Rig rig;
  const GroundTypeChange change = rig.ask("xP");  // x is asked again
  EXPECT_TRUE(change.changed);
  EXPECT_FALSE(change.freeSpaceInvolved);
  EXPECT_TRUE(rig.d.media.empty());
  EXPECT_EQ(rig.d.radials.count, 0);
  EXPECT_EQ(rig.d.radials.wireDiameter, 0.0f);
  EXPECT_EQ(rig.d.radials.gauge, -1);
  // The pulses are the same over real and perfect ground, so the currents survive; a change to
  // free space drops them as well.
  EXPECT_EQ(rig.calcState, CalcState::CurrentsValid);
  EXPECT_EQ(rig.layout.pulseCount, 4) << "the ground pulse stays over a perfect ground";
}

TEST(GroundType, ToFreeSpaceRebuildsTheLayoutAndTheRange) {
  Rig rig;
  rig.ask("P");
  // The first answer has already lowered the state to CurrentsValid. Raising it again shows that
  // the next answer alone brings it down to NothingValid.
  rig.calcState = CalcState::AnalysisValid;
  rig.ask("F");
  EXPECT_EQ(rig.calcState, CalcState::NothingValid);
  EXPECT_EQ(rig.layout.pulseCount, 3) << "no ground pulse in free space";
  EXPECT_EQ(rig.d.pulseCount, 3);
  EXPECT_EQ(rig.editor.wireCheckPending, 2);
  EXPECT_EQ(rig.d.pattern.rangeStop, 360.0f);
  rig.ask("R");
  // The change to perfect ground emptied the media, so returning to real ground has to supply one
  // again and mark its table stale.
  ASSERT_EQ(rig.d.media.size(), 1u);
  EXPECT_TRUE(rig.editor.mediaTableStale);
  EXPECT_EQ(rig.d.pattern.rangeStop, 180.0f);
}

TEST(GroundType, EscapeLeavesEverything) {
  Rig rig;
  EXPECT_FALSE(rig.ask("\x1b").changed);
  EXPECT_EQ(rig.d.groundType, description::GroundType::Real);
}

TEST(WireMaterial, EntriesAndRefusals) {
  Rig rig;
  rig.d.resistivity = 1.74e-8f;
  rig.d.relativePermeability = 0;  // read as 1.0 first
  // An empty first field keeps the resistivity. A permeability of 0 and a resistivity of -1 are
  // both refused and asked again, and the third line is accepted.
  rig.backend.pushKeys(",0\r-1\r,1.5\r");
  EXPECT_TRUE(askWireMaterial(rig.console, rig.d));
  EXPECT_EQ(rig.d.resistivity, 1.74e-8f);
  EXPECT_EQ(rig.d.relativePermeability, 1.5f);
  // The brackets show the values from before the entry, so the permeability reads 1.00 and not
  // 1.50.
  EXPECT_EQ(rig.backend.screen().text(23, 3, 61),
            "Wire resistivity (ohm-m), rel. permeability [1.740E-08, 1.00]");

  rig.backend.pushKeys("2.5e-8\r");
  // Without a comma only the resistivity changes, and the permeability keeps the 1.5 entered
  // before.
  EXPECT_TRUE(askWireMaterial(rig.console, rig.d));
  EXPECT_EQ(rig.d.resistivity, 2.5e-8f);
  EXPECT_EQ(rig.d.relativePermeability, 1.5f);

  // Values a double holds but the singles do not are asked again.
  rig.backend.pushKeys("3.5E38\r,1E-50\r,1E39\r1E-7\r");
  // 3.5E38 and 1E39 lie above the largest single, about 3.4E38, and 1E-50 would turn into zero.
  // Three lines are therefore refused, and only the fourth, 1E-7, is taken.
  EXPECT_TRUE(askWireMaterial(rig.console, rig.d));
  EXPECT_EQ(rig.d.resistivity, 1e-7f);
  EXPECT_EQ(rig.d.relativePermeability, 1.5f);

  rig.backend.pushKeys("\x1b");
  EXPECT_FALSE(askWireMaterial(rig.console, rig.d));
}

}  // namespace
}  // namespace tarvo::editor
