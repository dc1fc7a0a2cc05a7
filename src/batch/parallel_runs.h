#pragma once
// The frequencies of a batch run computed on several threads: each thread takes the next
// frequency not yet taken and calculates it with its own solver state; the results come
// back in frequency order, the same whatever the number of threads.
#include <cstdint>
#include <functional>
#include <vector>

#include "batch/frequency_run.h"

namespace tarvo::batch {

// Called after each frequency with the number done so far, under a lock (never from two
// threads at once).
using RunProgress = std::function<void(int done, int total)>;

// The cores this process may run on (its CPU affinity, so `taskset` counts), at least 1:
// the default number of jobs.
int availableCores();

// How many calculations may run at once under the address-space limit, each mapping a
// BLAS buffer of its own (the largest int without a limit): more would wait for room for
// ever.
int calculationsWithinAddressLimit();

// How `jobs` threads are spent: frequencies calculated at once, and the threads of each
// large-model calculation (1 for the built-in solver).
struct RunShape {
  int concurrent = 1;
  int threadsEach = 1;      // the factorisation's (BLAS) threads of each
  int fillThreadsEach = 1;  // the fill's threads of each
  bool fits = true;         // one large-model calculation fits in the memory available
};

// For the built-in solver every job calculates frequencies. A large model (above 127
// pulses) runs as many frequencies at once as the jobs and `memory` bytes take (-1: the
// memory available now; 0: unknown, no limit) and gives each the threads of
// `freeCores` left (0: the free cores of the thread policy now,
// solver/thread_policy.h), at most the policy's useful threads for its pulses.
RunShape runShape(const PreparedAntenna& antenna, int frequencies, int jobs,
                  std::int64_t memory = -1, int freeCores = 0);

std::vector<FrequencyResult> runFrequencies(const PreparedAntenna& antenna,
                                            const std::vector<float>& frequencies,
                                            RunSettings settings, const RunShape& shape,
                                            const RunProgress& progress = {});

}  // namespace tarvo::batch
