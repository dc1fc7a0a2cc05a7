// Charts rendered through Cairo: SVG with one stroked path per curve, PDF of one page,
// PNG of the asked size; refused sizes and unknown extensions.
#include "chartfiles/chart_file.h"

#include <gtest/gtest.h>

#include <string>

#include "charts/pattern_chart.h"
#include "charts/sweep_charts.h"

namespace tarvo::chartfiles {
namespace {

using charts::ChartKind;

// Renders whole charts into memory and checks the bytes as a reader of each format would: by text
// searches in the SVG and PDF, and by header fields in the PNG. knownSweep() feeds everyKind(),
// which builds five charts, and the edge test alters copies of the same sweep. Success is an empty
// failure text with bytes present; a refused size gives a failure text and no bytes.
charts::SweepData knownSweep() {
  charts::SweepData data;
  data.title = "Known";
  data.z0 = 50;
  for (int k = 0; k <= 10; ++k) {
    // R runs from 45 to 55 and X from -25 to 25, so at k = 5 the impedance is 50 + j0: the sweep
    // holds a resonance and an SWR of exactly 1 at Z0 = 50.
    data.points.push_back({14.0f + 0.05f * float(k), 45 + float(k), -25 + 5.0f * float(k),
                           7.0f + 0.1f * float(k), 12.0f + 0.5f * float(k)});
  }
  return data;
}

// The order matters: the PNG and size tests take element 1, the SWR chart.
std::vector<charts::Chart> everyKind() {
  const charts::SweepData data = knownSweep();
  const charts::SweepSummary s = charts::summarise(data);
  charts::PatternChartInput pattern;
  pattern.title = "Known";
  charts::PatternTrace trace{14, {}, {}, {}, {}};
  // Both 0 and 360 degrees are sampled, with equal values, so the pattern's curves close.
  for (int a = 0; a <= 360; a += 5) {
    trace.angles.push_back(float(a));
    trace.total.push_back(6 - float(a % 180) / 10);
    trace.horizontal.push_back(3 - float(a % 180) / 10);
    trace.vertical.push_back(1 - float(a % 90) / 10);
  }
  pattern.traces.push_back(trace);
  return {charts::patternChart(pattern), charts::swrChart(data, s), charts::impedanceChart(data, s),
          charts::gainChart(data), charts::smithChart(data, s)};
}

// Built from the byte range and not from a C string, so zero bytes in a PDF do not cut the text
// short.
std::string text(const RenderedChart& r) { return std::string(r.bytes.begin(), r.bytes.end()); }

int count(const std::string& haystack, const std::string& needle) {
  int n = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + 1))
    ++n;
  return n;
}

TEST(ChartFile, FormatFollowsTheExtension) {
  EXPECT_EQ(chartFileFormat("a.svg"), ChartFileFormat::Svg);
  EXPECT_EQ(chartFileFormat("dir.x/A.PDF"), ChartFileFormat::Pdf);
  EXPECT_EQ(chartFileFormat("a.b.png"), ChartFileFormat::Png);
  EXPECT_FALSE(chartFileFormat("a.jpg"));
  EXPECT_FALSE(chartFileFormat("dir.svg/file"));
  EXPECT_FALSE(chartFileFormat("-"));
}

TEST(ChartFile, SvgHoldsOneStrokedPathPerCurve) {
  for (const charts::Chart& chart : everyKind()) {
    const RenderedChart r = renderChart(chart, ChartFileFormat::Svg, {});
    ASSERT_EQ(r.failure, "");
    const std::string svg = text(r);
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    // Without this a chart that lost its curves would still pass, with 0 strokes counted for 0
    // curves.
    ASSERT_GT(chart.curveCount(), 0) << charts::chartKindName(chart.kind);
    // The stroke width is what tells a curve from other lines here, so no other line may be 2.6
    // wide, and a new curve width must be entered here too.
    EXPECT_EQ(count(svg, "stroke-width:2.6;"), chart.curveCount())
        << charts::chartKindName(chart.kind);
  }
}

