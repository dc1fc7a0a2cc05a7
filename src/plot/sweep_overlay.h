#pragma once
// What the plot does at a step of a frequency sweep: it saves trace 0 as the step's file,
// and at the last step recalls the files of the earlier steps and draws the frequency
// legend that tells the traces apart.
#include "plot/pattern_plot.h"

namespace tarvo::plot {

// Build step 8. False when the step's file could not be written (its status is in
// `sweepFileStatus`); the plot then ends.
bool handleSweepStep(PlotVisit& visit);

// Colour of the legend line of step i (1..K): trace j holds step K - j, so step i is
// drawn in trace K - i's colour, and step K is trace 0's total field.
int legendColour(const SweepPlot& sweep, int i, int totalFieldColour,
                 const std::array<int, 5>& traceColours);

}  // namespace tarvo::plot
