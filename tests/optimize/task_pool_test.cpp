// The task pool: every task of a batch runs once, also with several callers at once.
#include "optimize/task_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tarvo::optimize {
namespace {

// The counts cover an empty batch, fewer tasks than threads and more tasks than threads.
TEST(TaskPool, EveryTaskRunsOnce) {
  for (const int threads : {1, 2, 5}) {
    TaskPool pool(threads);
    EXPECT_EQ(pool.threads(), threads);
    for (const int count : {0, 1, 3, 17}) {
      // One counter more than there are tasks, to catch an index equal to the count.
      std::vector<std::atomic<int>> runs(std::size_t(count + 1));
      pool.run(count, [&](int k) { ++runs[std::size_t(k)]; });
      for (int k = 0; k < count; ++k) EXPECT_EQ(runs[std::size_t(k)], 1) << threads << " " << k;
      EXPECT_EQ(runs[std::size_t(count)], 0);
    }
  }
}

// Each batch adds 1 to 7, which is 28, so six callers with 50 rounds make 8400; a task lost or run
// twice would change the sum.
TEST(TaskPool, SeveralCallersShareThePool) {
  TaskPool pool(3);
  std::atomic<int> total{0};
  std::vector<std::thread> callers;
  for (int c = 0; c < 6; ++c) {
    callers.emplace_back([&] {
      for (int round = 0; round < 50; ++round) pool.run(7, [&](int k) { total += k + 1; });
    });
  }
  for (std::thread& t : callers) t.join();
  EXPECT_EQ(total, 6 * 50 * 28);
}

}  // namespace
}  // namespace tarvo::optimize
