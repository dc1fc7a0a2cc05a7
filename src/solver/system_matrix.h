#pragma once
// The system of the current solution in double precision: the impedance matrix plus wire
// loss and loads, the right-hand side from the sources (a current source's column moved
// to the right-hand side), and after the solution the voltages and currents at the
// sources, exactly as the built-in solver takes them.
//
// The system. With Z the impedance matrix, the unknowns x solve
//
//   (Z + Z_loss + Z_load) x = E
//
//   Z_loss(p, p) = (R'(W1) s(W1) + R'(W2) s(W2)) / 2        (W1, W2 the wires of p's halves)
//   R' = rho / area,  area = pi D^2 / 4 when D <= 2 delta, else pi delta (D - delta),
//   delta = sqrt(rho / (mu_r f mu0 pi 1e6))                  (skin depth, f in MHz)
//   Z_load(p, p) = J (R + j X), J = 2 on a ground pulse, else 1; load form "S" takes
//   R + j X = N(j omega) / D(j omega) from the load's coefficients of s^0 .. s^5.
//
// A voltage source V at pulse e: E(e) = J V. A current source I0 at pulse e moves its
// known column to the right-hand side, E(f) -= I0 Z'(f, e) for every f, and zeroes that
// column but for the diagonal Z'(e, e) = Z_self; the unknown x(e) then stands for minus
// the source's voltage over Z_self. After the solution the source voltage is
// V = -x(e) Z_self (halved on a ground pulse) and the current at e is I0; every other
// current is x. The input power is P = sum over sources of Re(V conj(I)), with I the
// current the source delivers (at a network's port, the pulse's current plus the
// network's: network_system.h).
//
// The method's letters and the names:
//
//   Z, Z'          matrix (before / after loss, loads and moved columns)
//   x              unknowns (0-based), then DoubleSolution::currents
//   E              SystemSources::excitation, then the voltages at the source pulses
//   Z_self         SystemSources::selfZ
//   e, f           e, f (pulse numbers); V, I0: value (sourceValueDouble)
//   R' s           segmentLoss (lossPerMetreDouble times the segment length)
//   J              the 2.0 : 1.0 of a ground pulse
//   P              DoubleSolution::totalPower
#include <complex>
#include <functional>
#include <vector>

#include "description/antenna_description.h"
#include "solver/complex_matrix.h"
#include "solver/network_system.h"
#include "solver/pulse_layout.h"

namespace tarvo::solver {

struct SystemSources {
  std::vector<Complex> excitation;  // 1..N (index 0 unused)
  std::vector<Complex> selfZ;       // per source 1..S, current sources only
};

// The wire loss and the loads of the diagonal, handed one by one to `add(p, ohms)` in the
// order buildSystem adds them (several to one pulse possibly), for a matrix of n pulses.
using DiagonalAdd = std::function<void(int pulse, Complex ohms)>;
void addDiagonalTerms(const PulseLayout& layout, const description::AntennaDescription& description,
                      double omega, int n, const DiagonalAdd& add);

// Adds wire loss and loads to the diagonal of `matrix` and applies the sources. With
// load form "S" the loads are taken at j omega (omega in rad/s).
SystemSources buildSystem(const PulseLayout& layout,
                          const description::AntennaDescription& description, double omega,
                          ComplexMatrix& matrix);

struct DoubleSolution {
  std::vector<Complex> currents;    // 1..N
  std::vector<Complex> excitation;  // 1..N: the voltage at the source pulses
  double totalPower = 0;
  NetworkSolution networks;  // empty without networks
};

// From the solved unknowns (0-based, N values): the voltage across every source, the
// current of every current source, the total power. A source on a network's port
// delivers its pulse's current plus the current the networks take there.
DoubleSolution postProcess(const PulseLayout& layout,
                           const description::AntennaDescription& description,
                           const std::vector<Complex>& unknowns, SystemSources sources,
                           NetworkSolution networks = {});

}  // namespace tarvo::solver
