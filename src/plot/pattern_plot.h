#pragma once
// The pattern plot screen: the grid, the pattern computed point by point while it is
// drawn (with the progressive rescaling of an automatic outer ring), the recalled traces,
// the labels, and then the plot menu.
#include <array>
#include <string>

#include "plot/plot_canvas.h"
#include "plot/plot_context.h"

namespace tarvo::plot {

// One visit of the plot screen.
struct PlotVisit {
  PlotContext& context;
  PlotCanvas canvas;
  float currentOuterRing = 0;  // dBi level of the outer ring while drawing
  int fieldCount = 3;          // fields drawn: 3, or 1 (total only)
  std::array<int, 3> fieldColours{7, 7, 7};
  bool annotated = false;
  bool menuShown = false;
  // The date and time of the plot's header ("Standard" style), for a printout under it.
  std::string headerDate{}, headerTime{};
  // Frequency sweep: this step's file saved, the earlier steps recalled (at the last
  // step), the frequency legend still drawn, the status of a failed save.
  bool sweepStepSaved = false;
  bool sweepStepsRecalled = false;
  bool frequencyLegend = false;
  int sweepFileStatus = 0;
};

PlotVisit startVisit(PlotContext& context);

// The whole screen: builds the plot and runs its menu until a key leaves it. The graphics
// mode is still set on return; the caller restores text mode.
PlotResult showPatternPlot(PlotContext& context);

// Screen build steps 1 to 8 (computing trace 0 when the pattern is not valid, then the
// frequency-sweep handling); false when <ESC> aborted the computation or the sweep
// step's file could not be written (`sweepFileStatus`).
bool buildPlot(PlotVisit& visit);

// Computing (when `compute`) and drawing trace 0, then drawing the recalled traces; false
// when <ESC> stopped it.
bool computeAndDraw(PlotVisit& visit, bool compute);
void drawGridAndLegend(PlotVisit& visit);
// Redraws what is drawn of trace 0 (points up to `last`) at a new outer ring.
void rescaleTraceZero(PlotVisit& visit, int last, float newRing);
bool automaticRing(const PlotContext& context);

// The highest maximum of all traces, bringing every unknown (exactly 0) header up to date.
float maximumOverTraces(farfield::TraceStore& store);

// Texts of the plot shared by the build and the menu.
void printOuterRingLabel(PlotVisit& visit);
void printMaxGainLine(PlotVisit& visit);

// Draws segment p - 1 -> p of a field of a trace at the current outer ring. Field 3 with
// a step of 2 degrees or less is dashed by drawing only the segments of odd p, solid.
void drawSegment(PlotVisit& visit, int trace, int field, int p, int colour);

}  // namespace tarvo::plot
