/*
 * Turns the figures behind an antenna plot into a ruled text box and then into printer bytes.
 * summaryItemsOf condenses the description and the solved currents into plain numbers, which reach
 * the layout inside a PlotSummary. plotSummaryLines draws the empty frame first and then lets the
 * title line and three column writers overwrite parts of that one character grid, left to right,
 * so a later text wins where two overlap. plotSummaryBytes wraps the finished lines in the control
 * codes of the printer.
 */
#include "report/plot_summary.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "description/derived_values.h"
#include "description/number_text.h"
#include "solver/result_tables.h"

namespace tarvo::report {

namespace {

constexpr float kInfiniteFrom = 1e17f;  // impedances from here on print as "infinite"
constexpr int kAnnotationLines = 8;
// Placed at column 25, the title ends at column 54, just short of the date at column 56.
constexpr int kTitleWidth = 30;
constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kFormFeed = 12;

using Block = std::vector<std::string>;

// Overwrites from a 1-based column; what falls beyond column 77 is dropped.
void put(Block& block, int line, int column, const std::string& text) {
  // The line number is 1-based and not checked, so it must lie within 1..kSummaryLines; only the
  // column is guarded.
  std::string& target = block[static_cast<std::size_t>(line - 1)];
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t at = static_cast<std::size_t>(column - 1) + i;
    if (at >= target.size()) break;
    target[at] = text[i];
  }
}

std::string fixed(float x, int decimals, int places) {
  const std::string text = formatFixed(x, decimals, places);
  // For an all-blank text the search gives npos, and the min turns that into the text's length, so
  // substr yields "" instead of throwing.
  return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

std::string counted(int n, const char* one, const char* many) {
  // Zero takes the plural form too.
  return standardNumber(static_cast<float>(n)) + (n == 1 ? one : many);
}

// "R + J X" with 3 decimals, or "infinite" for an open circuit (1e20 from the solver),
// which the fixed form cannot hold.
std::string impedanceText(float r, float x) {
  // Written as a negated "both are below" so that a NaN in either part, which fails every
  // comparison, also ends up as "infinite". Otherwise the sign of x moves into the joining text
  // and its absolute value follows: 50 and -12.5 give "50.000 - J 12.500".
  if (!(std::fabs(r) < kInfiniteFrom && std::fabs(x) < kInfiniteFrom)) return "infinite";
  return fixed(r, 3, 3) + (x < 0 ? " - J " : " + J ") + fixed(std::fabs(x), 3, 3);
}

Block frame() {
  Block block(kSummaryLines, std::string(kSummaryWidth, ' '));
  const std::string rule(kSummaryWidth - 2, '_');
  put(block, 1, 2, rule);
  put(block, 4, 1, std::string(kSummaryWidth, '_'));
  put(block, 10, 1, std::string(kSummaryWidth, '_'));
  put(block, 19, 2, rule);
  for (int line = 2; line <= kSummaryLines; ++line) {
    put(block, line, 1, "|");
    put(block, line, kSummaryWidth, "|");
  }
  for (int line = 5; line <= kSummaryLines; ++line) {
    put(block, line, 28, "|");
    put(block, line, 53, "|");
  }
  return block;
}

void plotAndItemsColumn(Block& block, const PlotSummary& s) {
  const SummaryItems& items = s.items;
  const bool azimuth = s.plotType == description::PlotType::Azimuth;
  put(block, 5, 3, std::string(azimuth ? "Azimuth" : "Elevation") + " plot");
  // The angle shown is the one held constant, hence the opposite name: an azimuth plot is taken at
  // a fixed elevation.
  put(block, 6, 3,
      std::string(azimuth ? "Elev" : "Azimuth") + " angle = " + fixed(s.fixedAngle, 1, 3) + " deg");
  // Levels are held in dBi and shown relative to the reference: a ring at 7.5 with a reference of
  // 2.15 prints as 5.350.
  put(block, 7, 3,
      "Outer ring = " + fixed(s.currentOuterRing - s.referenceDb, 3, 3) + " " + s.unitLabel);
  put(block, 8, 3, "Reference =" + standardNumber(s.referenceDb) + " dBi");
  put(block, 11, 2, counted(items.wireCount, " Wire", " Wires"));
  put(block, 12, 5, "Wire 1:" + counted(items.wire1Segments, " segment", " segments"));
  put(block, 13, 7,
      "Length = " + fixed(items.wire1Length * s.units.coordinate, 3, 3) + " " +
          s.units.coordinateLabel);
  put(block, 14, 2, counted(items.sourceCount, " source", " sources"));
  if (items.loadCount > 0) {
    put(block, 15, 2, counted(items.loadCount, " load", " loads"));
    put(block, 16, 3, "Load 1 impedance =");
    put(block, 17, 5, impedanceText(items.load1Resistance, items.load1Reactance));
  } else {
    put(block, 15, 3, "No loads");
  }
}

void frequencyAndGroundColumn(Block& block, const PlotSummary& s) {
  const SummaryItems& items = s.items;
  put(block, 5, 30, "Frequency =" + standardNumberCut(s.frequencyMHz, 8) + " MHz");
  put(block, 6, 30,
      "Peak Ht = " + fixed(items.peakHeight * s.units.coordinate, 3, 3) + " " +
          s.units.coordinateLabel);
  put(block, 7, 30, "Wire Loss: " + s.wireLossName);
  if (s.resistivity != 0) {
    put(block, 8, 32, "Rstvty =" + standardNumber(s.resistivity));
    put(block, 9, 32, "Rel Perm =" + standardNumber(s.relativePermeability));
  }
  // Only real ground goes on to the media lines; the other cases return after naming the ground.
  switch (s.groundType) {
    case description::GroundType::Perfect: put(block, 11, 30, "Perfect ground"); return;
    case description::GroundType::Real: put(block, 11, 30, "Real ground"); break;
    default: put(block, 11, 30, "Free space"); return;
  }
  put(block, 12, 31,
      counted(items.mediaCount, " medium", " media") + "," +
          counted(items.radialCount, " radial", " radials"));
  put(block, 13, 30, "Medium 1:");
  put(block, 14, 32, "Cond = " + trimText(formatSci(items.medium1Conductivity, 3)));
  put(block, 15, 32, "Di Const = " + trimText(formatSci(items.medium1Dielectric, 3)));
}

void gainAndSourceColumn(Block& block, const PlotSummary& s) {
  const float r = s.items.source1Resistance;
  const float x = s.items.source1Reactance;
  put(block, 5, 55,
      "Max Gain = " + fixed(s.patternMaximum - s.referenceDb, 3, 3) + " " + s.unitLabel);
  put(block, 6, 55, "Source 1 impedance =");
  put(block, 7, 57, impedanceText(r, x));
  if (r < 0) {
    put(block, 8, 55, "SWR undefined (neg R)");
  } else {
    put(block, 8, 55, "SWR (50 ohm) " + solver::swrText(r, x, 50.0f));
    // Column 59 puts this parenthesis directly under the one of "(50 ohm)" in the line above.
    put(block, 9, 59,
        "(" + standardNumberTrimmed(s.swrZ0) + " ohm) " + solver::swrText(r, x, s.swrZ0));
  }
  // Annotation lines past the eighth are left out, since they would run into the bottom rule.
  const int shown = std::min(static_cast<int>(s.annotation.size()), kAnnotationLines);
  for (int i = 1; i <= shown; ++i)
    put(block, 10 + i, 55, s.annotation[static_cast<std::size_t>(i - 1)]);
}

}  // namespace

SummaryItems summaryItemsOf(const description::AntennaDescription& d,
                            const solver::CurrentSolution& solution) {
  SummaryItems items;
  items.wireCount = static_cast<int>(d.wires.size());
  if (!d.wires.empty()) {
    const description::Wire& w = d.wires.front();
    const float dx = w.end2.x - w.end1.x, dy = w.end2.y - w.end1.y, dz = w.end2.z - w.end1.z;
    items.wire1Segments = w.segments;
    items.wire1Length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Starting from the first wire's ends rather than from 0 keeps the maximum right when every z
    // is negative.
    items.peakHeight = std::max(w.end1.z, w.end2.z);
    for (const description::Wire& other : d.wires) {
      items.peakHeight = std::max({items.peakHeight, other.end1.z, other.end2.z});
    }
  }
  items.sourceCount = static_cast<int>(d.sources.size());
  // Source 1's impedance is a result of the solved currents, whereas load 1's below is the value
  // entered in the description.
  const solver::PortValues source = solver::portValues(solver::PortKind::Source, 1, d, solution);
  items.source1Resistance = source.resistance;
  items.source1Reactance = source.reactance;
  items.loadCount = static_cast<int>(d.loads.size());
  if (!d.loads.empty()) {
    items.load1Resistance = d.loads.front().resistance;
    items.load1Reactance = d.loads.front().reactance;
  }
  items.mediaCount = static_cast<int>(d.media.size());
  items.radialCount = description::radialsInUse(d);
  if (!d.media.empty()) {
    items.medium1Conductivity = d.media.front().conductivity;
    items.medium1Dielectric = d.media.front().dielectricConstant;
  }
  return items;
}

std::vector<std::string> plotSummaryLines(const PlotSummary& summary) {
  Block block = frame();
  std::string title = summary.title.substr(0, kTitleWidth);
  // Padding to the full width makes the title blank out a version text that runs past column 24.
  title.resize(kTitleWidth, ' ');
  put(block, 3, 3, "ZOVA   TARVO " + summary.versionText);
  put(block, 3, 25, title);
  put(block, 3, 56, summary.date + "  " + summary.time);
  plotAndItemsColumn(block, summary);
  frequencyAndGroundColumn(block, summary);
  gainAndSourceColumn(block, summary);
  return block;
}

std::vector<std::uint8_t> plotSummaryBytes(const PlotSummary& summary, PrinterType type,
                                           bool highResolution) {
  const bool letterQuality = type == PrinterType::Eps24 && highResolution;
  std::vector<std::uint8_t> out;
  // Byte by byte: inserting a braced list into the growing vector makes GCC 12 warn of an
  // overflow that cannot happen.
  const auto append = [&out](std::initializer_list<std::uint8_t> bytes) {
    for (const std::uint8_t byte : bytes) out.push_back(byte);
  };
  // ESC "x" 1 selects letter quality and ESC "x" 0 after the last line returns to draft, so the
  // setting does not carry over into later printing. Other printer types, and EPS24 in draft, get
  // neither code.
  if (letterQuality) append({kEsc, 'x', 1});
  append({'\r', '\n', '\r', '\n'});
  for (const std::string& line : plotSummaryLines(summary)) {
    out.insert(out.end(), line.begin(), line.end());
    append({'\r', '\n'});
  }
  if (letterQuality) append({kEsc, 'x', 0});
  out.push_back(kFormFeed);
  return out;
}

}  // namespace tarvo::report
