/*
 * Runs the options menu: a table gives each option its row, code and label, and a loop reads a
 * code, changes the setting behind it and flashes the new value. Changes take effect in memory at
 * once, while the configuration file is written only by the MP command. Settings with wider
 * effects get an extra step in their branch: paths are applied, and the wire correction also
 * invalidates calculated results. Prompts share rows 23 and 24 with the hints, so the loop clears
 * both rows and prints the hints again after each accepted option.
 */
#include "shell/options_menu.h"

#include <filesystem>

#include "description/number_text.h"
#include "shell/array_files.h"
#include "shell/description_files.h"
#include "shell/menu_screen.h"
#include "ui/input.h"
#include "ui/messages.h"
#include "ui/screen_ops.h"

namespace tarvo::shell {

namespace {

constexpr int kValueColumn = 32;
// Longest path that is stored, counted after normalisation; it is also the typing limit at the
// path prompt.
constexpr int kPathField = 64;

struct OptionItem {
  int row;
  const char* code;
  const char* label;
  // Hides the code letters in TraceView; the label and the value are still drawn.
  bool blankInTraceView;
};

const OptionItem kOptions[] = {
    {9, "AD", "ABBREV DESC UNDER PLOT", false},
    {10, "VD", ".VD FILE PATH", false},
    {11, "ZE", "ZEBU TEMP FILES PATH", true},
    {12, "OF", "OUTPUT FILE PATH", true},
    {13, "MS", "MICROSMITH FILE PATH", true},
    {14, "GC", "DEFAULT GND CONSTANTS", true},
    {15, "GS", "GRID STYLE", false},
    {16, "LF", "LAST FILE", true},
    {17, "OA", "OUTER RING AUTO", false},
    {18, "PQ", "PRINT QUAL", false},
    {19, "PS", "PLOT STYLE", false},
    {20, "TU", "TABLE UNITS", false},
    {21, "PC", "PARALLEL WIRE CORR", false},
};

// Hides options that need something this run does not have. An unknown code also gives true, so
// callers must catch those themselves, as findOption and the last branch of the menu loop do.
bool itemShown(const Program& program, const std::string& code) {
  if (code == "ZE") return program.state.zebuAvailable;
  if (code == "PQ") return program.state.printerName == "EPS24";
  return true;
}

// Cut to the 48 columns from 32 to 79 for display only; the stored path keeps its full length.
std::string pathText(const std::string& path) {
  return path.empty() ? "Current directory" : path.substr(0, 48);
}

std::string optionValue(const Program& program, const std::string& code) {
  const Cfg& cfg = program.cfg;
  if (code == "AD") return cfg.abbrevDescUnderPlot == 1 ? "Yes" : "No";
  if (code == "VD") return pathText(cfg.descriptionPath);
  if (code == "ZE") return pathText(cfg.zebuTempPath);
  if (code == "OF") return pathText(cfg.outputPath);
  if (code == "MS") return pathText(cfg.microSmithPath);
  // These two come from the working record, where askGroundConstants puts them, not from cfg like
  // the other values.
  if (code == "GC") {
    return "Cond. =" + standardNumber(program.cfgWorking.conductivity) +
           " S/m    Diel. const. =" + standardNumber(program.cfgWorking.dielectric);
  }
  if (code == "GS") return cfg.gridStyle == 1 ? "Linear dB" : "ARRL";
  if (code == "LF")
    return cfg.lastFileArrays != 0 ? "Save all calculated arrays" : "Save description only";
  if (code == "OA") return cfg.outerRingAuto == 1 ? "Pattern max" : "Whole number";
  if (code == "PQ") return cfg.printQuality == 1 ? "High Res." : "Draft";
  if (code == "PS") return cfg.plotStyle == 1 ? "Plain" : "Standard";
  // Any value other than 1 or 2 shows as dBref, which askTableUnits stores as 0.
  if (code == "TU") {
    return cfg.tableUnits == 1   ? "mV/m for 1 kW at 1 mile"
           : cfg.tableUnits == 2 ? "mV/m for 1 kW at 1 km"
                                 : "dBref";
  }
  if (code == "PC") return cfg.parallelWireCorrOff != 0 ? "OFF" : "ON";
  return {};
}

// Null for a code that is not in the table, such as "MP", which is a command without a value to
// show.
const OptionItem* findOption(const std::string& code) {
  for (const OptionItem& item : kOptions) {
    if (code == item.code) return &item;
  }
  return nullptr;
}

void showOption(Program& program, const std::string& code, bool flash) {
  const OptionItem* item = findOption(code);
  if (item == nullptr || !itemShown(program, code)) return;
  showMenuValue(program, item->row, kValueColumn, 79, optionValue(program, code), flash);
}

void drawOptionsMenu(Program& program) {
  ui::Console& c = program.console;
  drawMenuFrame(program, 22);
  c.printAt(6, 3, "The following choices remain in effect until changed or until the");
  c.printAt(7, 3, "program is ended.");
  for (const OptionItem& item : kOptions) {
    // Rows are fixed in the table, so a hidden option leaves its row empty and the others do not
    // move up.
    if (!itemShown(program, item.code)) continue;
    drawMenuItem(program, item.row, 3, item.code, item.label, item.blankInTraceView);
    showOption(program, item.code, false);
  }
  if (!program.state.traceViewMode) {
    printWithKeys(program, 24, 4, {"(", "M", "ake changes ", "P", ")ermanent"});
  }
  printWithKeys(program, 24, 47, {"", "<ESC>", " to return to Main Menu"});
}

// Row 24 is cleared only to column 75 because the command field starts at 76. The hints on that
// row go too, so they have to be printed again afterwards.
void clearOptionPrompt(Program& program) {
  ui::clearSpan(program.console, 23, 2, 79);
  ui::clearSpan(program.console, 24, 2, 75);
}

// Asks for a path; the new path, or nothing when left unchanged.
std::optional<std::string> askPath(Program& program, const std::string& what) {
  ui::Console& c = program.console;
  for (;;) {
    clearOptionPrompt(program);
    c.at(23, 3);
    c.screen.setCursorVisible(true);
    c.print(what + " file path (space = cur. dir.): ");
    ui::LineField field;
    field.limit = kPathField;
    const ui::LineInput line = ui::readLine(c, ui::kEscapeEnter, 0, field);
    c.screen.setCursorVisible(false);
    // Escape and a bare Enter both keep the old path. A typed space is not empty, so it goes on to
    // enteredPath and selects the current directory.
    if (line.terminator == platform::keys::kEscape || line.text.empty()) return std::nullopt;
    if (auto path = enteredPath(line.text)) return path;
    clearOptionPrompt(program);
    ui::errorBeep(c);
    c.colour(ui::kWarningColour);
    c.printAt(23, 3, "A path may have at most 64 characters.");
    c.normal();
    ui::delaySeconds(c, 2.0);
  }
}

// Moves the large-model program's matrix files to a new temporary path. True when a
// message screen was shown (the path then stays).
bool changeZebuTempPath(Program& program, const std::string& newPath) {
  // The files are moved before the path changes, so a move that ends in a message leaves the
  // configuration pointing at the old directory.
  if (moveZebuFiles(program, newPath)) return true;
  program.cfg.zebuTempPath = newPath;
  program.applyConfiguredPaths();
  return false;
}

// Asks until both values are valid or the user leaves with Escape or an empty entry. The two are
// stored together, so a rejected pair changes neither.
void askGroundConstants(Program& program) {
  for (;;) {
    clearOptionPrompt(program);
    const ui::FieldsInput fields =
        ui::readFields(program.console, true, 23, 2,
                       "Default ground conductivity (S/m) (>0), diel. const. (>=1)? ",
                       ui::kEscapeEnter, "-", {{"Ground conductivity", "Diel. const."}});
    if (fields.terminator == platform::keys::kEscape || fields.count == 0) return;
    // One value alone, or a blank in either place, asks again without a message.
    if (fields.count != 2 || !fields.hasText(0) || !fields.hasText(1)) continue;
    // Checked as the singles they are kept in (1E-50 would be a conductivity of 0).
    const float conductivity = float(fields.values[0]);
    const float dielectric = float(fields.values[1]);
    if (conductivity > 0 && dielectric >= 1) {
      program.cfgWorking.conductivity = conductivity;
      program.cfgWorking.dielectric = dielectric;
      return;
    }
  }
}

// Enter and Escape keep the present units; a key that is not one of the three choices repeats the
// question.
void askTableUnits(Program& program) {
  ui::Console& c = program.console;
  for (;;) {
    clearOptionPrompt(program);
    printWithKeys(
        program, 23, 3,
        {"  ", "d", "Bref, mV/m for 1 kW @ 1 ", "m", "i, mV/m for 1 kW @ 1 ", "k", "m? "});
    c.screen.setCursorVisible(true);
    const std::string key = ui::readKey(c);
    c.screen.setCursorVisible(false);
    if (key == platform::keys::kEscape || key == platform::keys::kEnter) return;
    if (key == "D")
      program.cfg.tableUnits = 0;
    else if (key == "M")
      program.cfg.tableUnits = 1;
    else if (key == "K")
      program.cfg.tableUnits = 2;
    else
      continue;
    return;
  }
}

// Writes the current settings to the configuration file. The first message call acts as a check:
// if it shows its screen, nothing is written.
void makePermanent(Program& program) {
  ui::MessageArgs args;
  args.text = kConfigFileName;
  args.required = 519;
  if (ui::showMessage(program.console, program.files, ui::Message::kCannotSaveInCurrentDirectory,
                      args)
          .shown)
    return;
  const int status =
      writeConfig(program.files, kConfigFileName, 1, program.cfg, program.cfgWorking);
  // The write itself failed: the same message is used again, now with the status of the write and
  // marked as already checked.
  if (status != 0) {
    args.status = status;
    args.alreadyChecked = true;
    ui::showMessage(program.console, program.files, ui::Message::kCannotSaveInCurrentDirectory,
                    args);
    return;
  }
  // Updated only after a successful write, so this copy keeps matching the record in the file.
  program.storedRecord1 = {program.cfg, program.cfgWorking};
  ui::showMessage(program.console, program.files, ui::Message::kDefaultsSaved);
}

bool refusedInTraceView(const std::string& code) {
  return code == "GC" || code == "LF" || code == "ZE" || code == "MP";
}

}  // namespace

std::optional<std::string> enteredPath(const std::string& typed) {
  const std::string path = normalisePath(typed);
  // Measured after normalising, which can lengthen the text: 64 typed characters that gain a
  // trailing "/" make 65 and are refused.
  if (path.size() > std::size_t(kPathField)) return std::nullopt;
  return path;
}

After optionsMenu(Program& program) {
  auto& cfg = program.cfg;
  auto& s = program.state;
  drawOptionsMenu(program);
  for (;;) {
    const Command command = readCommand(program);
    // The only way out of the loop; the caller has to redraw because this menu has replaced its
    // screen.
    if (command.terminator == platform::keys::kEscape) return After::RedrawAll;
    const std::string& code = command.text;
    bool messageShown = false;
    // Refused codes go straight back to reading, with no message and no redraw.
    if (s.traceViewMode && refusedInTraceView(code)) continue;
    if (!itemShown(program, code) && code != "MP") continue;
    if (code == "AD") {
      // Any value but 1 counts as off and becomes 1; the other 0/1 switches below work the same
      // way.
      cfg.abbrevDescUnderPlot = cfg.abbrevDescUnderPlot == 1 ? 0 : 1;
    } else if (code == "VD") {
      const auto path = askPath(program, "Ant. description (.VD)");
      if (path) {
        cfg.descriptionPath = *path;
        program.applyConfiguredPaths();
        s.offerFileNameOnSave = false;
      }
    } else if (code == "ZE") {
      if (const auto path = askPath(program, "Zebu temp")) {
        messageShown = changeZebuTempPath(program, *path);
      }
    } else if (code == "OF") {
      if (const auto path = askPath(program, "Output data")) cfg.outputPath = *path;
      program.applyConfiguredPaths();
    } else if (code == "MS") {
      if (const auto path = askPath(program, "MicroSmith Gamma (.GAM)")) cfg.microSmithPath = *path;
      program.applyConfiguredPaths();
    } else if (code == "GC") {
      askGroundConstants(program);
    } else if (code == "GS") {
      cfg.gridStyle = cfg.gridStyle == 1 ? 0 : 1;
    } else if (code == "LF") {
      // Any nonzero value counts as on, but on is stored as -1: a 1 goes to 0, and the next change
      // gives -1.
      cfg.lastFileArrays = cfg.lastFileArrays != 0 ? 0 : -1;
    } else if (code == "OA") {
      cfg.outerRingAuto = cfg.outerRingAuto == 1 ? 0 : 1;
    } else if (code == "PQ") {
      cfg.printQuality = cfg.printQuality == 1 ? 0 : 1;
    } else if (code == "PS") {
      cfg.plotStyle = cfg.plotStyle == 1 ? 0 : 1;
    } else if (code == "TU") {
      askTableUnits(program);
    } else if (code == "PC") {
      cfg.parallelWireCorrOff = cfg.parallelWireCorrOff != 0 ? 0 : -1;
      // With the correction off the constant is fixed at 1.1; turning it on brings back the value
      // kept in closeWireConstOn. Results calculated with the previous constant no longer apply,
      // hence the invalidation.
      s.closeWireConst = cfg.parallelWireCorrOff != 0 ? 1.1f : s.closeWireConstOn;
      s.invalidate(CalcState::NothingValid);
    } else if (code == "MP") {
      makePermanent(program);
      // The message screens have covered the menu, and no option has changed, so it is redrawn
      // whole and the flash is skipped.
      drawOptionsMenu(program);
      continue;
    } else {
      continue;
    }
    // The order matters: a full redraw would wipe out anything printed earlier, so it comes first,
    // then the prompt rows are restored, and the value is flashed last. A cancelled prompt also
    // passes here and flashes the unchanged value.
    if (messageShown) drawOptionsMenu(program);
    clearOptionPrompt(program);
    if (!s.traceViewMode)
      printWithKeys(program, 24, 4, {"(", "M", "ake changes ", "P", ")ermanent"});
    printWithKeys(program, 24, 47, {"", "<ESC>", " to return to Main Menu"});
    showOption(program, code, true);
  }
}

}  // namespace tarvo::shell
