#pragma once
// The radiated field of the solved pulse currents in one direction, as gains in dBi of
// the vertically and horizontally polarised components and of the total: free space,
// perfect ground with the images, real ground with the reflection coefficients of the
// medium under each pulse's reflection point and an optional radial screen.
#include "description/antenna_description.h"
#include "solver/current_solution.h"
#include "solver/pulse_layout.h"

namespace tarvo::farfield {

inline constexpr float kNoGainDb = -99.99f;  // linear gain not above 1e-10

struct FieldGains {
  float verticalDb = kNoGainDb;
  float horizontalDb = kNoGainDb;
  float totalDb = kNoGainDb;
};

struct FieldInputs {
  const solver::PulseLayout& layout;
  const solver::CurrentSolution& solution;  // currents and totalPower
  // Ground, media (with invSqrtPermittivity computed for the working frequency when the
  // ground is real), radials, and the pattern's plot type and fixed angle.
  const description::AntennaDescription& description;
  float waveNumber = 0;  // k of the working frequency
};

// The variable angle is the azimuth of an azimuth pattern ("A"; the fixed angle is the
// elevation) or the elevation of an elevation pattern ("E"; the fixed angle the azimuth).
FieldGains fieldInDirection(const FieldInputs& inputs, float variableAngleDeg);

// The same for an explicit elevation and azimuth, in degrees.
FieldGains fieldAt(const FieldInputs& inputs, float elevationDeg, float azimuthDeg);

}  // namespace tarvo::farfield
