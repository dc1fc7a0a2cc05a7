/*
 * Turns the points of a frequency sweep and their summary into four charts: SWR, R and X, gain
 * with F/B, and a Smith chart. The first three share a frame in which frequencyX gives the
 * horizontal place and swrY or valueY the vertical one; an unknown value is an empty optional, at
 * which addCurve breaks the curve. The Smith chart places points by their reflection coefficient
 * instead. The summary is read by indices into data.points, so both must come from the same sweep.
 * The names of the chart kinds are translated here too.
 */
#include "charts/sweep_charts.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <optional>

#include "description/number_text.h"

namespace tarvo::charts {

namespace {

// Upper end of the SWR axis; greater values are held here.
constexpr double kSwrTop = 10;
constexpr double kLargestGamma = 1.1;  // reflection beyond the chart (R < 0) held here

using Values = std::vector<std::optional<double>>;

std::string frequencies(int n) {
  return std::to_string(n) + (n == 1 ? " frequency" : " frequencies");
}

std::string numberText(double value) { return trimText(standardNumber(static_cast<float>(value))); }

std::string fixedText(double value, int decimals) {
  return trimText(formatFixed(static_cast<float>(value), decimals, 5));
}

// An interval on an axis. valueY and frequencyX divide by high - low, so the two ends must differ.
struct Range {
  double low = 0, high = 1;
};

// Ticks at 1, 2 or 5 times a power of ten, about `wanted` of them over the range.
std::vector<double> niceTicks(Range range, int wanted) {
  const double span = range.high - range.low;
  // An empty, reversed or non-finite span has no usable logarithm, so it gets a single tick at its
  // low end.
  if (!(span > 0) || !std::isfinite(span)) return {range.low};
  const double rough = span / wanted;
  // For 14.0 to 14.35 with 6 wanted, rough is 0.058 and power 0.01. The steps 0.01, 0.02 and 0.05
  // fall short, so the step is 0.1 and the ticks are 14.0, 14.1, 14.2 and 14.3.
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  double step = power;
  for (const double m : {1.0, 2.0, 5.0, 10.0}) {
    step = m * power;
    if (step >= rough) break;
  }
  // The ends are single-precision frequencies: a tick within a thousandth of a step of
  // an end is that end (14.1f lies above 14.1, 14.4f below 14.4).
  constexpr double kEndTolerance = 1e-3;
  const double first = std::ceil(range.low / step - kEndTolerance);
  const double last = std::floor(range.high / step + kEndTolerance);
  std::vector<double> ticks;
  // Each tick is a whole index times the step, so rounding errors do not add up. An index of zero
  // is replaced by plain 0.0 because ceil can give a negative zero.
  for (double i = first; i <= last; i += 1) ticks.push_back(i == 0 ? 0.0 : i * step);
  return ticks;
}

// The range the values span, widened to ticks; `withZero` keeps 0 inside.
Range valueRange(const Values& values, bool withZero) {
  std::optional<double> low, high;
  for (const auto& v : values) {
    if (!v) continue;
    low = low ? std::min(*low, *v) : *v;
    high = high ? std::max(*high, *v) : *v;
  }
  if (withZero) {
    // With no known value both ends become 0, which the flat case below then widens.
    low = std::min(low.value_or(0.0), 0.0);
    high = std::max(high.value_or(0.0), 0.0);
  }
  if (!low) return {-1, 1};
  // Values without a spread get a margin of a tenth, at least 1, so that the axis has a length: 50
  // alone gives 45 to 55, and 0 gives -1 to 1.
  if (*high - *low < 1e-6 * std::max(1.0, std::fabs(*high))) {
    const double pad = std::max(1.0, std::fabs(*high) * 0.1);
    return {*low - pad, *high + pad};
  }
  // Both ends move outwards to whole steps: -12 to 83 has a step of 20 and becomes -20 to 100. The
  // 1e-9 keeps an end that already lies on a tick from moving one step further through rounding.
  const std::vector<double> ticks = niceTicks({*low, *high}, 6);
  const double step = ticks.size() > 1 ? ticks[1] - ticks[0] : 1;
  return {std::floor(*low / step + 1e-9) * step, std::ceil(*high / step - 1e-9) * step};
}

// The low end falls on the bottom of the plot and the high end on the top; the subtraction is
// there because y runs downwards.
double valueY(Range range, double value) {
  const PlotArea& a = kPlotArea;
  return a.bottom - (value - range.low) / (range.high - range.low) * (a.bottom - a.top);
}

Range frequencyRange(const SweepData& data) {
  if (data.points.empty()) return {0, 1};
  // The lowest and highest frequencies are searched for, so the points need not be in ascending
  // order.
  double low = data.points.front().frequencyMHz, high = low;
  for (const SweepPoint& p : data.points) {
    low = std::min(low, double(p.frequencyMHz));
    high = std::max(high, double(p.frequencyMHz));
  }
  // A single frequency gets a margin of one percent, which puts its point in the middle of the
  // axis: 14.1 gives about 13.96 to 14.24.
  if (high - low < 1e-9 * std::max(1.0, high)) {
    const double pad = std::max(std::fabs(high) * 0.01, 0.001);
    return {low - pad, high + pad};
  }
  return {low, high};
}

void addTitle(Chart& chart, const SweepData& data, const std::string& what) {
  const std::vector<std::string> lines = chartTitle(data, what);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    chart.labels.push_back(
        {{kChartWidth / 2, 34 + 30.0 * double(i)}, lines[i], Ink::Text, Anchor::Centre});
  }
}

void addNote(Chart& chart, const std::string& note) {
  // Notes stack upwards from the bottom edge: the first is at y = 726, the second at 700. The row
  // comes from the number of notes so far, so it is worked out before the new one is added.
  const double y = kChartHeight - 24 - 26.0 * double(chart.notes.size());
  chart.labels.push_back({{kPlotArea.left, y}, note, Ink::Note, Anchor::Left});
  chart.notes.push_back(note);
}

// The frame and the frequency axis with its ticks and labels.
void addFrequencyAxes(Chart& chart, const SweepData& data, const std::string& valueName) {
  const PlotArea& a = kPlotArea;
  // Five points for four corners: the first is repeated to close the frame.
  chart.lines.push_back({{{a.left, a.top},
                          {a.right, a.top},
                          {a.right, a.bottom},
                          {a.left, a.bottom},
                          {a.left, a.top}},
                         Ink::Axis});
  for (const double f : niceTicks(frequencyRange(data), 6)) {
    const double x = frequencyX(data, f);
    // niceTicks can return an end tick that lies a trace outside the range; half a unit of slack
    // keeps it.
    if (x < a.left - 0.5 || x > a.right + 0.5) continue;
    chart.lines.push_back({{{x, a.top}, {x, a.bottom}}, Ink::Grid, Stroke::Dotted});
    chart.labels.push_back({{x, a.bottom + 28}, numberText(f), Ink::Text, Anchor::Centre});
  }
  // Level with the axis, a row above the tick labels: clear of the one at the right end.
  chart.labels.push_back({{a.right + 14, a.bottom + 5}, "MHz", Ink::Text, Anchor::Left});
  chart.labels.push_back({{a.left, a.top - 30}, valueName, Ink::Text, Anchor::Left});
}

void addValueTicks(Chart& chart, Range range) {
  // The range here must be the one the curves are drawn with, or the labels would not match them.
  const PlotArea& a = kPlotArea;
  for (const double v : niceTicks(range, 6)) {
    const double y = valueY(range, v);
    chart.lines.push_back({{{a.left, y}, {a.right, y}}, Ink::Grid, Stroke::Dotted});
    chart.labels.push_back({{a.left - 8, y + 7}, numberText(v), Ink::Text, Anchor::Right});
  }
}

// The values as curves: runs of known values are joined; a value alone between gaps
// becomes a marker of the curve's ink.
void addCurve(Chart& chart, const SweepData& data, const Values& values, Ink ink,
              const std::function<double(double)>& toY) {
  // The last field marks the run as a curve, which puts it in the top drawing layer and has
  // curveCount count it. A run is copied into the chart whenever a gap or the end of the values
  // closes it.
  Polyline run{{}, ink, Stroke::Solid, true};
  const auto finish = [&] {
    if (run.points.size() >= 2) {
      chart.lines.push_back(run);
    } else if (run.points.size() == 1) {
      chart.markers.push_back({run.points.front(), ink});
    }
    run.points.clear();
  };
  // Values and data.points are read with the same index, so there must be a point for each value,
  // with gaps held as empty entries rather than left out.
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (!values[k]) {
      finish();
      continue;
    }
    run.points.push_back({frequencyX(data, data.points[k].frequencyMHz), toY(*values[k])});
  }
  finish();
}

