// `tarvo run --plot`: the options, the file of each kind, the chart data taken from the
// results (the source data of each frequency, the analysis only for the gain chart),
// and the tables printed staying those asked for.
#include "cli/run_charts.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "cli/run_options.h"
#include "run_support.h"
#include "support/temp_directory.h"

namespace tarvo::cli {
namespace {

TEST(RunCharts, OptionsNameKindsFileSizeAndGrid) {
  // "swr" is given twice and must be kept once, with the kinds in the order of their first
  // mention.
  const ParsedRunOptions p = parseRunOptions({"--plot=swr,smith,swr", "--plot-file=a.png",
                                              "--plot-size=800x600", "--plot-grid=linear", "A.VD"});
  ASSERT_EQ(p.usageError, "");
  EXPECT_EQ(p.options.charts.kinds, (std::vector<std::string>{"swr", "smith"}));
  EXPECT_EQ(p.options.charts.path, "a.png");
  EXPECT_EQ(p.options.charts.width, 800);
  EXPECT_EQ(p.options.charts.height, 600);
  EXPECT_EQ(p.options.charts.gridStyle, charts::GridStyle::LinearDb);
  // Size and grid are left out here to pin down their defaults.
  const ParsedRunOptions defaults =
      parseRunOptions({"--plot=pattern", "--plot-file=p.svg", "A.VD"});
  EXPECT_EQ(defaults.options.charts.width, 1200);
  EXPECT_EQ(defaults.options.charts.height, 900);
  EXPECT_EQ(defaults.options.charts.gridStyle, charts::GridStyle::Arrl);
}

TEST(RunCharts, WrongOptionsAreUsageErrors) {
  // Each case breaks one rule: a missing file, missing kinds, an unknown kind, an empty list, an
  // unknown extension, a size without height, a zero width, a width too large, an unknown grid,
  // and charts together with --convergence. A case needs at least two arguments, because the
  // failure message prints the first two.
  const std::vector<std::vector<std::string>> cases = {
      {"--plot=swr", "A.VD"},
      {"--plot-file=a.svg", "A.VD"},
      {"--plot=swr,polar", "--plot-file=a.svg", "A.VD"},
      {"--plot=", "--plot-file=a.svg", "A.VD"},
      {"--plot=swr", "--plot-file=a.gif", "A.VD"},
      {"--plot=swr", "--plot-file=a.png", "--plot-size=1200", "A.VD"},
      {"--plot=swr", "--plot-file=a.png", "--plot-size=0x900", "A.VD"},
      {"--plot=swr", "--plot-file=a.png", "--plot-size=20000x900", "A.VD"},
      {"--plot=swr", "--plot-file=a.png", "--plot-grid=polar", "A.VD"},
      {"--plot=swr", "--plot-file=a.png", "--convergence", "A.VD"},
  };
  for (const auto& arguments : cases) {
    EXPECT_NE(parseRunOptions(arguments).usageError, "") << arguments[0] << " " << arguments[1];
  }
}

TEST(RunCharts, OneKindGoesToThePathSeveralGetTheirNames) {
  ChartRequest request;
  request.path = "out/yagi.chart.svg";
  request.kinds = {"swr"};
  EXPECT_EQ(chartFilePaths(request), (std::vector<std::string>{"out/yagi.chart.svg"}));
  // With several kinds the name goes in before the last dot only, so the directory and the
  // ".chart" inside the name survive.
  request.kinds = {"swr", "smith"};
  EXPECT_EQ(chartFilePaths(request),
            (std::vector<std::string>{"out/yagi.chart-swr.svg", "out/yagi.chart-smith.svg"}));
}

TEST(RunCharts, TheChartDataIsTheSourceDataAndTheAnalysisOfEachFrequency) {
  batch::FrequencyResult a, b, failed;
  a.frequencyMHz = 14;
  a.sources.push_back({50.5f, -3.25f, 1, {}, {}});
  a.analysis.forwardGain = 7.5f;
  a.analysis.frontBack = 20.25f;
  a.referenceLabel = "dBref";
  b.frequencyMHz = 14.1f;
  b.sources.push_back({55, 4, 1, {}, {}});
  // This result has neither sources nor an analysis, only a failure text, and must not become a
  // point of the chart.
  failed.frequencyMHz = 14.2f;
  failed.failure = "was not calculated";
  description::AntennaDescription d;
  d.title = "Beam";
  d.swrZ0 = 75;
  d.pattern.referenceDb = 2;
  d.pattern.plotType = description::PlotType::Azimuth;  // the analysis gives F/B
  const charts::SweepData data = sweepData(d, {a, b, failed});
  EXPECT_EQ(data.title, "Beam");
  EXPECT_EQ(data.z0, 75.0f);
  ASSERT_EQ(data.points.size(), 2u) << "the failed frequency left out";
  EXPECT_EQ(data.points[0].resistance, 50.5f);
  EXPECT_EQ(data.points[0].reactance, -3.25f);
  // The forward gain of 7.5 less the reference of 2 dB gives 5.5.
  EXPECT_EQ(data.points[0].gainDb, 5.5f) << "relative to the reference, as the analysis table";
  EXPECT_EQ(data.gainUnit, "dBref");
  EXPECT_EQ(data.points[0].frontBackDb, 20.25f);
  EXPECT_FALSE(data.points[1].gainDb) << "no analysis";
  // Result a still holds its front-to-back value of 20.25, so its absence below comes from the
  // plot type and ground alone.
  d.pattern.plotType = description::PlotType::Elevation;
  d.groundType = description::GroundType::Real;
  EXPECT_FALSE(sweepData(d, {a}).points[0].frontBackDb)
      << "an elevation pattern over ground has a takeoff angle, no F/B";
  EXPECT_EQ(data.points[1].frequencyMHz, 14.1f);
}

TEST(RunCharts, ChartsAreWrittenAndTheTablesStayThoseAskedFor) {
  tarvo::testing::TempDirectory dir;
  writeAntenna((dir.path() / "YAGI.VD").string(), deckAntenna("yagi.nec"));
  // The gain chart needs the analysis and the pattern chart the far field, though neither table is
  // requested. Both have to be calculated for the charts and yet stay out of the printed output.
  const RunOutcome r = runIn(dir.path(), {"--freq=28:29:0.5", "--plot=gain,pattern",
                                          "--plot-file=c.png", "--plot-size=300x200", "YAGI.VD"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("PATTERN ANALYSIS"), std::string::npos) << "the analysis was not asked for";
  EXPECT_EQ(r.out.find("FAR-FIELD"), std::string::npos) << "nor the far-field table";
  EXPECT_NE(r.out.find("SOURCE DATA"), std::string::npos);
  for (const char* name : {"c-gain.png", "c-pattern.png"}) {
    const std::string bytes = fileText((dir.path() / name).string());
    // The size is asserted first because substr(1, 3) would throw on an empty file.
    ASSERT_GT(bytes.size(), 24u) << name;
    // A PNG file begins with one byte that is not text, followed by these three letters.
    EXPECT_EQ(bytes.substr(1, 3), "PNG") << name;
  }
  EXPECT_EQ(r.err.find("No pattern was computed"), std::string::npos) << r.err;
  // With two kinds the plain path serves only as the pattern for the names and is not written
  // itself.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "c.png"));
}

}  // namespace
}  // namespace tarvo::cli
