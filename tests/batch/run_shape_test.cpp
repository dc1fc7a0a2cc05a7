// How the jobs of a batch run are spent: frequencies at once, and threads in each
// large-model calculation.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "batch/large_model_solve.h"
#include "batch/parallel_runs.h"

namespace tarvo::batch {
namespace {

PreparedAntenna antennaOf(int pulses) {
  PreparedAntenna a;
  a.description.groundType = description::GroundType::FreeSpace;
  a.layout.pulseCount = pulses;
  return a;
}

TEST(RunShape, JobsGoToFrequenciesThenIntoEachLargeModel) {
  // 2400 pulses: the thread policy finds 8 threads useful in one factorisation.
  const std::int64_t large = largeModelBytes(antennaOf(2400));
  struct Case {
    int pulses, frequencies, jobs;
    std::int64_t memory;
    int freeCores;
    RunShape shape;
  };
  const Case cases[] = {
      {63, 100, 8, 0, 2, {8, 1, 1, true}},    // built-in solver: every job, whatever the load
      {63, 3, 8, 0, 8, {3, 1, 1, true}},      // no more threads than frequencies
      {2400, 1, 8, 0, 8, {1, 8, 8, true}},    // one large frequency: all threads in it
      {2400, 100, 8, 0, 8, {8, 1, 1, true}},  // many: one thread each
      {2400, 2, 8, 0, 8, {2, 4, 4, true}},    // the threads left shared out
      {2400, 100, 8, 0, 3, {8, 1, 1, true}},  // one thread each: every job, whatever the load
      {2400, 2, 8, 0, 3, {2, 1, 1, true}},    // the threads inside: of the free cores
      {2400, 100, 8, 3 * large, 8, {3, 2, 2, true}},   // as many matrices as memory holds
      {2400, 100, 8, large / 2, 8, {1, 8, 8, false}},  // not even one
      {2400, 1, 16, 0, 16, {1, 8, 16, true}},          // the useful threads at most
      {1600, 1, 16, 0, 16, {1, 4, 16, true}},          // one more per 200 pulses above 1000
      {300, 1, 8, 0, 8, {1, 1, 8, true}},     // the fill on threads, the factorisation on one
      {200, 1, 16, 0, 16, {1, 1, 10, true}},  // the fill: one thread per 20 pulses
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.pulses << " pulses, " << c.frequencies << " frequencies, " << c.jobs
                 << " jobs, " << c.freeCores << " free");
    const RunShape shape =
        runShape(antennaOf(c.pulses), c.frequencies, c.jobs, c.memory, c.freeCores);
    EXPECT_EQ(shape.concurrent, c.shape.concurrent);
    EXPECT_EQ(shape.threadsEach, c.shape.threadsEach);
    EXPECT_EQ(shape.fillThreadsEach, c.shape.fillThreadsEach);
    EXPECT_EQ(shape.fits, c.shape.fits);
  }
}

// Under an address-space limit the fill gets only the threads whose stacks and arenas it
// holds beside the matrix and OpenBLAS (more would leave OpenBLAS's buffer no room, and
// it waits for room for ever): as many as fit, one at least.
TEST(RunShape, TheFillsThreadsFitTheAddressSpaceLimit) {
  const pid_t child = fork();
  if (child == 0) {
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t size = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
    const rlimit limit{size + (rlim_t(600) << 20), size + (rlim_t(600) << 20)};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(10);
    const PreparedAntenna antenna = antennaOf(400);
    const RunShape shape = runShape(antenna, 1, 16, 0, 16);
    if (shape.concurrent != 1) _exit(1);
    if (shape.fillThreadsEach < 1 || shape.fillThreadsEach >= 16) _exit(2);
    if (!largeModelMemoryCheck(antenna, 1, shape.fillThreadsEach).fits) _exit(3);
    if (largeModelMemoryCheck(antenna, 1, shape.fillThreadsEach + 1).fits) _exit(4);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Without the limit, the fill's useful threads.
  EXPECT_EQ(runShape(antennaOf(400), 1, 16, 0, 16).fillThreadsEach, 16);
}

}  // namespace
}  // namespace tarvo::batch
