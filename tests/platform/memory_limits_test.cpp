// What the process may still take: the readings of MemAvailable, the memory cgroup and
// the address-space limit, and the check that names the limit that is short.
#include "platform/memory_limits.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarvo::platform {
namespace {

// Being 64 bits wide, it keeps products such as 16000 * kMiB from overflowing an int.
constexpr std::int64_t kMiB = 1 << 20;

TEST(MemoryLimits, MemAvailableIsReadInBytes) {
  EXPECT_EQ(memAvailableOf("MemTotal:       24677052 kB\nMemFree:        14148392 kB\n"
                           "MemAvailable:   17264084 kB\nBuffers:          220680 kB\n"),
            17264084LL * 1024);
  // A missing line and a value that is not a number both give no reading, which is different from
  // a reading of 0.
  EXPECT_FALSE(memAvailableOf("MemTotal:       24677052 kB\nMemFree:        14148392 kB\n"));
  EXPECT_FALSE(memAvailableOf("MemAvailable:   lots kB\n"));
  EXPECT_FALSE(memAvailableOf(""));
}

TEST(MemoryLimits, TheProcessCgroupPathOfEitherVersion) {
  const struct Case {
    const char* procCgroup;
    bool version2;
    std::optional<std::string> path;
  } cases[] = {
      {"0::/user.slice/session-3.scope\n", true, "/user.slice/session-3.scope"},
      {"0::/\n", true, "/"},
      {"12:memory:/docker/abc\n0::/\n", false, "/docker/abc"},
      {"4:cpu,memory:/batch\n", false, "/batch"},
      {"4:cpu,cpuacct:/batch\n", false, std::nullopt},
      {"12:memory:/docker/abc\n", true, std::nullopt},
      {"garbage\n", true, std::nullopt},
      {"", false, std::nullopt},
  };
  // Version 2 takes the path of the "0::" line; version 1 takes the line whose controller list
  // contains memory, even when shared as in "cpu,memory". A text with lines of the other version
  // alone gives no path.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.procCgroup);
    EXPECT_EQ(cgroupPathOf(c.procCgroup, c.version2), c.path);
  }
}

TEST(MemoryLimits, CgroupValuesAndTheVirtualSize) {
  EXPECT_EQ(cgroupValueOf("943718400\n"), 943718400);
  EXPECT_FALSE(cgroupValueOf("max\n")) << "no limit";
  // This number is the largest signed 64-bit value rounded down to a multiple of 4096, so it has
  // to be recognised as "no limit" although it parses.
  EXPECT_FALSE(cgroupValueOf("9223372036854771712\n")) << "v1 without a limit";
  EXPECT_FALSE(cgroupValueOf(""));
  EXPECT_EQ(
      cgroupStatOf("anon 1000\nfile 5000\nactive_file 2000\ninactive_file 3000\n", "inactive_file"),
      3000);
  EXPECT_EQ(cgroupStatOf("total_inactive_file 77\n", "total_inactive_file"), 77);
  EXPECT_FALSE(cgroupStatOf("anon 1000\n", "inactive_file"));
  // The first field counts pages, so the size is 81234 * 4096 = 332734464 bytes; the other fields
  // are ignored.
  EXPECT_EQ(virtualSizeOf("81234 2345 1234 12 0 3456 0\n", 4096), 81234LL * 4096);
  EXPECT_FALSE(virtualSizeOf("", 4096));
  EXPECT_FALSE(virtualSizeOf("x 1 2", 4096));
}

