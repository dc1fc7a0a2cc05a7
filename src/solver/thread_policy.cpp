#include "solver/thread_policy.h"

#include <algorithm>
#include <cmath>

namespace tarvo::solver {

namespace {

constexpr int kMaxThreads = 1024;

}  // namespace

int usableCores(const platform::CpuReadings& readings) {
  int cores = std::clamp(readings.affinityCores, 1, kMaxThreads);
  if (readings.quotaCores > 0 && std::isfinite(readings.quotaCores))
    cores = std::min(cores, std::max(1, int(std::floor(readings.quotaCores))));
  return cores;
}

int freeCores(const platform::CpuReadings& readings) {
  const int usable = usableCores(readings);
  // Other work: the larger of the load average and the threads running now, less this
  // process's own running threads.
  double load = std::isfinite(readings.loadAverage) ? std::max(readings.loadAverage, 0.0) : 0.0;
  load = std::max(load, double(std::max(readings.runningNow, 0)));
  const double others = std::max(0.0, load - std::max(readings.ownRunningThreads, 0));
  const int busy = int(std::min(std::floor(others + 0.5), double(kMaxThreads)));
  const int margin = (busy + 7) / 8;
  const int online = std::clamp(readings.onlineCores, 1, 4096);
  return std::clamp(online - busy - margin, 1, usable);
}

int usefulThreads(int pulses) {
  if (pulses <= 1000) return 1;
  return std::min(kMaxThreads, 1 + (pulses - 1000) / 200);
}

int usefulFillThreads(int pulses) { return std::clamp(pulses / 20, 1, kMaxThreads); }

SystemThreads threadsForSystem(int pulses, const platform::CpuReadings& readings) {
  const int free = freeCores(readings);
  return {std::min(usefulFillThreads(pulses), free), std::min(usefulThreads(pulses), free)};
}

int threadsUnderWay(int started, platform::CpuReadings readings) {
  readings.loadAverage = 0;
  return std::clamp(freeCores(readings), 1, std::max(started, 1));
}

FrequencyPlan planFrequencyRun(int pulses, int frequencies, int jobs, int memoryRoomFor, int free) {
  free = std::max(free, 1);
  // Frequencies on one thread each share the cores with other work without waiting for
  // each other: as many at once as the jobs, whatever the load; the free cores only
  // decide the threads inside each.
  const int usable = jobs > 0 ? jobs : free;
  FrequencyPlan plan;
  plan.concurrent = std::clamp(usable, 1, std::max(frequencies, 1));
  if (memoryRoomFor > 0) plan.concurrent = std::min(plan.concurrent, memoryRoomFor);
  const int left = std::max(1, std::min(usable, free) / plan.concurrent);
  plan.each = {std::min(usefulFillThreads(pulses), left), std::min(usefulThreads(pulses), left)};
  return plan;
}

}  // namespace tarvo::solver
