#pragma once
// The resources of a large antenna's calculation in this process: its memory, the free
// cores and the threads of the factorisation's BLAS routines.
#include <cstdint>

#include "batch/frequency_run.h"
#include "platform/memory_limits.h"

namespace tarvo::batch {

// Bytes one large-model calculation of the antenna holds.
std::int64_t largeModelBytes(const PreparedAntenna& antenna);
// The memory this process may touch in bytes: the machine's and its cgroup's room (-1
// when unknown).
std::int64_t availableMemory();
// The large-model calculations of a run (`concurrent` at once, each filled on `threadsEach`
// threads) against what this process may use: free memory, its cgroup and its address space.
platform::MemoryVerdict largeModelMemoryCheck(const PreparedAntenna& antenna, int concurrent,
                                              int threadsEach);
// The cores not busy with other work (the large-model program's count), at least 1.
int largeModelFreeCores();

// Threads the factorisation's BLAS routines use from now on (process-wide).
void setLargeModelBlasThreads(int threads);

}  // namespace tarvo::batch
