/*
 * Pins down, as printed strings, the text that carries a frequency sweep: a setting block of 35
 * lines, three lines a point (frequency, reflection magnitude, angle) and a closing block of 7
 * lines. Single-precision rounding is therefore part of the expected result. The last test joins
 * these blocks, cuts the text short and expects finishedDatLines to close it again.
 */
#include "report/micro_smith.h"

#include <gtest/gtest.h>

#include <cmath>

#include "description/number_text.h"

namespace tarvo::report {
namespace {

const MicroSmithSweep k20Metres{50, 0.0051f, 14, 0.05f};

TEST(MicroSmith, DatSettingBlockLineByLine) {
  const std::vector<std::string> lines = datSettingLines(k20Metres, 8);
  ASSERT_EQ(lines.size(), 35u);
  EXPECT_EQ(lines[0], "1");
  EXPECT_EQ(lines[1], " 50");
  for (int group = 0; group < 5; ++group) {
    const std::vector<std::string> five(lines.begin() + 2 + 5 * group,
                                        lines.begin() + 7 + 5 * group);
    EXPECT_EQ(five, (std::vector<std::string>{"W", "S", "0", "0", "50"})) << group;
  }
  const std::vector<std::string> tail(lines.begin() + 27, lines.end());
  // The step appears just under 0.05 here, though the closing block prints .05. The final " 8" is
  // the point count that was passed in.
  EXPECT_EQ(tail, (std::vector<std::string>{"F", "S", " 14", " .0499995", "50", ".5", "0", " 8"}));
  EXPECT_EQ(gamSettingLines(k20Metres), std::vector<std::string>{" 50"});
}

// Step k takes k - 1 single-precision additions: step 8 is 14 + 7 x 0.05 = 14.35, with 14.175 as
// the middle. Fourteen additions of 0.1 to 10 drift to 11.40001, a digit that one multiplication
// would not reproduce.
TEST(MicroSmith, ClosingBlockUsesTheRepeatedSumForTheLastFrequency) {
  const float last = sweepStepFrequency(14, 0.05f, 8);
  const std::vector<std::string> lines = datClosingLines(k20Metres, last);
  EXPECT_EQ(lines, (std::vector<std::string>{"6", " 14", " 14.35", " .05", " 14.175",
                                             standardNumber(0.0051f), "6"}));
  EXPECT_EQ(standardNumber(sweepStepFrequency(10, 0.1f, 15)), " 11.40001");
  EXPECT_EQ(sweepStepFrequency(10, 0.1f, 1), 10.0f);
}

struct ReflectionCase {
  float r, x, z0;
  std::string magnitude;
  std::string angle;
};

// The coefficient is (R + jX - Z0) / (R + jX + Z0): 150 ohms gives 100 / 200 = .5, and 50 + j50
// gives j50 / (100 + j50), hence 90 degrees minus atan2(50, 100).
TEST(MicroSmith, ReflectionLinesAreAlwaysFiniteNumbers) {
  const ReflectionCase cases[] = {
      {50, 0, 50, " 0", " 0"},       // matched
      {-50, 0, 50, " 1E+20", " 0"},  // R = -Z0: the denominator is 0
      {0, 0, 50, " 1", " 180"},      // short circuit
      {150, 0, 50, " .5", " 0"},
      {50, 50, 50, standardNumber(float(50.0 / std::hypot(100.0, 50.0))),
       standardNumber(float(90.0 - std::atan2(50.0, 100.0) * 57.29577951308232))},
  };
  for (const ReflectionCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.r) + " " + std::to_string(c.x));
    const std::vector<std::string> lines = reflectionLines(14.2f, c.r, c.x, c.z0);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], " 14.2");
    EXPECT_EQ(lines[1], c.magnitude);
    EXPECT_EQ(lines[2], c.angle);
  }
  // An open circuit (the port tables' 1e20 for no current): squares beyond a single.
  const Reflection open = reflectionCoefficient(1e20, 1e20, 50);
  EXPECT_NEAR(open.magnitude, 1.0, 1e-12);
  EXPECT_TRUE(std::isfinite(open.angleDeg));
  // NaN gets the same answer as a zero denominator, 1E+20 at angle 0.
  const Reflection nan = reflectionCoefficient(std::nan(""), 0, 50);
  EXPECT_EQ(nan.magnitude, 1e20f);
  EXPECT_EQ(nan.angleDeg, 0);
  EXPECT_EQ(impedanceLines(73.5f, -12), (std::vector<std::string>{" 73.5", "-12"}));
}

// A CR without an LF is data, not a line end, and a last line without CR LF still counts.
TEST(MicroSmith, CrLfBytesReadBack) {
  const std::vector<std::string> lines = {"1", " 50", "", "x\ry"};
  const std::vector<std::uint8_t> bytes = crlfBytes(lines);
  ASSERT_EQ(bytes.size(), 1u + 2 + 3 + 2 + 2 + 3 + 2);
  EXPECT_EQ(bytes[1], '\r');
  EXPECT_EQ(bytes[2], '\n');
  EXPECT_EQ(crlfLines(bytes), lines);
  EXPECT_EQ(crlfLines({'a', '\r', '\n', 'b'}), (std::vector<std::string>{"a", "b"}));
}

TEST(MicroSmith, AnUnfinishedDatIsClosedWithThePointsItHolds) {
  std::vector<std::string> written = datSettingLines(k20Metres, 8);
  for (int k = 1; k <= 3; ++k) {
    const auto point = reflectionLines(sweepStepFrequency(14, 0.05f, k), 60, 10, 50);
    written.insert(written.end(), point.begin(), point.end());
  }
  written.push_back(" 14.15");  // a point cut short
  const std::vector<std::string> finished = finishedDatLines(written, k20Metres, 8);
  ASSERT_EQ(finished.size(), 35u + 9 + 7);
  // The count in the setting block drops from 8 to the 3 points found, and the lone 14.15
  // disappears.
  EXPECT_EQ(finished[34], " 3");
  EXPECT_TRUE(std::equal(finished.begin() + 35, finished.begin() + 44, written.begin() + 35));
  EXPECT_EQ(finished[44], "6");
  EXPECT_EQ(finished[46], " 14.1");
  EXPECT_EQ(finished[48], standardNumber((14.0f + sweepStepFrequency(14, 0.05f, 3)) / 2.0f));
  EXPECT_EQ(finishedDatLines(written, k20Metres, 2).size(), 35u + 6 + 7) << "at most the maximum";

  // 36 lines hold the setting block and one line of a point; 20 do not even fill the block.
  written.resize(36);
  EXPECT_TRUE(finishedDatLines(written, k20Metres, 8).empty()) << "no complete point";
  written.resize(20);
  EXPECT_TRUE(finishedDatLines(written, k20Metres, 8).empty());
}

}  // namespace
}  // namespace tarvo::report
