#include "plot/sweep_overlay.h"

#include <gtest/gtest.h>

namespace tarvo::plot {
namespace {

TEST(SweepOverlay, StepIIsDrawnInTheColourOfTraceKMinusI) {
  const std::array<int, 5> traceColours{14, 13, 3, 9, 6};
  struct Case {
    int stepCount, step, colour;
  };
  // Step K is trace 0 (the total field's colour 7 here); trace j has colour j - 1 mod 5.
  const Case cases[] = {{3, 3, 7},    {3, 2, 14},  {3, 1, 13}, {20, 20, 7},
                        {20, 19, 14}, {20, 15, 6}, {20, 1, 9}, {16, 1, 6}};
  for (const Case& c : cases) {
    SweepPlot sweep;
    sweep.stepCount = c.stepCount;
    EXPECT_EQ(legendColour(sweep, c.step, 7, traceColours), c.colour)
        << c.stepCount << " steps, step " << c.step;
  }
}

}  // namespace
}  // namespace tarvo::plot
