#pragma once
// The one antenna description the program holds: wires, sources, loads, ground, wire
// material, frequency, units and the pattern settings stored with it. Lengths are metres,
// angles degrees, frequency MHz; reals are IEEE singles. Lists are numbered from 1 in the
// user's eyes and held 0-based here.
#include <array>
#include <complex>
#include <string>
#include <vector>

#include "description/networks.h"

namespace tarvo::description {

// The ground under the antenna. The values are the letters the description file stores
// and the screen shows.
enum class GroundType : char { FreeSpace = 'F', Perfect = 'P', Real = 'R' };

// The stored letter of a ground type, and the ground type of a stored letter (a letter
// that names none is kept as it is and counts as neither free space nor real ground).
constexpr char groundTypeLetter(GroundType ground) { return static_cast<char>(ground); }
constexpr GroundType groundTypeFromLetter(char letter) { return static_cast<GroundType>(letter); }

// The letter `loadForm` holds when the loads are given as Laplace coefficients. Any
// other letter (the editor writes `kResistanceReactanceLoadForm`; a program that never
// switched holds a zero byte) means resistance and reactance; the letter is kept as the
// file holds it.
inline constexpr char kLaplaceLoadForm = 'S';
inline constexpr char kResistanceReactanceLoadForm = 'Z';

// The pattern cut. The values are the letters the description file stores.
enum class PlotType : char { Azimuth = 'A', Elevation = 'E' };

// The stored letter of a plot type, and the plot type of a stored letter (kept as it is).
constexpr char plotTypeLetter(PlotType plot) { return static_cast<char>(plot); }
constexpr PlotType plotTypeFromLetter(char letter) { return static_cast<PlotType>(letter); }

struct Point3 {
  float x = 0, y = 0, z = 0;
  friend bool operator==(const Point3&, const Point3&) = default;
};

// What the geometry check found for a wire, shown in the wires table. The check resets
// the faults before it looks again; `Tapered` (a wire just made by segment tapering, shown
// highlighted) stays.
enum class WireStatus { Good, ZeroLength, InGroundPlane, Duplicate, Tapered };

constexpr bool isWireFault(WireStatus status) {
  return status == WireStatus::ZeroLength || status == WireStatus::InGroundPlane ||
         status == WireStatus::Duplicate;
}

struct Wire {
  Point3 end1, end2;
  float diameter = 0;
  int gauge = -1;  // gauge number when entered as a gauge, else -1
  int segments = 0;
  // Derived by the geometry check.
  WireStatus status = WireStatus::Good;
};

struct Source {
  int wireNumber = 0;   // 0: `position` holds a pulse number
  float position = 0;   // percent from end 1
  float amplitude = 0;  // volts or amperes
  float phaseDeg = 0;
  char type = 'I';  // 'V' voltage, 'I' current
  // Derived by placement.
  int pulse = 0;
  int actualWire = 0;
  float actualPosition = 0;
  int duplicate = 0;
};

struct Load {
  int wireNumber = 0;
  float position = 0;
  float resistance = 0;
  float reactance = 0;
  std::array<float, 6> numerator{};    // s^0 .. s^5
  std::array<float, 6> denominator{};  // s^0 .. s^5
  int pulse = 0;
  int actualWire = 0;
  float actualPosition = 0;
};

struct Medium {
  float conductivity = 0;                     // S/m
  float dielectricConstant = 0;               // relative
  float boundaryCoord = 0;                    // metres
  float height = 0;                           // metres
  std::complex<float> invSqrtPermittivity{};  // derived at the working frequency
};

struct RadialScreen {
  int count = 0;
  float wireDiameter = 0;  // metres
  int gauge = -1;
};

inline constexpr float kAutomaticOuterRing = 1304.0f;
// Smallest step size and analysis resolution: a full circle then has at most 32766
// pattern points, and the analysis loops end.
inline constexpr float kSmallestAngleStep = 360.0f / 32765.0f;

struct PatternSpec {
  PlotType plotType = PlotType::Elevation;
  float fixedAngle = 45.0f;
  char rangeMode = 'F';  // 'F' full, 'P' partial
  float rangeStart = 0;
  float rangeStop = 0;
  float stepSize = 5.0f;
  float analysisResolution = 1.0f;
  float referenceDb = 0;
  float outerRing = 4.0f;   // absolute dB; kAutomaticOuterRing = automatic
  char fieldsToPlot = 'A';  // 'T' total only, else all three
};

struct AntennaDescription {
  std::string title = "Default";
  float frequencyMHz = 299.7925f;
  char units = 'M';                     // M, L, F, I, W
  char wavelengthDiameterUnits = '\0';  // with units W: L, I, else wavelengths
  std::vector<Wire> wires;
  std::vector<Source> sources;
  std::vector<Load> loads;
  char loadForm = '\0';  // the stored letter: kLaplaceLoadForm, anything else R+jX
  GroundType groundType = GroundType::Real;
  char boundaryType = 'R';  // R circular, X straight
  std::vector<Medium> media;
  RadialScreen radials;
  // Held in the companion file, not in the description file's records.
  std::vector<Network> networks;
  float resistivity = 0;
  float relativePermeability = 1.0f;
  float swrZ0 = 75.0f;
  PatternSpec pattern;
  int pulseCount = 0;
  int savedArrayBlocks = 0;
  float arrayCheckZ = 0, arrayCheckCurrents = 0, arrayCheckPattern = 0;
  int arrayFormat = 0;
};

// Physical constants, as singles.
inline constexpr float kSpeedOfLight = 299792512.0f;
inline constexpr float kTwoPiMega = 6283186.0f;
inline constexpr float kEpsilon0 = 8.854188e-12f;
inline constexpr float kCopperResistivity = 1.74e-8f;
inline constexpr float kAluminumResistivity = 4.0e-8f;
inline constexpr float kPi = 3.1415929794f;

// The loads are in the Laplace form (numerator and denominator coefficients).
inline bool laplaceLoads(const AntennaDescription& d) { return d.loadForm == kLaplaceLoadForm; }

// Replaces the description by the new-description defaults. Keeps `loadForm`,
// `wavelengthDiameterUnits`, the radial wire diameter, `arrayFormat` and the three check
// values of the description given.
void setNewDescriptionDefaults(AntennaDescription& d);

// Resizes one list, keeping the existing entries; new entries are zero.
void resizeWires(AntennaDescription& d, int count);
void resizeSources(AntennaDescription& d, int count);
void resizeLoads(AntennaDescription& d, int count);
void resizeMedia(AntennaDescription& d, int count);

// Number of element records of the description file.
int recordCount(const AntennaDescription& d);

// "Zero", "Copper", "Aluminum" or "User defined" (exact comparisons of the singles).
std::string wireLossName(const AntennaDescription& d);

// Diameter in metres of a standard wire gauge.
float gaugeToDiameter(int gauge);

}  // namespace tarvo::description
