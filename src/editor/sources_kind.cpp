/*
 * Supplies the sources part of the item editor: drawing the table, editing cells singly or over a
 * range, copying, inserting and deleting, and the checks made on leaving. Items are numbered from
 * 1 at this interface and from 0 in the vectors. The sources and their cached lines are parallel
 * lists, so each structural change is made to both. Such changes only set sourceTableStale;
 * refreshStaleLines later recomputes the duplicate marks and the lines. Cell edits write the
 * source and refresh its line at once, and leave() places everything again before the editor may
 * close.
 */
#include "editor/sources_kind.h"

#include <algorithm>

#include "editor/placement_entry.h"
#include "editor/single_entry.h"
#include "editor/source_load_tables.h"
#include "editor/wire_list.h"
#include "screens/keyboard.h"
#include "solver/placement.h"
#include "ui/input.h"
#include "ui/key_prompts.h"
#include "ui/messages.h"
#include "ui/screen_ops.h"

namespace tarvo::editor {

namespace keys = platform::keys;
using description::Source;

namespace {

// Compares exactly with zero, so even a tiny or negative amplitude counts as a driven source. An
// empty list gives true.
bool allAmplitudesZero(const description::AntennaDescription& d) {
  for (const Source& s : d.sources) {
    if (s.amplitude != 0) return false;
  }
  return true;
}

// Holds no data of its own: everything is read from the editor's context, so one object serves
// whatever description is loaded there.
class SourcesKind : public ItemKind {
 public:
  char code(const EditorContext&) const override { return 'S'; }
  std::string singular() const override { return "source"; }
  std::string plural() const override { return "sources"; }
  int count(const EditorContext& context) const override {
    return static_cast<int>(context.description.sources.size());
  }

  void drawHeading(ItemEditor& editor, bool) override {
    for (const std::string& line : sourcesHeadingLines()) editor.console().screen.printLine(line);
  }

  // Does nothing while the lines are complete and not marked stale, so it can be called before
  // each drawing at little cost.
  void refreshStaleLines(EditorContext& context) override {
    auto& d = context.description;
    std::vector<std::string>& lines = context.state.lines.sources;
    // A count that differs from the sources, or any empty line, means that the cache can't be
    // shown even if nobody set the stale flag.
    bool missing = lines.size() != d.sources.size();
    for (const std::string& line : lines) missing = missing || line.empty();
    if (!context.state.sourceTableStale && !missing) return;
    // Marks come first, because each rebuilt placement cell shows the duplicate state. Filling
    // missing lines here isn't enough: lines that exist may hold old positions, so the loop below
    // rebuilds them all.
    markDuplicateSources(d, context.layout, context.state);
    for (std::size_t i = 0; i < d.sources.size(); ++i) {
      rebuildSourceLine(d, context.layout, d.sources[i],
                        context.state.sourceLine(d.sources.size(), i));
    }
    context.state.sourceTableStale = false;
  }

  std::string tableLine(const EditorContext& context, int item) const override {
    return context.state.sourceLine(context.description.sources.size(),
                                    static_cast<std::size_t>(item - 1));
  }

  int rowColour(const EditorContext& context, int item) const override {
    return sourceShownBright(context.description.sources[static_cast<std::size_t>(item - 1)])
               ? kRowBright
               : kRowNormal;
  }

  void drawMenu(ItemEditor& editor) override {
    ui::Console& c = editor.console();
    c.at(23, 66);
    ui::printKey(c, "G");
    c.print("roup edit");
  }

  // A single cell is edited as a range of one, so both ways share the same checks and storing.
  std::string editCell(ItemEditor& editor, int item, int column) override {
    return editSourceCells(editor, item, item, column);
  }

  std::string editCells(ItemEditor& editor, int first, int last, int column) override {
    return editSourceCells(editor, first, last, column);
  }

  // The placement goes to one source only: the fill leaves it out.
  std::pair<int, int> fillColumns(const EditorContext&) const override { return {2, 4}; }

