#include "shell/main_menu.h"

#include "shell/antenna_view_command.h"
#include <functional>
#include <map>

#include "description/derived_values.h"
#include "shell/antenna_view_command.h"
#include "shell/menu_screen.h"
#include "shell/options_menu.h"
#include "shell/sweep_menu.h"
#include "shell/print_commands.h"
#include "shell/file_commands.h"
#include "shell/source_load_commands.h"
#include "shell/wire_commands.h"
#include "shell/pre_calc_checks.h"
#include "shell/result_commands.h"
#include "shell/service_commands.h"
#include "shell/start_up.h"
#include "shell/trace_view.h"
#include "shell/value_commands.h"
#include "ui/input.h"
#include "description/number_text.h"
#include "ui/screen_ops.h"

namespace tarvo::shell {

namespace {


struct MenuItem {
  int row;
  int column;
  const char* code;
  int valueColumn;
  int lastColumn;
  bool blankInTraceView;
};

// The items in screen order; labels come from itemLabel (PA's depends on the plot type).
const MenuItem kItems[] = {
    {6, 3, "TI", 30, 79, true},   {7, 3, "FR", 29, 79, true},   {9, 3, "WI", 29, 51, true},
    {9, 52, "WL", 67, 79, true},  {10, 3, "SO", 29, 51, true},  {10, 52, "UN", 67, 79, true},
    {11, 3, "LO", 29, 79, true},  {12, 3, "GT", 29, 55, true},  {13, 3, "GD", 29, 55, false},
    {15, 3, "PT", 30, 51, true},  {15, 52, "AR", 67, 79, true}, {16, 3, "PA", 29, 51, true},
    {16, 52, "RF", 67, 79, false}, {17, 3, "PR", 29, 51, true}, {17, 52, "SZ", 67, 79, true},
    {18, 3, "SS", 29, 79, true},  {19, 3, "OR", 29, 79, false}, {20, 3, "FI", 30, 79, false},
};

std::string itemLabel(const Program& program, const std::string& code) {
  static const std::map<std::string, std::string> labels = {
      {"TI", "TITLE"},       {"FR", "FREQUENCY"},        {"WI", "WIRES"},
      {"WL", "WIRE LOSS"},   {"SO", "SOURCES"},          {"UN", "UNITS"},
      {"LO", "LOADS"},       {"GT", "GROUND TYPE"},      {"GD", "GND DESCRIPTION"},
      {"PT", "PLOT TYPE"},   {"AR", "ANAL RES"},         {"RF", "REFERENCE"},
      {"PR", "PLOT/TABLE RANGE"}, {"SZ", "SWR Z0"},      {"SS", "STEP SIZE"},
      {"OR", "OUTER RING OF PLOT"}, {"FI", "FIELD(S) TO PLOT"}};
  if (code == "PA") {
    return program.description.pattern.plotType == description::PlotType::Azimuth
               ? "ELEVATION ANGLE"
               : "AZIMUTH ANGLE";
  }
  return labels.at(code);
}

const MenuItem* findItem(const std::string& code) {
  for (const MenuItem& item : kItems) {
    if (code == item.code) return &item;
  }
  return nullptr;
}

std::string plural(int count, const std::string& word) {
  return standardNumber(float(count)) + " " + word + (count == 1 ? "" : "s");
}

std::string degrees(float value) { return standardNumber(value) + " Deg."; }

void drawItem(Program& program, const MenuItem& item, bool flash) {
  if (item.code == std::string("GD") &&
      program.description.groundType != description::GroundType::Real) {
    ui::clearSpan(program.console, item.row, 2, 55);
    return;
  }
  if (item.code == std::string("PA")) ui::clearSpan(program.console, item.row, 3, 28);
  drawMenuItem(program, item.row, item.column, item.code, itemLabel(program, item.code),
               item.blankInTraceView);
  showMainMenuValue(program, item.code, flash);
}

void drawLastFile(Program& program) {
  ui::Console& c = program.console;
  c.normal();
  ui::clearSpan(c, 12, 56, 79);
  ui::clearSpan(c, 13, 56, 79);
  c.printAt(12, 56, program.state.traceViewMode ? "PRIMARY TRACE FILE:" : "LAST FILE SVD/RCLD:");
  const std::string& name = program.state.currentFileName;
  c.printAt(13, 56, name.size() > 24 ? name.substr(name.size() - 24) : name);
}

}  // namespace

std::string mainMenuValueText(const Program& program, const std::string& code) {
  const auto& d = program.description;
  const auto& p = d.pattern;
  if (code == "TI") return d.title.substr(0, 30);
  if (code == "FR") {
    const bool wavelengths = d.units == 'W';
    // TraceView shows the frequency of its pattern (a sweep step's own), as the wavelength.
    const float frequency = program.state.traceViewMode ? program.state.workingFrequency : d.frequencyMHz;
    // The wavelength is always that of the frequency shown beside it (while the sweep is on
    // the working frequency may be the sweep's start).
    const float wavelength = description::frequencyValues(frequency).wavelength;
    const float shown = wavelengths ? wavelength : wavelength * program.units.coordinate;
    return standardNumber(frequency) + " MHz. (wavelength =" + standardNumber(shown) + " " +
           (wavelengths ? std::string("m") : program.units.coordinateLabel) + ".)";
  }
  // TraceView shows the counts of the trace file's description; its lists hold one each.
  const bool restored = program.state.traceViewMode;
  const RestoredTrace& file = program.state.restoredTrace;
  if (code == "WI") return plural(restored ? file.wireCount : int(d.wires.size()), "Wire");
  if (code == "WL") return description::wireLossName(d);
  if (code == "SO") return plural(restored ? file.sourceCount : int(d.sources.size()), "Source");
  if (code == "UN") return description::unitName(d.units);
  if (code == "LO") return plural(restored ? file.loadCount : int(d.loads.size()), "Load");
  if (code == "GT") {
    return d.groundType == description::GroundType::FreeSpace ? " Free Space"
           : d.groundType == description::GroundType::Perfect ? " Perfect"
                                                              : " Real";
  }
  if (code == "GD") {
    const int media = restored ? file.mediaCount : int(d.media.size());
    return standardNumber(float(media)) + (media == 1 ? " Medium," : " Media,") +
           standardNumber(float(description::radialsInUse(d))) + " Radials";
  }
  if (code == "PT") return p.plotType == description::PlotType::Azimuth ? "Azimuth" : "Elevation";
  if (code == "AR") return degrees(p.analysisResolution);
  if (code == "PA") return degrees(p.fixedAngle);
  if (code == "RF") return standardNumber(p.referenceDb) + " dBi";
  if (code == "PR") {
    return standardNumber(p.rangeStart) + " -" + standardNumber(p.rangeStop) + " Deg." +
           (p.rangeMode == 'F' ? " (full)" : "");
  }
  if (code == "SZ") return standardNumber(d.swrZ0) + " ohms";
  if (code == "SS") return degrees(p.stepSize);
  if (code == "OR") {
    if (p.outerRing == description::kAutomaticOuterRing) return " Automatic scaling";
    return standardNumber(p.outerRing - p.referenceDb) + " " + program.state.referenceLabel;
  }
  if (code == "FI") return p.fieldsToPlot == 'T' ? "Total field only" : "V, H, and Total";
  return {};
}

void showMainMenuValue(Program& program, const std::string& code, bool flash) {
  const MenuItem* item = findItem(code);
  if (item == nullptr) return;
  if (code == "GD" && program.description.groundType != description::GroundType::Real) return;
  if (code == "FR" && program.state.sweep.on()) {
    ui::Console& c = program.console;
    c.normal();
    ui::clearSpan(c, item->row, item->valueColumn, item->lastColumn);
    c.colour(ui::kWarningColour);
    c.print(" SWEEP");
    c.normal();
    c.print(" - Select 'FS' to change");
    return;
  }
  showMenuValue(program, item->row, item->valueColumn, item->lastColumn,
                mainMenuValueText(program, code), flash);
}

void drawCommandBar(Program& program) {
  ui::Console& c = program.console;
  const auto& s = program.state;
  c.normal();
  for (int row = 22; row <= 24; ++row) ui::clearSpan(c, row, 2, 79);
  const std::string run = s.sweep.on() ? "Run" : s.screenMode != 0 ? "= Plot" : "= Table";
  if (s.traceViewMode) {
    printWithKeys(program, 22, 3, {"(", "R", "ecall ", "T", ")race   ", "<RET>", " " + run});
  } else {
    printWithKeys(program, 22, 3,
                  {"", "BR", "owse file   ", "DE", "lete, ", "RE", "call, ", "SA", "ve desc   (",
                   "F", "req ", "S", ")wp   ", "<RET>", " " + run});
  }
  if (s.sweep.on()) {
    c.colour(ui::kWarningColour);
    c.printAt(23, 3, "--- FREQ SWP IS ON ---");
    c.normal();
  } else {
    printWithKeys(program, 23, 3, {"", "AN", "alyze"});
  }
  if (!s.sweep.on() && !s.traceViewMode) {
    printWithKeys(program, 23, 15, {"", "CU", "rrents   (", "L", "oad ", "D", ")ata"});
  }
  printWithKeys(program, 23, 42, {"", "OP", "tions   (", "P", "rint ", "D", ")esc"});
  if (!s.sweep.on() && !s.traceViewMode) {
    printWithKeys(program, 23, 69, {"(", "S", "rc ", "D", ")ata"});
  }
  if (!s.sweep.on()) printWithKeys(program, 24, 3, {"", "TA", "ble"});
  if (!s.traceViewMode) {
    if (s.screenMode != 0) printWithKeys(program, 24, 13, {"(", "V", "iew ", "A", ")ntenna"});
    printWithKeys(program, 24, 35, {"", "EX", "it pgm without saving desc"});
  }
  printWithKeys(program, 24, 68, {"", "QU", "it"});
}

void drawMainMenu(Program& program) {
  program.state.zebuReturn = 0;
  drawMenuFrame(program, 21);
  for (const MenuItem& item : kItems) drawItem(program, item, false);
  drawLastFile(program);
  drawCommandBar(program);
}

void redrawMainMenuItem(Program& program, const std::string& code, bool flash) {
  if (const MenuItem* item = findItem(code)) drawItem(program, *item, flash);
}

namespace {

using Handler = std::function<After(Program&)>;

// Commands accepted in TraceView mode.
bool acceptedInTraceView(const std::string& command) {
  static const char* const accepted[] = {"RT", "",   "AN", "TA", "OP", "PD", "RF", "OR",
                                         "FI", "QU", "*C", "*L", "*M", "*P", "*S", "*T"};
  for (const char* c : accepted) {
    if (command == c) return true;
  }
  return false;
}

const std::map<std::string, Handler>& commandTable() {
  static const std::map<std::string, Handler> table = {
      {"TI", editTitle},          {"FR", editFrequency},      {"UN", editUnits},
      {"WL", editWireLoss},       {"GT", editGroundType},     {"PT", togglePlotType},
      {"PA", editFixedAngle},     {"PR", editRange},          {"SS", editStepSize},
      {"SZ", editSwrZ0},          {"AR", editAnalysisResolution}, {"RF", editReference},
      {"OR", editOuterRing},      {"FI", toggleFields},       {"OP", optionsMenu},
      {"QU", quitCommand},        {"EX", exitCommand},        {"", runCommand},
      {"TA", tableCommand},       {"AN", analyzeCommand},     {"CU", currentsCommand},
      {"SD", sourceDataCommand},  {"LD", loadDataCommand},    {"*Z", matrixListingCommand},
      {"WI", wiresCommand},       {"SO", sourcesCommand},     {"LO", loadsCommand},
      {"GD", mediaCommand},       {"VA", viewAntennaCommand}, {"PD", printDescriptionCommand},
      {"FS", sweepMenuCommand},   {"SA", saveCommand},        {"RE", recallCommand},
      {"DE", deleteCommand},      {"BR", browseCommand},      {"RT", recallTraceCommand},
      {"*C", closeWireCommand},   {"*L", monitorTypeCommand}, {"*M", memoryReportCommand},
      {"*P", zebuProgramCommand}, {"*S", screenModeCommand},  {"*T", timesCommand},
  };
  return table;
}

}  // namespace

After dispatchCommand(Program& program, const std::string& command) {
  if (program.state.traceViewMode && !acceptedInTraceView(command)) return After::ReadCommand;
  if (command == "GD" && program.description.groundType != description::GroundType::Real) {
    return After::ReadCommand;
  }
  if (command == "VA" && program.state.screenMode == 0) return After::ReadCommand;
  const auto& table = commandTable();
  const auto found = table.find(command);
  if (found == table.end()) return After::ReadCommand;
  return found->second(program);
}

After mainLoop(Program& program, const std::optional<std::string>& firstCommand) {
  After after = After::RedrawAll;
  if (firstCommand) {
    try {
      after = dispatchCommand(program, *firstCommand);
      // A refused command leaves nothing on the screen to read the next one under.
      if (after == After::ReadCommand || after == After::RedrawBar) after = After::RedrawAll;
    } catch (const platform::EndRequest& request) {
      after = endRequested(program, request);
    }
  }
  while (after != After::Exit && after != After::ExitQuietly && after != After::HandOver) {
    if (after == After::RedrawAll) drawMainMenu(program);
    if (after == After::RedrawBar) drawCommandBar(program);
    try {
      const Command command = readCommand(program);
      if (command.text.empty() && command.terminator == ui::kEscapeEnter.substr(0, 1)) {
        after = After::ReadCommand;
        continue;
      }
      after = dispatchCommand(program, command.text);
    } catch (const platform::EndRequest& request) {
      after = endRequested(program, request);
    }
  }
  return after;
}

}  // namespace tarvo::shell
