/*
 * Supplies the wire table of the item editor: its rows, menu commands, cell entry, group
 * operations and the checks made on leaving. Edits change the description directly and leave marks
 * in the shared editor state: editStatus is 0 for no edit, 1 when only diameters changed and -1
 * when geometry and placement must be checked again, while the pending wire check level tells how
 * much of the cached rows to redo. Leaving after a -1 edit settles wire errors first, then places
 * sources and loads on a fresh pulse layout, and the outcome picks where the user goes next.
 */
#include "editor/wires_kind.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "description/number_text.h"
#include "description/unit_change.h"
#include "editor/group_operations.h"
#include "editor/taper_dialog.h"
#include "editor/wire_end_entry.h"
#include "editor/wire_list.h"
#include "solver/geometry.h"
#include "solver/placement.h"
#include "solver/preparation.h"
#include "ui/input.h"
#include "ui/key_prompts.h"
#include "ui/messages.h"
#include "ui/screen_ops.h"

namespace tarvo::editor {

namespace keys = platform::keys;
using description::AntennaDescription;
using description::Point3;
using description::Wire;

namespace {

constexpr int kMaxPulsesWithoutZebu = solver::kMaxPulsesWithoutZebu;
// The wires plus their segments stay within this bound (see wire_list.h).
constexpr int kMaxSegments = kMaxListCount;
// The number is written out in the text, so it has to be changed together with kMaxListCount.
const std::string kTooManySegments =
    "The wires and their segments may number at most 32767 together.";

// Stands in for the real pulse count in the limit checks, so that they need no pulse layout.
long pulseBound(const AntennaDescription& d) { return wiresAndSegments(d); }

class WiresKind : public ItemKind {
 public:
  char code(const EditorContext&) const override { return 'G'; }
  std::string singular() const override { return "wire"; }
  std::string plural() const override { return "wires"; }
  int count(const EditorContext& context) const override {
    return static_cast<int>(context.description.wires.size());
  }

  void drawHeading(ItemEditor& editor, bool) override {
    drawWiresHeading(editor.console(), editor.context().units);
  }

  // Brings the cached rows up to date by the pending level: 0 rebuilds only rows of the wrong
  // length, 1 also rewrites the connection fields of the others, and 2 or more rebuilds every row.
  void refreshStaleLines(EditorContext& context) override {
    AntennaDescription& d = context.description;
    ItemEditorState& s = context.state;
    const int pending = s.wireCheckPending;
    if (pending > 0) s.lines.wireEnds = solver::checkGeometry(d);
    // The loop below indexes both line lists by wire, so they must have the wire count first.
    fitWireLines(s.lines, d.wires.size());
    const int length = columnLayout('G').lineLength();
    for (std::size_t i = 0; i < d.wires.size(); ++i) {
      std::string& line = s.lines.wires[i];
      const solver::EndConnections& ends = s.lines.wireEnds[i];
      // The length test also catches rows that have no proper text yet; rewriting single fields
      // needs a row that is already laid out in full.
      if (pending >= 2 || static_cast<int>(line.size()) != length) {
        line = buildWireLine(d.wires[i], ends, context.units);
      } else if (pending == 1) {
        rewriteConnectionFields(d.wires[i], ends, line, context.units);
      }
    }
    // Cleared only after the loop, which still reads the level through `pending`.
    context.state.wireCheckPending = 0;
  }

  std::string tableLine(const EditorContext& context, int item) const override {
    return context.state.wireLine(context.description.wires.size(),
                                  static_cast<std::size_t>(item - 1));
  }

  int rowColour(const EditorContext& context, int item) const override {
    const description::WireStatus status =
        context.description.wires[static_cast<std::size_t>(item - 1)].status;
    if (description::isWireFault(status)) return kRowBright;
    if (status == description::WireStatus::Tapered) return kRowTapered;
    return kRowNormal;
  }

  void afterWindow(ItemEditor& editor) override { showTotalSegments(editor); }

  void drawMenu(ItemEditor& editor) override {
    ui::Console& c = editor.console();
    c.at(23, 59);
    ui::printKey(c, "G");
    c.print("roup edit");
    c.at(24, 1);
    c.print("chg ant ");
    ui::printKey(c, "H");
    c.print("t");
    c.at(24, 16);
    ui::printKey(c, "R");
    c.print("enumber wire");
    c.at(24, 34);
    ui::printKey(c, "T");
    c.print("aper segments");
    c.at(24, 53);
    c.print("chg ");
    ui::printKey(c, "U");
    c.print("nits");
    // The V prompt depends on the same flag as the letters returned by menuLetters; the two must
    // change together.
    if (editor.context().graphicsAvailable) {
      c.at(24, 66);
      ui::printKey(c, "V");
      c.print("iew antenna");
    }
    showPreserveConnections(editor, true);
  }

