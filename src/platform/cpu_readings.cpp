/*
 * Gathers what Linux tells about processors, through system calls, /proc and /sys/fs/cgroup, into
 * one CpuReadings. The functions that take text only parse it; the others fetch that text with
 * readSystemFile and pass it on. A figure that cannot be read or parsed gets a neutral value
 * instead of an error: 0 for quota, load and runnable threads, 1 for a count of cores or own
 * threads.
 */
#include "platform/cpu_readings.h"

#include <dirent.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/system_file.h"

namespace tarvo::platform {

namespace {

// A whole word as a finite number, or nothing.
std::optional<double> numberOf(const std::string& word) {
  // An empty word would pass the end check below and count as 0.
  if (word.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(word.c_str(), &end);
  // strtod stops at the first character it cannot use, so the end check refuses "12x". It also
  // accepts "inf" and "nan", which isfinite turns away.
  if (end != word.c_str() + word.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string firstWord(const std::string& text) {
  std::istringstream in(text);
  std::string word;
  in >> word;
  return word;
}

int affinityCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
  // Used when the affinity call fails; hardware_concurrency may return 0 for unknown, hence the
  // floor of 1.
  return static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
}

// The tightest quota of the process's cgroup and of each cgroup above it (a parent's
// quota holds its children too); 0 when none has one.
double cgroupQuotaCores() {
  const auto self = readSystemFile("/proc/self/cgroup");
  if (!self) return 0;
  double tightest = 0;
  const auto consider = [&tightest](std::optional<double> cores) {
    if (cores && *cores > 0 && (tightest == 0 || *cores < tightest)) tightest = *cores;
  };
  // Both cgroup hierarchies can be present on one machine, so both are walked and the tightest
  // quota of either wins.
  for (bool version2 : {true, false}) {
    auto path = cpuCgroupPathOf(*self, version2);
    if (!path) continue;
    // Climbs from the process's own cgroup to the root, "/a/b", "/a", "/", reading each level. A
    // quota of 4 cores on "/a/b" and 2 on "/a" gives 2.
    for (;;) {
      if (version2) {
        if (const auto text = readSystemFile("/sys/fs/cgroup" + *path + "/cpu.max"))
          consider(cpuMaxCoresOf(*text));
      } else {
        // The v1 cpu controller may be mounted under either name; the first directory that has
        // both files is used.
        for (const char* root : {"/sys/fs/cgroup/cpu", "/sys/fs/cgroup/cpu,cpuacct"}) {
          const std::string directory = root + *path;
          const auto quota = readSystemFile(directory + "/cpu.cfs_quota_us");
          const auto period = readSystemFile(directory + "/cpu.cfs_period_us");
          if (quota && period) {
            consider(cfsQuotaCoresOf(*quota, *period));
            break;
          }
        }
      }
      if (path->empty() || *path == "/") break;
      const auto slash = path->find_last_of('/');
      *path = slash == 0 || slash == std::string::npos ? "/" : path->substr(0, slash);
    }
  }
  return tightest;
}

int ownRunningThreads() {
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return 1;
  int running = 0;
  while (const dirent* entry = readdir(tasks)) {
    // Skips "." and "..", leaving one entry per thread.
    if (entry->d_name[0] == '.') continue;
    const auto stat =
        readSystemFile(std::string("/proc/self/task/") + entry->d_name + "/stat", 4096);
    // A thread can end between the listing and this read; without its text it is not counted.
    if (stat && runningInStat(*stat)) ++running;
  }
  closedir(tasks);
  return std::max(running, 1);  // the reading thread runs
}

}  // namespace

std::optional<double> cpuMaxCoresOf(const std::string& cpuMax) {
  std::istringstream in(cpuMax);
  std::string quota, period;
  // "150000 100000" gives 1.5 cores, while a quota of "max" gives nothing.
  if (!(in >> quota >> period) || quota == "max") return std::nullopt;
  const auto q = numberOf(quota);
  const auto p = numberOf(period);
  if (!q || !p || *q <= 0 || *p <= 0) return std::nullopt;
  return *q / *p;
}

std::optional<double> cfsQuotaCoresOf(const std::string& quota, const std::string& period) {
  const auto q = numberOf(firstWord(quota));
  const auto p = numberOf(firstWord(period));
  // The v1 quota of -1 for no limit is dropped here as not positive.
  if (!q || !p || *q <= 0 || *p <= 0) return std::nullopt;
  return *q / *p;
}

std::optional<std::string> cpuCgroupPathOf(const std::string& procCgroup, bool version2) {
  std::istringstream in(procCgroup);
  std::string line;
  while (std::getline(in, line)) {
    const auto first = line.find(':');
    // Only the first two colons split the line, so a path may contain colons itself.
    const auto second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const std::string path = line.substr(second + 1);
    if (path.empty() || path[0] != '/') continue;
    if (version2) {
      // The v2 entry is the one with hierarchy number 0 and an empty controller list.
      if (line.compare(0, first, "0") == 0 && controllers.empty()) return path;
      continue;
    }
    std::istringstream list(controllers);
    std::string name;
    // Whole names are compared, so "cpuset" or "cpuacct" alone does not pass for "cpu".
    while (std::getline(list, name, ','))
      if (name == "cpu") return path;
  }
  return std::nullopt;
}

std::optional<double> loadAverageOf(const std::string& procLoadavg) {
  const auto load = numberOf(firstWord(procLoadavg));
  if (!load || *load < 0) return std::nullopt;
  return load;
}

std::optional<int> procsRunningOf(const std::string& procStat) {
  std::istringstream in(procStat);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("procs_running ", 0) != 0) continue;
    // 14 is the length of the prefix with its space.
    const auto count = numberOf(firstWord(line.substr(14)));
    // The upper bound keeps the conversion to int within range.
    if (!count || *count < 0 || *count > 1e6) return std::nullopt;
    return int(*count);
  }
  return std::nullopt;
}

bool runningInStat(const std::string& stat) {
  // "TID (name) S ...": the name may hold spaces and parentheses, the state follows the
  // last ')'.
  const auto close = stat.rfind(')');
  // Taking the last parenthesis makes "12 (a) R) S 1" read as S, not R. The length test keeps both
  // characters after it inside the text.
  if (close == std::string::npos || close + 2 >= stat.size()) return false;
  return stat[close + 1] == ' ' && stat[close + 2] == 'R';
}

CpuReadings readCoreReadings() {
  CpuReadings r;
  // sysconf returns -1 on failure, which the clamp turns into 1.
  r.onlineCores = int(std::clamp<long>(sysconf(_SC_NPROCESSORS_ONLN), 1, 4096));
  r.affinityCores = affinityCores();
  r.quotaCores = cgroupQuotaCores();
  return r;
}

CpuReadings readCpuReadings() {
  CpuReadings r = readCoreReadings();
  if (const auto text = readSystemFile("/proc/loadavg", 256))
    r.loadAverage = loadAverageOf(*text).value_or(0);
  if (const auto text = readSystemFile("/proc/stat", 1 << 20))
    r.runningNow = procsRunningOf(*text).value_or(0);
  // Counted after the machine's figures, not at the same instant, so it can exceed runningNow.
  r.ownRunningThreads = ownRunningThreads();
  return r;
}

}  // namespace tarvo::platform
