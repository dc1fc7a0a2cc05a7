#pragma once
// Printing from the shell: the printed description (PD) and the printer the plot uses
// for its "P" (the dump of the visible page with the abbreviated description under it).
#include "plot/plot_context.h"
#include "report/plot_summary.h"
#include "shell/main_menu.h"

namespace tarvo::shell {

// Where a job on the configured printer goes, as the user knows it.
plot::PrintedWhere printedWhere(const Program& program);

// PD: the interactive printer check, then the description on the printer; the prompt row
// of the main menu then says for a moment where it went.
After printDescriptionCommand(Program& program);

// TraceView: the items of the abbreviated description as the primary trace file holds them
// (its description lists are placeholders; the radial count is that of the restored
// description header `d`).
report::SummaryItems restoredSummaryItems(const RestoredTrace& restored,
                                          const description::AntennaDescription& d);

// The abbreviated description of the current state with the plot's texts.
report::PlotSummary plotSummary(const Program& program, const plot::PlotPrintJob& job);

// The visible graphics page on the printer with a page eject, as one job (the Antenna
// View's print); 0 when delivered, else a file status.
int printGraphicsPage(Program& program);

// The printer of the plot: status of the configured port, and the job of the visible
// graphics page in the configured printer type and quality.
plot::PlotPrinter plotPrinter(Program& program);

}  // namespace tarvo::shell
