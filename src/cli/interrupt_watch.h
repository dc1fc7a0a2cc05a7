#pragma once
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <csignal>
#include <thread>

namespace tarvo::cli {

// Ctrl-C and SIGTERM taken by a thread of their own while the search runs: the first sets
// the stop flag instead of ending the process; a second ends it at once, as the signal
// would have (the user will not wait for the evaluation under way, which may take long
// for a large antenna). The signals are blocked in this thread and so in every thread
// started after it.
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
        const int caught = sigtimedwait(&signals_, nullptr, &wait);
        if (caught <= 0) continue;
        if (!stop) {
          stop = true;
          continue;
        }
        std::signal(caught, SIG_DFL);
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, caught);
        pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
        std::raise(caught);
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
