/*
 * Turns a filled impedance matrix into currents: builds the system on it, factorises, solves, then
 * narrows the double results to singles. The steps share one matrix, so their order is fixed, and
 * the sources made while building supply the right-hand side. A stop, a singular matrix or a NaN
 * each ends the run early with its own outcome.
 */
#include "largemodel/system_solution.h"

#include <cfloat>
#include <chrono>
#include <cmath>

#include "largemodel/factorisation.h"
#include "largemodel/system_matrix.h"

namespace tarvo::largemodel {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

// Clamps to the range of a single, so 1e39 or infinity becomes FLT_MAX. A NaN fails both
// comparisons and passes through, which the check in solveSystem relies on.
float heldSingle(double x) {
  if (x > FLT_MAX) return FLT_MAX;
  if (x < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(x);
}

SolveOutcome solveSystem(const solver::PulseLayout& layout,
                         const description::AntennaDescription& description, double omega,
                         ComplexMatrix& matrix, const std::atomic<bool>* stop,
                         const std::function<void(const char*, double)>& progress, SingleSolution& solution) {
  const auto report = [&progress](const char* phase, double fraction) {
    if (progress) progress(phase, fraction);
  };
  auto start = Clock::now();
  SystemSources sources = buildSystem(layout, description, omega, matrix);
  Factors factors;
  if (factorise(matrix, factors, stop, [&report](double f) { report("factor", f); }) ==
      FactorOutcome::Stopped) {
    return SolveOutcome::Stopped;
  }
  // Set before the singular test, so a singular run still reports its time, which includes
  // building the system.
  solution.factorSeconds = secondsSince(start);
  if (factors.singularAt != 0) return SolveOutcome::Singular;
  start = Clock::now();
  report("solve", 0);
  // The excitation counts pulses from 1; the solver's vector starts at 0, so element 0 is left
  // out.
  std::vector<Complex> unknowns(sources.excitation.begin() + 1, sources.excitation.end());
  solveFactorised(matrix, factors, unknowns);
  const DoubleSolution result = postProcess(layout, description, unknowns, std::move(sources));
  solution.solveSeconds = secondsSince(start);
  report("solve", 1);

  const std::size_t n = std::size_t(layout.pulseCount);
  solution.currents.assign(n + 1, {});
  solution.excitation.assign(n + 1, {});
  for (std::size_t p = 1; p <= n; ++p) {
    solution.currents[p] = {heldSingle(result.currents[p].real()), heldSingle(result.currents[p].imag())};
    solution.excitation[p] = {heldSingle(result.excitation[p].real()),
                              heldSingle(result.excitation[p].imag())};
    for (float v : {solution.currents[p].real(), solution.currents[p].imag(), solution.excitation[p].real(),
                    solution.excitation[p].imag()}) {
      // The solution is only partly filled when this returns.
      if (std::isnan(v)) return SolveOutcome::NotFinite;
    }
  }
  return SolveOutcome::Solved;
}

}  // namespace tarvo::largemodel
