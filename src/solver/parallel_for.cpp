#include "solver/parallel_for.h"

#include <sched.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace tarvo::solver {

int availableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
  return static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
}

int threadsForRun(const char* requested) {
  if (requested) {
    char* end = nullptr;
    const long count = std::strtol(requested, &end, 10);
    if (end != requested && *end == '\0' && count > 0)
      return static_cast<int>(std::min(count, 1024L));
  }
  // The load average counts the whole machine, so the free cores are the machine's less
  // the load, of which this process may use those of its affinity.
  const int cores = availableCores();
  const long online = std::max(sysconf(_SC_NPROCESSORS_ONLN), 1L);
  double load = 0;
  std::ifstream("/proc/loadavg") >> load;
  if (!std::isfinite(load) || load < 0) load = 0;
  const double free = double(online) - std::floor(load + 0.5);
  return std::clamp(static_cast<int>(std::min(free, double(cores))), 1, cores);
}

}  // namespace tarvo::solver
