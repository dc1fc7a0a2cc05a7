// The far field of antennas solved with the real solver, against behaviour that any
// correct implementation shows: the gains of short and half-wave dipoles, power
// conservation over the sphere, polarisation of vertical wires, the monopole over
// perfect ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "description/derived_values.h"
#include "farfield/field_direction.h"
#include "solver/current_solution.h"
#include "solver/impedance_matrix.h"
#include "solver/placement.h"
#include "solver/pulse_layout.h"
#include "solver/wire_fixtures.h"
#include "support/solved_antenna.h"

namespace tarvo::farfield {
namespace {

using description::AntennaDescription;
using solver::testing::describeWires;

constexpr float kFrequencyMHz = 299.7925f;  // a wavelength of 1 m
constexpr float kThinWire = 1e-4f;          // 0.1 mm
constexpr double kPi = 3.14159265358979;

struct Solved {
  AntennaDescription d;
  solver::PulseLayout layout;
  solver::CurrentSolution solution;
  float waveNumber = 0;
  FieldInputs inputs() const { return FieldInputs{layout, solution, d, waveNumber}; }
};

// Fills and solves with the real solver; thin wires, sources placed first, media
// permittivities computed when the ground is real.
Solved solve(AntennaDescription d) {
  d.frequencyMHz = kFrequencyMHz;
  for (auto& wire : d.wires) wire.diameter = kThinWire;
  tarvo::testing::SolvedAntenna solved = tarvo::testing::solveAntenna(std::move(d));
  EXPECT_FALSE(solved.placement.sourceUnplaced);
  EXPECT_EQ(solved.fillOutcome, solver::CalcOutcome::Done);
  EXPECT_EQ(solved.solveOutcome, solver::CalcOutcome::Done);
  Solved s;
  s.layout = std::move(solved.layout);
  s.solution = std::move(solved.solution);
  s.d = std::move(solved.d);
  description::computeMediaPermittivity(s.d, solved.frequency.omega);
  s.waveNumber = solved.frequency.waveNumber;
  return s;
}

void feedWithVoltage(AntennaDescription& d, int wire, float position) {
  d.sources[0].wireNumber = wire;
  d.sources[0].position = position;
  d.sources[0].type = 'V';
  d.sources[0].amplitude = 1;
}

// A straight vertical dipole of the given length (metres) centred 1 m up, fed at its centre.
AntennaDescription verticalDipole(float length, int segments) {
  AntennaDescription d =
      describeWires('F', {{{0, 0, 1 - length / 2}, {0, 0, 1 + length / 2}, segments}});
  feedWithVoltage(d, 1, 50);
  return d;
}

// A quarter-wave monopole standing on the ground, fed at its ground pulse.
AntennaDescription monopole(char groundType) {
  AntennaDescription d = describeWires(groundType, {{{0, 0, 0}, {0, 0, 0.25f}, 20}});
  feedWithVoltage(d, 1, 0);
  return d;
}

description::Medium medium(float conductivity, float dielectric, float boundary = 0,
                           float height = 0) {
  description::Medium m;
  m.conductivity = conductivity;
  m.dielectricConstant = dielectric;
  m.boundaryCoord = boundary;
  m.height = height;
  return m;
}

float linearGain(float db) { return db <= kNoGainDb ? 0.0f : std::pow(10.0f, db / 10.0f); }

// The largest total gain over elevations -90..90 in steps of `step` at azimuth 0.
float peakOverElevation(const Solved& s, float step) {
  float peak = kNoGainDb;
  for (float el = -90; el <= 90.001f; el += step) {
    peak = std::max(peak, fieldAt(s.inputs(), el, 0).totalDb);
  }
  return peak;
}

void record(const std::string& name, double value) {
  ::testing::Test::RecordProperty(name, std::to_string(value));
  std::printf("  %s = %.4f\n", name.c_str(), value);
}

TEST(FarFieldPhysics, DipolesHaveTheirTextbookGains) {
  struct Case {
    const char* name;
    float length;
    int segments;
    float expectedDb;
  };
  const Case cases[] = {
      {"shortDipolePeakDbi", 0.05f, 20, 1.76f},  // 1.5 of an infinitesimal dipole
      {"halfWaveDipolePeakDbi", 0.5f, 40, 2.15f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Solved s = solve(verticalDipole(c.length, c.segments));
    const float peak = peakOverElevation(s, 1.0f);
    record(c.name, peak);
    EXPECT_NEAR(peak, c.expectedDb, 0.05f);
    // Broadside of a vertical dipole is the horizon, in every azimuth.
    for (const float az : {0.0f, 77.0f, 180.0f, 300.0f}) {
      EXPECT_NEAR(fieldAt(s.inputs(), 0, az).totalDb, peak, 0.01f) << az;
    }
    // Along the wire there is no field.
    EXPECT_LT(fieldAt(s.inputs(), 90, 0).totalDb, peak - 40);
  }
}

// Total gain averaged over the sphere with cos(elevation) weights, in dB.
double sphereAverageDb(const Solved& s, float step) {
  double sum = 0, weights = 0;
  for (float el = -90; el <= 90.001f; el += step) {
    const double weight = std::cos(el * kPi / 180);
    for (float az = 0; az < 359.999f; az += step) {
      sum += weight * linearGain(fieldAt(s.inputs(), el, az).totalDb);
      weights += weight;
    }
  }
  return 10 * std::log10(sum / weights);
}

TEST(FarFieldPhysics, LosslessAntennasRadiateAllTheirPowerOverTheSphere) {
  struct Case {
    const char* name;
    AntennaDescription d;
  };
  // A bent antenna that radiates both polarisations in every octant: a vertical wire,
  // a slanted wire and a horizontal wire, fed off-centre.
  AntennaDescription bent = describeWires('F', {{{0, 0, 0.8f}, {0, 0, 1.1f}, 9},
                                                {{0, 0, 1.1f}, {0.15f, 0.1f, 1.25f}, 6},
                                                {{0.15f, 0.1f, 1.25f}, {0.15f, -0.2f, 1.25f}, 9}});
  feedWithVoltage(bent, 1, 30);
  const Case cases[] = {
      {"sphereAverageHalfWaveDipoleDb", verticalDipole(0.5f, 40)},
      {"sphereAverageBentAntennaDb", bent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Solved s = solve(c.d);
    const double average = sphereAverageDb(s, 5.0f);
    record(c.name, average);
    EXPECT_NEAR(average, 0.0, 0.1);
  }
}

TEST(FarFieldPhysics, VerticalWiresRadiateNoHorizontalField) {
  struct Case {
    const char* name;
    AntennaDescription d;
  };
  AntennaDescription twoMedia = monopole('R');
  twoMedia.media = {medium(0.005f, 13), medium(0.03f, 20, 1.5f, -0.3f)};
  AntennaDescription screened = monopole('R');
  screened.media = {medium(0.002f, 8)};
  screened.radials.count = 16;
  screened.radials.wireDiameter = 0.002f;
  AntennaDescription realMonopole = monopole('R');
  realMonopole.media = {medium(0.005f, 13)};
  const Case cases[] = {
      {"free space", verticalDipole(0.5f, 20)},
      {"perfect ground", monopole('P')},
      {"real ground", realMonopole},
      {"two media", twoMedia},
      {"radial screen", screened},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Solved s = solve(c.d);
    for (float el = -90; el <= 90; el += 15) {
      for (float az = 0; az < 360; az += 30) {
        const FieldGains g = fieldAt(s.inputs(), el, az);
        EXPECT_EQ(g.horizontalDb, kNoGainDb) << el << " " << az;
        EXPECT_EQ(g.totalDb, g.verticalDb) << el << " " << az;
      }
    }
    // It does radiate.
    EXPECT_GT(fieldAt(s.inputs(), 20, 0).verticalDb, -10.0f);
  }
}

TEST(FarFieldPhysics, QuarterWaveMonopolePeaksAtTheHorizonOverPerfectGround) {
  const Solved s = solve(monopole('P'));
  const float horizon = fieldAt(s.inputs(), 0, 0).totalDb;
  record("monopoleHorizonDbi", horizon);
  EXPECT_NEAR(horizon, 5.15f, 0.06f);
  for (float el = 1; el <= 90; el += 1) EXPECT_LT(fieldAt(s.inputs(), el, 0).totalDb, horizon);
  // Three decibels above the free-space half-wave dipole it is the upper half of.
  const Solved dipole = solve(verticalDipole(0.5f, 40));
  EXPECT_NEAR(horizon - fieldAt(dipole.inputs(), 0, 0).totalDb, 3.01f, 0.05f);
}

TEST(FarFieldPhysics, RealGroundOfAPerfectConductorIsPerfectGround) {
  // A horizontal dipole fed at its centre and an inclined wire from the ground, solved
  // once over perfect ground; the real-ground branch sees the same currents.
  AntennaDescription d = describeWires(
      'P', {{{-0.24f, 0, 0.3f}, {0.24f, 0, 0.3f}, 21}, {{0.5f, 0.2f, 0}, {0.6f, 0.4f, 0.35f}, 8}});
  feedWithVoltage(d, 1, 50);
  const Solved perfect = solve(d);
  Solved real = perfect;
  real.d.groundType = description::GroundType::Real;
  real.d.media = {medium(0, 1)};
  real.d.media[0].invSqrtPermittivity = {0.0f, 0.0f};
  for (float el = 0; el <= 90; el += 10) {
    for (float az = 0; az < 360; az += 45) {
      const FieldGains p = fieldAt(perfect.inputs(), el, az);
      const FieldGains r = fieldAt(real.inputs(), el, az);
      EXPECT_EQ(r.verticalDb, p.verticalDb) << el << " " << az;
      EXPECT_EQ(r.horizontalDb, p.horizontalDb) << el << " " << az;
      EXPECT_EQ(r.totalDb, p.totalDb) << el << " " << az;
    }
  }
  // A real ground of earth is not that.
  Solved earth = perfect;
  earth.d.groundType = description::GroundType::Real;
  earth.d.media = {medium(0.005f, 13)};
  description::computeMediaPermittivity(earth.d, description::frequencyValues(kFrequencyMHz).omega);
  EXPECT_GT(std::fabs(fieldAt(earth.inputs(), 20, 30).totalDb -
                      fieldAt(perfect.inputs(), 20, 30).totalDb),
            0.5f);
}

}  // namespace
}  // namespace tarvo::farfield
