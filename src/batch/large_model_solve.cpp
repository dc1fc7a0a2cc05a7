#include "batch/large_model_solve.h"

#include <cmath>

#include "description/derived_values.h"
#include "largemodel/double_fill.h"
#include "largemodel/exchange_files.h"
#include "largemodel/factorisation.h"
#include "largemodel/memory_need.h"
#include "largemodel/parallel_for.h"
#include "largemodel/system_solution.h"
#include "solver/calculated_arrays.h"

namespace tarvo::batch {

std::int64_t largeModelBytes(const PreparedAntenna& antenna) {
  return largemodel::largeModelMemoryNeed(antenna.layout.pulseCount,
                                          antenna.description.groundType != 'F', 1, true)
      .resident;
}

std::int64_t availableMemory() { return largemodel::availableMemoryBytes(); }

platform::MemoryVerdict largeModelMemoryCheck(const PreparedAntenna& antenna, int concurrent,
                                              int threadsEach) {
  return platform::checkMemory(largemodel::largeModelMemoryNeed(
      antenna.layout.pulseCount, antenna.description.groundType != 'F', threadsEach,
      largemodel::blasLoaded(), concurrent));
}

int largeModelFreeCores() { return largemodel::threadsForRun(nullptr); }

void setLargeModelBlasThreads(int threads) { largemodel::setBlasThreads(threads); }

std::string solveLargeModel(const PreparedAntenna& antenna, const description::AntennaDescription& d,
                            float frequencyMHz, const RunSettings& settings,
                            solver::CurrentSolution& solution) {
  if (const std::string problem = largemodel::lapackProblem(); !problem.empty()) return problem;
  const description::FrequencyValues frequency = description::frequencyValues(frequencyMHz);
  const solver::FillInputs fill{antenna.layout, d, frequency, settings.closeWireConst};
  largemodel::ComplexMatrix matrix;
  largemodel::fillDoubleMatrix(fill, largemodel::FillControl{settings.largeModelThreads, nullptr, {}},
                               matrix);
  for (const largemodel::Complex& z : matrix.values) {
    if (!std::isfinite(z.real()) || !std::isfinite(z.imag())) {
      return "the impedance matrix is not finite (an impossible geometry)";
    }
  }
  largemodel::SingleSolution result;
  switch (largemodel::solveSystem(antenna.layout, d, double(frequencyMHz) * double(description::kTwoPiMega),
                                  matrix, nullptr, {}, result)) {
    case largemodel::SolveOutcome::Solved:
      break;
    case largemodel::SolveOutcome::Singular:
      return "the system of this antenna is singular";
    case largemodel::SolveOutcome::Stopped:
    case largemodel::SolveOutcome::NotFinite:
      return "the currents of this antenna are not finite";
  }
  solution.currents = std::move(result.currents);
  solution.excitation = std::move(result.excitation);
  solution.totalPower = solver::arrays::totalPowerAtSources(d, solution);
  return {};
}

}  // namespace tarvo::batch
