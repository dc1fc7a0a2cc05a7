#pragma once
// `tarvo-mpi run`: the frequencies of a sweep spread over the ranks, every every P-th
// frequency on one rank, each rank with its own threads; the results gathered in
// frequency order on rank 0, which writes the outputs as `tarvo run` does. An antenna
// solved by all ranks together (large_antenna.h) goes frequency after frequency.
#include "cli/run_command.h"
#include "mpi/large_antenna.h"
#include "mpi/rank_world.h"

namespace tarvo::mpi {

// Rank 0: the calculator of `tarvo run` that hands the frequencies to every rank.
cli::FrequencyCalculator sweepOverRanks(const RankWorld& world, Distribute when);

// The other ranks: their share of the sweep `job` (the message of Command::Sweep).
void serveSweep(const RankWorld& world, const Bytes& job);

}  // namespace tarvo::mpi
