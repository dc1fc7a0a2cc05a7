// The far-field sum in vector loops against the sum pulse by pulse, at every build of
// the vector sine this machine runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "description/derived_values.h"
#include "farfield/field_direction.h"
#include "solver/kernel_integral_points.h"
#include "solver/pulse_layout.h"
#include "solver/wire_fixtures.h"

namespace tarvo::farfield {
namespace {

using description::AntennaDescription;
using description::Medium;
using description::Point3;
using solver::testing::describeWires;

constexpr float kFrequencyMHz = 299.7925f;  // a wavelength of 1 m

// Boundary and height default to 0, so a lone medium needs only its conductivity and dielectric
// constant; the second medium of a pair gives all four.
Medium medium(float conductivity, float dielectric, float boundary = 0, float height = 0) {
  Medium m;
  m.conductivity = conductivity;
  m.dielectricConstant = dielectric;
  m.boundaryCoord = boundary;
  m.height = height;
  return m;
}

// A helix of many short straight wires, `bottom` above the ground.
AntennaDescription helix(char ground, int turns, int sides, float bottom) {
  AntennaDescription d = describeWires(ground, {});
  for (int k = 0; k < turns * sides; ++k) {
    // Corner n lies at radius 0.15 and climbs 0.08 per turn. Wire k ends at corner(k + 1), which
    // the next wire computes again from the same n as its start, so shared ends are equal bit for
    // bit. Six turns of 8 sides from height 0 make 48 wires, 144 segments and a top at 0.48.
    const auto corner = [&](int n) {
      const double angle = 2 * std::numbers::pi * n / sides;
      return Point3{float(0.15 * std::cos(angle)), float(0.15 * std::sin(angle)),
                    float(bottom + 0.08 * n / sides)};
    };
    description::Wire wire;
    wire.end1 = corner(k);
    wire.end2 = corner(k + 1);
    wire.diameter = 0.002f;
    wire.segments = 3;
    d.wires.push_back(wire);
  }
  return d;
}

struct Case {
  std::string name;
  AntennaDescription description;
};

// Free space, perfect ground and real ground are covered, the last once with two media and once
// with a radial screen, because both tests must hold for each ground letter and for few long wires
// as well as many short ones.
std::vector<Case> cases() {
  std::vector<Case> list;
  list.push_back(
      {"free-space bent dipole",
       describeWires('F', {{{0, 0, 0}, {0, 0, 0.3f}, 9}, {{0, 0, 0}, {0.2f, 0.1f, -0.2f}, 8}})});
  list.push_back({"free-space helix", helix('F', 6, 8, 0)});
  list.push_back({"perfect-ground monopole and hat",
                  describeWires('P', {{{0, 0, 0}, {0, 0, 0.25f}, 8},
                                      {{0, 0, 0.25f}, {0.2f, 0.1f, 0.25f}, 6}})});
  AntennaDescription real = helix('R', 4, 8, 0.3f);
  real.media = {medium(0.005f, 13), medium(5, 80, 2, 0.1f)};
  list.push_back({"real-ground helix, two media", real});
  AntennaDescription screened =
      describeWires('R', {{{0, 0, 0}, {0, 0, 0.25f}, 8}, {{0.3f, 0, 0.4f}, {0.3f, 0.5f, 0.4f}, 9}});
  screened.media = {medium(0.002f, 10)};
  screened.radials.count = 16;
  screened.radials.wireDiameter = 0.002f;
  list.push_back({"real ground with radials", screened});
  return list;
}

// One Field feeds the reference sum and the vector sums alike, so a difference in gain can come
// only from the way of summing.
struct Field {
  AntennaDescription d;
  solver::PulseLayout layout;
  solver::CurrentSolution solution;
};

// The currents are made up, not solved: only the summation is under test. Pulses count from 1,
// hence the extra entry, and slot 0 stays zero. Magnitudes cycle through 1.0 to 1.6 and the phase
// advances 0.37 rad per pulse; pulse 8, for example, gets 1.1 at 2.96 rad.
Field fieldOf(AntennaDescription d) {
  Field f;
  f.layout = solver::buildPulseLayout(d);
  f.solution.currents.assign(static_cast<std::size_t>(f.layout.pulseCount) + 1, {});
  for (int p = 1; p <= f.layout.pulseCount; ++p) {
    f.solution.currents[static_cast<std::size_t>(p)] =
        std::polar(1.0f + 0.1f * static_cast<float>(p % 7), 0.37f * static_cast<float>(p));
  }
  f.solution.totalPower = 2.0f;
  // This changes d, so it has to come before the copy into f.d; otherwise the field inputs would
  // carry media without their computed permittivity.
  description::computeMediaPermittivity(d, description::frequencyValues(kFrequencyMHz).omega);
  f.d = d;
  return f;
}

// The grid is walked twice: first with the reference alone to find its largest total, then
// comparing each supported level against it with the cut that maximum sets.
TEST(FieldDirectionVector, EveryBuildGivesTheGainsOfTheSumPulseByPulse) {
  // Gains within 1e-4 dB where they are within 60 dB of the pattern's largest (the phase
  // factors are singles; one in its last place moves the depth of a null, such as the
  // horizon over real ground, not the pattern).
  const float k = description::frequencyValues(kFrequencyMHz).waveNumber;
  for (const Case& c : cases()) {
    const Field f = fieldOf(c.description);
    FieldInputs reference{f.layout, f.solution, f.d, k};
    reference.vectorSum = false;
    float largest = -1000;
    // Steps of 5 and 7.5 are exact in binary, so the loops visit exactly 21 elevations by 48
    // azimuths, 1008 directions, two of the elevations being below the horizon.
    for (float el = -10; el <= 90; el += 5) {
      for (float az = 0; az < 360; az += 7.5f) {
        largest = std::max(largest, fieldAt(reference, el, az).totalDb);
      }
    }
    for (const solver::GaussLevel level : solver::supportedGaussLevels()) {
      FieldInputs vector{f.layout, f.solution, f.d, k};
      vector.vectorLevel = level;
      double worst = 0;
      int compared = 0;
      for (float el = -10; el <= 90; el += 5) {
        for (float az = 0; az < 360; az += 7.5f) {
          const FieldGains expected = fieldAt(reference, el, az);
          const FieldGains actual = fieldAt(vector, el, az);
          for (const auto& [e, a] : {std::pair{expected.verticalDb, actual.verticalDb},
                                     std::pair{expected.horizontalDb, actual.horizontalDb},
                                     std::pair{expected.totalDb, actual.totalDb}}) {
            // The cut is judged on the reference gain and measured from the largest total, for the
            // vertical and horizontal parts too.
            if (e < largest - 60) continue;
            ++compared;
            worst = std::max(worst, double(std::fabs(a - e)));
          }
        }
      }
      EXPECT_LE(worst, 1e-4) << c.name << ", " << solver::gaussLevelName(level);
      // Of 3024 possible comparisons (1008 directions, three gains) more than 2000 must survive
      // the cut, so that the test cannot pass by skipping nearly everything.
      EXPECT_GT(compared, 2000) << c.name;
    }
  }
}

TEST(FieldDirectionVector, APatternPreparedOnceGivesTheGainsOfEachDirectionAlone) {
  // Bit for bit, in every kind of ground, for the vector sum at every build and for the
  // sum pulse by pulse, in any order of the directions.
  const float k = description::frequencyValues(kFrequencyMHz).waveNumber;
  for (const Case& c : cases()) {
    const Field f = fieldOf(c.description);
    std::vector<FieldInputs> settings;
    for (const solver::GaussLevel level : solver::supportedGaussLevels()) {
      FieldInputs vector{f.layout, f.solution, f.d, k};
      vector.vectorLevel = level;
      settings.push_back(vector);
    }
    FieldInputs byPulse{f.layout, f.solution, f.d, k};
    byPulse.vectorSum = false;
    settings.push_back(byPulse);
    for (const FieldInputs& inputs : settings) {
      // A single pattern object serves all directions below, so anything it keeps from one
      // direction to the next would show up as a mismatch with the independent fieldAt call.
      FieldPattern pattern(inputs);
      int compared = 0;
      for (float el = 90; el >= -10; el -= 5) {
        for (float az = 0; az < 360; az += 7.5f) {
          const FieldGains expected = fieldAt(inputs, el, az);
          const FieldGains actual = pattern.at(el, az);
          EXPECT_EQ(actual.verticalDb, expected.verticalDb) << c.name << " " << el << " " << az;
          EXPECT_EQ(actual.horizontalDb, expected.horizontalDb) << c.name;
          EXPECT_EQ(actual.totalDb, expected.totalDb) << c.name;
          ++compared;
        }
      }
      EXPECT_GT(compared, 1000);
      // The single-angle entry is checked on the same, already used object; 271 is a multiple of
      // neither grid step.
      for (const float angle : {0.0f, 37.5f, 90.0f, 271.0f}) {
        EXPECT_EQ(pattern.inDirection(angle).totalDb, fieldInDirection(inputs, angle).totalDb)
            << c.name;
      }
    }
  }
}

}  // namespace
}  // namespace tarvo::farfield
