/*
 * Pins the byte estimates of saved outputs to formulas in the model's counts, with the sweep
 * outputs scaled by the number of frequencies, and checks how that number follows from start, stop
 * and step.
 */
#include "shell/size_estimates.h"

#include <gtest/gtest.h>

namespace tarvo::shell {
namespace {

TEST(SizeEstimates, TableCommands) {
  SizeCounts n;
  n.wires = 3;
  n.pulses = 20;
  n.sources = 2;
  n.loads = 4;
  n.points = 73;
  struct Case {
    const char* command;
    std::int64_t bytes;
  };
  const Case cases[] = {
      {"AN", 630},
      {"CU", 147 * 3 + 63 * 20 + 196},
      {"SD", 274 * 2 + 265},
      {"LD", 204 * 4 + 346},
      {"TA", 35 * 73 + 310},
      {"*Z", 0},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(estimateSize(c.command, n), c.bytes) << c.command;
}

TEST(SizeEstimates, SweepOutputsCountOnlyTheChosenContents) {
  SizeCounts n;
  n.wires = 2;
  n.pulses = 10;
  n.sources = 1;
  n.loads = 3;
  n.points = 37;
  n.frequencies = 8;
  EXPECT_EQ(estimateSize(kSweepFileOutput, n), 115) << "no contents chosen";
  n.sweepFlags = (1 << 2) | (1 << 8);  // pattern table and currents
  // One frequency takes 35 x 37 + 195 = 1490 bytes for the table and 147 x 2 + 63 x 10 + 81 = 1005
  // for the currents, so 115 + 8 x 2495 = 20075.
  EXPECT_EQ(estimateSize(kSweepFileOutput, n),
            115 + 8 * ((35 * 37 + 195) + (147 * 2 + 63 * 10 + 81)));
  n.sweepFlags = (1 << 4) | (1 << 6) | (1 << 10);
  EXPECT_EQ(estimateSize(kSweepFileOutput, n),
            115 + 8 * (2 * (137 * 1 + 75) + (204 * 3 + 231) + 515));
  EXPECT_EQ(estimateSize(kPatternPlotFilesOutput, n), (19 * 37 + 317) * 8);
  EXPECT_EQ(estimateSize(kMicroSmithFilesOutput, n), 60 * 8 + 168);
}

TEST(SizeEstimates, SweepFrequencyCountAllowsForRounding) {
  SweepSettings sweep;
  sweep.start = 14.0f;
  sweep.stop = 14.35f;
  sweep.step = 0.05f;
  // Seven steps separate 14 from 14.35 and the start itself makes 8; a step of 0 gives 0.
  EXPECT_EQ(sweepFrequencyCount(sweep), 8);
  sweep.step = 0;
  EXPECT_EQ(sweepFrequencyCount(sweep), 0);
}

}  // namespace
}  // namespace tarvo::shell
