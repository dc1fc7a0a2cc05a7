#pragma once
// The media table: heading, cell texts and cached lines, and the ground presets that the
// conductivity and dielectric-constant cells accept.
#include <optional>
#include <string>
#include <vector>

#include "description/antenna_description.h"
#include "description/derived_values.h"

namespace tarvo::editor {

struct GroundPreset {
  float conductivity = 0;
  float dielectricConstant = 0;
};

// "VP", "P", "A" or "G", "VG"; any other text gives none.
std::optional<GroundPreset> groundPreset(const std::string& text);

// Heading lines ending with the empty line; the third is split where the boundary letter
// stands (mediaHeadingLead + letter + mediaHeadingTail).
std::vector<std::string> mediaHeadingLines(const description::AntennaDescription& d,
                                           const description::UnitFactors& units);
std::string mediaHeadingLead(const description::UnitFactors& units);
std::string mediaHeadingTail(const description::UnitFactors& units);

// Cell of column 1 conductivity, 2 dielectric constant, 3 height, 4 boundary coordinate
// of medium `number` (1-based; medium 1 shows "0 (def)" for height and coordinate).
std::string mediumCellText(const description::Medium& medium, int number, int column,
                           const description::UnitFactors& units);
// The cached line `line` of medium `number`, whole or one cell of it.
void rebuildMediumLine(const description::Medium& medium, int number, std::string& line,
                       const description::UnitFactors& units);
void refreshMediumCell(const description::Medium& medium, int number, std::string& line, int column,
                       const description::UnitFactors& units);

// Stores a boundary coordinate (metres) on media first..last (1-based): each takes the
// larger of the value and the coordinate of the medium inside it, and media beyond the
// range are raised to the last one's coordinate when they lie inside it, so the
// boundaries never decrease outwards. Medium 1 stays at 0.
void setBoundaryCoordinates(std::vector<description::Medium>& media, int first, int last,
                            float metres);

}  // namespace tarvo::editor
