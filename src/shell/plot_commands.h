#pragma once
// The pattern plot screen from the shell: fills the plot's context from the program and
// restores the text screen afterwards.
#include "plot/plot_context.h"
#include "shell/main_menu.h"

namespace tarvo::shell {

// The plot's configuration values as the configuration gives them.
plot::PlotSettings plotSettings(const Program& program);

// The plot of the current pattern (computed on the way when the pattern is not valid).
// <ESC> while computing abandons the plot with the samples kept; either way the main
// menu is redrawn in text mode.
After showPatternPlot(Program& program);

// The plot screen as one step of a frequency sweep sees it; text mode again on return.
plot::PlotResult runPlotScreen(Program& program, const plot::SweepPlot& sweep);

}  // namespace tarvo::shell
