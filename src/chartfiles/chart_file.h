#pragma once
// Charts (charts/chart.h) rendered through Cairo as SVG, PDF (one page) or PNG bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "charts/chart.h"

namespace tarvo::chartfiles {

enum class ChartFileFormat { Svg, Pdf, Png };

// The format a file name's extension asks for (.svg, .pdf, .png in any case).
std::optional<ChartFileFormat> chartFileFormat(const std::string& path);

struct ChartFileSize {
  int width = 1200, height = 900;  // pixels for PNG, points for SVG and PDF
};
inline constexpr int kLargestChartSide = 16384;

struct RenderedChart {
  std::vector<std::uint8_t> bytes;
  std::string failure;  // "" when rendered
};

// The chart scaled uniformly into the size (centred), on a white page.
RenderedChart renderChart(const charts::Chart& chart, ChartFileFormat format, ChartFileSize size);

}  // namespace tarvo::chartfiles
