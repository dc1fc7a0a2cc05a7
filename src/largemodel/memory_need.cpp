#include "largemodel/memory_need.h"

#include <algorithm>

#include "solver/double_fill.h"
#include "solver/lapack.h"

namespace tarvo::largemodel {

namespace {

constexpr std::int64_t kMiB = 1 << 20;
constexpr std::int64_t kWorkingBytes = 64 * kMiB;        // vectors, pivots, a block, the program
constexpr std::int64_t kFillThreadReserve = 96 * kMiB;   // stack and malloc arena
constexpr std::int64_t kBlasThreadReserve = 136 * kMiB;  // stack and OpenBLAS's buffer
// Each fill thread's column workspace (its requests, bins and results) per pulse:
// measured about 1.6 KB on a 1652-pulse antenna over ground, 1 against 8 threads.
constexpr std::int64_t kFillWorkspaceBytesPerPulse = 2048;

}  // namespace

platform::MemoryNeed largeModelMemoryNeed(int pulseCount, bool overGround, int fillThreads,
                                          bool loaded, int concurrent) {
  const std::int64_t count = std::max(concurrent, 1);
  platform::MemoryNeed need;
  const std::int64_t threads = std::max(fillThreads, 1);
  need.resident = count * (solver::doubleFillBytes(pulseCount, overGround) + 64LL * pulseCount +
                           threads * kFillWorkspaceBytesPerPulse * pulseCount + kWorkingBytes);
  need.addressSpace = need.resident + count * threads * kFillThreadReserve;
  if (!loaded) {
    // Under an address-space limit OpenBLAS is started with the threads half its room
    // holds (solver/lapack.cpp), not one per core.
    std::int64_t pool = platform::blasPoolThreads();
    if (const auto room = platform::readMemoryLimits().addressLeft) {
      pool = std::min<std::int64_t>(pool, solver::blasPoolThreadsWithin(*room));
    }
    need.addressSpace += pool * kBlasThreadReserve;
  }
  return need;
}

bool blasLoaded() { return solver::lapackLoaded(); }

}  // namespace tarvo::largemodel
