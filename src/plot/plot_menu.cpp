/*
 * Runs the key loop over a finished plot: the menu is drawn, a key is read, and the key analyses,
 * prints, changes the traces or leaves. The PlotVisit carries the state between rounds, with
 * `annotated` deciding whether the analysis line is offered. Analysis is split in two, so that
 * printing can obtain the annotation lines through analysePattern without drawing them. A trace
 * command that changes the picture sends control back to buildPlot before the menu returns.
 */
#include "plot/plot_menu.h"

#include <functional>
#include <string>

#include "description/derived_values.h"
#include "farfield/analysis_annotation.h"
#include "plot/plot_print.h"
#include "plot/trace_commands.h"
#include "ui/input.h"
#include "ui/screen_ops.h"

namespace tarvo::plot {

namespace {

constexpr int kMenuColour = 14;
constexpr double kNoticeSeconds = 2.0;

void showMenu(PlotVisit& visit) {
  PlotCanvas& canvas = visit.canvas;
  clearPlotMenu(canvas);
  if (!visit.annotated) canvas.print(1, 54, "(A)nalyze and annotate plot", kMenuColour);
  canvas.print(2, 60, "(P)rint screen", kMenuColour);
  canvas.print(3, 62, "Trace: C,D,S,R", kMenuColour);
  canvas.print(4, 64, "Any other to ret.", kMenuColour);
}

// One line of notice in the menu's place, for a moment.
void showNotice(PlotVisit& visit, const std::string& notice) {
  clearPlotMenu(visit.canvas);
  visit.canvas.print(1, 51, notice, kMenuColour);
  ui::delaySeconds(visit.context.console, kNoticeSeconds);
}

}  // namespace

// Each strip ends at column 80. Row 1 starts at column 51 and so holds a notice of 30 characters;
// the lower rows start further right and leave more of the plot untouched.
void clearPlotMenu(PlotCanvas& canvas) {
  canvas.blank(1, 51, 30);
  canvas.blank(2, 60, 21);
  canvas.blank(3, 60, 21);
  canvas.blank(4, 62, 19);
}

// Angles grow counter-clockwise from the right, so a lobe at 120 degrees points up and left and
// its block goes low right, at row 15, column 46. A lobe at 200 degrees points down and left,
// which puts the block high right, at row 5.
TextPosition annotationBlockPosition(bool elevationOverGround, float mainLobeDeg) {
  if (elevationOverGround) return {15, 17};
  const float a = description::wrapAngle360(mainLobeDeg);
  if (a >= 90 && a <= 179.9999f) return {15, 46};
  if (a >= 180 && a <= 269.9999f) return {5, 46};
  if (a >= 270 && a <= 360) return {5, 17};
  return {15, 17};
}

farfield::AnalysisAnnotation analysePattern(PlotVisit& visit) {
  PlotContext& context = visit.context;
  // TraceView has no currents: the analysis then refines nothing beyond the stored samples.
  std::function<float(float)> totalGainAt;
  if (context.fieldAt)
    totalGainAt = [&context](float angle) { return context.fieldAt(angle).totalDb; };
  const farfield::AnalysisInputs search{context.traces, context.description.pattern, context.range,
                                        totalGainAt};
  const farfield::AnnotationInputs inputs{search, context.description.groundType, context.unitLabel,
                                          visit.currentOuterRing};
  farfield::AnalysisAnnotation annotation =
      farfield::annotateAnalysis(inputs, context.analysis, context.calcState);
  // Kept in the context because the max gain line and the printout's maximum are taken from there
  // after this call.
  context.patternMaxGain = annotation.patternMaximum;
  return annotation;
}

void analyseAndAnnotate(PlotVisit& visit) {
  PlotContext& context = visit.context;
  PlotCanvas& canvas = visit.canvas;
  // A resolution read from a file is not checked as the AR entry checks it.
  if (!(context.description.pattern.analysisResolution >= description::kSmallestAngleStep)) {
    // The test is written as a negated >=, so a NaN resolution is refused here too.
    showNotice(visit, "Anal. res. below .0109874 deg.");
    return;
  }
  clearPlotMenu(canvas);
  canvas.print(2, 60, "Analyzing. . .", kMenuColour);
  const farfield::AnalysisAnnotation annotation = analysePattern(visit);

  const bool overGround =
      context.description.pattern.plotType == description::PlotType::Elevation &&
      context.description.groundType != description::GroundType::FreeSpace;
  const TextPosition block = annotationBlockPosition(overGround, context.analysis.forwardAngle);
  // Only the first row is scaled; the following lines take consecutive rows, so the block has no
  // gaps. In mode 12 designed row 15 becomes 18, then 19, 20 and so on.
  const int firstRow = designedRow(canvas.geometry, block.row);
  std::size_t printed = 0;
  // Keeps its place in `printed` between calls, so text and direction lines are drawn interleaved:
  // with afterLines 2 and then 5, two lines are printed, a direction drawn, three more printed,
  // and the next direction drawn.
  const auto printUpTo = [&](std::size_t count) {
    for (; printed < count && printed < annotation.lines.size(); ++printed) {
      canvas.print(firstRow + static_cast<int>(printed), block.column, annotation.lines[printed]);
    }
  };
  for (const farfield::DirectionLine& direction : annotation.directionLines) {
    printUpTo(static_cast<std::size_t>(direction.afterLines));
    canvas.line(canvas.toScreen(direction.fromDb, direction.angleDeg),
                canvas.toScreen(direction.toDb, direction.angleDeg), direction.colour);
  }
  printUpTo(annotation.lines.size());

  visit.annotated = true;
  if (context.settings.standardStyle) {
    // The analysis has just set the maximum, so the old figure is blanked before the line is
    // printed again.
    canvas.blank(designedRow(canvas.geometry, 25), 12, 8);
    printMaxGainLine(visit);
  }
}

void runPlotMenu(PlotVisit& visit) {
  PlotContext& context = visit.context;
  for (;;) {
    showMenu(visit);
    // The time is taken once, after the first menu is on the screen; later rounds leave it alone.
    if (!visit.menuShown) {
      context.firstMenuTime = context.console.clock.secondsSinceMidnight();
      visit.menuShown = true;
    }
    const std::string key = ui::upperKey(ui::readKey(context.console));
    if (key == "A") {
      analyseAndAnnotate(visit);
    } else if (key == "P") {
      printPlot(visit);
    } else if (key == "C" || key == "D" || key == "S" || key == "R") {
      // False means the picture still stands, so only the menu is shown again and the annotation
      // is kept.
      if (!runTraceCommand(visit, key)) continue;
      // Rebuilt from the stored samples: nothing is computed again, the annotation is gone.
      visit.annotated = false;
      // A failed rebuild leaves no complete plot to offer a menu for, so the visit ends.
      if (!buildPlot(visit)) return;
    } else {
      return;
    }
  }
}

}  // namespace tarvo::plot
