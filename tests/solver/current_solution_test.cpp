#include "solver/current_solution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <initializer_list>
#include <utility>
#include <vector>

#include "solver/small_factorisation.h"
#include "solver/wire_fixtures.h"

namespace tarvo::solver {
namespace {

using description::AntennaDescription;
using description::Load;
using description::Source;
using testing::describeWires;
using Complex = std::complex<double>;

// A straight open wire in free space cut so that it has `pulses` simple pulses.
AntennaDescription straightWire(int pulses) {
  AntennaDescription d =
      describeWires('F', {{{0, 0, 1}, {static_cast<float>(pulses + 1), 0, 1}, pulses + 1}});
  d.sources.clear();
  return d;
}

// A vertical wire standing on perfect ground: pulse 1 is its ground pulse.
AntennaDescription groundedWire(int segments) {
  // The grounded end has a pulse of its own, so there are as many pulses as segments.
  AntennaDescription d = describeWires('P', {{{0, 0, 0}, {0, 0, 1}, segments}});
  d.sources.clear();
  return d;
}

// The number of rows sets the size, so the rows given must form a square. Elements are stored from
// (1, 1) on in single precision.
ImpedanceMatrix matrixOf(std::initializer_list<std::initializer_list<Complex>> rows) {
  ImpedanceMatrix m;
  m.reset(static_cast<int>(rows.size()));
  int i = 1;
  for (const auto& row : rows) {
    int j = 1;
    for (const Complex& z : row) {
      m.re(i, j) = static_cast<float>(z.real());
      m.im(i, j) = static_cast<float>(z.imag());
      ++j;
    }
    ++i;
  }
  return m;
}

Source sourceAt(int pulse, char type, float amplitude, float phaseDeg = 0) {
  Source s;
  s.wireNumber = 0;
  s.position = static_cast<float>(pulse);
  s.pulse = pulse;
  s.type = type;
  s.amplitude = amplitude;
  s.phaseDeg = phaseDeg;
  return s;
}

Load loadAt(int pulse, float r, float x) {
  Load l;
  l.pulse = pulse;
  l.resistance = r;
  l.reactance = x;
  return l;
}

struct Solved {
  CalcOutcome outcome;
  CurrentSolution solution;
  SolverWorkspace workspace;
};

// The description is not const: with load form S, solving writes the evaluated resistance and
// reactance back into its loads. The size check is an EXPECT because gtest's fatal assertions
// cannot be used in a function that returns a value.
Solved solve(AntennaDescription& d, const ImpedanceMatrix& m, const CalcProgress& progress = {}) {
  const PulseLayout layout = buildPulseLayout(d);
  EXPECT_EQ(layout.pulseCount, m.size);
  Solved s;
  const SolveInputs inputs{layout, m, description::frequencyValues(d.frequencyMHz)};
  s.outcome = solveCurrents(inputs, d, s.solution, s.workspace, progress);
  return s;
}

// Row r of (system matrix) x currents, in double.
Complex rowTimesCurrents(const ImpedanceMatrix& m, int r, const CurrentSolution& solution) {
  Complex sum = 0;
  for (int c = 1; c <= m.size; ++c) {
    sum +=
        Complex(m.re(r, c), m.im(r, c)) * Complex(solution.currents[static_cast<std::size_t>(c)]);
  }
  return sum;
}

// Gauss-Jordan elimination of a small augmented system in double, for reference values.
std::vector<Complex> solveSmallSystem(std::vector<std::vector<Complex>> a) {
  // Each row holds n coefficients and then its right-hand side in column n. The system must have a
  // unique solution, since the pivot is divided by.
  const std::size_t n = a.size();
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t best = k;
    for (std::size_t r = k + 1; r < n; ++r) {
      if (std::abs(a[r][k]) > std::abs(a[best][k])) best = r;
    }
    std::swap(a[k], a[best]);
    // Rows above the pivot are cleared as well as those below, so the matrix ends diagonal and
    // needs no back substitution.
    for (std::size_t r = 0; r < n; ++r) {
      if (r == k) continue;
      const Complex m = a[r][k] / a[k][k];
      for (std::size_t c = k; c <= n; ++c) a[r][c] -= m * a[k][c];
    }
  }
  std::vector<Complex> x(n);
  for (std::size_t k = 0; k < n; ++k) x[k] = a[k][n] / a[k][k];
  return x;
}

void expectNear(Complex actual, Complex expected, double tolerance, const char* what) {
  EXPECT_NEAR(actual.real(), expected.real(), tolerance) << what;
  EXPECT_NEAR(actual.imag(), expected.imag(), tolerance) << what;
}

// Mirror elements differ, such as (1, 2) = -8 - j25 and (2, 1) = -6 - j22, so a solver that mixed
// up rows and columns would fail the row checks.
const ImpedanceMatrix kThreeByThree = matrixOf({{{70, 40}, {-8, -25}, {3, 7}},
                                                {{-6, -22}, {75, 35}, {-9, -20}},
                                                {{4, 5}, {-7, -18}, {65, 45}}});

TEST(CurrentSolution, SinglePulseIsExcitationOverTheDiagonal) {
  AntennaDescription d = straightWire(1);
  d.sources = {sourceAt(1, 'V', 10.0f)};
  const Solved s = solve(d, matrixOf({{{30, -40}}}));
  ASSERT_EQ(s.outcome, CalcOutcome::Done);
  ASSERT_TRUE(s.solution.valid());
  expectNear(s.solution.currents[1], Complex(10) / Complex(30, -40), 1e-6, "current");
  expectNear(s.solution.excitation[1], Complex(10, 0), 0, "voltage");
  // 10 / (30 - j40) = 0.12 + j0.16, and the power is the voltage times the real part of the
  // current, 1.2 W.
  EXPECT_NEAR(s.solution.totalPower, 10 * 0.12, 1e-6);
}

TEST(CurrentSolution, VoltageSourcesSatisfyTheSystemWithLoadsAdded) {
  AntennaDescription d = straightWire(3);
  d.sources = {sourceAt(1, 'V', 2.0f, 30.0f), sourceAt(3, 'V', 1.0f, -90.0f)};
  d.loads = {loadAt(2, 10, -5), loadAt(2, 5, 20), loadAt(3, 0, 100)};
  const Solved s = solve(d, kThreeByThree);
  ASSERT_EQ(s.outcome, CalcOutcome::Done);

  ImpedanceMatrix loaded = kThreeByThree;
  loaded.re(2, 2) += 15;  // both loads on pulse 2 add
  loaded.im(2, 2) += 15;
  loaded.im(3, 3) += 100;
  const Complex v1 = std::polar(2.0, 30 * 0.01745329);
  const Complex v3(0, -1);
  expectNear(rowTimesCurrents(loaded, 1, s.solution), v1, 1e-4, "row 1");
  expectNear(rowTimesCurrents(loaded, 2, s.solution), 0, 1e-4, "row 2");
  expectNear(rowTimesCurrents(loaded, 3, s.solution), v3, 1e-4, "row 3");

  const Complex i1 = s.solution.currents[1], i3 = s.solution.currents[3];
  const double power = (v1 * std::conj(i1)).real() + (v3 * std::conj(i3)).real();
  EXPECT_NEAR(s.solution.totalPower, power, 1e-6);
}

TEST(CurrentSolution, CurrentSourceGivesItsCurrentAndTheVoltageMinusXTimesSelfZ) {
  AntennaDescription d = straightWire(3);
  d.sources = {sourceAt(2, 'I', 1.0f)};
  d.loads = {loadAt(2, 25, 0)};
  const Solved s = solve(d, kThreeByThree);
  ASSERT_EQ(s.outcome, CalcOutcome::Done);
  EXPECT_EQ(s.solution.currents[2], std::complex<float>(1.0f, 0.0f));
  // Self impedances are numbered by source from 1, so the first source is found at index 1 and not
  // at its pulse number 2.
  const std::complex<float> selfZ = s.solution.sourceSelfZ[1];
  EXPECT_EQ(selfZ, std::complex<float>(100.0f, 35.0f));  // diagonal after the load

  // The voltage across the source is what the system needs at its pulse with 1 A there,
  // and the other rows see no voltage.
  ImpedanceMatrix loaded = kThreeByThree;
  loaded.re(2, 2) += 25;
  expectNear(rowTimesCurrents(loaded, 1, s.solution), 0, 1e-5, "row 1");
  expectNear(rowTimesCurrents(loaded, 3, s.solution), 0, 1e-5, "row 3");
  const Complex voltage = s.solution.excitation[2];
  expectNear(rowTimesCurrents(loaded, 2, s.solution), voltage, 1e-3, "row 2");

  // The unknown x at the source pulse solves the system whose source column is cleared
  // below and above the diagonal, with minus that column as its right-hand side; the
  // voltage reported is -x * Zself.
  std::vector<std::vector<Complex>> system(3, std::vector<Complex>(4));
  for (int r = 1; r <= 3; ++r) {
    for (int c = 1; c <= 3; ++c) {
      const Complex z(loaded.re(r, c), loaded.im(r, c));
      system[r - 1][c - 1] = (c == 2 && r != 2) ? Complex(0) : z;
    }
    system[r - 1][3] = -Complex(loaded.re(r, 2), loaded.im(r, 2));
  }
  // With 1 A at pulse 2, rows 1 and 3 give the other currents I1 and I3. Row 2 reads Z21 I1 + Z22
  // x + Z23 I3 = -Z22, so -x * Z22 = Z21 I1 + Z22 + Z23 I3, which is the voltage across the
  // source.
  const std::vector<Complex> unknowns = solveSmallSystem(system);
  expectNear(voltage, -unknowns[1] * Complex(selfZ), 1e-3, "-x * Zself");
  EXPECT_NEAR(s.solution.totalPower, voltage.real(), 1e-5);
}

TEST(CurrentSolution, MixedSourcesDoNotDependOnTheirOrder) {
  AntennaDescription first = straightWire(3);
  first.sources = {sourceAt(1, 'V', 1.0f, 20.0f), sourceAt(3, 'I', 0.5f, -45.0f)};
  AntennaDescription second = straightWire(3);
  second.sources = {first.sources[1], first.sources[0]};
  const Solved a = solve(first, kThreeByThree);
  const Solved b = solve(second, kThreeByThree);
  for (int p = 1; p <= 3; ++p) {
    expectNear(a.solution.currents[static_cast<std::size_t>(p)],
               b.solution.currents[static_cast<std::size_t>(p)], 1e-6, "current");
  }
  // Both satisfy the system: the voltage source's row gets its value, the free row none.
  expectNear(rowTimesCurrents(kThreeByThree, 1, a.solution), std::polar(1.0, 20 * 0.01745329), 1e-5,
             "row 1");
  expectNear(rowTimesCurrents(kThreeByThree, 2, a.solution), 0, 1e-5, "row 2");
  expectNear(a.solution.currents[3], std::polar(0.5, -45 * 0.01745329), 1e-6, "source current");
  EXPECT_NEAR(a.solution.totalPower, b.solution.totalPower, 1e-6);
}

TEST(CurrentSolution, GroundPulseSourcesAndLoadsAreDoubledInTheSystem) {
  const ImpedanceMatrix m = matrixOf({{{40, 20}, {-5, -10}}, {{-5, -10}, {60, 30}}});
  struct Case {
    char type;
    float loadR;
  };
  for (const Case c : {Case{'V', 0}, Case{'V', 12}, Case{'I', 0}, Case{'I', 12}}) {
    AntennaDescription d = groundedWire(2);
    d.sources = {sourceAt(1, c.type, 1.0f)};
    if (c.loadR != 0) d.loads = {loadAt(1, c.loadR, 0)};
    const Solved s = solve(d, m);
    ASSERT_EQ(s.outcome, CalcOutcome::Done);
    ImpedanceMatrix loaded = m;
    // The load counts twice on the ground pulse: 12 ohms raise element (1, 1) from 40 to 64.
    loaded.re(1, 1) += 2 * c.loadR;
    expectNear(rowTimesCurrents(loaded, 2, s.solution), 0, 1e-5, "free row");
    if (c.type == 'V') {
      // Applied as 2 V, reported as 1 V.
      expectNear(rowTimesCurrents(loaded, 1, s.solution), 2, 1e-5, "source row");
      expectNear(s.solution.excitation[1], 1, 0, "reported voltage");
    } else {
      // The system's gap voltage is that of the pulse with its image: half is reported.
      EXPECT_EQ(s.solution.currents[1], std::complex<float>(1.0f, 0.0f));
      expectNear(2.0 * Complex(s.solution.excitation[1]), rowTimesCurrents(loaded, 1, s.solution),
                 1e-4, "reported voltage");
    }
  }
}

TEST(CurrentSolution, SkinEffectResistance) {
  constexpr double mu0 = 1.2566366e-6, piMega = 3141593.0, pi = 3.1415929794;
  struct Case {
    float resistivity, permeability, frequencyMHz, diameter;
    bool annulus;
  };
  for (const Case c :
       {Case{1.74e-8f, 1, 299.79f, 1e-4f, true}, Case{1.74e-8f, 1, 0.001f, 1e-4f, false},
        Case{4e-8f, 2, 14.2f, 2e-3f, true}, Case{1.74e-8f, 1, 0.01f, 1e-3f, false}}) {
    const double depth =
        std::sqrt(c.resistivity / (c.permeability * c.frequencyMHz * mu0 * piMega));
    ASSERT_EQ(c.diameter > 2 * depth, c.annulus);
    const double area =
        c.annulus ? pi * depth * (c.diameter - depth) : pi * c.diameter * c.diameter / 4;
    EXPECT_NEAR(lossPerMetre(c.resistivity, c.permeability, c.frequencyMHz, c.diameter),
                c.resistivity / area, 1e-5 * c.resistivity / area)
        << c.frequencyMHz << " MHz, " << c.diameter << " m";
  }
  EXPECT_EQ(lossPerMetre(0, 1, 299.79f, 1e-4f), 0.0f);
  // Copper, 0.1 mm, 300 MHz: a skin depth of 3.8 um and about 15 ohms per metre.
  EXPECT_NEAR(lossPerMetre(1.74e-8f, 1, 299.79f, 1e-4f), 15.0, 0.3);
}

TEST(CurrentSolution, WireLossAddsOneSegmentOfResistanceToEachPulse) {
  AntennaDescription d = straightWire(2);  // segment length 1 m
  d.resistivity = 1.74e-8f;
  d.sources = {sourceAt(1, 'V', 1.0f)};
  // The pulses are not coupled, so the current at pulse 1 depends on its own diagonal alone. With
  // segments of 1 m the loss per metre is also the resistance added.
  const ImpedanceMatrix m = matrixOf({{{50, 10}, {0, 0}}, {{0, 0}, {50, 10}}});
  const Solved s = solve(d, m);
  const float loss = lossPerMetre(d.resistivity, 1, d.frequencyMHz, d.wires[0].diameter);
  expectNear(s.solution.currents[1], 1.0 / Complex(50 + loss, 10), 1e-7, "current");
  EXPECT_EQ(m.re(1, 1), 50.0f);  // the matrix itself is kept
}

TEST(CurrentSolution, LaplaceLoadsAtJOmega) {
  const float omega = 2e8f;
  const double r = 50, l = 1e-6, c = 1e-10;
  AntennaDescription d;
  d.loads.resize(4);
  // Series R, L, C: (LC s^2 + RC s + 1) / (C s).
  d.loads[0].numerator = {1.0f, static_cast<float>(r * c), static_cast<float>(l * c), 0, 0, 0};
  d.loads[0].denominator = {0, static_cast<float>(c), 0, 0, 0, 0};
  // Every denominator coefficient 0: an open circuit.
  d.loads[1].numerator = {1, 2, 3, 0, 0, 0};
  // s^5 over 1: too large for the open-circuit value, held at it.
  d.loads[2].numerator = {0, 0, 0, 0, 0, 1};
  d.loads[2].denominator = {1, 0, 0, 0, 0, 0};
  // 1 / s^5 at a high frequency: tiny but not zero.
  d.loads[3].numerator = {1, 0, 0, 0, 0, 0};
  d.loads[3].denominator = {0, 0, 0, 0, 0, 1};
  // Takes each ratio of polynomials at s = j * omega and writes it to the load's resistance and
  // reactance. The coefficients run from the constant term up to s^5.
  evaluateLaplaceLoads(d, omega);
  EXPECT_NEAR(d.loads[0].resistance, r, 1e-3);
  // omega * l is 200 and 1 / (omega * c) is 50, so the reactance is 150 ohms beside 50 ohms of
  // resistance.
  EXPECT_NEAR(d.loads[0].reactance, omega * l - 1 / (omega * c), 1e-3);
  EXPECT_EQ(d.loads[1].resistance, 1e20f);
  EXPECT_EQ(d.loads[1].reactance, 1e20f);
  EXPECT_EQ(d.loads[2].resistance, 0.0f);
  // (j * omega)^5 is j * 3.2e41, more than a single can hold, so without the limit the reactance
  // would become infinite.
  EXPECT_EQ(d.loads[2].reactance, 1e20f);
  EXPECT_EQ(d.loads[3].resistance, 0.0f);
  // The value is about -3.1e-42, below the normal range of a single; the tolerance of 1e-44 still
  // tells it from zero.
  EXPECT_NEAR(d.loads[3].reactance, -1.0 / std::pow(2e8, 5), 1e-44);
}

// At a frequency the entry accepts (1e20 MHz), an s^5 term overflows any square taken of
// it: the ratio of the polynomials is still the load's impedance, never NaN.
TEST(CurrentSolution, LaplaceLoadsAtAVeryHighFrequencyKeepTheirRatio) {
  // omega^5 is about 9.8e133, and times 1e30 about 9.8e163. The square of that is near 1e328, past
  // the largest double, so dividing by the squared magnitude of the denominator would fail.
  const float omega = 6.2831853e26f;
  AntennaDescription d;
  d.loads.resize(3);
  // 1e30 s^5 over itself: 1 ohm at any frequency.
  d.loads[0].numerator = {0, 0, 0, 0, 0, 1e30f};
  d.loads[0].denominator = {0, 0, 0, 0, 0, 1e30f};
  // (2 s^5 + 1) over (s^5): 2 ohms and a vanishing reactance.
  d.loads[1].numerator = {1, 0, 0, 0, 0, 2};
  d.loads[1].denominator = {0, 0, 0, 0, 0, 1};
  // s^3 over 1e-20 s^2: a reactance far beyond the open-circuit value, held at it.
  d.loads[2].numerator = {0, 0, 0, 1, 0, 0};
  d.loads[2].denominator = {0, 0, 1e-20f, 0, 0, 0};
  evaluateLaplaceLoads(d, omega);
  EXPECT_EQ(d.loads[0].resistance, 1.0f);
  EXPECT_EQ(d.loads[0].reactance, 0.0f);
  EXPECT_EQ(d.loads[1].resistance, 2.0f);
  EXPECT_NEAR(d.loads[1].reactance, 0.0f, 1e-30f);
  EXPECT_EQ(d.loads[2].resistance, 0.0f);
  // The ratio is s / 1e-20, or about j * 6.3e46.
  EXPECT_EQ(d.loads[2].reactance, 1e20f);
}

TEST(CurrentSolution, LaplaceLoadsAreEvaluatedOnlyInTheirForm) {
  for (const char form : {'S', 'Z'}) {
    AntennaDescription d = straightWire(1);
    d.loadForm = form;
    d.sources = {sourceAt(1, 'V', 1.0f)};
    d.loads = {loadAt(1, 7, 3)};
    d.loads[0].numerator = {0, 0, 0, 0, 0, 0};
    d.loads[0].denominator = {0, 0, 0, 0, 0, 0};
    const Solved s = solve(d, matrixOf({{{50, 0}}}));
    ASSERT_EQ(s.outcome, CalcOutcome::Done);
    if (form == 'S') {
      EXPECT_EQ(d.loads[0].resistance, 1e20f);
      EXPECT_TRUE(std::isfinite(s.solution.currents[1].real()));
      // The 50 ohms vanish beside 1e20 + j1e20, leaving a current of about 7e-21. The square of
      // 1e20 does not fit a single, so a single-precision sum of squares would overflow here.
      EXPECT_NEAR(std::abs(s.solution.currents[1]), 1 / (1e20 * std::sqrt(2.0)), 1e-25);
    } else {
      EXPECT_EQ(d.loads[0].resistance, 7.0f);
      expectNear(s.solution.currents[1], 1.0 / Complex(57, 3), 1e-7, "current");
    }
  }
}

TEST(CurrentSolution, PivotTiesKeepTheUpperRow) {
  // LAPACK's pivot is the largest |re| + |im| in the column; a tie keeps the upper row.
  struct Case {
    Complex lower;  // element (2, 1); element (1, 1) is 3 + j4
    int pivot;
  };
  for (const Case c : {Case{{3, 4}, 1}, Case{{-4, 3}, 1}, Case{{0, -5}, 1}, Case{{5, 0.01}, 1},
                       Case{{6, 2}, 2}, Case{{0, -7.5}, 2}, Case{{1, 1}, 1}}) {
    AntennaDescription d = straightWire(2);
    d.sources = {sourceAt(1, 'V', 1.0f)};
    const ImpedanceMatrix m = matrixOf({{{3, 4}, {1, 2}}, {c.lower, {7, -1}}});
    const Solved s = solve(d, m);
    EXPECT_EQ(s.workspace.factors.pivots[0], c.pivot) << c.lower;
    expectNear(rowTimesCurrents(m, 1, s.solution), 1, 1e-5, "row 1");
    expectNear(rowTimesCurrents(m, 2, s.solution), 0, 1e-5, "row 2");
  }
}

TEST(CurrentSolution, SingularSystemsGiveNoCurrents) {
  // An exactly singular system has no solution to show: the solution is left without
  // currents (the program says the antenna cannot be calculated), never with numbers
  // that are not finite.
  for (const ImpedanceMatrix& m : {matrixOf({{{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}}),
                                   matrixOf({{{1, 1}, {2, 2}}, {{1, 1}, {2, 2}}}),
                                   matrixOf({{{0, 0}, {0, 0}}, {{0, 0}, {5, 5}}})}) {
    for (const char type : {'V', 'I'}) {
      AntennaDescription d = straightWire(2);
      d.sources = {sourceAt(1, type, 1.0f)};
      const Solved s = solve(d, m);
      ASSERT_EQ(s.outcome, CalcOutcome::Done);
      if (type == 'V' || !s.solution.valid()) {
        // With a current source its column moves to the right-hand side, and what is
        // left may be regular; a singular rest gives no currents too.
        EXPECT_FALSE(s.solution.valid()) << type;
        EXPECT_FALSE(solutionFinite(s.solution)) << type;
        continue;
      }
      for (int p = 1; p <= 2; ++p) {
        EXPECT_TRUE(std::isfinite(s.solution.currents[static_cast<std::size_t>(p)].real()));
        EXPECT_TRUE(std::isfinite(s.solution.currents[static_cast<std::size_t>(p)].imag()));
        EXPECT_TRUE(std::isfinite(s.solution.excitation[static_cast<std::size_t>(p)].real()));
      }
      EXPECT_TRUE(solutionFinite(s.solution));
    }
  }
}

TEST(CurrentSolution, PurelyReactiveInputGivesTheSmallestPower) {
  AntennaDescription d = straightWire(1);
  d.sources = {sourceAt(1, 'V', 1.0f)};
  const Solved s = solve(d, matrixOf({{{0, 50}}}));
  EXPECT_EQ(s.solution.currents[1].real(), 0.0f);
  // 1 / j50 = -j0.02 has no real part, so the power is zero and 1e-10 is reported in its place.
  EXPECT_EQ(s.solution.totalPower, 1e-10f);
}

TEST(CurrentSolution, ProgressPerPanelAndAbortBeforeAndAfterEachPanel) {
  // A system of 214 pulses (above the small systems factorised at once) factorises in
  // four panels of 64, 64, 64 and 22 columns.
  static_assert(214 > kSmallSystemSize);
  const int n = 214;
  ImpedanceMatrix m;
  m.reset(n);
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) m.re(i, j) = i == j ? 10.0f : 1.0f / static_cast<float>(i + j);
  }
  AntennaDescription d = straightWire(n);
  d.sources = {sourceAt(2, 'V', 1.0f)};

