/*
 * Runs the tapering dialogue from the wire question to the changed wire table. askWire repeats its
 * question until it has a wire of nonzero length or ESC; taperWire then keeps that wire and loops
 * over the segment lengths, the plan and the confirmation. The description stays as it was until
 * the user confirms, so ESC at an earlier point needs no undoing. After the replacement the shared
 * editor state is told what has to be checked and redrawn.
 */
#include "editor/taper_dialog.h"

#include <optional>
#include <string>

#include "description/number_text.h"
#include "editor/item_editor.h"
#include "editor/taper.h"
#include "screens/keyboard.h"
#include "ui/input.h"
#include "ui/screen_ops.h"

namespace tarvo::editor {

namespace keys = platform::keys;

namespace {

constexpr int kWindowItems = 12;

// A message in colour 15 at row 22, with the beep.
void refuseAt22(ui::Console& c, const std::string& text) {
  ui::errorBeep(c);
  ui::clearRows(c, 22, 1, -1);
  c.colour(ui::kWarningColour);
  c.printAt(22, 3, text);
  c.normal();
}

std::string lengthsPrompt(const ItemEditor& editor, bool withDefaults) {
  std::string prompt =
      "Min, max seg len (" + editor.context().units.coordinateLabel + " or add 'w' for wavelen)";
  // Defaults are in wavelengths, so without a wavelength an empty field is refused by taperLimits
  // and none are offered.
  if (withDefaults) {
    prompt += " [" + standardNumberTrimmed(static_cast<float>(kTaperDefaultMinimum)) + "w," +
              standardNumberTrimmed(static_cast<float>(kTaperDefaultMaximum)) + "w]";
  }
  return prompt + "? ";
}

// The first question; none after ESC.
std::optional<TaperWireChoice> askWire(ItemEditor& editor) {
  ui::Console& c = editor.console();
  const description::AntennaDescription& d = editor.context().description;
  std::string message;
  ui::LineField entry;
  while (true) {
    ui::clearRows(c, 20, 6, 1);
    if (!message.empty()) refuseAt22(c, message);
    ui::clearRowsInset(c, 20, 1, 1);
    c.print("Wire number, short segment end (1/2/(B)oth)? ");
    const ui::LineInput in = ui::readLine(c, ui::kEscapeEnter, 0, entry);
    // The refused text is offered for one pass only; the number check below sets it again when
    // needed.
    entry.initialText.clear();
    if (in.terminator == keys::kEscape) return std::nullopt;
    message.clear();
    // The wire number is a number; the end is one of the letters the prompt names.
    const std::string wireText = trimText(in.text.substr(0, in.text.find(',')));
    // An empty wire number gets no message here; parseTaperWire finds no choice and the question
    // simply returns.
    if (!wireText.empty() && !isNumberText(wireText)) {
      message = ui::notANumberText("Wire number", wireText);
      entry.initialText = in.text;
      continue;
    }
    const std::optional<TaperWireChoice> choice =
        parseTaperWire(in.text, static_cast<int>(d.wires.size()));
    if (!choice) continue;
    // A zero-length wire (possible from a file) has nothing to taper.
    if (!(wireLength(d.wires[static_cast<std::size_t>(choice->wire - 1)]) > 0)) {
      message = "Wire" + numberItem(static_cast<float>(choice->wire)) +
                "has zero length and cannot be tapered.";
      continue;
    }
    return choice;
  }
}

}  // namespace

void taperWire(ItemEditor& editor) {
  ui::Console& c = editor.console();
  EditorContext& context = editor.context();
  description::AntennaDescription& d = context.description;
  ItemEditorState& s = editor.state();

  const std::optional<TaperWireChoice> choice = askWire(editor);
  if (!choice) {
    s.taperWarningShown = false;
    return;
  }
  const int w = choice->wire;
  const double length = wireLength(d.wires[static_cast<std::size_t>(w - 1)]);
  const std::optional<double> wavelength = taperWavelength(d.frequencyMHz);

  // Refused lengths and the answer "N" come back to this question, not to the choice of wire.
  while (true) {
    ui::FieldForms forms({"Min seg len", "Max seg len"});
    // A length in wavelengths: a number followed by "W".
    forms.takes = [](const std::string& text, int, int) {
      return text.back() == 'W' && isNumberText(text.substr(0, text.size() - 1));
    };
    const ui::FieldsInput in =
        ui::readFields(c, true, 21, 2, lengthsPrompt(editor, wavelength.has_value()),
                       ui::kEscapeEnter, ",", forms);
    if (in.terminator == keys::kEscape) {
      s.taperWarningShown = false;
      return;
    }
    const std::optional<TaperLimits> limits =
        taperLimits(in, wavelength, context.units.coordinate, length);
    if (!limits) continue;
    const std::optional<TaperPlan> plan =
        planTaper(length, choice->end, limits->minimum, limits->maximum);
    // planTaper limits the chain by itself; taperFits adds the other wires, so a plan can pass the
    // first test and fail the second.
    if (!plan || !taperFits(d, w, *plan)) {
      refuseAt22(c, "Too many wires or segments: wires and segments may number at most 32767.");
      continue;
    }

    ui::clearRows(c, 22, 2, 1);
    c.at(22, 1);
    c.print("  Wire" + numberItem(static_cast<float>(w)) + "will be deleted and replaced by" +
            numberItem(static_cast<float>(plan->wireCount())) + "wires and" +
            numberItem(static_cast<float>(plan->totalSegments())) + "total segments.");
    c.printAt(23, 1, "     Is this ok (y,n) [y]? ");
    const std::string key = ui::readKey(c);
    if (key == keys::kEscape) {
      s.taperWarningShown = false;
      return;
    }
    // A key other than ESC and "N" counts as yes, which is how the default in the prompt works.
    if (key == "N") continue;

    replaceByTaper(d, s.lines, w, *plan, context.units);
    // Brings the end of the chain into the window. With top item 1, wire 10 and 5 new wires, 10 -
    // 1 + 5 - 11 = 3; a top item of 4 then shows items 4 to 15, one past the chain's last wire,
    // 14.
    const int scroll = w - s.topItem + plan->wireCount() - (kWindowItems - 1);
    if (scroll > 0) editor.scrollTableDown(scroll);
    s.editStatus = -1;
    s.requestWireCheck(2);
    // Sources and loads may now sit on other wire numbers and percents, so both tables have to be
    // built again.
    s.sourceTableStale = true;
    s.loadTableStale = true;
    return;
  }
}

}  // namespace tarvo::editor
