/*
 * Runs the group edit dialogue: an action letter is read, a range of items is selected, and the
 * action is then carried out by the editor's ItemKind, which makes the actual changes to the list.
 * A cancelled selection comes back as an empty optional and leads one step back, while the bool
 * results tell whether the whole dialogue is over. The range and destination prompts share one
 * marker, so its position carries over from one to the other. Item numbers are 1-based throughout.
 */
#include "editor/group_edit.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "description/number_text.h"
#include "editor/item_editor.h"
#include "editor/wire_list.h"
#include "editor/wires_kind.h"
#include "screens/keyboard.h"
#include "ui/input.h"
#include "ui/key_prompts.h"
#include "ui/messages.h"
#include "ui/screen_ops.h"

namespace tarvo::editor {

namespace keys = platform::keys;

namespace {

// Items in a full table window, and the distance a page key moves the marker. Row tableFirstRow +
// 12 is therefore the one just under a full window.
constexpr int kPageItems = 12;

// These keys move the marker instead of completing a prompt.
bool isMarkerKey(const std::string& key) {
  return key == keys::kUp || key == keys::kDown || key == keys::kPageUp || key == keys::kPageDown;
}

// One run of the dialogue. It borrows the editor, its console and its kind by reference, so the
// editor must outlive it; the marker starts on the top item of the window.
class GroupEdit {
 public:
  explicit GroupEdit(ItemEditor& editor)
      : e_(editor), c_(editor.console()), kind_(editor.kind()), marker_(editor.state().topItem) {}

  // Ends after one finished action. Cancelling the range returns to the action menu, whereas
  // cancelling a destination for copy or move asks for the range again with the same action.
  void run() {
    while (true) {
      const std::string action = readAction();
      if (action == keys::kEscape || action == keys::kEnter) return;
      // An empty list can only be added to. The check also protects selectRange, whose clamp to
      // 1..count() needs at least one item.
      if (count() == 0 && action != "A") {
        ui::errorBeep(c_);
        continue;
      }
      if (action == "A") {
        if (add()) return;
        continue;
      }
      bool again = true;
      while (again) {
        const std::optional<ItemRange> range = selectRange(action);
        // The break leaves `again` true, which is how the test after the loop tells a cancelled
        // range from a finished action.
        if (!range) break;
        again = act(action, *range);
      }
      if (!again) return;
    }
  }

 private:
  int count() const { return e_.count(); }
  // The editor with code 'G' is the one that offers the coordinate actions and asks about sources
  // and loads.
  bool wires() const { return e_.code() == 'G'; }

  // --- the action menu ---

  std::string readAction() {
    e_.drawTableWindow();
    const int first = e_.state().tableBottomRow + 3;
    // Clears through row 25 inclusive: a table ending on row 17 gives first = 20 and 6 rows. A
    // table ending on row 23 or lower leaves nothing to clear.
    if (first <= 25) ui::clearRows(c_, first, 25 - first + 1, 0);
    const std::string spacer = e_.code() == 'S' ? "  " : "   ";
    const std::string plural = kind_.plural();
    c_.at(23, 1);
    ui::printKey(c_, "A");
    c_.print("dd " + plural + spacer);
    ui::printKey(c_, "C");
    c_.print("opy " + plural + spacer);
    ui::printKey(c_, "D");
    c_.print("elete " + plural + spacer);
    ui::printKey(c_, "F");
    c_.print("ill cells" + spacer);
    ui::printKey(c_, "M");
    c_.print("ove " + plural + spacer);
    if (wires()) {
      c_.at(24, 1);
      ui::printHighlighted(c_, "X, Y,");
      c_.print("or ");
      ui::printHighlighted(c_, "Z");
      c_.print(" = Change wire coordinates");
      showPreserveConnections(e_, false);
    }
    c_.at(25, 51);
    ui::printHighlighted(c_, "<ESC>");
    c_.print(" = return to wires menu");
    ui::clearRows(c_, e_.promptRow(), 1, 1);
    c_.at(e_.promptRow(), 1);
    c_.print("   Select group action: ");
    const std::string letters = wires() ? "ACDFMXYZ" : "ACDFM";
    while (true) {
      const std::string key = ui::readKey(c_);
      if (key == keys::kEscape || key == keys::kEnter) return key;
      // Only a one-character key is looked up, so a longer key string cannot match by its first
      // character.
      if (key.size() == 1 && letters.find(key[0]) != std::string::npos) return key;
    }
  }

