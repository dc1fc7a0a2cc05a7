/*
 * Follows the far-field pattern from calculation through the printed table to its analysis, using
 * typed commands on a dipole description. The calculation state decides what each command has to
 * do: TA computes a pattern or reuses the stored one, and AN needs a pattern before it will run.
 * The tests read that state and the trace store beside the screen, since a reused result looks the
 * same as a new one.
 */
#include <gtest/gtest.h>

#include "fixtures.h"
#include "screens/keyboard.h"
#include "session.h"

namespace tarvo::testing {
namespace {

using platform::keys::kEscape;

TEST(Pattern, TableIsComputedOnceThenGeneratedFromTheStore) {
  Session s(directoryWith(azimuthDipole()), {});
  s.type("TAS");
  EXPECT_EQ(trimmedRow(s, 5), "         --------------- FAR-FIELD PATTERN DATA ---------------");
  EXPECT_EQ(trimmedRow(s, 11), "Deg      V dB      H dB    Tot dB");
  EXPECT_EQ(s.program().state.calcState, CalcState::PatternValid);
  const auto& store = s.program().traces;
  ASSERT_EQ(store.pointCount(0), 37);
  // Broadside to a dipole along y is the x axis (azimuth 0): the maximum, about 2.1 dBi.
  EXPECT_NEAR(store.sample(0, 1, 0), 2.1f, 0.15f);
  // The same point is held under both first indexes after a calculation. On the second TAS only
  // index 1 still has it, and the 0 at index 0 shows that the calculation was skipped.
  EXPECT_NEAR(store.sample(1, 1, 0), store.sample(0, 1, 0), 1e-4f);
  s.type(kEscape);

  const float broadside = store.sample(1, 1, 0);
  s.type("TAS");
  EXPECT_EQ(store.sample(0, 1, 0), 0.0f) << "nothing was computed the second time";
  EXPECT_EQ(store.sample(1, 1, 0), broadside);
  s.type(kEscape);
}

TEST(Pattern, AnalysisNeedsAPatternAndKeepsItsResults) {
  Session s(directoryWith(azimuthDipole()), {});
  // Nothing has been calculated yet, so AN stops with a message and the state is left for TAS to
  // advance.
  s.type("AN");
  EXPECT_EQ(s.text(25, 60, 20), "(Message number 102)");
  s.type(" ");
  s.type("TAS");
  s.type(kEscape);
  s.type("ANS");
  EXPECT_EQ(trimmedRow(s, 5), "         -------------- PATTERN ANALYSIS --------------");
  EXPECT_EQ(s.program().state.calcState, CalcState::AnalysisValid);
  EXPECT_TRUE(screenHas(s, "Forward gain:"));
  EXPECT_TRUE(screenHas(s, "Main lobe angle:       0 deg."));
  const float gain = s.program().analysis.forwardGain;
  s.type(kEscape);
  s.type("ANS");
  EXPECT_EQ(s.program().analysis.forwardGain, gain);
  s.type(kEscape);
}

TEST(Pattern, EscapeDuringTheTableLeavesThePatternToBeComputed) {
  Session s(directoryWith(azimuthDipole()), {});
  s.type("SDS");
  s.type(kEscape);
  ASSERT_EQ(s.program().state.calcState, CalcState::CurrentsValid);
  // Queued before TAS is typed, so that the polling during the work finds it. An Escape typed
  // afterwards would come when the table was already finished.
  s.backend().pushPollKey(kEscape, 3);
  s.type("TAS");
  EXPECT_EQ(s.program().state.calcState, CalcState::CurrentsValid);
  EXPECT_EQ(s.text(2, 32, 18), " TARVO  ver. 3.05N") << "back at the main menu";
}

TEST(Pattern, ReturnWithoutGraphicsGivesTheTableOnTheScreen) {
  SessionOptions options;
  // With no graphics modes the program warns at start, and Return, which otherwise draws the plot,
  // falls back to the table.
  options.graphicsModes = {};
  Session s(directoryWith(azimuthDipole()), options);
  ASSERT_TRUE(screenHas(s, "Program is unable to run a graphics plot"));
  s.type(" ");
  s.type("\r");
  EXPECT_EQ(trimmedRow(s, 5), "         --------------- FAR-FIELD PATTERN DATA ---------------");
  EXPECT_EQ(s.program().state.outputDest, 'S');
  s.type(kEscape);
}

TEST(Pattern, AnAnalysisResolutionFromAFileBelowTheSmallestIsRefusedWithTheReason) {
  // Two tiny positive values, zero and a negative one: testing for above 0 would not be enough, as
  // 1.7e-7 is positive and still far below .0109874.
  for (const float resolution : {1.18e-38f, 1.7e-7f, 0.0f, -1.0f}) {
    SCOPED_TRACE(resolution);
    auto d = azimuthDipole();
    d.pattern.analysisResolution = resolution;
    Session s(directoryWith(d), {});
    s.type("TAS");
    s.type(kEscape);
    ASSERT_EQ(s.program().state.calcState, CalcState::PatternValid);
    s.type("AN");
    // The message is on the screen only for a time, so it is looked for during the delay and not
    // after the keys are handled.
    EXPECT_TRUE(shownDuringDelay(
        s, "The analysis resolution must be at least .0109874 deg.  Set it with AR."));
    EXPECT_EQ(s.program().state.calcState, CalcState::PatternValid) << "no analysis ran";
    EXPECT_EQ(s.text(2, 32, 18), " TARVO  ver. 3.05N") << "back at the main menu";

    // The plot's analysis says the same in its menu's place.
    s.type("\r");
    s.type("A");
    EXPECT_TRUE(shownDuringDelay(s, "Anal. res. below .0109874 deg."));
    EXPECT_EQ(s.program().state.calcState, CalcState::PatternValid);
    EXPECT_EQ(s.text(1, 54, 27), "(A)nalyze and annotate plot");
    s.type("X");
  }
}

}  // namespace
}  // namespace tarvo::testing
