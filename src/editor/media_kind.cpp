/*
 * Supplies the item editor with what is particular to ground media: the table and its heading, the
 * boundary and radials commands, cell entry and range operations. Cell edits go through
 * editMediaCells, which clamps the range and chooses between the ground constants and the position
 * prompt. Medium 1 is special: it cannot be deleted along with all the others, and its height and
 * boundary coordinate are not editable. Insertions, copies and deletions change the media and
 * their cached table lines together, then restore the order of the media and mark the table stale.
 * Lengths are held in metres and converted by the unit factor on entry and display.
 */
#include "editor/media_kind.h"

#include <algorithm>

#include "editor/media_table.h"
#include "editor/radials_dialog.h"
#include "editor/single_entry.h"
#include "screens/keyboard.h"
#include "ui/input.h"
#include "ui/key_prompts.h"
#include "ui/messages.h"
#include "ui/screen_ops.h"

namespace tarvo::editor {

namespace keys = platform::keys;
using description::Medium;

namespace {

constexpr double kFlashSeconds = 0.5;
const std::string kPresetHint = "If desired, you may enter VP, P, G, or VG for ground type.";

// Media are numbered from 1, and the number is not checked here.
Medium& mediumAt(EditorContext& context, int number) {
  return context.description.media[static_cast<std::size_t>(number - 1)];
}

// Rewrites one cell of the cached line after the medium has been changed; the new value must
// already be stored, because the text is made from it.
void refreshCell(EditorContext& context, int number, int column) {
  const auto index = static_cast<std::size_t>(number - 1);
  refreshMediumCell(mediumAt(context, number), number,
                    context.state.mediumLine(context.description.media.size(), index), column,
                    context.units);
}

// Has no state of its own; the media, their cached lines and the edit status are all in the
// editor's context.
class MediaKind : public ItemKind {
 public:
  char code(const EditorContext&) const override { return 'M'; }
  std::string singular() const override { return "medium"; }
  std::string plural() const override { return "media"; }
  int count(const EditorContext& context) const override {
    return static_cast<int>(context.description.media.size());
  }

  // Index 2 is the column heading that contains the boundary letter, so a flash after a boundary
  // change affects that line alone. It is put together from the same lead, letter and tail as
  // mediaHeadingLines.
  void drawHeading(ItemEditor& editor, bool flash) override {
    ui::Console& c = editor.console();
    const EditorContext& context = editor.context();
    const std::vector<std::string> lines = mediaHeadingLines(context.description, context.units);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i != 2 || !flash) {
        c.screen.printLine(lines[i]);
        continue;
      }
      // The boundary letter is shown highlighted for a moment, then the line goes on
      // normally from the same cell.
      c.print(mediaHeadingLead(context.units));
      // Remembers the cell of the letter, so that after the delay the letter and the rest of the
      // heading are written from there.
      const int row = c.screen.cursorRow();
      const int column = c.screen.cursorColumn();
      // A boundary type of 0 means none is set; a blank is printed to hold its column.
      const char letter =
          context.description.boundaryType == 0 ? ' ' : context.description.boundaryType;
      c.screen.setColour(0, context.highlightColour);
      c.print(std::string(1, letter));
      c.normal();
      ui::delaySeconds(c, kFlashSeconds);
      c.at(row, column);
      c.screen.printLine(std::string(1, letter) + mediaHeadingTail(context.units));
    }
  }

  // Fills in lines that are empty and, when the table is marked stale, all the others too. The
  // medium's number goes into the rebuild because medium 1 shows fixed text for its position.
  void refreshStaleLines(EditorContext& context) override {
    auto& media = context.description.media;
    for (std::size_t i = 0; i < media.size(); ++i) {
      std::string& line = context.state.mediumLine(media.size(), i);
      if (context.state.mediaTableStale || line.empty()) {
        rebuildMediumLine(media[i], static_cast<int>(i) + 1, line, context.units);
      }
    }
    context.state.mediaTableStale = false;
  }

  std::string tableLine(const EditorContext& context, int item) const override {
    return context.state.mediumLine(context.description.media.size(),
                                    static_cast<std::size_t>(item - 1));
  }

  // Height and boundary coordinate start at medium 2, since medium 1 has fixed values there that
  // editPosition leaves alone.
  int firstItemWithColumn(int column) const override { return column >= 3 ? 2 : 1; }

  void drawMenu(ItemEditor& editor) override {
    ui::Console& c = editor.console();
    c.at(24, 1);
    c.print("change ");
    ui::printKey(c, "B");
    c.print("oundary type");
    c.at(24, 29);
    ui::printKey(c, "G");
    c.print("roup edit");
    c.at(24, 47);
    c.print("change ");
    ui::printKey(c, "R");
    c.print("adials");
  }

