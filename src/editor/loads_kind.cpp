/*
 * Supplies the item editor with what is particular to loads: table text, menu, cell entry, range
 * operations and the check on leaving. Cell edits go through editLoadCells, which clamps the range
 * and passes it to the placement prompt, the coefficient grid or the impedance prompt. The loads
 * run parallel to two lists of cached table lines, one per load form, and insertions, deletions
 * and copies have to treat all three alike. Edits set editStatus to -1, and leave() uses that to
 * decide whether sources and loads must be placed again.
 */
#include "editor/loads_kind.h"

#include <algorithm>

#include "description/number_text.h"
#include "editor/laplace_entry.h"
#include "editor/placement_entry.h"
#include "editor/single_entry.h"
#include "editor/source_load_tables.h"
#include "screens/keyboard.h"
#include "solver/placement.h"
#include "ui/input.h"
#include "ui/messages.h"
#include "ui/screen_ops.h"

namespace tarvo::editor {

namespace keys = platform::keys;
using description::Load;

namespace {

constexpr double kFlashSeconds = 0.5;

// Items are numbered from 1 and the number is not checked here; editLoadCells clamps the range
// before the entry functions use it.
Load& loadAt(EditorContext& context, int item) {
  return context.description.loads[static_cast<std::size_t>(item - 1)];
}

// Holds no data of its own: everything is read from and written to the editor's context, so a
// single object serves whatever description is loaded there.
class LoadsKind : public ItemKind {
 public:
  char code(const EditorContext& context) const override { return loadKind(context.description); }
  std::string singular() const override { return "load"; }
  std::string plural() const override { return "loads"; }
  int count(const EditorContext& context) const override {
    return static_cast<int>(context.description.loads.size());
  }

  // Prints the heading lines in order. Only index 2 names the load kind, so that is the line
  // treated specially when flash is set, as it is after a change of load form.
  void drawHeading(ItemEditor& editor, bool flash) override {
    ui::Console& c = editor.console();
    const char kind = editor.code();
    const std::vector<std::string> lines = loadsHeadingLines(kind);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i != 2 || !flash) {
        c.screen.printLine(lines[i]);
        continue;
      }
      // The new load kind is shown highlighted for a moment, then written normally.
      c.print(loadsHeadingLead());
      // The cell is remembered so that the normal text can be written over the highlighted one
      // after the delay.
      const int row = c.screen.cursorRow();
      const int column = c.screen.cursorColumn();
      c.screen.setColour(0, editor.context().highlightColour);
      c.print("   " + trimText(loadsKindText(kind)));
      c.normal();
      ui::delaySeconds(c, kFlashSeconds);
      c.at(row, column);
      c.screen.printLine(loadsKindText(kind));
    }
  }

  // Brings the cached lines up to date before they are shown. A set stale flag rebuilds all of
  // them; otherwise only loads whose first cached line is empty are rebuilt.
  void refreshStaleLines(EditorContext& context) override {
    auto& d = context.description;
    for (std::size_t i = 0; i < d.loads.size(); ++i) {
      const LoadLines lines = loadLinesOf(d, context.state, i);
      if (context.state.loadTableStale || lines.line.empty())
        rebuildLoadLines(d, context.layout, d.loads[i], lines);
    }
    context.state.loadTableStale = false;
  }

  std::string tableLine(const EditorContext& context, int item) const override {
    return context.state.loadLine(context.description.loads.size(),
                                  static_cast<std::size_t>(item - 1));
  }

  int rowColour(const EditorContext& context, int item) const override {
    return loadShownBright(context.description.loads[static_cast<std::size_t>(item - 1)])
               ? kRowBright
               : kRowNormal;
  }

  void drawMenu(ItemEditor& editor) override {
    ui::Console& c = editor.console();
    c.at(23, 66);
    ui::printKey(c, "G");
    c.print("roup edit");
    c.at(24, 18);
    c.print("change load ");
    ui::printKey(c, "T");
    c.print("ype (Laplace/ Z)    ");
    // The shortcut is offered for an empty list only; menuLetters and command test the same
    // condition and must stay in step with it.
    if (editor.count() == 0) {
      c.at(24, 54);
      ui::printHighlighted(c, "1");
      c.print(" = add one load & select");
    }
  }

  std::string menuLetters(const ItemEditor& editor) const override {
    return editor.count() == 0 ? "T1" : "T";
  }

