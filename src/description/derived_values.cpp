#include "description/derived_values.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace tarvo::description {

namespace {

constexpr float kMillimetresPerMetre = 1000.0f;
constexpr float kFeetPerMetre = 3.2808399f;
constexpr float kInchesPerMetre = 39.370079f;

}  // namespace

FrequencyValues frequencyValues(float frequencyMHz) {
  FrequencyValues f;
  f.frequencyMHz = frequencyMHz;
  f.wavelength = kSpeedOfLight / (frequencyMHz * 1e6f);
  f.omega = frequencyMHz * kTwoPiMega;
  f.inverseWavelength = 1.0f / f.wavelength;
  f.waveNumber = f.omega / kSpeedOfLight;
  return f;
}

UnitFactors unitFactors(const AntennaDescription& d, const FrequencyValues& f) {
  switch (d.units) {
    case 'L': return {kMillimetresPerMetre, "mm", kMillimetresPerMetre, "mm"};
    case 'F': return {kFeetPerMetre, "ft", kInchesPerMetre, "in"};
    case 'I': return {kInchesPerMetre, "in", kInchesPerMetre, "in"};
    case 'W':
      switch (d.wavelengthDiameterUnits) {
        case 'L': return {f.inverseWavelength, "wl", kMillimetresPerMetre, "mm"};
        case 'I': return {f.inverseWavelength, "wl", kInchesPerMetre, "in"};
        default: return {f.inverseWavelength, "wl", f.inverseWavelength, "wl"};
      }
    default:  // 'M', and any letter the program does not know reads as metres
      return {1.0f, "m", kMillimetresPerMetre, "mm"};
  }
}

std::string unitName(char units) {
  switch (units) {
    case 'L': return "Millimeters";
    case 'F': return "Feet";
    case 'I': return "Inches";
    case 'W': return "Wavelengths";
    default: return "Meters";
  }
}

ComputedRange applyFullRange(PatternSpec& pattern, GroundType groundType) {
  if (pattern.rangeMode == 'F') {
    pattern.rangeStart = 0;
    // An elevation pattern over ground covers only the upper half-plane.
    const bool halfPlane =
        groundType != GroundType::FreeSpace && pattern.plotType != PlotType::Azimuth;
    pattern.rangeStop = halfPlane ? 180.0f : 360.0f;
  }
  return computedRange(pattern);
}

ComputedRange computedRange(const PatternSpec& pattern) {
  ComputedRange range;
  range.start = wrapAngle360(pattern.rangeStart);
  if (std::fabs(pattern.rangeStop - pattern.rangeStart) <= 359.99f) {
    range.stop = wrapAngle360(pattern.rangeStop);
  } else {
    range.stop = range.start + 360.0f;
  }
  if (range.stop <= range.start) range.stop += 360.0f;
  return range;
}

int radialsInUse(const AntennaDescription& d) {
  return d.groundType == GroundType::Real && d.boundaryType != 'X' ? std::max(d.radials.count, 0)
                                                                   : 0;
}

float wrapAngle360(float degrees) {
  // Same result as "add 360 while below 0, subtract 360 while above 360", without the
  // loop: fmod is exact, and the earlier steps of that loop are exact for ordinary values.
  if (!std::isfinite(degrees)) return 0.0f;
  const float remainder = std::fmod(degrees, 360.0f);
  if (remainder < 0) return remainder + 360.0f;
  if (remainder == 0) return degrees > 0 ? 360.0f : 0.0f;
  return remainder;
}

namespace {

// 1/sqrt(re + j im), through the root with a non-negative real part; 0 when re + j im is
// 0, which has no finite 1/sqrt (0 keeps NaN out of the field computation).
template <typename Real>
std::complex<Real> inverseSquareRoot(Real re, Real im) {
  Real rootRe = 0;
  Real rootIm = 0;
  if (re != 0 || im != 0) {
    const Real t = std::sqrt((std::fabs(re) + std::sqrt(re * re + im * im)) / Real(2));
    const Real u = std::fabs(im) / (Real(2) * t);
    rootRe = re >= 0 ? t : u;
    rootIm = re >= 0 ? u : t;
    if (im < 0) rootIm = -rootIm;
  }
  const Real magnitudeSquared = rootRe * rootRe + rootIm * rootIm;
  if (magnitudeSquared == 0) return {0, 0};
  return {rootRe / magnitudeSquared, -rootIm / magnitudeSquared};
}

bool finite(const std::complex<float>& z) {
  return std::isfinite(z.real()) && std::isfinite(z.imag());
}

}  // namespace

void computeMediaPermittivity(AntennaDescription& d, float omega) {
  if (d.groundType != GroundType::Real) return;
  for (Medium& medium : d.media) {
    const float re = medium.dielectricConstant;
    const float im = -(medium.conductivity / (omega * kEpsilon0));
    std::complex<float> inverse = inverseSquareRoot(re, im);
    if (!finite(inverse)) {
      // Constants so large that the singles overflow (a conductivity of 1E37): the same
      // in double gives the tiny value the singles can hold; beyond that, the limit 0.
      const double wideIm = -(double(medium.conductivity) / (double(omega) * double(kEpsilon0)));
      const std::complex<double> wide = inverseSquareRoot(double(re), wideIm);
      inverse = {float(wide.real()), float(wide.imag())};
      if (!finite(inverse)) inverse = {0.0f, 0.0f};
    }
    medium.invSqrtPermittivity = inverse;
  }
}

}  // namespace tarvo::description
