/*
 * Runs the frequency-sweep menu as one loop that reads a command, changes the sweep settings in
 * program.state.sweep and repaints what changed. The rows on screen come from one table, and their
 * texts are built afresh from the program's state, so a setting has to be stored before its row is
 * shown. Rows 23 and 24 are shared by the key hints, prompts, notices and warnings, and the hints
 * are put back after use. Commands that hand the whole screen to a dialog or viewer are followed
 * by a full redraw. Leaving with <ESC> depends on checks that an enabled sweep has something to
 * save.
 */
#include "shell/sweep_menu.h"

#include <cmath>

#include "description/number_text.h"
#include "report/file_dialog.h"
#include "screens/keyboard.h"
#include "shell/menu_screen.h"
#include "shell/size_estimates.h"
#include "shell/sweep_summary_screen.h"
#include "ui/checklist.h"
#include "ui/input.h"
#include "ui/messages.h"
#include "ui/screen_ops.h"
#include "ui/text_viewer.h"

namespace tarvo::shell {

namespace {

constexpr int kLastColumn = 79;
constexpr double kNoticeSeconds = 2.0;

// One row of the menu. On rows with a command, code and value are the same text, which lets the
// command loop pass a typed code straight to showValue.
struct SweepItem {
  int row;
  const char* code;  // "" for the rows without a command
  int labelColumn;
  const char* label;
  const char* value;  // the key of sweepMenuValueText
  int valueColumn;
};

// START and STEP have no code because FL edits all three range values at once. The space after
// \xC0 is needed: an F directly behind it would be read as another hex digit of the escape.
const SweepItem kItems[] = {
    {8, "FO", 3, "FREQUENCY SWEEP", "FO", 31},
    {9, "", 8, "\xDA START FREQUENCY", "START", 30},
    {10, "FL", 3, "\xC4\xC5 STOP FREQUENCY", "FL", 30},
    {11, "", 8, "\xC0 FREQUENCY STEP", "STEP", 30},
    {12, "PN", 3, "PAT PLOT FILES NAME", "PN", 31},
    {13, "SN", 3, "MICROSMITH FILE NAME", "SN", 31},
    {14, "FN", 3, "FREQ SWP FILE NAME", "FN", 31},
    {15, "SU", 3, "LAST SWEEP SUMMARY", "SU", 31},
};

// The order is tied to the flag bits: entry i belongs to bit 2 * (i + 1), so "Pattern table" is
// bit 2 and "Pattern analysis" is bit 10. Reordering the texts would put the marks beside the
// wrong ones.
const char* const kContents[] = {"Pattern table", "Source data (incl SWR)", "Load data", "Currents",
                                 "Pattern analysis"};

bool bit(const SweepSettings& sweep, int b) { return ui::testBit(sweep.flags, b); }

std::string frequencyText(float value, bool noSweepWhenNotPositive) {
  std::string text = standardNumber(value) + " MHz.";
  // Written as a negated comparison so that a NaN also gets the suffix.
  if (noSweepWhenNotPositive && !(value > 0)) text += " (no sweep)";
  return text;
}

const SweepItem* findItem(const std::string& value) {
  for (const SweepItem& item : kItems) {
    if (value == item.value) return &item;
  }
  return nullptr;
}

// Draws nothing when the key is not in the table.
void showValue(Program& program, const std::string& value, bool flash) {
  if (const SweepItem* item = findItem(value)) {
    showMenuValue(program, item->row, item->valueColumn, kLastColumn,
                  sweepMenuValueText(program, value), flash);
  }
}

void showRange(Program& program, bool flash) {
  // FO is included because a new range can also switch the sweep on or off.
  for (const char* value : {"FO", "START", "FL", "STEP"}) showValue(program, value, flash);
}

void drawCommandRows(Program& program) {
  ui::Console& c = program.console;
  c.normal();
  ui::clearSpan(c, 23, 2, kLastColumn);
  ui::clearSpan(c, 24, 2, 75);
  printWithKeys(program, 23, 3,
                {"(", "DE", ")lete, (", "BR", ")owse freq sweep file, (", "SU",
                 ")mmary and charts of the last sweep"});
  // The empty first piece keeps <ESC> in second place, where the other calls have their keys.
  printWithKeys(program, 24, 47, {"", "<ESC>", " to return to Main Menu"});
}

void drawSweepMenu(Program& program) {
  ui::Console& c = program.console;
  drawMenuFrame(program, 22);
  c.printAt(6, 3, "These remain in effect until a new file is recalled or TARVO is ended.");
  for (const SweepItem& item : kItems) {
    if (*item.code != '\0') {
      drawMenuItem(program, item.row, item.labelColumn, item.code, item.label, false);
    } else {
      c.normal();
      c.printAt(item.row, item.labelColumn, std::string(item.label) + ":");
    }
    showValue(program, item.value, false);
  }
  drawMenuItem(program, 16, 3, "SF", "SAVE IN FREQ SWP FILE", false);
  for (int i = 0; i < 5; ++i) {
    c.printAt(17 + i, 25, kContents[i]);
    // i runs from 0 to 4, which gives bits 2, 4, 6, 8 and 10.
    c.printAt(17 + i, 58, bit(program.state.sweep, 2 * (i + 1)) ? "\xFB" : " ");
  }
  drawCommandRows(program);
}

// A notice in colour 15 at row 23, column 3, for two seconds.
void showNotice(Program& program, const std::string& text) {
  ui::Console& c = program.console;
  ui::clearSpan(c, 23, 2, kLastColumn);
  ui::clearSpan(c, 24, 2, 75);
  c.colour(ui::kWarningColour);
  c.printAt(23, 3, text);
  c.normal();
  // The text is still on the rows after the delay, so callers follow the notice with
  // drawCommandRows.
  ui::delaySeconds(c, kNoticeSeconds);
}

// Two lines in colour 15 until a key is pressed.
void showWarning(Program& program, const std::string& first, const std::string& second) {
  ui::Console& c = program.console;
  ui::clearSpan(c, 23, 2, kLastColumn);
  ui::clearSpan(c, 24, 2, 75);
  ui::errorBeep(c);
  c.colour(ui::kWarningColour);
  c.printAt(23, 3, first);
  c.printAt(24, 3, second);
  c.normal();
  // The key is read and dropped, so an <ESC> pressed here does not also leave the menu.
  ui::readKey(c);
  drawCommandRows(program);
}

// The working frequency follows the sweep's start; results of another frequency are gone.
void setWorkingFrequency(Program& program, float frequency) {
  auto& s = program.state;
  // The comparison has to come before the new frequency is set. An unchanged frequency keeps the
  // results already calculated.
  if (s.workingFrequency != frequency) s.invalidate(CalcState::NothingValid);
  program.setWorkingFrequency(frequency);
}

// Switching on needs a usable range; switching off is not checked.
void toggleSweep(Program& program) {
  auto& sweep = program.state.sweep;
  if (!sweep.on()) {
    const std::string refusal = sweepRangeRefusal(sweep);
    if (!refusal.empty()) {
      showNotice(program, refusal);
      drawCommandRows(program);
      return;
    }
  }
  sweep.flags = ui::toggleBit(sweep.flags, kSweepOnBit);
  showValue(program, "FO", true);
}

// The entry is built up in a copy, so a return before the copy is stored leaves the old range and
// flags untouched.
void editRange(Program& program) {
  ui::Console& c = program.console;
  auto& sweep = program.state.sweep;
  ui::clearSpan(c, 23, 2, kLastColumn);
  ui::clearSpan(c, 24, 2, 75);
  const ui::FieldsInput fields =
      ui::readFields(c, true, 23, 3, "Freq. start, stop, step (MHz)? ", ui::kEscapeEnter, ",",
                     {{"Start frequency", "Stop frequency", "Frequency step"}});
  c.screen.setCursorVisible(false);
  drawCommandRows(program);
  // Three fields are required, but they may be blank: a blank one keeps its old value.
  if (fields.terminator == platform::keys::kEscape || fields.count != 3) return;
  SweepSettings next = sweep;
  if (fields.hasText(0)) {
    next.start = float(fields.values[0]);
    // A start that is not above 0 drops the whole entry without a message. A stop or step of 0 is
    // accepted below and switches the sweep off.
    if (!(next.start > 0)) return;
  }
  if (fields.hasText(1)) next.stop = float(fields.values[1]);
  if (fields.hasText(2)) next.step = float(fields.values[2]);
  // Exchanged only as a range: a stop of 0 or less means there is none.
  if (next.start > next.stop && next.stop > 0) std::swap(next.start, next.stop);
  // Too many frequencies reject the entry, unlike a stop or step that is not positive, which is
  // stored.
  if (sweepFrequencyCount(next) > kMaxSweepFrequencies) {
    showNotice(program, sweepRangeRefusal(next));
    drawCommandRows(program);
    return;
  }
  // A usable range switches the sweep on by itself, without FO.
  next.flags = sweepRangeRefusal(next).empty() ? ui::setBit(next.flags, kSweepOnBit)
                                               : ui::clearBit(next.flags, kSweepOnBit);
  // Must be worked out before the settings are replaced. The start can change without being typed:
  // with a start of 14, a blank start and a stop of 13.5 are exchanged, so the start becomes 13.5.
  // A start typed again with the same value counts too, since the working frequency may differ
  // from it.
  const bool newStart = fields.hasText(0) || next.start != sweep.start;
  sweep = next;
  if (newStart) setWorkingFrequency(program, sweep.start);
  showRange(program, true);
}

// What differs between PN, SN and FN. The name points into the program's state, so writing through
// it changes the setting itself.
struct NamedOutput {
  std::string* name;
  int bit;
  std::string kind;       // of the file dialog
  std::string directory;  // where the dialog lists
};

// Any code other than PN and SN gives the FN output, so callers must pass one of the three.
NamedOutput namedOutput(Program& program, const std::string& code) {
  auto& s = program.state;
  if (code == "PN") return {&s.sweep.patternPlotName, kPatternPlotsBit, "FT", s.descriptionPath};
  if (code == "SN") return {&s.sweep.microSmithName, kMicroSmithBit, "M", s.microSmithPath};
  return {&s.sweep.sweepFileName, kSweepFileBit, "F", s.outputPath};
}

// The impedance level of the MicroSmith files; false on <ESC>.
bool askImpedanceLevel(Program& program) {
  ui::Console& c = program.console;
  auto& sweep = program.state.sweep;
  const std::string z0 = trimText(standardNumber(program.description.swrZ0));
  for (;;) {
    c.normal();
    c.screen.clear();
    printWithKeys(program, 10, 3,
                  {"Impedance level: ", "5", "0 ohms, ", "A", "lt Z0 (" + z0 + " ohms) [50]? "});
    c.screen.setCursorVisible(true);
    const std::string key = ui::upperKey(ui::readKey(c));
    c.screen.setCursorVisible(false);
    // Leaves the impedance level as it was.
    if (key == platform::keys::kEscape) return false;
    // <Enter> takes the 50 offered in brackets; keys that are not offered ask the question again.
    if (key == platform::keys::kEnter || key == "5") {
      sweep.microSmithZ0 = 50.0f;
    } else if (key == "A") {
      sweep.microSmithZ0 = program.description.swrZ0;
    } else {
      continue;
    }
    // Catches a description whose Z0 is 0: "A" then gives 50 ohms.
    if (sweep.microSmithZ0 == 0) sweep.microSmithZ0 = 50.0f;
    return true;
  }
}

// PN, SN and FN. True when the menu must be drawn again (a dialog took the screen).
bool chooseOutputName(Program& program, const std::string& code) {
  ui::Console& c = program.console;
  auto& sweep = program.state.sweep;
  const NamedOutput output = namedOutput(program, code);
  // The delete question appears just for an output that is named and enabled; otherwise the dialog
  // opens at once. The returns inside this block give false because the menu is still on the
  // screen.
  if (!output.name->empty() && bit(sweep, output.bit)) {
    ui::clearSpan(c, 23, 2, kLastColumn);
    ui::clearSpan(c, 24, 2, 75);
    c.printAt(23, 3, "Enter 'x' to delete name, any other key to change name: ");
    c.screen.setCursorVisible(true);
    const std::string key = ui::upperKey(ui::readKey(c));
    c.screen.setCursorVisible(false);
    if (key == platform::keys::kEscape) {
      drawCommandRows(program);
      return false;
    }
    if (key == "X") {
      output.name->clear();
      sweep.flags = ui::clearBit(sweep.flags, output.bit);
      drawCommandRows(program);
      showValue(program, code, true);
      return false;
    }
  }
  // Goes round again only when <ESC> is pressed at the impedance question, which discards the name
  // just chosen. Leaving the dialog without a name ends the loop.
  for (;;) {
    report::FileDialogRequest request;
    request.mode = 'S';
    request.kind = output.kind;
    request.directory = output.directory;
    const report::FileDialogResult chosen = report::fileDialog(c, program.files, request);
    if (!chosen.name.empty()) {
      *output.name = chosen.name;
      if (code == "SN" && !askImpedanceLevel(program)) {
        output.name->clear();
        continue;
      }
    }
    break;
  }
  // The flag follows the name. A dialog left without a choice keeps an earlier name, and its
  // output is then enabled; after a discarded SN name the output is off.
  sweep.flags = output.name->empty() ? ui::clearBit(sweep.flags, output.bit)
                                     : ui::setBit(sweep.flags, output.bit);
  return true;
}

void chooseContents(Program& program) {
  auto& sweep = program.state.sweep;
  // The callback repaints the FN row, whose text carries a hint while no contents are selected.
  ui::selectChecklist(program.console, sweep.flags,
                      [&program] { showValue(program, "FN", false); });
  drawCommandRows(program);
}

void browseSweepFile(Program& program) {
  ui::Console& c = program.console;
  report::FileDialogRequest request;
  request.mode = 'B';
  request.kind = "F";
  request.directory = program.state.outputPath;
  const report::FileDialogResult chosen = report::fileDialog(c, program.files, request);
  if (chosen.name.empty()) return;
  const int status = ui::viewTextFile(c, program.files, chosen.name);
  if (status != platform::file_status::kOk) {
    c.normal();
    c.screen.clear();
    ui::showFileError(c, status);
  }
}

void deleteSweepFiles(Program& program) {
  const report::FileDialogRequest request{
      .mode = 'D', .kind = "FT", .directory = program.state.descriptionPath, .defaultName = ""};
  // The body is empty because the dialog does the work; it is opened again until it returns no
  // name.
  while (!report::fileDialog(program.console, program.files, request).name.empty()) {
  }
}

// The checks before the menu returns; true when it may.
bool mayReturn(Program& program) {
  const auto& sweep = program.state.sweep;
  if (!sweep.on()) return true;
  // A sweep that is on needs at least one of the three outputs.
  if (!bit(sweep, kPatternPlotsBit) && !bit(sweep, kSweepFileBit) && !bit(sweep, kMicroSmithBit)) {
    showWarning(program,
                "No data will be saved with the current choices. Turn freq swp off or choose",
                "'PN', 'SN', or 'FN' to enable one or more outputs. (Any key to continue)");
    return false;
  }
  // Applies even when PN or SN is enabled as well: a sweep file without contents blocks the
  // return.
  if (bit(sweep, kSweepFileBit) && (sweep.flags & kContentBits) == 0) {
    showWarning(program, "No items have been selected to save in the output file. Choose 'SF' to",
                "make selections. (Press any key to continue)");
    return false;
  }
  return true;
}

}  // namespace

std::string sweepRangeRefusal(const SweepSettings& sweep) {
  const auto usable = [](float v) { return std::isfinite(v) && v > 0; };
  // Tested first so that the frequency count is taken from finite, positive values; infinities and
  // NaN are refused here.
  if (!usable(sweep.start) || !usable(sweep.stop) || !usable(sweep.step)) {
    return "Start, stop, and step frequencies must be >0 before sweep can be enabled.";
  }
  if (sweepFrequencyCount(sweep) > kMaxSweepFrequencies) {
    return "A sweep may have at most " + countText(kMaxSweepFrequencies) +
           " frequencies: choose a larger step.";
  }
  return {};
}

std::string sweepMenuValueText(const Program& program, const std::string& item) {
  const SweepSettings& sweep = program.state.sweep;
  if (item == "FO") return sweep.on() ? "ON" : "OFF";
  if (item == "START") return frequencyText(sweep.start, false);
  if (item == "FL") return frequencyText(sweep.stop, true);
  if (item == "STEP") return frequencyText(sweep.step, true);
  if (item == "PN") {
    // A name alone is not enough: with its flag clear the output is shown as not saved.
    if (!bit(sweep, kPatternPlotsBit) || sweep.patternPlotName.empty()) {
      return "Pattern plots will not be saved";
    }
    // 43 characters and the 5 of the suffix make 48, which from column 31 end at column 78.
    return sweep.patternPlotName.substr(0, 43) + ".F(#)";
  }
  if (item == "SN") {
    if (!bit(sweep, kMicroSmithBit) || sweep.microSmithName.empty()) {
      return "MicroSmith files will not be saved";
    }
    // 38 characters and a suffix of 10 give the same 48.
    return sweep.microSmithName.substr(0, 38) + ".GAM, .DAT";
  }
  if (item == "SU") {
    // Describes the points of the last run, not the range now set. The empty case must return
    // before front() and back() are used.
    const auto& points = program.lastSweep.points;
    if (points.empty()) return "No sweep has been run";
    std::string text = countText(static_cast<long>(points.size())) +
                       (points.size() == 1 ? " frequency," : " frequencies,") +
                       standardNumber(points.front().frequencyMHz);
    if (points.size() > 1) text += " -" + standardNumber(points.back().frequencyMHz);
    // Cut to 44 so that " MHz" still fits within 48.
    return text.substr(0, 48 - 4) + " MHz";
  }
  if (item == "FN") {
    if (!bit(sweep, kSweepFileBit) || sweep.sweepFileName.empty()) {
      return "Frequency sweep data will not be saved";
    }
    std::string text = sweep.sweepFileName;
    if ((sweep.flags & kContentBits) == 0) text += "  - 'SF' to choose contents -";
    // The hint is 29 characters long, so a name of more than 19 pushes its end off the row.
    return text.substr(0, 48);
  }
  return {};
}

After sweepMenuCommand(Program& program) {
  auto& s = program.state;
  drawSweepMenu(program);
  for (;;) {
    const Command command = readCommand(program);
    const std::string& code = command.text;
    if (command.terminator == platform::keys::kEscape) {
      // A refused return stays in the loop; the warning has already restored the key hints.
      if (!mayReturn(program)) continue;
      // Off, the calculation is at the design frequency again.
      if (!s.sweep.on()) setWorkingFrequency(program, program.description.frequencyMHz);
      return After::RedrawAll;
    }
    if (code == "FO") {
      toggleSweep(program);
    } else if (code == "FL") {
      editRange(program);
    } else if (code == "PN" || code == "SN" || code == "FN") {
      if (chooseOutputName(program, code)) {
        drawSweepMenu(program);
      }
      // Needed after the full redraw too, as that paints the values without the flash.
      showValue(program, code, true);
    } else if (code == "SF") {
      chooseContents(program);
    } else if (code == "SU") {
      // With no points the command does nothing; the SU row already says that no sweep has been
      // run.
      if (!program.lastSweep.points.empty()) {
        showSweepSummary(program, "Sweep Menu");
        drawSweepMenu(program);
      }
    } else if (code == "BR") {
      browseSweepFile(program);
      drawSweepMenu(program);
    } else if (code == "DE") {
      deleteSweepFiles(program);
      drawSweepMenu(program);
    }
  }
}

}  // namespace tarvo::shell
