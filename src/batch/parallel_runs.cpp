#include "batch/parallel_runs.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "batch/large_model_solve.h"

namespace tarvo::batch {

RunShape runShape(const PreparedAntenna& antenna, int frequencies, int jobs, std::int64_t memory) {
  RunShape shape;
  shape.concurrent = std::clamp(jobs, 1, std::max(frequencies, 1));
  if (antenna.layout.pulseCount <= kMaxBuiltInPulses) return shape;
  // A large model holds its matrix in double precision: as many at once as memory takes,
  // and the threads left over go into each fill and factorisation.
  if (memory < 0) memory = availableMemory();
  const std::int64_t need = largeModelBytes(antenna);
  if (memory > 0) {
    shape.fits = memory >= need;
    shape.concurrent = int(std::clamp<std::int64_t>(memory / need, 1, shape.concurrent));
  }
  shape.threadsEach = std::max(1, jobs / shape.concurrent);
  return shape;
}

std::vector<FrequencyResult> runFrequencies(const PreparedAntenna& antenna,
                                            const std::vector<float>& frequencies, RunSettings settings,
                                            const RunShape& shape, const RunProgress& progress) {
  const int total = static_cast<int>(frequencies.size());
  settings.largeModelThreads = shape.threadsEach;
  if (antenna.layout.pulseCount > kMaxBuiltInPulses) setLargeModelBlasThreads(shape.threadsEach);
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
