/*
 * Takes one filled system from the impedance matrix to results in single precision. solveSystem
 * applies loads and sources, factorises in place, solves, corrects for networks, and passes the
 * double results through postProcess to roundSolution. The matrix is used up on the way: the solve
 * and the network correction read the factors left in it, so it must be filled again before
 * another call. Results may be read only after Solved, as the other outcomes can leave the
 * solution untouched or partly written.
 */
#include "solver/system_solution.h"

#include <cfloat>
#include <chrono>
#include <cmath>

#include "solver/factorisation.h"
#include "solver/network_system.h"
#include "solver/system_matrix.h"

namespace tarvo::solver {

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock does not jump when the system time is set, so the intervals hold.
double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

SolveOutcome solveSystem(const PulseLayout& layout,
                         const description::AntennaDescription& description, double omega,
                         ComplexMatrix& matrix, const std::atomic<bool>* stop,
                         const std::function<void(const char*, double)>& progress,
                         SingleSolution& solution, Factors* kept) {
  // `progress` may be empty, and calling an empty std::function would throw.
  const auto report = [&progress](const char* phase, double fraction) {
    if (progress) progress(phase, fraction);
  };
  auto start = Clock::now();
  SystemSources sources = buildSystem(layout, description, omega, matrix);
  Factors local;
  Factors& factors = kept ? *kept : local;
  if (factorise(matrix, factors, stop, [&report](double f) { report("factor", f); }) ==
      FactorOutcome::Stopped) {
    return SolveOutcome::Stopped;
  }
  // The clock started before buildSystem, so this time includes loads and sources; it is recorded
  // for a singular system as well.
  solution.factorSeconds = secondsSince(start);
  // This has to be tested before the solve, whose back substitution divides by the pivots.
  if (factors.singularAt != 0) return SolveOutcome::Singular;
  start = Clock::now();
  report("solve", 0);
  // Drops the unused slot 0, so 4 excitation values give 3 unknowns. It is a copy because the
  // excitation itself still goes on to postProcess.
  std::vector<Complex> unknowns(sources.excitation.begin() + 1, sources.excitation.end());
  solveFactorised(matrix, factors, unknowns);
  NetworkSolution networks;
  if (!description.networks.empty() &&
      !applyNetworks(layout, description, omega, matrix, factors, unknowns, networks)) {
    return SolveOutcome::Singular;
  }
  // Copied before `sources` is moved from in the next statement, since roundSolution needs the
  // self terms as well.
  const std::vector<Complex> selfZ = sources.selfZ;
  const DoubleSolution result =
      postProcess(layout, description, unknowns, std::move(sources), std::move(networks));
  solution.solveSeconds = secondsSince(start);
  report("solve", 1);
  return roundSolution(result, selfZ, layout.pulseCount, solution);
}

SolveOutcome roundSolution(const DoubleSolution& result, const std::vector<Complex>& selfZ,
                           int pulseCount, SingleSolution& solution) {
  const std::size_t n = std::size_t(pulseCount);
  solution.currents.assign(n + 1, {});
  solution.excitation.assign(n + 1, {});
  // The currents go on as singles: a value beyond their range (at absurd frequencies or
  // sizes) is refused, never held at the largest single as if it were a result.
  const auto single = [](double x) { return std::fabs(x) <= FLT_MAX; };
  // Both parts must have passed the range test first. NaN fails that test too, as its comparison
  // is false, and 1e39 fails it because the largest single is about 3.4e38.
  const auto rounded = [](const Complex& v) {
    return std::complex<float>(static_cast<float>(v.real()), static_cast<float>(v.imag()));
  };
  for (std::size_t p = 1; p <= n; ++p) {
    for (const Complex& v : {result.currents[p], result.excitation[p]}) {
      if (!single(v.real()) || !single(v.imag())) return SolveOutcome::NotFinite;
    }
    solution.currents[p] = rounded(result.currents[p]);
    solution.excitation[p] = rounded(result.excitation[p]);
  }
  solution.sourceSelfZ.assign(selfZ.size(), {});
  // The slots of voltage sources, and slot 0, hold zero and pass through as zero.
  for (std::size_t s = 0; s < selfZ.size(); ++s) {
    if (!single(selfZ[s].real()) || !single(selfZ[s].imag())) return SolveOutcome::NotFinite;
    solution.sourceSelfZ[s] = rounded(selfZ[s]);
  }
  if (!single(result.totalPower)) return SolveOutcome::NotFinite;
  solution.totalPower = static_cast<float>(result.totalPower);
  // Cleared so that a solution object used again does not keep the network currents of an earlier
  // run.
  solution.networkCurrents.clear();
  for (const Complex& v : result.networks.networkCurrents) {
    if (!single(v.real()) || !single(v.imag())) return SolveOutcome::NotFinite;
    solution.networkCurrents.push_back(rounded(v));
  }
  if (!single(result.networks.networkPower)) return SolveOutcome::NotFinite;
  solution.networkPower = static_cast<float>(result.networks.networkPower);
  return SolveOutcome::Solved;
}

}  // namespace tarvo::solver
