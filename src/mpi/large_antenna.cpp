#include "mpi/large_antenna.h"

#ifdef TARVO_DISTRIBUTED_SOLVE
#include "mpi/distributed_solve.h"
#endif

namespace tarvo::mpi {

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
  return pulses > kDistributedPulses;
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
  batch::FrequencyResult result;
  result.frequencyMHz = frequencyMHz;
  result.failure = "cannot be solved over the ranks: this tarvo-mpi was built without ScaLAPACK";
  return result;
#endif
}

}  // namespace tarvo::mpi
