/*
 * Two prompts that write straight into the antenna description: one replaces the ground type and
 * carries the change on to the layout, the placed items and the media, the other stores a wire
 * resistivity and permeability. Each loops until it gets a usable answer or is given up. The
 * ground type is stored before the layout is built, because the layout and the placement are
 * worked out from the description.
 */
#include "editor/ground_prompts.h"

#include <cmath>
#include <optional>

#include "description/derived_values.h"
#include "description/number_text.h"
#include "solver/placement.h"
#include "ui/input.h"
#include "ui/screen_ops.h"

namespace tarvo::editor {

using description::GroundType;

GroundTypeChange askGroundType(ui::Console& console, description::AntennaDescription& d,
                               solver::PulseLayout& layout, ItemEditorState& editor,
                               CalcState& calcState) {
  GroundTypeChange change;
  change.oldType = d.groundType;
  std::optional<GroundType> chosen;
  while (!chosen) {
    ui::clearPromptArea(console, true);
    ui::printKeyed(console,
                   {"Type of Ground: ", "P", "erfect, ", "R", "eal, ", "F", "ree Space? "});
    const std::string key = ui::readKey(console);
    // Leaving here skips the full-range rule as well, so nothing is altered and the result only
    // reports the current type as the old one.
    if (key == platform::keys::kEscape) return change;
    if (key == "P" || key == "R" || key == "F") chosen = description::groundTypeFromLetter(key[0]);
  }
  // Choosing the type already in force skips this block, so radials and media are kept, but the
  // full-range rule below still runs.
  if (*chosen != d.groundType) {
    change.changed = true;
    change.freeSpaceInvolved =
        *chosen == GroundType::FreeSpace || d.groundType == GroundType::FreeSpace;
    d.groundType = *chosen;
    d.radials = description::RadialScreen{0, 0.0f, -1};
    // When free space is involved this state is replaced by NothingValid below.
    calcState = raised(calcState, CalcState::CurrentsValid);
    if (change.freeSpaceInvolved) {
      // The new layout has to exist before placeAll, which takes it as an argument.
      layout = solver::buildPulseLayout(d);
      solver::placeAll(d, layout);
      editor.sourceTableStale = editor.loadTableStale = true;
      calcState = CalcState::NothingValid;
      editor.requestWireCheck(2);
    }
    if (*chosen == GroundType::Real) {
      description::resizeMedia(d, 1);
      editor.mediaTableStale = true;
    } else {
      description::resizeMedia(d, 0);
    }
  }
  description::applyFullRange(d.pattern, d.groundType);
  return change;
}

bool askWireMaterial(ui::Console& console, description::AntennaDescription& d) {
  // A stored zero becomes 1 first, so that the default shown would itself pass the check below
  // when its field is left blank. This stays even after ESC.
  if (d.relativePermeability == 0) d.relativePermeability = 1.0f;
  const std::string prompt = "Wire resistivity (ohm-m), rel. permeability [" +
                             trimText(formatSci(d.resistivity, 3)) + ", " +
                             trimText(formatFixed(d.relativePermeability, 2, 3)) + "]? ";
  for (;;) {
    const ui::FieldsInput fields = ui::readFields(console, true, 23, 2, prompt, ui::kEscapeEnter,
                                                  ",", {{"Wire resistivity", "Rel. permeability"}});
    if (fields.terminator == platform::keys::kEscape || fields.count == 0) return false;
    if (!fields.hasText(0) && !fields.hasText(1)) return false;
    // Checked as the singles they are stored in: a value beyond their range, or a
    // permeability that is zero as a single, is asked again.
    const float resistivity = fields.hasText(0) ? float(fields.values[0]) : d.resistivity;
    // A blank field keeps the stored value, so either quantity can be changed alone.
    const float permeability = fields.hasText(1) ? float(fields.values[1]) : d.relativePermeability;
    // Zero resistivity is accepted, while the permeability must be above zero. Both are tested
    // before either is stored.
    if (!std::isfinite(resistivity) || resistivity < 0) continue;
    if (!std::isfinite(permeability) || !(permeability > 0)) continue;
    d.resistivity = resistivity;
    d.relativePermeability = permeability;
    return true;
  }
}

}  // namespace tarvo::editor
