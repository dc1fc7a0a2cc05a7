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

// A thread count as OpenBLAS reads it (atoi: the leading number; 0 for none or below 1).
int countOf(const char* text) {
  if (text == nullptr) return 0;
  const long value = std::strtol(text, nullptr, 10);
  return value > 0 ? int(std::min(value, 1024L)) : 0;
}

const char* environmentValue(const char* name) { return std::getenv(name); }

// `settings` in the environment while OpenBLAS is loaded (it reads them when it starts),
// and as they were afterwards, so that programs started later (the large-model program)
// see the user's environment.
void* openWith(const std::vector<BlasVariable>& settings) {
  std::vector<std::optional<std::string>> previous;
  for (const BlasVariable& v : settings) {
    const char* value = std::getenv(v.name.c_str());
    previous.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    setenv(v.name.c_str(), v.value.c_str(), 1);
  }
  void* library = nullptr;
  for (const char* name : kLibraries) {
    // Lazily bound: binding all of OpenBLAS's thousands of routines at once took a
    // quarter of a millisecond, for the five this program calls.
    library = dlopen(name, RTLD_LAZY | RTLD_LOCAL);
    if (library != nullptr) break;
  }
  for (std::size_t k = 0; k < settings.size(); ++k) {
    if (previous[k]) {
      setenv(settings[k].name.c_str(), previous[k]->c_str(), 1);
    } else {
      unsetenv(settings[k].name.c_str());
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
  if (const auto room = platform::readMemoryLimits().addressLeft) {
    if (*room < blasThreadAddressBytes) {
      l.error = "OpenBLAS cannot be started: it needs about " +
                std::to_string(blasThreadAddressBytes / kMiB) + " MB of address space, " +
                std::to_string(*room / kMiB) + " MB left (ulimit -v)";
      return l;
    }
    l.threadLimit = blasPoolThreadsWithin(*room);
  }
  l.userThreads = userBlasThreads(environmentValue);
  void* library = openWith(blasLoadSettings(environmentValue, l.threadLimit));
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
  take(library, "openblas_get_num_threads", l.getNumThreads, l.error);
  take(library, "openblas_get_corename", l.coreName, l.error);
  return l;
}

}  // namespace

int userBlasThreads(const std::function<const char*(const char*)>& read) {
  for (const char* name : {"OPENBLAS_NUM_THREADS", "GOTO_NUM_THREADS", "OMP_NUM_THREADS"}) {
    if (const int count = countOf(read(name)); count > 0) return count;
  }
  return 0;
}

std::vector<BlasVariable> blasLoadSettings(const std::function<const char*(const char*)>& read,
                                           int threadLimit) {
  std::vector<BlasVariable> settings;
  const int user = userBlasThreads(read);
  bool anySet = false;
  for (const char* name : {"OPENBLAS_NUM_THREADS", "GOTO_NUM_THREADS", "OMP_NUM_THREADS"})
    anySet = anySet || read(name) != nullptr;
  if (!anySet) {
    settings.push_back({"OPENBLAS_NUM_THREADS", "1"});
  } else if (threadLimit > 0 && (user == 0 || user > threadLimit)) {
    // Set without a count (empty, text, 0 or below) OpenBLAS starts a thread for every
    // core, which the address-space limit cannot hold either.
    settings.push_back({"OPENBLAS_NUM_THREADS", std::to_string(threadLimit)});
  }
  if (read("OPENBLAS_THREAD_TIMEOUT") == nullptr)
    settings.push_back({"OPENBLAS_THREAD_TIMEOUT", kBlasThreadTimeout});
  return settings;
}

int blasPoolThreadsWithin(std::int64_t room) {
  const std::int64_t half = room / 2 / blasThreadAddressBytes;
  return int(std::clamp<std::int64_t>(half, 1, platform::blasPoolThreads()));
}

int blasCallersWithinAddressLimit() {
  const auto room = platform::readMemoryLimits().addressLeft;
  if (!room) return std::numeric_limits<int>::max();
  const std::int64_t pool =
      lapackLoaded() ? 0 : blasPoolThreadsWithin(*room) * blasThreadAddressBytes;
  // Every caller beyond the first is a thread of ours whose allocations go to an arena of
  // its own, for which glibc reserves 64 MB of address space (twice that while it makes it).
  constexpr std::int64_t kThreadArenaBytes = std::int64_t(128) << 20;
  const std::int64_t left = *room - pool - blasThreadAddressBytes;
  if (left <= 0) return 1;
  return int(
      std::clamp<std::int64_t>(1 + left / (blasThreadAddressBytes + kThreadArenaBytes), 1, 1024));
}

const Lapack& lapack() {
  static const Lapack routines = load();
  return routines;
}

bool lapackLoaded() { return loadTried.load(); }

}  // namespace tarvo::solver
