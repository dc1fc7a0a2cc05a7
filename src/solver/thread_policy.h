#pragma once
// How many threads a calculation uses: the one place that decides it.
//
//  - The work caps them: a system of up to about 1000 pulses is filled and factorised
//    fastest on one thread (the threads of the BLAS routines cost more in waking and
//    waiting than they save); above that the useful threads grow with N (usefulThreads).
//  - The process caps them: never more than the cores it may run on (its CPU affinity)
//    nor its cgroup's CPU quota.
//  - The machine's load caps them, with a margin: the load average (or the threads
//    running now, when more: work started in the last minute has not reached the
//    average) less this process's own running threads is other work; the cores it
//    leaves, less one for every 8 busy ones, are free. A BLAS thread more than the free
//    cores is descheduled while the others wait for it, which makes a factorisation many
//    times slower; one fewer costs only its share. (Measured at load 10 on 15 cores, 3999
//    pulses: a quarter of the busy cores as the margin, 2 threads, 1.14 s; 4 threads,
//    0.73 s.)
//  - Several frequencies of one antenna go on separate threads before any one of them
//    gets more than one (planFrequencyRun), as many as the jobs whatever the load.
#include "platform/cpu_readings.h"

namespace tarvo::solver {

// The cores the process may run on: its affinity and its cgroup quota (rounded down, at
// least 1).
int usableCores(const platform::CpuReadings& readings);

// The usable cores not busy with other work, with the margin above; at least 1.
int freeCores(const platform::CpuReadings& readings);

// The threads worth spending on one factorisation of `pulses` pulses on an idle machine:
// 1 up to 1000 pulses, then one more for every 200 (measured on 15 cores with
// bench/thread_count_bench.cpp: at 1000 pulses 44 ms on one thread, 27 on two, 12 on
// eight; at 2000, 348 / 105 / 66 ms on 1 / 4 / 8; at 4000, 2.65 s / 414 / 308 / 304 ms
// on 1 / 8 / 12 / 15. Below 1000 pulses the few milliseconds saved are lost many times
// over when the BLAS threads share their cores).
int usefulThreads(int pulses);
// The threads worth spending on one fill: one for every 20 pulses (the fill's threads
// share nothing and wait for nothing; measured: 250 pulses, 25 ms on one thread, 3.6
// on twelve; 1000 pulses, 415 / 33 ms on 1 / 15).
int usefulFillThreads(int pulses);

// The threads of one system of `pulses` pulses: the useful ones within the free cores.
struct SystemThreads {
  int fill = 1;
  int factorisation = 1;
};
SystemThreads threadsForSystem(int pulses, const platform::CpuReadings& readings);

// The BLAS threads of a factorisation under way that started with `started` threads,
// from the readings now: those the free cores leave, never more than it started with.
// Only the threads running now count as the load (the load average holds this
// factorisation's own threads of the last minute).
int threadsUnderWay(int started, platform::CpuReadings readings);

// `frequencies` systems of `pulses` pulses within `jobs` threads (0: the free cores) and
// `free` cores (freeCores): as many at once as the jobs and `memoryRoomFor` (how many fit
// in memory; 0: no limit) allow, whatever the load (each on one thread waits for
// nothing), each with the useful threads of the free cores left.
struct FrequencyPlan {
  int concurrent = 1;
  SystemThreads each;
};
FrequencyPlan planFrequencyRun(int pulses, int frequencies, int jobs, int memoryRoomFor, int free);

}  // namespace tarvo::solver
