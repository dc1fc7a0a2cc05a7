#pragma once
// State the item editor keeps between visits, and the flags that tell which table lines
// must be rebuilt before the tables are shown again.
#include <cstddef>
#include <string>
#include <vector>

#include "solver/geometry.h"

namespace tarvo::editor {

// The ready-made display lines of the editor tables, one per item in the description's
// order, and the end-connection texts of the wires from the last geometry check. They
// belong to the screens, not to the description: an edit rebuilds only the cells it
// touched, so drawing a table is cheap.
struct TableLines {
  std::vector<std::string> wires;
  std::vector<solver::EndConnections> wireEnds;
  std::vector<std::string> sources;
  std::vector<std::string> loads;         // in the description's load form
  std::vector<std::string> laplaceLoads;  // the Laplace form's line of each load
  std::vector<std::string> media;
};

// Brings a list of lines kept for `count` items in step with them before it is read or
// edited together with the items: a list out of step (the items were replaced or resized
// elsewhere) is reset to `count` blank entries, so every line is built again.
template <typename Line>
void fitLines(std::vector<Line>& lines, std::size_t count, const Line& blank = Line{}) {
  if (lines.size() != count) lines.assign(count, blank);
}

// The entry `index` (0-based) of a list kept for `count` items, brought in step first.
template <typename Line>
Line& lineOf(std::vector<Line>& lines, std::size_t count, std::size_t index,
             const Line& blank = Line{}) {
  fitLines(lines, count, blank);
  return lines[index];
}

// The end texts of a wire the geometry check has not looked at yet.
inline solver::EndConnections uncheckedWireEnds() { return {"     ", "     "}; }

struct ItemEditorState {
  int topItem = 1;
  int bottomItem = 1;
  int tableFirstRow = 0;
  int tableBottomRow = 0;
  int editStatus = 0;
  bool taperWarningShown = false;
  int preserveConnections = 0;
  // 0 nothing to do; 1 connections may have changed; 2 every wire line must be rebuilt.
  int wireCheckPending = 0;
  bool sourceTableStale = false;
  bool loadTableStale = false;
  bool mediaTableStale = false;
  bool someSourceDuplicate = false;
  TableLines lines;

  std::string& wireLine(std::size_t count, std::size_t index) {
    return lineOf(lines.wires, count, index);
  }
  solver::EndConnections& wireEnds(std::size_t count, std::size_t index) {
    return lineOf(lines.wireEnds, count, index, uncheckedWireEnds());
  }
  std::string& sourceLine(std::size_t count, std::size_t index) {
    return lineOf(lines.sources, count, index);
  }
  std::string& loadLine(std::size_t count, std::size_t index) {
    return lineOf(lines.loads, count, index);
  }
  std::string& laplaceLoadLine(std::size_t count, std::size_t index) {
    return lineOf(lines.laplaceLoads, count, index);
  }
  std::string& mediumLine(std::size_t count, std::size_t index) {
    return lineOf(lines.media, count, index);
  }

  // Raises the wire check to at least `level`.
  void requestWireCheck(int level) {
    if (wireCheckPending < level) wireCheckPending = level;
  }
  // Every table is rebuilt before it is shown next (after a description is read).
  void markAllTablesStale() {
    requestWireCheck(2);
    sourceTableStale = loadTableStale = mediaTableStale = true;
    lines = {};
  }
};

}  // namespace tarvo::editor
