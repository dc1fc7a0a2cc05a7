/*
 * Turns the results of a frequency run into chart files and checks the command-line values that
 * describe them. writeChartFiles first condenses the results into two inputs, the sweep data and
 * the pattern traces, then builds, renders and writes one chart per kind in the order of the
 * request. requestChartData has to be applied before the calculation, because the pattern and gain
 * charts draw on tables that are otherwise not asked for. No state is kept between calls.
 */
#include "cli/run_charts.h"

#include <charconv>
#include <ostream>

#include "chartfiles/chart_file.h"
#include "charts/sweep_charts.h"
#include "charts/sweep_summary.h"
#include "cli/file_messages.h"

namespace tarvo::cli {

namespace {

// The whole text must be the number: from_chars skips no spaces and takes no plus sign, and a rest
// such as the "x2" of "900x2" leaves ptr short of the end. A minus sign parses but fails the lower
// bound. `value` may be overwritten even when the result is false.
bool sideValue(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  return !text.empty() && result.ec == std::errc() && result.ptr == end && value >= 1 &&
         value <= chartfiles::kLargestChartSide;
}

// The pattern chart alone reads `pattern`; the others read the sweep.
charts::Chart chartOf(charts::ChartKind kind, const charts::SweepData& data,
                      const charts::PatternChartInput& pattern) {
  const charts::SweepSummary summary = charts::summarise(data);
  switch (kind) {
    case charts::ChartKind::Pattern: return charts::patternChart(pattern);
    case charts::ChartKind::Swr: return charts::swrChart(data, summary);
    case charts::ChartKind::Impedance: return charts::impedanceChart(data, summary);
    case charts::ChartKind::Gain: return charts::gainChart(data);
    case charts::ChartKind::Smith: return charts::smithChart(data, summary);
  }
  // Reached only by a value that is none of the enumerators above.
  return charts::swrChart(data, summary);
}

}  // namespace

bool validPlotKind(const std::string& kind) {
  // The parsed kind is dropped; only whether the name is known matters here.
  charts::ChartKind parsed{};
  return charts::chartKindFromName(kind, parsed);
}

bool parsePlotSize(const std::string& text, int& width, int& height) {
  // Splits at the first x of either case: "1200x900" gives 1200 and 900, while "1200x" leaves an
  // empty height, which sideValue refuses.
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  // Parsed into locals so that the caller's width and height stay untouched unless both sides are
  // valid.
  int w = 0, h = 0;
  if (!sideValue(text.substr(0, x), w) || !sideValue(text.substr(x + 1), h)) return false;
  width = w;
  height = h;
  return true;
}

bool plotFileFormatKnown(const std::string& path) {
  return chartfiles::chartFileFormat(path).has_value();
}

std::vector<std::string> chartFilePaths(const ChartRequest& request) {
  // A single kind keeps the path exactly as given, without a suffix.
  if (request.kinds.size() <= 1)
    return request.kinds.empty() ? std::vector<std::string>{}
                                 : std::vector<std::string>{request.path};
  // With several kinds the path must hold a dot, since substr throws on npos. For "out.svg" with
  // swr and gain the results are "out-swr.svg" and "out-gain.svg".
  const std::size_t dot = request.path.find_last_of('.');
  std::vector<std::string> paths;
  for (const std::string& kind : request.kinds)
    paths.push_back(request.path.substr(0, dot) + "-" + kind + request.path.substr(dot));
  return paths;
}

// Only switches tables on, so those the user chose stay chosen.
void requestChartData(const ChartRequest& request, batch::TableChoice& tables) {
  for (const std::string& kind : request.kinds) {
    if (kind == "pattern") tables.pattern = true;
    if (kind == "gain") tables.analysis = true;
  }
}

charts::SweepData sweepData(const description::AntennaDescription& description,
                            const std::vector<batch::FrequencyResult>& results) {
  charts::SweepData data;
  data.title = description.title;
  data.z0 = description.swrZ0;
  for (const batch::FrequencyResult& r : results) {
    // A failed frequency gives no point, so the points can be fewer than the results and must not
    // be matched to them by index.
    if (!r.failure.empty()) continue;
    charts::SweepPoint point;
    point.frequencyMHz = r.frequencyMHz;
    // An antenna without sources is charted as an open circuit; otherwise the first source alone
    // supplies the impedance.
    point.resistance = charts::kOpenCircuitOhms;
    point.reactance = charts::kOpenCircuitOhms;
    if (!r.sources.empty()) {
      point.resistance = r.sources.front().resistance;
      point.reactance = r.sources.front().reactance;
    }
    // One unit serves the whole sweep: the last result with a label sets it.
    if (!r.referenceLabel.empty()) data.gainUnit = r.referenceLabel;
    // The gain as the analysis table gives it: relative to the reference level.
    if (r.analysis.forwardGain != farfield::kNotAvailable)
      point.gainDb = r.analysis.forwardGain - description.pattern.referenceDb;
    // Without an available value the point keeps the default of its field, as with the gain above.
    if (r.analysis.frontBack != farfield::kNotAvailable) {
      point.frontBackDb =
          charts::tableFrontBack(r.analysis.frontBack, description.pattern, description.groundType);
    }
    data.points.push_back(point);
  }
  return data;
}

charts::PatternChartInput patternChartInput(const description::AntennaDescription& description,
                                            const std::vector<batch::FrequencyResult>& results,
                                            charts::GridStyle style) {
  charts::PatternChartInput input;
  input.title = description.title;
  input.z0 = description.swrZ0;
  input.style = style;
  input.elevation = description.pattern.plotType == description::PlotType::Elevation;
  input.fixedAngle = description.pattern.fixedAngle;
  for (const batch::FrequencyResult& r : results) {
    // A frequency without pattern points is left out rather than drawn as an empty trace.
    if (!r.failure.empty() || r.pattern.empty()) continue;
    charts::PatternTrace trace;
    trace.frequencyMHz = r.frequencyMHz;
    // The four lists grow together, so one index means the same angle in each of them.
    for (const batch::PatternPoint& p : r.pattern) {
      trace.angles.push_back(p.angleDeg);
      trace.total.push_back(p.totalDb);
      trace.horizontal.push_back(p.horizontalDb);
      trace.vertical.push_back(p.verticalDb);
    }
    input.traces.push_back(std::move(trace));
  }
  return input;
}

bool writeChartFiles(const platform::Files& files, const ChartRequest& request,
                     const description::AntennaDescription& description,
                     const std::vector<batch::FrequencyResult>& results, std::ostream& out,
                     std::ostream& err) {
  const charts::SweepData data = sweepData(description, results);
  const charts::PatternChartInput pattern =
      patternChartInput(description, results, request.gridStyle);
  // paths[k] belongs to request.kinds[k]; the loop below relies on chartFilePaths keeping that
  // order.
  const std::vector<std::string> paths = chartFilePaths(request);
  bool written = true;
  for (std::size_t k = 0; k < paths.size(); ++k) {
    charts::ChartKind kind{};
    charts::chartKindFromName(request.kinds[k], kind);
    const charts::Chart chart = chartOf(kind, data, pattern);
    for (const std::string& note : chart.notes)
      err << "tarvo: note: " << request.kinds[k] << " chart: " << note << "\n";
    // The format is dereferenced below without a test, so the path's extension must already have
    // been accepted, as plotFileFormatKnown checks it.
    const auto format = chartfiles::chartFileFormat(paths[k]);
    const chartfiles::RenderedChart rendered =
        chartfiles::renderChart(chart, *format, {request.width, request.height});
    if (!rendered.failure.empty()) {
      err << "tarvo: " << printable(paths[k]) << ": " << rendered.failure << "\n";
      written = false;
      // A chart that fails does not stop the remaining ones; the false result is remembered until
      // the end.
      continue;
    }
    // A view, not a copy: it is valid only while `rendered` lives, which is to the end of this
    // pass.
    const std::string_view bytes(reinterpret_cast<const char*>(rendered.bytes.data()),
                                 rendered.bytes.size());
    if (!writeWholeFile(files, paths[k], bytes, out, err)) written = false;
  }
  return written;
}

}  // namespace tarvo::cli
