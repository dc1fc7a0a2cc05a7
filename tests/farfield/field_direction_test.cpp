// The field in one direction for given pulse currents: the scale of the gains, the
// images over perfect ground and ground pulses, the medium under each pulse's reflection
// point, the radial screen, the gain floor and the extreme directions.
#include "farfield/field_direction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <vector>

#include "description/derived_values.h"
#include "solver/pulse_layout.h"
#include "solver/wire_fixtures.h"

namespace tarvo::farfield {
namespace {

using description::AntennaDescription;
using description::Medium;
using description::Point3;
using solver::testing::describeWires;
using Current = std::complex<float>;

constexpr float kFrequencyMHz = 299.7925f;  // a wavelength of 1 m
constexpr double kPi = 3.14159265358979;

description::FrequencyValues frequency() { return description::frequencyValues(kFrequencyMHz); }

// A layout with currents given per pulse (by pulse number and centre point) instead of
// solved ones, so that the field of exactly those currents can be compared.
struct Radiator {
  AntennaDescription d;
  solver::PulseLayout layout;
  solver::CurrentSolution solution;
  FieldInputs inputs() const { return FieldInputs{layout, solution, d, frequency().waveNumber}; }
  FieldGains at(float el, float az) const { return fieldAt(inputs(), el, az); }
};

using CurrentRule = std::function<Current(int pulse, const Point3& centre)>;

Radiator radiator(AntennaDescription d, const CurrentRule& rule, float totalPower = 1.0f) {
  Radiator r;
  r.layout = solver::buildPulseLayout(d);
  r.solution.currents.assign(static_cast<std::size_t>(r.layout.pulseCount) + 1, Current{});
  for (int p = 1; p <= r.layout.pulseCount; ++p) {
    r.solution.currents[static_cast<std::size_t>(p)] =
        rule(p, r.layout.points[static_cast<std::size_t>(r.layout.centrePoint(p))]);
  }
  r.solution.totalPower = totalPower;
  description::computeMediaPermittivity(d, frequency().omega);
  // The tests' mark of a perfect conductor: 1/sqrt(permittivity) exactly 0.
  for (Medium& m : d.media) {
    if (m.conductivity == 0 && m.dielectricConstant == 0) m.invSqrtPermittivity = {0.0f, 0.0f};
  }
  r.d = d;
  return r;
}

Current unitCurrent(int, const Point3&) { return {1.0f, 0.0f}; }

// Currents that differ from pulse to pulse in magnitude and phase.
Current variedCurrent(int p, const Point3&) {
  return std::polar(1.0f + 0.1f * static_cast<float>(p % 5), 0.7f * static_cast<float>(p));
}

Medium medium(float conductivity, float dielectric, float boundary = 0, float height = 0) {
  Medium m;
  m.conductivity = conductivity;
  m.dielectricConstant = dielectric;
  m.boundaryCoord = boundary;
  m.height = height;
  return m;
}

Medium perfectConductor(float boundary = 0, float height = 0) {
  return medium(0, 0, boundary, height);
}

void expectSameGains(const FieldGains& actual, const FieldGains& expected, float toleranceDb) {
  EXPECT_NEAR(actual.verticalDb, expected.verticalDb, toleranceDb);
  EXPECT_NEAR(actual.horizontalDb, expected.horizontalDb, toleranceDb);
  EXPECT_NEAR(actual.totalDb, expected.totalDb, toleranceDb);
}

float dB(double linear) { return static_cast<float>(10 * std::log10(linear)); }

TEST(FieldDirection, ShortPulseHasTheFieldOfAnElementaryDipole) {
  // One pulse of 1 A, two segments of 1 cm, along z: G = 29.979237 (k s cos(el))^2 / P.
  const float s = 0.01f;
  const Radiator r = radiator(describeWires('F', {{{0.3f, -0.2f, 1 - s}, {0.3f, -0.2f, 1 + s}, 2}}),
                              unitCurrent, 0.5f);
  ASSERT_EQ(r.layout.pulseCount, 1);
  const double k = frequency().waveNumber;
  for (const float el : {0.0f, 20.0f, 45.0f, -60.0f, 89.0f}) {
    for (const float az : {0.0f, 135.0f}) {
      const double c = std::cos(el * kPi / 180);
      const float expected = dB(29.979237 * std::pow(k * s * c, 2) / 0.5);
      const FieldGains g = r.at(el, az);
      EXPECT_NEAR(g.verticalDb, expected, 2e-3f) << el;
      EXPECT_EQ(g.horizontalDb, kNoGainDb) << el;
      EXPECT_EQ(g.totalDb, g.verticalDb) << el;
    }
  }
}

TEST(FieldDirection, PatternAngleIsAzimuthOrElevationByPlotType) {
  Radiator r = radiator(describeWires('F', {{{0, 0, 1}, {0.3f, 0.2f, 1.4f}, 5}}), variedCurrent);
  r.d.pattern.fixedAngle = 25;
  r.d.pattern.plotType = description::PlotType::Azimuth;
  const FieldGains azimuthPattern = fieldInDirection(r.inputs(), 70);
  expectSameGains(azimuthPattern, r.at(25, 70), 0);
  r.d.pattern.plotType = description::PlotType::Elevation;
  const FieldGains elevationPattern = fieldInDirection(r.inputs(), 70);
  expectSameGains(elevationPattern, r.at(70, 25), 0);
  EXPECT_NE(azimuthPattern.totalDb, elevationPattern.totalDb);
}

TEST(FieldDirection, PerfectGroundImagesAHorizontalCurrentReversed) {
  // Straight up, a horizontal pulse at height h and its reversed image add to
  // 2 j sin(k h) times the pulse alone.
  const double k = frequency().waveNumber;
  for (const float h : {0.1f, 0.25f, 0.4f, 0.7f}) {
    SCOPED_TRACE(h);
    const auto wire = [h](char ground) {
      return describeWires(ground, {{{-0.01f, 0, h}, {0.01f, 0, h}, 2}});
    };
    const FieldGains free = radiator(wire('F'), unitCurrent).at(90, 0);
    const FieldGains perfect = radiator(wire('P'), unitCurrent).at(90, 0);
    EXPECT_NEAR(perfect.totalDb - free.totalDb, dB(4 * std::pow(std::sin(k * h), 2)), 2e-3f);
  }
}

// A vertical dipole of 2n segments in free space with currents symmetric about its
// centre, and the monopole of its upper half standing on the ground with the same
// currents: by image theory the two fields are equal above the ground. The monopole's
// first pulse is its ground pulse; it must count once, through its doubled upper half.
TEST(FieldDirection, GroundPulseAndImagesMakeTheMonopoleTheUpperHalfOfTheDipole) {
  const int n = 8;
  const float length = 0.3f;
  const auto symmetric = [length](int, const Point3& c) {
    const float height = std::fabs(c.z - (c.z > 0.5f ? 1.0f : 0.0f));
    return std::polar(1 - height / length, 2.0f * height);
  };
  const Radiator dipole =
      radiator(describeWires('F', {{{0, 0, 1 - length}, {0, 0, 1 + length}, 2 * n}}), symmetric);
  ASSERT_EQ(dipole.layout.pulseCount, 2 * n - 1);

  AntennaDescription onPerfect = describeWires('P', {{{0, 0, 0}, {0, 0, length}, n}});
  AntennaDescription onConductor = onPerfect;
  onConductor.groundType = description::GroundType::Real;
  onConductor.media = {perfectConductor()};
  AntennaDescription onScreenedConductor = onConductor;
  onScreenedConductor.radials.count = 12;
  onScreenedConductor.radials.wireDiameter = 0.001f;
  for (const AntennaDescription& d : {onPerfect, onConductor, onScreenedConductor}) {
    const Radiator mono = radiator(d, symmetric);
    ASSERT_EQ(mono.layout.pulseCount, n);
    ASSERT_EQ(mono.layout.pulses[1].halfWire1 + mono.layout.pulses[1].halfWire2, 0);
    for (float el = 0; el <= 90; el += 10) {
      for (const float az : {0.0f, 100.0f}) {
        expectSameGains(mono.at(el, az), dipole.at(el, az), 2e-3f);
      }
    }
  }
}

// The real-ground branch with the perfect conductor's 1/sqrt(permittivity) of 0, with
// any number of media of height 0 and with a radial screen, is perfect ground exactly.
TEST(FieldDirection, RealGroundOfPerfectConductorsIsExactlyPerfectGround) {
  // A vertical wire from the ground, a slanted wire and a horizontal wire, joined.
  const AntennaDescription perfect =
      describeWires('P', {{{0, 0, 0}, {0, 0, 0.3f}, 3},
                          {{0, 0, 0.3f}, {0.2f, 0.1f, 0.5f}, 5},
                          {{0.2f, 0.1f, 0.5f}, {0.4f, -0.1f, 0.5f}, 4}});
  struct Case {
    const char* name;
    std::vector<Medium> media;
    char boundary;
    int radials;
  };
  const Case cases[] = {
      {"one medium", {perfectConductor()}, 'R', 0},
      {"two circular", {perfectConductor(), perfectConductor(0.3f)}, 'R', 0},
      {"two straight", {perfectConductor(), perfectConductor(0.1f)}, 'X', 0},
      {"radial screen", {perfectConductor()}, 'R', 16},
  };
  const Radiator reference = radiator(perfect, variedCurrent);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AntennaDescription d = perfect;
    d.groundType = description::GroundType::Real;
    d.boundaryType = c.boundary;
    d.media = c.media;
    d.radials.count = c.radials;
    d.radials.wireDiameter = 0.002f;
    const Radiator real = radiator(d, variedCurrent);
    ASSERT_EQ(real.d.media[0].invSqrtPermittivity, std::complex<float>(0.0f, 0.0f));
    for (float el = 0; el <= 90; el += 7.5f) {
      for (float az = 0; az < 360; az += 40) {
        const FieldGains r = real.at(el, az);
        const FieldGains p = reference.at(el, az);
        EXPECT_EQ(r.verticalDb, p.verticalDb) << el << " " << az;
        EXPECT_EQ(r.horizontalDb, p.horizontalDb) << el << " " << az;
        EXPECT_EQ(r.totalDb, p.totalDb) << el << " " << az;
      }
    }
  }
}

// Which medium reflects: the antenna over several media gives the field of the same
// antenna over the chosen medium alone, moved down by that medium's surface height
// (which changes every phase by the same amount).
TEST(FieldDirection, EachPulseReflectsInTheMediumUnderItsReflectionPoint) {
  // A horizontal wire along y, 1 m up. At elevations 9 to 11 the reflection points in
  // the surface at height 0 lie 5.1 to 6.3 m out, in the surface at 0.2 4.1 to 5.1 m.
  const auto antenna = [](float drop) {
    return describeWires('R', {{{0, -0.2f, 1 - drop}, {0, 0.2f, 1 - drop}, 5}});
  };
  const Medium poor = medium(0.001f, 5);
  const Medium sea = medium(5, 80, 0, 0.2f);
  const Medium fresh = medium(0.001f, 80, 0, 0.3f);
  struct Case {
    const char* name;
    char boundary;
    float azimuth;
    std::vector<Medium> media;
    int expectedMedium;  // 1-based
  };
  const auto at = [](Medium m, float boundary) {
    m.boundaryCoord = boundary;
    return m;
  };
  const Case cases[] = {
      {"circular, beyond", 'R', 30, {poor, at(sea, 3)}, 2},
      {"circular, behind the antenna", 'R', 210, {poor, at(sea, 3)}, 2},
      {"circular, within", 'R', 30, {poor, at(sea, 10)}, 1},
      {"straight, beyond", 'X', 0, {poor, at(sea, 3)}, 2},
      {"straight, on the near side", 'X', 180, {poor, at(sea, 3)}, 1},
      {"straight, within", 'X', 0, {poor, at(sea, 10)}, 1},
      // Medium 2's own reflection point lies within medium 3's boundary, or beyond it.
      {"three, middle", 'R', 30, {poor, at(sea, 3), at(fresh, 8)}, 2},
      {"three, outermost", 'R', 30, {poor, at(sea, 3), at(fresh, 3.5f)}, 3},
      {"three, innermost", 'R', 30, {poor, at(sea, 10), at(fresh, 20)}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AntennaDescription several = antenna(0);
    several.boundaryType = c.boundary;
    several.media = c.media;
    const Medium& chosen = c.media[static_cast<std::size_t>(c.expectedMedium - 1)];
    AntennaDescription alone = antenna(chosen.height);
    alone.media = {medium(chosen.conductivity, chosen.dielectricConstant)};
    const Radiator mixed = radiator(several, variedCurrent);
    const Radiator single = radiator(alone, variedCurrent);
    for (const float el : {9.0f, 10.0f, 11.0f}) {
      expectSameGains(mixed.at(el, c.azimuth), single.at(el, c.azimuth), 2e-3f);
    }
  }
  // The media differ enough for the cases to tell them apart.
  AntennaDescription overPoor = antenna(0);
  overPoor.media = {poor};
  AntennaDescription overSea = antenna(0.2f);
  overSea.media = {medium(5, 80)};
  EXPECT_GT(std::fabs(radiator(overPoor, variedCurrent).at(10, 30).totalDb -
                      radiator(overSea, variedCurrent).at(10, 30).totalDb),
            0.3f);
}

TEST(FieldDirection, ReflectionPointsAlongTheHorizonLieAHundredThousandHeightsOut) {
  // A short vertical dipole about 1 m up. At elevation 0 its reflection points lie about
  // 1e5 m out, at elevation 0.01 (tan of 89.99 degrees) about 5700 m. Near the horizon
  // its field is what is left of the direct and image fields (R_v near -1), which
  // depends on the ground; the tiny total power lifts it above the floor.
  const auto dipole = [](std::vector<Medium> media, float elevation) {
    AntennaDescription d = describeWires('R', {{{0, 0, 0.95f}, {0, 0, 1.05f}, 4}});
    d.media = std::move(media);
    return radiator(d, variedCurrent, 1e-12f).at(elevation, 0);
  };
  const Medium poor = medium(0.001f, 5);
  const Medium sea = medium(5, 80);
  const auto seaFrom = [sea](float boundary) {
    Medium m = sea;
    m.boundaryCoord = boundary;
    return m;
  };
  struct Case {
    float elevation;
    float boundary;
    bool expectSea;
  };
  const Case cases[] = {
      {0, 2e5f, false}, {0, 0.5e5f, true}, {0.01f, 1e4f, false}, {0.01f, 4e3f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.elevation << " " << c.boundary);
    const FieldGains overPoor = dipole({poor}, c.elevation);
    const FieldGains overSea = dipole({sea}, c.elevation);
    ASSERT_GT(overPoor.verticalDb, kNoGainDb);
    ASSERT_GT(std::fabs(overPoor.verticalDb - overSea.verticalDb), 3.0f);
    expectSameGains(dipole({poor, seaFrom(c.boundary)}, c.elevation),
                    c.expectSea ? overSea : overPoor, 1e-3f);
  }
}

AntennaDescription withRadials(AntennaDescription d, int count, float diameter) {
  d.radials.count = count;
  d.radials.wireDiameter = diameter;
  return d;
}

TEST(FieldDirection, RadialScreenBringsTheGroundTowardsAPerfectConductor) {
  // A horizontal dipole 0.3 m over poor ground near the centre of the screen. Four
  // radials change its pattern; a screen of 10000 makes it that over perfect ground.
  AntennaDescription bare = describeWires('R', {{{-0.25f, 0, 0.3f}, {0.25f, 0, 0.3f}, 9}});
  bare.media = {medium(0.001f, 5)};
  AntennaDescription perfect = bare;
  perfect.groundType = description::GroundType::Perfect;
  perfect.media.clear();
  const Radiator none = radiator(bare, variedCurrent);
  const Radiator few = radiator(withRadials(bare, 4, 0.001f), variedCurrent);
  const Radiator dense = radiator(withRadials(bare, 10000, 0.002f), variedCurrent);
  const Radiator ideal = radiator(perfect, variedCurrent);
  float largestChange = 0;
  for (float el = 15; el <= 90; el += 15) {
    for (const float az : {0.0f, 60.0f}) {
      const float change = std::fabs(few.at(el, az).totalDb - none.at(el, az).totalDb);
      largestChange = std::max(largestChange, change);
      EXPECT_GT(std::fabs(none.at(el, az).totalDb - ideal.at(el, az).totalDb), 0.5f);
      expectSameGains(dense.at(el, az), ideal.at(el, az), 0.05f);
    }
  }
  EXPECT_GT(largestChange, 0.5f);
}

TEST(FieldDirection, RadialScreenIsEvaluatedAtEachPulsesReflectionPoint) {
  // Wire 1 near the centre of the screen carries no current; wire 2 lies 3 m out. If
  // wire 2 used the screen as seen from wire 1, the field would not be that of wire 2
  // alone.
  AntennaDescription both = withRadials(
      describeWires(
          'R', {{{-0.2f, 0, 0.5f}, {0.2f, 0, 0.5f}, 5}, {{3, -0.2f, 0.5f}, {3, 0.2f, 0.5f}, 5}}),
      120, 0.002f);
  both.media = {medium(0.002f, 8)};
  AntennaDescription farOnly = both;
  farOnly.wires.erase(farOnly.wires.begin());
  const auto farCurrents = [](int, const Point3& c) {
    return c.x > 1 ? std::polar(1.0f, 3 * c.y) : Current{};
  };
  const Radiator pair = radiator(both, farCurrents);
  const Radiator single = radiator(farOnly, farCurrents);
  for (const float el : {10.0f, 30.0f, 60.0f}) {
    for (const float az : {0.0f, 90.0f, 200.0f}) {
      expectSameGains(pair.at(el, az), single.at(el, az), 2e-3f);
    }
  }
}

TEST(FieldDirection, RadialsNeedCircularBoundariesAndRealWires) {
  AntennaDescription bare = describeWires('R', {{{-0.25f, 0, 0.3f}, {0.25f, 0, 0.3f}, 9}});
  bare.media = {medium(0.001f, 5)};
  AntennaDescription straight = bare;
  straight.boundaryType = 'X';
  const Radiator straightBare = radiator(straight, variedCurrent);
  const Radiator straightScreened = radiator(withRadials(straight, 16, 0.002f), variedCurrent);
  // Radials of no thickness would make the screen's reactance infinite: no effect.
  const Radiator circularBare = radiator(bare, variedCurrent);
  const Radiator thinScreen = radiator(withRadials(bare, 16, 0.0f), variedCurrent);
  for (float el = 0; el <= 90; el += 30) {
    expectSameGains(straightScreened.at(el, 40), straightBare.at(el, 40), 0);
    expectSameGains(thinScreen.at(el, 40), circularBare.at(el, 40), 0);
  }
}

TEST(FieldDirection, TotalSumsTheLinearGainsBelowTheFloor) {
  // A horizontal pulse along (1, 1, 0): straight up its theta and phi components are
  // equal. The power is chosen so that each is 0.6e-10, their sum 1.2e-10.
  const AntennaDescription d = describeWires('F', {{{0, 0, 1}, {0.02f, 0.02f, 1}, 2}});
  const FieldGains unscaled = radiator(d, unitCurrent).at(90, 0);
  ASSERT_NEAR(unscaled.verticalDb, unscaled.horizontalDb, 1e-4f);
  const double componentGain = std::pow(10.0, unscaled.verticalDb / 10.0);
  const float power = static_cast<float>(componentGain / 0.6e-10);
  const FieldGains g = radiator(d, unitCurrent, power).at(90, 0);
  EXPECT_EQ(g.verticalDb, kNoGainDb);
  EXPECT_EQ(g.horizontalDb, kNoGainDb);
  EXPECT_NEAR(g.totalDb, dB(1.2e-10), 0.01f);
}

bool finite(const FieldGains& g) {
  return std::isfinite(g.verticalDb) && std::isfinite(g.horizontalDb) && std::isfinite(g.totalDb);
}

TEST(FieldDirection, StraightUpAndAlongTheHorizonAreComputed) {
  const AntennaDescription slanted =
      describeWires('F', {{{0, 0, 0}, {0, 0, 0.3f}, 3}, {{0, 0, 0.3f}, {0.3f, 0.2f, 0.5f}, 5}});
  AntennaDescription free = slanted;
  free.wires.erase(free.wires.begin());
  AntennaDescription perfect = slanted;
  perfect.groundType = description::GroundType::Perfect;
  AntennaDescription twoMedia = slanted;
  twoMedia.groundType = description::GroundType::Real;
  twoMedia.media = {medium(0.005f, 13), medium(0.03f, 20, 0.5f, -0.2f)};
  AntennaDescription straight = twoMedia;
  straight.boundaryType = 'X';
  AntennaDescription screened = twoMedia;
  screened.radials.count = 32;
  screened.radials.wireDiameter = 0.002f;
  for (const AntennaDescription& d : {free, perfect, twoMedia, straight, screened}) {
    const Radiator r = radiator(d, variedCurrent);
    for (const float el : {0.0f, 90.0f}) {
      for (const float az : {0.0f, 45.0f, 270.0f}) {
        const FieldGains g = r.at(el, az);
        EXPECT_TRUE(finite(g)) << description::groundTypeLetter(d.groundType) << " " << el << " "
                               << az;
        EXPECT_GT(g.totalDb, -60.0f)
            << description::groundTypeLetter(d.groundType) << " " << el << " " << az;
      }
    }
  }
}

TEST(FieldDirection, RealGroundCancelsVerticalCurrentsAtTheHorizon) {
  // Along the horizon R_v is -1: a vertical dipole just above real ground has its
  // image opposite to itself, while a little higher up the two add.
  AntennaDescription d = describeWires('R', {{{0, 0, 0.05f}, {0, 0, 0.3f}, 6}});
  d.media = {medium(0.005f, 13)};
  const Radiator r = radiator(d, variedCurrent);
  const float horizon = r.at(0, 0).verticalDb;
  const float above = r.at(10, 0).verticalDb;
  EXPECT_GT(above, -20.0f);
  EXPECT_LT(horizon, above - 60.0f);
  // Over perfect ground the same dipole's image adds at the horizon.
  d.groundType = description::GroundType::Perfect;
  EXPECT_GT(radiator(d, variedCurrent).at(0, 0).verticalDb, above);
}

TEST(FieldDirection, CurrentsAsLargeAsASingleHoldsGiveTheGainOfSmallOnes) {
  // The gain does not depend on the scale of the currents and the power together; near
  // the largest single the squares and sums would overflow single precision.
  const AntennaDescription d = describeWires('F', {{{0, -0.25f, 1}, {0, 0.25f, 1}, 11}});
  const Radiator small = radiator(d, variedCurrent, 2.0f);
  const Radiator huge = radiator(
      d, [](int p, const Point3& c) { return variedCurrent(p, c) * 1e37f; }, 3.4e38f);
  for (const float az : {0.0f, 60.0f, 90.0f}) {
    const FieldGains expected = small.at(20, az);
    const FieldGains g = huge.at(20, az);
    ASSERT_TRUE(std::isfinite(g.totalDb)) << az;
    // P grows by 1.7e38 and |I|^2 by 1e74: the gain by 10 log10(1e74 / 1.7e38) dB.
    const float shift = dB(1e74 / 1.7e38);
    EXPECT_NEAR(g.totalDb, expected.totalDb + shift, 1e-3f) << az;
  }
}

}  // namespace
}  // namespace tarvo::farfield
