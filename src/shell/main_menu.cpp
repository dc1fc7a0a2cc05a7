/*
 * Drives the main menu from one table, kItems, which ties each command code to its function, to
 * its use in TraceView and, for items on the screen, to a place and a value text. mainLoop draws
 * what the last command asked for, reads the next code and passes it to dispatchCommand, which
 * refuses codes that do not fit the present mode. The After value that comes back selects the next
 * redraw or ends the loop. Drawing and dispatching look codes up in the same table, so a new
 * command needs its entry there.
 */
#include "shell/main_menu.h"

#include "description/derived_values.h"
#include "description/number_text.h"
#include "shell/antenna_view_command.h"
#include "shell/file_commands.h"
#include "shell/menu_screen.h"
#include "shell/options_menu.h"
#include "shell/pre_calc_checks.h"
#include "shell/print_commands.h"
#include "shell/result_commands.h"
#include "shell/service_commands.h"
#include "shell/source_load_commands.h"
#include "shell/start_up.h"
#include "shell/sweep_menu.h"
#include "shell/trace_view.h"
#include "shell/value_commands.h"
#include "shell/wire_commands.h"
#include "ui/input.h"
#include "ui/screen_ops.h"

namespace tarvo::shell {

namespace {

// Only a count of exactly 1 leaves the word bare; 0 and 2 both take the "s".
std::string plural(int count, const std::string& word) {
  return standardNumber(float(count)) + " " + word + (count == 1 ? "" : "s");
}

std::string degrees(float value) { return standardNumber(value) + " Deg."; }

// The values the items show. TraceView shows the counts of the trace file's description;
// its lists hold one each.

std::string titleValue(const Program& program) { return program.description.title.substr(0, 30); }

std::string frequencyValue(const Program& program) {
  const auto& d = program.description;
  const bool wavelengths = d.units == 'W';
  // TraceView shows the frequency of its pattern (a sweep step's own), as the wavelength.
  const float frequency =
      program.state.traceViewMode ? program.state.workingFrequency : d.frequencyMHz;
  // The wavelength is always that of the frequency shown beside it (while the sweep is on
  // the working frequency may be the sweep's start).
  const float wavelength = description::frequencyValues(frequency).wavelength;
  // With units 'W' the wavelength stays in metres; otherwise it is scaled by the coordinate factor
  // and takes the coordinate label. At 14 MHz it is about 21.4 m, and a factor of 3.28 would show
  // about 70.2.
  const float shown = wavelengths ? wavelength : wavelength * program.units.coordinate;
  return standardNumber(frequency) + " MHz. (wavelength =" + standardNumber(shown) + " " +
         (wavelengths ? std::string("m") : program.units.coordinateLabel) + ".)";
}

std::string wiresValue(const Program& program) {
  const bool restored = program.state.traceViewMode;
  return plural(
      restored ? program.state.restoredTrace.wireCount : int(program.description.wires.size()),
      "Wire");
}

std::string wireLossValue(const Program& program) {
  return description::wireLossName(program.description);
}

std::string sourcesValue(const Program& program) {
  const bool restored = program.state.traceViewMode;
  return plural(
      restored ? program.state.restoredTrace.sourceCount : int(program.description.sources.size()),
      "Source");
}

std::string unitsValue(const Program& program) {
  return description::unitName(program.description.units);
}

std::string loadsValue(const Program& program) {
  const bool restored = program.state.traceViewMode;
  return plural(
      restored ? program.state.restoredTrace.loadCount : int(program.description.loads.size()),
      "Load");
}

// The leading blank goes with the value column of this item, 29. Texts without one, such as the
// plot type, have column 30 in the table, so that both line up.
std::string groundTypeValue(const Program& program) {
  const description::GroundType ground = program.description.groundType;
  return ground == description::GroundType::FreeSpace ? " Free Space"
         : ground == description::GroundType::Perfect ? " Perfect"
                                                      : " Real";
}

std::string groundDescriptionValue(const Program& program) {
  const auto& d = program.description;
  // In TraceView only the count of media comes from the restored trace; the radials are still
  // those of the description.
  const int media =
      program.state.traceViewMode ? program.state.restoredTrace.mediaCount : int(d.media.size());
  return standardNumber(float(media)) + (media == 1 ? " Medium," : " Media,") +
         standardNumber(float(description::radialsInUse(d))) + " Radials";
}

std::string plotTypeValue(const Program& program) {
  return program.description.pattern.plotType == description::PlotType::Azimuth ? "Azimuth"
                                                                                : "Elevation";
}

std::string analysisResolutionValue(const Program& program) {
  return degrees(program.description.pattern.analysisResolution);
}

std::string fixedAngleValue(const Program& program) {
  return degrees(program.description.pattern.fixedAngle);
}

std::string referenceValue(const Program& program) {
  return standardNumber(program.description.pattern.referenceDb) + " dBi";
}

std::string rangeValue(const Program& program) {
  const auto& p = program.description.pattern;
  return standardNumber(p.rangeStart) + " -" + standardNumber(p.rangeStop) + " Deg." +
         (p.rangeMode == 'F' ? " (full)" : "");
}

std::string swrZ0Value(const Program& program) {
  return standardNumber(program.description.swrZ0) + " ohms";
}

std::string stepSizeValue(const Program& program) {
  return degrees(program.description.pattern.stepSize);
}

// The ring is stored on the same scale as the reference and shown relative to it: a ring of 10
// with a reference of 2 reads 8, followed by the reference label. A change of the reference
// therefore changes this line too. The automatic setting is a marker value and must be tested
// before the subtraction.
std::string outerRingValue(const Program& program) {
  const auto& p = program.description.pattern;
  if (p.outerRing == description::kAutomaticOuterRing) return " Automatic scaling";
  return standardNumber(p.outerRing - p.referenceDb) + " " + program.state.referenceLabel;
}

std::string fieldsValue(const Program& program) {
  return program.description.pattern.fieldsToPlot == 'T' ? "Total field only" : "V, H, and Total";
}

// Where an item stands on the screen: its code and label at (row, column), its value
// from valueColumn to lastColumn. Row 0: a command with no place on the screen.
struct Place {
  // The default of 0 is what onScreen tests, so a table entry with {} as its place stays off the
  // screen.
  int row = 0;
  int column = 0;
  int valueColumn = 0;
  int lastColumn = 0;
  bool blankInTraceView = false;
};

// One main-menu command: its code, what carries it out, whether TraceView accepts it,
// and, for the items on the screen, the label, the place and the value shown.
struct MenuItem {
  const char* code;
  After (*command)(Program&);
  // Tested by dispatchCommand only. How the item looks in TraceView is a separate matter, set by
  // blankInTraceView in its place.
  bool inTraceView;
  const char* label;  // PA's depends on the plot type (itemLabel)
  Place place;
  // Null for commands with no place on the screen. The two functions that call it look up
  // on-screen items only, so an entry with a row must supply one.
  std::string (*value)(const Program&);
};

constexpr bool kTraceView = true;

// The screen's items in screen order, then the commands with no place on the screen.
const MenuItem kItems[] = {
    {"TI", editTitle, false, "TITLE", {6, 3, 30, 79, true}, titleValue},
    {"FR", editFrequency, false, "FREQUENCY", {7, 3, 29, 79, true}, frequencyValue},
    {"WI", wiresCommand, false, "WIRES", {9, 3, 29, 51, true}, wiresValue},
    {"WL", editWireLoss, false, "WIRE LOSS", {9, 52, 67, 79, true}, wireLossValue},
    {"SO", sourcesCommand, false, "SOURCES", {10, 3, 29, 51, true}, sourcesValue},
    {"UN", editUnits, false, "UNITS", {10, 52, 67, 79, true}, unitsValue},
    {"LO", loadsCommand, false, "LOADS", {11, 3, 29, 79, true}, loadsValue},
    {"GT", editGroundType, false, "GROUND TYPE", {12, 3, 29, 55, true}, groundTypeValue},
    {"GD", mediaCommand, false, "GND DESCRIPTION", {13, 3, 29, 55, false}, groundDescriptionValue},
    {"PT", togglePlotType, false, "PLOT TYPE", {15, 3, 30, 51, true}, plotTypeValue},
    {"AR",
     editAnalysisResolution,
     false,
     "ANAL RES",
     {15, 52, 67, 79, true},
     analysisResolutionValue},
    {"PA", editFixedAngle, false, "AZIMUTH ANGLE", {16, 3, 29, 51, true}, fixedAngleValue},
    {"RF", editReference, kTraceView, "REFERENCE", {16, 52, 67, 79, false}, referenceValue},
    {"PR", editRange, false, "PLOT/TABLE RANGE", {17, 3, 29, 51, true}, rangeValue},
    {"SZ", editSwrZ0, false, "SWR Z0", {17, 52, 67, 79, true}, swrZ0Value},
    {"SS", editStepSize, false, "STEP SIZE", {18, 3, 29, 79, true}, stepSizeValue},
    {"OR", editOuterRing, kTraceView, "OUTER RING OF PLOT", {19, 3, 29, 79, false}, outerRingValue},
    {"FI", toggleFields, kTraceView, "FIELD(S) TO PLOT", {20, 3, 30, 79, false}, fieldsValue},
    {"", runCommand, kTraceView, "", {}, nullptr},  // <RET>
    {"RT", recallTraceCommand, kTraceView, "", {}, nullptr},
    {"AN", analyzeCommand, kTraceView, "", {}, nullptr},
    {"TA", tableCommand, kTraceView, "", {}, nullptr},
    {"OP", optionsMenu, kTraceView, "", {}, nullptr},
    {"PD", printDescriptionCommand, kTraceView, "", {}, nullptr},
    {"QU", quitCommand, kTraceView, "", {}, nullptr},
    {"EX", exitCommand, false, "", {}, nullptr},
    {"CU", currentsCommand, false, "", {}, nullptr},
    {"SD", sourceDataCommand, false, "", {}, nullptr},
    {"LD", loadDataCommand, false, "", {}, nullptr},
    {"VA", viewAntennaCommand, false, "", {}, nullptr},
    {"FS", sweepMenuCommand, false, "", {}, nullptr},
    {"SA", saveCommand, false, "", {}, nullptr},
    {"RE", recallCommand, false, "", {}, nullptr},
    {"DE", deleteCommand, false, "", {}, nullptr},
    {"BR", browseCommand, false, "", {}, nullptr},
    {"*Z", matrixListingCommand, false, "", {}, nullptr},
    {"*C", closeWireCommand, kTraceView, "", {}, nullptr},
    {"*L", monitorTypeCommand, kTraceView, "", {}, nullptr},
    {"*M", memoryReportCommand, kTraceView, "", {}, nullptr},
    {"*P", zebuProgramCommand, kTraceView, "", {}, nullptr},
    {"*S", screenModeCommand, kTraceView, "", {}, nullptr},
    {"*T", timesCommand, kTraceView, "", {}, nullptr},
};

bool onScreen(const MenuItem& item) { return item.place.row != 0; }

std::string itemLabel(const Program& program, const MenuItem& item) {
  // One side is made a std::string so that the texts are compared; two plain character pointers
  // would compare addresses. The label names the angle held fixed, which is the elevation for an
  // azimuth plot and the azimuth for an elevation plot.
  if (item.code == std::string("PA")) {
    return program.description.pattern.plotType == description::PlotType::Azimuth
               ? "ELEVATION ANGLE"
               : "AZIMUTH ANGLE";
  }
  return item.label;
}

// The command of a code; with onScreenOnly, only an item the screen shows.
const MenuItem* findItem(const std::string& code, bool onScreenOnly = true) {
  // The empty code of <RET> has no place on the screen, so it is found only when onScreenOnly is
  // false.
  for (const MenuItem& item : kItems) {
    if (code == item.code && (onScreen(item) || !onScreenOnly)) return &item;
  }
  return nullptr;
}

// Draws label and value together. The ground description exists only for Real ground; for the
// other types its line is blanked, which also removes what an earlier Real ground left there.
void drawItem(Program& program, const MenuItem& item, bool flash) {
  if (item.code == std::string("GD") &&
      program.description.groundType != description::GroundType::Real) {
    // Stops at column 55 because the name of the last file stands in the same row from column 56
    // on.
    ui::clearSpan(program.console, item.place.row, 2, 55);
    return;
  }
  // The two labels of this item differ in length, so the shorter "AZIMUTH ANGLE" would leave the
  // end of "ELEVATION ANGLE" standing. The value begins at column 29 and is not touched.
  if (item.code == std::string("PA")) ui::clearSpan(program.console, item.place.row, 3, 28);
  drawMenuItem(program, item.place.row, item.place.column, item.code, itemLabel(program, item),
               item.place.blankInTraceView);
  showMainMenuValue(program, item.code, flash);
}

void drawLastFile(Program& program) {
  ui::Console& c = program.console;
  c.normal();
  ui::clearSpan(c, 12, 56, 79);
  ui::clearSpan(c, 13, 56, 79);
  c.printAt(12, 56, program.state.traceViewMode ? "PRIMARY TRACE FILE:" : "LAST FILE SVD/RCLD:");
  const std::string& name = program.state.currentFileName;
  // Columns 56 to 79 hold 24 characters. A longer path loses its beginning, so that the file name
  // at its end stays readable: of 30 characters the first 6 are dropped.
  c.printAt(13, 56, name.size() > 24 ? name.substr(name.size() - 24) : name);
}

}  // namespace

// Gives the value of the item even where the screen shows something else: the frequency while the
// sweep is on, or the ground description when the ground is not Real. A code that is unknown or
// not on the screen gives an empty text.
std::string mainMenuValueText(const Program& program, const std::string& code) {
  const MenuItem* item = findItem(code);
  return item != nullptr ? item->value(program) : std::string();
}

void showMainMenuValue(Program& program, const std::string& code, bool flash) {
  const MenuItem* item = findItem(code);
  if (item == nullptr) return;
  // Repeats the test of drawItem because this function is also called on its own, and would then
  // print a value into the blanked line.
  if (code == "GD" && program.description.groundType != description::GroundType::Real) return;
  // While the sweep is on, a notice takes the place of the frequency. It is printed here directly,
  // in two colours, and `flash` has no effect on it.
  if (code == "FR" && program.state.sweep.on()) {
    ui::Console& c = program.console;
    c.normal();
    ui::clearSpan(c, item->place.row, item->place.valueColumn, item->place.lastColumn);
    c.colour(ui::kWarningColour);
    c.print(" SWEEP");
    c.normal();
    c.print(" - Select 'FS' to change");
    return;
  }
  showMenuValue(program, item->place.row, item->place.valueColumn, item->place.lastColumn,
                item->value(program), flash);
}

void drawCommandBar(Program& program) {
  ui::Console& c = program.console;
  const auto& s = program.state;
  c.normal();
  // All three rows are cleared first because most pieces below depend on the mode, and one no
  // longer shown would otherwise stay on the screen.
  for (int row = 22; row <= 24; ++row) ui::clearSpan(c, row, 2, 79);
  // The sweep is tested first: its <RET> reads "Run" whatever the screen mode. Without a sweep,
  // screen mode 0 gives "= Table" and any other mode "= Plot".
  const std::string run = s.sweep.on() ? "Run" : s.screenMode != 0 ? "= Plot" : "= Table";
  if (s.traceViewMode) {
    printWithKeys(program, 22, 3, {"(", "R", "ecall ", "T", ")race   ", "<RET>", " " + run});
  } else {
    // The pieces alternate between plain text and keys, beginning with plain text, so a line that
    // opens with a key needs the empty string in front.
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
  // Each group has a fixed column, so leaving one out opens a gap and does not shift the others.
  // Hiding a key does not disable it: dispatchCommand does not test the sweep, so a code hidden
  // for that reason still reaches its command.
  if (!s.sweep.on() && !s.traceViewMode) {
    printWithKeys(program, 23, 15, {"", "CU", "rrents   (", "L", "oad ", "D", ")ata"});
  }
  printWithKeys(program, 23, 42, {"", "OP", "tions   (", "P", "rint ", "D", ")esc"});
  if (!s.sweep.on() && !s.traceViewMode) {
    printWithKeys(program, 23, 69, {"(", "S", "rc ", "D", ")ata"});
  }
  if (!s.sweep.on()) printWithKeys(program, 24, 3, {"", "TA", "ble"});
  if (!s.traceViewMode) {
    // Shown under the same condition on the screen mode that dispatchCommand applies to VA; the
    // two must be changed together.
    if (s.screenMode != 0) printWithKeys(program, 24, 13, {"(", "V", "iew ", "A", ")ntenna"});
    printWithKeys(program, 24, 35, {"", "EX", "it pgm without saving desc"});
  }
  printWithKeys(program, 24, 68, {"", "QU", "it"});
}

void drawMainMenu(Program& program) {
  // A full redraw also changes state: zebuReturn is lost here, while drawing only the command bar
  // leaves it alone.
  program.state.zebuReturn = 0;
  drawMenuFrame(program, 21);
  for (const MenuItem& item : kItems) {
    if (onScreen(item)) drawItem(program, item, false);
  }
  drawLastFile(program);
  drawCommandBar(program);
}

// Unlike showMainMenuValue this redraws the label as well, which PA needs when the plot type
// changes and GD when the ground type does. A code that is not on the screen is ignored.
void redrawMainMenuItem(Program& program, const std::string& code, bool flash) {
  if (const MenuItem* item = findItem(code)) drawItem(program, *item, flash);
}

// A refusal returns ReadCommand, which draws nothing, so the menu stays as it is and the next code
// is read.
After dispatchCommand(Program& program, const std::string& command) {
  // The search covers the entire table, because commands such as <RET>, "QU" and "SA" have no
  // place on the screen.
  const MenuItem* item = findItem(command, false);
  if (item == nullptr) return After::ReadCommand;
  if (program.state.traceViewMode && !item->inTraceView) return After::ReadCommand;
  // The line of this item is blank unless the ground is Real, so its code is refused along with
  // it.
  if (command == "GD" && program.description.groundType != description::GroundType::Real) {
    return After::ReadCommand;
  }
  if (command == "VA" && program.state.screenMode == 0) return After::ReadCommand;
  return item->command(program);
}

// A first command runs before the menu has been drawn. Without one, the starting value RedrawAll
// makes the loop draw the menu before it reads anything.
After mainLoop(Program& program, const std::optional<std::string>& firstCommand) {
  After after = After::RedrawAll;
  if (firstCommand) {
    try {
      after = dispatchCommand(program, *firstCommand);
      // A refused command leaves nothing on the screen to read the next one under.
      if (after == After::ReadCommand || after == After::RedrawBar) after = After::RedrawAll;
    } catch (const platform::EndRequest& request) {
      // An EndRequest thrown inside a command is turned into an After value here, so the loop
      // condition below decides whether the program really ends.
      after = endRequested(program, request);
    }
  }
  // These three values end the loop and go back to the caller, which can tell them apart. Of the
  // rest, RedrawAll and RedrawBar draw something; the others go straight to reading the next
  // command.
  while (after != After::Exit && after != After::ExitQuietly && after != After::HandOver) {
    if (after == After::RedrawAll) drawMainMenu(program);
    if (after == After::RedrawBar) drawCommandBar(program);
    try {
      const Command command = readCommand(program);
      // Escape on an empty line must be caught here: its text is empty just as for <RET>, and
      // dispatching it would start runCommand.
      if (command.text.empty() && command.terminator == ui::kEscapeEnter.substr(0, 1)) {
        // Replaces the earlier value, so that a redraw already done is not repeated on the next
        // pass.
        after = After::ReadCommand;
        continue;
      }
      after = dispatchCommand(program, command.text);
    } catch (const platform::EndRequest& request) {
      // Reading a command can raise the request too, which is why readCommand stands inside the
      // try block.
      after = endRequested(program, request);
    }
  }
  return after;
}

}  // namespace tarvo::shell
