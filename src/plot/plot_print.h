#pragma once
// "P" of the plot menu: the printer check with its fault menu, the question whether the
// analysis goes on the printout, the banner, and the job handed to the shell's printer.
#include "plot/pattern_plot.h"

namespace tarvo::plot {

void printPlot(PlotVisit& visit);

}  // namespace tarvo::plot
