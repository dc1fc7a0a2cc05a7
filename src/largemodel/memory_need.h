#pragma once
// What one large-model calculation takes, to be checked against what the process may
// use before anything is allocated.
#include <cstdint>

#include "platform/memory_limits.h"

namespace tarvo::largemodel {

// The memory a calculation of `pulseCount` pulses touches (the double-precision matrix,
// its vectors and working room) and the address space it reserves besides: each fill
// thread's stack and allocator arena and, unless OpenBLAS is loaded already, each
// thread of the pool it will start with its work buffer (measured on an 8191-pulse dipole: 3.1 GB
// of address space on one fill thread, 1.1 GB resident). `concurrent` calculations at once (the
// batch run's frequencies) each take their own.
platform::MemoryNeed largeModelMemoryNeed(int pulseCount, bool overGround, int fillThreads,
                                          bool blasLoaded, int concurrent = 1);

// Whether OpenBLAS has been loaded in this process.
bool blasLoaded();

}  // namespace tarvo::largemodel
