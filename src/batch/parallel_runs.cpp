#include "batch/parallel_runs.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "batch/large_model_solve.h"
#include "solver/lapack.h"
#include "solver/parallel_for.h"
#include "solver/small_factorisation.h"
#include "solver/thread_policy.h"

namespace tarvo::batch {

int availableCores() { return solver::availableCores(); }

int calculationsWithinAddressLimit() { return solver::blasCallersWithinAddressLimit(); }

RunShape runShape(const PreparedAntenna& antenna, int frequencies, int jobs, std::int64_t memory,
                  int freeCores) {
  RunShape shape;
  shape.concurrent = std::clamp(jobs, 1, std::max(frequencies, 1));
  if (antenna.layout.pulseCount <= kMaxBuiltInPulses) {
    // Each frequency's thread maps a BLAS buffer of its own: under an address-space limit
    // as many at once as it holds (one at least), so that none waits for room for ever.
    // The smallest systems are solved without OpenBLAS, and map no such buffer.
    if (!solver::solvedWithoutBlas(antenna.layout.pulseCount))
      shape.concurrent = std::min(shape.concurrent, solver::blasCallersWithinAddressLimit());
    return shape;
  }
  // A large model holds its matrix in double precision, and its BLAS threads wait by
  // spinning, so more threads than free cores make it many times slower: as many
  // frequencies at once as the jobs and memory take (on one thread each they wait for
  // nothing), the free cores left to the threads inside each.
  // The results do not depend on these counts (checked from 1 to 15 threads).
  if (memory < 0) memory = availableMemory();
  if (freeCores < 1) freeCores = largeModelFreeCores();
  int memoryRoomFor = 0;
  if (memory > 0) {
    const std::int64_t need = largeModelBytes(antenna);
    shape.fits = memory >= need;
    memoryRoomFor = int(std::clamp<std::int64_t>(memory / need, 1, 1 << 20));
  }
  const solver::FrequencyPlan plan = solver::planFrequencyRun(
      antenna.layout.pulseCount, frequencies, std::max(jobs, 1), memoryRoomFor, freeCores);
  shape.concurrent = plan.concurrent;
  shape.threadsEach = plan.each.factorisation;
  shape.fillThreadsEach = plan.each.fill;
  // Each fill thread reserves address space (its stack and allocator arena): under an
  // address-space limit only as many as it holds beside the matrices (else OpenBLAS's
  // buffer finds no room later and waits for it for ever).
  while (shape.fillThreadsEach > 1 &&
         !largeModelMemoryCheck(antenna, shape.concurrent, shape.fillThreadsEach).fits)
    --shape.fillThreadsEach;
  return shape;
}

std::vector<FrequencyResult> runFrequencies(const PreparedAntenna& antenna,
                                            const std::vector<float>& frequencies,
                                            RunSettings settings, const RunShape& shape,
                                            const RunProgress& progress) {
  const int total = static_cast<int>(frequencies.size());
  settings.largeModelThreads = shape.fillThreadsEach;
  // Small systems factorise on one thread: more only wait for each other. The smallest
  // need no OpenBLAS at all (it is not loaded for them).
  if (!solver::solvedWithoutBlas(antenna.layout.pulseCount))
    setLargeModelBlasThreads(shape.threadsEach);
  std::vector<FrequencyResult> results(frequencies.size());
  std::atomic<int> next{0};
  std::mutex progressLock;
  int done = 0;
  const auto work = [&] {
    for (int k = next++; k < total; k = next++) {
      results[static_cast<std::size_t>(k)] =
          runAtFrequency(antenna, frequencies[static_cast<std::size_t>(k)], settings);
      const std::lock_guard<std::mutex> lock(progressLock);
      ++done;
      if (progress) progress(done, total);
    }
  };
  const int threads = std::clamp(shape.concurrent, 1, std::max(total, 1));
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& thread : pool) thread.join();
  return results;
}

}  // namespace tarvo::batch
