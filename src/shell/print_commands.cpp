/*
 * Sends two kinds of output to the configured printer: the written description and the graphics
 * screen. The description goes through the report module with an editor context, after an
 * interactive readiness check; a graphics page is first turned into bytes and then handed to the
 * printer as one job. In TraceView the description's lists are placeholders, so both ways fall
 * back on what the trace file recorded: a trimmed copy for the written description,
 * restoredSummaryItems for the text under a plot.
 */
#include "shell/print_commands.h"

#include <algorithm>

#include "description/derived_values.h"
#include "report/graphics_dump.h"
#include "report/printed_description.h"
#include "report/printer_status.h"
#include "shell/config.h"
#include "shell/wire_commands.h"
#include "ui/screen_ops.h"

namespace tarvo::shell {

namespace {

constexpr double kPrintedSeconds = 2.0;
constexpr int kPromptRow = 24;
constexpr int kNoticeColumn = 3;
// From column 3, a notice of 73 characters ends at column 75 and so stays on the prompt row.
constexpr std::size_t kNoticeWidth = 73;

// The main menu again, its prompt row saying where the printed description went.
After showPrintedDescription(Program& program) {
  drawMainMenu(program);
  ui::Console& c = program.console;
  ui::clearSpan(c, kPromptRow, 2, 79);
  c.normal();
  c.printAt(kPromptRow, kNoticeColumn, plot::printedNotice(printedWhere(program), kNoticeWidth));
  ui::delaySeconds(c, kPrintedSeconds);
  return After::RedrawBar;
}

}  // namespace

plot::PrintedWhere printedWhere(const Program& program) {
  return {program.printer.shownTarget(program.state.printerPort),
          printerTypeTitle(program.state.printerName, program.cfg.printQuality == 1)};
}

After printDescriptionCommand(Program& program) {
  ProgramState& s = program.state;
  // Stops here when the printer is not ready, before a context is built or anything is printed.
  if (!report::printerReady(program.console, program.printer, s.printerPort, true)) {
    return After::RedrawAll;
  }
  const ui::ResultHeaderInfo header{kVersionText, program.description.title,
                                    program.cfg.dateFormat};
  if (!s.traceViewMode) {
    editor::EditorContext context = editorContext(program);
    const int status = report::printDescription(context, program.printer, s.printerPort, header,
                                                s.workingFrequency);
    return status == platform::file_status::kOk ? showPrintedDescription(program)
                                                : After::RedrawAll;
  }
  // TraceView sets up a load to carry load 1's values even when the file's antenna had
  // none: print the loads the file counts, from a copy, leaving the description's own
  // table lines and their stale flags as they were.
  description::AntennaDescription printed = program.description;
  // A negative count is taken as 0; converted to size_t it would ask resize for an enormous list.
  // The list is only ever shortened: with one load held, a count of 0 empties it, while a count of
  // 3 leaves the one load in place.
  const int loads = std::max(s.restoredTrace.loadCount, 0);
  if (loads < static_cast<int>(printed.loads.size())) printed.loads.resize(std::size_t(loads));
  // The context built below shares the program's editor state, and its table lines would be made
  // from the trimmed copy. This snapshot is what brings the earlier state back.
  const editor::ItemEditorState editorState = program.editor;
  editor::EditorContext base = editorContext(program);
  // All members come from the usual context except the description, which is the copy, and the
  // antenna view, which is left empty.
  editor::EditorContext context{.console = base.console,
                                .files = base.files,
                                .description = printed,
                                .frequency = base.frequency,
                                .units = base.units,
                                .layout = base.layout,
                                .state = base.state,
                                .calcState = base.calcState,
                                .antennaView = {}};
  const int status =
      report::printDescription(context, program.printer, s.printerPort, header, s.workingFrequency);
  // Restored before the status is tested, so a failed print leaves the editor state unchanged too.
  program.editor = editorState;
  return status == platform::file_status::kOk ? showPrintedDescription(program) : After::RedrawAll;
}

report::SummaryItems restoredSummaryItems(const RestoredTrace& restored,
                                          const description::AntennaDescription& d) {
  const farfield::TraceSummary& file = restored.summary;
  report::SummaryItems items;
  // Counts come from the file's header, not from the lists in d: a file with five wires must print
  // 5, although d holds one.
  items.wireCount = restored.wireCount;
  items.wire1Segments = file.wire1Segments;
  items.wire1Length = file.wire1Length;
  items.peakHeight = file.peakHeight;
  items.sourceCount = restored.sourceCount;
  items.source1Resistance = file.source1Resistance;
  items.source1Reactance = file.source1Reactance;
  items.loadCount = restored.loadCount;
  items.load1Resistance = file.load1Resistance;
  items.load1Reactance = file.load1Reactance;
  items.mediaCount = restored.mediaCount;
  items.radialCount = description::radialsInUse(d);
  items.medium1Conductivity = file.medium1Conductivity;
  items.medium1Dielectric = file.medium1Dielectric;
  return items;
}

// Joins two origins: the job brings what belongs to this plot (date, time, outer ring, pattern
// maximum, annotation), the program brings the rest. Patterns read from a trace have no solution
// to take impedances from, hence the choice of items by mode.
report::PlotSummary plotSummary(const Program& program, const plot::PlotPrintJob& job) {
  const description::AntennaDescription& d = program.description;
  report::PlotSummary summary;
  summary.versionText = kVersionText;
  summary.title = d.title;
  summary.date = job.date;
  summary.time = job.time;
  summary.plotType = d.pattern.plotType;
  summary.fixedAngle = d.pattern.fixedAngle;
  summary.currentOuterRing = job.currentOuterRing;
  summary.referenceDb = d.pattern.referenceDb;
  summary.unitLabel = program.state.referenceLabel;
  summary.patternMaximum = job.patternMaximum;
  summary.frequencyMHz = program.state.workingFrequency;
  summary.wireLossName = description::wireLossName(d);
  summary.resistivity = d.resistivity;
  summary.relativePermeability = d.relativePermeability;
  summary.groundType = d.groundType;
  summary.swrZ0 = d.swrZ0;
  summary.units = program.units;
  summary.items = program.state.traceViewMode ? restoredSummaryItems(program.state.restoredTrace, d)
                                              : report::summaryItemsOf(d, program.solution);
  summary.annotation = job.annotation;
  return summary;
}

int printGraphicsPage(Program& program) {
  const report::PrinterType type = report::printerTypeNamed(program.state.printerName);
  // The last argument asks for the page eject; it is true because no text follows this dump.
  return program.printer.print(
      program.state.printerPort,
      report::dumpScreen(program.backend.graphics(), type, program.cfg.printQuality == 1, true));
}

// The callbacks hold a reference to the program, which must outlive the returned object. They read
// port, printer type and quality when called, so a change made after this point still applies to
// the next job.
plot::PlotPrinter plotPrinter(Program& program) {
  plot::PlotPrinter printer;
  printer.abbreviatedDescription = program.cfg.abbrevDescUnderPlot == 1;
  printer.versionText = kVersionText;
  printer.where = [&program] { return printedWhere(program); };
  // Asks for the port's status alone, without the console dialogue that PD uses.
  printer.ready = [&program] { return program.printer.ready(program.state.printerPort); };
  printer.print = [&program](const plot::PlotPrintJob& job) {
    const report::PrinterType type = report::printerTypeNamed(program.state.printerName);
    const bool high = program.cfg.printQuality == 1;
    const bool underPlot = program.cfg.abbrevDescUnderPlot == 1;
    // The dump and the text under it are one job, so they come out on one page.
    std::vector<std::uint8_t> bytes =
        report::dumpScreen(program.backend.graphics(), type, high, !underPlot);
    if (underPlot) {
      const std::vector<std::uint8_t> text =
          report::plotSummaryBytes(plotSummary(program, job), type, high);
      bytes.insert(bytes.end(), text.begin(), text.end());
    }
    return program.printer.print(program.state.printerPort, bytes);
  };
  return printer;
}

}  // namespace tarvo::shell