  // --- the marker ---

  // The item number of the marker shown inverted in the number column of its row (the
  // row under the last item for the place after it).
  void showMarker() {
    const ItemEditorState& s = e_.state();
    // With the first table row at 5 and item 10 on top, marker 12 is on row 7.
    const int row = s.tableFirstRow - s.topItem + marker_;
    // A marker outside the window is not drawn. The comparison lets through one row more than a
    // page, for the place after the last item.
    if (marker_ < s.topItem || row > s.tableFirstRow + kPageItems) return;
    c_.screen.setColour(c_.background, 7);
    c_.at(row, 1);
    c_.print(formatCount(marker_, e_.layout().numberWidth));
    c_.normal();
  }

  // `limit` is count() when a range is selected and count() + 1 when a destination is, since only
  // a destination may lie after the last item.
  void moveMarker(const std::string& key, int limit) {
    const int step = (key == keys::kUp || key == keys::kDown) ? 1 : kPageItems;
    const bool up = key == keys::kUp || key == keys::kPageUp;
    // Page steps stop at the ends: page up from item 3 gives -9, which becomes 1.
    marker_ = std::clamp(marker_ + (up ? -step : step), 1, std::max(limit, 1));
    // The place after the last item is not an item, so the last item is scrolled to in its stead.
    e_.scrollToShow(std::min(marker_, count()));
    // With 30 items, place 31 needs a top item of at least 19: items 19 to 30 then fill the window
    // and the marker fits on the row below.
    ItemEditorState& s = e_.state();
    // The place after the last item is the row under it: the last item must be in view.
    if (marker_ > count() && s.topItem < count() - (kPageItems - 1))
      s.topItem = std::max(1, count() - (kPageItems - 1));
  }

  void showEnterWhenDone() {
    ui::clearSpan(c_, 25, 48, 80);
    c_.at(25, 48);
    c_.print("Press ");
    ui::printHighlighted(c_, "<ENTER>");
    c_.print(" when done");
  }

  // --- the range ---

  static std::string verbOf(const std::string& action) {
    if (action == "C") return "copy";
    if (action == "D") return "delete";
    if (action == "M") return "move";
    if (action == "A") return "add";
    return "modify";
  }

  // Asks until a range is complete, redrawing the table on each pass. The range comes from the
  // numbers typed, from the marker, from the whole list or from anchoring; an empty result sends
  // run back to the action menu.
  std::optional<ItemRange> selectRange(const std::string& action) {
    const bool fill = action == "F";
    const bool columns = fill || action == "X" || action == "Y" || action == "Z";
    // A destination prompt given up earlier may have left the marker one place after the last
    // item, which cannot be part of a range.
    marker_ = std::clamp(marker_, 1, count());
    while (true) {
      e_.drawTableWindow();
      const int first = e_.state().tableBottomRow + 3;
      if (first <= 25) ui::clearRows(c_, first, 25 - first + 1, 0);
      if (wires() && columns) showPreserveConnections(e_, false);
      showEnterWhenDone();
      showMarker();
      const int row = e_.promptRow();
      ui::clearRows(c_, row, 1, 1);
      c_.print("    Select " + kind_.plural() + " to " + verbOf(action) +
               " by anchoring with '.' and using arrow keys, or");
      // The separator is a hyphen, so "3-7" fills both fields. The period, A and the marker keys
      // are terminators too and act without ENTER.
      const ui::FieldsInput in = ui::readFields(
          c_, false, row + 1, 2, "    enter " + kind_.singular() + " range ('a' = all): ",
          keys::kEscape + keys::kEnter + ".A" + keys::kUp + keys::kDown + keys::kPageUp +
              keys::kPageDown,
          "-", {{"From", "To"}});
      const std::string& key = in.terminator;
      std::optional<ItemRange> range;
      if (key == keys::kEscape) {
        e_.drawTableWindow();
        return std::nullopt;
      }
      // Text typed before a marker key is dropped, as the prompt starts afresh.
      if (isMarkerKey(key)) {
        moveMarker(key, count());
        continue;
      }
      if (key == "A") {
        range = ItemRange{1, count()};
      } else if (key == keys::kEnter) {
        range = typedRange(in, count(), marker_);
      } else if (key == ".") {
        // ESC while anchoring gives up the whole selection and does not return to the typed
        // prompt.
        range = anchor();
        if (!range) {
          e_.drawTableWindow();
          return std::nullopt;
        }
      } else {
        continue;
      }
      // For a fill the rows are not highlighted, because columnLoop highlights just the cells of
      // the current column.
      if (fill) {
        e_.drawTableWindow();
      } else {
        e_.drawTableWindow(range->first, range->last);
      }
      return range;
    }
  }

