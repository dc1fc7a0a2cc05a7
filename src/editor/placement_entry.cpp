/*
 * Turns what a user types for the position of a source or load into a pulse of the antenna model,
 * or into the reason why it has none. promptPlacement reads the fields and passes them to
 * interpretPlacement, which sorts out the typed form; wire forms then go through placeOnWire,
 * while a pulse number is checked against the layout directly. Failures travel back as an outcome
 * value, which the prompt loop turns into a silent repeat or a message from placementErrorLines.
 * The description and the layout are only read here: the caller stores the accepted entry.
 */
#include "editor/placement_entry.h"

#include <cmath>

#include "description/number_text.h"
#include "solver/placement.h"
#include "ui/key_prompts.h"
#include "ui/messages.h"
#include "ui/screen_ops.h"

namespace tarvo::editor {

using description::AntennaDescription;
using solver::PulseLayout;

namespace {

// The other fields keep their defaults, so a refused choice carries pulse 0 and wire 0.
PlacementChoice outcomeOnly(PlacementOutcome outcome) {
  PlacementChoice choice;
  choice.outcome = outcome;
  return choice;
}

// A wire number and position checked against the wires, then placed on a pulse.
PlacementChoice placeOnWire(double wire, double position, const AntennaDescription& d,
                            const PulseLayout& layout) {
  // Written as a negated range so that NaN, which fails both comparisons, is refused as well. The
  // check also has to come before the cast to int below, which is undefined for values an int
  // can't hold.
  if (!(wire >= 1 && wire <= static_cast<double>(d.wires.size()))) {
    return outcomeOnly(PlacementOutcome::WireError);
  }
  if (!(position >= 0 && position <= 100)) return outcomeOnly(PlacementOutcome::PercentError);
  PlacementChoice choice;
  choice.wireNumber = static_cast<int>(wire);
  choice.position = static_cast<float>(position);
  choice.pulse = solver::placeOnPulse(d, layout, choice.wireNumber, choice.position);
  // The two special results are tested before the general "below 1" test, so that each keeps its
  // own message whatever its numeric value is.
  if (choice.pulse == solver::kOpenWireEnd) return outcomeOnly(PlacementOutcome::OpenEndError);
  if (choice.pulse == solver::kAmbiguous) return outcomeOnly(PlacementOutcome::JunctionError);
  if (choice.pulse < 1) return outcomeOnly(PlacementOutcome::WireError);
  choice.outcome = PlacementOutcome::Accepted;
  return choice;
}

}  // namespace

bool isPlacementForm(const std::string& text) {
  return !text.empty() && (text[0] == 'P' || text[0] == 'W');
}

// The number of fields decides first: two or more mean wire and percent, one means a "P" or "W"
// form. A single plain number such as "3" matches neither letter and is asked again.
PlacementChoice interpretPlacement(const ui::FieldsInput& fields, const AntennaDescription& d,
                                   const PulseLayout& layout) {
  if (fields.count >= 2) {
    if (fields.texts[1].empty()) return outcomeOnly(PlacementOutcome::AskAgain);
    // The wire number is cut, not rounded: "2.6,50" means wire 2, and "0.9,50" becomes wire 0 and
    // ends as WireError.
    return placeOnWire(std::trunc(fields.values[0]), fields.values[1], d, layout);
  }
  if (fields.count < 1) return outcomeOnly(PlacementOutcome::AskAgain);
  const std::string& text = fields.texts[0];
  if (text.empty()) return outcomeOnly(PlacementOutcome::AskAgain);

  if (text[0] == 'P') {
    const double n = std::trunc(numericValue(text.substr(1)));
    // Pulses count from 1 to pulseCount, so "P0" is a PulseError, while "P7.9" was already cut to
    // 7.
    if (!(n >= 1 && n <= static_cast<double>(layout.pulseCount))) {
      return outcomeOnly(PlacementOutcome::PulseError);
    }
    PlacementChoice choice;
    choice.outcome = PlacementOutcome::Accepted;
    // Wire number 0 marks a placement by pulse number, and the position then holds that number
    // instead of a percentage. placementText relies on this pair to show "pulse 7" rather than a
    // wire and a percent.
    choice.wireNumber = 0;
    choice.position = static_cast<float>(n);
    choice.pulse = static_cast<int>(n);
    return choice;
  }
  if (text[0] == 'W') {
    if (text.find('E') != std::string::npos) {
      // "W3E2": the wire number lies between the "W" and the last character, the end is
      // the last character.
      const std::string wirePart =
          text.size() > 2 ? text.substr(1, text.size() - 2) : std::string();
      const double end = std::nearbyint(numericValue(text.substr(text.size() - 1)));
      // End 1 becomes 0 percent and end 2 becomes 100 percent, so "W3E2" is checked exactly like
      // "3,100".
      if (end != 1 && end != 2) return outcomeOnly(PlacementOutcome::AskAgain);
      return placeOnWire(std::nearbyint(numericValue(wirePart)), end == 1 ? 0 : 100, d, layout);
    }
    // Without an "E" the centre is meant, 50 percent along the wire. The number is rounded here,
    // unlike in the two-field form: "W2.6" is wire 3.
    return placeOnWire(std::nearbyint(numericValue(text.substr(1))), 50, d, layout);
  }
  return outcomeOnly(PlacementOutcome::AskAgain);
}

std::vector<std::string> placementErrorLines(PlacementOutcome outcome,
                                             const std::string& itemWord) {
  switch (outcome) {
    case PlacementOutcome::PulseError:
      return {"This pulse number doesn't exist on any wire.  Select another",
              "pulse number or modify wire configuration."};
    case PlacementOutcome::WireError:
      return {"This wire number isn't described in the Wires section.",
              "Select another wire number or modify wire configuration."};
    case PlacementOutcome::PercentError:
      return {"Placement on wire must be between 0 and 100 percent, inclusive"};
    case PlacementOutcome::OpenEndError:
      return {"The specified wire end has no connections, so sources and",
              "loads may not be connected to it."};
    case PlacementOutcome::JunctionError:
      return {"Cannot place a " + itemWord + " at a multiple-wire junction on the lowest",
              "numbered wire. (See manual for more information)"};
    // Accepted and AskAgain have no text; promptPlacement handles both before it asks for lines.
    default: return {};
  }
}

PlacementEntry promptPlacement(EditorContext& context, const std::string& itemWord, int promptRow,
                               const std::string& terminators) {
  ui::Console& c = context.console;
  PlacementEntry entry;
  while (true) {
    // The hints are drawn on every pass, because the clearing after an error covers eight rows
    // from promptRow and reaches row 22 when promptRow is 15 or more.
    c.normal();
    // The hints replace whatever the two rows held (the editor's menu on row 23).
    ui::clearRows(c, 22, 2, -1);
    c.printAt(22, 1, "  Enter position at wire end or center as 'w#e#' or 'w#c' if desired.");
    c.printAt(23, 1, "  To place at a particular pulse number # enter 'p#'.");
    ui::FieldForms forms({"Wire number", "% of way from end 1"});
    // Letter forms pass only as the sole field, so "W3,50" isn't taken as a wire form with a
    // percentage.
    forms.takes = [](const std::string& text, int, int count) {
      return count == 1 && isPlacementForm(text);
    };
    const ui::FieldsInput fields = ui::readFields(
        c, false, promptRow, 2, "    Wire number, % of way from end 1? ", terminators, "/", forms);
    // Kept before the entry is judged, so the caller learns the ending key even when nothing was
    // typed and the loop stops.
    entry.key = fields.terminator;
    if (fields.count == 0) break;
    const PlacementChoice choice = interpretPlacement(fields, context.description, context.layout);
    if (choice.outcome == PlacementOutcome::Accepted) {
      entry.accepted = true;
      entry.wireNumber = choice.wireNumber;
      entry.position = choice.position;
      entry.pulse = choice.pulse;
      break;
    }
    if (choice.outcome == PlacementOutcome::AskAgain) continue;

    ui::clearRows(c, promptRow, 5, 0);
    ui::errorBeep(c);
    c.colour(ui::kWarningColour);
    const std::vector<std::string> lines = placementErrorLines(choice.outcome, itemWord);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) c.screen.newLine();
      c.print(lines[i]);
    }
    c.screen.newLine();
    c.screen.newLine();
    c.normal();
    ui::pressAnyKey(c, 16, ui::key_prompt::kContinue);
    ui::clearRows(c, promptRow, 8, -1);
  }
  // This also empties row 23, so a caller with a menu there has to draw it again, as
  // editSourcePlacement does.
  ui::clearRows(c, 22, 2, -1);
  return entry;
}

}  // namespace tarvo::editor
