/*
 * Measures how much more memory the process may take and weighs a calculation's need against it.
 * readMemoryLimits gathers three independent readings from /proc, the cgroup files and getrlimit;
 * a source that gives no figure leaves its reading empty, which is not the same as zero.
 * checkMemory sets each reading against the matching part of the need and memoryRefusal words its
 * verdict, while memoryRoom reduces the readings to one figure. The parsers take text rather than
 * paths, so they can be run without the system files. Amounts are bytes until memoryRefusal turns
 * them into megabytes.
 */
#include "platform/memory_limits.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/system_file.h"

namespace tarvo::platform {

namespace {

constexpr std::int64_t kMiB = 1 << 20;
// A v1 cgroup without a limit reports a page-rounded 2^63 - 1; anything above 2^60
// bytes means no limit.
constexpr std::int64_t kNoLimitAbove = std::int64_t(1) << 60;

std::optional<std::int64_t> parseCount(const std::string& word) {
  if (word.empty() || word.size() > 19) return std::nullopt;
  std::int64_t value = 0;
  for (char c : word) {
    // A sign, a decimal point or a word such as "max" gives nothing, so callers treat it as no
    // figure.
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string trimmed(std::string text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // Text of blanks alone becomes an empty string, which parseCount then turns down.
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Limit less usage of the cgroup at `directory`, or nothing when it has no limit. The
// usage counts the page cache; its inactive file pages are given back before the
// cgroup's out-of-memory killer acts, so they count as room.
std::optional<std::int64_t> cgroupRoom(const std::string& directory, const char* limitName,
                                       const char* usageName, const char* inactiveName) {
  const auto limitText = readSystemFile(directory + "/" + limitName);
  const auto usageText = readSystemFile(directory + "/" + usageName);
  if (!limitText || !usageText) return std::nullopt;
  const auto limit = cgroupValueOf(*limitText);
  const auto usage = cgroupValueOf(*usageText);
  if (!limit || !usage) return std::nullopt;
  const auto stat = readSystemFile(directory + "/memory.stat");
  // A missing memory.stat only means that no cache is given back. The files are read one after
  // another, so the inactive count is held to the usage read before it.
  const std::int64_t inactive =
      stat ? std::clamp<std::int64_t>(cgroupStatOf(*stat, inactiveName).value_or(0), 0, *usage) : 0;
  // With a limit of 1000, usage of 700 and 200 inactive, the room is 1000 - (700 - 200) = 500.
  // Usage above the limit gives 0, since memoryRoom takes a negative figure to mean unknown.
  return std::max<std::int64_t>(*limit - (*usage - inactive), 0);
}

// The tightest room of the cgroup and of each cgroup above it (a parent's limit holds
// for its children too).
std::optional<std::int64_t> cgroupLeft() {
  const auto self = readSystemFile("/proc/self/cgroup");
  if (!self) return std::nullopt;
  const struct Layout {
    bool version2;
    const char* root;
    const char* limit;
    const char* usage;
    const char* inactive;
  } layouts[] = {{true, "/sys/fs/cgroup", "memory.max", "memory.current", "inactive_file"},
                 {false, "/sys/fs/cgroup/memory", "memory.limit_in_bytes", "memory.usage_in_bytes",
                  "total_inactive_file"}};
  // Version 2 is tried first. On a machine with both hierarchies it may hold no memory limit, and
  // then the version 1 paths are tried.
  for (const Layout& layout : layouts) {
    const auto path = cgroupPathOf(*self, layout.version2);
    if (!path) continue;
    std::optional<std::int64_t> least;
    std::string relative = *path;
    for (;;) {
      // A level without a limit, or whose files cannot be read, is passed over and the walk goes
      // on to its parent.
      if (const auto room =
              cgroupRoom(layout.root + relative, layout.limit, layout.usage, layout.inactive)) {
        least = least ? std::min(*least, *room) : *room;
      }
      if (relative.empty() || relative == "/") break;
      const auto slash = relative.find_last_of('/');
      // Cuts off the last part of the path: "/a/b" becomes "/a", then "/", where the loop ends
      // after reading the root itself.
      relative = slash == 0 || slash == std::string::npos ? "/" : relative.substr(0, slash);
    }
    if (least) return least;
  }
  return std::nullopt;
}

std::optional<std::int64_t> addressLeft() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  const auto statm = readSystemFile("/proc/self/statm", 4096);
  const long pageSize = sysconf(_SC_PAGESIZE);
  const auto size = statm && pageSize > 0 ? virtualSizeOf(*statm, pageSize) : std::nullopt;
  // The limit is unsigned, so it is capped at 2^60 before the conversion to a signed number.
  const auto cap = std::int64_t(std::min<rlim_t>(limit.rlim_cur, rlim_t(kNoLimitAbove)));
  // When the present size cannot be read it counts as 0, and the whole limit is reported.
  return std::max<std::int64_t>(cap - size.value_or(0), 0);
}

std::int64_t megabytes(std::int64_t bytes) { return (bytes + kMiB - 1) / kMiB; }

}  // namespace

std::optional<std::int64_t> memAvailableOf(const std::string& meminfo) {
  std::istringstream in(meminfo);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key, count, unit;
    if (!(words >> key >> count) || key != "MemAvailable:") continue;
    words >> unit;
    const auto kilobytes = parseCount(count);
    // The bound is checked before the multiplication by 1024, so the product stays within 2^60.
    if (!kilobytes || *kilobytes > kNoLimitAbove / 1024) return std::nullopt;
    return *kilobytes * (unit == "kB" ? 1024 : 1);
  }
  return std::nullopt;
}

std::optional<std::string> cgroupPathOf(const std::string& procCgroup, bool version2) {
  std::istringstream in(procCgroup);
  std::string line;
  while (std::getline(in, line)) {
    const auto first = line.find(':');
    const auto second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string id = line.substr(0, first);
    const std::string controllers = line.substr(first + 1, second - first - 1);
    // The path is all that follows the second colon, so a colon inside a cgroup's name is kept.
    const std::string path = line.substr(second + 1);
    if (path.empty() || path[0] != '/') continue;
    if (version2 && id == "0" && controllers.empty()) return path;
    if (!version2) {
      std::istringstream list(controllers);
      for (std::string name; std::getline(list, name, ',');) {
        if (name == "memory") return path;
      }
    }
  }
  return std::nullopt;
}

std::optional<std::int64_t> cgroupValueOf(const std::string& text) {
  const auto value = parseCount(trimmed(text));
  if (!value || *value > kNoLimitAbove) return std::nullopt;
  return value;
}

std::optional<std::int64_t> cgroupStatOf(const std::string& memoryStat, const std::string& key) {
  std::istringstream in(memoryStat);
  std::string name, value;
  while (in >> name >> value) {
    // The whole name must match: "inactive_file" does not pick up "total_inactive_file".
    if (name == key) return parseCount(value);
  }
  return std::nullopt;
}

std::optional<std::int64_t> virtualSizeOf(const std::string& statm, std::int64_t pageSize) {
  std::istringstream in(statm);
  std::string pages;
  if (!(in >> pages)) return std::nullopt;
  const auto count = parseCount(pages);
  // Dividing the bound instead of multiplying the count avoids overflow. 25000 pages of 4096 bytes
  // give 102400000.
  if (!count || pageSize <= 0 || *count > kNoLimitAbove / pageSize) return std::nullopt;
  return *count * pageSize;
}

MemoryReadings readMemoryLimits() {
  MemoryReadings readings;
  if (const auto meminfo = readSystemFile("/proc/meminfo"))
    readings.available = memAvailableOf(*meminfo);
  readings.cgroupLeft = cgroupLeft();
  readings.addressLeft = addressLeft();
  return readings;
}

std::int64_t memoryRoom(const MemoryReadings& readings) {
  // -1 stands for no reading yet; the first value present replaces it, and later ones can only
  // lower it.
  std::int64_t room = -1;
  for (const auto& value : {readings.available, readings.cgroupLeft, readings.addressLeft}) {
    if (value) room = room < 0 ? *value : std::min(room, *value);
  }
  return room;
}

std::int64_t residentMemoryRoom() {
  MemoryReadings readings = readMemoryLimits();
  readings.addressLeft.reset();
  return memoryRoom(readings);
}

MemoryVerdict checkMemory(const MemoryNeed& need, const MemoryReadings& readings) {
  // Memory that is touched must also be reserved, so a caller that fills in only `resident` still
  // gets a sensible address-space need.
  const std::int64_t addressNeed = std::max(need.addressSpace, need.resident);
  const struct Limit {
    const std::optional<std::int64_t>& left;
    std::int64_t need;
    const char* name;
  } limits[] = {{readings.available, need.resident, "free memory"},
                {readings.cgroupLeft, need.resident, "memory cgroup"},
                {readings.addressLeft, addressNeed, "ulimit -v"}};
  MemoryVerdict verdict;
  verdict.available = -1;
  verdict.needed = need.resident;
  std::int64_t tightest = 0;
  bool any = false;
  for (const Limit& limit : limits) {
    if (!limit.left) continue;
    const std::int64_t margin = *limit.left - limit.need;
    // The smallest margin decides, not the smallest amount left. For a resident need of 300 and an
    // address need of 500, a cgroup with 400 left has a margin of 100, but an address space with
    // 450 left has -50, so "ulimit -v" is named. On a tie the earlier limit stays.
    if (!any || margin < tightest) {
      any = true;
      tightest = margin;
      verdict.needed = limit.need;
      verdict.available = *limit.left;
      verdict.limit = limit.name;
    }
  }
  // With no readings at all the calculation is let through.
  verdict.fits = !any || tightest >= 0;
  return verdict;
}

std::string memoryRefusal(const MemoryVerdict& verdict) {
  // The need is rounded up and the rest down, so a refusal cannot show two equal figures: a need
  // of one byte over 1 MB with 1 MB left reads 2 against 1.
  std::string text = "Not enough memory: " + std::to_string(megabytes(verdict.needed)) +
                     " MB needed, " + std::to_string(verdict.available / kMiB) + " MB left";
  if (!verdict.limit.empty()) text += " (" + verdict.limit + ")";
  return text + ".";
}

int blasPoolThreads() {
  for (const char* name : {"OPENBLAS_NUM_THREADS", "GOTO_NUM_THREADS", "OMP_NUM_THREADS"}) {
    const char* value = std::getenv(name);
    if (value == nullptr) continue;
    const auto count = parseCount(trimmed(value));
    // A value that is 0 or not a plain number, such as "4,2", is skipped and the next variable is
    // looked at.
    if (count && *count > 0) return int(std::min<std::int64_t>(*count, 1024));
  }
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? int(std::min<long>(online, 1024)) : 1;
}

}  // namespace tarvo::platform