void addLegend(Chart& chart, const std::vector<std::pair<std::string, Ink>>& entries) {
  // Entries are placed from the right edge inwards, so they are taken in reverse to read in their
  // given order. Each takes 14 units per character plus 40 for the line sample and the gaps: "R"
  // takes 54.
  double x = kPlotArea.right;
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    const double width = 14.0 * double(it->first.size()) + 40;
    x -= width;
    chart.lines.push_back({{{x, kPlotArea.top - 18}, {x + 28, kPlotArea.top - 18}}, it->second});
    chart.labels.push_back({{x + 34, kPlotArea.top - 12}, it->first, Ink::Text, Anchor::Left});
  }
}

// The width a label may take: that of the graphics screen's text cells, wider than the
// files' font.
double labelWidth(const std::string& text) { return kChartWidth / 80 * double(text.size()); }

// Where X = 0 is marked: below the zero line on the side where X is positive, which the
// X curve leaves free (R, never negative here, runs above the line); where that side or
// the room below the line is short, above the line on the other side.
Label resonanceLabel(const SweepData& data, const Resonance& res, ChartPoint at) {
  const PlotArea& a = kPlotArea;
  const std::size_t k = static_cast<std::size_t>(res.below);
  bool rising = true;
  // The direction of X comes from the points on either side of the crossing. At the last point the
  // step before it is used, and with a single point X counts as rising.
  if (k + 1 < data.points.size()) {
    rising = data.points[k + 1].reactance > data.points[k].reactance;
  } else if (k > 0) {
    rising = data.points[k].reactance > data.points[k - 1].reactance;
  }
  const std::string text = "X=0 " + numberText(res.frequencyMHz);
  constexpr double kGap = 10;
  const double width = labelWidth(text);
  const bool roomRight = at.x + kGap + width <= a.right;
  const bool roomLeft = at.x - kGap - width >= a.left;
  // On the screen a label takes the text row around its baseline, up to 30 chart units
  // above or below it in the modes of 25 rows: it keeps that far from the line.
  constexpr double kBelow = 36, kAbove = 30;
  const bool roomBelow = at.y + kBelow + 4 <= a.bottom;
  // Below the line the label goes right when X rises and left when it falls. A rising crossing
  // near the right end has no room there, so the label goes above the line and to the left.
  bool below = roomBelow && (rising ? roomRight : roomLeft);
  // Below the line the free side is X's positive one; above it, its negative one.
  bool right = below ? rising : !rising;
  if (!below && !(right ? roomRight : roomLeft)) {
    // No room on that side above the line either: the label takes the other side, and the place
    // below the line again if there is height for it.
    right = !right;
    below = roomBelow;
  }
  const ChartPoint place{right ? at.x + kGap : at.x - kGap, below ? at.y + kBelow : at.y - kAbove};
  return {place, text, Ink::Marker, right ? Anchor::Left : Anchor::Right};
}

