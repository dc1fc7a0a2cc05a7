#pragma once
// The plot menu's trace commands: "C" clears recalled traces from the plot, "D" deletes
// trace files (after a caution screen), "S" saves trace 0, "R" recalls a trace file. The
// file work itself is the caller's (`TraceFileActions`); each command ends in text mode
// and the plot menu rebuilds the plot.
#include <string>

#include "farfield/trace_store.h"
#include "plot/pattern_plot.h"
#include "ui/console.h"

namespace tarvo::plot {

// Switches the plot's graphics mode back to the 25-row text screen.
void returnToTextMode(PlotContext& context);

// The clear list: removes the traces chosen until none is left or <ESC> is pressed.
void clearTracesScreen(ui::Console& console, farfield::TraceStore& store);

// The caution screen of "D": true when the user goes on to the delete dialog.
bool deleteCautionScreen(ui::Console& console);

// Removes the first recalled trace (1..T, never trace 0) whose stored file name is the
// stored form of `fileName`; its index, or 0 when none has it.
int removeTraceOfFile(farfield::TraceStore& store, const std::string& fileName);

// Carries out "C", "D", "S" or "R"; false when the key did nothing (no rebuild needed).
// Clearing traces, or deleting the file of one of a sweep's steps, ends the frequency
// legend of the visit.
bool runTraceCommand(PlotVisit& visit, const std::string& key);

}  // namespace tarvo::plot
