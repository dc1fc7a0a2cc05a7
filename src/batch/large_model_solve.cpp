#include "batch/large_model_solve.h"

#include "largemodel/exchange_files.h"
#include "solver/double_fill.h"
#include "solver/factorisation.h"
#include "solver/parallel_for.h"

namespace tarvo::batch {

std::int64_t largeModelBytes(const PreparedAntenna& antenna) {
  return solver::doubleFillBytes(antenna.layout.pulseCount, antenna.description.groundType != 'F');
}

std::int64_t availableMemory() { return largemodel::availableMemoryBytes(); }

int largeModelFreeCores() { return solver::threadsForRun(nullptr); }

void setLargeModelBlasThreads(int threads) { solver::setBlasThreads(threads); }

}  // namespace tarvo::batch
