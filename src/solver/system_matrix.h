#pragma once
// The system of the current solution in double precision: the impedance matrix plus wire
// loss and loads, the right-hand side from the sources (a current source's column moved
// to the right-hand side), and after the solution the voltages and currents at the
// sources, exactly as the built-in solver takes them.
#include <complex>
#include <vector>

#include "description/antenna_description.h"
#include "solver/complex_matrix.h"
#include "solver/pulse_layout.h"

namespace tarvo::solver {

struct SystemSources {
  std::vector<Complex> excitation;  // 1..N (index 0 unused)
  std::vector<Complex> selfZ;       // per source 1..S, current sources only
};

// Adds wire loss and loads to the diagonal of `matrix` and applies the sources. With
// load form "S" the loads are taken at j omega (omega in rad/s).
SystemSources buildSystem(const PulseLayout& layout,
                          const description::AntennaDescription& description, double omega,
                          ComplexMatrix& matrix);

struct DoubleSolution {
  std::vector<Complex> currents;    // 1..N
  std::vector<Complex> excitation;  // 1..N: the voltage at the source pulses
  double totalPower = 0;
};

// From the solved unknowns (0-based, N values): the voltage across every source, the
// current of every current source, the total power.
DoubleSolution postProcess(const PulseLayout& layout,
                           const description::AntennaDescription& description,
                           const std::vector<Complex>& unknowns, SystemSources sources);

}  // namespace tarvo::solver
