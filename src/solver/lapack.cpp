#include "solver/lapack.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <optional>

#include "platform/memory_limits.h"

namespace tarvo::solver {

namespace {

std::atomic<bool> loadTried{false};

constexpr const char* kLibraries[] = {"libopenblas.so.0", "libopenblas.so"};

constexpr std::int64_t kMiB = 1 << 20;

// OPENBLAS_NUM_THREADS set to `threads` while OpenBLAS is loaded (it reads the variable
// when it starts its pool), and as it was afterwards, so that programs started later
// (the large-model program) get their own pool.
void* openWithThreads(std::optional<int> threads) {
  const char* const kVariable = "OPENBLAS_NUM_THREADS";
  std::optional<std::string> previous;
  if (threads) {
    if (const char* value = std::getenv(kVariable)) previous = value;
    setenv(kVariable, std::to_string(*threads).c_str(), 1);
  }
  void* library = nullptr;
  for (const char* name : kLibraries) {
    library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (library != nullptr) break;
  }
  if (threads) {
    if (previous) {
      setenv(kVariable, previous->c_str(), 1);
    } else {
      unsetenv(kVariable);
    }
  }
  return library;
}

template <typename Function>
bool take(void* library, const char* name, Function& function, std::string& error) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  if (function == nullptr && error.empty()) error = std::string("OpenBLAS has no routine ") + name;
  return function != nullptr;
}

Lapack load() {
  loadTried.store(true);
  Lapack l;
  // Each thread of OpenBLAS's pool maps a buffer of 128 MB (with its stack and allocator
  // arena about blasThreadAddressBytes) as it starts. Under an address-space limit that
  // cannot hold them the threads retry the mapping for ever and the process never ends,
  // even for a dipole: start only the threads the limit leaves room for, and none when
  // not even one fits.
  std::optional<int> threads;
  if (const auto room = platform::readMemoryLimits().addressLeft) {
    if (*room < blasThreadAddressBytes) {
      l.error = "OpenBLAS cannot be started: it needs about " +
                std::to_string(blasThreadAddressBytes / kMiB) + " MB of address space, " +
                std::to_string(*room / kMiB) + " MB left (ulimit -v)";
      return l;
    }
    l.threadLimit = blasPoolThreadsWithin(*room);
    if (l.threadLimit < platform::blasPoolThreads()) threads = l.threadLimit;
  }
  void* library = openWithThreads(threads);
  if (library == nullptr) {
    const char* why = dlerror();
    l.error =
        std::string("OpenBLAS (libopenblas.so.0, Debian package libopenblas0) cannot be loaded") +
        (why != nullptr ? std::string(": ") + why : std::string());
    return l;
  }
  // The library stays loaded for the life of the process.
  take(library, "zgetrf_", l.zgetrf, l.error);
  take(library, "zgetrs_", l.zgetrs, l.error);
  take(library, "zlaswp_", l.zlaswp, l.error);
  take(library, "ztrsm_", l.ztrsm, l.error);
  take(library, "zgemm_", l.zgemm, l.error);
  take(library, "openblas_set_num_threads", l.setNumThreads, l.error);
  return l;
}

}  // namespace

int blasPoolThreadsWithin(std::int64_t room) {
  const std::int64_t half = room / 2 / blasThreadAddressBytes;
  return int(std::clamp<std::int64_t>(half, 1, platform::blasPoolThreads()));
}

int blasCallersWithinAddressLimit() {
  const auto room = platform::readMemoryLimits().addressLeft;
  if (!room) return std::numeric_limits<int>::max();
  const std::int64_t pool =
      lapackLoaded() ? 0 : blasPoolThreadsWithin(*room) * blasThreadAddressBytes;
  return int(std::clamp<std::int64_t>((*room - pool) / blasThreadAddressBytes, 1, 1024));
}

const Lapack& lapack() {
  static const Lapack routines = load();
  return routines;
}

bool lapackLoaded() { return loadTried.load(); }

}  // namespace tarvo::solver
