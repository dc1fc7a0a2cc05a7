/*
 * Takes a plot from the "P" key to a delivered job or a failure notice. The printer must be ready
 * first; then the texts for the abbreviated description are gathered, if that option is on, and
 * the page is cleared of menu text and given its banner. The page itself is what gets printed, so
 * prompts have to be gone before the print function is called. The notices use the menu's corner,
 * which the menu loop redraws afterwards.
 */
#include "plot/plot_print.h"

#include <algorithm>

#include "platform/files.h"
#include "plot/plot_menu.h"
#include "screens/keyboard.h"
#include "ui/input.h"
#include "ui/messages.h"
#include "ui/result_output.h"
#include "ui/screen_ops.h"

namespace tarvo::plot {

namespace {

constexpr int kFaultColour = 4;
constexpr int kQuestionColour = 3;
constexpr int kAnalysingColour = 14;
constexpr double kFailureSeconds = 2.0;
constexpr double kPrintedSeconds = 2.0;
constexpr int kPrintedColour = 3;
constexpr int kPrintedColumn = 54;
constexpr std::size_t kPrintedWidth = 27;

bool printerReady(const PlotContext& context) {
  return context.printer.ready && context.printer.ready();
}

// Waits until the printer is ready; false when the user gives up with <ESC>.
bool waitForPrinter(PlotVisit& visit) {
  PlotCanvas& canvas = visit.canvas;
  while (!printerReady(visit.context)) {
    clearPlotMenu(canvas);
    canvas.print(1, 60, "Printer fault.", kFaultColour);
    canvas.print(2, 60, "<ESC> to abort,", kFaultColour);
    canvas.print(3, 60, "Any other to try agn.", kFaultColour);
    // Any key but <ESC> goes round again and asks the printer for its status anew; there is no
    // limit on the attempts.
    if (ui::readKey(visit.context.console) == platform::keys::kEscape) return false;
  }
  return true;
}

// The largest total field of the current pattern, when no analysis has given it.
float patternMaximum(const PlotContext& context) {
  // Starts from the known maximum, or -100 while there is none, and raises it by the samples of
  // trace 0, which count from 1. With -100 and samples of 2.1 and 7.4 the result is 7.4; the
  // context's value is not changed.
  float maximum = context.patternMaxGain;
  const farfield::TraceStore& store = context.traces;
  if (store.empty()) return maximum;
  for (int p = 1; p <= store.pointCount(0); ++p) {
    maximum = std::max(maximum, store.sample(p, farfield::kFieldTotal, 0));
  }
  return maximum;
}

void printBanner(PlotVisit& visit) {
  PlotCanvas& canvas = visit.canvas;
  clearPlotMenu(canvas);
  if (visit.context.settings.standardStyle) {
    canvas.print(1, 69, "TARVO " + visit.context.printer.versionText);
  } else {
    canvas.print(1, 71, "TARVO");
  }
}

void showFailure(PlotVisit& visit, int status) {
  PlotCanvas& canvas = visit.canvas;
  clearPlotMenu(canvas);
  canvas.print(1, 60, "Printing failed:", kFaultColour);
  // 21 characters fill columns 60 to 80.
  canvas.print(2, 60, ui::fileErrorText(status).substr(0, 21), kFaultColour);
  ui::delaySeconds(visit.context.console, kFailureSeconds);
}

// Where the job went, in the menu's place for a moment: "Printed to", the target, "as"
// and the type.
void showPrinted(PlotVisit& visit) {
  if (!visit.context.printer.where) return;
  const PrintedWhere where = visit.context.printer.where();
  PlotCanvas& canvas = visit.canvas;
  clearPlotMenu(canvas);
  canvas.print(1, kPrintedColumn, "Printed to", kPrintedColour);
  canvas.print(2, kPrintedColumn, fittedTarget(where.target, kPrintedWidth), kPrintedColour);
  canvas.print(3, kPrintedColumn, ("as " + where.type).substr(0, kPrintedWidth), kPrintedColour);
  ui::delaySeconds(visit.context.console, kPrintedSeconds);
}

}  // namespace

std::string fittedTarget(const std::string& target, std::size_t width) {
  if (target.size() <= width) return target;
  // There is no room for the dots and a character of the target, so the bare end is returned.
  if (width <= 3) return target.substr(target.size() - width);
  // "REPORTS/LPT1.PRN" in 12 characters becomes ".../LPT1.PRN": three dots and the last nine
  // characters.
  return "..." + target.substr(target.size() - (width - 3));
}

std::string printedNotice(const PrintedWhere& where, std::size_t width) {
  const std::string before = "Printed to ", after = " as " + where.type;
  // Four characters are the least a shortened target needs, the dots and one of its own. The test
  // also keeps the unsigned subtraction below from wrapping round. With type "Epson 8-pin" the
  // fixed text takes 26, so from width 30 up the target is fitted; below that the whole notice is
  // cut at its right end.
  if (before.size() + after.size() + 4 > width)
    return (before + where.target + after).substr(0, width);
  return before + fittedTarget(where.target, width - before.size() - after.size()) + after;
}

void printPlot(PlotVisit& visit) {
  PlotContext& context = visit.context;
  PlotCanvas& canvas = visit.canvas;
  if (!waitForPrinter(visit)) return;
  const bool underPlot = context.printer.abbreviatedDescription;
  // The comparison depends on the order of the CalcState values. <ESC> at this question cancels
  // the print, "A" analyses first, and any other key prints without analysing.
  if (underPlot && context.calcState > CalcState::AnalysisValid) {
    clearPlotMenu(canvas);
    canvas.print(1, 54, "(A)nalyze & incl on print", kQuestionColour);
    canvas.print(2, 60, "or any other key", kQuestionColour);
    const std::string key = ui::upperKey(ui::readKey(context.console));
    if (key == platform::keys::kEscape) return;
    if (key == "A") {
      clearPlotMenu(canvas);
      canvas.print(2, 60, "Analyzing. . .", kAnalysingColour);
      analysePattern(visit);  // prepared for the printout, not drawn
    }
  }
  PlotPrintJob job;
  if (underPlot) {
    // The date and time already on the plot are preferred, so the text under it agrees with its
    // header.
    job.date = visit.headerDate;
    job.time = visit.headerTime;
    if (job.date.empty() && context.stampFromFile && context.headerStamp != nullptr) {
      // The "Plain" style shows no date: the stamp the header would show (TraceView:
      // the trace file's), else the moment of printing.
      job.date = context.headerStamp->date;
      job.time = context.headerStamp->time;
    } else if (job.date.empty()) {
      job.date = ui::arrangeDate(context.console.clock.dateText(), context.settings.dateFormat);
      job.time = context.console.clock.timeText();
    }
    job.currentOuterRing = visit.currentOuterRing;
    // The state is read again because the analysis may have been made just above. This comes
    // before patternMaximum, which starts from the maximum that analysePattern sets.
    if (context.calcState == CalcState::AnalysisValid) job.annotation = analysePattern(visit).lines;
    job.patternMaximum = patternMaximum(context);
  }
  // Drawn last before printing, so that it replaces the question or "Analyzing" text on the
  // printed page.
  printBanner(visit);
  // A missing print function is treated as a device error, so the user sees a failure and not a
  // delivery notice.
  const int status =
      context.printer.print ? context.printer.print(job) : platform::file_status::kDeviceIo;
  if (status != platform::file_status::kOk) {
    showFailure(visit, status);
  } else {
    showPrinted(visit);
  }
}

}  // namespace tarvo::plot
