// The whole solver on antennas whose behaviour is known: the fill, the solution and the
// source values together.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "solver/current_solution.h"
#include "solver/impedance_matrix.h"
#include "solver/placement.h"
#include "solver/result_tables.h"
#include "solver/wire_fixtures.h"

namespace tarvo::solver {
namespace {

using description::AntennaDescription;
using testing::describeWires;
using Complex = std::complex<double>;

constexpr float kFrequencyMHz = 299.7925f;  // a wavelength of 1 m
constexpr float kThinWire = 1e-4f;          // 0.1 mm

struct Solved {
  AntennaDescription d;
  PulseLayout layout;
  ImpedanceMatrix matrix;
  CurrentSolution solution;
};

// Fills and solves; the description's sources are placed first.
Solved fillAndSolve(AntennaDescription d) {
  // Frequency and diameters are overwritten here, so values set by a test have no effect.
  d.frequencyMHz = kFrequencyMHz;
  for (auto& wire : d.wires) wire.diameter = kThinWire;
  Solved s;
  s.layout = buildPulseLayout(d);
  // Placement needs the finished layout, because it assigns sources and loads to pulses, and it
  // must come before the solution, which works from those pulses. The checks in this function are
  // EXPECT and not ASSERT since a fatal assertion can only stand in a function returning void;
  // after a failure the remaining steps still run.
  const PlacementFlags flags = placeAll(d, s.layout);
  EXPECT_FALSE(flags.sourceUnplaced);
  EXPECT_FALSE(flags.loadUnplaced);
  const description::FrequencyValues frequency = description::frequencyValues(d.frequencyMHz);
  EXPECT_EQ(fillImpedanceMatrix(FillInputs{s.layout, d, frequency}, s.matrix), CalcOutcome::Done);
  SolverWorkspace workspace;
  EXPECT_EQ(solveCurrents(SolveInputs{s.layout, s.matrix, frequency}, d, s.solution, workspace),
            CalcOutcome::Done);
  // Copied only now, so that the stored description holds the pulse numbers written by the
  // placement, which the tests and portValues read together with the solution.
  s.d = d;
  return s;
}

float wavelength() { return description::frequencyValues(kFrequencyMHz).wavelength; }

// A straight dipole along z of the given length (metres), fed by 1 V at its centre.
AntennaDescription centreFedDipole(float length, int segments = 40) {
  AntennaDescription d =
      describeWires('F', {{{0, 0, 1 - length / 2}, {0, 0, 1 + length / 2}, segments}});
  d.sources[0].wireNumber = 1;
  d.sources[0].position = 50;
  d.sources[0].type = 'V';
  d.sources[0].amplitude = 1;
  return d;
}

Complex sourceImpedance(const Solved& s, int n = 1) {
  const PortValues v = portValues(PortKind::Source, n, s.d, s.solution);
  return {v.resistance, v.reactance};
}

TEST(Physics, HalfWaveDipoleImpedance) {
  const Solved s = fillAndSolve(centreFedDipole(wavelength() / 2));
  const Complex z = sourceImpedance(s);
  const Complex expected(79, 45);
  RecordProperty("impedance", std::to_string(z.real()) + " + j" + std::to_string(z.imag()));
  // The distance is taken in the complex plane, so resistance and reactance share one allowance: 5
  // percent of |79 + j45| = 90.9, about 4.5 ohms.
  EXPECT_LT(std::abs(z - expected), 0.05 * std::abs(expected)) << z;
}

TEST(Physics, DipoleResonatesJustBelowHalfAWavelength) {
  // X over a few lengths; the zero crossing by linear interpolation.
  double previousLength = 0, previousX = 0;
  double resonance = 0;
  for (double fraction = 0.470; fraction <= 0.5001; fraction += 0.005) {
    const double length = fraction * wavelength();
    const double x =
        sourceImpedance(fillAndSolve(centreFedDipole(static_cast<float>(length)))).imag();
    if (previousLength != 0 && previousX < 0 && x >= 0) {
      resonance = previousLength + (length - previousLength) * (-previousX) / (x - previousX);
      break;
    }
    previousLength = length;
    previousX = x;
  }
  RecordProperty("resonantLength", std::to_string(resonance));
  EXPECT_GT(resonance, 0.48 * wavelength());
  EXPECT_LT(resonance, 0.49 * wavelength());
}

TEST(Physics, QuarterWaveMonopoleIsHalfTheDipole) {
  const Complex dipole = sourceImpedance(fillAndSolve(centreFedDipole(wavelength() / 2)));
  // 20 segments on a quarter wave are as long as the dipole's 40 on a half wave, so both models
  // are divided alike and the comparison can be as tight as 0.5 percent.
  AntennaDescription monopole = describeWires('P', {{{0, 0, 0}, {0, 0, wavelength() / 4}, 20}});
  monopole.sources[0].wireNumber = 1;
  monopole.sources[0].position = 0;  // the ground pulse
  monopole.sources[0].type = 'V';
  monopole.sources[0].amplitude = 1;
  const Solved s = fillAndSolve(monopole);
  ASSERT_EQ(s.d.sources[0].pulse, 1);
  const Complex z = sourceImpedance(s);
  RecordProperty("impedance", std::to_string(z.real()) + " + j" + std::to_string(z.imag()));
  EXPECT_LT(std::abs(z - dipole / 2.0), 0.005 * std::abs(dipole / 2.0)) << z << " vs " << dipole;
  // The source reports its own 1 V although the system saw 2 V.
  EXPECT_EQ(s.solution.excitation[1], std::complex<float>(1.0f, 0.0f));
}

TEST(Physics, TotalPowerIsWhatTheSourcesDeliver) {
  AntennaDescription d = centreFedDipole(0.48f * wavelength());
  d.sources.resize(3);
  d.sources[1] = d.sources[0];
  d.sources[1].position = 20;
  d.sources[1].amplitude = 0.5f;
  d.sources[1].phaseDeg = 60;
  d.sources[2] = d.sources[0];
  d.sources[2].position = 80;
  d.sources[2].type = 'I';
  d.sources[2].amplitude = 0.004f;
  d.sources[2].phaseDeg = -30;
  d.loads.resize(1);
  d.loads[0].wireNumber = 1;
  d.loads[0].position = 35;
  d.loads[0].resistance = 20;
  d.loads[0].reactance = -40;
  const Solved s = fillAndSolve(d);

  // Sum of Re(V conj I) over the sources, from their polar values.
  double fromSources = 0;
  for (int n = 1; n <= 3; ++n) {
    const PortValues v = portValues(PortKind::Source, n, s.d, s.solution);
    const Complex voltage =
        std::polar<double>(v.voltage.magnitude, v.voltage.phaseDeg * 0.01745329);
    const Complex current =
        std::polar<double>(v.current.magnitude, v.current.phaseDeg * 0.01745329);
    fromSources += (voltage * std::conj(current)).real();
  }
  EXPECT_NEAR(s.solution.totalPower, fromSources, 1e-4 * std::fabs(fromSources));

  // The same power from the system itself: Re(conj(I) (Z + loads) I) over all pulses.
  const int n = s.matrix.size;
  const int loadPulse = s.d.loads[0].pulse;
  double fromSystem = 0;
  for (int p = 1; p <= n; ++p) {
    Complex row = 0;
    for (int q = 1; q <= n; ++q) {
      Complex z(s.matrix.re(p, q), s.matrix.im(p, q));
      if (p == q && p == loadPulse) z += Complex(20, -40);
      row += z * Complex(s.solution.currents[static_cast<std::size_t>(q)]);
    }
    fromSystem +=
        (std::conj(Complex(s.solution.currents[static_cast<std::size_t>(p)])) * row).real();
  }
  EXPECT_NEAR(s.solution.totalPower, fromSystem, 1e-3 * std::fabs(fromSystem));
  // Part of it goes into the load.
  const PortValues load = portValues(PortKind::Load, 1, s.d, s.solution);
  EXPECT_GT(load.power, 0);
  EXPECT_LT(load.power, s.solution.totalPower);
}

TEST(Physics, CopperLossRaisesTheInputResistance) {
  const float length = 0.47f;
  const Complex lossless = sourceImpedance(fillAndSolve(centreFedDipole(length)));
  AntennaDescription copper = centreFedDipole(length);
  copper.resistivity = description::kCopperResistivity;
  const Complex lossy = sourceImpedance(fillAndSolve(copper));
  const double rise = lossy.real() - lossless.real();
  RecordProperty("resistanceRise", std::to_string(rise));
  // The expected rise follows from the skin effect: copper of about 1.7e-8 ohm metre gives a 0.1
  // mm wire some 14.4 ohms per metre at this frequency. The squared sinusoidal current averages to
  // about half its peak, so 14.4 * 0.47 / 2 is roughly 3.4 ohms, within the 3.15 to 3.85 accepted.
  EXPECT_NEAR(rise, 3.5, 0.35) << lossless << " -> " << lossy;
  // An internal reactance as large as the loss resistance would shift this by over 3 ohms, so the
  // loss has to act as a nearly pure resistance.
  EXPECT_NEAR(lossy.imag(), lossless.imag(), 0.5);
}

// A thick centre-fed dipole (9.4 m, 5 mm, 14.98962 MHz, free space) at growing segment
// counts. The references: the same method in double precision from an independent
// implementation, and NEC-2 (nec2c) on the same geometry at 128 segments. Single
// precision let the reactance wander by 6 ohms here; in double it moves steadily towards
// NEC-2's as segments are added.
TEST(Physics, ThickDipoleConvergesTowardsNec2AsSegmentsAreAdded) {
  struct Case {
    int segments;
    Complex reference;  // the method in double precision
  };
  const Case cases[] = {{21, {65.495, -38.505}},
                        {41, {65.650, -37.243}},
                        {65, {65.752, -36.508}},
                        {101, {65.824, -36.050}},
                        {128, {65.849, -35.831}}};
  const Complex nec2(66.19, -33.95);
  double previousReactance = -1e9;
  Complex last;
  for (const Case& c : cases) {
    AntennaDescription d = describeWires('F', {{{0, 0, -4.7f}, {0, 0, 4.7f}, c.segments}});
    d.wires[0].diameter = 0.005f;
    d.frequencyMHz = 14.98962f;
    d.sources[0].wireNumber = 1;
    d.sources[0].position = 50;
    d.sources[0].type = 'V';
    d.sources[0].amplitude = 1;
    Solved s;
    s.layout = buildPulseLayout(d);
    ASSERT_FALSE(placeAll(d, s.layout).sourceUnplaced);
    const description::FrequencyValues frequency = description::frequencyValues(d.frequencyMHz);
    ASSERT_EQ(fillImpedanceMatrix(FillInputs{s.layout, d, frequency}, s.matrix), CalcOutcome::Done);
    SolverWorkspace workspace;
    ASSERT_EQ(solveCurrents(SolveInputs{s.layout, s.matrix, frequency}, d, s.solution, workspace),
              CalcOutcome::Done);
    s.d = d;
    const Complex z = sourceImpedance(s);
    RecordProperty("impedance" + std::to_string(c.segments),
                   std::to_string(z.real()) + " + j" + std::to_string(z.imag()));
    EXPECT_LT(std::abs(z - c.reference), 0.01 * std::abs(c.reference)) << c.segments << ": " << z;
    EXPECT_GT(z.imag(), previousReactance) << c.segments << ": the reactance moves towards NEC-2's";
    EXPECT_LT(z.imag(), nec2.imag()) << c.segments;
    previousReactance = z.imag();
    last = z;
  }
  EXPECT_LT(std::abs(last - nec2), 0.035 * std::abs(nec2)) << last;
}

}  // namespace
}  // namespace tarvo::solver
