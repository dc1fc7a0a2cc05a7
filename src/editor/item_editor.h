#pragma once
// The full-screen item editor shared by wires, sources, loads and media: a table window
// of at most 12 items at the top of the screen, a menu of commands below it, and a cell
// mode in which the arrow and page keys move from cell to cell and a new value is typed
// for the highlighted cell.
//
// The framework (class ItemEditor, function editItems) owns the loop, the table window
// with its scrolling and colours, the "---- (N total) ----" line, the menu rows common to
// every kind, item selection by number, cell-mode navigation, the add and delete prompts,
// the hint row and the cell highlight.
//
// PER-KIND HOOKS: everything particular to one kind is supplied by a subclass of ItemKind
// below: its code and item words, its item count, its heading, its cached lines and how
// stale lines are brought up to date, its row colours, its menu rows and command letters,
// its cell editors, how items are inserted and deleted, and its checks on leaving.
// Wires: makeWiresKind() in wires_kind.h. Sources, loads and media plug in the same way.
#include <memory>
#include <string>

#include "editor/description_tables.h"
#include "editor/editor_context.h"
#include "editor/group_operations.h"

namespace tarvo::editor {

class ItemEditor;

// What the menu does after a kind's command letter.
struct MenuAction {
  enum class Kind {
    ShowMenu,     // show the menu again (the table stays)
    Redraw,       // clear the screen, redraw heading, table and menu
    RedrawFlash,  // as Redraw, with the heading's flash (boundary type, load form)
    OpenCell,     // cell mode at `item`, `column`
    Leave,        // leave the editor at once with `returnCode`
  };
  Kind kind = Kind::ShowMenu;
  int item = 1;
  int column = 1;
  std::string returnCode;

  static MenuAction showMenu() { return {}; }
  static MenuAction redraw() { return {Kind::Redraw, 1, 1, {}}; }
  static MenuAction redrawFlash() { return {Kind::RedrawFlash, 1, 1, {}}; }
  static MenuAction openCell(int item, int column) { return {Kind::OpenCell, item, column, {}}; }
  static MenuAction leave(std::string code) { return {Kind::Leave, 1, 1, std::move(code)}; }
};

// Outcome of the checks made when the user presses ESC at the menu.
struct LeaveDecision {
  bool stay = false;       // true: the editor goes on (the check showed why)
  std::string returnCode;  // "", "S", "L", "P", "M" when leaving
  static LeaveDecision stayInEditor() { return {true, {}}; }
  static LeaveDecision leave(std::string code = {}) { return {false, std::move(code)}; }
};

// Row colours of the table window.
inline constexpr int kRowNormal = 7;
inline constexpr int kRowBright = 15;   // wire in error, unplaced or duplicate source/load
inline constexpr int kRowTapered = 10;  // wire just created by segment tapering

class ItemKind {
 public:
  virtual ~ItemKind() = default;

  // --- identity ---
  // 'G', 'S', 'L', 'P' or 'M'. May change while the editor runs (loads switch between
  // 'L' and 'P'); the framework reads it again at every display.
  virtual char code(const EditorContext& context) const = 0;
  virtual std::string singular() const = 0;  // "wire"
  virtual std::string plural() const = 0;    // "wires"
  virtual int count(const EditorContext& context) const = 0;

  // --- table ---
  // The heading lines from the cursor (row 1 of a cleared screen), ending with the empty
  // line. `flash` is set by the boundary toggle and the load-form change.
  virtual void drawHeading(ItemEditor& editor, bool flash) = 0;
  // Brings the stale cached lines of every item up to date and clears the stale flag
  // (called by the window display before it writes rows).
  virtual void refreshStaleLines(EditorContext& context) = 0;
  // The cached line of item `item` (1-based).
  virtual std::string tableLine(const EditorContext& context, int item) const = 0;
  // kRowNormal, kRowBright or kRowTapered.
  virtual int rowColour(const EditorContext& context, int item) const {
    (void)context;
    (void)item;
    return kRowNormal;
  }
  // Written after the window (wires: the total segment count).
  virtual void afterWindow(ItemEditor& editor) { (void)editor; }
  // The first item that has column `column` (media: columns 3 and 4 start at medium 2).
  virtual int firstItemWithColumn(int column) const {
    (void)column;
    return 1;
  }

  // --- menu ---
  // The kind's own menu pieces (rows 23 to 25), after the common ones are written.
  virtual void drawMenu(ItemEditor& editor) { (void)editor; }
  // The kind's command letters, added to the menu's terminator list ("HRTXOUV").
  virtual std::string menuLetters(const ItemEditor& editor) const {
    (void)editor;
    return {};
  }
  // Carries out a command letter of menuLetters().
  virtual MenuAction command(ItemEditor& editor, const std::string& key) {
    (void)editor;
    (void)key;
    return MenuAction::showMenu();
  }

  // --- cells ---
  // Edits one cell of one item; the cell is shown highlighted while this runs. Reads
  // with the six navigation keys as terminators and returns the key that ended the
  // entry (ESC, RET, Up, Down, PgUp, PgDn, Left, Right).
  virtual std::string editCell(ItemEditor& editor, int item, int column) = 0;

