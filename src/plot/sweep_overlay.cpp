/*
 * Saves a sweep step and, at the last step, brings back the earlier steps as further traces with a
 * legend of their frequencies. Flags in the visit let handleSweepStep save and recall once, while
 * the legend is drawn again at each call as long as frequencyLegend stays set. A failed save
 * returns false before any recall.
 */
#include "plot/sweep_overlay.h"

#include <algorithm>
#include <cmath>

#include "description/number_text.h"
#include "plot/plot_geometry.h"

namespace tarvo::plot {

namespace {

constexpr int kLegendSteps = 15;
constexpr float kRingMargin = 0.0001f;

bool lastStep(const SweepPlot& sweep) { return sweep.step == sweep.stepCount; }

// The earlier steps' files as traces 1..K-1 (trace j is step K - j). A file that cannot
// be read (deleted during the sweep) is skipped, and the legend is then not drawn.
void recallEarlierSteps(PlotVisit& visit) {
  PlotContext& context = visit.context;
  const SweepPlot& sweep = context.sweep;
  bool allRecalled = true;
  // Runs downwards so that, of 4 steps, 3, 2 and 1 become traces 1, 2 and 3. The legend colours
  // rest on this order, which a skipped file would break.
  for (int k = sweep.step - 1; k >= 1; --k) {
    if (!sweep.recallStep(k)) allRecalled = false;
  }
  visit.sweepStepsRecalled = true;
  visit.frequencyLegend = allRecalled;
  if (automaticRing(context)) {
    const float ring =
        autoOuterRing(maximumOverTraces(context.traces), context.settings.outerRingRounding);
    // The ring only grows here, and the margin keeps a mere rounding difference from causing a
    // rescale.
    if (ring > visit.currentOuterRing + kRingMargin) {
      rescaleTraceZero(visit, context.traces.pointCount(0), ring);
    }
  }
  computeAndDraw(visit, false);
  if (context.settings.standardStyle) printMaxGainLine(visit);
}

void drawFrequencyLegend(PlotVisit& visit) {
  PlotContext& context = visit.context;
  PlotCanvas& canvas = visit.canvas;
  const SweepPlot& sweep = context.sweep;
  const PlotGeometry& g = canvas.geometry;
  canvas.blank(4, 1, 19);
  canvas.print(5, 1, "Freq. MHz.");
  const int shown = std::min(kLegendSteps, sweep.stepCount);
  const int right = static_cast<int>(std::nearbyint(g.width * 10.5f / 80.0f));
  for (int i = 1; i <= shown; ++i) {
    const int row = i + 5;
    // The middle of the text row: row 6 with height 350 and rowScale 1 gives 77.
    const int y = static_cast<int>(std::nearbyint(g.height * (row - 0.5f) / (25.0f * g.rowScale)));
    const int colour = legendColour(sweep, i, visit.fieldColours[0], context.settings.traceColours);
    canvas.line({0, y}, {right, y}, colour);
    canvas.line({0, y + 1}, {right, y + 1}, colour);
    const float frequency = sweep.startMHz + static_cast<float>(i - 1) * sweep.stepMHz;
    canvas.print(row, 1, standardNumberTrimmed(frequency) + " ");
  }
}

}  // namespace

int legendColour(const SweepPlot& sweep, int i, int totalFieldColour,
                 const std::array<int, 5>& traceColours) {
  // With 8 steps, step 7 is trace 1 and step 2 is trace 6, and both take the first trace colour. A
  // value of i above stepCount would index outside the array.
  if (i == sweep.stepCount) return totalFieldColour;
  const int trace = sweep.stepCount - i;
  return traceColours[static_cast<std::size_t>((trace - 1) % 5)];
}

bool handleSweepStep(PlotVisit& visit) {
  PlotContext& context = visit.context;
  const SweepPlot& sweep = context.sweep;
  if (!sweep.active) return true;
  if (sweep.saveStep && !visit.sweepStepSaved) {
    // Set before the save, so a later call in the same visit does not write the file again.
    visit.sweepStepSaved = true;
    visit.sweepFileStatus = sweep.saveStep();
    if (visit.sweepFileStatus != 0) return false;
  }
  if (!lastStep(sweep)) return true;
  if (sweep.recallStep && !visit.sweepStepsRecalled) recallEarlierSteps(visit);
  const bool legendMode = context.screenMode == 9 || context.screenMode == 12;
  if (visit.frequencyLegend && legendMode) drawFrequencyLegend(visit);
  return true;
}

}  // namespace tarvo::plot
