#pragma once
// The charts of a sweep laid out as primitives: SWR against frequency (logarithmic axis
// 1 to 10, the 2:1 line, the minimum marked), R and X against frequency (the X = 0
// line, resonances marked), forward gain and F/B against frequency, and the Smith chart
// normalised to Z0 (the points joined in frequency order, start and end labelled, the
// constant-SWR circle through the minimum).
#include "charts/chart.h"
#include "charts/sweep_data.h"
#include "charts/sweep_summary.h"

namespace tarvo::charts {

// The plot area of the frequency charts, in chart units.
struct PlotArea {
  double left = 110, right = 920, top = 120, bottom = 610;
};
inline constexpr PlotArea kPlotArea{};

// The title lines every chart carries: the description's title, the frequency range and
// the Z0.
std::vector<std::string> chartTitle(const SweepData& data, const std::string& what);

Chart swrChart(const SweepData& data, const SweepSummary& summary);
Chart impedanceChart(const SweepData& data, const SweepSummary& summary);
Chart gainChart(const SweepData& data);
Chart smithChart(const SweepData& data, const SweepSummary& summary);

// The Smith chart's centre and radius in chart units.
inline constexpr ChartPoint kSmithCentre{500, 390};
inline constexpr double kSmithRadius = 270;

// The x of a frequency on the frequency charts (the middle for a sweep of one frequency).
double frequencyX(const SweepData& data, double frequencyMHz);
// The y of an SWR on the SWR chart (held to the axis from 1 to 10).
double swrY(double swr);

}  // namespace tarvo::charts