TEST(MemoryLimits, TheTightestLimitDecidesAndIsNamed) {
  // The first figure is held against free memory and the cgroup, the second against the address
  // space.
  const MemoryNeed need{1100 * kMiB, 3300 * kMiB};
  const struct Case {
    MemoryReadings readings;
    bool fits;
    std::int64_t needed, available;
    const char* limit;
  } cases[] = {
      {{16000 * kMiB, {}, {}}, true, 1100 * kMiB, 16000 * kMiB, "free memory"},
      {{1000 * kMiB, {}, {}}, false, 1100 * kMiB, 1000 * kMiB, "free memory"},
      {{16000 * kMiB, 900 * kMiB, {}}, false, 1100 * kMiB, 900 * kMiB, "memory cgroup"},
      // The address space is checked against the larger need of reservations.
      {{16000 * kMiB, {}, 1425 * kMiB}, false, 3300 * kMiB, 1425 * kMiB, "ulimit -v"},
      {{16000 * kMiB, {}, 3400 * kMiB}, true, 3300 * kMiB, 3400 * kMiB, "ulimit -v"},
      {{}, true, 1100 * kMiB, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    // A need that fits still names the limit that came closest: 3400 MB of address space for 3300
    // is tighter than 16000 MB free for 1100. With no readings at all the need counts as fitting,
    // with -1 available and no name.
    const MemoryVerdict verdict = checkMemory(need, c.readings);
    EXPECT_EQ(verdict.fits, c.fits);
    EXPECT_EQ(verdict.needed, c.needed);
    EXPECT_EQ(verdict.available, c.available);
    EXPECT_EQ(verdict.limit, c.limit);
  }
  EXPECT_EQ(memoryRefusal(checkMemory(need, {16000 * kMiB, {}, 1425 * kMiB})),
            "Not enough memory: 3300 MB needed, 1425 MB left (ulimit -v).");
  // The room is the smallest of the readings present, here the cgroup's 900 MB, and -1 when there
  // are none.
  EXPECT_EQ(memoryRoom({16000 * kMiB, 900 * kMiB, 1425 * kMiB}), 900 * kMiB);
  EXPECT_EQ(memoryRoom({}), -1);
}

// Under a real RLIMIT_AS (set in a child, so this process keeps its own), the room
// read is below the limit and above nothing.
TEST(MemoryLimits, AnAddressSpaceLimitIsReadBack) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' reservations exceed any limit";
#endif
  // The pipe is made before the fork so that both processes hold it; the child sends its readings
  // back through it.
  int channel[2];
  ASSERT_EQ(pipe(channel), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(channel[0]);
    // This reading has to precede setrlimit, as it shows that an unlimited process reports no
    // address-space figure.
    const MemoryReadings free = readMemoryLimits();
    // The limit: the present size plus 600 MB, so that what is left is about 600 MB.
    const std::int64_t size = [] {
      FILE* statm = std::fopen("/proc/self/statm", "r");
      long pages = 0;
      // The child leaves through _exit so that it does not run the exit handlers copied from the
      // test program. The codes 3, 4 and 5 tell the parent which step failed.
      if (statm == nullptr || std::fscanf(statm, "%ld", &pages) != 1) _exit(3);
      std::fclose(statm);
      return std::int64_t(pages) * sysconf(_SC_PAGESIZE);
    }();
    rlimit limit{rlim_t(size + 600 * kMiB), rlim_t(size + 600 * kMiB)};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(4);
    const MemoryReadings limited = readMemoryLimits();
    // A missing reading is sent as -1, which then fails the parent's lower bound.
    const std::int64_t values[3] = {free.addressLeft ? 1 : 0, limited.addressLeft.value_or(-1),
                                    memoryRoom(limited)};
    if (write(channel[1], values, sizeof values) != sizeof values) _exit(5);
    _exit(0);
  }
  // While the parent held its own write end, the read below would never see end of file if the
  // child died before writing.
  close(channel[1]);
  std::int64_t values[3] = {};
  const ssize_t got = read(channel[0], values, sizeof values);
  close(channel[0]);
  int status = 0;
  // Reaps the child and fetches its status, which is checked before the values are believed.
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ASSERT_EQ(got, ssize_t(sizeof values));
  EXPECT_EQ(values[0], 0) << "no limit before";
  // Whatever the child maps after measuring its size comes out of the 600 MB, hence a range and
  // not an exact figure.
  EXPECT_GT(values[1], 500 * kMiB);
  EXPECT_LE(values[1], 600 * kMiB);
  EXPECT_LE(values[2], values[1]) << "the room is at most what the limit leaves";
}

}  // namespace
}  // namespace tarvo::platform