  std::string menuLetters(const ItemEditor& editor) const override {
    return editor.context().graphicsAvailable ? "HRTXOUV" : "HRTXOU";
  }

  MenuAction command(ItemEditor& editor, const std::string& key) override {
    if (key == "H") return changeHeight(editor);
    if (key == "R") return renumber(editor);
    if (key == "U") return changeUnits(editor);
    if (key == "T") return taper(editor);
    if (key == "V") return view(editor);
    if (key == "X" || key == "O") {
      // Other code here tests this value only against 0, so -1 means on and 0 means off.
      editor.state().preserveConnections = key == "X" ? -1 : 0;
      return MenuAction::showMenu();
    }
    return MenuAction::showMenu();
  }

  std::string editCell(ItemEditor& editor, int item, int column) override {
    return editCells(editor, item, item, column);
  }

  // Columns 1 and 2 are the wire's ends, 3 the diameter and 4 the segments. The range is cut to
  // the existing wires, and an empty one answers as if the user had pressed Escape.
  std::string editCells(ItemEditor& editor, int first, int last, int column) override {
    first = std::max(first, 1);
    last = std::min(last, count(editor.context()));
    if (first > last) return keys::kEscape;
    if (column == 3) return editDiameter(editor, first, last);
    if (column == 4) return editSegments(editor, first, last);
    return editEnd(editor, first, last, column);
  }

  // Level 1 is enough after a copy: the new rows are handled with the insertion, and only the
  // connection texts of the others can have changed.
  void copyItems(ItemEditor& editor, ItemRange range, int position,
                 bool withSourcesAndLoads) override {
    EditorContext& context = editor.context();
    copyWires(context.description, editor.state().lines, range, position, withSourcesAndLoads,
              context.units);
    touchedWires(editor, 1);
  }

  void moveItems(ItemEditor& editor, ItemRange range, int destination) override {
    EditorContext& context = editor.context();
    moveWires(context.description, editor.state().lines, range, destination, context.units);
    touchedWires(editor, 1);
  }

  bool mayCopy(const EditorContext& context, ItemRange range) const override {
    // The sources and loads of the range may be copied too.
    const AntennaDescription& d = context.description;
    long sources = 0;
    long loads = 0;
    for (const auto& item : d.sources) sources += range.contains(item.wireNumber) ? 1 : 0;
    for (const auto& item : d.loads) loads += range.contains(item.wireNumber) ? 1 : 0;
    // Three separate limits must hold: wires plus segments, the source list and the load list. The
    // copied sources and loads are counted even if the user later declines to copy them.
    return wiresMayGrow(d, range.size(), segmentsOf(d, range)) &&
           listMayGrow(static_cast<long>(d.sources.size()), sources) &&
           listMayGrow(static_cast<long>(d.loads.size()), loads);
  }

  std::string fullListMessage() const override { return kTooManySegments; }

  bool shiftsCoordinates() const override { return true; }

  void shiftEnds(ItemEditor& editor, ItemRange range, int end, int axis, double metres) override {
    // All new end positions are worked out before one is applied, so a single value out of range
    // leaves the whole group as it was.
    const std::optional<std::vector<EndMove>> moves =
        shiftedEnds(editor.context().description, range, end, axis, metres);
    if (!moves) {
      ui::errorBeep(editor.console());  // beyond the range of the numbers: no change
      return;
    }
    editor.state().editStatus = -1;
    applyEndMoves(editor, end, *moves);
  }

  void insertItems(ItemEditor& editor, int position, int count) override {
    EditorContext& context = editor.context();
    insertWires(context.description, editor.state().lines, position, count, context.units);
    touchedWires(editor, 1);
  }

  // Each new wire adds itself and its segments to the bound. At 32000, ten wires of 50 segments
  // add 510 and give 32510, which fits; twenty add 1020 and give 33020, which is refused.
  bool mayInsert(const EditorContext& context, int position, int count) const override {
    // New wires copy the segments of the wire before them (1 at the top).
    const auto& wires = context.description.wires;
    // Cut to the wire count in the same way as insertWires cuts the position, so both look at the
    // same wire.
    const int before = std::min(position - 1, static_cast<int>(wires.size()));
    const long segments = before >= 1 ? wires[static_cast<std::size_t>(before - 1)].segments : 1;
    return pulseBound(context.description) + static_cast<long>(count) * (segments + 1) <=
           kMaxSegments;
  }

