/*
 * Builds the text of the sources and loads tables and keeps the cached line of each item in step
 * with its data. Cell functions format one value, rebuild functions lay all cells into a blank
 * line, and refresh functions replace a single cell, falling back to a rebuild when no line exists
 * yet. Making a placement cell also stores the actual wire and position in the item, which is why
 * sources and loads are passed as changeable. Duplicate marks must be current before source lines
 * are built, since the placement cell shows them.
 */
#include "editor/source_load_tables.h"

#include <climits>
#include <cmath>

#include "description/number_text.h"
#include "editor/description_tables.h"
#include "solver/placement.h"

namespace tarvo::editor {

using description::AntennaDescription;
using description::Load;
using description::Source;
using solver::PulseLayout;

namespace {

// n must not be negative: the cast would turn it into an enormous length.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// A position typed as a pulse number, as the whole number it is placed on.
int pulseNumberOf(float position) {
  // The range is tested before the cast, because converting an oversized double to int is
  // undefined. Values too large give INT_MAX, while values too small and NaN give INT_MIN. Halves
  // go to the even neighbour in the default rounding mode, so 2.5 becomes 2.
  const double rounded = std::nearbyint(static_cast<double>(position));
  if (!(rounded > INT_MIN && rounded < INT_MAX)) return rounded > 0 ? INT_MAX : INT_MIN;
  return static_cast<int>(rounded);
}

}  // namespace

std::vector<std::string> sourcesHeadingLines() {
  return {blanks(14) + "-------------- SOURCES --------------", "",
          "Source    Pulse     Wire #/Pct From End 1   " +
              std::string(" Ampl.(V, A)  Phase(Deg.)  Type"),
          blanks(19) + "Actual      (Specified)", ""};
}

// Kept apart from the kind text so that the full heading and a redraw of the kind text alone can
// share the same column.
std::string loadsHeadingLead() { return "Load      Pulse     Wire #/Pct From End 1   "; }

std::string loadsKindText(char kind) {
  return kind == 'P' ? "    Laplace Coefficients" : "   R (Ohms)       X(Ohms)";
}

std::vector<std::string> loadsHeadingLines(char kind) {
  return {blanks(16) + "--------------- LOADS ---------------", "",
          loadsHeadingLead() + loadsKindText(kind), blanks(19) + "Actual      (Specified)", ""};
}

std::string placementText(const AntennaDescription& d, const PulseLayout& layout, int pulse,
                          int wireNumber, float position, bool duplicate, int& actualWire,
                          float& actualPosition) {
  const solver::ActualPlacement actual = solver::actualPlacement(d, layout, pulse, wireNumber);
  if (actual.shown) {
    actualWire = actual.wire;
    actualPosition = actual.position;
  }
  std::string actualPart;
  // The order matters: the two special pulse values get their own texts before the general test
  // below 1, and a duplicate is reported only for a source that really has a pulse.
  if (pulse == solver::kOpenWireEnd) {
    actualPart = "      On open end";
  } else if (pulse == solver::kAmbiguous) {
    actualPart = "      Mult. jctn.";
  } else if (pulse < 1) {
    // Never placed, or on no wire.
    actualPart = "      Not on wire";
  } else if (duplicate) {
    actualPart = "    Dup. position";
  } else {
    actualPart = formatCount(pulse, 3) + "   " + formatCount(actualWire, 3) + " /" +
                 formatFixed(actualPosition, 2, 3);
  }
  std::string specified;
  // Wire number 0 means that the item was placed by pulse number, so the position is a pulse and
  // not a percentage.
  if (wireNumber == 0) {
    specified = " pulse " + formatCount(pulseNumberOf(position), 3) + " ";
  } else {
    specified = formatCount(wireNumber, 3) + " /" + formatFixed(position, 2, 3);
  }
  std::string text = actualPart + "   (" + specified + ")";
  // Forces the fixed width by padding or cutting. The status texts take 17 characters, the opening
  // bracket with its blanks 4 and the closing one 1, which leaves 11 for the specified part.
  text.resize(33, ' ');
  return text;
}

std::string sourceCellText(const AntennaDescription& d, const PulseLayout& layout, Source& source,
                           int column) {
  switch (column) {
    case 1:
      return placementText(d, layout, source.pulse, source.wireNumber, source.position,
                           source.duplicate != 0, source.actualWire, source.actualPosition);
    case 2: return formatFixed(source.amplitude, 3, 3);
    case 3: return formatFixed(source.phaseDeg, 3, 3);
    // An unset type is a zero character, which would otherwise end up inside the line.
    case 4: return std::string(1, source.type == 0 ? ' ' : source.type);
    default: return {};
  }
}

std::string loadCellText(const AntennaDescription& d, const PulseLayout& layout, Load& load,
                         char kind, int column) {
  if (column == 1) {
    // Loads pass false for the duplicate flag: unlike sources, they are not marked for sharing a
    // pulse.
    return placementText(d, layout, load.pulse, load.wireNumber, load.position, false,
                         load.actualWire, load.actualPosition);
  }
  if (kind == 'P') return column == 2 ? "Select to show values" : std::string();
  switch (column) {
    case 2: return formatFixed(load.resistance, 3, 5);
    case 3: return formatFixed(load.reactance, 3, 5);
    default: return {};
  }
}

char loadKind(const AntennaDescription& d) { return description::laplaceLoads(d) ? 'P' : 'L'; }

void rebuildSourceLine(const AntennaDescription& d, const PulseLayout& layout, Source& source,
                       std::string& line) {
  const ColumnLayout lay = columnLayout('S');
  line = blankLine(lay);
  for (int c = 1; c <= lay.columnCount; ++c)
    putCell(line, lay, c, sourceCellText(d, layout, source, c));
}

// The struct is passed by value, but its members are references, so the assignments change the
// caller's strings. The Laplace line is built in either load form, and its second cell is a fixed
// text that differs from the one loadCellText gives.
void rebuildLoadLines(const AntennaDescription& d, const PulseLayout& layout, Load& load,
                      LoadLines lines) {
  const char kind = loadKind(d);
  const ColumnLayout lay = columnLayout(kind);
  lines.line = blankLine(lay);
  for (int c = 1; c <= lay.columnCount; ++c)
    putCell(lines.line, lay, c, loadCellText(d, layout, load, kind, c));
  const ColumnLayout laplace = columnLayout('P');
  lines.laplaceLine = blankLine(laplace);
  putCell(lines.laplaceLine, laplace, 1, loadCellText(d, layout, load, 'P', 1));
  putCell(lines.laplaceLine, laplace, 2, "Coefficients listed below");
}

void refreshSourceCell(const AntennaDescription& d, const PulseLayout& layout, Source& source,
                       std::string& line, int column) {
  if (line.empty()) {
    rebuildSourceLine(d, layout, source, line);
    return;
  }
  putCell(line, columnLayout('S'), column, sourceCellText(d, layout, source, column));
}

void refreshLoadCell(const AntennaDescription& d, const PulseLayout& layout, Load& load,
                     LoadLines lines, int column) {
  // One missing line is enough to rebuild both; a cell can only be put into a line that already
  // has its column layout.
  if (lines.line.empty() || lines.laplaceLine.empty()) {
    rebuildLoadLines(d, layout, load, lines);
    return;
  }
  const char kind = loadKind(d);
  putCell(lines.line, columnLayout(kind), column, loadCellText(d, layout, load, kind, column));
  // The placement is the only cell both lines take from the load, so edits to other columns leave
  // the Laplace line alone.
  if (column == 1) {
    putCell(lines.laplaceLine, columnLayout('P'), 1, loadCellText(d, layout, load, 'P', 1));
  }
}

LoadLines loadLinesOf(const AntennaDescription& d, ItemEditorState& state, std::size_t index) {
  return {state.loadLine(d.loads.size(), index), state.laplaceLoadLine(d.loads.size(), index)};
}

// Compares each source with those before it, so the first one on a pulse stays unmarked: pulses 5,
// 7, 5 give the marks 0, 0, 1. The cost grows with the square of the number of sources.
bool markDuplicateSources(AntennaDescription& d, const PulseLayout& layout,
                          ItemEditorState& state) {
  bool any = false;
  for (std::size_t i = 0; i < d.sources.size(); ++i) {
    Source& source = d.sources[i];
    bool shared = false;
    if (source.pulse >= 1) {
      for (std::size_t j = 0; j < i && !shared; ++j) shared = d.sources[j].pulse == source.pulse;
    }
    const int mark = shared ? 1 : 0;
    // Compared before the old mark is overwritten. Only a changed mark rewrites the cell, so a
    // caller that altered the position itself must refresh that cell too.
    const bool changed = mark != source.duplicate;
    source.duplicate = mark;
    any = any || shared;
    std::string& line = state.sourceLine(d.sources.size(), i);
    // A new line is built after the mark is stored, so its placement cell already shows the right
    // state.
    if (line.empty()) {
      rebuildSourceLine(d, layout, source, line);
    } else if (changed) {
      refreshSourceCell(d, layout, source, line, 1);
    }
  }
  state.someSourceDuplicate = any;
  return any;
}

// Brightness depends on the pulse and the duplicate mark alone, so it is only as current as the
// last placement and marking.
bool sourceShownBright(const Source& source) { return source.pulse < 1 || source.duplicate != 0; }
bool loadShownBright(const Load& load) { return load.pulse < 1; }

}  // namespace tarvo::editor