  // The range from the anchor to the marker, shown while the marker moves.
  std::optional<ItemRange> anchor() {
    // The anchor stays put while the marker may move to either side of it: anchor 8 with the
    // marker at 5 gives 5..8.
    const int anchorItem = marker_;
    while (true) {
      const ItemRange range = anchoredRange(anchorItem, marker_);
      e_.drawTableWindow(range.first, range.last);
      showMarker();
      const std::string key = ui::readKey(c_);
      if (key == keys::kEscape) return std::nullopt;
      if (key == keys::kEnter) return range;
      if (isMarkerKey(key)) moveMarker(key, count());
    }
  }

  // --- the destination ---

  std::optional<int> selectDestination(ItemRange range) {
    // One place beyond the last item is allowed and means appending. For an empty list this leaves
    // place 1 as the sole choice.
    marker_ = std::clamp(marker_, 1, count() + 1);
    // Remembered for the next pass, since the prompt rows are cleared at its start and a message
    // printed at once would be lost.
    bool refused = false;
    while (true) {
      e_.drawTableWindow(range.first, range.last);
      const int row = e_.promptRow();
      ui::clearRows(c_, row, std::max(24 - row + 1, 1), 0);
      showEnterWhenDone();
      showMarker();
      if (refused) {
        c_.colour(ui::kWarningColour);
        c_.printAt(row + 2, 4, "The destination may not lie inside the selected range.");
        c_.normal();
      }
      c_.printAt(e_.state().tableBottomRow + 3, 4,
                 "(Items will be inserted just above destination)");
      c_.printAt(row, 4, "Use arrow keys or enter number to indicate destination: ");
      ui::NumberLine numberLine;
      numberLine.name = "Destination";
      numberLine.messageColumn = 4;
      numberLine.terminators =
          keys::kEscape + keys::kEnter + keys::kUp + keys::kDown + keys::kPageUp + keys::kPageDown;
      // One digit is enough while count() + 1 is at most 9: 8 items allow destination 9, but 9
      // items allow 10.
      numberLine.maxLength = count() < 9 ? 1 : 0;
      const ui::LineInput in = ui::readNumberLine(c_, numberLine);
      if (in.terminator == keys::kEscape) {
        e_.drawTableWindow();
        return std::nullopt;
      }
      if (isMarkerKey(in.terminator)) {
        moveMarker(in.terminator, count() + 1);
        continue;
      }
      // ENTER without text takes the marker's place; typed text takes precedence over the marker.
      int destination = marker_;
      if (!in.text.empty()) {
        destination = typedDestination(in.text, count());
        // Zero is typedDestination's answer for text that gives no usable number, and the prompt
        // is repeated.
        if (destination == 0) continue;
      } else if (in.terminator != keys::kEnter) {
        continue;
      }
      // For range 3..5 the places 3, 4 and 5 are refused, while 6, just after it, is allowed. The
      // empty range passed by add refuses none of the places offered.
      refused = !destinationAllowed(range, destination);
      if (refused) {
        ui::errorBeep(c_);
        continue;
      }
      marker_ = destination;
      return destination;
    }
  }

  // --- the actions ---

