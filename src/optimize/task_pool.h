#pragma once
// A fixed set of worker threads that run batches of numbered tasks. Several threads may
// hand batches in at once (the starts of a restarted search); each caller works on its own
// batch too, so a batch always finishes even when every worker is busy elsewhere.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tarvo::optimize {

class TaskPool {
 public:
  // `threads` threads in all, the callers' own among them: threads - 1 workers.
  explicit TaskPool(int threads);
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  int threads() const { return int(workers_.size()) + 1; }

  // Runs task(0) .. task(count - 1), in any order and on any threads, and returns when all
  // are done. The tasks must not throw.
  void run(int count, const std::function<void(int)>& task);

 private:
  struct Batch {
    const std::function<void(int)>* task = nullptr;
    int count = 0;
    int next = 0;  // the next task not yet taken
    int done = 0;
    std::condition_variable finished;
  };

  // Takes the next task of `batch` under the lock; false when none is left.
  bool take(Batch& batch, int& task);
  void finish(Batch& batch);
  void work();

  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<Batch*> open_;  // batches with tasks not yet taken
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace tarvo::optimize
