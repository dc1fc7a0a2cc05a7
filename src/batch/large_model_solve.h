#pragma once
// The currents of an antenna above the built-in solver's 127 pulses through the
// large-model program's code, in this process: the matrix filled in double precision,
// factorised and solved with LAPACK. The solution is held as the interactive program
// holds it after a large-model run (singles; the total power from the source pulses), so
// the tables are built from it in the same way.
#include <cstdint>
#include <string>

#include "batch/frequency_run.h"
#include "platform/memory_limits.h"
#include "solver/current_solution.h"

namespace tarvo::batch {

// Bytes one large-model calculation of the antenna holds.
std::int64_t largeModelBytes(const PreparedAntenna& antenna);
// The machine's available memory in bytes (-1 when unknown).
std::int64_t availableMemory();
// The large-model calculations of a run (`concurrent` at once on `threadsEach` threads)
// against what this process may use: free memory, its cgroup and its address space.
platform::MemoryVerdict largeModelMemoryCheck(const PreparedAntenna& antenna, int concurrent,
                                              int threadsEach);
// The cores not busy with other work (the large-model program's count), at least 1.
int largeModelFreeCores();

// Threads the factorisation's BLAS routines use from now on (process-wide).
void setLargeModelBlasThreads(int threads);

// `d` is the description with its loads evaluated at this frequency. "" when solved,
// else why not.
std::string solveLargeModel(const PreparedAntenna& antenna, const description::AntennaDescription& d,
                            float frequencyMHz, const RunSettings& settings,
                            solver::CurrentSolution& solution);

}  // namespace tarvo::batch
