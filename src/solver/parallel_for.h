#pragma once
// Work spread over threads of the standard library: the items 0..count-1 are handed out
// one at a time, so uneven items balance themselves.
#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>
#include <vector>

namespace tarvo::solver {

// The cores this process may run on (its CPU affinity, so `taskset` counts, and its
// cgroup's CPU quota), at least 1.
int availableCores();

// Threads for a run: `requested` when it is a count above 0 (TARVO_ZEBU_THREADS), else
// the free cores of the thread policy (solver/thread_policy.h), at least 1.
int threadsForRun(const char* requested);
// `requested` when it is a count above 0, else nothing.
std::optional<int> requestedThreads(const char* requested);

// Runs work(item) for every item on `threads` threads (the caller's among them) until
// `stop` turns true; items already started finish. `done` counts the finished items.
template <class Work>
void parallelFor(int count, int threads, const std::atomic<bool>& stop, std::atomic<int>& done,
                 Work work) {
  std::atomic<int> next{0};
  const auto worker = [&] {
    for (;;) {
      if (stop.load(std::memory_order_relaxed)) return;
      const int item = next.fetch_add(1, std::memory_order_relaxed);
      if (item >= count) return;
      work(item);
      done.fetch_add(1, std::memory_order_release);
    }
  };
  std::vector<std::thread> pool;
  const int extra = std::clamp(threads, 1, std::max(count, 1)) - 1;
  pool.reserve(static_cast<std::size_t>(extra));
  for (int t = 0; t < extra; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& thread : pool) thread.join();
}

}  // namespace tarvo::solver