void noteOneFrequency(Chart& chart, const SweepData& data) {
  if (data.points.size() == 1) addNote(chart, "One frequency: a point, no curve.");
}

// The reflection coefficient (z - z0) / (z + z0), with a drawable result for the special cases
// too: 100 ohms on 50 gives 1/3. An open circuit is 1, the right edge of the chart.
std::complex<double> reflection(const SweepPoint& p, double z0) {
  if (infiniteImpedance(p)) return 1.0;
  const std::complex<double> z(p.resistance, p.reactance);
  const std::complex<double> denominator = z + z0;
  // At z = -z0 the quotient has no finite value, so the point is put on the real axis at the
  // limit.
  if (std::abs(denominator) < 1e-12 * z0) return {kLargestGamma, 0};
  std::complex<double> gamma = (z - z0) / denominator;
  // Shortens the value but keeps its angle: -25 ohms on 50 gives -3, which is drawn at -1.1.
  if (std::abs(gamma) > kLargestGamma) gamma *= kLargestGamma / std::abs(gamma);
  return gamma;
}

// A coefficient of 0, a perfect match, is the centre and magnitude 1 is the rim; positive
// imaginary parts lie above the centre.
ChartPoint smithPoint(std::complex<double> gamma) {
  return {kSmithCentre.x + kSmithRadius * gamma.real(),
          kSmithCentre.y - kSmithRadius * gamma.imag()};
}

