/*
 * Turns computed pattern cuts into a polar plot of circles, lines, dots and labels. The highest
 * finite total over the traces sets the outer ring, and each field is placed by its level relative
 * to that ring through ringRadius, which also places the grid rings, so curves and grid agree. A
 * single trace is drawn as its total, H and V fields with a legend; several are drawn by their
 * totals alone, told apart by ink and stroke. The maximum has to be found first, because the
 * curves and the ring label depend on it.
 */
#include "charts/pattern_chart.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "description/number_text.h"

namespace tarvo::charts {

namespace {

std::string numberText(double value) { return trimText(standardNumber(static_cast<float>(value))); }

// Angle 0 points right and angles grow anticlockwise; the sine is subtracted because y runs
// downwards. Radius 1 is the outer ring, so radius 1 at 90 degrees is the point (500, 120).
ChartPoint polarPoint(double radius, double angleDeg) {
  const double a = angleDeg * std::numbers::pi / 180;
  return {kPolarCentre.x + radius * kPolarRadius * std::cos(a),
          kPolarCentre.y - radius * kPolarRadius * std::sin(a)};
}

// The trace's field as a closed-as-computed curve; non-finite samples break it.
void addField(Chart& chart, const PatternTrace& trace, const std::vector<float>& values,
              float outerRing, GridStyle style, Ink ink, Stroke stroke) {
  Polyline run{{}, ink, stroke, true};
  const auto finish = [&] {
    // A lone point between two breaks makes no line and is dropped.
    if (run.points.size() >= 2) chart.lines.push_back(run);
    run.points.clear();
  };
  // When the two lists differ in length, only the part they share is drawn.
  const std::size_t n = std::min(trace.angles.size(), values.size());
  for (std::size_t k = 0; k < n; ++k) {
    if (!std::isfinite(values[k]) || !std::isfinite(trace.angles[k])) {
      finish();
      continue;
    }
    // The outer ring follows the totals alone, so a value can lie beyond it; its radius is held at
    // 1.2, which the linear style reaches at 8 dB above the ring.
    const double r = std::min(double(ringRadius(values[k] - outerRing, style)), 1.2);
    run.points.push_back(polarPoint(r, trace.angles[k]));
  }
  finish();
}

}  // namespace

Chart patternChart(const PatternChartInput& input) {
  Chart chart;
  chart.kind = ChartKind::Pattern;
  float maximum = -1e30f;
  bool any = false;
  for (const PatternTrace& t : input.traces) {
    for (const float v : t.total) {
      if (std::isfinite(v)) {
        maximum = std::max(maximum, v);
        any = true;
      }
    }
  }
  // Rounds up to a whole decibel, except that a maximum up to about 0.05 above one stays with it:
  // 7.20 gives a ring of 8, while 7.03 gives 7 and a peak just outside the ring. Without a finite
  // value the ring is 0.
  const float outerRing = any ? std::floor(maximum + 0.95f) : 0.0f;
  const std::string title = trimText(input.title).empty() ? "(untitled)" : trimText(input.title);
  std::string range = "no frequencies";
  if (!input.traces.empty()) {
    // The range names the first and last traces as they stand; nothing is sorted here.
    range = numberText(input.traces.front().frequencyMHz);
    if (input.traces.size() > 1) range += " - " + numberText(input.traces.back().frequencyMHz);
    range += " MHz";
  }
  const std::string cut =
      input.elevation ? "elevation plot, azimuth angle " : "azimuth plot, elevation angle ";
  chart.labels.push_back({{kChartWidth / 2, 34},
                          title + ": " + cut + numberText(input.fixedAngle) + " deg.",
                          Ink::Text,
                          Anchor::Centre});
  chart.labels.push_back({{kChartWidth / 2, 64},
                          range + ", Z0 = " + numberText(input.z0) + " ohms",
                          Ink::Text,
                          Anchor::Centre});
  // The rings: those at whole tens of dB solid, the others dotted.
  for (const GridRing& ring : gridRings(input.style)) {
    const double r = ringRadius(ring.level, input.style);
    // Leaves out a ring that shrinks to the centre. Written as a negation, the test also drops a
    // NaN radius.
    if (!(r > 0.001)) continue;
    const bool major = std::fmod(std::fabs(ring.level), 10.0f) < 1e-3f;
    chart.circles.push_back({kPolarCentre, r * kPolarRadius, major ? Ink::Axis : Ink::Grid,
                             major ? Stroke::Solid : Stroke::Dotted});
  }
  // Each line runs right across the circle, so six of them make the twelve spokes.
  for (int a = 0; a < 180; a += 30) {
    chart.lines.push_back({{polarPoint(1, a), polarPoint(1, a + 180)}, Ink::Grid, Stroke::Dotted});
  }
  for (int a = 0; a < 360; a += 30) {
    // The angle labels stand just outside the ring; the 7 units added to y lower the baseline so
    // that the figures are about centred on the spoke.
    const ChartPoint at = polarPoint(1.09, a);
    chart.labels.push_back({{at.x, at.y + 7}, std::to_string(a), Ink::Text, Anchor::Centre});
  }
  chart.dots.push_back(kPolarCentre);
  // The texts go with the levels by index: entry i labels the ring at -10 * i dB.
  const char* ringLabels[] = {"0 dB", "-10", "-20", "-30"};
  for (int i = 0; i < 4; ++i) {
    const ChartPoint at = polarPoint(ringRadius(-10.0f * float(i), input.style), 90);
    chart.labels.push_back({{at.x + 6, at.y + 18}, ringLabels[i], Ink::Text, Anchor::Left});
  }
  // Short lines in the lower left corner, clear of the angle labels at 210 and 240.
  chart.labels.push_back(
      {{20, kChartHeight - 96},
       std::string(input.style == GridStyle::Arrl ? "ARRL" : "Linear dB") + " grid",
       Ink::Text,
       Anchor::Left});
  chart.labels.push_back({{20, kChartHeight - 70},
                          "Outer ring = " + numberText(outerRing) + " " + input.unitLabel,
                          Ink::Text,
                          Anchor::Left});
  if (any) {
    chart.labels.push_back(
        {{20, kChartHeight - 44},
         "Max. gain = " + trimText(formatFixed(maximum, 2, 4)) + " " + input.unitLabel,
         Ink::Text,
         Anchor::Left});
  }
  const int count = std::min<int>(static_cast<int>(input.traces.size()), kMostPatternTraces);
  if (count == 1) {
    const PatternTrace& t = input.traces.front();
    // The total is added last so that it is drawn over the two components where they coincide.
    addField(chart, t, t.vertical, outerRing, input.style, Ink::Curve3, Stroke::Dashed);
    addField(chart, t, t.horizontal, outerRing, input.style, Ink::Curve2, Stroke::Dotted);
    addField(chart, t, t.total, outerRing, input.style, Ink::Curve1, Stroke::Solid);
    const std::pair<const char*, Ink> legend[] = {
        {"Tot", Ink::Curve1}, {"H", Ink::Curve2}, {"V", Ink::Curve3}};
    for (int i = 0; i < 3; ++i) {
      const double y = 130 + 30.0 * i;
      // The strokes repeat those given to addField above and must change with them. The samples
      // are not marked as curves, so curveCount leaves them out.
      chart.lines.push_back({{{20, y}, {70, y}},
                             legend[i].second,
                             i == 0 ? Stroke::Solid : (i == 1 ? Stroke::Dotted : Stroke::Dashed)});
      chart.labels.push_back({{80, y + 7}, legend[i].first, Ink::Text, Anchor::Left});
    }
  } else {
    const Ink inks[] = {Ink::Curve1, Ink::Curve2, Ink::Curve3};
    for (int k = 0; k < count; ++k) {
      const PatternTrace& t = input.traces[static_cast<std::size_t>(k)];
      const Ink ink = inks[k % 3];
      // The ink changes with each trace and the stroke after the third and the sixth: k = 4 is
      // Curve2 dashed, k = 6 is Curve1 dotted.
      const Stroke stroke = k < 3 ? Stroke::Solid : (k < 6 ? Stroke::Dashed : Stroke::Dotted);
      addField(chart, t, t.total, outerRing, input.style, ink, stroke);
      // With 15 traces the last row is at 110 + 26 * 14 = 474, well above the grid label at 654.
      const double y = 110 + 26.0 * k;
      chart.lines.push_back({{{20, y}, {60, y}}, ink, stroke});
      chart.labels.push_back(
          {{66, y + 7}, numberText(t.frequencyMHz) + " MHz", Ink::Text, Anchor::Left});
    }
  }
  if (static_cast<int>(input.traces.size()) > kMostPatternTraces) {
    const std::string note = "Only the first " + std::to_string(kMostPatternTraces) + " of " +
                             std::to_string(input.traces.size()) + " frequencies are drawn.";
    chart.notes.push_back(note);
    chart.labels.push_back({{20, kChartHeight - 18}, note, Ink::Note, Anchor::Left});
  }
  if (!any) {
    const std::string note = "No pattern was computed: nothing to draw.";
    chart.notes.push_back(note);
    chart.labels.push_back({{20, kChartHeight - 18}, note, Ink::Note, Anchor::Left});
  }
  return chart;
}

}  // namespace tarvo::charts