  void copyItems(ItemEditor& editor, ItemRange range, int position, bool) override {
    auto& sources = editor.context().description.sources;
    std::vector<std::string>& lines = editor.state().lines.sources;
    // Brings the line list to the length of the source list first, so that the same range and
    // position mean the same items in both.
    fitLines(lines, sources.size());
    copyItemRange(sources, range, position);
    copyItemRange(lines, range, position);
    // A copied source brings its pulse along and so usually becomes a duplicate; the marks have to
    // be worked out again for the whole list.
    editor.state().sourceTableStale = true;
    editor.state().editStatus = -1;
  }

  void insertItems(ItemEditor& editor, int position, int count) override {
    auto& sources = editor.context().description.sources;
    // The position is limited to 1 up to one past the last source. With three sources, position 4
    // or more appends, and 0 inserts in front.
    const auto at =
        static_cast<std::size_t>(std::clamp(position, 1, static_cast<int>(sources.size()) + 1) - 1);
    std::vector<std::string>& lines = editor.state().lines.sources;
    fitLines(lines, sources.size());
    // The new lines are empty on purpose: an empty line counts as missing and gets rebuilt.
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::size_t>(count),
                 std::string());
    sources.insert(sources.begin() + static_cast<std::ptrdiff_t>(at),
                   static_cast<std::size_t>(count), newSource());
    editor.state().sourceTableStale = true;
    editor.state().editStatus = -1;
  }

  void deleteItems(ItemEditor& editor, int first, int last) override {
    auto& sources = editor.context().description.sources;
    const int n = static_cast<int>(sources.size());
    // One source always remains.
    if (first <= 1 && last >= n) first = 2;
    if (first > last || first > n) return;
    std::vector<std::string>& lines = editor.state().lines.sources;
    fitLines(lines, sources.size());
    // The end of an erase range is exclusive, so begin() + last still removes item number last.
    lines.erase(lines.begin() + (first - 1), lines.begin() + last);
    sources.erase(sources.begin() + (first - 1), sources.begin() + last);
    editor.state().sourceTableStale = true;
    editor.state().editStatus = -1;
  }

