/*
 * Builds the text of the .GAM and .DAT sweep files as lists of lines holding one value each, and
 * converts such lists to and from CR LF bytes. A .DAT file is made of setting lines, the lines of
 * the points and closing lines. The setting lines contain the point count, so finishedDatLines can
 * take what was written so far, count the points in it and put new settings and the closing around
 * them. Nothing here opens a file.
 */
#include "report/micro_smith.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "description/number_text.h"

namespace tarvo::report {

namespace {

constexpr double kRadiansToDegrees = 57.29577951308232;
// Written in place of a magnitude that is infinite or undefined.
constexpr float kInfiniteMagnitude = 1e20f;
constexpr float kStepFactor = 0.99999f;

// Magnitude and angle as the port tables turn a complex value into them: the angle in
// -180..180, +180 on the negative real axis, 0 for 0.
double magnitudeOf(double a, double b) { return std::hypot(a, b); }

double angleOf(double a, double b) {
  const double m = std::hypot(a, b);
  if (m == 0.0) return 0.0;
  // Half-angle form of the arc tangent: a = 0, b = 1 gives m = 1 and 2 x 45 = 90 degrees. On the
  // negative real axis m + a vanishes, so that case is kept out of the division and gets 180.
  if (std::fabs(m + a) >= 1e-7) return 2.0 * std::atan(b / (m + a)) * kRadiansToDegrees;
  return 180.0;
}

// A value that fits a finite single, else the given replacement.
float asSingle(double value, float replacement) {
  // The test has to come before the cast, because converting a double beyond the range of a float
  // is undefined; NaN is caught here too.
  if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
    return replacement;
  }
  return static_cast<float>(value);
}

}  // namespace

// Computes (Z - z0) / (Z + z0) in polar form, dividing the magnitudes and subtracting the angles.
// With resistance 0, reactance 50 and z0 50 the magnitude is 1 and the angle 135 - 45 = 90
// degrees.
Reflection reflectionCoefficient(double resistance, double reactance, double z0) {
  const double numerator = magnitudeOf(resistance - z0, reactance);
  const double denominator = magnitudeOf(resistance + z0, reactance);
  Reflection r;
  // Written as a negated comparison so that a NaN denominator is caught along with zero, which
  // occurs when the resistance is -z0 and the reactance 0.
  if (!(denominator > 0) || !std::isfinite(numerator) || !std::isfinite(denominator)) {
    r.magnitude = kInfiniteMagnitude;
    r.angleDeg = 0;
    return r;
  }
  r.magnitude = numerator / denominator;
  r.angleDeg = angleOf(resistance - z0, reactance) - angleOf(resistance + z0, reactance);
  // Two finite values can still overflow when divided, if the denominator is tiny.
  if (!std::isfinite(r.magnitude)) r.magnitude = kInfiniteMagnitude;
  if (!std::isfinite(r.angleDeg)) r.angleDeg = 0;
  return r;
}

std::string gamFileName(const std::string& base) { return base + ".GAM"; }
std::string datFileName(const std::string& base) { return base + ".DAT"; }

std::vector<std::string> gamSettingLines(const MicroSmithSweep& sweep) {
  return {standardNumber(sweep.z0)};
}

// Gives 2 + 5 x 5 + 8 = 35 lines whatever the sweep. finishedDatLines skips kDatSettingLines lines
// to reach the points, so that constant has to change together with this list.
std::vector<std::string> datSettingLines(const MicroSmithSweep& sweep, int pointCount) {
  std::vector<std::string> lines = {"1", standardNumber(sweep.z0)};
  for (int group = 0; group < 5; ++group) {
    lines.insert(lines.end(), {"W", "S", "0", "0", "50"});
  }
  // The step is written slightly reduced here, 0.5 as 0.499995, whereas datClosingLines writes it
  // unchanged.
  lines.insert(lines.end(),
               {"F", "S", standardNumber(sweep.start), standardNumber(sweep.step * kStepFactor),
                "50", ".5", "0", standardNumber(static_cast<float>(pointCount))});
  return lines;
}

std::vector<std::string> reflectionLines(float frequencyMHz, float resistance, float reactance,
                                         float z0) {
  const Reflection r = reflectionCoefficient(resistance, reactance, z0);
  return {standardNumber(frequencyMHz), standardNumber(asSingle(r.magnitude, kInfiniteMagnitude)),
          standardNumber(asSingle(r.angleDeg, 0.0f))};
}

std::vector<std::string> impedanceLines(float resistance, float reactance) {
  return {standardNumber(resistance), standardNumber(reactance)};
}

std::vector<std::string> datClosingLines(const MicroSmithSweep& sweep, float lastFrequency) {
  return {"6",
          standardNumber(sweep.start),
          standardNumber(lastFrequency),
          standardNumber(sweep.step),
          standardNumber((sweep.start + lastFrequency) / 2.0f),
          standardNumber(sweep.scale),
          "6"};
}

// Frequency of point k, counted from 1: start 14 and step 0.5 give 15 for k = 3. Single-precision
// rounding builds up with each addition, so start + (k - 1) * step could differ in the last
// digits.
float sweepStepFrequency(float start, float step, int k) {
  float frequency = start;
  for (int i = 1; i < k; ++i) frequency += step;
  return frequency;
}

std::vector<std::uint8_t> crlfBytes(const std::vector<std::string>& lines) {
  std::vector<std::uint8_t> bytes;
  for (const std::string& line : lines) {
    bytes.insert(bytes.end(), line.begin(), line.end());
    bytes.push_back('\r');
    bytes.push_back('\n');
  }
  return bytes;
}

std::vector<std::string> crlfLines(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Only the pair ends a line; a lone CR or LF stays in the text.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      lines.push_back(line);
      line.clear();
      ++i;
    } else {
      line.push_back(static_cast<char>(bytes[i]));
    }
  }
  // Keeps an unterminated last line, yet adds no empty line after a final CR LF.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::vector<std::string> finishedDatLines(const std::vector<std::string>& written,
                                          const MicroSmithSweep& sweep, int maxPoints) {
  // Checked first because the unsigned subtraction below would wrap around on a shorter list.
  if (written.size() < static_cast<std::size_t>(kDatSettingLines)) return {};
  // The integer division drops a point whose lines are incomplete.
  const int found = static_cast<int>(written.size() - kDatSettingLines) / kLinesPerPoint;
  const int points = std::min(found, maxPoints);
  if (points <= 0) return {};
  std::vector<std::string> lines = datSettingLines(sweep, points);
  // The old setting lines are left behind, since the new ones carry the count of points really
  // kept.
  const auto first = written.begin() + kDatSettingLines;
  lines.insert(lines.end(), first, first + points * kLinesPerPoint);
  // The last frequency is worked out again from the number of points kept, so the closing lines
  // match a sweep that ended early or was cut to maxPoints.
  const std::vector<std::string> closing =
      datClosingLines(sweep, sweepStepFrequency(sweep.start, sweep.step, points));
  lines.insert(lines.end(), closing.begin(), closing.end());
  return lines;
}

}  // namespace tarvo::report
