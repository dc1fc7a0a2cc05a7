/*
 * Types keys into a whole program session and checks how edits in the wires and sources menus show
 * on the screen, in the description, in the calculation state and in the saved file. The wire
 * tests set calcState by hand so that results seem to exist; an edit must bring it down to
 * NothingValid, while a visit without edits leaves it alone. The pulse layout is rebuilt when the
 * menu is left, so new pulse counts are read after the closing ESC. Checks of the saved file go
 * through quitAndRead, which ends the session.
 */
#include <gtest/gtest.h>

#include "description/description_file.h"
#include "session.h"

namespace tarvo::testing {
namespace {

const std::string ESC = "\x1b";
const std::string RET = "\r";

TEST(WiresMenu, OpensFromTheMainMenuAndReturns) {
  Session s;
  s.program().state.calcState = CalcState::CurrentsValid;
  s.type("WI");
  EXPECT_EQ(s.text(1, 15, 37), "--------------- WIRES ---------------");
  EXPECT_EQ(s.text(5, 1, 10), "1         ");
  EXPECT_EQ(s.text(6, 1, 10), "2    W1E2 ");
  EXPECT_EQ(s.text(23, 1, 14), "(number) = wir");
  s.type(ESC);
  EXPECT_EQ(s.text(9, 29, 9), " 2 Wires ");
  EXPECT_EQ(s.program().state.calcState, CalcState::CurrentsValid) << "nothing was edited";
  EXPECT_TRUE(s.program().state.geometryCheckDone);
}

TEST(WiresMenu, AnAddedWireReachesTheDescriptionAndInvalidatesEverything) {
  Session s;
  s.program().state.calcState = CalcState::PatternValid;
  s.type("WI");
  s.type("A1" + RET);
  s.type("3");
  s.type("0,0,0.5" + RET);
  s.type(platform::keys::kRight);  // end 2
  // Two ESCs lead back to the main menu, whose row then shows the new wire count.
  s.type("0.25,0,0.5" + RET + ESC + ESC);
  EXPECT_EQ(s.text(9, 29, 9), " 3 Wires ");
  const auto& wires = s.program().description.wires;
  ASSERT_EQ(wires.size(), 3u);
  EXPECT_EQ(wires[2].end2.x, 0.25f);
  EXPECT_EQ(s.program().editor.lines.wireEnds.at(2)[0], " W1E2");
  EXPECT_EQ(s.program().state.calcState, CalcState::NothingValid);
  EXPECT_EQ(s.program().description.pulseCount, 14) << "the layout was rebuilt on leaving";
}

// The description as the LAST file holds it after QU.
description::AntennaDescription quitAndRead(Session& s) {
  s.type("QU");
  EXPECT_TRUE(s.ended());
  s.finish();
  description::AntennaDescription saved;
  std::vector<std::uint8_t> bytes = s.fileBytes("LAST.VD");
  // ASSERT_EQ needs a function returning void, so a failed decode is only recorded here; the size
  // assertions in the callers guard the indexing that follows.
  EXPECT_EQ(description::decodeDescription(bytes, saved), description::DecodeResult::Loaded);
  return saved;
}

TEST(WiresMenu, ATaperReachesTheDescriptionAndTheLastFile) {
  Session s;
  // The source of the new description goes to the centre of wire 2, which is 0.25 m long.
  s.type("SO1");
  s.type("2,50" + RET + ESC + ESC);
  // Set after the source edit, so that the taper alone has to clear it.
  s.program().state.calcState = CalcState::AnalysisValid;
  s.type("WI");
  s.type("Tn" + std::string("2,1") + RET + "0.01,0.05" + RET);
  EXPECT_EQ(trimmedRow(s, 22),
            "  Wire 2 will be deleted and replaced by 4 wires and 7 total segments.");
  s.type("y" + ESC);
  EXPECT_EQ(s.program().state.calcState, CalcState::NothingValid);
  const auto& d = s.program().description;
  // Two wires less the replaced one plus its four replacements: 2 - 1 + 4 = 5.
  ASSERT_EQ(d.wires.size(), 5u);
  EXPECT_EQ(d.sources[0].wireNumber, 5);
  EXPECT_EQ(d.pulseCount, s.program().layout.pulseCount);
  EXPECT_GT(d.sources[0].pulse, 0);

  const description::AntennaDescription saved = quitAndRead(s);
  ASSERT_EQ(saved.wires.size(), 5u);
  EXPECT_EQ(saved.wires[4].segments, 4);
  // The source stood at the middle of the 25 cm wire, 12.5 cm from end 2. The last new wire is 18
  // cm long, so the source now lies (18 - 12.5) / 18 = 30.56 % along it.
  EXPECT_NEAR(saved.sources[0].position, 100 * (1 - 12.5 / 18), 1e-3);
  EXPECT_EQ(saved.wires[0].end1, d.wires[0].end1);
  EXPECT_EQ(saved.wires[4].end2, d.wires[4].end2);
  EXPECT_EQ(saved.sources[0].wireNumber, 5);
  EXPECT_EQ(saved.sources[0].position, d.sources[0].position);
}

TEST(WiresMenu, AGroupFillReachesTheLastFile) {
  Session s;
  s.program().state.calcState = CalcState::PatternValid;
  const int pulsesBefore = s.program().description.pulseCount;
  s.type("WI");
  s.type("GFa" + platform::keys::kLeft + "7" + RET + ESC + ESC);
  EXPECT_EQ(s.program().state.calcState, CalcState::NothingValid);
  EXPECT_EQ(s.program().description.pulseCount, pulsesBefore + 4)
      << "the layout was rebuilt on leaving";
  EXPECT_EQ(s.program().layout.pulseCount, s.program().description.pulseCount);
  const description::AntennaDescription saved = quitAndRead(s);
  ASSERT_EQ(saved.wires.size(), 2u);
  EXPECT_EQ(saved.wires[0].segments, 7);
  EXPECT_EQ(saved.wires[1].segments, 7);
}

TEST(SourcesMenu, AGroupCopyOfSourcesIsCheckedOnLeaving) {
  Session s;
  s.program().state.calcState = CalcState::CurrentsValid;
  s.type("SO");
  s.type("GC1" + RET + "2");
  // The copy enters the description at once; its placement is checked at ESC.
  EXPECT_EQ(s.program().description.sources.size(), 2u);
  // The copy sits on the same pulse: the editor keeps the user until it is moved.
  s.type(ESC);
  EXPECT_TRUE(screenHas(s, "Two or more sources are placed at the same pulse."));
}

}  // namespace
}  // namespace tarvo::testing
