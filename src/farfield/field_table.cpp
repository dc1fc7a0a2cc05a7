/*
 * Builds the text of a far-field pattern: seven heading lines, then one row per point of trace 0.
 * Each row is formatted from the trace store, so a pattern computed in this call and one stored
 * earlier pass through the same code. When computing, a point's angle and gains go into the store
 * just before its row is read back. The point count comes from the store's header, which therefore
 * has to be set before the table is built.
 */
#include "farfield/field_table.h"

#include <algorithm>
#include <cmath>

#include "description/number_text.h"

namespace tarvo::farfield {

namespace {

constexpr float kLowestDbShown = -99.99f;
// Lies below the -99.99 of a direction without gain, so even such a point replaces it as the
// maximum.
constexpr float kRunningMaximumStart = -100.0f;
constexpr float kMileMetres = 1609.344f;
constexpr float kKilometreMetres = 1000.0f;
constexpr int kValueLineWidth = 35;
constexpr int kValueWidth = 7;

// Writes text into line starting at 1-based column, cut to width characters.
void putAt(std::string& line, int column, const std::string& text, int width) {
  const std::string cut = text.substr(0, static_cast<std::size_t>(width));
  const std::size_t start = static_cast<std::size_t>(column - 1);
  // Growing the line first keeps the replace within its bounds, whatever the column.
  if (line.size() < start + cut.size()) line.resize(start + cut.size(), ' ');
  line.replace(start, cut.size(), cut);
}

std::string withoutTrailingBlanks(std::string text) {
  const std::size_t last = text.find_last_not_of(' ');
  // A text of blanks only has no last character to keep and becomes empty.
  text.erase(last == std::string::npos ? 0 : last + 1);
  return text;
}

// The angle column: the finer the step, the more decimals.
std::string angleText(float angleDeg, float stepSize) {
  const float shown = description::wrapAngle360(angleDeg);
  if (stepSize < 0.1f) return formatFixed(shown, 2, 3);
  if (stepSize < 1.0f) return formatFixed(shown, 1, 3);
  return formatCount(static_cast<int>(roundEven(shown)), 3);
}

std::string valueText(float gainDb, const FieldTableRequest& request) {
  if (request.tableUnits == kUnitsDb) {
    // The floor applies after the reference is subtracted: -99.99 dBi against a reference of 2 dBi
    // gives -101.99 and is shown as -99.99.
    return formatFixed(std::max(gainDb - request.pattern.referenceDb, kLowestDbShown), 3, 3);
  }
  // Field strengths are absolute, so the reference is not subtracted here.
  return formatFixed(fieldStrengthMilliVoltsPerMetre(gainDb, request.tableUnits), 2, 4);
}

std::string patternLine(const FieldTableRequest& request) {
  const description::PatternSpec& pattern = request.pattern;
  std::string line = pattern.plotType == description::PlotType::Elevation
                         ? "Elevation Pattern   Azimuth angle ="
                         : "Azimuth Pattern   Elevation angle =";
  line += standardNumber(pattern.fixedAngle) + " deg.";
  switch (request.tableUnits) {
    case kUnitsDb: line += "   Reference =" + standardNumber(pattern.referenceDb) + " dBi"; break;
    case kUnitsMile: line += "    mV/m for 1 kW at 1 mile"; break;
    default: line += "    mV/m for 1 kW at 1 km"; break;
  }
  return line;
}

}  // namespace

std::string fieldTableHeading(int tableUnits) {
  return tableUnits == kUnitsDb ? "Deg      V dB      H dB    Tot dB"
                                : "Deg     V Fld      HFld   Tot Fld";
}

float fieldStrengthMilliVoltsPerMetre(float gainDb, int tableUnits) {
  const float distance = tableUnits == kUnitsMile ? kMileMetres : kKilometreMetres;
  // This is E = sqrt(30 P G) / d with P = 1000 W, times 1000 for millivolts; dividing by 20 gives
  // the square root of the power gain directly. For 0 dBi at 1 km, 173.2 / 1000 * 1000 = 173.2
  // mV/m; at 1 mile about 107.6.
  return std::sqrt(1000.0f * 30.0f) * std::pow(10.0f, gainDb / 20.0f) / distance * 1000.0f;
}

FieldTable buildFieldTable(const FieldTableRequest& request, TraceStore& store) {
  FieldTable table;
  table.lines = {"         --------------- FAR-FIELD PATTERN DATA ---------------",
                 "",
                 "Frequency =" + standardNumber(request.frequencyMHz) + " MHz.",
                 "",
                 patternLine(request),
                 "",
                 fieldTableHeading(request.tableUnits)};

  const int pointCount = store.empty() ? 0 : store.pointCount(0);
  const float step = request.pattern.stepSize;
  float runningMaximum = kRunningMaximumStart;
  for (int p = 1; p <= pointCount; ++p) {
    // Computed from the index, not by repeated addition, so rounding errors do not build up along
    // the pattern.
    const float angle = static_cast<float>(p - 1) * step + request.range.start;
    if (request.beforePoint && !request.beforePoint(angle)) {
      // The rows and samples made so far stay, but the maximum in the header is not written.
      table.aborted = true;
      return table;
    }
    if (request.computePattern) {
      const FieldGains gains = request.field ? request.field(angle) : FieldGains{};
      runningMaximum = std::max(runningMaximum, gains.totalDb);
      store.sample(p, kFieldAngle, 0) = angle;
      store.sample(p, kFieldTotal, 0) = gains.totalDb;
      store.sample(p, kFieldHorizontal, 0) = gains.horizontalDb;
      store.sample(p, kFieldVertical, 0) = gains.verticalDb;
    }
    std::string line(kValueLineWidth, ' ');
    putAt(line, 1, angleText(angle, step), 6);
    putAt(line, 7, valueText(store.sample(p, kFieldVertical, 0), request), kValueWidth);
    putAt(line, 17, valueText(store.sample(p, kFieldHorizontal, 0), request), kValueWidth);
    putAt(line, 27, valueText(store.sample(p, kFieldTotal, 0), request), kValueWidth);
    table.lines.push_back(withoutTrailingBlanks(line));
  }
  // 0 tells the plot the maximum is not known and must be found from the samples.
  if (!store.empty()) store.sample(0, 1, 0) = request.computePattern ? runningMaximum : 0.0f;
  return table;
}

}  // namespace tarvo::farfield