  std::string menuLetters(const ItemEditor&) const override { return "BR"; }

  // Handles B and R; other keys show the menu again. Changing the boundary type alters neither
  // coordinates nor constants, just the letter and what it stands for in prompts and heading.
  MenuAction command(ItemEditor& editor, const std::string& key) override {
    EditorContext& context = editor.context();
    auto& d = context.description;
    if (key == "B") {
      // An R becomes X, and anything else, including the unset 0, becomes R.
      d.boundaryType = d.boundaryType == 'R' ? 'X' : 'R';
      context.state.editStatus = -1;
      return MenuAction::redrawFlash();
    }
    if (key != "R") return MenuAction::showMenu();
    // The dialog opens only for boundary type R. Otherwise a notice is shown over rows 20 to 25,
    // which is why a full redraw follows.
    if (d.boundaryType != 'R') {
      ui::Console& c = context.console;
      ui::clearRows(c, 20, 6, 0);
      c.colour(ui::kWarningColour);
      c.print(std::string(13, ' ') + "Radials available only with radial boundary.");
      c.screen.newLine();
      c.screen.newLine();
      c.normal();
      ui::pressAnyKey(c, 17, ui::key_prompt::kContinue);
      return MenuAction::redraw();
    }
    editRadials(editor);
    return MenuAction::redraw();
  }

  std::string editCell(ItemEditor& editor, int item, int column) override {
    return editMediaCells(editor, item, item, column);
  }

  std::string editCells(ItemEditor& editor, int first, int last, int column) override {
    return editMediaCells(editor, first, last, column);
  }

  // Conductivity, dielectric constant and height; the boundaries are not filled.
  std::pair<int, int> fillColumns(const EditorContext&) const override { return {1, 3}; }

  // Media and lines are copied with the same range and position after the line list has been
  // fitted to the old length. The ordering step then works on the whole list, not just the copied
  // part, so the whole table is marked stale.
  void copyItems(ItemEditor& editor, ItemRange range, int position, bool) override {
    EditorContext& context = editor.context();
    std::vector<std::string>& lines = context.state.lines.media;
    fitLines(lines, context.description.media.size());
    copyItemRange(context.description.media, range, position);
    copyItemRange(lines, range, position);
    keepMediaOrdered(context.description.media);
    context.state.mediaTableStale = true;
    context.state.editStatus = -1;
  }

  void insertItems(ItemEditor& editor, int position, int count) override {
    EditorContext& context = editor.context();
    auto& media = context.description.media;
    position = std::clamp(position, 1, static_cast<int>(media.size()) + 1);
    Medium fresh;
    fresh.conductivity = context.defaultConductivity;
    fresh.dielectricConstant = context.defaultDielectric;
    // A new medium starts at the height and boundary of the one before it, so it fits into the
    // ascending coordinates. For position 3 that is medium 2, at index 3 - 2 = 1. At position 1
    // there is none before it, and the defaults of Medium remain.
    if (position > 1) {
      fresh.height = media[static_cast<std::size_t>(position - 2)].height;
      fresh.boundaryCoord = media[static_cast<std::size_t>(position - 2)].boundaryCoord;
    }
    std::vector<std::string>& lines = context.state.lines.media;
    fitLines(lines, media.size());
    // Empty lines are enough here, as refreshStaleLines rebuilds the table from the media.
    lines.insert(lines.begin() + (position - 1), static_cast<std::size_t>(count), std::string());
    media.insert(media.begin() + (position - 1), static_cast<std::size_t>(count), fresh);
    keepMediaOrdered(media);
    context.state.mediaTableStale = true;
    context.state.editStatus = -1;
  }

  void deleteItems(ItemEditor& editor, int first, int last) override {
    EditorContext& context = editor.context();
    auto& media = context.description.media;
    const int n = static_cast<int>(media.size());
    // One medium always remains.
    if (first <= 1 && last >= n) first = 2;
    if (first > last || first > n) return;
    std::vector<std::string>& lines = context.state.lines.media;
    fitLines(lines, media.size());
    lines.erase(lines.begin() + (first - 1), lines.begin() + last);
    media.erase(media.begin() + (first - 1), media.begin() + last);
    keepMediaOrdered(media);
    context.state.mediaTableStale = true;
    context.state.editStatus = -1;
  }