  bool confirmDeletion(ItemEditor& editor, int first, int last) override {
    // Wire 1 stays when the range covers every wire, so its sources are not in danger.
    if (first == 1 && last == count(editor.context())) first = 2;
    // For a single wire the range is now 2..1, so nothing is found and no warning appears;
    // deleteWires then leaves that wire alone.
    if (!hasSourcesOrLoadsOn(editor.context().description, first, last)) return true;
    return warnSourcesLoadsDeleted(editor);
  }

  void deleteItems(ItemEditor& editor, int first, int last) override {
    deleteWires(editor.context().description, editor.state().lines, first, last);
    touchedWires(editor, 1);
  }

  // Decides whether the user may leave and which letter is handed on with the decision. The tests
  // run in a fixed order and the first that fails wins, so an unplaced source is reported before
  // an unplaced load, and both before a wire below ground.
  LeaveDecision leave(ItemEditor& editor) override {
    EditorContext& context = editor.context();
    AntennaDescription& d = context.description;
    ItemEditorState& s = editor.state();
    // Done before the checks, so old results are dropped even when one of them keeps the user in
    // the editor.
    if (s.editStatus != 0) context.invalidate(CalcState::NothingValid);
    s.sourceTableStale = true;
    s.loadTableStale = true;
    // A diameter change (1) moves no wire, so neither the geometry nor the placement has to be
    // gone through again.
    if (s.editStatus >= 0) return LeaveDecision::leave();

    if (checkWireErrors(editor)) return LeaveDecision::stayInEditor();
    // Must follow the wire check, which may delete wires and so change the layout; d.pulseCount is
    // tested only after this call.
    const solver::PlacementFlags placement = placeAgain(context);
    if (!context.zebuAvailable && d.pulseCount > kMaxPulsesWithoutZebu && !pulseLimitShown_) {
      // Set before returning, so the next attempt to leave passes this test and goes on to the
      // later ones even if the count is still too high.
      pulseLimitShown_ = true;
      ui::MessageArgs args;
      args.count = d.pulseCount;
      args.maximum = kMaxPulsesWithoutZebu;
      args.variant = ui::key_prompt::kReturnToWiresMenu;
      ui::showMessage(context.console, context.files, ui::Message::kTooManyPulses, args);
      return LeaveDecision::stayInEditor();
    }
    if (placement.sourceUnplaced) {
      ui::showMessage(context.console, context.files, ui::Message::kSourceOnMissingWire);
      return LeaveDecision::leave("S");
    }
    if (placement.loadUnplaced) {
      ui::showMessage(context.console, context.files, ui::Message::kLoadOnMissingWire);
      // Loads have two forms, and the letter follows the one the description uses: P for Laplace
      // loads, L for the others.
      return LeaveDecision::leave(description::laplaceLoads(d) ? "P" : "L");
    }
    if (d.groundType != description::GroundType::FreeSpace && !solver::groundPlaneClear(d)) {
      ui::showMessage(context.console, context.files, ui::Message::kWireBelowGround);
      return LeaveDecision::leave("M");
    }
    return LeaveDecision::leave();
  }

 private:
  // Common ending of edits that change the wires. Level 1 is for edits whose own rows are already
  // written, level 2 for those that change the numbers in many rows. Sources and loads are marked
  // too, because their wire numbers or positions may have changed.
  static void touchedWires(ItemEditor& editor, int checkLevel) {
    ItemEditorState& s = editor.state();
    s.editStatus = -1;
    s.requestWireCheck(checkLevel);
    s.sourceTableStale = true;
    s.loadTableStale = true;
  }

  static solver::PlacementFlags placeAgain(EditorContext& context) {
    // The layout comes first because placeAll puts the sources and loads on its pulses.
    context.layout = solver::buildPulseLayout(context.description);
    const solver::PlacementFlags flags = solver::placeAll(context.description, context.layout);
    context.state.sourceTableStale = true;
    context.state.loadTableStale = true;
    return flags;
  }

  // Leaving to save the description: the editor starts afresh afterwards, so the edits
  // made so far must reach the calculation state and the pulse layout now, as they do
  // when the editor is left with ESC.
  static void settleEditsBeforeSave(ItemEditor& editor) {
    EditorContext& context = editor.context();
    const ItemEditorState& s = editor.state();
    if (s.editStatus != 0) context.invalidate(CalcState::NothingValid);
    // The same split as in leave: only edits with a negative status need a new layout.
    if (s.editStatus < 0) placeAgain(context);
  }

