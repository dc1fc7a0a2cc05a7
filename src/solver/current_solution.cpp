#include "solver/current_solution.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "description/number_text.h"
#include "solver/result_tables.h"
#include "solver/system_solution.h"

namespace tarvo::solver {

using description::AntennaDescription;
using description::Load;
using description::Source;

namespace {

constexpr float kMu0 = 1.2566366e-6f;
constexpr float kPiMega = 3141593.0f;
constexpr float kDegreesToRadians = 0.01745329f;
constexpr float kOpenCircuitOhms = 1e20f;
constexpr float kSmallestTotalPower = 1e-10f;

// A load impedance is held at the open-circuit value at most; larger values (a Laplace
// load with a very high power of s) would not fit the single or the tables.
float limitedOhms(double x) {
  if (x > kOpenCircuitOhms) return kOpenCircuitOhms;
  if (x < -kOpenCircuitOhms) return -kOpenCircuitOhms;
  return static_cast<float>(x);
}

// p(j omega) / omega^shift for the coefficients of s^0 .. s^5: even powers give the real
// part with alternating signs, odd powers the imaginary part. Zero coefficients are
// skipped so a power of omega too large for any product never meets a zero.
std::complex<double> polynomialAtJOmega(const std::array<float, 6>& coefficients, double omega,
                                        int shift) {
  double real = 0, imag = 0;
  for (int n = 0; n < 6; ++n) {
    const float c = coefficients[static_cast<std::size_t>(n)];
    if (c == 0.0f) continue;
    const double term = static_cast<double>(c) * std::pow(omega, n - shift);
    switch (n % 4) {
      case 0: real += term; break;
      case 1: imag += term; break;
      case 2: real -= term; break;
      default: imag -= term; break;
    }
  }
  return {real, imag};
}

// The highest power of s with a coefficient in either polynomial of the load.
int highestPower(const Load& load) {
  for (int n = 5; n > 0; --n) {
    const auto i = static_cast<std::size_t>(n);
    if (load.numerator[i] != 0.0f || load.denominator[i] != 0.0f) return n;
  }
  return 0;
}

template <class T>
std::complex<T> sourceValueIn(const Source& source) {
  const T angle = T(source.phaseDeg) * T(kDegreesToRadians);
  return {T(source.amplitude) * std::cos(angle), T(source.amplitude) * std::sin(angle)};
}

template <class T>
T lossPerMetreIn(T resistivity, T relativePermeability, T frequencyMHz, T diameter) {
  if (resistivity == 0) return 0;
  const T skinDepth =
      std::sqrt(resistivity / (relativePermeability * frequencyMHz * T(kMu0) * T(kPiMega)));
  // A wire thicker than twice the skin depth conducts in an annulus one skin depth deep.
  const T pi = T(description::kPi);
  const T area = diameter <= 2 * skinDepth ? pi * diameter * diameter / 4
                                           : pi * skinDepth * (diameter - skinDepth);
  return resistivity / area;
}

void invalidate(CurrentSolution& solution) {
  solution.currents.clear();
  solution.excitation.clear();
  solution.sourceSelfZ.clear();
  solution.networkCurrents.clear();
  solution.totalPower = 0;
  solution.networkPower = 0;
}

}  // namespace

float lossPerMetre(float resistivity, float relativePermeability, float frequencyMHz,
                   float diameter) {
  return lossPerMetreIn<float>(resistivity, relativePermeability, frequencyMHz, diameter);
}

double lossPerMetreDouble(double resistivity, double relativePermeability, double frequencyMHz,
                          double diameter) {
  return lossPerMetreIn<double>(resistivity, relativePermeability, frequencyMHz, diameter);
}

std::complex<double> laplaceLoadOhms(const Load& load, double omega) {
  // Above 1 rad/s both polynomials are divided by the highest power of omega they hold:
  // the ratio is the same, and no power, product or square can overflow (at 1e20 MHz an
  // s^5 term would, and the impedance would come out NaN).
  const int shift = omega > 1 ? highestPower(load) : 0;
  const std::complex<double> numerator = polynomialAtJOmega(load.numerator, omega, shift);
  const std::complex<double> denominator = polynomialAtJOmega(load.denominator, omega, shift);
  const double divisor = std::norm(denominator);
  if (divisor == 0.0) return {kOpenCircuitOhms, kOpenCircuitOhms};
  const double nr = numerator.real(), ni = numerator.imag();
  const double dr = denominator.real(), di = denominator.imag();
  return {(nr * dr + ni * di) / divisor, (ni * dr - nr * di) / divisor};
}

std::complex<float> sourceValue(const Source& source) { return sourceValueIn<float>(source); }
std::complex<double> sourceValueDouble(const Source& source) {
  return sourceValueIn<double>(source);
}

void evaluateLaplaceLoads(AntennaDescription& description, float omega) {
  for (Load& load : description.loads) {
    const std::complex<double> ohms = laplaceLoadOhms(load, omega);
    load.resistance = limitedOhms(ohms.real());
    load.reactance = limitedOhms(ohms.imag());
  }
}

CalcOutcome solveCurrents(const SolveInputs& inputs, AntennaDescription& description,
                          CurrentSolution& solution, SolverWorkspace& workspace,
                          const CalcProgress& progress) {
  const int n = inputs.matrix.size;
  if (n < 1 || n != inputs.layout.pulseCount) {
    // No matrix for this layout: nothing can be solved.
    invalidate(solution);
    return CalcOutcome::Aborted;
  }
  ImpedanceMatrix& work = workspace.work;
  work.size = n;
  work.values.assign(inputs.matrix.values.begin(), inputs.matrix.values.end());
  return solveCurrentsInPlace(inputs.layout, inputs.frequency, description, solution, workspace,
                              progress);
}

CalcOutcome solveCurrentsInPlace(const PulseLayout& layout, description::FrequencyValues frequency,
                                 AntennaDescription& description, CurrentSolution& solution,
                                 SolverWorkspace& workspace, const CalcProgress& progress) {
  invalidate(solution);
  ImpedanceMatrix& work = workspace.work;
  const int n = work.size;
  if (n < 1 || n != layout.pulseCount || work.values.size() != std::size_t(n) * std::size_t(n)) {
    return CalcOutcome::Aborted;
  }
  // Omega from the working frequency in double, as the large-model program takes it.
  const double omega =
      static_cast<double>(frequency.frequencyMHz) * static_cast<double>(description::kTwoPiMega);
  if (description::laplaceLoads(description)) evaluateLaplaceLoads(description, frequency.omega);

  std::atomic<bool> stop{progress.shouldAbort()};
  if (stop) return CalcOutcome::Aborted;
  // Without OpenBLAS nothing can be factorised: no currents.
  if (!factorisationProblem(n).empty()) return CalcOutcome::Done;
  const auto factorProgress = [&progress, &stop](const char* phase, double fraction) {
    if (std::string_view(phase) != "factor") return;
    if (progress.shouldAbort()) stop = true;
    progress.done(fraction);
  };
  SingleSolution single;
  const SolveOutcome outcome = solveSystem(layout, description, omega, work, &stop, factorProgress,
                                           single, &workspace.factors);
  // A request to stop during the last panel counts as well.
  if (outcome == SolveOutcome::Stopped || stop) return CalcOutcome::Aborted;
  if (outcome != SolveOutcome::Solved) return CalcOutcome::Done;
  takeSingleSolution(std::move(single), solution);
  return CalcOutcome::Done;
}

void takeSingleSolution(SingleSolution&& single, CurrentSolution& solution) {
  solution.currents = std::move(single.currents);
  solution.excitation = std::move(single.excitation);
  solution.sourceSelfZ = std::move(single.sourceSelfZ);
  solution.networkCurrents = std::move(single.networkCurrents);
  solution.networkPower = single.networkPower;
  solution.totalPower = single.totalPower == 0.0f ? kSmallestTotalPower : single.totalPower;
}

std::string solutionRangeProblem(const AntennaDescription& description,
                                 const CurrentSolution& solution) {
  const auto atLimit = [](float x) { return !(std::fabs(x) < FLT_MAX); };
  bool beyond = atLimit(solution.totalPower);
  for (const auto* values : {&solution.currents, &solution.excitation}) {
    for (const auto& value : *values)
      beyond = beyond || atLimit(value.real()) || atLimit(value.imag());
  }
  // Each source's own power and impedance, as its table computes them (a source current
  // just above the table's open-circuit limit with a voltage of 3E+38 V gives an
  // impedance no single holds).
  const int n = static_cast<int>(solution.currents.size()) - 1;
  for (int k = 1; k <= static_cast<int>(description.sources.size()); ++k) {
    const Source& source = description.sources[static_cast<std::size_t>(k - 1)];
    if (source.pulse < 1 || source.pulse > n) continue;
    const std::complex<double> v = solution.excitation[static_cast<std::size_t>(source.pulse)];
    const std::complex<double> i = deliveredCurrent(solution, source.pulse);
    beyond = beyond || !(std::fabs((v * std::conj(i)).real()) < FLT_MAX);
    const PortValues shown = portValues(PortKind::Source, k, description, solution);
    beyond =
        beyond || atLimit(shown.resistance) || atLimit(shown.reactance) || atLimit(shown.power);
  }
  if (!beyond) return {};
  // The results grow with the amplitudes (the power with their squares): with an
  // amplitude of a real antenna the cause is the system itself, nearly singular.
  const std::string cause = largeSourceCause(description);
  return cause.empty() ? "the system of this antenna is nearly singular" : cause;
}

std::string largeSourceCause(const AntennaDescription& description) {
  int largest = 0;
  for (int k = 1; k <= static_cast<int>(description.sources.size()); ++k) {
    if (largest == 0 || std::fabs(description.sources[std::size_t(k - 1)].amplitude) >
                            std::fabs(description.sources[std::size_t(largest - 1)].amplitude)) {
      largest = k;
    }
  }
  const Source* source = largest > 0 ? &description.sources[std::size_t(largest - 1)] : nullptr;
  if (source == nullptr || !(std::fabs(source->amplitude) >= kLargeSourceAmplitude)) return {};
  return "the source amplitude " + standardNumberTrimmed(source->amplitude) +
         (source->type == 'V' ? " V" : " A") + " of source " + std::to_string(largest) +
         " is too large";
}

std::complex<float> deliveredCurrent(const CurrentSolution& solution, int pulse) {
  if (pulse < 1 || pulse >= static_cast<int>(solution.currents.size())) return {};
  const auto at = static_cast<std::size_t>(pulse);
  std::complex<float> current = solution.currents[at];
  if (at < solution.networkCurrents.size()) current += solution.networkCurrents[at];
  return current;
}

bool solutionFinite(const CurrentSolution& solution) {
  if (!solution.valid()) return false;
  for (const auto& value : solution.currents) {
    if (!std::isfinite(value.real()) || !std::isfinite(value.imag())) return false;
  }
  return std::isfinite(solution.totalPower);
}

}  // namespace tarvo::solver