  // Ground changes invalidate the currents, while an edit of loads invalidates the matrix. Nothing
  // here can keep the user in the editor.
  LeaveDecision leave(ItemEditor& editor) override {
    if (editor.state().editStatus != 0) editor.context().invalidate(CalcState::CurrentsValid);
    return LeaveDecision::leave();
  }
};

// Conductivity (column 1) or dielectric constant (column 2), or a ground preset for both.
std::string editGroundConstant(ItemEditor& editor, int first, int last, int column) {
  EditorContext& context = editor.context();
  ui::Console& c = context.console;
  ui::clearRows(c, 22, 1, -1);
  c.printAt(22, 1, kPresetHint);
  const bool conductivity = column == 1;
  ui::ValueForms presets;
  // Letters are taken as an entry only if they spell a known preset.
  presets.takesLetterText = [](const std::string& text) { return groundPreset(text).has_value(); };
  const ui::ValueInput in = promptSingle(
      c, editor.promptRow(), conductivity ? "Conductivity (S/m) (> 0)" : "Diel. Const. (min. = 1)",
      ui::kNavigationKeys, "AGPV", conductivity ? 1 : 3, presets);
  // The hint is removed before the result is examined, so it disappears on every way out.
  ui::clearRows(c, 22, 1, -1);
  if (in.terminator == keys::kEscape || in.text.empty()) return in.terminator;
  // A preset sets both constants whichever column was being edited, so both cells are refreshed
  // for each medium in the range.
  if (in.letter != 0) {
    const std::optional<GroundPreset> preset = groundPreset(in.text);
    if (!preset) return in.terminator;
    for (int i = first; i <= last; ++i) {
      Medium& m = mediumAt(context, i);
      m.conductivity = preset->conductivity;
      m.dielectricConstant = preset->dielectricConstant;
      refreshCell(context, i, 1);
      refreshCell(context, i, 2);
    }
    return in.terminator;
  }
  for (int i = first; i <= last; ++i) {
    Medium& m = mediumAt(context, i);
    (conductivity ? m.conductivity : m.dielectricConstant) = static_cast<float>(in.value);
    refreshCell(context, i, column);
  }
  return in.terminator;
}

// Height (column 3) or boundary coordinate (column 4), entered in the coordinate unit.
std::string editPosition(ItemEditor& editor, int first, int last, int column) {
  EditorContext& context = editor.context();
  ui::Console& c = context.console;
  ui::clearRows(c, 22, 1, -1);
  const bool height = column == 3;
  const std::string& unit = context.units.coordinateLabel;
  const std::string prompt =
      height ? "Height (" + unit + ")"
             : std::string(1, context.description.boundaryType) + " Coordinate (" + unit + ")";
  double metres = 0;
  ui::ValueInput in;
  // Repeats until the length in metres fits a single and, for a boundary, is above zero. The sign
  // is tested after narrowing, because a tiny positive double can become 0 as a float. The
  // division undoes the factor used for display: with a factor of 2, an entry of 10 is stored as 5
  // and shown as 10.
  do {
    in = promptSingle(c, editor.promptRow(), prompt, ui::kNavigationKeys, "", height ? 0 : 1);
    if (in.terminator == keys::kEscape || in.text.empty()) return in.terminator;
    metres = in.value / static_cast<double>(context.units.coordinate);
  } while (!fitsSingle(metres) || (!height && !(static_cast<float>(metres) > 0)));

  auto& media = context.description.media;
  if (height) {
    for (int i = std::max(first, 2); i <= last; ++i) {
      mediumAt(context, i).height = static_cast<float>(metres);
      refreshCell(context, i, 3);
    }
  } else {
    // Media beyond last may be raised to keep the order, so the cells are refreshed to the end of
    // the list rather than to last.
    setBoundaryCoordinates(media, first, last, static_cast<float>(metres));
    for (int i = std::max(first, 2); i <= static_cast<int>(media.size()); ++i)
      refreshCell(context, i, 4);
  }
  return in.terminator;
}

}  // namespace

std::unique_ptr<ItemKind> makeMediaKind() { return std::make_unique<MediaKind>(); }

// Clamps the range to the existing media and sends columns 1 and 2 to the ground constants, the
// rest to the position prompt. The status is set first, so opening a cell counts as an edit even
// if nothing is entered.
std::string editMediaCells(ItemEditor& editor, int first, int last, int column) {
  EditorContext& context = editor.context();
  context.state.editStatus = -1;
  first = std::max(first, 1);
  last = std::min(last, static_cast<int>(context.description.media.size()));
  if (first > last) return keys::kEscape;
  if (column <= 2) return editGroundConstant(editor, first, last, column);
  return editPosition(editor, first, last, column);
}

}  // namespace tarvo::editor
