#include "solver/current_solution.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "description/number_text.h"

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

// A double result stored as a single: values beyond the single range are held at its
// largest finite value, so a near-singular system gives huge numbers, never infinities.
float toSingle(double x) {
  if (x > FLT_MAX) return FLT_MAX;
  if (x < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(x);
}

// A load impedance is held at the open-circuit value at most; larger values (a Laplace
// load with a very high power of s) would not fit the single or the tables.
float limitedOhms(double x) {
  if (x > kOpenCircuitOhms) return kOpenCircuitOhms;
  if (x < -kOpenCircuitOhms) return -kOpenCircuitOhms;
  return static_cast<float>(x);
}

bool isGroundPulse(const Pulse& pulse) { return pulse.halfWire1 + pulse.halfWire2 == 0; }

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

void addWireLoss(const SolveInputs& inputs, const AntennaDescription& description,
                 ImpedanceMatrix& work) {
  if (description.resistivity == 0.0f) return;
  const PulseLayout& layout = inputs.layout;
  const int wireCount = static_cast<int>(description.wires.size());
  // Resistance of one segment of each wire, 1-based.
  std::vector<float> segmentLoss(static_cast<std::size_t>(wireCount) + 1, 0.0f);
  for (int w = 1; w <= wireCount; ++w) {
    const float perMetre = lossPerMetre(description.resistivity, description.relativePermeability,
                                        inputs.frequency.frequencyMHz,
                                        description.wires[static_cast<std::size_t>(w - 1)].diameter);
    segmentLoss[static_cast<std::size_t>(w)] = perMetre * layout.segmentLength[static_cast<std::size_t>(w)];
  }
  for (int p = 1; p <= work.size; ++p) {
    const Pulse& pulse = layout.pulses[static_cast<std::size_t>(p)];
    const float first = segmentLoss[static_cast<std::size_t>(std::abs(pulse.halfWire1))];
    const float second = segmentLoss[static_cast<std::size_t>(std::abs(pulse.halfWire2))];
    work.re(p, p) += (first + second) / 2.0f;
  }
}

void addLoads(const PulseLayout& layout, const AntennaDescription& description,
              ImpedanceMatrix& work) {
  for (const Load& load : description.loads) {
    const int p = load.pulse;
    if (p < 1 || p > work.size) continue;  // the pre-calculation checks refuse these
    // A load on a ground pulse sits in the gap of the pulse and of its image.
    const float factor = isGroundPulse(layout.pulses[static_cast<std::size_t>(p)]) ? 2.0f : 1.0f;
    work.re(p, p) += factor * load.resistance;
    work.im(p, p) += factor * load.reactance;
  }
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

// The right-hand side from the sources. A current source's known current is moved to the
// right-hand side and its column cleared, so the unknown at its pulse becomes a variable
// from which the source voltage follows. Voltage sources add their value, so the result
// does not depend on the order of voltage and current sources.
void applySources(const PulseLayout& layout, const AntennaDescription& description,
                  ImpedanceMatrix& work, CurrentSolution& solution) {
  const int n = work.size;
  solution.excitation.assign(static_cast<std::size_t>(n) + 1, {0.0f, 0.0f});
  solution.sourceSelfZ.assign(description.sources.size() + 1, {0.0f, 0.0f});
  for (std::size_t s = 0; s < description.sources.size(); ++s) {
    const Source& source = description.sources[s];
    const int e = source.pulse;
    if (e < 1 || e > n) continue;  // the pre-calculation checks refuse these
    const std::complex<float> value = sourceValue(source);
    std::complex<float>& atPulse = solution.excitation[static_cast<std::size_t>(e)];
    if (source.type == 'V') {
      const float factor = isGroundPulse(layout.pulses[static_cast<std::size_t>(e)]) ? 2.0f : 1.0f;
      atPulse += factor * value;
      continue;
    }
    solution.sourceSelfZ[s + 1] = {work.re(e, e), work.im(e, e)};
    for (int f = 1; f <= n; ++f) {
      const float zr = work.re(f, e), zi = work.im(f, e);
      std::complex<float>& v = solution.excitation[static_cast<std::size_t>(f)];
      v = {v.real() - (value.real() * zr - value.imag() * zi),
           v.imag() - (value.real() * zi + value.imag() * zr)};
    }
    for (int f = 1; f <= n; ++f) {
      if (f == e) continue;
      work.re(f, e) = 0.0f;
      work.im(f, e) = 0.0f;
    }
  }
}

// Squared magnitude in double: the 1e20 open-circuit values would overflow a single.
double squaredMagnitude(float re, float im) {
  return static_cast<double>(re) * re + static_cast<double>(im) * im;
}

// In-place LU factorisation with partial pivoting on the two real arrays. The multipliers
// are stored below the diagonal; pivots[k] is the row exchanged with row k.
CalcOutcome eliminate(ImpedanceMatrix& work, std::vector<int>& pivots, const CalcProgress& progress) {
  const int n = work.size;
  pivots.assign(static_cast<std::size_t>(n) + 1, 0);
  const std::int64_t total = static_cast<std::int64_t>(n - 1) * n * (2 * n - 1);
  float* const re = work.zReal.data();
  float* const im = work.zImag.data();
  const std::size_t stride = static_cast<std::size_t>(n);

  for (int k = 1; k <= n - 1; ++k) {
    if (progress.shouldAbort()) return CalcOutcome::Aborted;
    const std::size_t col = static_cast<std::size_t>(k - 1);

    // A later row replaces the candidate only when strictly larger: ties keep the upper row.
    int pivotRow = k;
    double largest = squaredMagnitude(re[col * stride + col], im[col * stride + col]);
    for (int p = k + 1; p <= n; ++p) {
      const std::size_t at = static_cast<std::size_t>(p - 1) * stride + col;
      const double candidate = squaredMagnitude(re[at], im[at]);
      if (candidate > largest) {
        largest = candidate;
        pivotRow = p;
      }
    }
    pivots[static_cast<std::size_t>(k)] = pivotRow;
    if (pivotRow != k) {
      const std::size_t from = static_cast<std::size_t>(pivotRow - 1) * stride;
      const std::size_t to = col * stride;
      std::swap_ranges(re + from, re + from + stride, re + to);
      std::swap_ranges(im + from, im + from + stride, im + to);
    }

    const float* const pivotRe = re + col * stride;
    const float* const pivotIm = im + col * stride;
    const double ur = pivotRe[col], ui = pivotIm[col];
    double divisor = ur * ur + ui * ui;
    if (divisor == 0.0) divisor = 1.0;  // a zero pivot gives zero multipliers

    for (int i = k + 1; i <= n; ++i) {
      if (progress.shouldAbort()) return CalcOutcome::Aborted;
      float* const rowRe = re + static_cast<std::size_t>(i - 1) * stride;
      float* const rowIm = im + static_cast<std::size_t>(i - 1) * stride;
      const double ar = rowRe[col], ai = rowIm[col];
      const float mr = static_cast<float>((ar * ur + ai * ui) / divisor);
      const float mi = static_cast<float>((ai * ur - ar * ui) / divisor);
      rowRe[col] = mr;
      rowIm[col] = mi;
      for (std::size_t c = col + 1; c < stride; ++c) {
        const float kr = pivotRe[c], ki = pivotIm[c];
        rowRe[c] -= mr * kr - mi * ki;
        rowIm[c] -= mr * ki + mi * kr;
      }
    }

    const std::int64_t r = n - k;
    progress.done(1.0 - static_cast<double>(r * (r - 1) * (2 * r - 1)) / static_cast<double>(total));
  }
  return CalcOutcome::Done;
}

// Forward and back substitution on the factorised arrays. The sums are taken in double
// and stored as singles held within range, so a nearly singular system stays finite.
void substitute(const ImpedanceMatrix& work, const std::vector<int>& pivots,
                std::vector<std::complex<float>>& currents) {
  const int n = work.size;
  for (int k = 1; k <= n - 1; ++k) {
    std::swap(currents[static_cast<std::size_t>(k)],
              currents[static_cast<std::size_t>(pivots[static_cast<std::size_t>(k)])]);
  }
  const float* const re = work.zReal.data();
  const float* const im = work.zImag.data();
  const std::size_t stride = static_cast<std::size_t>(n);

  for (int i = 2; i <= n; ++i) {
    const float* const rowRe = re + static_cast<std::size_t>(i - 1) * stride;
    const float* const rowIm = im + static_cast<std::size_t>(i - 1) * stride;
    double sr = currents[static_cast<std::size_t>(i)].real();
    double si = currents[static_cast<std::size_t>(i)].imag();
    for (int m = 1; m < i; ++m) {
      const double xr = currents[static_cast<std::size_t>(m)].real();
      const double xi = currents[static_cast<std::size_t>(m)].imag();
      const double lr = rowRe[m - 1], li = rowIm[m - 1];
      sr -= lr * xr - li * xi;
      si -= lr * xi + li * xr;
    }
    currents[static_cast<std::size_t>(i)] = {toSingle(sr), toSingle(si)};
  }

  for (int i = n; i >= 1; --i) {
    const float* const rowRe = re + static_cast<std::size_t>(i - 1) * stride;
    const float* const rowIm = im + static_cast<std::size_t>(i - 1) * stride;
    double gr = currents[static_cast<std::size_t>(i)].real();
    double gi = currents[static_cast<std::size_t>(i)].imag();
    for (int o = i + 1; o <= n; ++o) {
      const double xr = currents[static_cast<std::size_t>(o)].real();
      const double xi = currents[static_cast<std::size_t>(o)].imag();
      const double ur = rowRe[o - 1], ui = rowIm[o - 1];
      gr -= ur * xr - ui * xi;
      gi -= ur * xi + ui * xr;
    }
    const double ur = rowRe[i - 1], ui = rowIm[i - 1];
    double divisor = ur * ur + ui * ui;
    if (divisor == 0.0) divisor = 1.0;  // a zero pivot gives a zero current
    currents[static_cast<std::size_t>(i)] = {toSingle((gr * ur + gi * ui) / divisor),
                                             toSingle((gi * ur - gr * ui) / divisor)};
  }
}

// Voltage across every source, the current of every current source, and the total power.
void postProcess(const PulseLayout& layout, const AntennaDescription& description,
                 CurrentSolution& solution) {
  const int n = static_cast<int>(solution.currents.size()) - 1;
  for (std::size_t s = 0; s < description.sources.size(); ++s) {
    const Source& source = description.sources[s];
    const int e = source.pulse;
    if (e < 1 || e > n) continue;
    const std::size_t at = static_cast<std::size_t>(e);
    const std::complex<float> value = sourceValue(source);
    if (source.type == 'V') {
      solution.excitation[at] = value;
      continue;
    }
    // The unknown at a current source's pulse is minus its voltage over the self term.
    const std::complex<double> x = solution.currents[at];
    const std::complex<double> self = solution.sourceSelfZ[s + 1];
    std::complex<double> voltage = -x * self;
    if (isGroundPulse(layout.pulses[at])) voltage /= 2.0;
    solution.excitation[at] = {toSingle(voltage.real()), toSingle(voltage.imag())};
    solution.currents[at] = value;
  }

  double power = 0;
  for (const Source& source : description.sources) {
    const int e = source.pulse;
    if (e < 1 || e > n) continue;
    const std::complex<float> v = solution.excitation[static_cast<std::size_t>(e)];
    const std::complex<float> i = solution.currents[static_cast<std::size_t>(e)];
    power += static_cast<double>(v.real()) * i.real() + static_cast<double>(v.imag()) * i.imag();
  }
  solution.totalPower = toSingle(power);
  if (solution.totalPower == 0.0f) solution.totalPower = kSmallestTotalPower;
}

void invalidate(CurrentSolution& solution) {
  solution.currents.clear();
  solution.excitation.clear();
  solution.sourceSelfZ.clear();
  solution.totalPower = 0;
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
  work.zReal.assign(inputs.matrix.zReal.begin(), inputs.matrix.zReal.end());
  work.zImag.assign(inputs.matrix.zImag.begin(), inputs.matrix.zImag.end());

  addWireLoss(inputs, description, work);
  if (description.loadForm == 'S') evaluateLaplaceLoads(description, inputs.frequency.omega);
  addLoads(inputs.layout, description, work);
  applySources(inputs.layout, description, work, solution);

  if (eliminate(work, workspace.pivots, progress) == CalcOutcome::Aborted) {
    invalidate(solution);
    return CalcOutcome::Aborted;
  }
  solution.currents = solution.excitation;
  substitute(work, workspace.pivots, solution.currents);
  postProcess(inputs.layout, description, solution);
  return CalcOutcome::Done;
}

std::string solutionRangeProblem(const AntennaDescription& description,
                                 const CurrentSolution& solution) {
  const auto atLimit = [](float x) { return !(std::fabs(x) < FLT_MAX); };
  bool beyond = atLimit(solution.totalPower);
  for (const auto* values : {&solution.currents, &solution.excitation}) {
    for (const auto& value : *values) beyond = beyond || atLimit(value.real()) || atLimit(value.imag());
  }
  // Each source's own power, as its table computes it.
  const int n = static_cast<int>(solution.currents.size()) - 1;
  for (const Source& source : description.sources) {
    if (source.pulse < 1 || source.pulse > n) continue;
    const std::complex<double> v = solution.excitation[static_cast<std::size_t>(source.pulse)];
    const std::complex<double> i = solution.currents[static_cast<std::size_t>(source.pulse)];
    beyond = beyond || !(std::fabs((v * std::conj(i)).real()) < FLT_MAX);
  }
  if (!beyond) return {};
  int largest = 0;
  for (int k = 1; k <= static_cast<int>(description.sources.size()); ++k) {
    if (largest == 0 || std::fabs(description.sources[std::size_t(k - 1)].amplitude) >
                            std::fabs(description.sources[std::size_t(largest - 1)].amplitude)) {
      largest = k;
    }
  }
  // The results grow with the amplitudes (the power with their squares): with an
  // amplitude of a real antenna the cause is the system itself, nearly singular.
  const Source* source = largest > 0 ? &description.sources[std::size_t(largest - 1)] : nullptr;
  if (source == nullptr || !(std::fabs(source->amplitude) >= kLargeSourceAmplitude)) {
    return "the system of this antenna is nearly singular";
  }
  return "the source amplitude " + standardNumberTrimmed(source->amplitude) +
         (source->type == 'V' ? " V" : " A") + " of source " + std::to_string(largest) +
         " is too large";
}

bool solutionFinite(const CurrentSolution& solution) {
  for (const auto& value : solution.currents) {
    if (!std::isfinite(value.real()) || !std::isfinite(value.imag())) return false;
  }
  return std::isfinite(solution.totalPower);
}

}  // namespace tarvo::solver
