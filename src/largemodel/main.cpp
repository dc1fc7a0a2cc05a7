// tarvo-zebu: the large-model program. It takes the Zebu stem as its one argument,
// calculates the antenna handed over there and leaves the results for the restarted
// program. Progress lines "progress <phase> <fraction>" go to standard output, messages
// to standard error. SIGTERM (and SIGINT, SIGHUP) stop it cleanly between steps.
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <string>

#include "largemodel/factorisation.h"
#include "largemodel/large_model_run.h"
#include "largemodel/parallel_for.h"

namespace {

// The one thing a signal handler may touch.
std::atomic<bool> stopSignalled{false};

void onStopSignal(int) { stopSignalled.store(true); }

void installStopHandlers() {
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

// Progress lines at most ten times a second per phase, and always at a phase's start and
// end; safe to call from the fill's threads.
class ProgressLines {
 public:
  void show(const char* phase, double fraction) {
    std::lock_guard lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    const bool newPhase = phase_ != phase;
    if (!newPhase && fraction < 1 && now - last_ < std::chrono::milliseconds(100)) return;
    phase_ = phase;
    last_ = now;
    std::printf("progress %s %.4f\n", phase, fraction < 0 ? 0.0 : fraction > 1 ? 1.0 : fraction);
    std::fflush(stdout);
  }

 private:
  std::mutex mutex_;
  std::string phase_;
  std::chrono::steady_clock::time_point last_{};
};

bool sizeCheckOn() {
  const char* value = std::getenv("VDCL");
  if (!value) return true;
  std::string text(value);
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text != "OFF";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tarvo-zebu <Zebu stem>\n");
    return 2;
  }
  installStopHandlers();
  ProgressLines lines;
  tarvo::largemodel::RunOptions options;
  // As requested, else the thread policy's for the antenna (0).
  options.threads =
      tarvo::largemodel::requestedThreads(std::getenv("TARVO_ZEBU_THREADS")).value_or(0);
  options.stop = &stopSignalled;
  options.progress = [&lines](const char* phase, double f) { lines.show(phase, f); };
  options.sizeCheck = sizeCheckOn();

  tarvo::largemodel::RunReport report;
  try {
    report = tarvo::largemodel::runLargeModel(argv[1], options);
  } catch (const std::bad_alloc&) {
    // A need the memory check did not foresee: the last line of the log says so to the
    // restarted program.
    std::fprintf(stderr, "Out of memory during the large-model calculation.\n");
    return 1;
  }
  using tarvo::largemodel::RunOutcome;
  switch (report.outcome) {
    case RunOutcome::Solved:
      std::fprintf(
          stderr,
          "%d pulses on %d threads: fill %.3f s, matrix files %.3f s%s, factorisation %.3f s "
          "on %d threads, solution %.3f s%s\n",
          report.pulseCount, report.fillThreads, report.fillSeconds, report.writeSeconds,
          report.filesOverlapped ? " (beside the factorisation)" : "", report.factorSeconds,
          report.factorThreads, report.solveSeconds,
          report.matrixReused ? " (matrix from its files)" : "");
      return 0;
    case RunOutcome::Stopped: std::fprintf(stderr, "Stopped.\n"); return 3;
    case RunOutcome::Refused: break;
  }
  std::fprintf(stderr, "%s\n", report.message.c_str());
  std::printf("%s\n", report.message.c_str());
  return 1;
}
