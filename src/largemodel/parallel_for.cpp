/*
 * Counts the cores this process may be scheduled on, falling back to the machine's own count;
 * never below one.
 */
#include "largemodel/parallel_for.h"

#include <sched.h>

namespace tarvo::largemodel {

int availableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
  return static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
}

}  // namespace tarvo::largemodel
