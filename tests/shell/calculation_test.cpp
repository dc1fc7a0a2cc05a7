/*
 * Drives the whole program through typed commands in a Session and checks when the calculation
 * runs, what it leaves valid and what the screen then shows. The tests start a session on the
 * dipole built here, changed where needed, and compare calcState and the matrix with pieces of the
 * screen. Key order matters: a poll key is queued before the command that will poll for it, and a
 * table or message is left with a key before the next command is typed.
 */
#include <gtest/gtest.h>

#include "fixtures.h"
#include "screens/keyboard.h"
#include "session.h"

namespace tarvo::testing {
namespace {

using platform::keys::kEscape;

// A centre-fed dipole of 9 pulses in free space.
description::AntennaDescription dipole() {
  auto d = defaultDescription();
  d.groundType = description::GroundType::FreeSpace;
  d.media.clear();
  // Ten segments between two open ends have nine inner junctions, hence the nine pulses, the
  // matrix size of 9 and the refusal of index 10 below.
  d.wires = {straightWire({0, -0.25f, 10}, {0, 0.25f, 10}, 10)};
  d.sources[0].wireNumber = 1;
  d.sources[0].position = 50;
  return d;
}

TEST(Calculation, CurrentTableIsCalculatedOnceAndShownUnderTheHeader) {
  Session s(directoryWith(dipole()), {});
  ASSERT_EQ(s.program().state.calcState, CalcState::NothingValid);
  // The third letter answers the output prompt: S sends the table to the screen.
  s.type("CUS");
  EXPECT_EQ(s.program().state.calcState, CalcState::CurrentsValid);
  EXPECT_EQ(s.text(1, 24, 17), "TARVO  ver. 3.05N");
  EXPECT_EQ(trimmedRow(s, 5), "         --------------- CURRENT DATA ---------------");
  EXPECT_EQ(s.text(7, 1, 17), "Frequency = 299.7");
  EXPECT_EQ(s.text(25, 55, 5), "<ESC>");
  s.type(kEscape);
  EXPECT_EQ(s.text(2, 32, 18), " TARVO  ver. 3.05N") << "back at the main menu";

  // The currents are still valid: the source data needs no new calculation.
  const float fillSeconds = s.program().state.zCalcSeconds;
  s.type("SDS");
  EXPECT_TRUE(screenHas(s, "--------------- SOURCE DATA ---------------"));
  EXPECT_TRUE(screenHas(s, "SWR (50 ohm system) "));
  // The comparison is exact on purpose: the time has to be left untouched, not measured again.
  EXPECT_EQ(s.program().state.zCalcSeconds, fillSeconds);
  s.type(kEscape);
}

TEST(Calculation, EscapeDuringTheFillLeavesNothingValid) {
  Session s(directoryWith(dipole()), {});
  s.backend().pushPollKey(kEscape, 1);  // the first poll, at the fill's first step
  s.type("CUS");
  EXPECT_EQ(s.program().state.calcState, CalcState::NothingValid);
  EXPECT_EQ(s.program().matrix.size, 0) << "the partial matrix is discarded";
  EXPECT_EQ(s.text(2, 32, 18), " TARVO  ver. 3.05N");
  // The first run used up the queued key, so this one goes on to the end and leaves a table open,
  // which the last escape closes.
  s.type("CUS");
  EXPECT_EQ(s.program().state.calcState, CalcState::CurrentsValid)
      << "the next request starts the fill again";
  s.type(kEscape);
}

TEST(Calculation, EscapeDuringTheSolutionKeepsTheMatrix) {
  Session s(directoryWith(dipole()), {});
  s.type("SDS");
  s.type(kEscape);
  s.type("WLC");  // copper: the currents are stale, the matrix is not
  ASSERT_EQ(s.program().state.calcState, CalcState::MatrixValid);
  // With the matrix still valid there is no fill to do, so the first poll now comes from the
  // solution, although the count of 1 is the same as in the test above.
  s.backend().pushPollKey(kEscape, 1);
  s.type("SDS");
  EXPECT_EQ(s.program().state.calcState, CalcState::MatrixValid);
  EXPECT_EQ(s.program().matrix.size, 9);
  s.type("SDS");
  EXPECT_EQ(s.program().state.calcState, CalcState::CurrentsValid);
  s.type(kEscape);
}

TEST(Calculation, TimesCommandReportsBothCalculations) {
  Session s(directoryWith(dipole()), {});
  s.type("*T");
  EXPECT_TRUE(screenHas(s, "Z calculation not done."));
  s.type(" ");
  s.type("SDS");
  s.type(kEscape);
  s.type("*T");
  EXPECT_TRUE(screenHas(s, "Z calculation time ="));
  EXPECT_TRUE(screenHas(s, "I calculation time ="));
  s.type(" ");
}

TEST(Calculation, MatrixListingAsksUntilTheIndicesLieInTheMatrix) {
  Session s(directoryWith(dipole()), {});
  s.type("*ZS");
  EXPECT_TRUE(screenHas(s, "Istart, Jstart, Iend, Jend ( 9 tot); 'a'= all [a]? "));
  s.type("0,1,2,2\r");
  EXPECT_TRUE(screenHas(s, "Istart, Jstart, Iend, Jend")) << "0 is outside the matrix";
  s.type("1,1,2,10\r");
  EXPECT_TRUE(screenHas(s, "Istart, Jstart, Iend, Jend")) << "10 is outside the matrix";
  s.type("1-1,2-2\r");
  EXPECT_EQ(trimmedRow(s, 5), " I   J     Zr(I,J)        Zi(I,J)");
  EXPECT_EQ(s.text(7, 1, 8), "  1   1 ");
  EXPECT_EQ(s.text(10, 1, 8), "  2   2 ");
  EXPECT_EQ(trimmedRow(s, 11), "");
  s.type(kEscape);
}

TEST(Calculation, UnusableWiresFromAFileAreRefusedWithAClearMessage) {
  struct Case {
    const char* name;
    // A lambda without captures converts to this plain function pointer. It spoils one property of
    // a fresh dipole, so nothing carries over from one case to the next.
    void (*spoil)(description::AntennaDescription&);
    const char* text;
  };
  const Case cases[] = {
      {"zero length", [](description::AntennaDescription& d) { d.wires[0].end2 = d.wires[0].end1; },
       "Wire 1 has zero length."},
      {"zero diameter", [](description::AntennaDescription& d) { d.wires[0].diameter = 0; },
       "Wire 1 has a diameter of 0 or less."},
  };
  for (const Case& c : cases) {
    auto d = dipole();
    c.spoil(d);
    Session s(directoryWith(d), {});
    s.type("SDS");
    EXPECT_TRUE(screenHas(s, c.text)) << c.name;
    EXPECT_TRUE(screenHas(s, "corrected in the wires menu")) << c.name;
    EXPECT_EQ(s.program().state.calcState, CalcState::NothingValid) << c.name;
    s.type(" ");
  }
}

TEST(Calculation, CurrentsBeyondSinglePrecisionAreRefusedNotShown) {
  // The calculation runs in double precision, but its results are kept as singles: a
  // source of 3e38 A (the dipole is fed by a current source) delivers a power no single
  // holds, and the source is named.
  auto d = dipole();
  // The largest single is about 3.4028e38, so the amplitude itself can still be stored and only
  // values derived from it go out of range.
  d.sources[0].amplitude = 3e38f;
  Session s(directoryWith(d), {});
  s.type("SDS");
  EXPECT_TRUE(
      screenHas(s, "The results of this antenna do not fit the numbers the calculation uses:"));
  EXPECT_TRUE(screenHas(s, "the source amplitude 3E+38 A of source 1 is too large."));
  EXPECT_EQ(s.program().state.calcState, CalcState::NothingValid);
  s.type(" ");
  EXPECT_EQ(s.text(2, 32, 18), " TARVO  ver. 3.05N") << "back at the main menu";
}

// A source of -3E38 V (found by the description fuzzer): the power, 3.4028E+38 watts, is
// only the largest single; nothing is shown, and the message names the cause.
TEST(Calculation, ResultsBeyondSinglePrecisionEndTheCalculationNamingTheSourceAmplitude) {
  auto d = dipole();
  d.sources[0].amplitude = -3.0e38f;
  // The type also decides the unit in the message, V here and A in the test above.
  d.sources[0].type = 'V';
  Session s(directoryWith(d), {});
  s.type("SDS");
  EXPECT_TRUE(
      screenHas(s, "The results of this antenna do not fit the numbers the calculation uses:"));
  EXPECT_TRUE(screenHas(s, "the source amplitude -3E+38 V of source 1 is too large."));
  // The message alone would not show that the table was held back, so its heading and the power
  // are looked for as well.
  EXPECT_FALSE(screenHas(s, "SOURCE DATA"));
  EXPECT_FALSE(screenHas(s, "E+38 watts"));
  EXPECT_EQ(s.program().state.calcState, CalcState::NothingValid);
  s.type(" ");
  EXPECT_EQ(s.text(2, 32, 18), " TARVO  ver. 3.05N") << "back at the main menu";
  // The far field is derived from the same currents, so asking for it must not get past the
  // refusal either.
  s.type("TAS");
  EXPECT_FALSE(screenHas(s, "FAR-FIELD PATTERN DATA")) << "no far field either";
}

}  // namespace
}  // namespace tarvo::testing
