/*
 * Carries out the trace keys of the plot menu. Each command that acts leaves graphics mode before
 * it asks anything or calls a file action, and the return value tells the caller whether the text
 * screen has replaced the plot. Clearing and deleting both work on the trace store, where index 0
 * is left alone and recalled traces are numbered from 1. When a trace named by the frequency
 * legend may have gone, the visit's legend flag is dropped too.
 */
#include "plot/trace_commands.h"

#include <algorithm>

#include "description/number_text.h"
#include "farfield/trace_file.h"
#include "screens/keyboard.h"
#include "ui/input.h"

namespace tarvo::plot {

namespace {

constexpr int kFirstTraceRow = 7;
// The list stops here so that the entry below it stays on the screen.
constexpr int kLastTraceRow = 21;

void clearTextScreen(ui::Console& console, int colour) {
  console.colour(colour);
  console.screen.clear();
}

// One line of the clear list.
void printTraceLine(ui::Console& console, int row, int t, const farfield::TraceInfo& info) {
  console.printAt(row, 1, standardNumber(static_cast<float>(t)));
  console.printAt(row, 6, info.title.substr(0, 30));
  console.printAt(row, 40, trimText(info.fileName).substr(0, 25));
  if (info.frequencyMHz > 0) console.printAt(row, 65, standardNumber(info.frequencyMHz));
}

// Draws the list; returns the row of the entry.
int drawClearList(ui::Console& console, const farfield::TraceStore& store) {
  clearTextScreen(console, ui::kNormalColour);
  console.printAt(25, 55, "<ESC> to return to plot");
  console.screen.setCursorVisible(true);
  console.printAt(3, 1, "Choose trace to clear, or 'A' to clear all:");
  console.printAt(5, 1, "No.          Title                           File         Freq. (MHz)");
  // Trace 0 is not counted; an empty store would give -1 here.
  const int recalled = store.traceCount() - 1;
  // Rows 7 to 21 make 15. With 15 recalled traces all are listed; with 20 the list stops at 14 and
  // the last row names traces 15 to 20.
  const int rows = kLastTraceRow - kFirstTraceRow + 1;
  // More traces than rows: the last row says which are not listed (they can still be
  // chosen by number).
  const int listed = recalled <= rows ? recalled : rows - 1;
  for (int t = 1; t <= listed; ++t) {
    printTraceLine(console, kFirstTraceRow + t - 1, t,
                   store.traceInfos[static_cast<std::size_t>(t)]);
  }
  if (listed < recalled) {
    console.printAt(kLastTraceRow, 1,
                    "     . . . and traces" + standardNumber(static_cast<float>(listed + 1)) +
                        " to" + standardNumber(static_cast<float>(recalled)));
  }
  // Two blank rows separate list and entry. A full list gives 7 + 15 + 2 = 24 and a shortened one
  // 7 + 14 + 1 + 2 = 24, so the entry stays above the hint in row 25.
  const int entryRow = kFirstTraceRow + std::max(listed, 0) + (listed < recalled ? 1 : 0) + 2;
  console.at(entryRow, 1);
  return entryRow;
}

}  // namespace

void returnToTextMode(PlotContext& context) {
  context.graphics.setMode(0);
  context.console.screen.setRows(25);
  context.console.normal();
}

void clearTracesScreen(ui::Console& console, farfield::TraceStore& store) {
  // Redrawn on each pass, because a removal changes the count and with it the numbers that may be
  // chosen.
  while (store.traceCount() > 1) {
    drawClearList(console, store);
    const int recalled = store.traceCount() - 1;
    // Fewer than 10 traces: one digit says which; otherwise Enter ends the number.
    const int maxLength = recalled < 10 ? 1 : 5;
    const ui::LineInput entry = ui::readLine(console, ui::kEscapeEnter + "A", maxLength);
    if (entry.terminator == platform::keys::kEscape) return;
    if (entry.terminator == "A") {
      while (store.traceCount() > 1) store.removeTrace(store.traceCount() - 1);
      return;
    }
    const std::string text = trimText(entry.text);
    // An empty entry, or one with anything but digits, just shows the list again.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) continue;
    const double k = numericValue(text);
    // The range is tested before the cast to int. 0 is refused, which protects trace 0, and so is
    // 7 when only 5 traces are recalled.
    if (k >= 1 && k <= recalled) store.removeTrace(static_cast<int>(k));
  }
}

bool deleteCautionScreen(ui::Console& console) {
  clearTextScreen(console, ui::kWarningColour);
  console.screen.setCursorVisible(false);
  console.printAt(10, 1, "Caution: This selection is for the purpose of deleting stored traces");
  console.printAt(11, 1, "         from the disk.  To clear recalled traces from the plot, choose");
  console.printAt(12, 1, "         'C' (Clear) from the plot menu.");
  console.normal();
  console.printAt(15, 1, "  Press <ESC> to return to the plot menu, or any other key to continue.");
  return ui::readKey(console) != platform::keys::kEscape;
}

// Both sides are compared in the stored form of the name, since that is what the trace list holds.
// The search starts at 1, which leaves 0 free to mean that nothing was removed.
int removeTraceOfFile(farfield::TraceStore& store, const std::string& fileName) {
  const std::string stored = farfield::storedTraceName(fileName);
  for (int t = 1; t < store.traceCount(); ++t) {
    if (trimText(store.traceInfos[static_cast<std::size_t>(t)].fileName) == stored) {
      store.removeTrace(t);
      return t;
    }
  }
  return 0;
}

bool runTraceCommand(PlotVisit& visit, const std::string& key) {
  PlotContext& context = visit.context;
  const TraceFileActions& actions = context.traceFiles;
  if (key == "C") {
    // With only trace 0 there is nothing to clear; returning before the mode switch keeps the plot
    // on the screen.
    if (context.traces.traceCount() < 2) return false;
    returnToTextMode(context);
    const int before = context.traces.traceCount();
    clearTracesScreen(context.console, context.traces);
    if (context.traces.traceCount() < before) visit.frequencyLegend = false;
  } else if (key == "D") {
    returnToTextMode(context);
    if (deleteCautionScreen(context.console) && actions.deleteFile) {
      const std::string deleted = actions.deleteFile();
      const int removed = deleted.empty() ? 0 : removeTraceOfFile(context.traces, deleted);
      // In a sweep of 5 steps, traces 1 to 4 hold the earlier steps, so removing trace 4 ends the
      // legend and removing trace 5 does not.
      if (removed > 0 && removed < context.sweep.stepCount) visit.frequencyLegend = false;
    }
  } else if (key == "S") {
    returnToTextMode(context);
    if (actions.save) actions.save();
  } else if (key == "R") {
    returnToTextMode(context);
    if (actions.recall) actions.recall();
  } else {
    return false;
  }
  // True even when the user backed out with <ESC>, because the plot has already given way to text
  // mode.
  return true;
}

}  // namespace tarvo::plot
