/*
 * Runs a full-screen table editor in which an ItemKind supplies the lines, commands and cell
 * editors, and this code supplies the loop, scrolling, prompts and navigation. run() draws the
 * screen and then repeats runMenu(), which hands each key to a scroll, an add or delete prompt,
 * the kind's own command or cellMode(). The window position lives in the context's ItemEditorState
 * and is shared by the drawing and scrolling methods. drawTableWindow() must come before any
 * prompt or single-row drawing, because it sets the bottom item and bottom row from which these
 * work out their places.
 */
#include "editor/item_editor.h"

#include <algorithm>
#include <cmath>

#include "description/number_text.h"
#include "editor/group_edit.h"
#include "ui/input.h"
#include "ui/screen_ops.h"

namespace tarvo::editor {

namespace keys = platform::keys;

namespace {

// The topmost start of a full last page is count - (kWindowItems - 1): with 30 items that is 19,
// which shows 19 to 30.
constexpr int kWindowItems = 12;

// A typed number as an item number, kept within 0..limit (0 when it is no number > 0).
int itemNumberOf(double value, int limit) {
  // Written as a negated comparison so that a NaN also gives 0; a plain value < 1 would let it
  // through to the cast.
  if (!(value >= 1)) return 0;
  // Tested before the cast, so a huge entry cannot overflow int. With an empty list the limit is
  // 0, and the result is 0, meaning no item.
  if (value >= static_cast<double>(limit)) return limit;
  return static_cast<int>(roundEven(value));
}

// Changes only a first letter from a to z, by the ASCII distance of 32 between the cases; an empty
// word comes back as it is.
std::string capitalised(std::string word) {
  if (!word.empty() && word[0] >= 'a' && word[0] <= 'z') word[0] = static_cast<char>(word[0] - 32);
  return word;
}

}  // namespace

// Keeps references to the context and the kind, so both must outlive the editor.
ItemEditor::ItemEditor(EditorContext& context, ItemKind& kind, bool startWithTaper)
    : context_(context), kind_(kind), startWithTaper_(startWithTaper) {}

std::string editItems(EditorContext& context, ItemKind& kind, bool startWithTaper) {
  ItemEditor editor(context, kind, startWithTaper);
  return editor.run();
}

std::string ItemEditor::run() {
  ItemEditorState& s = state();
  // The state belongs to the context and outlasts this editor, so what an earlier visit left in it
  // has to be reset here.
  s.topItem = 1;
  s.editStatus = 0;
  s.taperWarningShown = false;
  s.tableFirstRow = tableFirstRow(code());
  returnCode_.clear();

  bool flash = false;
  if (startWithTaper_) {
    drawScreen(false);
    // Acts as if T had been pressed at the menu. Only Leave is handled here; after any other
    // result the loop below draws the whole screen again.
    const MenuAction action = kind_.command(*this, "T");
    if (action.kind == MenuAction::Kind::Leave) return action.returnCode;
  }
  while (true) {
    drawScreen(flash);
    flash = false;
    bool redraw = false;
    // Repeats the menu without clearing the screen until a command asks for a redraw, so scrolling
    // and unanswered entries leave the heading in place.
    while (!redraw) {
      if (runMenu(redraw, flash)) return returnCode_;
    }
  }
}

void ItemEditor::drawScreen(bool flash) {
  ui::Console& c = console();
  state().tableFirstRow = tableFirstRow(code());
  c.normal();
  c.screen.clear();
  c.screen.setCursorVisible(false);
  kind_.drawHeading(*this, flash);
  drawTableWindow();
}

void ItemEditor::drawTableWindow(int highlightFirst, int highlightLast) {
  ui::Console& c = console();
  ItemEditorState& s = state();
  const int n = count();
  const ColumnLayout lay = layout();
  s.tableFirstRow = tableFirstRow(code());
  // Pulls the start back into range, since the count may have changed since the last drawing. With
  // 5 items the upper bound would be -6, so max() raises it to 1 and keeps the clamp's bounds in
  // order.
  s.topItem = std::clamp(s.topItem, 1, std::max(1, n - (kWindowItems - 1)));
  s.bottomItem = std::min(s.topItem + kWindowItems - 1, n);
  kind_.refreshStaleLines(context_);

  c.screen.setCursorVisible(false);
  int row = s.tableFirstRow;
  for (int i = s.topItem; i <= s.bottomItem; ++i, ++row) {
    // The test for highlightFirst > 0 makes the default 0, 0 mean no highlight.
    if (i >= highlightFirst && i <= highlightLast && highlightFirst > 0) {
      c.screen.setColour(c.background, 7);
    } else {
      c.colour(kind_.rowColour(context_, i));
    }
    c.at(row, 1);
    std::string prefix = formatCount(i, lay.numberWidth);
    // Pads or cuts the number to end just before the first column, so the line printed next starts
    // at the column drawRow() uses.
    prefix.resize(static_cast<std::size_t>(std::max(lay.columnStart[0] - 1, 0)), ' ');
    c.print(prefix);
    std::string line = kind_.tableLine(context_, i);
    line.resize(static_cast<std::size_t>(std::max(lay.lineLength(), 0)), ' ');
    c.print(line);
    c.normal();
  }
  // An empty table puts the bottom row one above the first row, so promptRow() still yields a
  // usable place, one row below the first table row.
  s.tableBottomRow = n > 0 ? s.tableFirstRow + (s.bottomItem - s.topItem) : s.tableFirstRow - 1;
  c.normal();
  c.screen.clearSpan(s.tableBottomRow + 1, 1, 80);
  if (n > kWindowItems) c.printAt(s.tableFirstRow + kWindowItems, 21, totalItemsText(n));
  kind_.afterWindow(*this);
}

void ItemEditor::drawRow(int item) {
  ui::Console& c = console();
  ItemEditorState& s = state();
  // Relies on the bottom item from the last drawTableWindow(); a row outside that window has no
  // place on the screen.
  if (item < s.topItem || item > s.bottomItem) return;
  const ColumnLayout lay = layout();
  c.colour(kind_.rowColour(context_, item));
  // Turns an item number into a screen row: with the first row at 6 and top item 4, item 7 goes to
  // row 9.
  c.at(s.tableFirstRow - s.topItem + item, lay.columnStart[0]);
  std::string line = kind_.tableLine(context_, item);
  line.resize(static_cast<std::size_t>(std::max(lay.lineLength(), 0)), ' ');
  c.print(line);
  c.normal();
}

void ItemEditor::drawCellHighlight(int column, int first, int last, bool on) {
  ui::Console& c = console();
  ItemEditorState& s = state();
  const ColumnLayout lay = layout();
  if (column < 1 || column > lay.columnCount) return;
  for (int i = std::max(first, s.topItem); i <= std::min(last, s.bottomItem); ++i) {
    if (on) {
      c.screen.setColour(0, context_.monochrome ? 7 : 2);
    } else {
      // Switching the highlight off keeps only the bright colour; a cell in a kRowTapered row goes
      // back to normal.
      c.colour(kind_.rowColour(context_, i) == kRowBright ? kRowBright : kRowNormal);
    }
    c.at(s.tableFirstRow - s.topItem + i, lay.start(column));
    // The cell text is cut from the kind's current line, so switching the highlight off after an
    // edit also shows the new value.
    c.print(cellOf(kind_.tableLine(context_, i), lay, column));
  }
  c.normal();
}

bool ItemEditor::scrollToShow(int item) {
  ItemEditorState& s = state();
  const int before = s.topItem;
  const int bottom = std::min(s.topItem + kWindowItems - 1, count());
  if (item < s.topItem) s.topItem = item;
  // Scrolls just far enough to make the item the last visible one: from top item 1, item 15 moves
  // the top to 4. Nothing is drawn here; the caller must redraw the window.
  if (item > bottom) s.topItem += item - bottom;
  s.topItem = std::max(s.topItem, 1);
  return s.topItem != before;
}

void ItemEditor::scrollTableUp(int n) { state().topItem = std::max(state().topItem - n, 1); }

void ItemEditor::scrollTableDown(int n) {
  // Stops at the last full page: with 30 items, 12 down from item 15 gives 19 and not 27. The
  // outer max() covers lists shorter than the window.
  state().topItem = std::max(1, std::min(state().topItem + n, count() - (kWindowItems - 1)));
}

void ItemEditor::showHintRow() {
  ui::Console& c = console();
  ui::clearRows(c, 23, 3, -1);
  c.at(25, 48);
  ui::printHighlighted(c, "<ESC>");
  c.print(" = done (terminate entry)");
}

void ItemEditor::notice(const std::string& text) {
  ui::Console& c = console();
  ui::clearRows(c, promptRow(), 1, 0);
  c.colour(ui::kWarningColour);
  c.printAt(promptRow(), 5, text);
  c.normal();
  ui::delaySeconds(c, 2.0);
  ui::clearRows(c, promptRow(), 1, -1);
}

void ItemEditor::refuse(const std::string& text) {
  ui::Console& c = console();
  ui::errorBeep(c);
  const int row = promptRow() + 1;
  // With the prompt on row 25 there is no row left for the message, so the beep is the only sign
  // of refusal.
  if (row > 25) return;
  ui::clearRows(c, row, 1, -1);
  c.colour(ui::kWarningColour);
  c.printAt(row, 5, text);
  c.normal();
}

void ItemEditor::showInserted(int position, int inserted) {
  ItemEditorState& s = state();
  const int total = count();
  const int last = std::min(position + std::max(inserted, 1) - 1, total);
  // Leaves the window alone when the new items already fit in it. Otherwise position 20 of 25
  // items gives top item 14, which keeps the window full.
  if (position < s.topItem || last > s.topItem + kWindowItems - 1) {
    s.topItem = std::max(1, std::min(position, total - (kWindowItems - 1)));
  }
}

void ItemEditor::afterDeletion() {
  ItemEditorState& s = state();
  const int remaining = count();
  if (remaining <= kWindowItems) {
    s.topItem = 1;
  } else {
    s.topItem = std::min(s.topItem, remaining - (kWindowItems - 1));
  }
}

void ItemEditor::drawMenu() {
  ui::Console& c = console();
  // Starts one row below the prompt row, so what an earlier prompt or refused entry left there is
  // cleared before the menu is written.
  const int firstRow = state().tableBottomRow + 3;
  if (firstRow <= 25) ui::clearRows(c, firstRow, 25 - firstRow + 1, 0);
  c.at(23, 1);
  ui::printKey(c, "number");
  c.print(" = " + kind_.singular() + " to change   ");
  ui::printKey(c, "A");
  c.print("dd " + kind_.plural() + "   ");
  ui::printKey(c, "D");
  c.print("elete " + kind_.plural());
  kind_.drawMenu(*this);
  c.at(25, 54);
  ui::printHighlighted(c, "<ESC>");
  c.print(" = ret to main menu");
}

bool ItemEditor::runMenu(bool& redraw, bool& flash) {
  ui::Console& c = console();
  drawMenu();
  const int n = count();
  const std::string terminators = keys::kEscape + keys::kEnter + keys::kUp + keys::kDown +
                                  keys::kPageUp + keys::kPageDown + "ADG" +
                                  kind_.menuLetters(*this);
  ui::clearRows(c, promptRow(), 1, 1);
  c.at(promptRow(), 5);
  // Below 10 items one digit names any item, so the entry may end after one character; from 10 on,
  // a 1 might be the start of 12.
  const ui::LineInput input = ui::readLine(c, terminators, n < 10 ? 1 : 0);
  const std::string& key = input.terminator;

  if (key == keys::kEscape) {
    const LeaveDecision decision = kind_.leave(*this);
    if (!decision.stay) {
      returnCode_ = decision.returnCode;
      return true;
    }
    redraw = true;
    return false;
  }
  if (key == keys::kUp || key == keys::kDown || key == keys::kPageUp || key == keys::kPageDown) {
    if (n > kWindowItems) {
      const int step = (key == keys::kUp || key == keys::kDown) ? 1 : kWindowItems;
      if (key == keys::kUp || key == keys::kPageUp) {
        scrollTableUp(step);
      } else {
        scrollTableDown(step);
      }
      drawTableWindow();
    }
    return false;
  }
  if (key == "A") {
    // The prompt writes its hint over the menu rows, so the screen is redrawn even when nothing
    // was added. Deleting works the same way.
    addItems();
    redraw = true;
    return false;
  }
  if (key == "D") {
    deleteItemsPrompt();
    redraw = true;
    return false;
  }
  if (key == "G") {
    groupEdit(*this);
    redraw = true;
    return false;
  }
  // A, D and G were dealt with above, so a kind that used one of these letters would not receive
  // it here.
  if (key.size() == 1 && key != keys::kEnter) {
    const MenuAction action = kind_.command(*this, key);
    switch (action.kind) {
      case MenuAction::Kind::ShowMenu: return false;
      case MenuAction::Kind::Redraw: redraw = true; return false;
      case MenuAction::Kind::RedrawFlash: redraw = flash = true; return false;
      case MenuAction::Kind::Leave: returnCode_ = action.returnCode; return true;
      case MenuAction::Kind::OpenCell:
        cellMode(action.item, action.column);
        redraw = true;
        return false;
    }
  }
  // An item number (RET, or one digit with fewer than 10 items).
  const int item = itemNumberOf(numericValue(upperTrim(input.text)), count());
  if (item > 0) {
    cellMode(item, 1);
    redraw = true;
  }
  return false;
}

void ItemEditor::addItems() {
  ui::Console& c = console();
  showHintRow();
  while (true) {
    const ui::FieldsInput in =
        ui::readFields(c, false, promptRow(), 2,
                       "    Number of " + kind_.plural() + " to add [,place after " +
                           kind_.singular() + " no.] ? ",
                       ui::kEscapeEnter, ",", {{"Number to add", "Place after"}});
    // An empty entry or one ended without fields is the way out; the refused values below ask
    // again.
    if (in.count == 0 || !in.hasText(0)) return;
    const double number = in.values[0];
    const bool hasAfter = in.hasText(1);
    const double after = hasAfter ? in.values[1] : 0;
    if (number < 1 || after < 0) continue;
    const int n = count();
    // The lists are counted in 16-bit numbers in the description file.
    if (number > 32767.0 - n) continue;
    // Without a second number the items are appended. With 8 items, "after 3" gives position 4,
    // "after 0" gives 1, and "after 50" is held to 8 and gives 9.
    const int position =
        (hasAfter ? static_cast<int>(std::min<double>(roundEven(after), n)) : n) + 1;
    const int added = static_cast<int>(roundEven(number));
    if (!kind_.mayInsert(context_, position, added)) continue;
    kind_.insertItems(*this, position, added);
    // Passes 1 and not the number added, so the window is sure to show the first new item even
    // when the block is longer than 12.
    showInserted(position, 1);
    return;
  }
}

void ItemEditor::deleteItemsPrompt() {
  ui::Console& c = console();
  showHintRow();
  while (true) {
    const ui::FieldsInput in = ui::readFields(
        c, false, promptRow(), 2,
        "    " + capitalised(kind_.singular()) + " number(s) to delete (from [,to])? ",
        ui::kEscapeEnter, "-", {{"From", "To"}});
    if (in.count == 0 || !in.hasText(0)) return;
    double from = in.values[0];
    double to = in.hasText(1) ? in.values[1] : from;
    if (from < 1 || (in.hasText(1) && to < 1)) continue;
    // Accepts the range in either order, so 7-3 deletes 3 to 7.
    if (to < from) std::swap(from, to);
    const int n = count();
    if (n == 0) return;
    const int first = static_cast<int>(std::min<double>(roundEven(from), n));
    // Holds the end to the list: with 10 items, 8-20 deletes 8 to 10.
    const int last = static_cast<int>(std::min<double>(roundEven(to), n));
    if (!kind_.confirmDeletion(*this, std::max(first, 1), last)) return;
    kind_.deleteItems(*this, std::max(first, 1), last);
    afterDeletion();
    return;
  }
}

bool ItemEditor::columnAvailable(int item, int column) const {
  return column >= 1 && column <= layout().columnCount && item >= kind_.firstItemWithColumn(column);
}

void ItemEditor::cellMode(int item, int column) {
  int n = count();
  if (n < 1) return;
  item = std::clamp(item, 1, n);
  if (!columnAvailable(item, column)) column = 1;
  while (true) {
    // Must come before the drawing, because drawCellHighlight() skips items outside the window.
    scrollToShow(item);
    drawTableWindow();
    drawCellHighlight(column, item, item, true);
    const std::string key = kind_.editCell(*this, item, column);
    drawCellHighlight(column, item, item, false);
    // The cell editor runs the kind's code, which may change the list or its layout, so both
    // counts are read again before moving.
    n = count();
    if (n < 1) return;
    const int columns = layout().columnCount;
    if (key == keys::kEscape) return;
    if (key == keys::kUp) {
      // Stops at the first item that has this column, so moving up does not land on a cell that
      // does not exist.
      item = std::max(item - 1, kind_.firstItemWithColumn(column));
    } else if (key == keys::kDown) {
      item = std::min(item + 1, n);
    } else if (key == keys::kPageUp) {
      item = std::max(item - kWindowItems, kind_.firstItemWithColumn(column));
    } else if (key == keys::kPageDown) {
      item = std::min(item + kWindowItems, n);
    } else if (key == keys::kLeft) {
      // Wraps round and skips columns this item lacks. With four columns, of which 3 and 4 start
      // at item 2, Left from column 1 of item 1 passes 4 and 3 and stops at 2. The loop needs at
      // least one available column to end.
      do {
        column = column <= 1 ? columns : column - 1;
      } while (!columnAvailable(item, column));
    } else if (key == keys::kRight) {
      do {
        column = column >= columns ? 1 : column + 1;
      } while (!columnAvailable(item, column));
    }
    item = std::clamp(item, 1, n);
    // Any key not handled above, such as RET, leaves the position alone, and the same cell is
    // opened again.
    if (!columnAvailable(item, column)) column = 1;
  }
}

bool warnSourcesLoadsDeleted(ItemEditor& editor) {
  ui::Console& c = editor.console();
  platform::TextScreen& s = c.screen;
  // Writes from wherever the cursor stands, so the caller must have placed it before calling.
  s.newLine();
  s.newLine();
  c.colour(ui::kWarningColour);
  s.printLine("WARNING: One or more sources or loads will be deleted with this operation.");
  s.printLine();
  s.printLine("         Press 'y' if you want to perform the operation, or any other key");
  s.print("         to cancel.");
  c.normal();
  const bool confirmed = ui::readKey(c) == "Y";
  ui::clearRows(c, editor.promptRow(), 3, -1);
  return confirmed;
}

}  // namespace tarvo::editor
