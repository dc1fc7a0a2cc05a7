#pragma once
// What the description editors work on. The shell builds one from its Program for each
// visit; the editors change the description in place and raise the calculation state.
#include <functional>

#include "description/antenna_description.h"
#include "description/calc_state.h"
#include "description/derived_values.h"
#include "editor/item_editor_state.h"
#include "platform/files.h"
#include "solver/pulse_layout.h"
#include "ui/console.h"

namespace tarvo::editor {

using description::CalcState;

struct EditorContext {
  ui::Console& console;
  const platform::Files& files;
  description::AntennaDescription& description;
  description::FrequencyValues& frequency;  // the working frequency's derived values
  description::UnitFactors& units;          // display and entry units
  solver::PulseLayout& layout;
  ItemEditorState& state;
  CalcState& calcState;            // editors only raise it
  bool zebuAvailable = false;      // lifts the pulse limit of 127
  bool graphicsAvailable = false;  // a graphics mode exists: the wires menu offers "V"
  bool monochrome = false;
  int highlightColour = 7;
  // Default ground constants of the options, for new media.
  float defaultConductivity = 0.005f;
  float defaultDielectric = 13.0f;
  // Opens the antenna view ("V"); empty while the view does not exist.
  std::function<void()> antennaView;

  // Raises the calculation state to at least `level` (lower is more complete).
  void invalidate(CalcState level) { calcState = raised(calcState, level); }
};

}  // namespace tarvo::editor
