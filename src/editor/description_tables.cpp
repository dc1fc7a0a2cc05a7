/*
 * Turns wires into fixed-width text lines and keeps those lines current. A column layout gives
 * each cell's offset; the wire texts are formatted to fill their cells exactly, and putCell writes
 * them over the cached line in place. A full build fills every column, while the refresh functions
 * touch single fields and fall back to a full build when the cached line has the wrong length.
 * Stored lengths are multiplied by the unit factors only while text is made, so lines must be
 * rebuilt after a change of units.
 */
#include "editor/description_tables.h"

#include <cmath>

#include "description/number_text.h"

namespace tarvo::editor {

using description::Point3;
using description::UnitFactors;
using description::Wire;

// Starts are screen columns, so offsets inside a line are differences: for 'G' the cells begin at
// 0, 30, 60 and 70, and the last one, 3 wide, ends exactly at the line length of 73. Unused
// columns hold zeros.
ColumnLayout columnLayout(char kind) {
  switch (kind) {
    case 'G': return {3, 4, {5, 35, 65, 75}, {29, 29, 9, 3}};
    case 'M': return {2, 4, {20, 41, 58, 70}, {10, 6, 7, 7}};
    case 'S': return {2, 4, {11, 48, 60, 74}, {33, 7, 7, 1}};
    case 'L': return {2, 3, {11, 47, 61, 0}, {33, 9, 9, 0}};
    case 'P': return {2, 2, {11, 47, 0, 0}, {33, 25, 0, 0}};
    default: return {};
  }
}

int tableFirstRow(char kind) { return (kind == 'G' || kind == 'M') ? 5 : 6; }

std::string blankLine(const ColumnLayout& layout) {
  return std::string(static_cast<std::size_t>(std::max(layout.lineLength(), 0)), ' ');
}

void putCell(std::string& line, const ColumnLayout& layout, int column, const std::string& text) {
  const auto length = static_cast<std::size_t>(std::max(layout.lineLength(), 0));
  line.resize(length, ' ');
  const auto offset = static_cast<std::size_t>(layout.cellOffset(column));
  // Also catches an unused column, whose negative offset becomes a huge unsigned value: column 4
  // of 'L' gives 0 - 11.
  if (offset >= length) return;
  // Only as many characters as the text has are overwritten, so a text shorter than its cell must
  // come padded or old characters remain behind it. The cut is at the line's end, not the cell's.
  line.replace(offset, std::min(text.size(), length - offset), text, 0,
               std::min(text.size(), length - offset));
}

std::string cellOf(const std::string& line, const ColumnLayout& layout, int column) {
  const auto offset = static_cast<std::size_t>(layout.cellOffset(column));
  const auto width = static_cast<std::size_t>(layout.width(column));
  // The offset test keeps substr from throwing on a short or empty line; such a cell comes out
  // blank.
  std::string cell = offset < line.size() ? line.substr(offset, width) : std::string();
  cell.resize(width, ' ');
  return cell;
}

std::string totalItemsText(int count) { return "---- (" + countText(count) + " total) ----"; }

std::string wireEndText(const std::string& connection, const Point3& end,
                        const UnitFactors& units) {
  // Positions: connection 0-4, blank 5, x 6-12, comma 13, y 14-20, comma 21, z 22-28. Each number
  // is 3 + 3 + 1 = 7 characters wide, and the cuts keep a longer one from shifting its neighbours.
  std::string text(29, ' ');
  text.replace(0, 5, (connection + "     ").substr(0, 5));
  const float f = units.coordinate;
  text.replace(6, 7, formatFixed(end.x * f, 3, 3).substr(0, 7));
  text[13] = ',';
  text.replace(14, 7, formatFixed(end.y * f, 3, 3).substr(0, 7));
  text[21] = ',';
  text.replace(22, 7, formatFixed(end.z * f, 3, 3).substr(0, 7));
  return text;
}

std::string wireCellText(const Wire& wire, const solver::EndConnections& ends, int column,
                         const UnitFactors& units) {
  switch (column) {
    case 1: return wireEndText(ends[0], wire.end1, units);
    case 2: return wireEndText(ends[1], wire.end2, units);
    case 3:
      // A negative gauge marks a diameter given as a length. Both forms are 9 characters, the
      // column's width: the gauge form is 5 + 2 + 2.
      if (wire.gauge < 0) return formatSci(wire.diameter * units.diameter, 2);
      return "   # " + formatCount(wire.gauge, 2) + "  ";
    case 4: return formatCount(wire.segments, 3);
    default: return {};
  }
}

std::string buildWireLine(const Wire& wire, const solver::EndConnections& ends,
                          const UnitFactors& units) {
  const ColumnLayout layout = columnLayout('G');
  std::string line = blankLine(layout);
  for (int c = 1; c <= layout.columnCount; ++c)
    putCell(line, layout, c, wireCellText(wire, ends, c, units));
  return line;
}

void refreshWireCell(const Wire& wire, const solver::EndConnections& ends, std::string& line,
                     int column, const UnitFactors& units) {
  const ColumnLayout layout = columnLayout('G');
  // A line not yet built, or of another length, has no valid cells to patch, so all of it is made
  // anew.
  if (static_cast<int>(line.size()) != layout.lineLength()) {
    line = buildWireLine(wire, ends, units);
    return;
  }
  putCell(line, layout, column, wireCellText(wire, ends, column, units));
}

void rewriteConnectionFields(const Wire& wire, const solver::EndConnections& ends,
                             std::string& line, const UnitFactors& units) {
  const ColumnLayout layout = columnLayout('G');
  if (static_cast<int>(line.size()) != layout.lineLength()) {
    line = buildWireLine(wire, ends, units);
    return;
  }
  // Offsets 0 and 30 are where the two end cells begin; padding to 5 erases a longer previous
  // connection text and leaves the coordinates alone.
  line.replace(0, 5, (ends[0] + "     ").substr(0, 5));
  line.replace(30, 5, (ends[1] + "     ").substr(0, 5));
}

namespace {
// Makes a one-letter unit label as wide as a two-letter one, so the headings after it stay above
// their columns.
std::string padFor(const std::string& label) { return label.size() == 1 ? " " : ""; }
}  // namespace

std::vector<std::string> wiresHeadingLines(const UnitFactors& units) {
  const std::string& u = units.coordinateLabel;
  const std::string& d = units.diameterLabel;
  // Four lines, so after a cleared screen the table starts at row 5, as tableFirstRow gives for
  // 'G'.
  return {std::string(14, ' ') + "--------------- WIRES ---------------", "",
          "Wire Conn. --- End 1 (x,y,z : " + u + ")" + padFor(u) + "  Conn. --- End 2 (x,y,z : " +
              u + ")" + padFor(u) + "  Dia(" + d + ")" + padFor(d) + "  Seg",
          ""};
}

void drawWiresHeading(ui::Console& console, const UnitFactors& units) {
  for (const std::string& line : wiresHeadingLines(units)) console.screen.printLine(line);
}

int totalSegments(const description::AntennaDescription& d) {
  long sum = 0;
  for (const Wire& w : d.wires) sum += w.segments;
  // Capped before narrowing, so a sum above the int range reads as the largest int.
  return static_cast<int>(std::min<long>(sum, 2147483647L));
}

void showWireInfo(ui::Console& console, const Wire& wire, const solver::EndConnections& ends,
                  const UnitFactors& units) {
  platform::TextScreen& s = console.screen;
  const float f = units.coordinate;
  for (int e = 1; e <= 2; ++e) {
    const Point3& p = e == 1 ? wire.end1 : wire.end2;
    s.printLine("  End " + countText(e) + " (" + units.coordinateLabel + "):");
    s.printLine("X " + formatFixed(p.x * f, 3, 3));
    s.printLine("Y " + formatFixed(p.y * f, 3, 3));
    s.printLine("Z " + formatFixed(p.z * f, 3, 3));
    s.printLine("Conn: " + ends[static_cast<std::size_t>(e - 1)]);
    s.printLine();
  }
  const float dx = wire.end2.x - wire.end1.x;
  const float dy = wire.end2.y - wire.end1.y;
  const float dz = wire.end2.z - wire.end1.z;
  const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
  s.printLine("Diameter (" + units.diameterLabel + "):");
  // Shown as a length even for a wire given by gauge, unlike the table cell.
  s.printLine(formatSci(wire.diameter * units.diameter, 2));
  s.printLine("Length (" + units.coordinateLabel + "):");
  s.printLine(formatFixed(length * f, 3, 4));
  s.printLine("Seg. Length (" + units.coordinateLabel + "):");
  // Avoids dividing by zero; without segments the whole length is shown. A 5 m wire with 10
  // segments gives 0.5 m.
  const int segments = wire.segments > 0 ? wire.segments : 1;
  s.print(formatFixed(length * f / static_cast<float>(segments), 3, 4));
}

}  // namespace tarvo::editor
