#pragma once
// The ranks of tarvo-mpi as one program: rank 0 reads the command line and writes every
// output; the other ranks wait for its commands (a sweep, an optimisation, the end) and
// send back what they calculated. Only the main thread of a rank calls MPI.
#include <mpi.h>

#include <string>
#include <vector>

#include "mpi/rank_messages.h"

namespace tarvo::mpi {

struct RankWorld {
  MPI_Comm comm = MPI_COMM_WORLD;
  int rank = 0;
  int ranks = 1;
  int ranksOnNode = 1;  // the ranks on this rank's machine, this one among them
  int jobs = 1;         // the threads of this rank (threadsPerRank)
};

// The world of `comm`: its ranks, those that share this machine, and the threads of each.
RankWorld rankWorld(MPI_Comm comm);

// The threads of a rank: the cores this process may use (affinity, cgroup quota); when
// the launcher bound it to none (it may use every core of the machine), an equal share
// of them among the ranks on the machine. At least 1.
int threadsPerRank(int usableCores, int machineCores, int ranksOnNode);

enum class Command : int { Finish = 0, Sweep = 1, Optimize = 2 };

// Rank 0: the next command, with its message, for every other rank.
void sendCommand(const RankWorld& world, Command command, const Bytes& message);
// The other ranks: the next command and its message.
Command receiveCommand(const RankWorld& world, Bytes& message);

// Rank 0 receives every rank's bytes (its own first), in the order of the ranks; the
// other ranks get nothing back.
std::vector<Bytes> gatherBytes(const RankWorld& world, const Bytes& mine);

// The same failure on every rank: "" when no rank failed, else the first failure, named
// by its rank ("rank R: ...") when it is not rank 0's.
std::string agreedFailure(const RankWorld& world, const std::string& mine);

// Rank 0: says why on standard error and ends every rank.
[[noreturn]] void abortAll(const RankWorld& world, const std::string& message);

// The frequencies, starts or other items of a list of `count` that `rank` takes: every
// `ranks`-th from its own number.
std::vector<int> shareOf(int count, int rank, int ranks);

}  // namespace tarvo::mpi