// The arc of constant normalised reactance x inside the chart, from R = 0 outwards.
Polyline reactanceArc(double x) {
  Polyline arc{{}, Ink::Grid, Stroke::Solid};
  for (int i = 0; i <= 60; ++i) {
    // R starts at 0 on the rim, then goes from about 0.012 to 316 in equal ratios. Equal steps of
    // R would crowd the points towards the right edge, where all these arcs run together.
    const double r = i == 0 ? 0.0 : std::pow(10.0, -2.0 + 4.5 * i / 60.0);
    const std::complex<double> z(r, x);
    arc.points.push_back(smithPoint((z - 1.0) / (z + 1.0)));
  }
  return arc;
}

}  // namespace

const char* chartKindName(ChartKind kind) {
  switch (kind) {
    case ChartKind::Pattern: return "pattern";
    case ChartKind::Swr: return "swr";
    case ChartKind::Impedance: return "impedance";
    case ChartKind::Gain: return "gain";
    case ChartKind::Smith: return "smith";
  }
  return "";
}

// Compares with the names from chartKindName, so each is spelled in one place, but a new kind has
// to be added to this list as well. The match is case-sensitive, and kind keeps its value when the
// name is unknown.
bool chartKindFromName(const std::string& name, ChartKind& kind) {
  for (const ChartKind k : {ChartKind::Pattern, ChartKind::Swr, ChartKind::Impedance,
                            ChartKind::Gain, ChartKind::Smith}) {
    if (name == chartKindName(k)) {
      kind = k;
      return true;
    }
  }
  return false;
}

// Gives two lines, drawn one below the other by addTitle. The range shows the first and last
// points as they stand, so a descending sweep reads from high to low.
std::vector<std::string> chartTitle(const SweepData& data, const std::string& what) {
  std::string range = "no frequencies";
  if (!data.points.empty()) {
    range = numberText(data.points.front().frequencyMHz);
    if (data.points.size() > 1) range += " - " + numberText(data.points.back().frequencyMHz);
    range += " MHz";
  }
  const std::string title = trimText(data.title).empty() ? "(untitled)" : trimText(data.title);
  return {title + ": " + what, range + ", Z0 = " + numberText(data.z0) + " ohms"};
}

double frequencyX(const SweepData& data, double frequencyMHz) {
  // Worked out from all the points on each call, so ticks, curves and markers share one scale. The
  // margin for a single frequency keeps the divisor from being zero.
  const Range r = frequencyRange(data);
  const PlotArea& a = kPlotArea;
  return a.left + (frequencyMHz - r.low) / (r.high - r.low) * (a.right - a.left);
}

// A logarithmic scale: 1 is at the bottom, 10 at the top, 2 at 0.30 of the height and 3.16 at half
// of it. Values outside 1 to 10 are held at the ends.
double swrY(double swr) {
  const double held = std::clamp(swr, 1.0, kSwrTop);
  const PlotArea& a = kPlotArea;
  return a.bottom - std::log10(held) / std::log10(kSwrTop) * (a.bottom - a.top);
}

