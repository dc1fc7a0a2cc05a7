/*
 * Commands here prompt for a value of the antenna description, or flip it, and their After result
 * tells the caller how much of the screen to redraw. Typed numbers are checked before they are
 * stored, so a refused or abandoned entry leaves the old value standing. A stored value is then
 * carried to what depends on it: working frequency and units, editor tables, pattern range or
 * calculation state. A completed command ends in changed(), which repaints its menu item, so
 * dependent values have to be brought up to date before that call.
 */
#include "shell/value_commands.h"

#include <cmath>
#include <functional>
#include <optional>

#include "description/derived_values.h"
#include "description/number_text.h"
#include "editor/ground_prompts.h"
#include "shell/menu_screen.h"
#include "shell/pre_calc_checks.h"
#include "ui/input.h"
#include "ui/screen_ops.h"

namespace tarvo::shell {

namespace {

// Prompt on the three prompt rows; nothing when the user escaped or entered nothing.
// A text that is not a number is refused on the row below the prompt with `name` and
// asked again as typed; values that are not finite or fail `accept` are asked again.
// `reason`, when given, names why a finite value was refused (empty: asked again without a
// message); the reason is shown with the error beep on the row below the prompt.
std::optional<double> askNumber(Program& program, const std::string& name,
                                const std::string& prompt,
                                const std::function<bool(double)>& accept,
                                const std::function<std::string(double)>& reason = {}) {
  ui::Console& c = program.console;
  std::string message;
  for (;;) {
    ui::clearPromptArea(c, true);
    if (!message.empty()) {
      // Printing the message leaves the cursor on row 23, so it is put back at row 22, column 3;
      // otherwise the prompt would follow the message.
      c.colour(ui::kWarningColour);
      c.printAt(23, 3, message);
      c.normal();
      c.at(22, 3);
    }
    c.print(prompt);
    ui::NumberLine number;
    number.name = name;
    number.messageColumn = 3;
    const ui::LineInput line = ui::readNumberLine(c, number);
    const std::string text = upperTrim(line.text);
    // Escape is tested before the text is read as a number, so digits typed before Escape are
    // dropped.
    if (line.terminator == platform::keys::kEscape || text.empty()) return std::nullopt;
    const double value = numericValue(text);
    // Callers store the answer as a float, so it has to be finite in that type too: 1e39 is finite
    // as a double but too large for a float.
    const bool finite = std::isfinite(value) && std::isfinite(float(value));
    if (finite && accept(value)) return value;
    // The message is set anew on each refusal, so an old reason does not stay on screen. An empty
    // std::function tests false, which lets callers leave out `reason`.
    message = finite && reason ? reason(value) : std::string();
    if (!message.empty()) ui::errorBeep(c);
  }
}

// For prompts without a range of their own; askNumber has already refused values that are not
// finite.
bool anyValue(double) { return true; }
// The comparison is made in double, before the caller rounds to float. As the bound is itself a
// float, rounding an accepted value cannot take it below the bound.
bool positiveAngleStep(double v) { return v >= kMinAngleStep; }
// A step above 0 but below the bound would make a pattern of more than 32766 points.
std::string angleStepReason(double v) { return v > 0 ? std::string(kAngleStepBoundText) : ""; }

// The description file reads an impedance below this as "not set" (75 ohms), so a
// smaller one would not survive a save.
constexpr float kSmallestStoredImpedance = 1e-20f;
// Compares the rounded float, the form in which swrZ0 is kept; zero and negative entries fail as
// well.
bool storableImpedance(double v) { return float(v) >= kSmallestStoredImpedance; }

// A frequency whose wavelength, omega and wave number are finite and above zero as
// singles (0 or less stands for the 1 m wavelength).
bool usableFrequency(double mhz) {
  // Accepted without further checks because editFrequency replaces such an entry with a fixed
  // frequency.
  if (mhz <= 0) return true;
  // The derived values are tested rather than the entry: 1e-50 is above zero as a double but
  // becomes 0 as a float.
  const description::FrequencyValues f = description::frequencyValues(float(mhz));
  for (const float value : {f.wavelength, f.omega, f.inverseWavelength, f.waveNumber}) {
    if (!std::isfinite(value) || !(value > 0)) return false;
  }
  return true;
}

// Shows the changed value flashing and the command bar again.
After changed(Program& program, const std::string& code) {
  showMainMenuValue(program, code, true);
  return After::RedrawBar;
}

// Both callers write the new frequency or units into the description first, because this function
// receives nothing but the program. The editor tables are marked stale here so that they do not go
// on showing lengths in the former units.
void applyUnitsEverywhere(Program& program) {
  program.applyFrequencyAndUnits();
  program.editor.requestWireCheck(2);
  program.editor.mediaTableStale = true;
  program.editor.sourceTableStale = true;
  program.editor.loadTableStale = true;
}

// Scales every stored length by a factor, so that the antenna stays the same size in
// wavelengths when the frequency changes. False, with nothing changed, when a scaled
// length would leave the range of a single.
bool scaleDimensions(description::AntennaDescription& original, float factor) {
  // Scaling works on a copy, which is assigned back only after the checks at the end; a failure
  // halfway would otherwise leave some wires scaled and others not.
  description::AntennaDescription d = original;
  for (auto& wire : d.wires) {
    for (auto* end : {&wire.end1, &wire.end2}) {
      end->x *= factor;
      end->y *= factor;
      end->z *= factor;
    }
    // A diameter is scaled only when its gauge is negative; for other gauge values it stays as it
    // is. The radials below follow the same rule.
    if (wire.gauge < 0) wire.diameter *= factor;
  }
  for (auto& medium : d.media) {
    medium.boundaryCoord *= factor;
    medium.height *= factor;
  }
  if (d.radials.gauge < 0) d.radials.wireDiameter *= factor;
  const auto finitePoint = [](const description::Point3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
  };
  // A large factor can push a product to infinity, so the scaled fields are tested before the copy
  // replaces the original.
  for (const auto& wire : d.wires) {
    if (!finitePoint(wire.end1) || !finitePoint(wire.end2) || !std::isfinite(wire.diameter)) {
      return false;
    }
  }
  for (const auto& medium : d.media) {
    if (!std::isfinite(medium.boundaryCoord) || !std::isfinite(medium.height)) return false;
  }
  if (!std::isfinite(d.radials.wireDiameter)) return false;
  original = std::move(d);
  return true;
}

}  // namespace

After editTitle(Program& program) {
  ui::Console& c = program.console;
  ui::clearPromptArea(c, true);
  c.print("Title (30 characters maximum): ");
  // The cursor position after the prompt is saved because painting the 30 blanks, which show the
  // room for the title, moves the cursor past the field.
  const int row = c.screen.cursorRow();
  const int column = c.screen.cursorColumn();
  c.screen.setColour(program.state.screenBackground, 7);
  c.print(std::string(30, ' '));
  c.at(row, column);
  // The title is text of the screen's code page (its bytes are stored as typed).
  ui::LineField field;
  field.limit = 30;
  field.codePageText = true;
  const ui::LineInput line = ui::readLine(c, ui::kEscapeEnter, 0, field);
  // Normal colours come back before the test below, so that leaving by Escape does not keep the
  // field's colours. An empty entry keeps the old title.
  c.normal();
  if (line.terminator == platform::keys::kEscape || line.text.empty()) return After::RedrawBar;
  program.description.title = line.text.substr(0, 30);
  return changed(program, "TI");
}

After editFrequency(Program& program) {
  // With a sweep on, the command is ignored and nothing is redrawn.
  if (program.state.sweep.on()) return After::ReadCommand;
  auto& d = program.description;
  const auto value = askNumber(program, "Frequency", "Freq. (MHz.) (Enter 0 for 1m wavelength)? ",
                               usableFrequency);
  if (!value) return After::RedrawBar;
  // Zero or less becomes 299.7925 MHz, where the wavelength is 1 m.
  const float newFrequency = *value <= 0 ? 299.7925f : float(*value);
  // Stored lengths do not depend on the frequency, so sizes shown in wavelengths would change with
  // it. The user chooses: M leaves the stored lengths alone, W rescales them. Escape here also
  // gives up the frequency just typed, since nothing has been stored yet.
  if (d.units == 'W') {
    ui::Console& c = program.console;
    for (;;) {
      ui::clearSpan(c, 23, 2, 78);
      printWithKeys(program, 23, 3,
                    {"Keep dimensions same in terms of ", "m", "eters or ", "w", "avelengths? "});
      c.screen.setCursorVisible(true);
      const std::string key = ui::readKey(c);
      if (key == platform::keys::kEscape) return After::RedrawBar;
      if (key == "M") break;
      if (key == "W") {
        // Sizes the singles cannot hold at the new frequency: no change.
        if (!scaleDimensions(d, d.frequencyMHz / newFrequency)) return After::RedrawBar;
        // The layout was built from the old coordinates, so it has to follow the scaled ones.
        program.rebuildLayout();
        program.state.antennaViewReset = true;
        break;
      }
    }
  }
  d.frequencyMHz = newFrequency;
  program.setWorkingFrequency(newFrequency);
  applyUnitsEverywhere(program);
  // The matrix itself depends on the frequency, so no earlier stage of the calculation can be
  // kept.
  program.state.calcState = CalcState::NothingValid;
  return changed(program, "FR");
}

// Changes how lengths are expressed, not the lengths themselves, so the calculation state is left
// alone. Choosing W leads to a second question, for wire and radial diameters.
After editUnits(Program& program) {
  ui::Console& c = program.console;
  auto& d = program.description;
  for (;;) {
    ui::clearPromptArea(c, true);
    printWithKeys(program, 22, 3,
                  {"Units: ", "M", "eters, mi", "L", "limeters, ", "F", "eet, ", "I", "nches, ",
                   "W", "avelengths? "});
    c.screen.setCursorVisible(true);
    const std::string key = ui::readKey(c);
    if (key == platform::keys::kEscape || key == platform::keys::kEnter) return After::RedrawBar;
    // The length test comes first because key[0] needs a character and a key string need not hold
    // exactly one.
    if (key.size() != 1 || std::string("MLFIW").find(key[0]) == std::string::npos) continue;
    if (key == "W") {
      // Escape at the second question returns to the first one, while Enter accepts the present
      // diameter units. d.units is written after both questions, so backing out changes neither
      // setting.
      bool backToFirst = false;
      for (;;) {
        ui::clearSpan(c, 23, 2, 78);
        printWithKeys(program, 23, 3,
                      {"Units for wire and radial diameter: mi", "L", "limeters, ", "I", "nches, ",
                       "W", "avelengths? "});
        c.screen.setCursorVisible(true);
        const std::string second = ui::readKey(c);
        if (second == platform::keys::kEscape) {
          backToFirst = true;
          break;
        }
        if (second == platform::keys::kEnter) break;
        if (second == "L" || second == "I" || second == "W") {
          d.wavelengthDiameterUnits = second[0];
          break;
        }
      }
      if (backToFirst) continue;
    }
    d.units = key[0];
    break;
  }
  applyUnitsEverywhere(program);
  // The frequency item is repainted without flashing, as it was not the value edited; the units
  // item flashes through changed().
  showMainMenuValue(program, "FR", false);
  return changed(program, "UN");
}

After editWireLoss(Program& program) {
  ui::Console& c = program.console;
  auto& d = program.description;
  for (;;) {
    ui::clearPromptArea(c, true);
    printWithKeys(
        program, 22, 3,
        {"Wire loss: ", "Z", "ero, ", "C", "opper, ", "A", "luminum, ", "U", "ser defined? "});
    c.screen.setCursorVisible(true);
    const std::string key = ui::readKey(c);
    if (key == platform::keys::kEscape || key == platform::keys::kEnter) return After::RedrawBar;
    if (key == "Z" || key == "C" || key == "A") {
      d.resistivity = key == "Z"   ? 0.0f
                      : key == "C" ? description::kCopperResistivity
                                   : description::kAluminumResistivity;
      // The presets also reset the permeability, or the value of an earlier user-defined material
      // would remain in force.
      d.relativePermeability = 1.0f;
      break;
    }
    if (key == "U") {
      if (!editor::askWireMaterial(c, d)) return After::RedrawBar;
      break;
    }
  }
  // The stage passed to invalidate depends on where a value enters the calculation: MatrixValid
  // for wire loss, CurrentsValid for angles, range and step, PatternValid for the analysis
  // resolution.
  program.state.invalidate(CalcState::MatrixValid);
  return changed(program, "WL");
}

After editGroundType(Program& program) {
  auto& d = program.description;
  const editor::GroundTypeChange change = editor::askGroundType(
      program.console, d, program.layout, program.editor, program.state.calcState);
  // The range is computed again even when no change is reported below.
  program.range = description::computedRange(d.pattern);
  if (!change.changed) return After::RedrawBar;
  // Going to or from free space calls for a new geometry check and a fresh antenna view.
  if (change.freeSpaceInvolved) {
    program.state.geometryCheckDone = false;
    program.state.antennaViewReset = true;
  }
  // Real ground starts with the configured constants in its first medium, whose boundary and
  // height are set to zero. The test for an empty list protects media[0].
  if (d.groundType == description::GroundType::Real && !d.media.empty()) {
    d.media[0].conductivity = program.cfgWorking.conductivity;
    d.media[0].dielectricConstant = program.cfgWorking.dielectric;
    d.media[0].boundaryCoord = 0;
    d.media[0].height = 0;
  }
  // If the check fails, the single-item repaints below are skipped in favour of a full redraw.
  if (!checkGroundPlane(program)) return After::RedrawAll;
  redrawMainMenuItem(program, "GD", false);
  showMainMenuValue(program, "PR", false);
  return changed(program, "GT");
}

// The fixed angle and range of the plot type not in use are parked in otherPlotType. Swapping
// gives each type its own settings back: with 10 in use and 90 parked, one toggle uses 90 and
// parks 10, and the next reverses it.
After togglePlotType(Program& program) {
  auto& p = program.description.pattern;
  auto& other = program.state.otherPlotType;
  p.plotType = p.plotType == description::PlotType::Azimuth ? description::PlotType::Elevation
                                                            : description::PlotType::Azimuth;
  std::swap(p.fixedAngle, other.fixedAngle);
  std::swap(p.rangeStart, other.rangeStart);
  std::swap(p.rangeStop, other.rangeStop);
  std::swap(p.rangeMode, other.rangeMode);
  // Runs after the swap because it works on the plot type and range mode now in force.
  program.range = description::applyFullRange(p, program.description.groundType);
  program.state.invalidate(CalcState::CurrentsValid);
  redrawMainMenuItem(program, "PA", false);
  showMainMenuValue(program, "PR", false);
  return changed(program, "PT");
}

After editFixedAngle(Program& program) {
  auto& p = program.description.pattern;
  // An azimuth plot is taken at a fixed elevation, so the prompt names the opposite of the plot
  // type.
  const std::string prompt =
      std::string(p.plotType == description::PlotType::Azimuth ? "Elevation" : "Azimuth") +
      " angle (deg.)? ";
  // The name used in error messages is the prompt up to " (", for example "Elevation angle".
  const auto value = askNumber(program, prompt.substr(0, prompt.find(" (")), prompt, anyValue);
  if (!value) return After::RedrawBar;
  p.fixedAngle = description::wrapAngle360(float(*value));
  program.state.invalidate(CalcState::CurrentsValid);
  return changed(program, "PA");
}

After editRange(Program& program) {
  ui::Console& c = program.console;
  auto& p = program.description.pattern;
  for (;;) {
    ui::clearPromptArea(c, true);
    // F is one of the terminators, so it ends the input at once without Enter.
    const ui::FieldsInput fields =
        ui::readFields(c, true, 22, 2, "Start, stop angles (deg.) or 'F' for full pattern? ",
                       ui::kEscapeEnter + "F", "-", {{"Start angle", "Stop angle"}});
    if (fields.terminator == "F") {
      p.rangeMode = 'F';
      break;
    }
    if (fields.terminator == platform::keys::kEscape || fields.count == 0) return After::RedrawBar;
    // A single angle is not enough and the prompt is repeated. With two fields, one left blank
    // keeps its former value: a blank start with a stop of 90 changes rangeStop alone.
    if (fields.count < 2) continue;
    if (fields.hasText(0)) p.rangeStart = float(fields.values[0]);
    if (fields.hasText(1)) p.rangeStop = float(fields.values[1]);
    p.rangeMode = 'P';
    break;
  }
  program.range = description::applyFullRange(p, program.description.groundType);
  program.state.invalidate(CalcState::CurrentsValid);
  return changed(program, "PR");
}

After editStepSize(Program& program) {
  // An entry of 0.01 is refused with the bound shown and a beep; 0 or -1 gets an empty reason and
  // is simply asked again.
  const auto value =
      askNumber(program, "Step size", "Step size (deg.)? ", positiveAngleStep, angleStepReason);
  if (!value) return After::RedrawBar;
  program.description.pattern.stepSize = float(*value);
  program.state.invalidate(CalcState::CurrentsValid);
  return changed(program, "SS");
}

After editSwrZ0(Program& program) {
  const auto value = askNumber(program, "Z0", "Z0 (ohms) for SWR outputs? ", storableImpedance);
  if (!value) return After::RedrawBar;
  program.description.swrZ0 = float(*value);
  return changed(program, "SZ");
}

After editAnalysisResolution(Program& program) {
  const auto value = askNumber(program, "Analysis resolution", "Analysis resolution (deg.)? ",
                               positiveAngleStep, angleStepReason);
  if (!value) return After::RedrawBar;
  program.description.pattern.analysisResolution = float(*value);
  program.state.invalidate(CalcState::PatternValid);
  return changed(program, "AR");
}

// The outer ring is stored as an absolute level, so a fixed ring moves with the reference and
// keeps its relative value. With reference 0 and ring 10, a new reference of 2 moves the ring to
// 12, still 10 above the reference.
After editReference(Program& program) {
  auto& p = program.description.pattern;
  // A reference that would move a fixed outer ring beyond the range of a single is asked
  // again.
  const auto ringStaysFinite = [&p](double v) {
    return p.outerRing == description::kAutomaticOuterRing ||
           std::isfinite(p.outerRing + (float(v) - p.referenceDb));
  };
  const auto value = askNumber(program, "Reference value", "Plot/analysis reference value (dBi)? ",
                               ringStaysFinite);
  if (!value) return After::RedrawBar;
  const float newReference = float(*value);
  // The automatic setting is a marker value and must not be shifted. The shift needs the old
  // reference, so it comes before the assignment below.
  if (p.outerRing != description::kAutomaticOuterRing) {
    p.outerRing += newReference - p.referenceDb;
  }
  p.referenceDb = newReference;
  program.state.referenceLabel = newReference != 0 ? "dBref" : "dBi";
  showMainMenuValue(program, "OR", false);
  return changed(program, "RF");
}

// Has its own loop because the letter A is a valid answer here, which askNumber would refuse as
// not a number.
After editOuterRing(Program& program) {
  ui::Console& c = program.console;
  auto& p = program.description.pattern;
  for (;;) {
    ui::clearPromptArea(c, true);
    c.print(program.state.referenceLabel +
            " value of outer ring of plot ('A' for automatic scaling)? ");
    ui::NumberLine number;
    number.name = "Outer ring";
    number.messageColumn = 3;
    number.takes = [](const std::string& text) { return text[0] == 'A'; };  // automatic
    const ui::LineInput line = ui::readNumberLine(c, number);
    const std::string text = upperTrim(line.text);
    if (line.terminator == platform::keys::kEscape || text.empty()) return After::RedrawBar;
    if (text[0] == 'A') {
      p.outerRing = description::kAutomaticOuterRing;
      break;
    }
    const double value = numericValue(text);
    // The sum is tested because two finite floats can add up to infinity. An entry of 10 with a
    // reference of 2 is stored as 12.
    if (!std::isfinite(float(value) + p.referenceDb)) continue;
    p.outerRing = float(value) + p.referenceDb;
    break;
  }
  return changed(program, "OR");
}

After toggleFields(Program& program) {
  auto& p = program.description.pattern;
  // A value other than 'T' also turns into 'T'. Calculated results are kept, since only the choice
  // of fields to plot changes.
  p.fieldsToPlot = p.fieldsToPlot == 'T' ? 'A' : 'T';
  return changed(program, "FI");
}

}  // namespace tarvo::shell
