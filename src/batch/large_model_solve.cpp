/*
 * Answers what a large calculation needs and what this process can give it, by passing the
 * antenna's pulse count and whether it stands over ground to the memory estimate, and thread
 * questions to the solver.
 */
#include "batch/large_model_solve.h"

#include "largemodel/memory_need.h"
#include "solver/factorisation.h"
#include "solver/parallel_for.h"

namespace tarvo::batch {

// Counts a single fill thread and takes BLAS as loaded, whereas the check below asks whether it
// is.
std::int64_t largeModelBytes(const PreparedAntenna& antenna) {
  return largemodel::largeModelMemoryNeed(
             antenna.layout.pulseCount,
             antenna.description.groundType != description::GroundType::FreeSpace, 1, true)
      .resident;
}

std::int64_t availableMemory() { return platform::residentMemoryRoom(); }

platform::MemoryVerdict largeModelMemoryCheck(const PreparedAntenna& antenna, int concurrent,
                                              int threadsEach) {
  return platform::checkMemory(largemodel::largeModelMemoryNeed(
      antenna.layout.pulseCount,
      antenna.description.groundType != description::GroundType::FreeSpace, threadsEach,
      largemodel::blasLoaded(), concurrent));
}

int largeModelFreeCores() { return solver::threadsForRun(nullptr); }

void setLargeModelBlasThreads(int threads) { solver::setBlasThreads(threads); }

}  // namespace tarvo::batch
