/*
 * Turns a finished sweep step into one point, and shows the points kept in program.lastSweep as a
 * scrolling text page with charts and output behind single keys. The screen draws the heading and
 * key rows itself and gives the rows between them to the pager, which passes other keys to a
 * callback. Charts are built afresh from lastSweep at each request, so text and charts rest on the
 * same data. sweepStepPoint reads the working frequency, solution and pattern state as they stand,
 * so it has to run before the next step replaces them.
 */
#include "shell/sweep_summary_screen.h"

#include "charts/sweep_charts.h"
#include "charts/sweep_summary.h"
#include "plot/chart_screen.h"
#include "shell/menu_screen.h"
#include "shell/output_destination.h"
#include "shell/pattern_commands.h"
#include "shell/plot_commands.h"
#include "shell/result_sending.h"
#include "solver/result_tables.h"
#include "ui/input.h"
#include "ui/screen_ops.h"
#include "ui/text_viewer.h"

namespace tarvo::shell {

namespace {

// Both counts also go to the pager and must agree with the rows drawFixedRows writes: 1 to 3 at
// the top, 24 and 25 at the bottom, which leaves 4 to 23 for the text.
constexpr int kHeadingRows = 3;
constexpr int kKeyRows = 2;

struct ChartKey {
  const char* key;
  charts::ChartKind kind;
};
// The letters are compared exactly and have to match the ones offered on row 24 by drawFixedRows.
constexpr ChartKey kChartKeys[] = {{"S", charts::ChartKind::Swr},
                                   {"R", charts::ChartKind::Impedance},
                                   {"G", charts::ChartKind::Gain},
                                   {"M", charts::ChartKind::Smith}};

bool hasGraphics(const Program& program) { return program.state.screenMode != 0; }

void drawFixedRows(Program& program, const std::vector<std::string>& heading,
                   const char* escapeTo) {
  ui::Console& c = program.console;
  c.normal();
  for (int row = 1; row <= kHeadingRows; ++row) {
    c.screen.clearSpan(row, 1, 80);
    // A heading shorter than three lines leaves cleared rows below it; a fourth line would not be
    // drawn.
    if (row <= static_cast<int>(heading.size()))
      c.printAt(row, 1, heading[static_cast<std::size_t>(row - 1)]);
  }
  c.screen.clearSpan(24, 1, 80);
  c.screen.clearSpan(25, 1, 80);
  if (hasGraphics(program)) {
    printWithKeys(program, 24, 1,
                  {"Charts: (", "S", ")WR, (", "R", ")-X, (", "G", ")ain-F/B, s(", "M", ")ith.  (",
                   "O", ")utput the summary"});
  } else {
    printWithKeys(program, 24, 1, {"No graphics: no charts.  (", "O", ")utput the summary"});
  }
  printWithKeys(program, 25, 1,
                {"", "\x18\x19 PgUp PgDn", " to scroll, ", "<ESC>",
                 std::string(" to return to ") + escapeTo});
}

}  // namespace

charts::SweepPoint sweepStepPoint(Program& program) {
  charts::SweepPoint point;
  point.frequencyMHz = program.state.workingFrequency;
  // These values stay when there is no source or no valid solution, so such a step still gives a
  // point.
  point.resistance = charts::kOpenCircuitOhms;
  point.reactance = charts::kOpenCircuitOhms;
  const auto& d = program.description;
  if (!d.sources.empty() && program.solution.valid()) {
    const solver::PortValues port =
        solver::portValues(solver::PortKind::Source, 1, d, program.solution);
    point.resistance = port.resistance;
    point.reactance = port.reactance;
  }
  // Has to come before the state test below, since the analysis is read only once the state is
  // AnalysisValid.
  analyseComputedPattern(program);
  if (program.state.calcState == CalcState::AnalysisValid) {
    // Each value is tested for kNotAvailable before any arithmetic, which would turn the marker
    // into an ordinary number. A gain of 8 with a reference level of 2 is stored as 6.
    const farfield::PatternAnalysis& a = program.analysis;
    // The gain as the analysis table gives it: relative to the reference level.
    if (a.forwardGain != farfield::kNotAvailable)
      point.gainDb = a.forwardGain - d.pattern.referenceDb;
    if (a.frontBack != farfield::kNotAvailable)
      point.frontBackDb = charts::tableFrontBack(a.frontBack, d.pattern, d.groundType);
  }
  return point;
}

charts::Chart lastSweepChart(const Program& program, charts::ChartKind kind) {
  const charts::SweepData& data = program.lastSweep;
  const charts::SweepSummary summary = charts::summarise(data);
  switch (kind) {
    case charts::ChartKind::Impedance: return charts::impedanceChart(data, summary);
    case charts::ChartKind::Gain: return charts::gainChart(data);
    case charts::ChartKind::Smith: return charts::smithChart(data, summary);
    case charts::ChartKind::Swr:
    case charts::ChartKind::Pattern: break;  // the sweep keeps no patterns: the plot shows them
  }
  return charts::swrChart(data, summary);
}

bool showSweepChart(Program& program, charts::ChartKind kind) {
  // Returns before the canvas exists, so the text screen stays as it was.
  if (!hasGraphics(program)) return false;
  const charts::Chart chart = lastSweepChart(program, kind);
  plot::PlotCanvas canvas{program.backend.graphics(), program.console.screen,
                          plot::plotGeometry(program.state.screenMode)};
  const bool drawn = plot::drawChart(canvas, chart, plot::chartColours(plotSettings(program)));
  if (drawn) ui::readKey(program.console);
  // Text mode and its 25 rows come back whether or not the chart was drawn; the key is awaited
  // only for a drawn one.
  program.backend.graphics().setMode(0);
  program.console.screen.setRows(25);
  program.console.normal();
  program.console.screen.clear();
  return drawn;
}

void showSweepSummary(Program& program, const char* escapeTo) {
  const charts::SweepData& data = program.lastSweep;
  const charts::SweepSummary summary = charts::summarise(data);
  const std::vector<std::string> heading = charts::summaryHeadingLines(data);
  const std::vector<std::string> lines = charts::summaryLines(data, summary);
  ui::Console& c = program.console;
  c.normal();
  c.screen.clear();
  drawFixedRows(program, heading, escapeTo);
  const auto otherKey = [&](const std::string& key) {
    if (key == "O") {
      if (askOutputDestination(program)) {
        // The screen keeps the heading apart from the scrolled lines, so the output has to join
        // them again, heading first.
        std::vector<std::string> all = heading;
        all.insert(all.end(), lines.begin(), lines.end());
        sendResult(program, all, ResultSending{});
      }
    } else {
      bool chart = false;
      for (const ChartKey& k : kChartKeys) {
        // Without graphics a chart letter ends up like an unknown key: chart stays false and
        // nothing is redrawn.
        if (key == k.key && hasGraphics(program)) chart = showSweepChart(program, k.kind);
      }
      if (!chart) return false;
    }
    c.normal();
    c.screen.clear();
    drawFixedRows(program, heading, escapeTo);
    return true;
  };
  ui::pageText(c, lines, ui::PageOptions{kHeadingRows, kKeyRows, false}, {}, otherKey);
  c.normal();
  c.screen.clear();
}

}  // namespace tarvo::shell
