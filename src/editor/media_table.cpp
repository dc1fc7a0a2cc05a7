/*
 * Turns media into table text and keeps their boundary coordinates in ascending order. The heading
 * is built from a lead, the boundary letter and a tail, so that the letter can also be printed by
 * itself. Cell text comes from mediumCellText, whether a whole line is rebuilt or one cell
 * replaced.
 */
#include "editor/media_table.h"

#include <algorithm>

#include "description/number_text.h"
#include "editor/description_tables.h"

namespace tarvo::editor {

using description::Medium;
using description::UnitFactors;

namespace {

// Makes a one-letter unit label as wide as a two-letter one, so the boundary letter stays in the
// same column.
std::string padOf(const std::string& label) { return label.size() == 1 ? " " : ""; }

}  // namespace

// The match is exact and in capitals; an empty result means the text is not a preset. A and G give
// the same ground.
std::optional<GroundPreset> groundPreset(const std::string& text) {
  if (text == "VP") return GroundPreset{0.001f, 5.0f};
  if (text == "P") return GroundPreset{0.002f, 13.0f};
  if (text == "A" || text == "G") return GroundPreset{0.005f, 13.0f};
  if (text == "VG") return GroundPreset{0.0303f, 20.0f};
  return std::nullopt;
}

std::string mediaHeadingLead(const UnitFactors& units) {
  const std::string& u = units.coordinateLabel;
  return "Medium          Conductivity(S/m)   Dielectric Const." + std::string("    Ht(") + u +
         ")   " + padOf(u);
}

std::string mediaHeadingTail(const UnitFactors& units) {
  return " Coord(" + units.coordinateLabel + ")";
}

// The caller that flashes the letter relies on the column heading being at index 2.
std::vector<std::string> mediaHeadingLines(const description::AntennaDescription& d,
                                           const UnitFactors& units) {
  const char letter = d.boundaryType == 0 ? ' ' : d.boundaryType;
  return {std::string(14, ' ') + "--------------- MEDIA ---------------", "",
          mediaHeadingLead(units) + std::string(1, letter) + mediaHeadingTail(units), ""};
}

// Positions are converted from metres to the display unit. Medium 1 shows fixed text there,
// whatever its fields hold.
std::string mediumCellText(const Medium& medium, int number, int column, const UnitFactors& units) {
  switch (column) {
    case 1: return formatSci(medium.conductivity, 3);
    case 2: return formatFixed(medium.dielectricConstant, 2, 3);
    case 3: return number == 1 ? "0 (def)" : formatFixed(medium.height * units.coordinate, 3, 3);
    case 4:
      return number == 1 ? "0 (def)" : formatFixed(medium.boundaryCoord * units.coordinate, 3, 3);
    default: return {};
  }
}

void rebuildMediumLine(const Medium& medium, int number, std::string& line,
                       const UnitFactors& units) {
  const ColumnLayout lay = columnLayout('M');
  line = blankLine(lay);
  for (int c = 1; c <= lay.columnCount; ++c)
    putCell(line, lay, c, mediumCellText(medium, number, c, units));
}

void refreshMediumCell(const Medium& medium, int number, std::string& line, int column,
                       const UnitFactors& units) {
  // An empty line has no columns to write a cell into, so the whole line is built.
  if (line.empty()) {
    rebuildMediumLine(medium, number, line, units);
    return;
  }
  putCell(line, columnLayout('M'), column, mediumCellText(medium, number, column, units));
}

// Sets the range, then carries a running maximum to the end so that no coordinate is below its
// predecessor's. With 0, 10, 20, 30, setting medium 2 to 25 gives 0, 25, 25, 30; setting medium 3
// to 5 instead gives 10, the value before it. Medium 1 is not changed but acts as the lower limit.
void setBoundaryCoordinates(std::vector<Medium>& media, int first, int last, float metres) {
  const int n = static_cast<int>(media.size());
  first = std::max(first, 2);
  last = std::min(last, n);
  if (first > last) return;
  for (int i = first; i <= last; ++i) {
    media[i - 1].boundaryCoord = std::max(metres, media[i - 2].boundaryCoord);
  }
  for (int i = last + 1; i <= n; ++i) {
    media[i - 1].boundaryCoord = std::max(media[i - 1].boundaryCoord, media[i - 2].boundaryCoord);
  }
}

}  // namespace tarvo::editor