  static void showTotalSegments(ItemEditor& editor) {
    ui::Console& c = editor.console();
    const int row = editor.state().tableBottomRow + 1;
    c.normal();
    // Clears the old figures first, so that a shorter total leaves no digits of a longer one
    // behind.
    ui::clearSpan(c, row, 74, 77);
    c.printAt(row, 65, "Tot segs: " + formatCount(totalSegments(editor.context().description), 3));
  }

  // --- commands ---

  static MenuAction changeHeight(ItemEditor& editor) {
    ui::Console& c = editor.console();
    EditorContext& context = editor.context();
    editor.showHintRow();
    ui::clearRows(c, editor.promptRow(), 1, 1);
    c.print("   Change antenna height by what amount (" + context.units.coordinateLabel + ")? ");
    ui::NumberLine number;
    number.name = "Height change";
    const ui::LineInput in = ui::readNumberLine(c, number);
    if (in.terminator == keys::kEscape) return MenuAction::showMenu();
    const double value = numericValue(upperTrim(in.text));
    if (value == 0 || !std::isfinite(value)) return MenuAction::showMenu();
    // The factor is display units per metre, so dividing gives metres: with 1000 for millimetres,
    // an entry of 500 raises the antenna by 0.5.
    const auto amount = static_cast<float>(value / context.units.coordinate);
    // Works on a copy of the wires, so that an overflow found at a later wire leaves the earlier
    // ones unchanged as well.
    std::vector<Wire> wires = context.description.wires;
    for (Wire& w : wires) {
      for (Point3* p : {&w.end1, &w.end2}) {
        p->z += amount;
        // A height that cancels out to almost nothing is stored as exactly 0.
        if (std::fabs(p->z) < 1e-20f) p->z = 0;
        if (!std::isfinite(p->z)) return MenuAction::showMenu();  // out of range: no change
      }
    }
    context.description.wires = std::move(wires);
    // Level 2, because the z values of all rows have changed and not just their connection texts.
    touchedWires(editor, 2);
    return MenuAction::redraw();
  }

  // Moves a wire by inserting a copy at the new place and deleting the original. Moving wire 2
  // after wire 4 inserts the copy before 5 and deletes wire 2, which leaves the copy as wire 4.
  static MenuAction renumber(ItemEditor& editor) {
    ui::Console& c = editor.console();
    EditorContext& context = editor.context();
    AntennaDescription& d = context.description;
    editor.showHintRow();
    while (true) {
      const ui::FieldsInput in = ui::readFields(
          c, false, editor.promptRow(), 2, "    Old wire number, number to place after? ",
          ui::kEscapeEnter, ",", {{"Old wire number", "Number to place after"}});
      if (in.count == 0) return MenuAction::showMenu();
      const double old = in.values[0];
      // A single number means place after 0, which makes the wire the first one.
      const double after = in.count > 1 ? in.values[1] : 0;
      if (old == after) return MenuAction::showMenu();
      const int n = static_cast<int>(d.wires.size());
      // An old number outside the list or a negative target asks again; a target beyond the last
      // wire is cut to the wire count below and puts the wire at the end.
      if (old < 1 || old > n || after < 0) continue;
      const int oldNumber = static_cast<int>(roundEven(old));
      const int afterNumber = static_cast<int>(std::min<double>(roundEven(after), n));
      // Tested again after rounding, since two different entries may round to the same number.
      if (oldNumber < 1 || oldNumber > n || oldNumber == afterNumber) return MenuAction::showMenu();
      const int position = afterNumber + 1;
      // The networks move with the wire, not copied and deleted with it.
      std::vector<description::Network> networks = std::move(d.networks);
      // A moved-from vector has no guaranteed contents. Clearing it makes sure that the copy and
      // the deletion find no networks to shift or drop.
      d.networks.clear();
      copyWire(d, editor.state().lines, oldNumber, position, true, context.units);
      // A copy placed at or before the original pushes it up by one: moving wire 4 after wire 1
      // inserts at 2, and the original is then wire 5.
      const int original = position <= oldNumber ? oldNumber + 1 : oldNumber;
      deleteWires(d, editor.state().lines, original, original);
      // Uses the numbers from before the copy, which the networks set aside still carry.
      moveNetworkEnds(networks, oldNumber, oldNumber, position);
      d.networks = std::move(networks);
      touchedWires(editor, 2);
      return MenuAction::redraw();
    }
  }

