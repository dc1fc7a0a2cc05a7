#pragma once
// One run of the large-model program on the Zebu stem: reads the description (stem) and
// the hand-over record (stem + ".M"), fills the impedance matrix in double precision (or
// takes it from complete matrix files of this antenna when only the currents are stale),
// writes the matrix blocks, factorises and solves with LAPACK, writes ".I" and ".V" and
// sets the record's result fields.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/memory_limits.h"
#include "solver/preparation.h"

namespace tarvo::largemodel {

inline constexpr int kMaxPulses = solver::kMaxPulses;

struct RunOptions {
  // Threads of the fill and the factorisation; 0: the thread policy's for the antenna's
  // pulses and the machine's free cores (solver/thread_policy.h).
  int threads = 1;
  const std::atomic<bool>* stop = nullptr;  // SIGTERM: stop cleanly
  // "fill", "write", "factor" or "solve", and the fraction of that phase done; may be
  // called from any thread.
  std::function<void(const char* phase, double fraction)> progress;
  bool sizeCheck = true;  // VDCL "OFF" turns it off: longer matrix files are accepted
  // The machine's resources, measured when -1 (tests set them): the memory available
  // alone, or all the memory limits' readings.
  std::int64_t availableMemory = -1;
  std::optional<platform::MemoryReadings> memory;
  std::int64_t freeDisk = -1;
  // Whether the matrix files are written on a thread of their own while the system is
  // factorised (from a copy of the matrix in singles, 8 N^2 bytes); nothing: when the
  // memory holds the copy. Either way the files are the same.
  std::optional<bool> writeWhileFactorising;
};

enum class RunOutcome { Solved, Stopped, Refused };

struct RunReport {
  RunOutcome outcome = RunOutcome::Refused;
  std::string message;  // why it was refused
  int pulseCount = 0;
  bool matrixReused = false;
  bool recordWritten = false;
  int fillThreads = 0, factorThreads = 0;
  bool filesOverlapped = false;  // written while the system was factorised
  double fillSeconds = 0, writeSeconds = 0, factorSeconds = 0, solveSeconds = 0;
};

RunReport runLargeModel(const std::string& stem, const RunOptions& options);

}  // namespace tarvo::largemodel
