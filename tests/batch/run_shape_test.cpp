// How the jobs of a batch run are spent: frequencies at once, and threads in each
// large-model calculation.
#include <gtest/gtest.h>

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
  const std::int64_t large = largeModelBytes(antennaOf(1600));
  struct Case {
    int pulses, frequencies, jobs;
    std::int64_t memory;
    int freeCores;
    RunShape shape;
  };
  const Case cases[] = {
      {63, 100, 8, 0, 2, {8, 1, true}},             // built-in solver: every job, whatever the load
      {63, 3, 8, 0, 8, {3, 1, true}},               // no more threads than frequencies
      {1600, 1, 8, 0, 8, {1, 8, true}},             // one large frequency: all threads in it
      {1600, 100, 8, 0, 8, {8, 1, true}},           // many: one thread each
      {1600, 2, 8, 0, 8, {2, 4, true}},             // the threads left shared out
      {1600, 100, 8, 0, 3, {3, 1, true}},           // at most the free cores
      {1600, 100, 8, 3 * large, 8, {3, 2, true}},   // as many matrices as memory holds
      {1600, 100, 8, large / 2, 8, {1, 8, false}},  // not even one
      {1600, 1, 16, 0, 16, {1, 8, true}},           // one thread per 200 pulses at most
      {300, 1, 8, 0, 8, {1, 1, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.pulses << " pulses, " << c.frequencies << " frequencies, " << c.jobs
                 << " jobs, " << c.freeCores << " free");
    const RunShape shape =
        runShape(antennaOf(c.pulses), c.frequencies, c.jobs, c.memory, c.freeCores);
    EXPECT_EQ(shape.concurrent, c.shape.concurrent);
    EXPECT_EQ(shape.threadsEach, c.shape.threadsEach);
    EXPECT_EQ(shape.fits, c.shape.fits);
  }
}

}  // namespace
}  // namespace tarvo::batch
