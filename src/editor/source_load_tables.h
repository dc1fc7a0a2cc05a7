#pragma once
// The sources and loads tables: headings, the placement cell with the actual and the
// specified position, the value cells, and the cached lines of each item.
#include <string>
#include <vector>

#include "description/antenna_description.h"
#include "editor/item_editor_state.h"
#include "solver/pulse_layout.h"

namespace tarvo::editor {

// Heading lines of the sources table ('S') or the loads table ('L' or 'P'), ending with
// the empty line. The loads heading's third line is split where its kind text begins
// (see loadsKindText) so that the text can be flashed.
std::vector<std::string> sourcesHeadingLines();
std::vector<std::string> loadsHeadingLines(char kind);
// "Load      Pulse     Wire #/Pct From End 1   ", the part before the kind text.
std::string loadsHeadingLead();
// "   R (Ohms)       X(Ohms)" for 'L', "    Laplace Coefficients" for 'P'.
std::string loadsKindText(char kind);

// The 33-character placement cell of an item with the given pulse, specified wire and
// position; `duplicate` marks a source that shares its pulse with an earlier one. The
// actual wire and position of the pulse are stored in the two references (left as they
// are when the pulse belongs to no wire).
std::string placementText(const description::AntennaDescription& d,
                          const solver::PulseLayout& layout, int pulse, int wireNumber,
                          float position, bool duplicate, int& actualWire, float& actualPosition);

// Cell texts: sources 1 placement, 2 amplitude, 3 phase, 4 type; loads 1 placement,
// 2 resistance, 3 reactance ('L'), or 2 "Select to show values" ('P').
std::string sourceCellText(const description::AntennaDescription& d,
                           const solver::PulseLayout& layout, description::Source& source,
                           int column);
std::string loadCellText(const description::AntennaDescription& d,
                         const solver::PulseLayout& layout, description::Load& load, char kind,
                         int column);

// The two cached lines of a load: its line in the description's load form and its line
// in the Laplace form.
struct LoadLines {
  std::string& line;
  std::string& laplaceLine;
};
// The lines of load `index` (0-based) kept in the editor state.
LoadLines loadLinesOf(const description::AntennaDescription& d, ItemEditorState& state,
                      std::size_t index);

// Rebuilds the cached line of a source, or both lines of a load.
void rebuildSourceLine(const description::AntennaDescription& d, const solver::PulseLayout& layout,
                       description::Source& source, std::string& line);
void rebuildLoadLines(const description::AntennaDescription& d, const solver::PulseLayout& layout,
                      description::Load& load, LoadLines lines);
// Rebuilds one cell inside the cached line(s).
void refreshSourceCell(const description::AntennaDescription& d, const solver::PulseLayout& layout,
                       description::Source& source, std::string& line, int column);
void refreshLoadCell(const description::AntennaDescription& d, const solver::PulseLayout& layout,
                     description::Load& load, LoadLines lines, int column);

// The load kind of the description's load form: 'P' Laplace, else 'L'.
char loadKind(const description::AntennaDescription& d);

// For every source from the second on: `duplicate` is set when an earlier source sits on
// the same pulse (unplaced sources share no pulse). Sets or clears `someSourceDuplicate`,
// builds a missing line and rewrites the placement cell of every source whose mark
// changed. True when some source is a duplicate.
bool markDuplicateSources(description::AntennaDescription& d, const solver::PulseLayout& layout,
                          ItemEditorState& state);

// Bright rows: a source not placed or on a duplicate pulse, a load not placed.
bool sourceShownBright(const description::Source& source);
bool loadShownBright(const description::Load& load);

}  // namespace tarvo::editor
