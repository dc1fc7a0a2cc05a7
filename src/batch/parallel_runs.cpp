#include "batch/parallel_runs.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace tarvo::batch {

std::vector<FrequencyResult> runFrequencies(const PreparedAntenna& antenna,
                                            const std::vector<float>& frequencies,
                                            const RunSettings& settings, int jobs,
                                            const RunProgress& progress) {
  const int total = static_cast<int>(frequencies.size());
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
  const int threads = std::clamp(jobs, 1, std::max(total, 1));
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& thread : pool) thread.join();
  return results;
}

}  // namespace tarvo::batch
