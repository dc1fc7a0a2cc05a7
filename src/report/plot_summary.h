#pragma once
// The abbreviated description printed under a plot: a framed block of 19 lines of 77
// characters with a title band and three columns (the plot and the wires, sources and
// loads; the frequency, wire loss and ground; the gain, source 1 and the analysis).
#include <cstdint>
#include <string>
#include <vector>

#include "description/antenna_description.h"
#include "description/derived_values.h"
#include "report/graphics_dump.h"
#include "solver/current_solution.h"

namespace tarvo::report {

inline constexpr int kSummaryLines = 19;
inline constexpr int kSummaryWidth = 77;

// The counts and the values of the first wire, source, load and medium that the block
// shows. Outside TraceView summaryItemsOf takes them from the description and the
// solution; in TraceView the caller fills them with the values restored from the trace
// file (the lists then hold only placeholders, so nothing here indexes them).
struct SummaryItems {
  int wireCount = 0;
  int wire1Segments = 0;
  float wire1Length = 0;  // metres
  float peakHeight = 0;   // metres: the largest z of all wire ends
  int sourceCount = 0;
  float source1Resistance = 0, source1Reactance = 0;  // 1e20 when infinite
  int loadCount = 0;
  float load1Resistance = 0, load1Reactance = 0;  // at the working frequency
  int mediaCount = 0;
  int radialCount = 0;
  float medium1Conductivity = 0, medium1Dielectric = 0;
};

SummaryItems summaryItemsOf(const description::AntennaDescription& d,
                            const solver::CurrentSolution& solution);

struct PlotSummary {
  std::string versionText;
  std::string title;
  std::string date, time;  // as the plot shows them
  description::PlotType plotType = description::PlotType::Elevation;
  float fixedAngle = 0;
  float currentOuterRing = 0;  // dBi
  float referenceDb = 0;
  std::string unitLabel = "dBi";
  float patternMaximum = 0;  // dBi
  float frequencyMHz = 0;    // the working frequency
  std::string wireLossName;
  float resistivity = 0;
  float relativePermeability = 1;
  description::GroundType groundType = description::GroundType::FreeSpace;
  float swrZ0 = 50;
  description::UnitFactors units;  // coordinate factor and label
  SummaryItems items;
  // The analysis annotation lines (at most 8 are shown); empty unless an analysis is valid.
  std::vector<std::string> annotation;
};

// The 19 lines of exactly 77 characters.
std::vector<std::string> plotSummaryLines(const PlotSummary& summary);

// What follows the dump under the plot: letter-quality type on for "EPS24" at high
// resolution, two empty lines, the 19 lines each ended by CR LF, letter-quality off, and
// the form feed.
std::vector<std::uint8_t> plotSummaryBytes(const PlotSummary& summary, PrinterType type,
                                           bool highResolution);

}  // namespace tarvo::report