  int polls = 0;
  std::vector<double> fractions;
  CalcProgress counting{[&] {
                          ++polls;
                          return false;
                        },
                        [&](double f) { fractions.push_back(f); }};
  const Solved done = solve(d, m, counting);
  ASSERT_EQ(done.outcome, CalcOutcome::Done);
  ASSERT_TRUE(done.solution.valid());
  EXPECT_EQ(polls, 1 + 4);  // before the factorisation and after each panel
  const double cube = double(n) * n * n;
  ASSERT_EQ(fractions.size(), 4u);
  EXPECT_DOUBLE_EQ(fractions[0], 1 - 150.0 * 150 * 150 / cube);
  EXPECT_DOUBLE_EQ(fractions[1], 1 - 86.0 * 86 * 86 / cube);
  EXPECT_DOUBLE_EQ(fractions[2], 1 - 22.0 * 22 * 22 / cube);
  EXPECT_DOUBLE_EQ(fractions[3], 1.0);

  for (const int stopAt : {1, 2, 3, 4, 5}) {
    int calls = 0;
    CalcProgress stopping{[&] { return ++calls >= stopAt; }, {}};
    CurrentSolution solution;
    solution.currents = done.solution.currents;  // an earlier result goes stale
    SolverWorkspace workspace;
    const PulseLayout layout = buildPulseLayout(d);
    const SolveInputs inputs{layout, m, description::frequencyValues(d.frequencyMHz)};
    EXPECT_EQ(solveCurrents(inputs, d, solution, workspace, stopping), CalcOutcome::Aborted)
        << stopAt;
    EXPECT_FALSE(solution.valid());
    EXPECT_EQ(calls, stopAt);
  }
}

