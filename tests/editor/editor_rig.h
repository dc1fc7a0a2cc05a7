#pragma once
// An item editor (the wires editor unless a kind is given) on a headless console with its
// own description, driven by scripted keys.
#include <gtest/gtest.h>

#include <string>

#include "description/antenna_description.h"
#include "description/derived_values.h"
#include "editor/editor_context.h"
#include "editor/item_editor.h"
#include "editor/wires_kind.h"
#include "solver/placement.h"
#include "solver/pulse_layout.h"
#include "ui/ui_rig.h"

namespace tarvo::editor::testing {

namespace keys = platform::keys;
inline const std::string ESC = "\x1b";
inline const std::string RET = "\r";

struct EditorRig {
  ui::testing::Rig ui;
  description::AntennaDescription d;
  description::FrequencyValues frequency = description::frequencyValues(299.7925f);
  description::UnitFactors units;
  solver::PulseLayout layout;
  ItemEditorState state;
  CalcState calcState = CalcState::AnalysisValid;
  EditorContext context{.console = ui.console,
                        .files = ui.files,
                        .description = d,
                        .frequency = frequency,
                        .units = units,
                        .layout = layout,
                        .state = state,
                        .calcState = calcState,
                        .highlightColour = 4,
                        .antennaView = {}};

  EditorRig() {
    description::setNewDescriptionDefaults(d);
    prepare();
  }
  // After the test changed the description: units, layout, placement, stale tables.
  void prepare() {
    units = description::unitFactors(d, frequency);
    layout = solver::buildPulseLayout(d);
    solver::placeAll(d, layout);
    state.markAllTablesStale();
  }
  // New wires, with the one source at the centre of wire 1.
  void setWires(std::vector<description::Wire> wires) {
    d.wires = std::move(wires);
    d.sources.resize(1);
    d.sources[0].wireNumber = 1;
    d.sources[0].position = 50;
    prepare();
  }

  // Runs the editor until it returns; a script that runs dry first is a failure.
  std::string run(ItemKind& kind, const std::string& script, bool startWithTaper = false) {
    ui.keys(script);
    try {
      return editItems(context, kind, startWithTaper);
    } catch (const platform::EndRequest&) {
      ADD_FAILURE() << "the editor still waits for a key at:\n" << screenText();
      return "<waiting>";
    }
  }
  std::string run(const std::string& script, bool startWithTaper = false) {
    const auto kind = makeWiresKind();
    return run(*kind, script, startWithTaper);
  }
  // Runs the editor until it waits for a key after the script; the screen then shows
  // what the user sees.
  void runUntilWaiting(ItemKind& kind, const std::string& script) {
    ui.keys(script);
    try {
      const std::string code = editItems(context, kind, false);
      ADD_FAILURE() << "the editor ended with code '" << code << "'";
    } catch (const platform::EndRequest&) {
    }
  }
  void runUntilWaiting(const std::string& script) {
    const auto kind = makeWiresKind();
    runUntilWaiting(*kind, script);
  }

  platform::TextScreen& screen() { return ui.screen(); }
  std::string screenText() {
    std::string all;
    for (int r = 1; r <= screen().rows(); ++r) all += screen().rowText(r) + "\n";
    return all;
  }
  std::string text(int row, int column, int length) { return screen().text(row, column, length); }
  int foreground(int row, int column) { return screen().attributeAt(row, column) & 0x0F; }
  // True when some screen seen at a key wait had the text at the row and column.
  bool shownAt(int row, int column, const std::string& text) const {
    for (const auto& s : ui.keyboard.snapshots) {
      if (s.text(row, column, static_cast<int>(text.size())) == text) return true;
    }
    return false;
  }
  bool shown(const std::string& text) const {
    for (const auto& s : ui.keyboard.snapshots) {
      for (int r = 1; r <= s.rows(); ++r) {
        if (s.rowText(r).find(text) != std::string::npos) return true;
      }
    }
    return false;
  }
};

inline description::Wire wire(description::Point3 a, description::Point3 b, int segments = 5) {
  description::Wire w;
  w.end1 = a;
  w.end2 = b;
  w.diameter = 0.001f;
  w.gauge = -1;
  w.segments = segments;
  return w;
}

// True when a screen seen during a timed wait (a flash) had the text at the row and column.
inline bool shownDuringFlashAt(const EditorRig& rig, int row, int column, const std::string& text) {
  for (const std::string& screen : rig.ui.backend.screensAtDelays()) {
    std::size_t start = 0;
    for (int r = 1; r < row; ++r) start = screen.find('\n', start) + 1;
    if (screen.compare(start + static_cast<std::size_t>(column - 1), text.size(), text) == 0)
      return true;
  }
  return false;
}
inline bool shownDuringFlash(const EditorRig& rig, const std::string& text) {
  for (const std::string& screen : rig.ui.backend.screensAtDelays()) {
    if (screen.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace tarvo::editor::testing
