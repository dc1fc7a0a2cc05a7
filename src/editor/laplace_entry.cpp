/*
 * Lets the user edit the s-domain coefficients of loads in a full-screen grid of six numerator and
 * six denominator terms. editLaplaceGrid owns the loop: it draws the table, prompts for the cell
 * under a GridCursor, stores what was typed and moves the cursor by the key that ended the entry.
 * An S or P entry goes through enterComponents, which computes all twelve coefficients from R, L
 * and C. Both ways of changing a load end in coefficientsChanged, which marks the description as
 * edited and rebuilds the load's cached table lines. Values are stored straight into the
 * description, so ESC ends the grid without undoing earlier entries.
 */
#include "editor/laplace_entry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "description/number_text.h"
#include "editor/item_editor.h"
#include "editor/single_entry.h"
#include "editor/source_load_tables.h"
#include "screens/keyboard.h"
#include "ui/input.h"
#include "ui/key_prompts.h"
#include "ui/messages.h"
#include "ui/screen_ops.h"

namespace tarvo::editor {

namespace keys = platform::keys;
using description::Load;

namespace {

// Screen row of the power headings; the numerator is one row below and the denominator two, which
// is why showGridCell can add the cursor's row number directly.
constexpr int kTableRow = 20;
constexpr char kOhmSign = static_cast<char>(234);

// A quotient or product of finite components can still overflow to infinity, so the computed
// coefficients are tested as well as the typed values.
bool allFinite(const LaplaceCoefficients& k) {
  for (int i = 0; i < 6; ++i) {
    if (!std::isfinite(k.numerator[i]) || !std::isfinite(k.denominator[i])) return false;
  }
  return true;
}

// Position in the grid. The load number survives a redraw together with row and power, so paging
// to another load keeps the same coefficient selected.
struct GridCursor {
  int load = 1;   // 1-based load number
  int row = 1;    // 1 numerator, 2 denominator
  int power = 0;  // 0..5
};

// Returns a reference into the load, so the same function serves for display and for assignment.
float& cellValue(Load& load, const GridCursor& at) {
  return at.row == 1 ? load.numerator[at.power] : load.denominator[at.power];
}

// Redraws one value in place, inverted while it is being prompted for. The column follows the
// layout of laplaceTableLines: "Num" and two blanks put power 0 at column 6, and the step of 12
// puts power 2 at 6 + 24 = 30. A change to the number width or the gaps there must be matched
// here.
void showGridCell(ItemEditor& editor, const GridCursor& at, bool inverted) {
  ui::Console& c = editor.console();
  Load& load = editor.context().description.loads[at.load - 1];
  if (inverted) {
    c.screen.setColour(c.background, 7);
  } else {
    c.normal();
  }
  c.printAt(kTableRow + at.row, 6 + 12 * at.power, formatSci(cellValue(load, at), 3));
  c.normal();
}

// PgUp and PgDn move to the previous and next load; true when the load changed.
bool moveLoad(const std::string& key, GridCursor& at, int loadCount) {
  if (key == keys::kPageUp && at.load > 1) {
    --at.load;
    return true;
  }
  if (key == keys::kPageDown && at.load < loadCount) {
    ++at.load;
    return true;
  }
  return false;
}

// The coefficients of load `number` (1-based) were changed.
void coefficientsChanged(ItemEditor& editor, int number) {
  // Call this after the coefficients are stored, because the lines are rebuilt from the load as it
  // stands. The edit status of -1 makes leaving the loads editor place everything again.
  EditorContext& context = editor.context();
  context.state.editStatus = -1;
  const auto index = static_cast<std::size_t>(number - 1);
  rebuildLoadLines(context.description, context.layout, context.description.loads[index],
                   loadLinesOf(context.description, context.state, index));
}

// The series or parallel entry; returns the key that ended it.
std::string enterComponents(ItemEditor& editor, GridCursor& at, bool series) {
  ui::Console& c = editor.console();
  EditorContext& context = editor.context();
  showGridCell(editor, at, false);
  ui::clearRows(c, 24, 1, -1);
  c.colour(ui::kWarningColour);
  c.print("         * * * Enter zero for value of missing components * * *");
  c.normal();
  const std::string prompt = "    Load" + standardNumber(static_cast<float>(at.load)) + " :  " +
                             (series ? "Series" : "Parallel") + " R,L,C (" + kOhmSign + ",H,F)? ";
  while (true) {
    // Asks until the entry is empty or usable. Fewer than three values are accepted, and the ones
    // left out stay 0, which the hint above describes as a missing component.
    const ui::FieldsInput in = ui::readFields(c, false, editor.promptRow(), 3, prompt,
                                              ui::kNavigationKeys, ",", {{"R", "L", "C"}});
    // Nothing typed: the load keeps its coefficients and the key goes back to the caller.
    if (in.count == 0) return in.terminator;
    double values[3] = {0, 0, 0};
    bool fits = true;
    for (int i = 0; i < in.count && i < 3; ++i) {
      values[i] = in.values[static_cast<std::size_t>(i)];
      fits = fits && fitsSingle(values[i]);
    }
    if (!fits) continue;
    const float r = static_cast<float>(values[0]);
    const float l = static_cast<float>(values[1]);
    const float cap = static_cast<float>(values[2]);
    const LaplaceCoefficients k =
        series ? seriesCoefficients(r, l, cap) : parallelCoefficients(r, l, cap);
    // Products of huge components that no single can hold are asked again.
    if (!allFinite(k)) continue;
    Load& load = context.description.loads[at.load - 1];
    load.numerator = k.numerator;
    load.denominator = k.denominator;
    coefficientsChanged(editor, at.load);
    // The load is moved only after its coefficients are stored and its lines rebuilt, since
    // at.load selects the load in both steps.
    moveLoad(in.terminator, at, static_cast<int>(context.description.loads.size()));
    return in.terminator;
  }
}

// Warns but does not hold the user in the grid; the zero denominator stays in the load.
void denominatorCheck(ItemEditor& editor, const Load& load) {
  if (!denominatorAllZero(load)) return;
  ui::Console& c = editor.console();
  ui::clearRows(c, 20, 3, 0);
  c.colour(ui::kWarningColour);
  c.print("       At least one denominator term must be non-zero.");
  c.screen.newLine();
  c.normal();
  ui::pressAnyKey(c, 13, ui::key_prompt::kContinue);
}

}  // namespace

bool denominatorAllZero(const Load& load) {
  for (float v : load.denominator) {
    if (v != 0) return false;
  }
  return true;
}

// Column positions here are shared with showGridCell, which overwrites single values of the
// printed lines. Each value is preceded by two blanks, and the nine blanks plus three characters
// of each heading give the same step of 12.
std::array<std::string, 3> laplaceTableLines(const Load& load, int number) {
  std::array<std::string, 3> lines;
  lines[0] = "Load " + formatCount(number, 2) + "  s^0";
  for (int k = 1; k <= 5; ++k) lines[0] += std::string(9, ' ') + "s^" + std::to_string(k);
  lines[1] = "Num";
  lines[2] = "Den";
  for (int k = 0; k < 6; ++k) {
    lines[1] += "  " + formatSci(load.numerator[k], 3);
    lines[2] += "  " + formatSci(load.denominator[k], 3);
  }
  return lines;
}

void showLaplaceTable(ItemEditor& editor, int loadNumber) {
  ui::Console& c = editor.console();
  const Load& load = editor.context().description.loads[loadNumber - 1];
  ui::clearRows(c, 20, 6, -1);
  const std::array<std::string, 3> lines = laplaceTableLines(load, loadNumber);
  for (int i = 0; i < 3; ++i) c.printAt(kTableRow + i, 1, lines[i]);
  c.at(25, 1);
  ui::printHighlighted(c, "<PgUp>,<PgDn>");
  c.print(" = change load number");
  c.at(25, 45);
  ui::printHighlighted(c, "<ESC>");
  c.print(" = return to main loads menu");
}

// The outer loop redraws the whole table when the load or many coefficients changed; the inner
// loop handles one prompt at a time and redraws just the affected cells.
std::string editLaplaceGrid(ItemEditor& editor, int loadNumber) {
  ui::Console& c = editor.console();
  EditorContext& context = editor.context();
  auto& loads = context.description.loads;
  GridCursor at;
  at.load = loadNumber;
  // S and P end the entry like the navigation keys do, so they act at once without a further key.
  const std::string terminators = ui::kNavigationKeys + "SP";
  while (true) {
    if (loads.empty()) return keys::kEscape;
    // Keeps the index valid for a caller's number outside the list; with 3 loads, a request for 5
    // opens load 3.
    at.load = std::clamp(at.load, 1, static_cast<int>(loads.size()));
    showLaplaceTable(editor, at.load);
    ui::clearRows(c, 24, 1, -1);
    ui::printHighlighted(c, "S");
    c.print(" = Series R,L,C     ");
    ui::printHighlighted(c, "P");
    c.print(" = Parallel R,L,C");

    bool showTable = false;
    while (!showTable) {
      showGridCell(editor, at, true);
      const ui::CoefficientInput in = ui::promptCoefficient(
          c, editor.promptRow(), "Load", at.load, "Coefficient, 'S', or 'P'", terminators);
      const std::string& key = in.terminator;
      if (key == keys::kEscape) {
        showGridCell(editor, at, false);
        denominatorCheck(editor, loads[at.load - 1]);
        return key;
      }
      if (key == "S" || key == "P") {
        enterComponents(editor, at, key == "S");
        showTable = true;
        continue;
      }
      // The value is stored before the key is acted on, so typing a number and pressing an arrow
      // does both. An empty entry, or one too large for a single, leaves the cell as it was and
      // the key still moves the cursor.
      if (in.count == 1 && fitsSingle(in.value)) {
        Load& load = loads[at.load - 1];
        cellValue(load, at) = static_cast<float>(in.value);
        coefficientsChanged(editor, at.load);
      }
      // Must come before the cursor moves, or the old cell would stay inverted.
      showGridCell(editor, at, false);
      if (key == keys::kUp || key == keys::kDown) {
        // With two rows, up and down are the same move.
        at.row = at.row == 1 ? 2 : 1;
      } else if (key == keys::kLeft) {
        // Left and right wrap within the row: from power 0 left goes to 5, and from 5 right goes
        // to 0.
        at.power = at.power == 0 ? 5 : at.power - 1;
      } else if (key == keys::kRight) {
        at.power = at.power == 5 ? 0 : at.power + 1;
      } else if (moveLoad(key, at, static_cast<int>(loads.size()))) {
        showTable = true;
      }
    }
  }
}

}  // namespace tarvo::editor
