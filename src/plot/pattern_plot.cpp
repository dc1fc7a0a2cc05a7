/*
 * Draws the polar pattern plot, either computing trace 0 point by point as it is drawn or
 * redrawing stored traces. showPatternPlot prepares point 1 and the visit, buildPlot draws the
 * grid, traces and labels, and the plot menu takes over afterwards. A calcState above PatternValid
 * is what asks for computing. Segments are placed relative to visit.currentOuterRing, so a change
 * of ring means erasing and redrawing them. In the trace store, points count from 1 and entry 0 of
 * the total field holds the trace's maximum.
 */
#include "plot/pattern_plot.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "description/number_text.h"
#include "plot/plot_menu.h"
#include "plot/polar_grid.h"
#include "plot/sweep_overlay.h"
#include "screens/keyboard.h"
#include "ui/result_output.h"

namespace tarvo::plot {

namespace {

// Starting value in dB before a maximum is known; any higher gain replaces it.
constexpr float kNoMaximum = -100.0f;
constexpr float kRingMargin = 0.0001f;  // dB: a ring this close is the same ring
constexpr float kLargeRise = 3.0f;      // dB above the ring that rescales at once
constexpr int kRisesBeforeRescale = 6;  // small rises that rescale
constexpr float kHeadroom = 6.0f;       // dB above the maximum after an early rescale

// In this case only the upper half of the grid gets angle labels, and the grid is told of it too.
bool elevationOverGround(const PlotContext& context) {
  return context.description.pattern.plotType == description::PlotType::Elevation &&
         context.description.groundType != description::GroundType::FreeSpace;
}

bool standardLegendShown(const PlotVisit& visit) {
  return visit.fieldCount == 3 && visit.context.settings.standardStyle;
}

// Leaves entry 0, the trace's maximum, to the caller.
void storeFields(farfield::TraceStore& store, int p, float angle, const farfield::FieldGains& g) {
  store.sample(p, farfield::kFieldAngle, 0) = angle;
  store.sample(p, farfield::kFieldTotal, 0) = g.totalDb;
  store.sample(p, farfield::kFieldHorizontal, 0) = g.horizontalDb;
  store.sample(p, farfield::kFieldVertical, 0) = g.verticalDb;
}

bool escapeWaiting(ui::Console& console) {
  return console.keyboard.pollKey() == platform::keys::kEscape;
}

// Segments 2..last of trace 0, each field from the highest down; colour 0 erases.
void drawTraceZero(PlotVisit& visit, int last, bool erase) {
  // Segment p joins points p - 1 and p, so the first one is 2.
  for (int p = 2; p <= last; ++p) {
    // Field 1 comes last and so lies on top where the curves meet.
    for (int field = visit.fieldCount; field >= 1; --field) {
      const int colour = erase ? 0 : visit.fieldColours[static_cast<std::size_t>(field - 1)];
      drawSegment(visit, 0, field, p, colour);
    }
  }
}

// Redraws what is drawn of trace 0 (points up to `last`) at a new outer ring.
void rescale(PlotVisit& visit, int last, float newRing, bool& gridErased) {
  // Erasing must come before the ring changes: segments are recomputed from the current ring, and
  // at the new one the old lines would be missed and stay on the screen.
  drawTraceZero(visit, last, true);
  visit.currentOuterRing = newRing;
  printOuterRingLabel(visit);
  drawTraceZero(visit, last, false);
  // Erasing in colour 0 also cuts through the grid, so the caller has to redraw it. The flag is
  // only ever raised here, which lets several rescales share one redraw.
  if (last >= 2) gridErased = true;
}

void printPlainLabels(PlotVisit& visit) {
  PlotCanvas& canvas = visit.canvas;
  // Removes the outer ring label written while drawing, which the plain style does not keep.
  canvas.blank(designedRow(canvas.geometry, 24), 1, 25);
  struct Label {
    int row, column;
    const char* text;
  };
  static constexpr Label kUpper[] = {
      {7, 68, "30"}, {2, 56, "60"}, {2, 23, "120"}, {7, 12, "150"}, {13, 8, "180"}};
  static constexpr Label kLower[] = {
      {19, 12, "210"}, {24, 23, "240"}, {24, 56, "300"}, {19, 68, "330"}};
  for (const Label& label : kUpper) canvas.printDesigned(label.row, label.column, label.text);
  if (elevationOverGround(visit.context)) return;
  for (const Label& label : kLower) canvas.printDesigned(label.row, label.column, label.text);
}

void printStandardLabels(PlotVisit& visit) {
  PlotContext& context = visit.context;
  PlotCanvas& canvas = visit.canvas;
  const description::PatternSpec& pattern = context.description.pattern;
  canvas.print(1, 1, context.description.title.substr(0, 30));
  const std::string date =
      ui::arrangeDate(context.console.clock.dateText(), context.settings.dateFormat);
  const std::string time = context.console.clock.timeText();
  // With a stamp from the file, the plot shows that date and time. Otherwise it shows the clock's,
  // and stores them in the stamp if there is one.
  if (context.stampFromFile && context.headerStamp != nullptr) {
    visit.headerDate = context.headerStamp->date;
    visit.headerTime = context.headerStamp->time;
  } else {
    visit.headerDate = date;
    visit.headerTime = time;
    if (context.headerStamp != nullptr) *context.headerStamp = {time, date};
  }
  canvas.print(3, 1, visit.headerDate + "  " + visit.headerTime);
  canvas.print(4, 1, "Freq =" + standardNumberCut(context.frequencyMHz, 8) + " MHz");
  if (pattern.referenceDb != 0) {
    canvas.printDesigned(23, 1, "Ref =" + numberItem(pattern.referenceDb) + "dBi");
  }
  printOuterRingLabel(visit);
  printMaxGainLine(visit);
  canvas.printDesigned(
      24, 58,
      std::string(pattern.plotType == description::PlotType::Azimuth ? "Azimuth" : "Elevation") +
          " Plot");
  // fixedAngle is the angle held constant, so an azimuth plot names its elevation and an elevation
  // plot its azimuth.
  if (pattern.plotType == description::PlotType::Azimuth) {
    canvas.printDesigned(25, 52,
                         "Elevation Angle =" + formatFixed(pattern.fixedAngle, 1, 3) + " deg.");
  } else {
    canvas.printDesigned(25, 56,
                         "Azimuth Angle =" + formatFixed(pattern.fixedAngle, 1, 3) + " Deg.");
  }
}

}  // namespace

// Automatic means that outerRing holds exactly this marker value; any other value is used as the
// ring itself.
bool automaticRing(const PlotContext& context) {
  return context.description.pattern.outerRing == description::kAutomaticOuterRing;
}

void drawGridAndLegend(PlotVisit& visit) {
  drawPolarGrid(visit.canvas, visit.context.settings.gridColour,
                elevationOverGround(visit.context));
  if (standardLegendShown(visit)) drawLegend(visit.canvas, visit.fieldColours);
}

// For a trace already on the screen: the grid is repaired at once, whereas computeAndDraw waits
// until all its rescales are done.
void rescaleTraceZero(PlotVisit& visit, int last, float newRing) {
  bool gridErased = false;
  rescale(visit, last, newRing, gridErased);
  if (gridErased) drawGridAndLegend(visit);
}

// Returns false as soon as Escape is found, with the later points neither computed nor drawn.
bool computeAndDraw(PlotVisit& visit, bool compute) {
  PlotContext& context = visit.context;
  farfield::TraceStore& store = context.traces;
  const description::PatternSpec& pattern = context.description.pattern;
  const OuterRingRounding rounding = context.settings.outerRingRounding;
  // A stored pattern needs no rescaling, because buildPlot has already taken the ring from its
  // known maximum.
  const bool rescaling = compute && automaticRing(context);
  const int n = store.pointCount(0);
  // Point 1 is not computed here: showPatternPlot has stored it before the visit starts.
  float runningMax = compute && n >= 1 ? store.sample(1, farfield::kFieldTotal, 0) : kNoMaximum;
  int rises = 0;
  bool gridErased = false;
  for (int p = 2; p <= n; ++p) {
    // Point 1 is at the start of the range: from 0 with a step of 5, point 3 is at 10.
    const float angle = static_cast<float>(p - 1) * pattern.stepSize + context.range.start;
    if (escapeWaiting(context.console)) return false;
    if (compute) {
      // Taken before point p is added, so the ring covers just the points already drawn. This is
      // why a rescale below redraws up to p - 1.
      const float ringBefore = autoOuterRing(runningMax, rounding);
      storeFields(store, p, angle, context.fieldAt(angle));
      runningMax = std::max(runningMax, store.sample(p, farfield::kFieldTotal, 0));
      if (rescaling) {
        if (p == 2) {
          // The first ring is at least 0 dB, however weak point 1 is.
          visit.currentOuterRing = std::max(ringBefore, 0.0f);
          rises = 0;
        }
        if (ringBefore > visit.currentOuterRing + kRingMargin) {
          // Counts points that find the ring exceeded, not separate increases, so a small excess
          // lasting six points also triggers a rescale.
          ++rises;
          if (ringBefore > visit.currentOuterRing + kLargeRise || rises >= kRisesBeforeRescale) {
            // The headroom spares further redraws while the gain keeps climbing: from ring 0, a
            // needed ring of 3.5 rescales at once to 9.5.
            rescale(visit, p - 1, ringBefore + kHeadroom, gridErased);
            rises = 0;
          } else if (p >= n) {
            // No headroom at the last point. Its own gain is not in ringBefore yet and is dealt
            // with after the loop.
            rescale(visit, p - 1, ringBefore, gridErased);
            rises = 0;
          }
        }
      }
      // Kept up to date at every point, so that maximumOverTraces finds a maximum for trace 0
      // without searching.
      store.sample(0, farfield::kFieldTotal, 0) = runningMax;
    }
    // The automatic ring gets its first real value at point 2, so the label cannot be printed
    // earlier.
    if (p == 2) printOuterRingLabel(visit);
    for (int field = visit.fieldCount; field >= 1; --field) {
      drawSegment(visit, 0, field, p, visit.fieldColours[static_cast<std::size_t>(field - 1)]);
    }
  }
  if (rescaling) {
    const float finalRing = autoOuterRing(runningMax, rounding);
    // Settles the ring on the true maximum, removing any headroom left: a ring of 9.5 with a final
    // 4 redraws the whole trace at 4.
    if (std::fabs(finalRing - visit.currentOuterRing) > kRingMargin) {
      rescale(visit, n, finalRing, gridErased);
    }
  }
  // One redraw after all erasing, however many rescales took place.
  if (gridErased) drawGridAndLegend(visit);

  const std::array<int, 5>& traceColours = context.settings.traceColours;
  // The other traces are drawn after the ring is final, so they need no erasing. Their colours
  // repeat after five: trace 6 has the colour of trace 1.
  for (int t = 1; t < store.traceCount(); ++t) {
    const int colour = traceColours[static_cast<std::size_t>((t - 1) % 5)];
    for (int p = 1; p < store.pointCount(t); ++p) {
      for (int field = visit.fieldCount; field >= 1; --field)
        drawSegment(visit, t, field, p + 1, colour);
    }
  }
  return true;
}

PlotVisit startVisit(PlotContext& context) {
  PlotVisit visit{context,
                  PlotCanvas{context.graphics, context.console.screen,
                             plotGeometry(context.screenMode), context.settings.gridStyle}};
  visit.fieldCount = context.description.pattern.fieldsToPlot == 'A' ? 3 : 1;
  if (context.settings.monochrome) {
    visit.fieldColours = {7, 7, 7};
  } else {
    visit.fieldColours = context.settings.fieldColours;
  }
  return visit;
}

float maximumOverTraces(farfield::TraceStore& store) {
  float overall = kNoMaximum;
  for (int t = 0; t < store.traceCount(); ++t) {
    float& known = store.sample(0, farfield::kFieldTotal, t);
    // An entry of 0 means not yet known, so the trace is searched and the result stored for later
    // calls. A true maximum of exactly 0 dB is simply searched again.
    if (known == 0) {
      known = kNoMaximum;
      for (int p = 1; p <= store.pointCount(t); ++p) {
        known = std::max(known, store.sample(p, farfield::kFieldTotal, t));
      }
    }
    overall = std::max(overall, known);
  }
  return overall;
}

void drawSegment(PlotVisit& visit, int trace, int field, int p, int colour) {
  const farfield::TraceStore& store = visit.context.traces;
  unsigned pattern = kFieldPatterns[static_cast<std::size_t>(field)];
  // At steps of 2 degrees or less a segment is too short to show a dash pattern, so whole segments
  // make the dashes: odd p are drawn solid and even p skipped. Erasing takes the same path and so
  // covers the same segments.
  if (field == farfield::kFieldVertical && visit.context.description.pattern.stepSize <= 2) {
    if (p % 2 == 0) return;
    pattern = 0xFFFF;
  }
  const float ring = visit.currentOuterRing;
  // Gains are passed relative to the ring, so 0 lies on the outer ring and weaker points are
  // negative.
  const ScreenPoint from = visit.canvas.toScreen(store.sample(p - 1, field, trace) - ring,
                                                 store.sample(p - 1, farfield::kFieldAngle, trace));
  const ScreenPoint to = visit.canvas.toScreen(store.sample(p, field, trace) - ring,
                                               store.sample(p, farfield::kFieldAngle, trace));
  visit.canvas.line(from, to, colour, pattern);
}

void printOuterRingLabel(PlotVisit& visit) {
  PlotCanvas& canvas = visit.canvas;
  const float ref = visit.context.description.pattern.referenceDb;
  // Clears the old value first, so a shorter number leaves no digits behind.
  canvas.blank(designedRow(canvas.geometry, 24), 13, 13);
  // Shown relative to the reference: a ring of 8 with a reference of 2 reads 6.
  canvas.printDesigned(24, 1,
                       "Outer Ring = " + trimText(formatFixed(visit.currentOuterRing - ref, 3, 3)) +
                           " " + visit.context.unitLabel);
}

void printMaxGainLine(PlotVisit& visit) {
  PlotContext& context = visit.context;
  // patternMaxGain may exceed what the stored traces hold, so the larger of the two is shown.
  const float maximum = std::max(context.patternMaxGain, maximumOverTraces(context.traces));
  const float ref = context.description.pattern.referenceDb;
  visit.canvas.printDesigned(
      25, 1, "Max. Gain =" + formatFixed(maximum - ref, 3, 3) + " " + context.unitLabel);
}

bool buildPlot(PlotVisit& visit) {
  PlotContext& context = visit.context;
  PlotCanvas& canvas = visit.canvas;
  // Read before drawing, as calcState may change further down.
  const bool compute = context.calcState > CalcState::PatternValid;
  if (!canvas.start()) return false;

  const description::PatternSpec& pattern = context.description.pattern;
  if (automaticRing(context)) {
    const float maximum = maximumOverTraces(context.traces);
    // When computing, this value is temporary: computeAndDraw sets the first real ring at point 2.
    visit.currentOuterRing =
        compute ? kNoMaximum : autoOuterRing(maximum, context.settings.outerRingRounding);
  } else {
    visit.currentOuterRing = pattern.outerRing;
  }
  drawGridAndLegend(visit);
  canvas.printDesigned(25, 55, "<ESC> to return to menu");
  if (!computeAndDraw(visit, compute)) return false;
  // Reached only after a complete run; an Escape above leaves the state alone, so the next visit
  // computes again.
  if (context.calcState == CalcState::CurrentsValid) context.calcState = CalcState::PatternValid;

  canvas.blank(designedRow(canvas.geometry, 25), 55, 24);
  canvas.printDesigned(13, 71, "0 deg.");
  if (context.settings.standardStyle) {
    printStandardLabels(visit);
  } else {
    printPlainLabels(visit);
  }
  // False can therefore come from the sweep step as well as from a failed start or Escape.
  return handleSweepStep(visit);
}

PlotResult showPatternPlot(PlotContext& context) {
  farfield::TraceStore& store = context.traces;
  if (context.calcState > CalcState::PatternValid) {
    // A new pattern: point 1 is computed on entry, the rest while drawing.
    context.patternMaxGain = kNoMaximum;
    if (!store.empty() && store.pointCount(0) >= 1) {
      const float start = context.range.start;
      storeFields(store, 1, start, context.fieldAt(start));
      // Replaces the maximum of the previous pattern, which would otherwise be taken as already
      // known.
      store.sample(0, farfield::kFieldTotal, 0) = store.sample(1, farfield::kFieldTotal, 0);
    }
  }
  PlotVisit visit = startVisit(context);
  // The menu is skipped when the build stops early, and the result then counts as good only if the
  // sweep file status is 0.
  if (!buildPlot(visit)) return PlotResult{visit.sweepFileStatus == 0, visit.sweepFileStatus};
  runPlotMenu(visit);
  return PlotResult{};
}

}  // namespace tarvo::plot
