/*
 * Works out where a typed entry puts one end of a wire, without changing the wire: the caller gets
 * the new point or the kind of refusal. isEndCommand judges the form of a field, commandEntry
 * carries out a command, and coordinatesEntry handles plain coordinates. Lengths and rotations are
 * computed on the vector from the fixed end to the edited end. New points pass through moved,
 * which turns an overflow into AskAgain.
 */
#include "editor/wire_end_entry.h"

#include <cmath>

#include "description/number_text.h"

namespace tarvo::editor {

using description::Point3;
using Kind = EndEntryResult::Kind;

namespace {

constexpr float kDegreesToRadians = description::kPi / 180.0f;

EndEntryResult moved(const Point3& p) {
  // A result out of the range of singles is no entry.
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return {};
  return {Kind::Moved, p, 0};
}

// Present elevation of the edited end seen from the fixed end, in degrees.
float elevationOf(float dz, float horizontal) {
  // Avoids dividing by a horizontal length near zero; a zero-length wire therefore reads as 90
  // degrees.
  if (std::fabs(horizontal) < 0.0001f) return dz < 0 ? -90.0f : 90.0f;
  return std::atan(dz / horizontal) / kDegreesToRadians;
}

EndEntryResult connection(const description::AntennaDescription& d, const std::string& text) {
  const std::size_t e = text.find('E');
  if (e == std::string::npos || e < 2) return {};
  const double number = numericValue(text.substr(1, e - 1));
  const char endDigit = text.back();
  // The number must be whole because it becomes an index: "W3E2" gives end 2 of the third wire.
  if (!(number >= 1 && number <= static_cast<double>(d.wires.size())) ||
      number != std::floor(number) || (endDigit != '1' && endDigit != '2')) {
    return {};
  }
  const description::Wire& other = d.wires[static_cast<std::size_t>(number) - 1];
  return moved(endDigit == '1' ? other.end1 : other.end2);
}

}  // namespace

bool isEndCommand(const std::string& typed) {
  std::string text;
  for (char c : typed) {
    if (c != ' ') text.push_back(c);
  }
  if (text.size() < 2) return false;
  if (text[0] == 'W') return true;
  if (text[0] == 'L') return isNumberText(text.substr(1));
  return text.size() > 2 && text[0] == 'R' && (text[1] == 'A' || text[1] == 'E') &&
         isNumberText(text.substr(2));
}

EndEntryResult coordinatesEntry(const description::Wire& wire, int end,
                                const std::vector<std::string>& texts,
                                const std::vector<double>& values, float coordinateFactor) {
  // Starts from the present point, so a blank or absent field keeps its coordinate.
  Point3 p = end == 1 ? wire.end1 : wire.end2;
  float* coordinates[3] = {&p.x, &p.y, &p.z};
  for (std::size_t i = 0; i < 3 && i < texts.size() && i < values.size(); ++i) {
    if (!texts[i].empty()) *coordinates[i] = static_cast<float>(values[i] / coordinateFactor);
  }
  return moved(p);
}

EndEntryResult commandEntry(const description::AntennaDescription& d, int wireNumber, int end,
                            const std::string& text, float coordinateFactor) {
  if (wireNumber < 1 || wireNumber > static_cast<int>(d.wires.size()) || text.size() < 2) return {};
  if (text[0] == 'W') return connection(d, text);

  const description::Wire& wire = d.wires[static_cast<std::size_t>(wireNumber - 1)];
  const Point3 edited = end == 1 ? wire.end1 : wire.end2;
  const Point3 fixed = end == 1 ? wire.end2 : wire.end1;
  const float dx = edited.x - fixed.x;
  const float dy = edited.y - fixed.y;
  const float dz = edited.z - fixed.z;

  if (text[0] == 'L') {
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double value = numericValue(text.substr(1));  // the sign of L+ and L- is its own
    const bool relative = text[1] == '+' || text[1] == '-';
    // On a length of 10 with a factor of 1, "L-2" gives 10 + (-2) = 8 and a scale of 0.8, while
    // "L2" gives 2.
    const double newLength =
        relative ? length + value / coordinateFactor : value / coordinateFactor;
    // A negative length would turn the wire through its fixed end.
    if (!std::isfinite(newLength) || newLength < 0) return {};
    // Without a direction there is nothing to scale, and the division below would be by zero.
    if (length == 0) return {Kind::Unchanged, edited, 0};
    const auto scale = static_cast<float>(newLength / length);
    return moved({fixed.x + dx * scale, fixed.y + dy * scale, fixed.z + dz * scale});
  }

  if (text.size() < 3 || text[0] != 'R' || (text[1] != 'A' && text[1] != 'E')) return {};
  const auto angle = static_cast<float>(numericValue(text.substr(2)));
  if (!std::isfinite(angle)) return {};
  const float c = std::cos(angle * kDegreesToRadians);
  const float s = std::sin(angle * kDegreesToRadians);
  // A positive angle turns from x towards y: dx = 10, dy = 0 and "RA90" give about (0, 10) from
  // the fixed end.
  if (text[1] == 'A')
    return moved({fixed.x + dx * c - dy * s, fixed.y + dx * s + dy * c, edited.z});

  // The horizontal length from dx and dy: sqrt(l^2 - dz^2) can go negative by rounding.
  const float horizontal = std::hypot(dx, dy);
  const float elevation = elevationOf(dz, horizontal);
  // Must come before the division by horizontal below, which this test keeps away from zero.
  if (std::fabs(elevation) > 89.5f) return {Kind::NearVertical, edited, elevation};
  // The angle is added as typed: at 80 degrees "RE5" passes and "RE10" is refused.
  if (std::fabs(elevation + angle) > 89.0f) return {Kind::BeyondLimit, edited, elevation};
  // k is the new horizontal length over the old one, so the azimuth and the wire length are kept.
  // With dx = 10, dy = dz = 0 and "RE30", k is about 0.866 and the end moves to dx 8.66, dz 5.
  const float k = c - (dz / horizontal) * s;
  return moved({fixed.x + dx * k, fixed.y + dy * k, fixed.z + horizontal * s + dz * c});
}

}  // namespace tarvo::editor
