#pragma once
// One large antenna solved by all ranks together: the impedance matrix in ScaLAPACK's
// block-cyclic layout over a process grid, each rank filling only its own blocks,
// factorised and solved with pzgetrf and pzgetrs, and the currents gathered on rank 0,
// which computes the tables and the far field from them.
#include <mpi.h>

#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "batch/frequency_run.h"
#include "solver/system_matrix.h"

namespace tarvo::mpi {

struct DistributedSolveSettings {
  int blockSize = 64;      // rows and columns of one block of the block-cyclic layout
  int threadsPerRank = 1;  // fill and BLAS threads inside each rank
};

// Bytes of matrix and workspace one rank needs for an antenna of `pulses` pulses spread
// over `ranks` ranks (over ground included), so that a run can be refused before it starts.
std::uint64_t distributedBytesPerRank(int pulses, bool overGround, int ranks,
                                      const DistributedSolveSettings& settings);

// The double-precision solution of the distributed solve, on rank 0 (the other ranks
// get only `failure`).
struct DistributedCurrents {
  std::string failure;  // "" when solved, the same on every rank
  bool singular = false;
  std::vector<std::complex<double>> unknowns;   // the solved system, 0-based
  std::vector<std::complex<double>> selfZ;      // per source 1..S, current sources only
  solver::DoubleSolution solution;              // currents 1..N, voltages, power
  description::AntennaDescription description;  // with the loads at this frequency
  double fillSeconds = 0, solveSeconds = 0;     // this rank's fill; pzgetrf and pzgetrs
};

// Collective, as runAtFrequencyDistributed; the currents before they are rounded.
DistributedCurrents solveCurrentsDistributed(MPI_Comm comm, const batch::PreparedAntenna& antenna,
                                             float frequencyMHz, const batch::RunSettings& settings,
                                             const DistributedSolveSettings& distributed);

// Collective: every rank of `comm` calls it with the same antenna, frequency and settings.
// On rank 0 the result is what batch::runAtFrequency gives for the same call, from the
// gathered currents; on the other ranks only `failure` means anything. A failure on any
// rank is the failure of every rank.
batch::FrequencyResult runAtFrequencyDistributed(MPI_Comm comm,
                                                 const batch::PreparedAntenna& antenna,
                                                 float frequencyMHz,
                                                 const batch::RunSettings& settings,
                                                 const DistributedSolveSettings& distributed);

}  // namespace tarvo::mpi