  // "A": true when the group edit is over, false for the action menu again.
  bool add() {
    // Giving up the destination, or a refusal by the kind, comes back to the question for the
    // number; only ESC at that question leads to the action menu.
    while (true) {
      const int row = e_.promptRow();
      ui::clearRows(c_, row, std::max(24 - row + 1, 1), 1);
      std::optional<double> number;
      while (!number) {
        ui::clearRows(c_, row, 1, 1);
        c_.print("   Number of " + kind_.plural() + " to add? ");
        ui::NumberLine numberLine;
        numberLine.name = "Number to add";
        const ui::LineInput in = ui::readNumberLine(c_, numberLine);
        if (in.terminator == keys::kEscape) return false;
        const double value = numericValue(upperTrim(in.text));
        // Written as a negated comparison so that NaN fails too. The test precedes rounding, so
        // 0.9 is asked again although it would round to 1.
        if (!(value >= 1) || !std::isfinite(value)) continue;
        // The number is capped at one above the list bound before the conversion to long: 1e30
        // cannot overflow it, yet is still too many and gets refused. Halves round to even, so 2.5
        // counts as 2.
        if (!listMayGrow(count(), static_cast<long>(
                                      std::min<double>(roundEven(value), kMaxListCount + 1.0)))) {
          e_.refuse(kind_.fullListMessage());
          continue;
        }
        number = value;
      }
      const int added = static_cast<int>(roundEven(*number));
      // An empty range is passed because nothing is selected when adding.
      const std::optional<int> destination = selectDestination({});
      if (!destination) continue;
      // A second check, made once the destination is known, lets the kind apply its own limits
      // beyond the plain list bound tested above.
      if (!kind_.mayInsert(e_.context(), *destination, added)) {
        e_.drawTableWindow();
        ui::clearRows(c_, e_.promptRow(), std::max(24 - e_.promptRow() + 1, 1), 1);
        e_.refuse(kind_.fullListMessage());
        // Without the wait, the next pass would clear the refusal before it could be read.
        waitBriefly();
        continue;
      }
      kind_.insertItems(e_, *destination, added);
      e_.showInserted(*destination, added);
      return true;
    }
  }

  // A refusal shown before the prompt rows are cleared again: it stays until a key.
  void waitBriefly() {
    ui::clearRows(c_, e_.promptRow(), 1, 0);
    ui::pressAnyKey(c_, 5, ui::key_prompt::kContinue);
  }

  // One action on the range: false when the group edit is over, true to select the range
  // again.
  bool act(const std::string& action, ItemRange range) {
    // Deleting ends the group edit even when the confirmation is declined.
    if (action == "D") {
      remove(range);
      return false;
    }
    if (action == "C") {
      // Checked before the destination is asked for, so that a place is not chosen for a copy that
      // cannot be made.
      if (!kind_.mayCopy(e_.context(), range)) {
        e_.refuse(kind_.fullListMessage());
        waitBriefly();
        return true;
      }
      const std::optional<int> destination = selectDestination(range);
      if (!destination) return true;
      bool withSourcesAndLoads = false;
      // The question appears only when a wire of the range carries a source or load; otherwise the
      // copy is made without them.
      if (wires() && hasSourcesOrLoadsOn(e_.context().description, range.first, range.last)) {
        const std::optional<bool> answer = askCopySourcesAndLoads();
        // ESC here ends the group edit with nothing copied, unlike ESC at the destination, which
        // goes back to the range.
        if (!answer) return false;
        withSourcesAndLoads = *answer;
      }
      kind_.copyItems(e_, range, *destination, withSourcesAndLoads);
      e_.showInserted(*destination, range.size());
      return false;
    }
    if (action == "M") {
      const std::optional<int> destination = selectDestination(range);
      if (!destination) return true;
      kind_.moveItems(e_, range, *destination);
      // The destination was chosen in the old numbering. Moving 2..4 before item 8 leaves the
      // block at 5..7, as 8 - 3 = 5; a destination before the range needs no correction.
      const int at = *destination > range.last ? *destination - range.size() : *destination;
      e_.showInserted(at, range.size());
      return false;
    }
    // The letters left are F, X, Y and Z, which work on cells and leave the number of items alone.
    columnLoop(action, range);
    return false;
  }

  // Three outcomes: yes, no, and an empty optional for ESC, which act treats as giving up. Other
  // keys repeat the question.
  std::optional<bool> askCopySourcesAndLoads() {
    while (true) {
      const int row = e_.promptRow();
      ui::clearRows(c_, row, std::max(25 - row + 1, 1), 1);
      c_.at(row, 1);
      c_.print("   Do you also want to copy sources and loads (y/n)? ");
      const std::string key = ui::readKey(c_);
      if (key == keys::kEscape) return std::nullopt;
      if (key == "Y") return true;
      if (key == "N") return false;
    }
  }

