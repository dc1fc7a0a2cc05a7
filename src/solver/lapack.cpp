#include "solver/lapack.h"

#include <dlfcn.h>

#include <atomic>

namespace tarvo::solver {

namespace {

std::atomic<bool> loadTried{false};

constexpr const char* kLibraries[] = {"libopenblas.so.0", "libopenblas.so"};

template <typename Function>
bool take(void* library, const char* name, Function& function, std::string& error) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  if (function == nullptr && error.empty()) error = std::string("OpenBLAS has no routine ") + name;
  return function != nullptr;
}

Lapack load() {
  loadTried.store(true);
  Lapack l;
  void* library = nullptr;
  for (const char* name : kLibraries) {
    library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (library != nullptr) break;
  }
  if (library == nullptr) {
    const char* why = dlerror();
    l.error = std::string("OpenBLAS (libopenblas.so.0, Debian package libopenblas0) cannot be loaded") +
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

const Lapack& lapack() {
  static const Lapack routines = load();
  return routines;
}

bool lapackLoaded() { return loadTried.load(); }

}  // namespace tarvo::solver
