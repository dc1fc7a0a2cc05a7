#pragma once
// The sweep summary: per frequency R, X, |Z|, the SWR at the description's Z0 and at 50
// ohms, forward gain and F/B; the frequency of least SWR and the resonances (where X
// crosses 0, interpolated linearly between the two frequencies around the crossing).
#include <optional>
#include <string>
#include <vector>

#include "charts/sweep_data.h"
#include "description/antenna_description.h"

namespace tarvo::charts {

// The largest SWR the summary counts as finite; above it (and for an open circuit or a
// negative R) it is infinite. The source table's SWR of R = 0 is 1e12; a tiny R beside
// a large X (a short antenna far below resonance) gives millions, which are finite.
inline constexpr double kLargestFiniteSwr = 1e11;

struct Resonance {
  double frequencyMHz = 0;
  double resistance = 0;  // R interpolated at the crossing
  int below = 0;          // index of the point before the crossing (or at it)
};

struct SweepSummary {
  std::vector<double> swrZ0, swr50;  // per point; infinity where no SWR exists
  std::optional<int> minimum;        // index of the least finite SWR at Z0
  std::vector<Resonance> resonances;
};

// SWR of R + jX referred to z0 (as the source table computes it), infinite for an open
// circuit, a negative R or a ratio above kLargestFiniteSwr.
double sweepSwr(const SweepPoint& point, float z0);

SweepSummary summarise(const SweepData& data);

// The front/back ratio where the pattern analysis table gives one: for an azimuth
// pattern or a pattern in free space, when it is more than 0.01 dB in size.
std::optional<float> tableFrontBack(float frontBack, const description::PatternSpec& pattern,
                                    description::GroundType ground);

// The summary as text lines: column headings, one line per frequency (the minimum and
// the points next to a resonance marked), then what the sweep shows and cannot show.
std::vector<std::string> summaryHeadingLines(const SweepData& data);
std::vector<std::string> summaryLines(const SweepData& data, const SweepSummary& summary);

// The parts of one line, as the summary and its tests read them.
std::string resistanceText(const SweepPoint& point);
std::string reactanceText(const SweepPoint& point);
std::string swrText(const SweepPoint& point, float z0);

}  // namespace tarvo::charts