  // --- adding and deleting ---
  // Inserts `count` new items before `position` (1-based; count + 1 appends).
  virtual void insertItems(ItemEditor& editor, int position, int count) = 0;
  // False when so many items cannot be inserted there; the add prompt is asked again.
  virtual bool mayInsert(const EditorContext& context, int position, int count) const {
    (void)context;
    (void)position;
    (void)count;
    return true;
  }
  // Asked before deleting items first..last; false cancels (wires: the warning that
  // sources or loads go with them).
  virtual bool confirmDeletion(ItemEditor& editor, int first, int last) {
    (void)editor;
    (void)first;
    (void)last;
    return true;
  }
  // Deletes items first..last (already clipped to 1..count and ordered).
  virtual void deleteItems(ItemEditor& editor, int first, int last) = 0;

  // --- group edit ---
  // The cell editor in group mode: an entry applies to every item of first..last (the
  // exceptions, such as a source placement, go to the first only).
  virtual std::string editCells(ItemEditor& editor, int first, int last, int column) {
    (void)last;
    return editCell(editor, first, column);
  }
  // The columns the group fill offers, first and last.
  virtual std::pair<int, int> fillColumns(const EditorContext& context) const {
    return {1, columnLayout(code(context)).columnCount};
  }
  // Inserts copies of the items of `range` before `position`; wires copy their sources
  // and loads too when asked.
  virtual void copyItems(ItemEditor& editor, ItemRange range, int position,
                         bool withSourcesAndLoads) = 0;
  // False when the copies of `range` would not fit in the lists.
  virtual bool mayCopy(const EditorContext& context, ItemRange range) const {
    return listMayGrow(count(context), range.size());
  }
  // Moves the items of `range` before `destination` (wires with their sources and loads).
  virtual void moveItems(ItemEditor& editor, ItemRange range, int destination) {
    copyItems(editor, range, destination, true);
    const ItemRange old = movedAway(range, destination);
    deleteItems(editor, old.first, old.last);
  }
  // What a refused add or copy says.
  virtual std::string fullListMessage() const {
    return "No more than " + std::to_string(kMaxListCount) + " " + plural() + " are possible.";
  }
  // Wires: end `end` of every wire of `range` shifted by `metres` along axis 0, 1 or 2.
  virtual bool shiftsCoordinates() const { return false; }
  virtual void shiftEnds(ItemEditor& editor, ItemRange range, int end, int axis, double metres) {
    (void)editor;
    (void)range;
    (void)end;
    (void)axis;
    (void)metres;
  }

  // --- leaving ---
  // ESC at the menu: the kind's exit checks; raises the calculation state as the kind's
  // edits require.
  virtual LeaveDecision leave(ItemEditor& editor) = 0;
};

// The framework: one per visit of the editor.
class ItemEditor {
 public:
  ItemEditor(EditorContext& context, ItemKind& kind, bool startWithTaper);

  // The editor loop; returns the return code ("", "T", "S", "L", "P" or "M").
  std::string run();

  EditorContext& context() { return context_; }
  const EditorContext& context() const { return context_; }
  ui::Console& console() { return context_.console; }
  ItemEditorState& state() { return context_.state; }
  ItemKind& kind() { return kind_; }
  char code() const { return kind_.code(context_); }
  int count() const { return kind_.count(context_); }
  ColumnLayout layout() const { return columnLayout(code()); }
  bool startWithTaper() const { return startWithTaper_; }

  // The prompt row of every command and cell: two rows below the last table row.
  int promptRow() const { return context_.state.tableBottomRow + 2; }

  // Full redraw: clear the screen, heading, table window.
  void drawScreen(bool flash = false);
  // The table window (after bringing the stale lines up to date); items first..last are
  // shown inverted (0, 0 for none).
  void drawTableWindow(int highlightFirst = 0, int highlightLast = 0);
  // One row of the window again from its cached line (when visible).
  void drawRow(int item);
  // Cells of one column of items first..last, highlighted or normal (visible rows only).
  void drawCellHighlight(int column, int first, int last, bool on);
  // Scrolls the window (topItem) so that `item` is visible; true when it moved.
  bool scrollToShow(int item);
  void scrollTableUp(int n);
  void scrollTableDown(int n);
  // Rows 23 to 25 cleared, row 25 column 48 "<ESC> = done (terminate entry)".
  void showHintRow();
  // A one-line notice at the prompt row for two seconds (features not built yet).
  void notice(const std::string& text);
  // A refused entry: the beep, and the message in colour 15 on the row below the prompt
  // row, where it stays while the prompt is asked again.
  void refuse(const std::string& text);
  // Scrolls the window so that `count` items inserted at `position` are visible.
  void showInserted(int position, int count);
  // The window after a deletion: back to item 1 when 12 or fewer items remain.
  void afterDeletion();
  // The menu rows (23 to 25), e.g. again after a cell prompt wrote its hints over them.
  void drawMenu();

 private:
  // Returns true to leave; sets returnCode_.
  bool runMenu(bool& redraw, bool& flash);
  void addItems();
  void deleteItemsPrompt();
  void cellMode(int item, int column);
  bool columnAvailable(int item, int column) const;

  EditorContext& context_;
  ItemKind& kind_;
  bool startWithTaper_;
  std::string returnCode_;
};

// The item editor for one kind; the return code as ItemEditor::run.
std::string editItems(EditorContext& context, ItemKind& kind, bool startWithTaper = false);

// Two blank lines, the warning that sources or loads go with the operation, and the
// question; true when the user pressed "y". The three rows from the prompt row are then
// cleared.
bool warnSourcesLoadsDeleted(ItemEditor& editor);

}  // namespace tarvo::editor