// Results no single holds are no results: the solution refuses them (no currents) or the
// range check does, and the cause is named, the source amplitude when it is that large.
// Results within range pass.
TEST(CurrentSolution, ResultsBeyondSinglePrecisionNameTheirCause) {
  const struct Case {
    char type;
    float amplitude;
    ImpedanceMatrix matrix;
    const char* problem;
  } cases[] = {
      {'V', 1.0f, matrixOf({{{50, 0}}}), ""},
      {'V', 1e9f, matrixOf({{{50, 0}}}), ""},
      {'V', -3.0e38f, matrixOf({{{50, 0}}}),
       "the source amplitude -3E+38 V of source 1 is too large"},
      {'I', 1e30f, matrixOf({{{50, 10}}}), "the source amplitude 1E+30 A of source 1 is too large"},
      {'V', 1.0f, matrixOf({{{1e-39f, 0}}}), "refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amplitude);
    AntennaDescription d = straightWire(1);
    d.sources = {sourceAt(1, c.type, c.amplitude)};
    const Solved s = solve(d, c.matrix);
    ASSERT_EQ(s.outcome, CalcOutcome::Done);
    if (std::string(c.problem).empty()) {
      ASSERT_TRUE(solutionFinite(s.solution));
      EXPECT_EQ(solutionRangeProblem(d, s.solution), "");
      continue;
    }
    // A current of 1E+39 A from a nearly singular system of a 1 V source: refused, with
    // no source to blame.
    const std::string cause = largeSourceCause(d);
    const std::string problem = solutionFinite(s.solution) ? solutionRangeProblem(d, s.solution)
                                : cause.empty()            ? "refused"
                                                           : cause;
    EXPECT_EQ(problem, c.problem);
  }
}

// A source current just above the tables' open-circuit limit under 3E+38 V (a wire of
// 3.4E+38 m found by the description fuzzer): the power fits a single, the impedance the
// source table would show does not, and the source amplitude is named.
TEST(CurrentSolution, ASourceImpedanceNoSingleHoldsNamesTheSourceAmplitude) {
  AntennaDescription d = straightWire(1);
  d.sources = {sourceAt(1, 'V', 3.0e38f)};
  CurrentSolution held;
  held.currents = {{}, {2.5268e-15f, 0.0f}};
  held.excitation = {{}, {3.0e38f, 0.0f}};
  held.totalPower = 7.5804e23f;
  ASSERT_TRUE(solutionFinite(held));
  EXPECT_EQ(solutionRangeProblem(d, held), "the source amplitude 3E+38 V of source 1 is too large");
  held.currents[1] = {1.0f, 0.0f};
  held.excitation[1] = {50.0f, 0.0f};
  held.totalPower = 50.0f;
  EXPECT_EQ(solutionRangeProblem(d, held), "") << "an impedance of 50 ohms is shown";
}

}  // namespace
}  // namespace tarvo::solver
