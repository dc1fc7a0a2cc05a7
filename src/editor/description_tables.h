#pragma once
// The fixed-column tables of wires, sources, loads and media: the column layout of each
// item kind, the cached display line of an item and the cells cut out of it, and the
// texts of the wires table. Each item's line is kept ready-made in the editor state
// (`TableLines`); an edit
// rebuilds only the cells it touched, so drawing the table is cheap and a single cell can
// be shown by cutting it out of the line.
//
// Kinds: 'G' wires, 'S' sources, 'L' loads in R+jX form, 'P' loads in Laplace form,
// 'M' media.
#include <array>
#include <string>
#include <vector>

#include "description/antenna_description.h"
#include "description/derived_values.h"
#include "solver/geometry.h"
#include "ui/console.h"

namespace tarvo::editor {

struct ColumnLayout {
  int numberWidth = 0;  // width of the item-number field at the left of each row
  int columnCount = 0;
  std::array<int, 4> columnStart{};  // screen column where each cell begins (1-based)
  std::array<int, 4> columnWidth{};

  // Length of a cached line, printed from screen column columnStart[0].
  int lineLength() const { return 78 - columnStart[0]; }
  // 0-based position of column `column` (1-based) inside a cached line.
  int cellOffset(int column) const { return columnStart[column - 1] - columnStart[0]; }
  int start(int column) const { return columnStart[column - 1]; }
  int width(int column) const { return columnWidth[column - 1]; }
};

// The layout of a kind; an unknown kind gives an empty layout.
ColumnLayout columnLayout(char kind);
// Screen row of the first table line: 5 for wires and media, 6 for sources and loads.
int tableFirstRow(char kind);

// A line of blanks of the layout's length.
std::string blankLine(const ColumnLayout& layout);
// Puts a cell text into a cached line at its column (the line is first brought to its
// length; the text is cut to the line's end).
void putCell(std::string& line, const ColumnLayout& layout, int column, const std::string& text);
// The column's part of a cached line (columnWidth characters, blank-padded).
std::string cellOf(const std::string& line, const ColumnLayout& layout, int column);

// "---- (N total) ----", shown under a window of more than 12 items.
std::string totalItemsText(int count);

// --- Wires table ---------------------------------------------------------------------

// The 29-character cell of a wire end: the 5-character connection text, then x, y and z
// in the coordinate unit with 3 decimals, separated by ",".
std::string wireEndText(const std::string& connection, const description::Point3& end,
                        const description::UnitFactors& units);
// Cell text of a wire column: 1 end 1, 2 end 2, 3 diameter or gauge, 4 segments; `ends`
// are the wire's end-connection texts.
std::string wireCellText(const description::Wire& wire, const solver::EndConnections& ends,
                         int column, const description::UnitFactors& units);
std::string buildWireLine(const description::Wire& wire, const solver::EndConnections& ends,
                          const description::UnitFactors& units);
// Rebuilds one cell inside the wire's cached line `line`; nothing is written to the screen.
void refreshWireCell(const description::Wire& wire, const solver::EndConnections& ends,
                     std::string& line, int column, const description::UnitFactors& units);
// Rewrites the two connection fields of the wire's cached line `line` from `ends`.
void rewriteConnectionFields(const description::Wire& wire, const solver::EndConnections& ends,
                             std::string& line, const description::UnitFactors& units);

// The three heading lines of the wires table and the empty line after them.
std::vector<std::string> wiresHeadingLines(const description::UnitFactors& units);
// The same from the cursor (row 1 after clearing the screen).
void drawWiresHeading(ui::Console& console, const description::UnitFactors& units);

int totalSegments(const description::AntennaDescription& d);

// The wire information block of the antenna view, from the cursor.
void showWireInfo(ui::Console& console, const description::Wire& wire,
                  const solver::EndConnections& ends, const description::UnitFactors& units);

}  // namespace tarvo::editor
