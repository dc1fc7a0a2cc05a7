/*
 * Asks in turn for the number of ground radials and their wire diameter, and writes each accepted
 * answer straight into the description, so ending the dialog keeps what was taken before.
 * editRadials runs the loop: it redraws the summary, reads a line, hands the text to takeNumber or
 * takeDiameter and switches the question. confirmEnd stands between ESC and the exit. The diameter
 * is held in metres beside a gauge, and a negative gauge means that the diameter was typed
 * directly; both must change together, because the summary chooses what to show by the gauge.
 */
#include "editor/radials_dialog.h"

#include <cmath>

#include "description/number_text.h"
#include "editor/item_editor.h"
#include "editor/single_entry.h"
#include "screens/keyboard.h"
#include "ui/input.h"
#include "ui/screen_ops.h"

namespace tarvo::editor {

namespace keys = platform::keys;
using description::RadialScreen;
using description::UnitFactors;

namespace {

// Counts and gauges are 16-bit numbers in the description file.
constexpr double kLargestCount = 32767;

// The question being asked; it selects the prompt, the accepted forms and the function that takes
// the answer.
enum class Question { Number, Diameter };

// True when the entry was taken (or was empty); false asks again.
bool takeNumber(const std::string& text, RadialScreen& radials, int& editStatus) {
  // The value is checked before anything is written, so a refused entry leaves the old count.
  // Fractions are cut: 12.7 gives 12 radials and 0.5 gives none.
  const double value = numericValue(text);
  if (!std::isfinite(value) || value < 0 || value > kLargestCount) return false;
  radials.count = static_cast<int>(std::trunc(value));
  editStatus = -1;
  return true;
}

// Takes either "#" and a gauge or a diameter in the user's units. The text must not be empty,
// which editRadials ensures. Both branches finish their checks before they write.
bool takeDiameter(const std::string& text, RadialScreen& radials, const UnitFactors& units,
                  int& editStatus) {
  if (text[0] == '#') {
    const double gauge = std::nearbyint(numericValue(text.substr(1)));
    if (!(gauge >= 0 && gauge <= kLargestCount)) return false;
    radials.gauge = static_cast<int>(gauge);
    // The diameter is derived from the rounded gauge, not from the typed text, so "#12.4" stores
    // gauge 12 and the diameter of gauge 12.
    radials.wireDiameter = description::gaugeToDiameter(radials.gauge);
  } else {
    const double value = numericValue(text);
    if (!std::isfinite(value) || value < 0) return false;
    // units.diameter is the number of display units in a metre: typing divides by it and
    // radialsTableLines multiplies by it.
    const double metres = value / static_cast<double>(units.diameter);
    if (!fitsSingle(metres)) return false;
    radials.wireDiameter = static_cast<float>(metres);
    // Drops an earlier gauge; otherwise the summary would go on showing it instead of the new
    // diameter.
    radials.gauge = -1;
  }
  // Marks the description as edited. SourcesKind::leave, for one, skips its checks while this
  // status is 0.
  editStatus = -1;
  return true;
}

// ESC: true ends the dialog; false goes back to the diameter (a count without a
// diameter was not confirmed).
bool confirmEnd(ItemEditor& editor, RadialScreen& radials) {
  // Only radials without a thickness need a question; with a count of 0 the diameter doesn't
  // matter.
  if (radials.count == 0 || radials.wireDiameter > 0) return true;
  ui::Console& c = editor.console();
  ui::clearRows(c, 20, 6, 0);
  c.colour(ui::kWarningColour);
  c.print("Wire diameter is zero. Number of radials will be changed to zero.");
  c.printAt(21, 1, "Type 'y' if this is o.k., or any other key to change diameter.");
  c.normal();
  if (ui::readKey(c) != "Y") return false;
  radials.count = 0;
  return true;
}

}  // namespace

std::vector<std::string> radialsTableLines(const RadialScreen& radials, const UnitFactors& units) {
  std::string line = "Number of Radials =" + standardNumber(static_cast<float>(radials.count));
  // Pads the first part so that the diameter text starts in a fixed column. It is only ever
  // lengthened, so a long number is not cut.
  if (line.size() < 27) line.resize(27, ' ');
  line += "Wire Dia. =";
  if (radials.gauge < 0) {
    line += standardNumber(radials.wireDiameter * units.diameter) + " " + units.diameterLabel + ".";
  } else {
    line += standardNumber(static_cast<float>(radials.gauge)) + " #";
  }
  return {std::string(14, ' ') + "--------------- RADIALS ---------------", "", line};
}

void showRadialsTable(ItemEditor& editor) {
  ui::Console& c = editor.console();
  ui::clearRows(c, 20, 5, 0);
  const std::vector<std::string> lines =
      radialsTableLines(editor.context().description.radials, editor.context().units);
  for (std::size_t i = 0; i < lines.size(); ++i) c.printAt(20 + static_cast<int>(i), 1, lines[i]);
}

void editRadials(ItemEditor& editor) {
  ui::Console& c = editor.console();
  EditorContext& context = editor.context();
  RadialScreen& radials = context.description.radials;
  ui::clearRows(c, 23, 3, 0);
  c.at(25, 25);
  ui::printHighlighted(c, "<RET>");
  c.print(" only = no change");
  c.at(25, 59);
  ui::printHighlighted(c, "<ESC>");
  c.print(" when finished");

  Question question = Question::Number;
  while (true) {
    // Redrawing on each pass shows the value just taken and also wipes the warning that confirmEnd
    // wrote over the same rows.
    showRadialsTable(editor);
    ui::clearRows(c, editor.promptRow(), 1, 1);
    if (question == Question::Number) {
      c.print("   Number of radials? ");
    } else {
      c.print("   Wire diameter (" + context.units.diameterLabel + ")? ");
    }
    ui::NumberLine number;
    number.name = question == Question::Number ? "Number of radials" : "Wire diameter";
    // The diameter may be given as "#" and a wire gauge.
    if (question == Question::Diameter) {
      number.takes = [](const std::string& text) {
        return text[0] == '#' && isNumberText(text.substr(1));
      };
    }
    const ui::LineInput in = ui::readNumberLine(c, number);
    // ESC is tested before the text is looked at, so characters typed ahead of it are dropped.
    if (in.terminator == keys::kEscape) {
      if (confirmEnd(editor, radials)) break;
      question = Question::Diameter;
      continue;
    }
    const std::string text = upperTrim(in.text);
    // An empty line changes nothing but still moves on to the other question; a refused entry
    // repeats the same one.
    if (!text.empty()) {
      const bool taken = question == Question::Number
                             ? takeNumber(text, radials, context.state.editStatus)
                             : takeDiameter(text, radials, context.units, context.state.editStatus);
      if (!taken) continue;
    }
    if (question == Question::Number) {
      // While there are no radials the diameter is never asked for, and the dialog stays on the
      // count until it is above 0 or ESC is pressed.
      question = radials.count == 0 ? Question::Number : Question::Diameter;
    } else {
      question = Question::Number;
    }
  }
  // With no radials left, an old diameter or gauge is reset, so it can't reappear when a count is
  // entered later.
  if (radials.count == 0) {
    radials.wireDiameter = 0;
    radials.gauge = -1;
  }
  // The wire-diameter screen rows are left to the editor's redraw.
  ui::clearRows(c, 20, 6, -1);
}

}  // namespace tarvo::editor
