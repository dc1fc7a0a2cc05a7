#pragma once
// `tarvo-mpi optimize`: the starts of a restarted search spread over the ranks, every
// P-th start on one rank, each searched there as `tarvo optimize` searches it; the
// outcomes gathered in the order of the starts on rank 0, which chooses the best and
// writes the description, the log and the table. A search of one start (every global
// method) runs on rank 0.
#include "cli/optimize_command.h"
#include "mpi/rank_world.h"

namespace tarvo::mpi {

// Rank 0: the spreader of `tarvo optimize` that hands the starts to every rank.
cli::StartSpreader startsOverRanks(const RankWorld& world);

// The other ranks: their starts of the optimisation `job` (the message of
// Command::Optimize).
void serveOptimize(const RankWorld& world, const Bytes& job);

}  // namespace tarvo::mpi
