/*
 * Hands out numbered tasks one at a time under a single mutex and runs each with the mutex
 * released. A batch lives on its caller's stack and stands in open_ only while it has untaken
 * tasks. Workers serve the front batch, callers their own.
 */
#include "optimize/task_pool.h"

#include <algorithm>

namespace tarvo::optimize {

TaskPool::TaskPool(int threads) {
  for (int k = 1; k < threads; ++k) workers_.emplace_back([this] { work(); });
}

TaskPool::~TaskPool() {
  {
    const std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
}

bool TaskPool::take(Batch& batch, int& task) {
  if (batch.next >= batch.count) return false;
  task = batch.next++;
  // Removed once its last task is taken, not once it is done, so idle workers sleep instead of
  // spinning on an exhausted batch.
  if (batch.next >= batch.count) open_.erase(std::find(open_.begin(), open_.end(), &batch));
  return true;
}

void TaskPool::finish(Batch& batch) {
  if (++batch.done == batch.count) batch.finished.notify_all();
}

void TaskPool::run(int count, const std::function<void(int)>& task) {
  if (count <= 0) return;
  if (workers_.empty() || count == 1) {
    for (int k = 0; k < count; ++k) task(k);
    return;
  }
  Batch batch;
  batch.task = &task;
  batch.count = count;
  std::unique_lock<std::mutex> guard(lock_);
  open_.push_back(&batch);
  wake_.notify_all();
  int k = 0;
  while (take(batch, k)) {
    guard.unlock();
    task(k);
    guard.lock();
    finish(batch);
  }
  // Workers may still be running tasks taken from this batch, and they use it through a pointer
  // into this stack frame.
  batch.finished.wait(guard, [&batch] { return batch.done == batch.count; });
}

void TaskPool::work() {
  std::unique_lock<std::mutex> guard(lock_);
  for (;;) {
    wake_.wait(guard, [this] { return stopping_ || !open_.empty(); });
    if (stopping_) return;
    Batch& batch = *open_.front();
    int k = 0;
    if (!take(batch, k)) continue;
    guard.unlock();
    (*batch.task)(k);
    guard.lock();
    finish(batch);
  }
}

}  // namespace tarvo::optimize
