// The large-model calculation where the built-in solver cannot go: a half-wave dipole cut
// into up to 4001 segments, and an array of 2000 pulses whose power must balance.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "farfield/field_direction.h"
#include "largemodel/double_solve.h"
#include "largemodel/test_antennas.h"

namespace tarvo::largemodel::testing {
using namespace tarvo::solver;
namespace {

constexpr float kFrequencyMHz = 14.0f;
constexpr double kPi = 3.14159265358979;

double wavelength() { return description::frequencyValues(kFrequencyMHz).wavelength; }

// A vertical dipole of 1 mm wire, fed with 1 V at its centre.
description::AntennaDescription dipole(double lengthInWavelengths, int segments) {
  const auto half = static_cast<float>(lengthInWavelengths * wavelength() / 2);
  return antenna('F', kFrequencyMHz, {wire({0, 0, -half}, {0, 0, half}, segments, 0.001f)},
                 {source(1, 50)});
}

Complex feedImpedance(const DoubleSolved& s) {
  const int pulse = s.d.sources[0].pulse;
  return s.solution.excitation[std::size_t(pulse)] / s.solution.currents[std::size_t(pulse)];
}

TEST(LargeModelPhysics, DipoleImpedanceConvergesAndResonatesJustBelowHalfAWavelength) {
  Complex previous;
  double previousStep = 0;
  for (const int segments : {201, 1001, 4001}) {
    SCOPED_TRACE(segments);
    const Complex shorter = feedImpedance(solveInDouble(dipole(0.48, segments), false));
    const Complex longer = feedImpedance(solveInDouble(dipole(0.49, segments), false));
    RecordProperty("impedance049_" + std::to_string(segments),
                   std::to_string(longer.real()) + " + j" + std::to_string(longer.imag()));
    // The reactance crosses zero between 0.48 and 0.49 wavelengths.
    ASSERT_LT(shorter.imag(), 0);
    ASSERT_GT(longer.imag(), 0);
    const double resonance = 0.48 + 0.01 * -shorter.imag() / (longer.imag() - shorter.imag());
    RecordProperty("resonance_" + std::to_string(segments), std::to_string(resonance));
    EXPECT_GT(longer.real(), 60);
    EXPECT_LT(longer.real(), 90);
    if (previous != Complex()) {
      const double step = std::abs(longer - previous);
      if (previousStep > 0) {
        EXPECT_LT(step, previousStep) << "refinements come closer";
      }
      previousStep = step;
    }
    previous = longer;
  }
}

// Twenty parallel half-wave dipoles of 100 pulses on a 4 x 5 grid: driven elements with
// voltage sources of several phases and a current source, the others tuned by reactances.
description::AntennaDescription array2000() {
  const auto half = static_cast<float>(0.24 * wavelength());
  const auto spacing = static_cast<float>(0.3 * wavelength());
  std::vector<description::Wire> wires;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 5; ++column) {
      const float x = spacing * float(column), y = spacing * float(row);
      wires.push_back(wire({x, y, -half}, {x, y, half}, 101, 0.002f));
    }
  }
  auto d = antenna('F', kFrequencyMHz, wires,
                   {source(1, 50), source(7, 50, 'V', 0.7f, 90), source(13, 50, 'V', 1, -45),
                    source(19, 30, 'I', 0.01f, 20)});
  d.loads = {load(3, 50, 0, 35), load(9, 50, 0, -60), load(15, 40, 0, 120), load(20, 50, 0, 10)};
  return d;
}

TEST(LargeModelPhysics, PowerBalancesOnA2000PulseArray) {
  const DoubleSolved s = solveInDouble(array2000());
  ASSERT_EQ(s.layout.pulseCount, 2000);
  const int n = s.layout.pulseCount;

  // Re(I^H Z_loaded I) over all pulses: the impedance matrix with the loads.
  std::vector<Complex> loaded(std::size_t(n) + 1);
  for (const description::Load& l : s.d.loads)
    loaded[std::size_t(l.pulse)] += Complex(l.resistance, l.reactance);
  double fromSystem = 0;
  for (int i = 1; i <= n; ++i) {
    Complex row = loaded[std::size_t(i)] * s.solution.currents[std::size_t(i)];
    for (int j = 1; j <= n; ++j) row += s.matrix(i, j) * s.solution.currents[std::size_t(j)];
    fromSystem += (std::conj(s.solution.currents[std::size_t(i)]) * row).real();
  }
  RecordProperty("inputPower", std::to_string(s.solution.totalPower));
  EXPECT_NEAR(fromSystem, s.solution.totalPower, 1e-6 * std::fabs(s.solution.totalPower));

  // The far field over the sphere carries the input power: the gain averages to 0 dB.
  const solver::CurrentSolution single = asSingles(s.solution);
  const farfield::FieldInputs inputs{s.layout, single, s.d,
                                     description::frequencyValues(kFrequencyMHz).waveNumber};
  double sum = 0, weights = 0;
  const float step = 2.0f;
  for (float el = -90; el <= 90.001f; el += step) {
    const double weight = std::cos(el * kPi / 180);
    for (float az = 0; az < 359.999f; az += step) {
      sum += weight * std::pow(10.0, farfield::fieldAt(inputs, el, az).totalDb / 10);
      weights += weight;
    }
  }
  const double averageDb = 10 * std::log10(sum / weights);
  RecordProperty("sphereAverageDb", std::to_string(averageDb));
  EXPECT_NEAR(averageDb, 0.0, 0.1);
}

}  // namespace
}  // namespace tarvo::largemodel::testing
