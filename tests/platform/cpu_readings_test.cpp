// The readings the thread policy works from: the cgroup's CPU quota, the load and the
// running threads, parsed from the texts of /proc and /sys.
#include "platform/cpu_readings.h"

#include <gtest/gtest.h>

namespace tarvo::platform {
namespace {

TEST(CpuReadings, TheCgroupQuotaInCores) {
  EXPECT_EQ(cpuMaxCoresOf("max 100000\n"), std::nullopt);
  EXPECT_DOUBLE_EQ(cpuMaxCoresOf("150000 100000\n").value(), 1.5);
  EXPECT_DOUBLE_EQ(cpuMaxCoresOf("400000 100000").value(), 4.0);
  EXPECT_EQ(cpuMaxCoresOf(""), std::nullopt);
  EXPECT_EQ(cpuMaxCoresOf("0 100000"), std::nullopt);
  EXPECT_EQ(cpuMaxCoresOf("200000 0"), std::nullopt);
  EXPECT_EQ(cpuMaxCoresOf("2x 100000"), std::nullopt);

  EXPECT_EQ(cfsQuotaCoresOf("-1\n", "100000\n"), std::nullopt);
  EXPECT_DOUBLE_EQ(cfsQuotaCoresOf("300000\n", "100000\n").value(), 3.0);
  EXPECT_DOUBLE_EQ(cfsQuotaCoresOf("50000", "100000").value(), 0.5);
  EXPECT_EQ(cfsQuotaCoresOf("", "100000"), std::nullopt);
}

TEST(CpuReadings, TheCpuControllersCgroup) {
  const std::string v2 = "0::/user.slice/session-3.scope\n";
  EXPECT_EQ(cpuCgroupPathOf(v2, true), "/user.slice/session-3.scope");
  EXPECT_EQ(cpuCgroupPathOf(v2, false), std::nullopt);
  const std::string v1 = "9:memory:/box\n4:cpu,cpuacct:/box/jobs\n2:cpuset:/\n0::/\n";
  EXPECT_EQ(cpuCgroupPathOf(v1, false), "/box/jobs");
  EXPECT_EQ(cpuCgroupPathOf(v1, true), "/");
  EXPECT_EQ(cpuCgroupPathOf("3:cpuacct:/a\n", false), std::nullopt);  // cpuacct is not cpu
  EXPECT_EQ(cpuCgroupPathOf("garbage\n", false), std::nullopt);
}

TEST(CpuReadings, TheLoadAndTheRunningThreads) {
  EXPECT_DOUBLE_EQ(loadAverageOf("14.52 9.10 4.00 16/900 12345\n").value(), 14.52);
  EXPECT_EQ(loadAverageOf("nan 1 1 1/1 1"), std::nullopt);
  EXPECT_EQ(loadAverageOf("-1 1 1"), std::nullopt);
  EXPECT_EQ(loadAverageOf(""), std::nullopt);

  EXPECT_EQ(procsRunningOf("cpu  1 2 3\nctxt 99\nprocs_running 17\nprocs_blocked 0\n"), 17);
  EXPECT_EQ(procsRunningOf("cpu  1 2 3\n"), std::nullopt);

  EXPECT_TRUE(runningInStat("1234 (tarvo) R 1 2 3"));
  EXPECT_FALSE(runningInStat("1234 (tarvo) S 1 2 3"));
  // A name with spaces and parentheses: the state follows the last ')'.
  EXPECT_TRUE(runningInStat("1234 (a) S (b)) R 1 2"));
  EXPECT_FALSE(runningInStat("1234 (tarvo"));
}

TEST(CpuReadings, ThisProcessReadsSensibly) {
  const CpuReadings r = readCpuReadings();
  EXPECT_GE(r.onlineCores, 1);
  EXPECT_GE(r.affinityCores, 1);
  EXPECT_LE(r.affinityCores, r.onlineCores);
  EXPECT_GE(r.quotaCores, 0);
  EXPECT_GE(r.loadAverage, 0);
  EXPECT_GE(r.ownRunningThreads, 1);  // the reading thread runs
  EXPECT_GE(r.runningNow, 1);
}

}  // namespace
}  // namespace tarvo::platform
