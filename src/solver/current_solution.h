#pragma once
// The pulse currents: the impedance matrix plus wire loss and loads, excited by the
// sources (system_matrix.h), factorised and solved in double precision with LAPACK
// (system_solution.h). The results are held as singles, as the calculated-arrays and
// exchange files hold them and the tables show them.
#include <complex>
#include <string>
#include <vector>

#include "description/antenna_description.h"
#include "description/derived_values.h"
#include "solver/calc_progress.h"
#include "solver/factorisation.h"
#include "solver/impedance_matrix.h"
#include "solver/pulse_layout.h"

namespace tarvo::solver {

struct CurrentSolution {
  std::vector<std::complex<float>> currents;     // amperes, 1..N (index 0 unused)
  std::vector<std::complex<float>> excitation;   // after solving: the voltage at source pulses
  std::vector<std::complex<float>> sourceSelfZ;  // per source 1..S, current sources only
  float totalPower = 0;                          // watts; never exactly 0
  // With networks: 1..N, the current the networks take at each port pulse (a source on
  // a port delivers its pulse's current plus this), and the power into them (watts);
  // empty and 0 without networks.
  std::vector<std::complex<float>> networkCurrents;
  float networkPower = 0;
  bool valid() const { return currents.size() > 1; }
};

// The current a source on `pulse` delivers: the pulse's current plus the current the
// networks take there; 0 outside 1..N.
std::complex<float> deliveredCurrent(const CurrentSolution& solution, int pulse);

// True when the solution holds currents and every current and the total power are
// finite numbers. A system that is singular, or whose currents lie beyond the single's
// range (values far outside any real antenna, a diameter of 1e20 m), leaves no currents,
// and such a solution must not reach a table.
bool solutionFinite(const CurrentSolution& solution);

// Why the results of a finite solution cannot be shown, or "" when they can. A value
// beyond the single range is held at the largest single (a source of -3E38 V gives a
// total power of 3.4028E+38 watts): such a number is no result, and the calculation
// ends with the cause named: "the source amplitude -3.E+38 V of source 1 is too large".
std::string solutionRangeProblem(const description::AntennaDescription& description,
                                 const CurrentSolution& solution);
// The source amplitude named as the cause of results no single holds, or "" when no
// source is that large: the results grow with the amplitudes, so from
// kLargeSourceAmplitude on they are the source's doing. The double-precision solution
// refuses such results itself (no currents), and the caller names the cause with this.
std::string largeSourceCause(const description::AntennaDescription& description);
// From this amplitude (volts or amperes) on, results too large are the source's doing.
inline constexpr float kLargeSourceAmplitude = 1e10f;

// The working matrix and factors, kept between calculations so a repeated solution does
// not allocate; their contents mean nothing outside solveCurrents.
struct SolverWorkspace {
  ImpedanceMatrix work;
  Factors factors;
};

struct SolveInputs {
  const PulseLayout& layout;
  const ImpedanceMatrix& matrix;
  description::FrequencyValues frequency;
};

// Skin-effect resistance per metre of a wire of diameter `diameter` (metres); 0 when the
// resistivity is 0.
float lossPerMetre(float resistivity, float relativePermeability, float frequencyMHz,
                   float diameter);

// The same in double precision (the large-model program).
double lossPerMetreDouble(double resistivity, double relativePermeability, double frequencyMHz,
                          double diameter);

// A Laplace load's R + jX at j omega in double: N(j omega) / D(j omega), or
// 1e20 + j1e20 when D is 0 there; not limited in size.
std::complex<double> laplaceLoadOhms(const description::Load& load, double omega);

// A source's complex value from its amplitude and phase, in single or double precision.
std::complex<float> sourceValue(const description::Source& source);
std::complex<double> sourceValueDouble(const description::Source& source);

// Evaluates every Laplace load at j omega into its resistance and reactance
// (1e20 + j1e20 when the denominator is 0 there). Only for load form "S".
void evaluateLaplaceLoads(description::AntennaDescription& description, float omega);

// Builds and solves the system. With load form "S" the loads' resistance and reactance
// are set to their values at the working frequency first. `progress` is polled and told
// the fraction done after each panel of the factorisation. On abort `solution` is left
// invalid (currents empty) and the outcome is Aborted; a singular system or currents
// beyond the single's range also leave it invalid, with the outcome Done.
CalcOutcome solveCurrents(const SolveInputs& inputs, description::AntennaDescription& description,
                          CurrentSolution& solution, SolverWorkspace& workspace,
                          const CalcProgress& progress = {});

// The same on the impedance matrix already in `workspace.work` (filled there when the
// matrix is not needed again: a large antenna then holds one matrix, not two); it holds
// the factors afterwards.
CalcOutcome solveCurrentsInPlace(const PulseLayout& layout, description::FrequencyValues frequency,
                                 description::AntennaDescription& description,
                                 CurrentSolution& solution, SolverWorkspace& workspace,
                                 const CalcProgress& progress = {});

// The solution of solveSystem as the current solution holds it (a total power of exactly
// 0 held as the smallest one).
struct SingleSolution;
void takeSingleSolution(SingleSolution&& single, CurrentSolution& solution);

}  // namespace tarvo::solver
