#include "batch/parallel_runs.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "batch/large_model_solve.h"
#include "solver/lapack.h"
#include "solver/parallel_for.h"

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
    shape.concurrent = std::min(shape.concurrent, solver::blasCallersWithinAddressLimit());
    return shape;
  }
  // A large model holds its matrix in double precision, and its BLAS threads wait by
  // spinning, so more threads than free cores make it many times slower: as many
  // frequencies at once as memory and the free cores take, the threads left to each.
  // The results do not depend on these counts (checked from 1 to 15 threads).
  if (memory < 0) memory = availableMemory();
  if (freeCores < 1) freeCores = largeModelFreeCores();
  const int usable = std::clamp(std::min(jobs, freeCores), 1, std::max(jobs, 1));
  shape.concurrent = std::clamp(usable, 1, std::max(frequencies, 1));
  if (memory > 0) {
    const std::int64_t need = largeModelBytes(antenna);
    shape.fits = memory >= need;
    shape.concurrent = int(std::clamp<std::int64_t>(memory / need, 1, shape.concurrent));
  }
  // Below some hundreds of pulses more threads cost more than they save (measured: 199
  // pulses, 7 ms on one thread, 36 ms on six of a busy machine; 800 pulses, 54 ms on one,
  // 35 ms on four).
  shape.threadsEach =
      std::clamp(usable / shape.concurrent, 1, std::max(1, antenna.layout.pulseCount / 200));
  return shape;
}

std::vector<FrequencyResult> runFrequencies(const PreparedAntenna& antenna,
                                            const std::vector<float>& frequencies,
                                            RunSettings settings, const RunShape& shape,
                                            const RunProgress& progress) {
  const int total = static_cast<int>(frequencies.size());
  settings.largeModelThreads = shape.threadsEach;
  // Small systems factorise on one thread: more only wait for each other.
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
