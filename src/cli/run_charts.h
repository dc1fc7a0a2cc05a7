#pragma once
// The charts of `tarvo run --plot=KIND[,KIND...] --plot-file=PATH`: the sweep's SWR,
// R-X, gain and F/B and Smith charts and the polar plot of the computed patterns, as
// SVG, PDF or PNG files through Cairo.
#include <iosfwd>
#include <string>
#include <vector>

#include "batch/frequency_run.h"
#include "charts/pattern_chart.h"
#include "charts/sweep_data.h"
#include "platform/files.h"

namespace tarvo::cli {

struct ChartRequest {
  std::vector<std::string> kinds;  // chart kind names, each once
  std::string path;                // .svg, .pdf or .png
  int width = 1200, height = 900;
  charts::GridStyle gridStyle = charts::GridStyle::Arrl;
};

bool validPlotKind(const std::string& kind);
// "WIDTHxHEIGHT", each a whole number from 1 to the largest chart side.
bool parsePlotSize(const std::string& text, int& width, int& height);
bool plotFileFormatKnown(const std::string& path);

// The file of each kind: the path itself for one kind; for several, the path with
// "-KIND" before its extension.
std::vector<std::string> chartFilePaths(const ChartRequest& request);

// What the charts need besides the source data: the pattern table for the pattern chart,
// the analysis for the gain chart.
void requestChartData(const ChartRequest& request, batch::TableChoice& tables);

charts::SweepData sweepData(const description::AntennaDescription& description,
                            const std::vector<batch::FrequencyResult>& results);
charts::PatternChartInput patternChartInput(const description::AntennaDescription& description,
                                            const std::vector<batch::FrequencyResult>& results,
                                            charts::GridStyle style);

// Writes the chart files (each replaced only once rendered in full); false after a
// message on `err` for every file that failed.
bool writeChartFiles(const platform::Files& files, const ChartRequest& request,
                     const description::AntennaDescription& description,
                     const std::vector<batch::FrequencyResult>& results, std::ostream& out,
                     std::ostream& err);

}  // namespace tarvo::cli