  // Carries out a menu key and tells the editor what to do next. A key without a meaning here,
  // including "1" when loads exist, just shows the menu again.
  MenuAction command(ItemEditor& editor, const std::string& key) override {
    EditorContext& context = editor.context();
    auto& d = context.description;
    if (key == "1" && d.loads.empty()) {
      insertItems(editor, 1, 1);
      return MenuAction::openCell(1, 1);
    }
    if (key != "T") return MenuAction::showMenu();
    // Changing the form deletes the loads, so confirmation is needed only when there are some.
    // Declining asks for a full redraw, because the question has overwritten rows 20 to 25.
    if (!d.loads.empty()) {
      ui::Console& c = context.console;
      ui::clearRows(c, 20, 6, 0);
      c.colour(ui::kWarningColour);
      c.print("All present loads will be deleted.  Press 'y' to confirm, any other key");
      c.printAt(21, 1, "  to return to menu without changing load type.");
      c.normal();
      if (ui::readKey(c) != "Y") return MenuAction::redraw();
    }
    switchLoadForm(d);
    context.state.editStatus = -1;
    // The list is now empty, so a scroll position from the old one would point past its end.
    context.state.topItem = 1;
    return MenuAction::redrawFlash();
  }

  std::string editCell(ItemEditor& editor, int item, int column) override {
    return editLoadCells(editor, item, item, column);
  }

  std::string editCells(ItemEditor& editor, int first, int last, int column) override {
    return editLoadCells(editor, first, last, column);
  }

  // The line lists are first brought to the length of the load list, then all three get the same
  // range and position. Fitting must precede the first copy, while loads.size() is still the old
  // length.
  void copyItems(ItemEditor& editor, ItemRange range, int position, bool) override {
    auto& loads = editor.context().description.loads;
    TableLines& lines = editor.state().lines;
    fitLines(lines.loads, loads.size());
    fitLines(lines.laplaceLoads, loads.size());
    copyItemRange(loads, range, position);
    copyItemRange(lines.loads, range, position);
    copyItemRange(lines.laplaceLoads, range, position);
    editor.state().loadTableStale = true;
    editor.state().editStatus = -1;
  }

  void insertItems(ItemEditor& editor, int position, int count) override {
    EditorContext& context = editor.context();
    auto& loads = context.description.loads;
    // Positions run from 1 to one past the end: with 3 loads, position 4 appends and position 9 is
    // clamped to 4, giving index 3.
    const auto at =
        static_cast<std::size_t>(std::clamp(position, 1, static_cast<int>(loads.size()) + 1) - 1);
    Load fresh = newLoad();
    std::string line;
    std::string laplaceLine;
    // The lines are built once from the new load and inserted with each copy, so the table need
    // not be marked stale.
    rebuildLoadLines(context.description, context.layout, fresh, {line, laplaceLine});
    TableLines& lines = context.state.lines;
    fitLines(lines.loads, loads.size());
    fitLines(lines.laplaceLoads, loads.size());
    const auto offset = static_cast<std::ptrdiff_t>(at);
    const auto n = static_cast<std::size_t>(count);
    lines.loads.insert(lines.loads.begin() + offset, n, line);
    lines.laplaceLoads.insert(lines.laplaceLoads.begin() + offset, n, laplaceLine);
    loads.insert(loads.begin() + offset, n, fresh);
    context.state.editStatus = -1;
  }

  void deleteItems(ItemEditor& editor, int first, int last) override {
    auto& loads = editor.context().description.loads;
    const int n = static_cast<int>(loads.size());
    // Clamping also covers the empty list: last becomes 0, less than first, and nothing is erased.
    first = std::max(first, 1);
    last = std::min(last, n);
    if (first > last) return;
    TableLines& lines = editor.state().lines;
    fitLines(lines.loads, loads.size());
    fitLines(lines.laplaceLoads, loads.size());
    // The 1-based inclusive last serves as the exclusive end: deleting 2 to 3 erases indices 1 and
    // 2.
    lines.loads.erase(lines.loads.begin() + (first - 1), lines.loads.begin() + last);
    lines.laplaceLoads.erase(lines.laplaceLoads.begin() + (first - 1),
                             lines.laplaceLoads.begin() + last);
    loads.erase(loads.begin() + (first - 1), loads.begin() + last);
    editor.state().editStatus = -1;
  }