  static MenuAction changeUnits(ItemEditor& editor) {
    ui::Console& c = editor.console();
    EditorContext& context = editor.context();
    AntennaDescription& d = context.description;
    ui::clearRows(c, 23, 3, 0);
    const int hintRow = editor.state().tableBottomRow + 4;
    c.printAt(hintRow, 4, "Precede with '!' to leave coordinate and diameter NUMBERS, rather than");
    c.printAt(hintRow + 1, 4, "   actual length and diameter, unchanged.");
    char letter = 0;
    bool keepNumbers = false;
    while (letter == 0) {
      ui::clearRows(c, editor.promptRow(), 1, 1);
      ui::printKeyed(c, {"   Select ", "M", "eters, mi", "L", "limeters, ", "F", "eet, ", "I",
                         "nches, ", "W", "avelengths: "});
      // The unit letter itself ends the input, so the text holds only what was typed before it:
      // '!F' gives the text '!' and the terminator 'F'.
      const ui::LineInput in = ui::readLine(c, ui::kEscapeEnter + "MLFIW", 2);
      if (in.terminator == keys::kEscape || in.terminator == keys::kEnter)
        return MenuAction::redraw();
      if (in.terminator.empty() || !(in.text.empty() || in.text == "!")) continue;
      letter = in.terminator[0];
      keepNumbers = in.text == "!";
    }
    char diameterUnits = d.wavelengthDiameterUnits;
    // Only wavelengths need a second question, as diameters may then stay in another unit. Escape
    // or Enter here keeps the present diameter unit and the change still goes ahead.
    if (letter == 'W') {
      while (true) {
        ui::clearRows(c, editor.promptRow(), 4, 1);
        ui::printKeyed(c, {"Units for wire and radial diameter: mi", "L", "limeters, ", "I",
                           "nches, ", "W", "avelengths? "});
        const std::string key = ui::readKey(c);
        if (key == keys::kEscape || key == keys::kEnter) break;
        if (key == "L" || key == "I" || key == "W") {
          diameterUnits = key[0];
          break;
        }
      }
    }
    // Returns a changed description and its units as a pair, and both are stored together below; a
    // description in new units with the old factors would show wrong numbers.
    std::optional<description::ChangedUnits> changed = description::changeUnits(
        d, context.units, {letter, diameterUnits, keepNumbers}, context.frequency);
    if (!changed) return MenuAction::redraw();  // the numbers would leave their range
    d = std::move(changed->description);
    context.units = changed->units;
    ItemEditorState& s = editor.state();
    // Every row shows its numbers in units, so all of them are rebuilt even when the antenna
    // itself is the same.
    s.requestWireCheck(2);
    s.mediaTableStale = true;
    // Keeping the numbers moves every wire: the geometry has changed.
    if (keepNumbers) touchedWires(editor, 2);
    return MenuAction::redraw();
  }

  static MenuAction taper(ItemEditor& editor) {
    ui::Console& c = editor.console();
    ItemEditorState& s = editor.state();
    // The warning is skipped when the editor was opened for tapering or when it has already been
    // answered with N.
    if (!editor.startWithTaper() && !s.taperWarningShown) {
      ui::clearRows(c, 20, 6, 0);
      c.colour(ui::kWarningColour);
      c.printAt(20, 1, "WARNING: The segment tapering process will modify the antenna and it");
      c.printAt(21, 1, "cannot be undone.");
      c.normal();
      c.print(" It is highly recommended that you save the description");
      c.printAt(22, 1, "before beginning.");
      c.printAt(23, 1, "     Would you like to save it now (y,n)? ");
      c.screen.setCursorVisible(true);
      const std::string key = ui::readKey(c);
      if (key == keys::kEscape) return MenuAction::redraw();
      // Every key except N and Escape counts as yes, so that a stray key leads to saving and not
      // to an irreversible change.
      if (key != "N") {
        settleEditsBeforeSave(editor);
        return MenuAction::leave("T");
      }
      // Set only after N: Escape leaves it unset, and the warning comes back at the next T.
      s.taperWarningShown = true;
    }
    taperWire(editor);
    return MenuAction::redraw();
  }