  // Decides whether the editor may close. An untouched description leaves at once; otherwise the
  // checks run in order and the first failure shows its message and keeps the user in the editor.
  LeaveDecision leave(ItemEditor& editor) override {
    EditorContext& context = editor.context();
    if (context.state.editStatus == 0) return LeaveDecision::leave();
    auto& d = context.description;
    // Pulses are worked out afresh for sources and loads, since edits elsewhere may have moved
    // them. Both tables are then marked stale, and the calculated state is invalidated even if a
    // later check keeps the editor open.
    const solver::PlacementFlags flags = solver::placeAll(d, context.layout);
    context.state.sourceTableStale = context.state.loadTableStale = true;
    context.invalidate(CalcState::MatrixValid);
    if (flags.sourceUnplaced) {
      ui::showMessage(context.console, context.files, ui::Message::kSourceOnMissingWire);
      return LeaveDecision::stayInEditor();
    }
    // Must follow placeAll, because the marks compare pulse numbers. Unplaced sources were dealt
    // with above and would not count as duplicates here.
    if (markDuplicateSources(d, context.layout, context.state)) {
      ui::showMessage(context.console, context.files, ui::Message::kTwoSourcesOnOnePulse);
      return LeaveDecision::stayInEditor();
    }
    if (allAmplitudesZero(d)) {
      ui::Console& c = context.console;
      ui::clearRows(c, 20, 3, 0);
      c.colour(ui::kWarningColour);
      c.print("       At least one source must have non-zero amplitude.");
      c.screen.newLine();
      c.normal();
      ui::pressAnyKey(c, 13, ui::key_prompt::kContinue);
      return LeaveDecision::stayInEditor();
    }
    return LeaveDecision::leave();
  }
};

// Amplitude or phase for every source of the range.
std::string editSourceNumber(ItemEditor& editor, int first, int last, int column) {
  EditorContext& context = editor.context();
  const bool amplitude = column == 2;
  // promptSingle returns only numbers that fit a float, so the cast in the loop below can't
  // overflow.
  const ui::ValueInput in =
      promptSingle(context.console, editor.promptRow(),
                   amplitude ? "Amplitude (Volts or Amperes)" : "Phase (Deg.)", ui::kNavigationKeys,
                   "", amplitude ? 2 : 0);
  // ESC or an empty entry leaves every source of the range as it was; the key still goes back to
  // the editor.
  if (in.terminator == keys::kEscape || in.text.empty()) return in.terminator;
  for (int i = first; i <= last; ++i) {
    Source& s = context.description.sources[static_cast<std::size_t>(i - 1)];
    (amplitude ? s.amplitude : s.phaseDeg) = static_cast<float>(in.value);
    refreshSourceCell(context.description, context.layout, s,
                      context.state.sourceLine(context.description.sources.size(),
                                               static_cast<std::size_t>(i - 1)),
                      column);
  }
  return in.terminator;
}

std::string editSourceType(ItemEditor& editor, int first, int last) {
  EditorContext& context = editor.context();
  ui::Console& c = context.console;
  ui::clearRows(c, editor.promptRow(), 1, 1);
  c.print("    Type (V or I)? ");
  const ui::LineInput in = ui::readLine(c, ui::kNavigationKeys + "VI", 1);
  if (in.terminator == "V" || in.terminator == "I") {
    for (int i = first; i <= last; ++i) {
      Source& s = context.description.sources[static_cast<std::size_t>(i - 1)];
      s.type = in.terminator[0];
      refreshSourceCell(context.description, context.layout, s,
                        context.state.sourceLine(context.description.sources.size(),
                                                 static_cast<std::size_t>(i - 1)),
                        4);
    }
  }
  return in.terminator;
}

// Places one source and then brings the marks and lines of the others up to date, since moving it
// can create or end a shared pulse.
std::string editSourcePlacement(ItemEditor& editor, int first) {
  EditorContext& context = editor.context();
  const PlacementEntry entry =
      promptPlacement(context, "source", editor.promptRow(), ui::kNavigationKeys);
  editor.drawMenu();  // the hints covered the menu row
  if (!entry.accepted) return entry.key;
  auto& d = context.description;
  Source& s = d.sources[static_cast<std::size_t>(first - 1)];
  // Tested before the new pulse is stored, because it looks at the old state: a row that was
  // unplaced, or rows that shared a pulse, may now lose their bright display, so the whole table
  // has to be renewed.
  if (s.pulse < 1 || context.state.someSourceDuplicate) context.state.sourceTableStale = true;
  s.pulse = entry.pulse;
  s.wireNumber = entry.wireNumber;
  s.position = entry.position;
  if (markDuplicateSources(d, context.layout, context.state)) context.state.sourceTableStale = true;
  // Needed even after the marking: a move from pulse 5 to a free pulse 9 leaves the mark at 0, so
  // markDuplicateSources would keep the old text.
  refreshSourceCell(d, context.layout, s,
                    context.state.sourceLine(d.sources.size(), static_cast<std::size_t>(first - 1)),
                    1);
  return entry.key;
}

}  // namespace

std::unique_ptr<ItemKind> makeSourcesKind() { return std::make_unique<SourcesKind>(); }

std::string editSourceCells(ItemEditor& editor, int first, int last, int column) {
  // Set before any prompt, so even an edit ended with ESC counts as a change, and leave() will run
  // its full checks.
  editor.state().editStatus = -1;
  const int n = static_cast<int>(editor.context().description.sources.size());
  // The range is cut to the existing sources, so the edit functions can index without checking. An
  // empty range is answered like ESC.
  first = std::max(first, 1);
  last = std::min(last, n);
  if (first > last) return keys::kEscape;
  switch (column) {
    // Only the first source of a range is placed; giving one position to several would put them
    // all on the same pulse.
    case 1: return editSourcePlacement(editor, first);
    case 2:
    case 3: return editSourceNumber(editor, first, last, column);
    case 4: return editSourceType(editor, first, last);
    default: return keys::kEscape;
  }
}

}  // namespace tarvo::editor