  // With no edits the editor is left at once. Otherwise everything is placed again, and a load
  // that could not be placed shows a message and keeps the user here.
  LeaveDecision leave(ItemEditor& editor) override {
    EditorContext& context = editor.context();
    if (context.state.editStatus == 0) return LeaveDecision::leave();
    const solver::PlacementFlags flags = solver::placeAll(context.description, context.layout);
    // Done before the result is examined, so the tables are rebuilt and the matrix is recomputed
    // even when the user has to stay.
    context.state.sourceTableStale = context.state.loadTableStale = true;
    context.invalidate(CalcState::MatrixValid);
    if (flags.loadUnplaced) {
      ui::showMessage(context.console, context.files, ui::Message::kLoadOnMissingWire);
      return LeaveDecision::stayInEditor();
    }
    return LeaveDecision::leave();
  }
};

// Asks once and gives the same placement to each load in the range. If the entry is not accepted,
// no load is touched.
std::string editLoadPlacement(ItemEditor& editor, int first, int last) {
  EditorContext& context = editor.context();
  const PlacementEntry entry =
      promptPlacement(context, "load", editor.promptRow(), ui::kNavigationKeys);
  editor.drawMenu();  // the hints covered the menu row
  if (!entry.accepted) return entry.key;
  for (int i = first; i <= last; ++i) {
    Load& load = loadAt(context, i);
    load.pulse = entry.pulse;
    load.wireNumber = entry.wireNumber;
    load.position = entry.position;
    refreshLoadCell(
        context.description, context.layout, load,
        loadLinesOf(context.description, context.state, static_cast<std::size_t>(i - 1)), 1);
  }
  return entry.key;
}

// Asks for one value and stores it in each load of the range: column 2 is the resistance, any
// other column the reactance. ESC or an empty entry changes nothing.
std::string editLoadImpedance(ItemEditor& editor, int first, int last, int column) {
  EditorContext& context = editor.context();
  ui::clearRows(context.console, 22, 2, -1);
  const bool resistance = column == 2;
  const ui::ValueInput in =
      promptSingle(context.console, editor.promptRow(), resistance ? "R (Ohms)" : "X (Ohms)",
                   ui::kNavigationKeys, "", resistance ? 2 : 0);
  if (in.terminator == keys::kEscape || in.text.empty()) return in.terminator;
  for (int i = first; i <= last; ++i) {
    Load& load = loadAt(context, i);
    (resistance ? load.resistance : load.reactance) = static_cast<float>(in.value);
    refreshLoadCell(
        context.description, context.layout, load,
        loadLinesOf(context.description, context.state, static_cast<std::size_t>(i - 1)), column);
  }
  return in.terminator;
}

}  // namespace

std::unique_ptr<ItemKind> makeLoadsKind() { return std::make_unique<LoadsKind>(); }

Load newLoad() {
  Load load;
  load.wireNumber = 0;
  load.position = 0;
  load.pulse = -1;
  // Gives a new load the transfer ratio 0/1 rather than 0/0, so it passes the denominator check
  // when the grid is closed untouched.
  load.denominator[0] = 1;
  return load;
}

// Deletes without asking; the confirmation is in LoadsKind::command.
void switchLoadForm(description::AntennaDescription& d) {
  d.loads.clear();
  d.loadForm = description::laplaceLoads(d) ? description::kResistanceReactanceLoadForm
                                            : description::kLaplaceLoadForm;
}

std::string editLoadCells(ItemEditor& editor, int first, int last, int column) {
  EditorContext& context = editor.context();
  // Set before anything is typed, so even a cancelled entry counts as an edit and causes a new
  // placement on leaving.
  context.state.editStatus = -1;
  first = std::max(first, 1);
  last = std::min(last, static_cast<int>(context.description.loads.size()));
  if (first > last) return keys::kEscape;
  if (column == 1) return editLoadPlacement(editor, first, last);
  if (loadKind(context.description) == 'P') {
    // The grid works on one load at a time and pages through the others itself, so only the start
    // of the range is used. Laplace loads have no cells beyond column 2.
    return column == 2 ? editLaplaceGrid(editor, first) : keys::kEscape;
  }
  return editLoadImpedance(editor, first, last, column);
}

}  // namespace tarvo::editor