Chart swrChart(const SweepData& data, const SweepSummary& summary) {
  Chart chart;
  chart.kind = ChartKind::Swr;
  addTitle(chart, data, "SWR");
  addFrequencyAxes(chart, data, "SWR (" + numberText(data.z0) + " ohms)");
  const PlotArea& a = kPlotArea;
  for (const double s : {1.0, 1.5, 2.0, 3.0, 5.0, 7.0, 10.0}) {
    const double y = swrY(s);
    // The line at 2 is left out here because it is drawn below as the dashed reference line; its
    // label is still set.
    if (s != 2.0) chart.lines.push_back({{{a.left, y}, {a.right, y}}, Ink::Grid, Stroke::Dotted});
    if (s != 7.0)
      chart.labels.push_back({{a.left - 8, y + 7}, numberText(s), Ink::Text, Anchor::Right});
  }
  chart.lines.push_back({{{a.left, swrY(2)}, {a.right, swrY(2)}}, Ink::Reference, Stroke::Dashed});
  // An SWR too large to count (a tiny R beside a large X) is still finite: it is drawn at
  // the top. Only an open circuit or a negative R has no SWR to draw.
  Values values;
  bool above = false;
  int infinite = 0;
  for (std::size_t k = 0; k < data.points.size(); ++k) {
    const SweepPoint& p = data.points[k];
    // swrZ0 runs parallel to data.points and must have an entry for each of them.
    const double s = summary.swrZ0[k];
    // Tested before the SWR itself, so that these points leave a gap and are counted for the note
    // instead of being drawn at the top.
    if (infiniteImpedance(p) || p.resistance < 0) {
      values.push_back(std::nullopt);
      infinite += 1;
      continue;
    }
    values.push_back(std::isfinite(s) ? s : kSwrTop);
    // A non-finite value that got this far is drawn at the top, so it calls for the note about the
    // limit as well.
    above = above || !std::isfinite(s) || s > kSwrTop;
  }
  addCurve(chart, data, values, Ink::Curve1, swrY);
  if (summary.minimum) {
    const std::size_t k = static_cast<std::size_t>(*summary.minimum);
    const ChartPoint at{frequencyX(data, data.points[k].frequencyMHz), swrY(summary.swrZ0[k])};
    chart.markers.push_back({at, Ink::Marker});
    // The label runs towards the middle of the plot, so a minimum near either end does not push it
    // over the frame.
    const Anchor anchor = at.x > (a.left + a.right) / 2 ? Anchor::Right : Anchor::Left;
    // Below the mark no part of the curve can be (it is the least SWR), once the label is
    // a screen text row clear of it; without that room, above it.
    const double y = at.y + 40 + 4 <= a.bottom ? at.y + 40 : at.y - 14;
    chart.labels.push_back({{at.x + (anchor == Anchor::Left ? 12 : -12), y},
                            "min " + fixedText(summary.swrZ0[k], 3) + " at " +
                                numberText(data.points[k].frequencyMHz) + " MHz",
                            Ink::Marker,
                            anchor});
  } else {
    addNote(chart, "No finite SWR: no minimum.");
  }
  if (above) addNote(chart, "SWR above 10 is drawn at 10.");
  if (infinite > 0) {
    addNote(chart,
            "SWR infinite (open circuit or R < 0) at " + frequencies(infinite) + ": not drawn.");
  }
  noteOneFrequency(chart, data);
  return chart;
}

Chart impedanceChart(const SweepData& data, const SweepSummary& summary) {
  Chart chart;
  chart.kind = ChartKind::Impedance;
  addTitle(chart, data, "R and X");
  addFrequencyAxes(chart, data, "ohms");
  // R and X are collected separately for their curves and together in one list, which gives them a
  // common scale. An open circuit adds an empty entry to each, so the indices keep matching
  // data.points.
  Values r, x, both;
  int open = 0;
  for (const SweepPoint& p : data.points) {
    const bool known = !infiniteImpedance(p);
    open += known ? 0 : 1;
    r.push_back(known ? std::optional<double>(p.resistance) : std::nullopt);
    x.push_back(known ? std::optional<double>(p.reactance) : std::nullopt);
    both.push_back(r.back());
    both.push_back(x.back());
  }
  // Zero is kept inside the range because the reference line and the resonance marks are drawn at
  // it, even when both curves lie well away from it.
  const Range range = valueRange(both, true);
  addValueTicks(chart, range);
  const PlotArea& a = kPlotArea;
  chart.lines.push_back(
      {{{a.left, valueY(range, 0)}, {a.right, valueY(range, 0)}}, Ink::Reference, Stroke::Dashed});
  // The range is copied into the function so that both curves use the scale of the ticks.
  const auto toY = [range](double v) { return valueY(range, v); };
  addCurve(chart, data, r, Ink::Curve1, toY);
  addCurve(chart, data, x, Ink::Curve2, toY);
  addLegend(chart, {{"R", Ink::Curve1}, {"X", Ink::Curve2}});
  for (const Resonance& res : summary.resonances) {
    // The mark is put on the zero line at the crossing's own frequency, which need not be one of
    // the sweep's points.
    const ChartPoint at{frequencyX(data, res.frequencyMHz), valueY(range, 0)};
    chart.markers.push_back({at, Ink::Marker});
    chart.labels.push_back(resonanceLabel(data, res, at));
  }
  if (summary.resonances.empty()) {
    // A crossing needs two points, so a sweep too short to show one gets a different note from one
    // in which X keeps its sign.
    addNote(chart, data.points.size() < 2 ? "One frequency: no X = 0 crossing can be found."
                                          : "X does not cross 0 in this sweep: no resonance.");
  }
  if (open > 0) {
    addNote(chart, "Infinite impedance (open circuit) at " + frequencies(open) + ": not drawn.");
  }
  noteOneFrequency(chart, data);
  return chart;
}