  static MenuAction view(ItemEditor& editor) {
    EditorContext& context = editor.context();
    ItemEditorState& s = editor.state();
    // The check is needed only after geometry edits. If it returns true the user is back at the
    // table and no view is opened.
    if (s.editStatus < 0 && checkWireErrors(editor)) return MenuAction::redraw();
    // Gives the view a layout and placement that match the current wires, whether or not they were
    // edited.
    placeAgain(context);
    if (s.editStatus != 0) context.invalidate(CalcState::NothingValid);
    if (context.antennaView) {
      context.antennaView();
    } else {
      editor.notice("The antenna view is not available in this version.");
    }
    return MenuAction::redraw();
  }

  // --- cells ---

  static void showEndHelp(ui::Console& c) {
    ui::clearRows(c, 20, 4, -1);
    c.printAt(20, 1, "     [x],[y],[z] = Coordinates (leave coord blank for no change)");
    c.printAt(21, 1, "     W#E! = Conn. to end ! of wire #     RA# = Rotate azimuth # deg. (+ccw)");
    c.printAt(22, 1, "     L# = Change length to #             RE# = Rotate elev. # deg. (+up)");
    c.printAt(23, 1, "     L+#, L-# = Change length by #");
  }

  // End 1 or 2 of wires first..last: each wire takes the entry separately.
  static std::string editEnd(ItemEditor& editor, int first, int last, int end) {
    EditorContext& context = editor.context();
    ui::Console& c = editor.console();
    editor.state().editStatus = -1;
    while (true) {
      showEndHelp(c);
      const std::string endName = "End " + std::to_string(end);
      ui::FieldForms forms{{endName + " x", endName + " y", endName + " z"}, endName};
      // One field: a connection, length or rotation command.
      forms.takes = [](const std::string& text, int, int count) {
        return count == 1 && isEndCommand(text);
      };
      const ui::FieldsInput in =
          ui::readFields(c, false, editor.promptRow(), 3,
                         "    End" + numberItem(static_cast<float>(end)) + " (x, y, z in " +
                             context.units.coordinateLabel + ".; conn.; or length)? ",
                         ui::kNavigationKeys, ",", forms);
      // No entry: the key that ended the input goes back to the caller, with no wire moved.
      if (in.count == 0) return in.terminator;
      // Works out the entry for every wire of the range before one is moved, so the results do not
      // depend on moves made halfway through.
      const EndFill fill =
          planEndFill(context.description, {first, last}, end, in, context.units.coordinate);
      if (fill.askAgain) continue;
      // Applied before the refusals are shown: wires that accept the entry move, and each refused
      // one is then reported in turn with its own angle.
      applyEndMoves(editor, end, fill.moves);
      for (const EndFill::Refusal& refusal : fill.refusals) {
        refuseRotation(editor, refusal.wire, refusal.result.elevationDegrees,
                       refusal.result.kind == EndEntryResult::Kind::NearVertical
                           ? "Can't rotate a wire which is closer than 0.5 deg. to vertical."
                           : "      Can't rotate wire beyond +/- 89 deg. elevation.");
      }
      return in.terminator;
    }
  }

  static void refuseRotation(ItemEditor& editor, int item, float elevation,
                             const std::string& message) {
    ui::Console& c = editor.console();
    ui::clearRows(c, 20, 4, 0);
    c.colour(ui::kWarningColour);
    c.printAt(20, 1, message);
    c.normal();
    c.printAt(21, 1,
              "Wire" + numberItem(static_cast<float>(item)) + "elevation angle is " +
                  trimText(formatFixed(elevation, 3, 3)) + " degrees.");
    c.at(22, 1);
    // Waits, so that the message can be read before the rows are cleared and the next refusal
    // takes its place.
    ui::pressAnyKey(c, 5, ui::key_prompt::kContinue);
    ui::clearRows(c, 20, 4, -1);
  }

  // Moves the ends (with preserve connections, the ends joined to them too), runs the
  // geometry check so the connection texts are current, and shows the changed rows.
  static void applyEndMoves(ItemEditor& editor, int end, const std::vector<EndMove>& moves) {
    EditorContext& context = editor.context();
    AntennaDescription& d = context.description;
    // Gives the numbers of the wires that changed, which may go beyond the edited range when
    // joined ends are moved along.
    const std::vector<int> changed =
        moveWireEnds(d, end, moves, editor.state().preserveConnections != 0);
    ItemEditorState& s = editor.state();
    // The request stays pending although the check runs right here: only changed wires are redrawn
    // below, and the connection texts of other rows are rewritten at the next refresh.
    s.requestWireCheck(1);
    s.lines.wireEnds = solver::checkGeometry(d);
    fitWireLines(s.lines, d.wires.size());
    for (const int number : changed) {
      const auto index = static_cast<std::size_t>(number - 1);
      // Both end columns are renewed, because a wire on the list may have been moved at either
      // end.
      for (int column = 1; column <= 2; ++column) {
        refreshWireCell(d.wires[index], s.lines.wireEnds[index], s.lines.wires[index], column,
                        context.units);
      }
      editor.drawRow(number);
    }
  }

