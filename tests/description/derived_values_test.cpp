/*
 * Checks the values calculated from a description: wavelength and angular frequency, unit factors,
 * the angles a pattern covers, and the inverse root of each medium's permittivity. The frequency
 * values come first in the chain, since both the unit factors and the permittivity take them as
 * input. The tests compare singles either with exact tables or with references calculated in
 * double precision. The angle tests build on each other: the ranges are made from wrapped angles,
 * which are tested separately with extreme values.
 */
#include "description/derived_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

namespace tarvo::description {
namespace {

TEST(FrequencyValues, FollowFromTheFrequency) {
  for (float f : {299.7925f, 14.2f, 1.8f, 1296.0f}) {
    const FrequencyValues v = frequencyValues(f);
    // The constant is slightly above the exact speed of light, 299792458. The difference is about
    // 2 parts in 10 million and stays within the tolerance of one in a million.
    const double wavelength = 299792512.0 / (f * 1e6);
    // The factor is 2 pi times a million, rounded, so that a frequency in MHz gives radians per
    // second.
    const double omega = f * 6283186.0;
    EXPECT_EQ(v.frequencyMHz, f);
    EXPECT_NEAR(v.wavelength, wavelength, wavelength * 1e-6);
    EXPECT_NEAR(v.inverseWavelength, 1.0 / wavelength, 1e-6 / wavelength);
    EXPECT_NEAR(v.omega, omega, omega * 1e-6);
    EXPECT_NEAR(v.waveNumber, omega / 299792512.0, omega / 299792512.0 * 1e-6);
  }
}

TEST(Units, FactorsAndLabels) {
  // Half the frequency of a 1 m wave gives a wavelength of 2 m. One metre is then 0.5 wavelengths,
  // a factor that cannot be confused with 1.
  const FrequencyValues twoMetres = frequencyValues(299.79251f / 2.0f);
  const float perWavelength = twoMetres.inverseWavelength;
  ASSERT_NEAR(perWavelength, 0.5f, 1e-6f);
  struct Case {
    char units, diameterUnits;
    float coordinate;
    const char* coordinateLabel;
    float diameter;
    const char* diameterLabel;
    const char* name;
  };
  // Factors turn metres into the unit shown. Feet come with diameters in inches, and metres with
  // millimetres. With coordinates in wavelengths a second letter picks the diameter's unit: 'L'
  // millimetres and 'I' inches, while both '\0' and 'W' leave it in wavelengths.
  const Case cases[] = {
      {'M', '\0', 1.0f, "m", 1000.0f, "mm", "Meters"},
      {'L', '\0', 1000.0f, "mm", 1000.0f, "mm", "Millimeters"},
      {'F', '\0', 3.2808399f, "ft", 39.370079f, "in", "Feet"},
      {'I', '\0', 39.370079f, "in", 39.370079f, "in", "Inches"},
      {'W', 'L', perWavelength, "wl", 1000.0f, "mm", "Wavelengths"},
      {'W', 'I', perWavelength, "wl", 39.370079f, "in", "Wavelengths"},
      {'W', '\0', perWavelength, "wl", perWavelength, "wl", "Wavelengths"},
      {'W', 'W', perWavelength, "wl", perWavelength, "wl", "Wavelengths"},
  };
  for (const Case& c : cases) {
    AntennaDescription d;
    d.units = c.units;
    d.wavelengthDiameterUnits = c.diameterUnits;
    const UnitFactors u = unitFactors(d, twoMetres);
    // Compared exactly, so the factors must be these very singles. For wavelengths the factor is
    // the inverse wavelength itself, without a further calculation.
    EXPECT_EQ(u.coordinate, c.coordinate) << c.units << c.diameterUnits;
    EXPECT_EQ(u.coordinateLabel, c.coordinateLabel) << c.units;
    EXPECT_EQ(u.diameter, c.diameter) << c.units << c.diameterUnits;
    EXPECT_EQ(u.diameterLabel, c.diameterLabel) << c.units << c.diameterUnits;
    EXPECT_EQ(unitName(c.units), c.name);
  }
}

TEST(FullRange, DependsOnPlotTypeAndGround) {
  struct Case {
    char plotType, ground;
    float stop;
  };
  // Only an elevation plot over ground stops at 180. In free space there is also a lower half to
  // cover, and an azimuth plot goes round in full over either ground.
  const Case cases[] = {
      {'E', 'R', 180}, {'E', 'P', 180}, {'E', 'F', 360}, {'A', 'R', 360}, {'A', 'F', 360}};
  for (const Case& c : cases) {
    PatternSpec pattern;
    pattern.plotType = plotTypeFromLetter(c.plotType);
    // Starts from a range that is neither full nor expected, so the test sees it overwritten. The
    // range mode keeps its initial value, which has to mean the full range.
    pattern.rangeStart = 30;
    pattern.rangeStop = 40;
    const ComputedRange range = applyFullRange(pattern, groundTypeFromLetter(c.ground));
    EXPECT_EQ(pattern.rangeStart, 0.0f) << c.plotType << c.ground;
    EXPECT_EQ(pattern.rangeStop, c.stop) << c.plotType << c.ground;
    EXPECT_EQ(range.start, 0.0f);
    EXPECT_EQ(range.stop, c.stop);
  }
}

// In mode 'P' the pattern keeps the user's angles, and just the returned range is adjusted: from
// 350 to 10 becomes 350 to 370, so that stop lies after start.
TEST(FullRange, PartialRangeIsKeptButStillComputed) {
  PatternSpec pattern;
  pattern.rangeMode = 'P';
  pattern.rangeStart = 350;
  pattern.rangeStop = 10;
  const ComputedRange range = applyFullRange(pattern, GroundType::Real);
  EXPECT_EQ(pattern.rangeStart, 350.0f);
  EXPECT_EQ(pattern.rangeStop, 10.0f);
  EXPECT_EQ(range.start, 350.0f);
  EXPECT_EQ(range.stop, 370.0f);
}

TEST(ComputedRange, WrapsAndKeepsStopAfterStart) {
  struct Case {
    float start, stop, computedStart, computedStop;
  };
  // The start is wrapped into 0 to 360, and a stop not above it moves on by a turn. For -90 to 90
  // the start becomes 270, and 90 becomes 450. For 720 to 0 the start becomes 360, and 0 has to
  // move two turns to 720. For 45 to -45 the stop wraps to 315, which is already above the start.
  const Case cases[] = {
      {0, 360, 0, 360},  // full circle: |stop - start| > 359.99
      {0, 180, 0, 180},     {0, 359.99f, 0, 359.99f},
      {-90, 90, 270, 450},                      // start wrapped, stop before it moves on a turn
      {350, 10, 350, 370},  {90, 90, 90, 450},  // E <= S
      {10, 400, 10, 370},                       // more than a turn: one turn from the start
      {360, 360, 360, 720},                     // 360 stays 360
      {720, 0, 360, 720},   {-400, -380, 320, 340},
      {45, -45, 45, 315},
  };
  for (const Case& c : cases) {
    PatternSpec pattern;
    pattern.rangeMode = 'P';
    pattern.rangeStart = c.start;
    pattern.rangeStop = c.stop;
    const ComputedRange range = computedRange(pattern);
    EXPECT_FLOAT_EQ(range.start, c.computedStart) << c.start << " " << c.stop;
    EXPECT_FLOAT_EQ(range.stop, c.computedStop) << c.start << " " << c.stop;
  }
}

// The rule as stated, for values small enough to loop over.
float wrapByLoop(float x) {
  while (x < 0) x += 360.0f;
  while (x > 360) x -= 360.0f;
  // Both ends of the interval are kept: 720 ends at 360 and not at 0, while -360 ends at 0. For
  // huge values the subtraction would no longer change the single and the loop would not end.
  return x;
}

TEST(WrapAngle, MatchesTheStepwiseRuleForOrdinaryAngles) {
  // The multiples of 360 and the values next to zero are the delicate ones. Adding 360 to -1e-6
  // rounds to exactly 360, which is then kept.
  for (float x : {0.0f,     360.0f, 720.0f, -360.0f,  -720.0f,   359.99f,  360.01f,
                  -0.001f,  -1e-6f, 1e-7f,  -10.3f,   -370.3f,   725.7f,   1234.5f,
                  -4321.9f, 45.0f,  180.0f, 3600.25f, -3599.75f, 100000.1f}) {
    const float expected = wrapByLoop(x);
    EXPECT_EQ(wrapAngle360(x), expected) << x;
    // Zero and minus zero compare equal, so the sign has to be checked on its own.
    EXPECT_FALSE(std::signbit(wrapAngle360(x))) << x;
  }
}

TEST(WrapAngle, HugeAndNonFiniteValuesEndPromptly) {
  // Subtracting 360 from 1e30 gives 1e30 again, so these cannot be wrapped step by step. The tests
  // ask just for a result within 0 to 360.
  for (float x : {1e30f, -1e30f, 3.0e38f, -3.0e38f, 16777216.0f * 360.0f + 1024.0f}) {
    const float wrapped = wrapAngle360(x);
    EXPECT_GE(wrapped, 0.0f) << x;
    EXPECT_LE(wrapped, 360.0f) << x;
  }
  // Infinities and NaN have no angle and give 0. Callers thus get a finite angle for them too.
  EXPECT_EQ(wrapAngle360(std::numeric_limits<float>::infinity()), 0.0f);
  EXPECT_EQ(wrapAngle360(-std::numeric_limits<float>::infinity()), 0.0f);
  EXPECT_EQ(wrapAngle360(std::numeric_limits<float>::quiet_NaN()), 0.0f);
  // Carries the rule over to ranges: a NaN start becomes 0, and a huge stop still yields a finite
  // end.
  PatternSpec pattern;
  pattern.rangeStart = std::numeric_limits<float>::quiet_NaN();
  pattern.rangeStop = 1e30f;
  const ComputedRange range = computedRange(pattern);
  EXPECT_EQ(range.start, 0.0f);
  EXPECT_TRUE(std::isfinite(range.stop));
}

// The relative permittivity is the dielectric constant minus j times conductivity / (omega *
// 8.854188e-12). For 13 and 0.005 at 14.2 MHz this is about 13 - 6.3j. Double precision keeps the
// reference well below the error allowed to the singles.
std::complex<double> expectedInverseRoot(double dielectric, double conductivity, double omega) {
  // A lossless medium has a positive zero imaginary part: the root of -4 is +2j.
  const double loss = conductivity == 0 ? 0.0 : -conductivity / (omega * 8.854188e-12);
  // The sign of a zero imaginary part picks the side of the branch cut. Dividing a negated zero
  // would give -0 and the root -2j for -4, so the inverse would come out as +0.5j instead of
  // -0.5j.
  const std::complex<double> permittivity(dielectric, loss);
  return 1.0 / std::sqrt(permittivity);
}

TEST(MediaPermittivity, IsTheInverseOfThePrincipalRoot) {
  struct Case {
    float dielectric, conductivity, frequencyMHz;
  };
  // Besides ordinary grounds the table has a lossless medium, a zero dielectric constant and
  // negative ones, with and without loss. The negative ones are where a choice of the wrong root
  // would show.
  const Case cases[] = {{13, 0.005f, 14.2f}, {13, 0.005f, 299.7925f}, {5, 0.001f, 3.5f},
                        {80, 5.0f, 7.0f},    {1, 0, 100.0f},          {-2, 0.001f, 10.0f},
                        {-4, 0, 10.0f},      {0, 0.01f, 1.8f}};
  for (const Case& c : cases) {
    AntennaDescription d;
    d.groundType = GroundType::Real;
    // The medium under test is the second one, and the first holds fixed values. Both results are
    // checked, so handling just the first medium, or mixing the two up, would fail.
    d.media.resize(2);
    d.media[1].dielectricConstant = c.dielectric;
    d.media[1].conductivity = c.conductivity;
    d.media[0].dielectricConstant = 13;
    d.media[0].conductivity = 0.005f;
    const float omega = frequencyValues(c.frequencyMHz).omega;
    computeMediaPermittivity(d, omega);
    const std::complex<double> expected = expectedInverseRoot(c.dielectric, c.conductivity, omega);
    const std::complex<float> actual = d.media[1].invSqrtPermittivity;
    // Scaled by the magnitude of the whole number, not by each part, because one part can be close
    // to zero while the other is not.
    const double tolerance = std::abs(expected) * 2e-6;
    EXPECT_NEAR(actual.real(), expected.real(), tolerance) << c.dielectric << " " << c.conductivity;
    EXPECT_NEAR(actual.imag(), expected.imag(), tolerance) << c.dielectric << " " << c.conductivity;
    const std::complex<double> first = expectedInverseRoot(13, 0.005, omega);
    EXPECT_NEAR(d.media[0].invSqrtPermittivity.real(), first.real(), std::abs(first) * 2e-6);
    EXPECT_NEAR(d.media[0].invSqrtPermittivity.imag(), first.imag(), std::abs(first) * 2e-6);
  }
}

TEST(MediaPermittivity, ConstantsBeyondTheSinglesSquaresStayFinite) {
  // The squares of these overflow a single; the value itself is a small single.
  struct Case {
    float dielectric, conductivity;
  };
  // In the first row the loss term alone, 5e37 / (8.8e7 * 8.85e-12), is about 6e40 and so beyond
  // the largest single of 3.4e38, even before it is squared. Its inverse root is an ordinary small
  // number, which the result must still reach.
  const Case cases[] = {{13, 5e37f}, {1e20f, 0.005f}, {3e38f, 3e38f}, {-2e30f, 1}};
  for (const Case& c : cases) {
    AntennaDescription d;
    d.groundType = GroundType::Real;
    d.media.resize(1);
    d.media[0].dielectricConstant = c.dielectric;
    d.media[0].conductivity = c.conductivity;
    const float omega = frequencyValues(14.0f).omega;
    computeMediaPermittivity(d, omega);
    const std::complex<double> expected = expectedInverseRoot(c.dielectric, c.conductivity, omega);
    const std::complex<float> actual = d.media[0].invSqrtPermittivity;
    EXPECT_NEAR(actual.real(), expected.real(), std::abs(expected) * 2e-6) << c.dielectric;
    EXPECT_NEAR(actual.imag(), expected.imag(), std::abs(expected) * 2e-6) << c.dielectric;
    EXPECT_GT(std::abs(actual), 0.0f) << c.dielectric;
  }
}

// A medium just added to the list has no constants yet, and the inverse root of zero does not
// exist. The rule is to give 0, so that no infinity or NaN enters later calculations.
TEST(MediaPermittivity, EmptyMediumGivesNoNaNAndOtherGroundsAreLeftAlone) {
  AntennaDescription d;
  d.groundType = GroundType::Real;
  d.media.resize(1);
  computeMediaPermittivity(d, frequencyValues(14.0f).omega);
  EXPECT_EQ(d.media[0].invSqrtPermittivity, std::complex<float>(0, 0));

  for (char ground : {'F', 'P'}) {
    AntennaDescription other;
    other.groundType = groundTypeFromLetter(ground);
    other.media.resize(1);
    other.media[0].dielectricConstant = 13;
    other.media[0].conductivity = 0.005f;
    // A value that no calculation here would produce. Finding it again shows that for free space
    // and perfect ground the medium is not written at all.
    other.media[0].invSqrtPermittivity = {7, 8};
    computeMediaPermittivity(other, frequencyValues(14.0f).omega);
    EXPECT_EQ(other.media[0].invSqrtPermittivity, std::complex<float>(7, 8)) << ground;
  }
}

}  // namespace
}  // namespace tarvo::description
