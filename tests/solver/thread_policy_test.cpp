// The thread policy: the threads of a fill and a factorisation follow the work, the
// cores the process may use and the load of other work, with a margin.
#include "solver/thread_policy.h"

#include <gtest/gtest.h>

namespace tarvo::solver {
namespace {

platform::CpuReadings machine(int online, double load, int ownRunning = 1, int affinity = 0,
                              double quota = 0, int runningNow = 0) {
  platform::CpuReadings r;
  r.onlineCores = online;
  r.affinityCores = affinity > 0 ? affinity : online;
  r.quotaCores = quota;
  r.loadAverage = load;
  r.runningNow = runningNow;
  r.ownRunningThreads = ownRunning;
  return r;
}

TEST(ThreadPolicy, TheUsefulThreadsFollowThePulses) {
  const struct {
    int pulses, factorisation, fill;
  } cases[] = {
      {1, 1, 1},     {100, 1, 5},    {999, 1, 49},    {1000, 1, 50},   {1199, 1, 59},
      {1200, 2, 60}, {2000, 6, 100}, {4000, 16, 200}, {8000, 36, 400}, {8191, 36, 409},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pulses);
    EXPECT_EQ(usefulThreads(c.pulses), c.factorisation);
    EXPECT_EQ(usefulFillThreads(c.pulses), c.fill);
  }
}

TEST(ThreadPolicy, TheFreeCoresLeaveTheOtherWorkAndAMargin) {
  const struct {
    platform::CpuReadings readings;
    int usable, free;
  } cases[] = {
      {machine(15, 0.0), 15, 15},                 // idle: every core
      {machine(15, 1.0, 1), 15, 15},              // the load is this process's own thread
      {machine(15, 6.0, 1), 15, 9},               // 5 busy, 1 more spare
      {machine(15, 9.4, 1), 15, 6},               // 8 busy (rounded), 1 spare
      {machine(15, 15.0, 1), 15, 1},              // 14 busy, 2 spare: one thread, never none
      {machine(15, 40.0, 1), 15, 1},              // overloaded
      {machine(15, 0.0, 1, 4), 4, 4},             // taskset to 4 cores
      {machine(15, 9.0, 1, 4), 4, 4},             // 8 busy, 1 spare: 6 left, 4 of them ours
      {machine(15, 0.0, 1, 0, 2.5), 2, 2},        // a cgroup quota of 2.5 cores
      {machine(15, 0.0, 1, 0, 0.5), 1, 1},        // below one core
      {machine(15, 0.2, 1, 0, 0, 12), 15, 2},     // 11 busy loops started this minute
      {machine(15, 12.0, 12, 0, 0, 12), 15, 15},  // the running threads are all ours
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "load " << c.readings.loadAverage << ", own " << c.readings.ownRunningThreads
                 << ", affinity " << c.readings.affinityCores << ", quota " << c.readings.quotaCores
                 << ", running " << c.readings.runningNow);
    EXPECT_EQ(usableCores(c.readings), c.usable);
    EXPECT_EQ(freeCores(c.readings), c.free);
  }
}

// A busy machine simulated: 15 cores, load 10 of which this process runs 1: 9 other
// busy cores, 2 more spare, 4 free.
TEST(ThreadPolicy, ThreadsOfOneSystemOnABusyMachine) {
  const platform::CpuReadings busy = machine(15, 10.0, 1);
  ASSERT_EQ(freeCores(busy), 4);
  const platform::CpuReadings idle = machine(15, 0.0, 1);
  const struct {
    int pulses;
    SystemThreads busy, idle;
  } cases[] = {
      {100, {4, 1}, {5, 1}},
      {1000, {4, 1}, {15, 1}},
      {8000, {4, 4}, {15, 15}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pulses);
    const SystemThreads onBusy = threadsForSystem(c.pulses, busy);
    EXPECT_EQ(onBusy.fill, c.busy.fill);
    EXPECT_EQ(onBusy.factorisation, c.busy.factorisation);
    const SystemThreads onIdle = threadsForSystem(c.pulses, idle);
    EXPECT_EQ(onIdle.fill, c.idle.fill);
    EXPECT_EQ(onIdle.factorisation, c.idle.factorisation);
  }
}

// Work that starts beside a factorisation under way: its threads drop to the cores left
// free by what runs now (the load average, which holds its own threads, is left out),
// and never rise above those it started with.
TEST(ThreadPolicy, AFactorisationUnderWayFollowsTheThreadsRunningNow) {
  const struct {
    int started;
    platform::CpuReadings readings;
    int threads;
  } cases[] = {
      {12, machine(15, 12.0, 12, 0, 0, 12), 12},  // only its own threads run
      {12, machine(15, 12.0, 12, 0, 0, 27), 1},   // 15 busy loops started beside it
      {12, machine(15, 14.0, 12, 0, 0, 16), 10},  // 4 others, 1 spare
      {6, machine(15, 3.0, 1, 0, 0, 1), 6},       // the others ended: back to its start
      {1, machine(15, 0.0, 1, 0, 0, 1), 1},       // one thread stays one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.started << " started, " << c.readings.runningNow << " running, "
                 << c.readings.ownRunningThreads << " of them its own");
    EXPECT_EQ(threadsUnderWay(c.started, c.readings), c.threads);
  }
}

TEST(ThreadPolicy, FrequenciesAtOnceBeforeThreadsInOne) {
  const struct {
    int pulses, frequencies, jobs, memoryRoomFor, free;
    int concurrent;
    SystemThreads each;
  } cases[] = {
      {501, 100, 15, 0, 15, 15, {1, 1}},  // small systems: one frequency per core
      {501, 1, 15, 0, 15, 1, {15, 1}},    // one: the fill on every core
      {3999, 4, 15, 0, 15, 4, {3, 3}},    // four at once, three threads each
      {3999, 4, 15, 2, 15, 2, {7, 7}},    // memory for two
      {3999, 1, 15, 0, 15, 1, {15, 15}},  // one large system: all cores
      {3999, 1, 15, 0, 1, 1, {1, 1}},     // a full machine: one thread
      {8000, 1, 4, 0, 15, 1, {4, 4}},     // --jobs=4
      {8000, 3, 0, 0, 9, 3, {3, 3}},      // no jobs given: the free cores
      {501, 100, 15, 0, 2, 15, {1, 1}},   // a busy machine: still every job a frequency
      {3999, 4, 15, 0, 3, 4, {1, 1}},     // four at once, no threads inside
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.pulses << " pulses, " << c.frequencies << " frequencies, " << c.jobs
                 << " jobs, " << c.free << " free");
    const FrequencyPlan plan =
        planFrequencyRun(c.pulses, c.frequencies, c.jobs, c.memoryRoomFor, c.free);
    EXPECT_EQ(plan.concurrent, c.concurrent);
    EXPECT_EQ(plan.each.fill, c.each.fill);
    EXPECT_EQ(plan.each.factorisation, c.each.factorisation);
  }
}

}  // namespace
}  // namespace tarvo::solver
