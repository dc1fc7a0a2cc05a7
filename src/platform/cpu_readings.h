#pragma once
// What the machine's processors leave this process: the cores it may run on (its CPU
// affinity, so `taskset` counts), its cgroup's CPU quota, the machine's load and how much
// of that load is this process's own threads. The thread policy (solver/thread_policy.h)
// decides from these readings; tests hand it readings of their own.
#include <optional>
#include <string>

namespace tarvo::platform {

struct CpuReadings {
  int onlineCores = 1;        // the machine's processors online
  int affinityCores = 1;      // those this process may run on
  double quotaCores = 0;      // the cgroup's CPU quota in cores (quota / period); 0: none
  double loadAverage = 0;     // the one-minute load average of the machine
  int runningNow = 0;         // the machine's threads running or runnable now (procs_running)
  int ownRunningThreads = 0;  // this process's threads running or runnable now
};

// The readings of this process now.
CpuReadings readCpuReadings();
// Only the cores: online, affinity and quota (the load fields left at 0), without
// reading the machine's load and this process's threads.
CpuReadings readCoreReadings();

// The pieces, for the tests.
// The cores of a cgroup v2 "cpu.max" ("max 100000" or "150000 100000"); nothing for none.
std::optional<double> cpuMaxCoresOf(const std::string& cpuMax);
// The cores of a cgroup v1 quota and period (cpu.cfs_quota_us, cpu.cfs_period_us; a
// quota of -1 means none).
std::optional<double> cfsQuotaCoresOf(const std::string& quota, const std::string& period);
// The v2 path ("0::/PATH") or the v1 cpu controller's path ("N:cpu,cpuacct:/PATH") of
// /proc/self/cgroup.
std::optional<std::string> cpuCgroupPathOf(const std::string& procCgroup, bool version2);
// The first field of /proc/loadavg; nothing when it is not a finite number of at least 0.
std::optional<double> loadAverageOf(const std::string& procLoadavg);
// The procs_running count of /proc/stat; nothing when it has none.
std::optional<int> procsRunningOf(const std::string& procStat);
// Whether a /proc/PID/task/TID/stat line shows the thread running or runnable ("R").
bool runningInStat(const std::string& stat);

}  // namespace tarvo::platform
