/*
 * Types the source, load and ground menus through the main menu and checks the screen, the stored
 * description and how far the calculation state falls back. The state is an order of validity: a
 * new source or load keeps the matrix, a new medium keeps the currents as well.
 */
#include <gtest/gtest.h>

#include "session.h"

namespace tarvo::testing {
namespace {

const std::string ESC = "\x1b";
const std::string RET = "\r";

TEST(SourcesMenu, SourcePlacedThroughTheMainMenu) {
  Session s;
  // Set by hand, so that the fall of the state can be seen without running an analysis first.
  s.program().state.calcState = CalcState::AnalysisValid;
  s.type("SO");
  EXPECT_EQ(s.text(1, 15, 37), "-------------- SOURCES --------------");
  EXPECT_EQ(s.text(6, 11, 33), "5     2   /  0.00   (2   /  0.00)");
  s.type("1p7" + RET);
  EXPECT_EQ(s.text(6, 11, 33), "7     2   / 40.00   ( pulse 7   )");
  s.type(ESC + ESC);
  EXPECT_EQ(s.text(10, 29, 10), " 1 Source ") << "back at the main menu";
  const auto& source = s.program().description.sources[0];
  // Wire number 0 goes with a position given as a pulse number, here 7, and not as a percentage
  // along a wire.
  EXPECT_EQ(source.wireNumber, 0);
  EXPECT_EQ(source.position, 7.0f);
  EXPECT_EQ(s.program().state.calcState, CalcState::MatrixValid)
      << "the impedance matrix stays valid";
}

TEST(SourcesMenu, FirstLoadAndMediaThroughTheMainMenu) {
  Session s;
  s.program().state.calcState = CalcState::AnalysisValid;
  s.type("LO1" + std::string("1,50") + RET + ESC + ESC);
  EXPECT_EQ(s.text(11, 29, 8), " 1 Load ");
  ASSERT_EQ(s.program().description.loads.size(), 1u);
  EXPECT_EQ(s.program().description.loads[0].wireNumber, 1);
  EXPECT_EQ(s.program().state.calcState, CalcState::MatrixValid);

  s.program().state.calcState = CalcState::AnalysisValid;
  s.type("GD");
  EXPECT_EQ(s.text(1, 15, 37), "--------------- MEDIA ---------------");
  s.type("1vp" + RET + ESC + ESC);
  EXPECT_EQ(s.text(13, 29, 20), " 1 Medium, 0 Radials");
  EXPECT_EQ(s.program().description.media[0].conductivity, 0.001f);
  EXPECT_EQ(s.program().description.media[0].dielectricConstant, 5.0f);
  EXPECT_EQ(s.program().state.calcState, CalcState::CurrentsValid)
      << "only the pattern must be recomputed";
}

TEST(GroundMenu, StraightBoundariesKeepTheRadialsUnused) {
  Session s;
  s.program().description.radials = {16, 0.002f, -1};
  // The first B leaves type X, the second R; the radials count on the main menu only under R.
  s.type("GD" + std::string("B") + ESC);
  EXPECT_EQ(s.program().description.boundaryType, 'X');
  EXPECT_EQ(s.text(13, 29, 21), " 1 Medium, 0 Radials ") << "not counted while unused";
  EXPECT_EQ(s.program().description.radials.count, 16) << "kept for circular boundaries";
  s.type("GD" + std::string("B") + ESC);
  EXPECT_EQ(s.program().description.boundaryType, 'R');
  EXPECT_EQ(s.text(13, 29, 21), " 1 Medium, 16 Radials");
}

}  // namespace
}  // namespace tarvo::testing
