// One large antenna solved at one frequency, timed: on the ranks mpirun starts with the
// distributed solve, or in one process with runAtFrequency (`--one-process`). The antenna
// is a grid of parallel half-wave dipoles of 100 pulses (verticals from a perfect ground
// with --ground). Prints the time, the feed impedance and every rank's peak resident memory.
//   distributed_solve_bench PULSES [--ground] [--threads=T] [--block=B] [--one-process]
#include <mpi.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "batch/frequency_run.h"
#include "mpi/distributed_solve.h"
#include "solver/factorisation.h"
#include "solver/geometry.h"
#include "solver/placement.h"

namespace {

using namespace tarvo;

// The pulse count is rounded up to whole dipoles of 100 pulses, laid out row by row on a square
// grid with 3 m between neighbours. For 250 pulses, (250 + 99) / 100 gives 3 dipoles and side =
// ceil(1.73) = 2, so they stand at (0, 0), (3, 0) and (0, 3) and make 300 pulses.
description::AntennaDescription dipoleGrid(int pulses, bool ground) {
  description::AntennaDescription d;
  description::setNewDescriptionDefaults(d);
  d.groundType = ground ? description::GroundType::Perfect : description::GroundType::FreeSpace;
  if (!ground) d.media.clear();
  d.frequencyMHz = 14.0f;
  const int dipoles = (pulses + 99) / 100;
  const int side = static_cast<int>(std::ceil(std::sqrt(double(dipoles))));
  for (int k = 0; k < dipoles; ++k) {
    description::Wire w;
    const auto x = static_cast<float>(k % side) * 3.0f, y = static_cast<float>(k / side) * 3.0f;
    // Free space: 101 segments, 100 pulses; over ground a vertical of 100 segments from
    // the ground, 100 pulses (its ground pulse included).
    w.end1 = {x, y, ground ? 0.0f : -5.0f};
    w.end2 = {x, y, 5.0f};
    w.diameter = 0.002f;
    w.gauge = -1;
    w.segments = ground ? 100 : 101;
    d.wires.push_back(w);
  }
  description::Source s;
  s.wireNumber = 1;
  // Only the first wire is driven; the others carry current through coupling alone. Position 0 is
  // the grounded end of a vertical, 50 the middle of a dipole.
  s.position = ground ? 0 : 50;
  s.type = 'V';
  s.amplitude = 1;
  d.sources.push_back(s);
  d.loads.clear();
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  MPI_Init(&argc, &argv);
  int rank = 0, ranks = 1;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  MPI_Comm_size(MPI_COMM_WORLD, &ranks);
  // The count must come first, because the options are read from argv[2] on. Without arguments it
  // is 2000, which is 20 dipoles.
  int pulses = argc > 1 ? std::atoi(argv[1]) : 2000;
  bool ground = false, oneProcess = false;
  mpi::DistributedSolveSettings distributed;
  for (int a = 2; a < argc; ++a) {
    const std::string arg = argv[a];
    if (arg == "--ground") ground = true;
    if (arg == "--one-process") oneProcess = true;
    // rfind with position 0 is a prefix test, and 10 is the length of "--threads=", so
    // "--threads=8" leaves "8" for atoi. The 8 below is the length of "--block=" in the same way.
    if (arg.rfind("--threads=", 0) == 0) distributed.threadsPerRank = std::atoi(arg.c_str() + 10);
    if (arg.rfind("--block=", 0) == 0) distributed.blockSize = std::atoi(arg.c_str() + 8);
  }
  // Every rank builds the same antenna from its own command line; nothing is broadcast here.
  description::AntennaDescription d = dipoleGrid(pulses, ground);
  solver::checkGeometry(d);
  batch::PreparedAntenna antenna{d, solver::buildPulseLayout(d)};
  // Placement works on the copy inside antenna, not on d, so later code must read the source's
  // pulse from antenna.description.
  solver::placeAll(antenna.description, antenna.layout);
  batch::RunSettings settings;
  settings.largeModelThreads = distributed.threadsPerRank;
  // The clock starts after the geometry is prepared, so only the solve is timed, and the time
  // printed is rank 0's own.
  const auto start = std::chrono::steady_clock::now();
  batch::FrequencyResult result;
  if (oneProcess) {
    // The other ranks skip the work and go straight on to the gather, with an empty result.
    if (rank == 0) {
      solver::setBlasThreads(distributed.threadsPerRank);
      result = batch::runAtFrequency(antenna, 14.0f, settings);
    }
  } else {
    const mpi::DistributedCurrents solved =
        mpi::solveCurrentsDistributed(MPI_COMM_WORLD, antenna, 14.0f, settings, distributed);
    result.failure = solved.failure;
    if (rank == 0 && solved.failure.empty() && !solved.singular) {
      const auto pulse = std::size_t(antenna.description.sources[0].pulse);
      // Feed impedance is voltage over current at the source's pulse: 1 V driving 0.02 A would be
      // 50 ohms.
      const auto z = solved.solution.excitation[pulse] / solved.solution.currents[pulse];
      std::printf("  rank 0: fill %.2f s, pzgetrf + pzgetrs %.2f s, feed %.6g %+.6gj ohm\n",
                  solved.fillSeconds, solved.solveSeconds, z.real(), z.imag());
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const long peak = usage.ru_maxrss;  // kB
  std::vector<long> peaks(static_cast<std::size_t>(ranks));
  // The gather is collective, so it stands outside both branches: every rank has to reach it, even
  // one that solved nothing, or rank 0 would wait forever.
  MPI_Gather(&peak, 1, MPI_LONG, peaks.data(), 1, MPI_LONG, 0, MPI_COMM_WORLD);
  if (rank == 0) {
    std::printf("pulses %d%s, %s, %d rank(s) x %d threads, block %d: %.2f s%s%s\n",
                antenna.layout.pulseCount, ground ? " over ground" : "",
                oneProcess ? "one process" : "distributed", oneProcess ? 1 : ranks,
                distributed.threadsPerRank, distributed.blockSize, seconds,
                result.failure.empty() ? "" : ", failed: ", result.failure.c_str());
    // The distributed branch fills no source lines, so this prints only after a one-process run,
    // and at most five.
    for (std::size_t k = 0; k < result.sourceLines.size() && k < 5; ++k)
      std::printf("  %s\n", result.sourceLines[k].c_str());
    for (int r = 0; r < (oneProcess ? 1 : ranks); ++r)
      std::printf("  rank %d peak resident %.0f MB\n", r, double(peaks[std::size_t(r)]) / 1024);
  }
  MPI_Finalize();
  return result.failure.empty() ? 0 : 1;
}
