#pragma once
// The large-model program's calculation in memory, without its files: the fill in double
// precision, the system with loads and sources, the factorisation and the solution. For
// the tests that compare it with the built-in solver and with physics.
#include <vector>

#include "description/antenna_description.h"
#include "description/derived_values.h"
#include "solver/complex_matrix.h"
#include "solver/current_solution.h"
#include "solver/double_fill.h"
#include "solver/factorisation.h"
#include "solver/geometry.h"
#include "solver/parallel_for.h"
#include "solver/placement.h"
#include "solver/pulse_layout.h"
#include "solver/system_matrix.h"

namespace tarvo::largemodel::testing {
using namespace tarvo::solver;

struct DoubleSolved {
  description::AntennaDescription d;
  solver::PulseLayout layout;
  ComplexMatrix matrix;                // the impedance matrix itself
  ComplexMatrix system;                // with loss, loads and the current sources' columns moved
  std::vector<Complex> rightHandSide;  // 0-based
  std::vector<Complex> unknowns;       // 0-based, the solution of the system
  DoubleSolution solution;
};

// As the program does: the free cores, so tests running side by side do not make the
// BLAS threads spin against each other.
inline int testThreads() { return threadsForRun(nullptr); }

inline DoubleSolved solveInDouble(description::AntennaDescription d, bool keepSystem = true,
                                  bool useCopyShortcuts = true) {
  DoubleSolved s;
  solver::checkGeometry(d);
  s.layout = solver::buildPulseLayout(d);
  solver::placeAll(d, s.layout);
  const auto frequency = description::frequencyValues(d.frequencyMHz);
  solver::FillInputs inputs{s.layout, d, frequency, 1.0001f, useCopyShortcuts};
  FillControl control;
  control.threads = testThreads();
  fillDoubleMatrix(inputs, control, s.matrix);
  ComplexMatrix work = s.matrix;
  SystemSources sources =
      buildSystem(s.layout, d, double(d.frequencyMHz) * double(description::kTwoPiMega), work);
  if (keepSystem) s.system = work;
  s.rightHandSide.assign(sources.excitation.begin() + 1, sources.excitation.end());
  Factors factors;
  setBlasThreads(testThreads());
  factorise(work, factors, nullptr, {});
  s.unknowns = s.rightHandSide;
  solveFactorised(work, factors, s.unknowns);
  s.solution = postProcess(s.layout, d, s.unknowns, std::move(sources));
  s.d = d;
  return s;
}

// The double solution as the built-in solver's result type (for the far field).
inline solver::CurrentSolution asSingles(const DoubleSolution& solution) {
  solver::CurrentSolution single;
  for (const Complex& c : solution.currents)
    single.currents.emplace_back(static_cast<float>(c.real()), static_cast<float>(c.imag()));
  for (const Complex& c : solution.excitation)
    single.excitation.emplace_back(static_cast<float>(c.real()), static_cast<float>(c.imag()));
  single.totalPower = static_cast<float>(solution.totalPower);
  return single;
}

}  // namespace tarvo::largemodel::testing
