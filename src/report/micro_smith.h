#pragma once
// The lines of the two MicroSmith files a frequency sweep writes: the ".GAM" file (Z0,
// then frequency, |reflection coefficient| and its angle per frequency) and the ".DAT"
// file (35 setting lines, the data of the first frequencies, a 7-line closing block).
// Pure text: opening, appending and replacing the files is the caller's.
#include <cstdint>
#include <string>
#include <vector>

namespace tarvo::report {

inline constexpr int kDatSettingLines = 35;
inline constexpr int kDatClosingLines = 7;
inline constexpr int kLinesPerPoint = 3;  // frequency, magnitude, angle
// The longest line: a number in the standard form ("-1.234567E+38") and CR LF.
inline constexpr std::size_t kMaxDatLineBytes = 16;

// The largest .DAT file of `maxPoints` data points: setting block, points, closing block.
constexpr std::size_t datFileMaxBytes(int maxPoints) {
  return (kDatSettingLines +
          kLinesPerPoint * static_cast<std::size_t>(maxPoints < 1 ? 1 : maxPoints) +
          kDatClosingLines) *
         kMaxDatLineBytes;
}

// The reflection coefficient of R + jX against z0, in double precision: |R - z0 + jX|
// over |R + z0 + jX| and the difference of their angles in degrees (not reduced to a
// range). Always finite: a zero denominator gives the magnitude 1e20 and angle 0.
struct Reflection {
  double magnitude = 0;
  double angleDeg = 0;
};
Reflection reflectionCoefficient(double resistance, double reactance, double z0);

// The values that stay the same for a whole sweep.
struct MicroSmithSweep {
  float z0 = 50;              // impedance level, ohms
  float scale = 0;            // 0.10936133 over the wavelength in metres at the start
  float start = 0, step = 0;  // MHz
};

// Base name + ".GAM" or ".DAT".
std::string gamFileName(const std::string& base);
std::string datFileName(const std::string& base);

// The one setting line of the .GAM file: Z0.
std::vector<std::string> gamSettingLines(const MicroSmithSweep& sweep);
// The 35 setting lines of the .DAT file for `pointCount` data points.
std::vector<std::string> datSettingLines(const MicroSmithSweep& sweep, int pointCount);
// One data point: the frequency (MHz), |reflection coefficient| and its angle.
std::vector<std::string> reflectionLines(float frequencyMHz, float resistance, float reactance,
                                         float z0);
// The data of a one-frequency sweep's .DAT file: R and X.
std::vector<std::string> impedanceLines(float resistance, float reactance);
// The 7 closing lines; `lastFrequency` is the frequency of the last data point.
std::vector<std::string> datClosingLines(const MicroSmithSweep& sweep, float lastFrequency);

// The frequency of step k (from 1) of a sweep as the sweep forms it: the start with the
// step added k - 1 times in single precision.
float sweepStepFrequency(float start, float step, int k);

// Lines joined with CR LF after each; and the lines of such a text (a last line without
// CR LF counts; a lone CR or LF stays inside its line).
std::vector<std::uint8_t> crlfBytes(const std::vector<std::string>& lines);
std::vector<std::string> crlfLines(const std::vector<std::uint8_t>& bytes);

// A .DAT file that a sweep left unfinished, made whole: the setting block counting the
// complete data points found after it (at most `maxPoints`), those points, and the
// closing block for the last of them. Empty when the text holds no complete point (or
// not even the setting block).
std::vector<std::string> finishedDatLines(const std::vector<std::string>& written,
                                          const MicroSmithSweep& sweep, int maxPoints);

}  // namespace tarvo::report
