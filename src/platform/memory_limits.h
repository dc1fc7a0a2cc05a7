#pragma once
// How much memory this process may still take: the least of the machine's available
// memory (MemAvailable), what its memory cgroup leaves (memory.max less memory.current,
// cgroup v2, or the v1 limit less its usage; inactive page cache counts as room) and
// what its address-space limit (RLIMIT_AS) leaves beyond its present virtual size.
// Large calculations check their need against it before they allocate, so that they
// refuse with the figures instead of ending in an allocation failure or the
// out-of-memory killer.
//
// This file knows no screen and no other part of the program: the large-model program
// and the batch run use it as well as the interactive program.
#include <cstdint>
#include <optional>
#include <string>

namespace tarvo::platform {

// The figures each limit leaves, in bytes; nothing where that limit does not apply.
struct MemoryReadings {
  std::optional<std::int64_t> available;    // MemAvailable of /proc/meminfo
  std::optional<std::int64_t> cgroupLeft;   // the memory cgroup's limit less its usage
  std::optional<std::int64_t> addressLeft;  // RLIMIT_AS less the virtual size
};

// The readings of this process now.
MemoryReadings readMemoryLimits();

// What a calculation will take: the memory it touches, and the address space it
// reserves (thread stacks, allocator arenas and the BLAS buffers reserve more than they
// touch). The address-space figure is never below the resident one.
struct MemoryNeed {
  std::int64_t resident = 0;
  std::int64_t addressSpace = 0;
};

struct MemoryVerdict {
  bool fits = true;
  std::int64_t needed = 0;     // bytes, of the limit that is short (or the tightest)
  std::int64_t available = 0;  // bytes that limit leaves; -1 when nothing is known
  std::string limit;           // "free memory", "memory cgroup" or "ulimit -v"
};

MemoryVerdict checkMemory(const MemoryNeed& need, const MemoryReadings& readings);
inline MemoryVerdict checkMemory(const MemoryNeed& need) {
  return checkMemory(need, readMemoryLimits());
}

// "Not enough memory: 4568 MB needed, 1430 MB left (ulimit -v)." (MB of 2^20 bytes),
// short enough for a 72-column line.
std::string memoryRefusal(const MemoryVerdict& verdict);

// The bytes the process may touch: the least of the available memory, the cgroup's and
// the address space's room; -1 when none is known.
std::int64_t memoryRoom(const MemoryReadings& readings);
// The bytes the process may touch now: the least of the available memory and the
// cgroup's room (the address-space limit, which bounds what is reserved rather than
// touched, left out); -1 when neither is known.
std::int64_t residentMemoryRoom();

// The pieces, for the tests.
std::optional<std::int64_t> memAvailableOf(const std::string& meminfo);
// The cgroup v2 path of "0::/PATH" in /proc/self/cgroup, or the v1 memory controller's
// path ("N:memory:/PATH" or a list that holds "memory").
std::optional<std::string> cgroupPathOf(const std::string& procCgroup, bool version2);
// A limit or usage file's value; nothing for "max" or a v1 limit so large it means none.
std::optional<std::int64_t> cgroupValueOf(const std::string& text);
// A value of a cgroup's memory.stat ("inactive_file 123"), in bytes.
std::optional<std::int64_t> cgroupStatOf(const std::string& memoryStat, const std::string& key);
// The virtual size in bytes from /proc/self/statm.
std::optional<std::int64_t> virtualSizeOf(const std::string& statm, std::int64_t pageSize);

// The most threads OpenBLAS may run: OPENBLAS_NUM_THREADS, else GOTO_NUM_THREADS, else
// OMP_NUM_THREADS, else the processors online.
int blasPoolThreads();

}  // namespace tarvo::platform
