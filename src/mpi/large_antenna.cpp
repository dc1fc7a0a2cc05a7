/*
 * Decides whether an antenna is solved by all ranks together, checks beforehand that the machine
 * can hold it, and passes the solve on to the ScaLAPACK code. A build without
 * TARVO_DISTRIBUTED_SOLVE still offers the same functions: its memory check raises no problem, and
 * solveTogether reports the failure instead.
 */
#include "mpi/large_antenna.h"

#include <algorithm>

#include "platform/memory_limits.h"

#ifdef TARVO_DISTRIBUTED_SOLVE
#include "mpi/distributed_solve.h"
#endif

namespace tarvo::mpi {

// The match is exact, capitals included, and `when` keeps its value if the text is refused.
bool readDistribute(const std::string& text, Distribute& when) {
  if (text == "auto")
    when = Distribute::Auto;
  else if (text == "always")
    when = Distribute::Always;
  else if (text == "never")
    when = Distribute::Never;
  else
    return false;
  return true;
}

bool solvedTogether(Distribute when, int pulses) {
  switch (when) {
    case Distribute::Always: return true;
    case Distribute::Never: return false;
    case Distribute::Auto: break;
  }
  // The limit itself still goes one frequency per rank: 4000 pulses are not shared out, 4001 are.
  return pulses > kDistributedPulses;
}

std::string distributedMemoryProblem(const batch::PreparedAntenna& antenna, int ranks,
                                     int ranksOnNode, int threadsPerRank) {
#ifdef TARVO_DISTRIBUTED_SOLVE
  // Block size stays at its default both here and in solveTogether, so the estimate describes the
  // layout that is then used.
  DistributedSolveSettings distributed;
  distributed.threadsPerRank = threadsPerRank;
  const std::uint64_t each = distributedBytesPerRank(
      antenna.layout.pulseCount,
      antenna.description.groundType != description::GroundType::FreeSpace, ranks, distributed);
  // The ranks of a machine hold their parts at once, so 4 ranks of 300 MB are checked as 1200 MB.
  const auto onNode = std::int64_t(each) * std::max(ranksOnNode, 1);
  const platform::MemoryVerdict verdict = platform::checkMemory({onNode, onNode});
  if (verdict.fits) return {};
  // The need is given per rank and rounded up, while what is left is for all ranks here and
  // rounded down.
  return "not enough memory for " + std::to_string(antenna.layout.pulseCount) + " pulses over " +
         std::to_string(ranks) + " ranks: " + std::to_string((each + (1 << 20) - 1) >> 20) +
         " MB needed on each rank, " + std::to_string(verdict.available >> 20) +
         " MB left for the " + std::to_string(ranksOnNode) + " on this machine (" + verdict.limit +
         ")";
#else
  (void)antenna;
  (void)ranks;
  (void)ranksOnNode;
  (void)threadsPerRank;
  return {};
#endif
}

batch::FrequencyResult solveTogether(MPI_Comm comm, const batch::PreparedAntenna& antenna,
                                     float frequencyMHz, const batch::RunSettings& settings,
                                     int threadsPerRank) {
#ifdef TARVO_DISTRIBUTED_SOLVE
  DistributedSolveSettings distributed;
  distributed.threadsPerRank = threadsPerRank;
  return runAtFrequencyDistributed(comm, antenna, frequencyMHz, settings, distributed);
#else
  (void)comm;
  (void)antenna;
  (void)settings;
  (void)threadsPerRank;
  // Returned without any MPI call, so each rank gets the same failure on its own.
  batch::FrequencyResult result;
  result.frequencyMHz = frequencyMHz;
  result.failure = "cannot be solved over the ranks: this tarvo-mpi was built without ScaLAPACK";
  return result;
#endif
}

}  // namespace tarvo::mpi