  static std::string editDiameter(ItemEditor& editor, int first, int last) {
    EditorContext& context = editor.context();
    ui::Console& c = editor.console();
    ItemEditorState& s = editor.state();
    // Raises 0 to 1 but never replaces -1, which would make leave skip the checks owed to an
    // earlier geometry edit.
    if (s.editStatus == 0) s.editStatus = 1;
    while (true) {
      ui::clearRows(c, 20, 4, -1);
      ui::ValueForms forms;
      forms.takesLetterText = [](const std::string& text) {
        return isNumberText(text.substr(1));
      };  // #gauge
      const ui::ValueInput in =
          ui::promptValue(c, editor.promptRow(),
                          "Diameter (" + context.units.diameterLabel + ") or '#--' for wire gauge",
                          ui::kNavigationKeys, "#", 1, forms);
      if (in.terminator == keys::kEscape || in.text.empty()) return in.terminator;
      if (in.letter == '#') {
        const double gauge = numericValue(in.text.substr(1));
        // The range is tested before the conversion, so the rounded gauge fits an int.
        if (gauge >= 0 && gauge <= kMaxSegments) {
          const int g = static_cast<int>(roundEven(gauge));
          const float diameter = description::gaugeToDiameter(g);
          // A gauge that yields no usable diameter is ignored and the wires keep their values.
          if (diameter > 0 && std::isfinite(diameter))
            setDiameters(context, first, last, diameter, g);
        }
      } else {
        // Converts to metres: with a factor of 1000 for millimetres, an entry of 2 is stored as
        // 0.002.
        const auto diameter = static_cast<float>(in.value / context.units.diameter);
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // values; the prompt is then shown again.
        if (!(diameter > 0) || !std::isfinite(diameter)) continue;
        // Gauge -1 records that the diameter was typed directly and not derived from a gauge.
        setDiameters(context, first, last, diameter, -1);
      }
      return in.terminator;
    }
  }

  static void setDiameters(EditorContext& context, int first, int last, float diameter, int gauge) {
    TableLines& lines = context.state.lines;
    // Both line lists are indexed by wire in the loop, so they are fitted first.
    fitWireLines(lines, context.description.wires.size());
    for (int i = first; i <= last; ++i) {
      const auto index = static_cast<std::size_t>(i - 1);
      Wire& wire = context.description.wires[index];
      wire.diameter = diameter;
      wire.gauge = gauge;
      refreshWireCell(wire, lines.wireEnds[index], lines.wires[index], 3, context.units);
    }
  }

  static std::string editSegments(ItemEditor& editor, int first, int last) {
    EditorContext& context = editor.context();
    ui::Console& c = editor.console();
    editor.state().editStatus = -1;
    AntennaDescription& d = context.description;
    while (true) {
      ui::clearRows(c, 20, 4, -1);
      const ui::ValueInput in =
          ui::promptValue(c, editor.promptRow(), "No. of Segments", ui::kNavigationKeys, "", 3);
      if (in.terminator == keys::kEscape || in.text.empty()) return in.terminator;
      const long wires = last - first + 1;
      // The single value is tested first, which keeps huge entries away from the conversion to
      // long. Then the range's old segments are replaced by the new: at a bound of 32000, two
      // wires of 100 set to 500 give 32000 - 200 + 1000 = 32800, refused; set to 400 they give
      // 32600, accepted.
      if (in.value > kMaxSegments || pulseBound(d) - segmentsOf(d, {first, last}) +
                                             wires * static_cast<long>(roundEven(in.value)) >
                                         kMaxSegments) {
        editor.refuse(kTooManySegments);
        continue;
      }
      const int segments = static_cast<int>(roundEven(in.value));
      TableLines& lines = context.state.lines;
      fitWireLines(lines, d.wires.size());
      for (int i = first; i <= last; ++i) {
        const auto index = static_cast<std::size_t>(i - 1);
        Wire& wire = d.wires[index];
        wire.segments = segments;
        refreshWireCell(wire, lines.wireEnds[index], lines.wires[index], 4, context.units);
      }
      // The total stands outside the table rows, so renewing the cells does not update it.
      showTotalSegments(editor);
      return in.terminator;
    }
  }