  // Two consents are needed: Y at this prompt, then the kind's own confirmDeletion. Any key but Y
  // leaves the items alone.
  void remove(ItemRange range) {
    const int row = e_.promptRow();
    ui::clearRows(c_, row, std::max(25 - row + 1, 1), 1);
    c_.at(row, 1);
    c_.colour(ui::kWarningColour);
    c_.print("   Do you really want to delete these " + kind_.plural() + "? ");
    c_.normal();
    if (ui::readKey(c_) != "Y") return;
    if (!kind_.confirmDeletion(e_, range.first, range.last)) return;
    kind_.deleteItems(e_, range.first, range.last);
    e_.afterDeletion();
  }

  // Works on one column at a time until ESC. Left and right change the column, and any other key
  // that ends the entry comes back to the same one.
  void columnLoop(const std::string& action, ItemRange range) {
    const bool fill = action == "F";
    // For a coordinate shift the two columns are the wire ends, so the column number is passed on
    // as the end number.
    const auto [firstColumn, lastColumn] =
        fill ? kind_.fillColumns(e_.context()) : std::pair<int, int>{1, 2};
    int column = firstColumn;
    while (true) {
      const int row = e_.promptRow();
      ui::clearRows(c_, row, std::max(24 - row + 1, 1), 0);
      // ESC ends this loop: the range selection's "Press <ENTER> when done" goes.
      ui::clearSpan(c_, 25, 48, 80);
      if (wires()) showPreserveConnections(e_, false);
      c_.at(24, 1);
      c_.print("   Use left and right arrow keys to select column; press ");
      ui::printHighlighted(c_, "<ESC>");
      c_.print(" when done");
      std::string key;
      if (fill) {
        e_.drawTableWindow();
        e_.drawCellHighlight(column, range.first, range.last, true);
        key = kind_.editCells(e_, range.first, range.last, column);
        // Switched off again before the column changes, so that the highlight does not stay on the
        // column just left.
        e_.drawCellHighlight(column, range.first, range.last, false);
      } else {
        // The range stays highlighted; the cells of the end to shift show which end it is.
        e_.drawTableWindow(range.first, range.last);
        e_.drawCellHighlight(column, range.first, range.last, true);
        key = shift(action, range, column);
      }
      if (key == keys::kEscape) return;
      // The columns wrap around: left from the first goes to the last, and right from the last to
      // the first.
      if (key == keys::kLeft) column = column <= firstColumn ? lastColumn : column - 1;
      if (key == keys::kRight) column = column >= lastColumn ? firstColumn : column + 1;
    }
  }

  // "X", "Y", "Z": the amount read and added to that coordinate of end `end`.
  std::string shift(const std::string& action, ItemRange range, int end) {
    const int row = e_.promptRow();
    ui::clearRows(c_, row, 2, 1);
    c_.printAt(row + 1, 4, "(Use Group Fill to enter absolute coordinates.)");
    c_.printAt(row, 4, "Amount to change " + action + " coordinate? ");
    ui::NumberLine numberLine;
    numberLine.name = "Amount";
    numberLine.terminators = keys::kEscape + keys::kEnter + keys::kLeft + keys::kRight;
    const ui::LineInput in = ui::readNumberLine(c_, numberLine);
    // An arrow key without text just changes the end. With an amount typed, the shift is made
    // first and the returned key then changes the end.
    if (in.terminator == keys::kEscape || in.text.empty()) return in.terminator;
    const double amount = numericValue(upperTrim(in.text));
    // The amount is in display units and the factor is units per metre: with a factor of 100, an
    // entry of 250 shifts by 2.5 metres.
    const double metres = amount / static_cast<double>(e_.context().units.coordinate);
    if (!std::isfinite(metres)) {
      ui::errorBeep(c_);
      return in.terminator;
    }
    // The action letter minus 'X' gives axis 0, 1 or 2. A zero amount is not passed on at all.
    if (metres != 0) kind_.shiftEnds(e_, range, end, action[0] - 'X', metres);
    return in.terminator;
  }

  ItemEditor& e_;
  ui::Console& c_;
  ItemKind& kind_;
  // A 1-based item number that may be count() + 1 after a destination prompt, which is why both
  // selections clamp it on entry.
  int marker_;
};

}  // namespace

// A new object for each command, so the marker position is not kept between group edits.
void groupEdit(ItemEditor& editor) { GroupEdit(editor).run(); }

}  // namespace tarvo::editor
