#pragma once
// The networks (transmission lines and two-ports) in the system of the current solution.
//
// Each port of a network lies across the gap of its pulse p: the port voltage V_m is
// the gap voltage of p (in the pulse's direction), and the current I_k into the port is
// taken from the antenna's current there. The pulse rows become
//
//   Z' x = E + sum over port pulses m without a source of J_m V_m e(p_m)
//
// (J = 2 on a ground pulse, as for a source), so with g_m = Z'^-1 e(p_m) and x0 = Z'^-1 E
// the currents are x = x0 + sum_m J_m V_m g_m. The unknowns V_m and I_k then solve a
// small system of one row per port pulse and two per network:
//
//   a port pulse without a source:  x(p_m) + sum of I_k of the ports at m = 0
//   a port pulse with a voltage source V:  V_m = V (the source is across the port, in
//                                            parallel with the network, and delivers
//                                            x(p_m) + sum of I_k)
//   a two-port:  I_a = Y11 V_a + Y12 V_b,  I_b = Y12 V_a + Y22 V_b
//   a line of characteristic impedance Z (crossed when given negative: s = -1, else 1),
//   length l (0: the distance between the two pulse centres), theta = omega l / c, with
//   the shunt admittances Y1, Y2 across its ports, in the chain form that stays regular
//   at every length (a line of half a wavelength has no Y or Z parameters), on the
//   line's own port currents i1 = I_a - Y1 V_a and i2 = s (I_b - Y2 V_b):
//     V_a = cos(theta) s V_b - j Z sin(theta) i2
//     i1  = j sin(theta) / Z s V_b - cos(theta) i2
//
// The letters: Z' the factorised system matrix, E the right-hand side, x the unknowns
// (`unknowns`), m a port pulse, k a port, V_m `portVoltages`, I_k the port currents.
#include <complex>
#include <vector>

#include "description/antenna_description.h"
#include "solver/complex_matrix.h"
#include "solver/factorisation.h"
#include "solver/pulse_layout.h"

namespace tarvo::solver {

struct NetworkSolution {
  // 1..N: the current the networks take at each port pulse (at a source's pulse the
  // source delivers the pulse current plus this); empty without networks.
  std::vector<Complex> networkCurrents;
  double networkPower = 0;  // watts into all network ports together
};

// The electrical length in radians of line `network` at omega (rad/s).
double lineAngle(const description::Network& network, const PulseLayout& layout, double omega);

// Corrects `unknowns` (x0 on entry, N values) for the networks of `d`, whose ports have
// been placed. False when their small system is singular.
bool applyNetworks(const PulseLayout& layout, const description::AntennaDescription& d,
                   double omega, const ComplexMatrix& factorised, const Factors& factors,
                   std::vector<Complex>& unknowns, NetworkSolution& solution);

}  // namespace tarvo::solver