Chart gainChart(const SweepData& data) {
  Chart chart;
  chart.kind = ChartKind::Gain;
  addTitle(chart, data, "forward gain and F/B");
  addFrequencyAxes(chart, data, "dB");
  Values gain, ratio, both;
  for (const SweepPoint& p : data.points) {
    // Gain and F/B are optional separately: a point may have one without the other, and only the
    // curve that lacks a value is broken there.
    gain.push_back(p.gainDb ? std::optional<double>(*p.gainDb) : std::nullopt);
    ratio.push_back(p.frontBackDb ? std::optional<double>(*p.frontBackDb) : std::nullopt);
    both.push_back(gain.back());
    both.push_back(ratio.back());
  }
  const bool any =
      std::any_of(both.begin(), both.end(), [](const auto& v) { return v.has_value(); });
  // Zero is not forced into the range, so values far from it still use the full height. When
  // nothing is known the range is -1 to 1, and the frame and ticks are drawn all the same.
  const Range range = valueRange(both, false);
  addValueTicks(chart, range);
  const auto toY = [range](double v) { return valueY(range, v); };
  addCurve(chart, data, gain, Ink::Curve1, toY);
  addCurve(chart, data, ratio, Ink::Curve2, toY);
  addLegend(chart, {{"Gain " + data.gainUnit, Ink::Curve1}, {"F/B dB", Ink::Curve2}});
  if (!any) addNote(chart, "No pattern was computed in this sweep: no gain or F/B to show.");
  noteOneFrequency(chart, data);
  return chart;
}

