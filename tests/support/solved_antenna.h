#pragma once
// An antenna filled and solved by the built-in solver, as the program does it: the pulse
// layout, the placement of sources and loads, the impedance matrix and the currents. The
// outcomes are returned, not checked, so each test asserts what it relies on.
#include "description/antenna_description.h"
#include "description/derived_values.h"
#include "solver/current_solution.h"
#include "solver/geometry.h"
#include "solver/impedance_matrix.h"
#include "solver/placement.h"
#include "solver/pulse_layout.h"

namespace tarvo::testing {

struct SolveOptions {
  bool checkGeometry = false;  // write the wires' statuses first, as the checks before a run
  float closeWireConst = 1.0001f;
  int threads = 1;  // of the fill
};

struct SolvedAntenna {
  description::AntennaDescription d;  // as the solution left it
  solver::PulseLayout layout;
  solver::PlacementFlags placement;
  description::FrequencyValues frequency;
  solver::ImpedanceMatrix matrix;
  solver::CurrentSolution solution;
  solver::CalcOutcome fillOutcome = solver::CalcOutcome::Done;
  solver::CalcOutcome solveOutcome = solver::CalcOutcome::Done;
};

inline SolvedAntenna solveAntenna(description::AntennaDescription d, SolveOptions options = {}) {
  SolvedAntenna s;
  if (options.checkGeometry) solver::checkGeometry(d);
  s.layout = solver::buildPulseLayout(d);
  s.placement = solver::placeAll(d, s.layout);
  s.frequency = description::frequencyValues(d.frequencyMHz);
  s.fillOutcome = solver::fillImpedanceMatrix(
      solver::FillInputs{s.layout, d, s.frequency, options.closeWireConst}, s.matrix, {},
      options.threads);
  solver::SolverWorkspace workspace;
  s.solveOutcome = solver::solveCurrents(solver::SolveInputs{s.layout, s.matrix, s.frequency}, d,
                                         s.solution, workspace);
  s.d = std::move(d);
  return s;
}

}  // namespace tarvo::testing
