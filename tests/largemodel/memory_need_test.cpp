// The memory a large-model calculation is checked for holds what the fill allocates: the
// matrix (with the image block over ground) and each fill thread's column workspace.
#include "largemodel/memory_need.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "solver/double_fill.h"

namespace tarvo::largemodel {
namespace {

TEST(LargeModelMemoryNeed, HoldsTheMatrixAndEachFillThreadsWorkspace) {
  // Measured: a fill thread's workspace takes about 1.6 KB per pulse.
  constexpr std::int64_t kMeasuredWorkspacePerPulse = 1600;
  for (const bool ground : {false, true}) {
    for (const int n : {2000, 8191}) {
      SCOPED_TRACE(std::to_string(n) + (ground ? " over ground" : " in free space"));
      const auto one = largeModelMemoryNeed(n, ground, 1, true);
      const auto eight = largeModelMemoryNeed(n, ground, 8, true);
      EXPECT_GE(one.resident, solver::doubleFillBytes(n, ground) + kMeasuredWorkspacePerPulse * n);
      EXPECT_GE(eight.resident - one.resident, 7 * kMeasuredWorkspacePerPulse * n);
      EXPECT_GE(eight.addressSpace, eight.resident);
      // Two frequencies at once take twice what one does.
      EXPECT_EQ(largeModelMemoryNeed(n, ground, 8, true, 2).resident, 2 * eight.resident);
    }
  }
}

}  // namespace
}  // namespace tarvo::largemodel
