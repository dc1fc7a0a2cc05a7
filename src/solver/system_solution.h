#pragma once
// The currents of a filled system: loads and sources applied, LU factorisation and
// solution through LAPACK, the source voltages, and the results held as singles as the
// exchange files and the program's tables hold them. Used by the large-model program
// and, in-process, by the batch run.
//
// The solution: the system (Z + Z_loss + Z_load) x = E of system_matrix.h is factorised
// as P Z' = L U (LU with partial pivoting, complex double, column-major) and solved by
// forward and back substitution, L y = P E, U x = y. A zero pivot is refused (Singular),
// never divided through. With networks the solution is corrected for them as
// network_system.h describes (a singular network system is Singular too). The results are rounded
// to singles only at the end; one beyond a single's range is refused (NotFinite). Letters: Z'
// `matrix` (the factors afterwards), the pivots P `factors`, E `sources.excitation`, x `unknowns`.
#include <atomic>
#include <complex>
#include <functional>
#include <vector>

#include "description/antenna_description.h"
#include "solver/complex_matrix.h"
#include "solver/factorisation.h"
#include "solver/pulse_layout.h"
#include "solver/system_matrix.h"

namespace tarvo::solver {

enum class SolveOutcome { Solved, Stopped, Singular, NotFinite };

struct SingleSolution {
  std::vector<std::complex<float>> currents;     // 1..N (index 0 unused)
  std::vector<std::complex<float>> excitation;   // 1..N: the voltage at the source pulses
  std::vector<std::complex<float>> sourceSelfZ;  // per source 1..S, current sources only
  float totalPower = 0;                          // watts, from the double solution
  // With networks: 1..N, the current the networks take at each port pulse, and the
  // power into them; empty and 0 without.
  std::vector<std::complex<float>> networkCurrents;
  float networkPower = 0;
  double factorSeconds = 0, solveSeconds = 0;
};

// Solves the system of `matrix` (the impedance matrix without loads; it holds the factors
// afterwards) at omega (rad/s). `progress` gets "factor" and "solve" with the fraction
// done; `stop` is looked at between panels of the factorisation. `factors`, when given,
// holds the pivots (kept between solutions so they are not allocated again).
SolveOutcome solveSystem(const PulseLayout& layout,
                         const description::AntennaDescription& description, double omega,
                         ComplexMatrix& matrix, const std::atomic<bool>* stop,
                         const std::function<void(const char* phase, double fraction)>& progress,
                         SingleSolution& solution, Factors* factors = nullptr);

// The double solution as singles into `solution` (currents, voltages, the current
// sources' self terms, the powers); NotFinite when a value lies beyond a single's range.
SolveOutcome roundSolution(const DoubleSolution& result, const std::vector<Complex>& selfZ,
                           int pulseCount, SingleSolution& solution);

}  // namespace tarvo::solver
