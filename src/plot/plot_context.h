#pragma once
// What the plot screen works on, filled by the shell: the console and graphics surface,
// the description and its computed range, the pattern store and analysis, the
// configuration values of the plot, the field function, and the program-wide values the
// plot reads and sets.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "description/antenna_description.h"
#include "description/calc_state.h"
#include "description/derived_values.h"
#include "farfield/field_direction.h"
#include "farfield/pattern_analysis.h"
#include "farfield/trace_file.h"
#include "farfield/trace_store.h"
#include "plot/plot_geometry.h"
#include "screens/graphics.h"
#include "ui/console.h"

namespace tarvo::plot {

using description::CalcState;

// The configuration values the plot uses.
struct PlotSettings {
  GridStyle gridStyle = GridStyle::Arrl;
  bool standardStyle = true;  // "Standard" labels and legend, else "Plain"
  OuterRingRounding outerRingRounding = OuterRingRounding::WholeNumber;
  int gridColour = 7;
  std::array<int, 3> fieldColours{7, 2, 4};  // total, horizontal, vertical
  std::array<int, 5> traceColours{14, 13, 3, 9, 6};
  bool monochrome = false;  // all field colours 7
  int dateFormat = 0;
};

// What a printed plot sends besides the raster of the visible page: the texts of the
// abbreviated description that the plot knows.
struct PlotPrintJob {
  std::string date, time;               // as the plot shows them
  float currentOuterRing = 0;           // dBi
  float patternMaximum = -100;          // dBi
  std::vector<std::string> annotation;  // the analysis lines when an analysis is valid
};

// Where a print job went: the printer device's target ("LPT1.PRN", the TARVO_LPT1 value)
// and the printer type as a user knows it ("Epson 8-pin").
struct PrintedWhere {
  std::string target;
  std::string type;
};

// "Printed to TARGET as TYPE" in at most `width` characters: a long target keeps its end.
std::string printedNotice(const PrintedWhere& where, std::size_t width);
// The target in at most `width` characters, keeping its end after "...".
std::string fittedTarget(const std::string& target, std::size_t width);

// The printer as the shell hands it to the plot. Without functions it is never ready.
struct PlotPrinter {
  std::function<bool()> ready;  // the status at once, without asking the user
  // Sends the visible page (with the abbreviated description under it when that option
  // is on) as one job; 0 when it was delivered, else a file status.
  std::function<int(const PlotPrintJob&)> print;
  bool abbreviatedDescription = false;
  std::string versionText;
  // Where a delivered job went, shown for a moment after it: the device's target as the
  // user knows it and the printer type's name. Empty: nothing is shown.
  std::function<PrintedWhere()> where;
};

// The file work of the trace commands, done by the caller (the file dialog lives above
// the plot). Each runs on the text screen; an empty action does nothing.
struct TraceFileActions {
  std::function<void()> save;    // "S": trace 0 to a file chosen in the dialog
  std::function<void()> recall;  // "R": a file chosen in the dialog as a new trace
  // "D" after its caution screen: the delete dialog; the name of the deleted file, or "".
  std::function<std::string()> deleteFile;
};

// A step of a frequency sweep, as the plot sees it.
struct SweepPlot {
  bool active = false;
  int step = 0;       // k, from 1
  int stepCount = 0;  // K
  float startMHz = 0, stepMHz = 0;
  // Saves trace 0 as the file of this step; 0 when written, else the file status. Empty
  // when the sweep saves no pattern plots.
  std::function<int()> saveStep;
  // Recalls the file of step k as a new trace; false when it could not be read.
  std::function<bool(int k)> recallStep;
};

struct PlotContext {
  ui::Console& console;
  platform::Graphics& graphics;
  const description::AntennaDescription& description;  // title, ground, pattern settings
  description::ComputedRange range;                    // first and last computed angle
  farfield::TraceStore& traces;
  farfield::PatternAnalysis& analysis;
  PlotSettings settings;
  int screenMode = 12;
  float frequencyMHz = 0;         // the working frequency
  std::string unitLabel = "dBi";  // "dBi" or "dBref"
  // The fields at a variable angle of the current pattern.
  std::function<farfield::FieldGains(float angleDeg)> fieldAt;
  CalcState& calcState;
  // The maximum gain of the current pattern (-100 until known).
  float& patternMaxGain;
  // When the first plot menu appeared (seconds since midnight); set once per visit.
  double& firstMenuTime;
  PlotPrinter printer{};
  TraceFileActions traceFiles = {};
  // Set to the date and time shown whenever the "Standard" header is drawn.
  farfield::HeaderStamp* headerStamp = nullptr;
  // The header shows the stamp as it stands (TraceView: the primary trace file's) instead
  // of the clock's date and time.
  bool stampFromFile = false;
  SweepPlot sweep = {};
};

struct PlotResult {
  bool aborted = false;  // <ESC> while the pattern was being computed
  int fileStatus = 0;    // the sweep step's file could not be written: the plot ended
};

}  // namespace tarvo::plot