  bool pulseLimitShown_ = false;  // message 107 is shown once per visit
};

}  // namespace

std::unique_ptr<ItemKind> makeWiresKind() { return std::make_unique<WiresKind>(); }

// Shows the state that the X and O commands set. The letter offered is the one that leads to the
// opposite state, and without toggleHint only the state is printed.
void showPreserveConnections(ItemEditor& editor, bool toggleHint) {
  ui::Console& c = editor.console();
  const bool on = editor.state().preserveConnections != 0;
  const bool mono = editor.context().monochrome;
  c.at(25, 1);
  c.print("Preserve Connections = ");
  c.colour(on ? (mono ? 31 : 27) : (mono ? 15 : 12));
  c.print(on ? "ON" : "OFF");
  c.normal();
  if (!toggleHint) return;
  c.print("; ");
  ui::printHighlighted(c, on ? "O" : "X");
  c.print(on ? " to turn OFF" : " to turn ON");
}

// Looks for zero-length and duplicate wires and offers to delete them. Returns false once none is
// left, and true when the user has to go back to the table. Each pass either returns or deletes at
// least one wire, so the loop ends.
bool checkWireErrors(ItemEditor& editor) {
  EditorContext& context = editor.context();
  AntennaDescription& d = context.description;
  ui::Console& c = editor.console();
  editor.state().lines.wireEnds = solver::checkGeometry(d);
  while (true) {
    const auto hasStatus = [&](description::WireStatus status) {
      return std::any_of(d.wires.begin(), d.wires.end(),
                         [&](const Wire& w) { return w.status == status; });
    };
    const bool zeroLength = hasStatus(description::WireStatus::ZeroLength);
    if (!zeroLength && !hasStatus(description::WireStatus::Duplicate)) return false;
    // Zero-length wires are dealt with first, and one pass handles only one kind of error.
    const description::WireStatus status =
        zeroLength ? description::WireStatus::ZeroLength : description::WireStatus::Duplicate;

    ui::errorBeep(c);
    c.normal();
    c.screen.clear();
    c.screen.setCursorVisible(false);
    c.at(10, 1);
    c.colour(ui::kWarningColour);
    c.screen.print(std::string("  Wire error.  One or more wires ") +
                   (zeroLength ? "have zero length" : "are duplicates") + ".");
    c.screen.newLine();
    c.screen.newLine();
    c.screen.printLine(std::string("  Press 'd' to delete all ") +
                       (zeroLength ? "zero-length" : "duplicate") + " wires, or any other");
    c.screen.printLine("  key to return to the wires menu.");
    if (!zeroLength) {
      c.screen.printLine();
      c.screen.printLine("  NOTE: If you have just copied wires, the originals rather than the");
      c.screen.printLine("  copies may be deleted by this procedure.");
    }
    c.normal();
    if (ui::readKey(c) != "D") return true;

    // Looks through all wires to be deleted beforehand, so that there is one warning at most and
    // declining it leaves this pass without a deletion.
    bool carriesItems = false;
    for (std::size_t i = 0; i < d.wires.size(); ++i) {
      if (d.wires[i].status == status) {
        const int number = static_cast<int>(i) + 1;
        carriesItems = carriesItems || hasSourcesOrLoadsOn(d, number, number);
      }
    }
    if (carriesItems && !warnSourcesLoadsDeleted(editor)) return true;

    std::size_t i = 0;
    while (i < d.wires.size()) {
      if (d.wires[i].status != status) {
        ++i;
        continue;
      }
      // deleteWires keeps the last wire, so without this exit the loop would meet the same wire
      // again and again.
      if (d.wires.size() == 1) {
        ui::MessageArgs args;
        args.variant = ui::key_prompt::kReturnToWiresMenu;
        ui::showMessage(c, context.files, ui::Message::kOneWireMustRemain, args);
        return true;
      }
      const int number = static_cast<int>(i) + 1;
      // The index stays where it is, because the next wire moves into the gap. The statuses are
      // not worked out anew in between, so exactly the wires marked by the last check are removed.
      deleteWires(d, editor.state().lines, number, number);
    }
    ItemEditorState& s = editor.state();
    s.editStatus = -1;
    s.requestWireCheck(1);
    s.sourceTableStale = true;
    s.loadTableStale = true;
    // The deletions may uncover the other kind of error (duplicates after zero lengths).
    s.lines.wireEnds = solver::checkGeometry(d);
  }
}

}  // namespace tarvo::editor
