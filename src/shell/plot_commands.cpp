/*
 * Carries the plot screen over from the shell: configuration values become plot settings, the
 * program's state becomes the plot's context, and the text screen is put back once the plot
 * returns. The menu command and a sweep step share one path, runPlotScreen; the menu command
 * passes a default SweepPlot and drops the result. The context is filled anew on each call, so
 * changed settings count from the next plot.
 */
#include "shell/plot_commands.h"

#include "farfield/field_direction.h"
#include "plot/pattern_plot.h"
#include "shell/pattern_commands.h"
#include "shell/print_commands.h"
#include "shell/trace_files.h"

namespace tarvo::shell {

plot::PlotSettings plotSettings(const Program& program) {
  const Cfg& cfg = program.cfg;
  plot::PlotSettings settings;
  // Only the value 1 selects the linear dB grid; any other number gives the ARRL grid. The plot
  // style on the next line is the reverse: any value but 1 is the standard style.
  settings.gridStyle = cfg.gridStyle == 1 ? plot::GridStyle::LinearDb : plot::GridStyle::Arrl;
  settings.standardStyle = cfg.plotStyle != 1;
  settings.outerRingRounding = cfg.outerRingAuto == 1 ? plot::OuterRingRounding::PatternMax
                                                      : plot::OuterRingRounding::WholeNumber;
  settings.gridColour = cfg.gridColour;
  settings.fieldColours = cfg.fieldColours;
  settings.traceColours = cfg.traceColours;
  settings.monochrome = program.cfgWorking.monoFlag != 0;
  settings.dateFormat = cfg.dateFormat;
  return settings;
}

After showPatternPlot(Program& program) {
  runPlotScreen(program, plot::SweepPlot{});
  return After::RedrawAll;
}

plot::PlotResult runPlotScreen(Program& program, const plot::SweepPlot& sweep) {
  auto& s = program.state;
  const farfield::FieldInputs inputs = fieldInputs(program);
  // TraceView has no currents: nothing there may compute a field.
  std::function<farfield::FieldGains(float)> fieldAt;
  if (!s.traceViewMode) {
    // The lambda refers to the local inputs, so fieldAt may be called only until this function
    // returns.
    fieldAt = [&inputs](float angle) { return farfield::fieldInDirection(inputs, angle); };
  }
  plot::PlotContext context{program.console,
                            program.backend.graphics(),
                            program.description,
                            program.range,
                            program.traces,
                            program.analysis,
                            plotSettings(program),
                            s.screenMode,
                            s.workingFrequency,
                            s.referenceLabel,
                            fieldAt,
                            s.calcState,
                            s.patternMaxGain,
                            s.lastRunEndTime,
                            plotPrinter(program),
                            traceFileActions(program),
                            &s.headerStamp,
                            s.traceViewMode,
                            sweep};
  const plot::PlotResult result = plot::showPatternPlot(context);
  // Back to text whatever the result was. s.screenMode is left alone, so the next plot is given
  // the same mode.
  program.backend.graphics().setMode(0);
  program.console.screen.setRows(25);
  program.console.normal();
  return result;
}

}  // namespace tarvo::shell
