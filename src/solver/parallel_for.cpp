/*
 * Chooses a run's thread count: a valid requested number wins, otherwise the count comes from the
 * processor readings.
 */
#include "solver/parallel_for.h"

#include <cstdlib>

#include "platform/cpu_readings.h"
#include "solver/thread_policy.h"

namespace tarvo::solver {

// The usable cores depend on the affinity and the quota only.
int availableCores() { return usableCores(platform::readCoreReadings()); }

std::optional<int> requestedThreads(const char* requested) {
  if (!requested) return std::nullopt;
  char* end = nullptr;
  const long count = std::strtol(requested, &end, 10);
  // Text with anything after the number, such as "8x", is no request.
  if (end == requested || *end != '\0' || count <= 0) return std::nullopt;
  // Capped while still a long, so a huge count fits the int.
  return static_cast<int>(std::min(count, 1024L));
}

int threadsForRun(const char* requested) {
  if (const auto count = requestedThreads(requested)) return *count;
  return freeCores(platform::readCpuReadings());
}

}  // namespace tarvo::solver
