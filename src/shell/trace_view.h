#pragma once
// TraceView: the program started with "TV" shows stored traces and calculates nothing.
// Its start (a trace file chosen in the dialog becomes trace 0 and restores the program
// state), its RT command and its <RET>.
#include <optional>
#include <string>

#include "farfield/trace_file.h"
#include "shell/main_menu.h"

namespace tarvo::shell {

// The start: message 101 when the description directory holds no trace file, else the
// recall dialog until a usable file is chosen. Empty when the main loop is to run; the
// way the program ends otherwise.
std::optional<After> startTraceView(Program& program);

// Replaces the description header and the program state by those of the primary trace
// file. False (nothing changed) when its header is not usable: no description mark, a
// frequency that is not above 0, or a step below the smallest the pattern can take.
bool restoreTraceView(Program& program, const farfield::DecodedTrace& trace,
                      const std::string& path);

// RT: a trace file recalled as a further trace.
After recallTraceCommand(Program& program);

// <RET> in TraceView: the stored traces as a plot, or as the far-field table on the
// screen when there is no graphics mode.
After showStoredTraces(Program& program);

}  // namespace tarvo::shell