Chart smithChart(const SweepData& data, const SweepSummary& summary) {
  Chart chart;
  chart.kind = ChartKind::Smith;
  addTitle(chart, data, "Smith chart");
  // Normalising needs a positive impedance, so anything else is replaced by 50; the "normalised
  // to" label names the value in use.
  const double z0 = data.z0 > 0 ? data.z0 : 50.0;
  chart.circles.push_back({kSmithCentre, kSmithRadius, Ink::Axis});
  for (const double r : {0.2, 0.5, 1.0, 2.0, 5.0}) {
    // Points of equal normalised R form a circle with radius 1 / (1 + r) and centre r / (1 + r),
    // in units of the chart radius. For r = 1 both are 0.5, so the circle runs from the chart's
    // centre to the right edge, where all of them touch.
    const double radius = kSmithRadius / (1 + r);
    chart.circles.push_back(
        {{kSmithCentre.x + kSmithRadius * r / (1 + r), kSmithCentre.y}, radius, Ink::Grid});
    // The label stands where the circle crosses the horizontal axis on its left, at (r - 1) / (r +
    // 1): the centre for r = 1, and two thirds of the way to the left edge for r = 0.2.
    chart.labels.push_back(
        {{kSmithCentre.x + kSmithRadius * (r - 1) / (r + 1) + 4, kSmithCentre.y - 6},
         numberText(r),
         Ink::Text,
         Anchor::Left});
  }
  for (const double x : {0.2, 0.5, 1.0, 2.0, 5.0}) {
    chart.lines.push_back(reactanceArc(x));
    chart.lines.push_back(reactanceArc(-x));
    // The rim point of reactance x, where R is 0: x = 1 gives the coefficient i, the top of the
    // chart. The factor 1.06 puts the label just outside the rim, and the conjugate gives the
    // mirrored place for -x.
    const std::complex<double> edge =
        (std::complex<double>(0, x) - 1.0) / (std::complex<double>(0, x) + 1.0);
    const ChartPoint at = smithPoint(edge * 1.06);
    chart.labels.push_back({{at.x, at.y + 6}, "+" + numberText(x), Ink::Text, Anchor::Centre});
    const ChartPoint low = smithPoint(std::conj(edge) * 1.06);
    chart.labels.push_back({{low.x, low.y + 6}, "-" + numberText(x), Ink::Text, Anchor::Centre});
  }
  // The horizontal axis is the line of X = 0, which the arcs above leave out.
  chart.lines.push_back({{{kSmithCentre.x - kSmithRadius, kSmithCentre.y},
                          {kSmithCentre.x + kSmithRadius, kSmithCentre.y}},
                         Ink::Grid});
  if (summary.minimum) {
    const std::size_t k = static_cast<std::size_t>(*summary.minimum);
    // Impedances with the same SWR lie on a circle about the centre with radius |gamma|, so the
    // point of least SWR gives the size of the circle: an SWR of 2 takes a third of the chart
    // radius.
    const double g = std::abs(reflection(data.points[k], z0));
    chart.circles.push_back({kSmithCentre, kSmithRadius * g, Ink::Reference, Stroke::Dashed});
    chart.labels.push_back({{kSmithCentre.x + kSmithRadius + 20, kSmithCentre.y + kSmithRadius},
                            "SWR circle " + fixedText(summary.swrZ0[k], 3),
                            Ink::Reference,
                            Anchor::Left});
  } else {
    addNote(chart, "No finite SWR: no SWR circle.");
  }
  Polyline curve{{}, Ink::Curve1, Stroke::Solid, true};
  // The reflection function gives a place for open circuits and negative R too, so this curve,
  // unlike those of the other charts, runs on through them. The notes below tell how many such
  // points there are.
  for (const SweepPoint& p : data.points) curve.points.push_back(smithPoint(reflection(p, z0)));
  if (curve.points.size() >= 2) chart.lines.push_back(curve);
  if (!curve.points.empty()) {
    const ChartPoint start = curve.points.front(), end = curve.points.back();
    // The higher point's label above it, the lower one's below it: more than a screen
    // text row apart however close the two ends of the sweep are.
    const bool startAbove = curve.points.size() < 2 || start.y <= end.y;
    // A smaller y is higher on the canvas, so -10 lifts a label and 40 lowers it. The two
    // baselines are then at least 50 units apart, even when both ends of the curve fall on the
    // same place.
    const auto offset = [](bool above) { return above ? -10.0 : 40.0; };
    chart.markers.push_back({start, Ink::Marker});
    chart.labels.push_back({{start.x + 10, start.y + offset(startAbove)},
                            "start " + numberText(data.points.front().frequencyMHz) + " MHz",
                            Ink::Marker,
                            Anchor::Left});
    // With a single point start and end are the same, so only the start is marked.
    if (curve.points.size() >= 2) {
      chart.markers.push_back({end, Ink::Curve2});
      chart.labels.push_back({{end.x + 10, end.y + offset(!startAbove)},
                              "end " + numberText(data.points.back().frequencyMHz) + " MHz",
                              Ink::Curve2,
                              Anchor::Left});
    }
  }
  int outside = 0, open = 0;
  for (const SweepPoint& p : data.points) {
    open += infiniteImpedance(p) ? 1 : 0;
    // Open circuits are left out here, so that no point is counted in both notes.
    outside += !infiniteImpedance(p) && p.resistance < 0 ? 1 : 0;
  }
  chart.labels.push_back(
      {{40, 110}, "normalised to " + numberText(z0) + " ohms", Ink::Text, Anchor::Left});
  if (open > 0)
    addNote(chart,
            "Open circuit at " + frequencies(open) + ": drawn at the right edge (infinite SWR).");
  if (outside > 0)
    addNote(chart, "R < 0 at " + frequencies(outside) + ": outside the chart, drawn at its edge.");
  noteOneFrequency(chart, data);
  return chart;
}

}  // namespace tarvo::charts