TEST(ChartFile, PdfIsOnePage) {
  for (const charts::Chart& chart : everyKind()) {
    const RenderedChart r = renderChart(chart, ChartFileFormat::Pdf, {800, 600});
    ASSERT_EQ(r.failure, "");
    const std::string pdf = text(r);
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    // The character after the name is part of each search because "/Type /Page" alone would also
    // match "/Type /Pages", the page tree.
    EXPECT_EQ(count(pdf, "/Type /Page\n") + count(pdf, "/Type /Page ") + count(pdf, "/Type /Page/"),
              1)
        << charts::chartKindName(chart.kind);
    EXPECT_NE(pdf.find("/Count 1"), std::string::npos);
  }
}

// Reads four bytes from `at`, which must all exist. Each shifted byte is widened first: as a plain
// int, a byte of 128 or more shifted by 24 would run into the sign bit.
std::uint32_t bigEndian(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 |
         std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}

TEST(ChartFile, PngHasTheAskedSize) {
  const std::vector<charts::Chart> charts = everyKind();
  for (const ChartFileSize size :
       {ChartFileSize{}, ChartFileSize{640, 480}, ChartFileSize{333, 1000}}) {
    const RenderedChart r = renderChart(charts[1], ChartFileFormat::Png, size);
    ASSERT_EQ(r.failure, "");
    // A PNG starts with an 8-byte signature and a 4-byte chunk length, then "IHDR" at 12, the
    // width at 16 and the height at 20, so the reads below need bytes 0 to 23.
    ASSERT_GT(r.bytes.size(), 24u);
    EXPECT_EQ(std::string(r.bytes.begin() + 1, r.bytes.begin() + 4), "PNG");
    EXPECT_EQ(std::string(r.bytes.begin() + 12, r.bytes.begin() + 16), "IHDR");
    EXPECT_EQ(bigEndian(r.bytes, 16), std::uint32_t(size.width));
    EXPECT_EQ(bigEndian(r.bytes, 20), std::uint32_t(size.height));
  }
}

// The sweeps that cannot show everything render in every format, with no non-finite
// number in the SVG's coordinates.
TEST(ChartFile, EdgeSweepsRenderWithoutNaN) {
  charts::SweepData one;
  one.points.push_back({14, 60, 25, std::nullopt, std::nullopt});
  charts::SweepData open = knownSweep();
  open.points[4].resistance = charts::kOpenCircuitOhms;
  open.points[4].reactance = charts::kOpenCircuitOhms;
  charts::SweepData noCrossing = knownSweep();
  // X becomes 44 to 44.5 ohms, positive throughout, so there is no resonance to mark.
  for (charts::SweepPoint& p : noCrossing.points) p.reactance = 30 + p.frequencyMHz;
  for (const charts::SweepData& data : {one, open, noCrossing}) {
    const charts::SweepSummary s = charts::summarise(data);
    for (const charts::Chart& chart : {charts::swrChart(data, s), charts::impedanceChart(data, s),
                                       charts::gainChart(data), charts::smithChart(data, s)}) {
      if (data.points.size() == 1) {
        EXPECT_FALSE(chart.notes.empty()) << "one frequency";
      }
      for (const ChartFileFormat format :
           {ChartFileFormat::Svg, ChartFileFormat::Pdf, ChartFileFormat::Png}) {
        const RenderedChart r = renderChart(chart, format, {400, 300});
        EXPECT_EQ(r.failure, "");
        EXPECT_FALSE(r.bytes.empty());
        if (format == ChartFileFormat::Svg) {
          const std::string svg = text(r);
          EXPECT_EQ(svg.find("nan"), std::string::npos) << charts::chartKindName(chart.kind);
          EXPECT_EQ(svg.find("inf"), std::string::npos) << charts::chartKindName(chart.kind);
        }
      }
    }
  }
}

TEST(ChartFile, SizesOutsideTheRangeAreRefused) {
  // A copy, because the vector is gone after this statement and a reference to its element would
  // dangle.
  const charts::Chart chart = everyKind()[1];
  for (const ChartFileSize size :
       {ChartFileSize{0, 10}, ChartFileSize{10, -1}, ChartFileSize{kLargestChartSide + 1, 10}}) {
    const RenderedChart r = renderChart(chart, ChartFileFormat::Png, size);
    EXPECT_NE(r.failure, "");
    EXPECT_TRUE(r.bytes.empty());
  }
}

}  // namespace
}  // namespace tarvo::chartfiles
