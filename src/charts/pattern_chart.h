#pragma once
// The polar plot of computed patterns as chart primitives, on the program's polar grid
// (rings of the "Linear dB" or the "ARRL" style): one trace with its total, horizontal
// and vertical fields, or the total field of several frequencies.
#include <string>
#include <vector>

#include "charts/chart.h"
#include "charts/polar_rings.h"

namespace tarvo::charts {

struct PatternTrace {
  float frequencyMHz = 0;
  std::vector<float> angles;                       // degrees
  std::vector<float> total, horizontal, vertical;  // dBi, one per angle
};

struct PatternChartInput {
  std::string title;
  std::string unitLabel = "dBi";  // of the fields
  bool elevation = false;         // an elevation cut (else azimuth)
  float fixedAngle = 0;           // the angle the cut holds
  float z0 = 50;
  GridStyle style = GridStyle::Arrl;
  std::vector<PatternTrace> traces;
};

inline constexpr ChartPoint kPolarCentre{500, 410};
inline constexpr double kPolarRadius = 290;
// The most traces drawn (the rest are named in a note).
inline constexpr int kMostPatternTraces = 15;

Chart patternChart(const PatternChartInput& input);

}  // namespace tarvo::charts
