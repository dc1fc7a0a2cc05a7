#pragma once
// When a sweep's antenna is solved by all ranks together, frequency after frequency,
// rather than one frequency per rank: above kDistributedPulses pulses, or always or
// never as --distribute asks. Above that size one frequency's matrix in double precision
// (16 N^2 bytes: 256 MB at 4000 pulses, 1.07 GB at 8191) held once per rank on every rank
// at once costs the machine P matrices, and the factorisation of one (seconds of BLAS
// threads) no longer gains from running beside others.
#include <mpi.h>

#include <cstdint>
#include <string>

#include "batch/frequency_run.h"
#include "description/description_file.h"

namespace tarvo::mpi {

inline constexpr int kDistributedPulses = 4000;
// The most pulses all ranks solve together: as many as a description's wires and segments
// can give.
inline constexpr int kMaxDistributedPulses = int(description::kMaxWiresPlusSegments);

enum class Distribute { Auto, Always, Never };

// "auto", "always", "never"; false when the text is none of them.
bool readDistribute(const std::string& text, Distribute& when);

bool solvedTogether(Distribute when, int pulses);

// Why the ranks of this machine (`ranksOnNode` of them, each holding its part at once)
// cannot hold their parts of the antenna's matrix spread over `ranks` ranks, or "" when
// they can: the bytes each rank needs against what this process may still take.
std::string distributedMemoryProblem(const batch::PreparedAntenna& antenna, int ranks,
                                     int ranksOnNode, int threadsPerRank);

// Collective: one frequency solved by all ranks of `comm` (the distributed solve of
// distributed_solve.h); on rank 0 the result of batch::runAtFrequency for the same call.
batch::FrequencyResult solveTogether(MPI_Comm comm, const batch::PreparedAntenna& antenna,
                                     float frequencyMHz, const batch::RunSettings& settings,
                                     int threadsPerRank);

}  // namespace tarvo::mpi
