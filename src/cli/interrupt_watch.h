#pragma once
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <thread>

namespace tarvo::cli {

// Ctrl-C and SIGTERM taken by a thread of their own while the search runs: they set the
// stop flag instead of ending the process. The signals are blocked in this thread and so
// in every thread started after it.
class InterruptWatch {
 public:
  explicit InterruptWatch(std::atomic<bool>& stop) {
    sigemptyset(&signals_);
    sigaddset(&signals_, SIGINT);
    sigaddset(&signals_, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals_, &previous_);
    watcher_ = std::thread([this, &stop] {
      while (!done_) {
        const timespec wait{0, 50'000'000};
        if (sigtimedwait(&signals_, nullptr, &wait) > 0) stop = true;
      }
    });
  }
  ~InterruptWatch() {
    done_ = true;
    watcher_.join();
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

 private:
  sigset_t signals_{}, previous_{};
  std::atomic<bool> done_{false};
  std::thread watcher_;
};

}  // namespace tarvo::cli
