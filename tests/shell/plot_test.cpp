/*
 * Draws the pattern plot by pressing Return at the main menu and checks it through the graphics
 * mode, the pixels set, the text over the drawing and the calculation state. Missing results are
 * computed first, while a stored pattern is drawn again as it is. From the plot menu A adds the
 * analysis, P prints, and another key such as X returns to the text screen.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "fixtures.h"
#include "screens/keyboard.h"
#include "session.h"

namespace tarvo::testing {
namespace {

using platform::keys::kEscape;

// Counts the pixels of page 0 whose colour is not 0; the tests only ask for more than 500, enough
// to tell a drawing from an empty page.
int nonBlankPixels(Session& s) {
  const auto& page = s.backend().graphics().page(0);
  return static_cast<int>(
      std::count_if(page.begin(), page.end(), [](std::uint8_t c) { return c != 0; }));
}

TEST(Plot, ReturnDrawsTheAnnotationFollowsAndAnyOtherKeyLeaves) {
  Session s(directoryWith(azimuthDipole()), {});
  s.type("\r");
  auto& program = s.program();
  ASSERT_EQ(s.backend().graphics().mode(), 12);
  EXPECT_EQ(program.state.calcState, CalcState::PatternValid);
  EXPECT_EQ(program.traces.pointCount(0), 37);
  EXPECT_GT(nonBlankPixels(s), 500);
  EXPECT_EQ(s.text(1, 54, 27), "(A)nalyze and annotate plot");
  EXPECT_EQ(s.text(4, 64, 17), "Any other to ret.");
  EXPECT_EQ(s.text(30, 1, 11), "Max. Gain =");
  EXPECT_EQ(s.text(29, 1, 22), "Outer Ring = 3.000 dBi") << "about 2.1 dBi, whole number above";
  // Kept to show further down that neither the analysis, the printing nor the time spent at the
  // menu moves the end of the run.
  const double menuTime = program.state.lastRunEndTime;
  EXPECT_GT(menuTime, program.state.runStartTime);

  // The main lobe at 0 degrees puts the block low on the left (designed row 15).
  s.type("A");
  EXPECT_EQ(program.state.calcState, CalcState::AnalysisValid);
  EXPECT_EQ(s.text(18, 17, 6), "Gain: ");
  EXPECT_EQ(s.text(19, 17, 12), "Angle: 0 deg");
  EXPECT_EQ(s.text(1, 51, 30), std::string(30, ' ')) << "the A line is gone";
  EXPECT_EQ(s.text(2, 60, 14), "(P)rint screen");

  s.type("P");
  EXPECT_EQ(s.fileBytes("LPT1.PRN").size(), 8u + 54u * 649u + 1u) << "an EPS8 dump of mode 12";
  EXPECT_EQ(s.text(2, 60, 14), "(P)rint screen") << "back at the plot menu";

  s.type("X");
  EXPECT_EQ(s.backend().graphics().mode(), 0);
  EXPECT_EQ(s.screen().rows(), 25);
  EXPECT_EQ(s.text(2, 32, 18), " TARVO  ver. 3.05N") << "back at the main menu";
  EXPECT_EQ(program.state.lastRunEndTime, menuTime) << "the run ended when the plot menu came";

  // Drawn again from the store: nothing is computed, the analysis stays valid.
  s.type("\r");
  EXPECT_EQ(s.backend().graphics().mode(), 12);
  EXPECT_EQ(program.state.calcState, CalcState::AnalysisValid);
  // The annotation belongs to one drawing: the analysis is still valid, yet the A line is offered
  // again on the new plot.
  EXPECT_EQ(s.text(1, 54, 27), "(A)nalyze and annotate plot");
  s.type("X");
}

TEST(Plot, EscapeWhileComputingReturnsToTheMenuWithTheStateUnchanged) {
  Session s(directoryWith(azimuthDipole()), {});
  s.type("SDS");
  s.type(kEscape);
  ASSERT_EQ(s.program().state.calcState, CalcState::CurrentsValid);
  // The Escape has to be waiting before Return starts the calculation, because the typed keys are
  // handled to the end before type returns.
  s.backend().pushPollKey(kEscape, 3);
  s.type("\r");
  EXPECT_EQ(s.program().state.calcState, CalcState::CurrentsValid);
  EXPECT_EQ(s.backend().graphics().mode(), 0);
  EXPECT_EQ(s.text(2, 32, 18), " TARVO  ver. 3.05N");
  EXPECT_FLOAT_EQ(s.program().traces.sample(3, 0, 0), 20.0f) << "the samples computed are kept";
}

TEST(Plot, EgaModeFromTheEnvironment) {
  SessionOptions options;
  options.environment = {{"VDSCR", "9"}};
  Session s(directoryWith(azimuthDipole()), options);
  s.type("\r");
  ASSERT_EQ(s.backend().graphics().mode(), 9);
  // The gain line stands on row 25 here, against row 30 in mode 12, so the text rows have to
  // follow the mode.
  EXPECT_EQ(s.text(25, 1, 11), "Max. Gain =");
  EXPECT_GT(nonBlankPixels(s), 500);
  s.type("X");
}

}  // namespace
}  // namespace tarvo::testing
