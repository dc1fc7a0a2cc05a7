#pragma once
// Trace files from the shell: the summary of the current pattern, saving trace 0,
// recalling a file as a new trace, and the dialogs of the plot menu's trace commands.
#include <string>

#include "farfield/trace_file.h"
#include "plot/plot_context.h"
#include "shell/program.h"

namespace tarvo::shell {

// Record 2 of a trace file saved now under `fileName`.
farfield::TraceSummary currentTraceSummary(const Program& program, const std::string& fileName);

// Writes trace 0 with the current description header; the file status (0 when written).
// A failed write leaves no file under the name (and any old one as it was).
int saveTrace(Program& program, const std::string& path);

// Adds the file as a new trace (trace 0 when the store is empty; in TraceView that also
// restores the program state from it). False after a message when the file cannot be
// read or is defective; nothing has changed then.
bool recallTrace(Program& program, const std::string& path);
// The same without the message: 0 when added, else the file status.
int recallTraceQuietly(Program& program, const std::string& path);

// The trace file of step k of a frequency sweep: the pattern-plot name + ".F" + k.
std::string sweepTraceFileName(const std::string& patternPlotName, int k);

// "S", "R" and "D" of the plot menu: the file dialog and the file work.
void saveTraceWithDialog(Program& program);
// True when a trace was added.
bool recallTraceWithDialog(Program& program);
// The name of the deleted file, or "" when none was deleted.
std::string deleteTraceWithDialog(Program& program);

plot::TraceFileActions traceFileActions(Program& program);

}  // namespace tarvo::shell
