#pragma once
// The summary of the last sweep (one line per frequency, the least SWR and the
// resonances marked) on the text screen, and from it the SWR, R-X, gain and Smith charts
// on the graphics screen.
#include "charts/chart.h"
#include "charts/sweep_data.h"
#include "shell/program.h"

namespace tarvo::shell {

// The point a finished sweep step leaves: source 1's impedance and, when a pattern was
// computed (analysed here when it is not yet), the forward gain and F/B.
charts::SweepPoint sweepStepPoint(Program& program);

// The chart of the last sweep (SWR, R-X, gain or Smith; the SWR chart for the pattern,
// which the pattern plot shows).
charts::Chart lastSweepChart(const Program& program, charts::ChartKind kind);

// The summary screen until <ESC>; `escapeTo` names where <ESC> goes on the bottom row.
void showSweepSummary(Program& program, const char* escapeTo);

// The chart on the graphics screen until a key; false when there are no graphics.
bool showSweepChart(Program& program, charts::ChartKind kind);

}  // namespace tarvo::shell
