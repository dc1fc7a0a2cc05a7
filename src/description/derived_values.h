#pragma once
// Values derived from the description and the working frequency: unit factors and
// labels, wavelength, omega and k, the computed pattern range, media permittivities.
#include <string>

#include "description/antenna_description.h"

namespace tarvo::description {

struct UnitFactors {
  float coordinate = 1.0f;  // user value = metres x factor
  std::string coordinateLabel = "m";
  float diameter = 1000.0f;
  std::string diameterLabel = "mm";
};

struct FrequencyValues {
  float frequencyMHz = 0;
  float wavelength = 0;  // metres
  float omega = 0;       // rad/s
  float inverseWavelength = 0;
  float waveNumber = 0;  // k, rad/m
};

// Start S and stop E of the pattern actually computed.
struct ComputedRange {
  float start = 0;
  float stop = 0;
};

FrequencyValues frequencyValues(float frequencyMHz);
UnitFactors unitFactors(const AntennaDescription& d, const FrequencyValues& f);
// "Meters", "Millimeters", "Feet", "Inches" or "Wavelengths".
std::string unitName(char units);

// Sets the full range when the range mode is "F" (0..180 for an elevation pattern over
// ground, else 0..360) and returns the computed range, whatever the range mode.
ComputedRange applyFullRange(PatternSpec& pattern, GroundType groundType);
ComputedRange computedRange(const PatternSpec& pattern);

// Brings an angle into 0..360 (360 itself stays), for any finite value.
float wrapAngle360(float degrees);

// The radials in use: the stored count over real ground with circular boundaries, else 0.
// Straight boundaries keep the stored radials (switching back restores them) unused.
int radialsInUse(const AntennaDescription& d);

// Fills invSqrtPermittivity of every medium at the angular frequency (real ground only;
// other grounds leave the media as they are).
void computeMediaPermittivity(AntennaDescription& d, float omega);

}  // namespace tarvo::description
