#include "report/plot_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/result_tables.h"

namespace tarvo::report {
namespace {

// Text of block line `line` from column `column` (both 1-based).
std::string at(const std::vector<std::string>& block, int line, int column, std::size_t length) {
  // A missing line or a column past the end throws, which fails the test; a line that merely ends
  // early gives a shorter text.
  return block.at(std::size_t(line - 1)).substr(std::size_t(column - 1), length);
}

// The columns of a line between two rules, without the blanks at its end.
std::string span(const std::vector<std::string>& block, int line, int from, int to) {
  // Both ends count: columns 2 to 27 give 26 characters, the full width of the left column.
  std::string text = at(block, line, from, std::size_t(to - from + 1));
  // In an all-blank cell nothing is found, npos + 1 wraps to 0 and the whole text is erased. That
  // is why empty cells compare equal to "".
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Each call builds a new record, so a test can change fields without touching the others. The
// counts mix one and several (3 wires, 1 source, 2 loads, 2 media, 1 radial) to show both singular
// and plural wording.
PlotSummary realGroundYagi() {
  PlotSummary s;
  s.versionText = "3.05N";
  s.title = "Test Yagi";
  s.date = "12-24-2026";
  s.time = "13:45:07";
  s.plotType = description::PlotType::Elevation;
  s.fixedAngle = 0;
  s.currentOuterRing = 8.0f;
  s.referenceDb = 0;
  s.patternMaximum = 7.25f;
  s.frequencyMHz = 14.1f;
  s.wireLossName = "Copper";
  s.resistivity = 1.74e-8f;
  s.relativePermeability = 1;
  s.groundType = description::GroundType::Real;
  s.swrZ0 = 75;
  // Lengths are multiplied by this factor for display: 10.0 prints as 32.808 ft and the peak
  // height 12.0 as 39.370 ft.
  s.units.coordinate = 3.28084f;
  s.units.coordinateLabel = "ft";
  SummaryItems& items = s.items;
  items.wireCount = 3;
  items.wire1Segments = 10;
  items.wire1Length = 10.0f;
  items.peakHeight = 12.0f;
  items.sourceCount = 1;
  items.source1Resistance = 24.5f;
  items.source1Reactance = -3.25f;
  items.loadCount = 2;
  items.load1Resistance = 5;
  items.load1Reactance = 120.5f;
  items.mediaCount = 2;
  items.radialCount = 1;
  items.medium1Conductivity = 0.005f;
  items.medium1Dielectric = 13;
  s.annotation = {"Gain: 7.250 dBi",   "Takeoff: 20 deg", "Bmwidth: 30 deg",   "-3dB: 8,38 deg",
                  "Slobe: -3.000 dBi", "Angle: 60 deg",   "F/Slobe: 10.250 dB"};
  return s;
}

TEST(PlotSummary, FrameOfNineteenLinesWithThreeColumns) {
  const std::vector<std::string> block = plotSummaryLines(realGroundYagi());
  ASSERT_EQ(block.size(), 19u);
  // The widths add up as 1 + 26 + 1 + 24 + 1 + 23 + 1 = 77, which puts the rules in columns 1, 28,
  // 53 and 77.
  for (const std::string& line : block) EXPECT_EQ(line.size(), 77u);
  EXPECT_EQ(block[0], " " + std::string(75, '_') + " ");
  EXPECT_EQ(block[3], "|" + std::string(75, '_') + "|");
  EXPECT_EQ(block[9], "|" + std::string(26, '_') + "|" + std::string(24, '_') + "|" +
                          std::string(23, '_') + "|");
  EXPECT_EQ(block[18], "|" + std::string(26, '_') + "|" + std::string(24, '_') + "|" +
                           std::string(23, '_') + "|");
  for (int line = 2; line <= 19; ++line) {
    EXPECT_EQ(at(block, line, 1, 1), "|") << line;
    EXPECT_EQ(at(block, line, 77, 1), "|") << line;
    if (line >= 5) {
      EXPECT_EQ(at(block, line, 28, 1), "|") << line;
      EXPECT_EQ(at(block, line, 53, 1), "|") << line;
    }
  }
  std::string title = "Test Yagi";
  // The title field is 30 wide, which keeps the date and time in fixed columns whatever the length
  // of a shorter title.
  title.resize(30, ' ');
  EXPECT_EQ(block[2], "| ZOVA   TARVO 3.05N    " + title + " 12-24-2026  13:45:07 |");
}

TEST(PlotSummary, TextsOfTheThreeColumns) {
  const std::vector<std::string> block = plotSummaryLines(realGroundYagi());
  struct Cell {
    int line, from, to;
    const char* text;
  };
  const Cell cells[] = {
      {5, 2, 27, " Elevation plot"},
      {6, 2, 27, " Azimuth angle = 0.0 deg"},
      {7, 2, 27, " Outer ring = 8.000 dBi"},
      {8, 2, 27, " Reference = 0 dBi"},
      {11, 2, 27, " 3 Wires"},
      {12, 2, 27, "   Wire 1: 10 segments"},
      {13, 2, 27, "     Length = 32.808 ft"},
      {14, 2, 27, " 1 source"},
      {15, 2, 27, " 2 loads"},
      {16, 2, 27, " Load 1 impedance ="},
      {17, 2, 27, "   5.000 + J 120.500"},
      {18, 2, 27, ""},
      {5, 29, 52, " Frequency = 14.1 MHz"},
      {6, 29, 52, " Peak Ht = 39.370 ft"},
      {7, 29, 52, " Wire Loss: Copper"},
      {8, 29, 52, "   Rstvty = 1.74E-08"},
      {9, 29, 52, "   Rel Perm = 1"},
      {11, 29, 52, " Real ground"},
      {12, 29, 52, "   2 media, 1 radial"},
      {13, 29, 52, " Medium 1:"},
      {14, 29, 52, "   Cond = 5.000E-03"},
      {15, 29, 52, "   Di Const = 1.300E+01"},
      {5, 54, 76, " Max Gain = 7.250 dBi"},
      {6, 54, 76, " Source 1 impedance ="},
      {7, 54, 76, "   24.500 - J 3.250"},
      {11, 54, 76, " Gain: 7.250 dBi"},
      {17, 54, 76, " F/Slobe: 10.250 dB"},
      {18, 54, 76, ""},
  };
  for (const Cell& c : cells) {
    EXPECT_EQ(span(block, c.line, c.from, c.to), c.text) << "line " << c.line << " from " << c.from;
  }
  // The expected text comes from the solver's own swrText, so these two lines check label, place
  // and impedance, not the SWR arithmetic. The first line is for 50 ohm, the second for swrZ0.
  EXPECT_EQ(span(block, 8, 54, 76), " SWR (50 ohm) " + solver::swrText(24.5f, -3.25f, 50));
  EXPECT_EQ(span(block, 9, 54, 76), "     (75 ohm) " + solver::swrText(24.5f, -3.25f, 75));
}

// The second half goes on with the same record, so one wire, zero resistivity and the empty
// annotation still hold there.
TEST(PlotSummary, EdgeCasesOfTheColumns) {
  // No loads, free space, negative source resistance, no analysis, one wire of one
  // segment, an open-circuit source.
  PlotSummary s = realGroundYagi();
  s.groundType = description::GroundType::FreeSpace;
  s.resistivity = 0;
  s.plotType = description::PlotType::Azimuth;
  s.fixedAngle = 12.5f;
  s.items.loadCount = 0;
  s.items.wireCount = 1;
  s.items.wire1Segments = 1;
  s.items.source1Resistance = -2;
  s.annotation.clear();
  std::vector<std::string> block = plotSummaryLines(s);
  EXPECT_EQ(span(block, 5, 2, 27), " Azimuth plot");
  EXPECT_EQ(span(block, 6, 2, 27), " Elev angle = 12.5 deg");
  EXPECT_EQ(span(block, 15, 2, 27), " No loads");
  EXPECT_EQ(span(block, 16, 2, 27), "");
  EXPECT_EQ(span(block, 17, 2, 27), "");
  EXPECT_EQ(at(block, 11, 2, 7), " 1 Wire");
  EXPECT_EQ(span(block, 12, 2, 27), "   Wire 1: 1 segment");
  EXPECT_EQ(span(block, 8, 29, 52), "") << "no resistivity lines";
  EXPECT_EQ(span(block, 11, 29, 52), " Free space");
  for (int line = 12; line <= 18; ++line) EXPECT_EQ(span(block, line, 29, 52), "") << line;
  EXPECT_EQ(span(block, 8, 54, 76), " SWR undefined (neg R)");
  EXPECT_EQ(span(block, 9, 54, 76), "");
  for (int line = 11; line <= 18; ++line) EXPECT_EQ(span(block, line, 54, 76), "") << line;

  s.groundType = description::GroundType::Perfect;
  // A value this large stands for an open circuit: the impedance prints as "infinite" and the SWR
  // as a bound instead of a number.
  s.items.source1Resistance = 1e20f;
  s.items.source1Reactance = 1e20f;
  s.items.loadCount = 1;
  s.items.load1Resistance = 1e20f;  // an open Laplace load
  s.items.load1Reactance = 1e20f;
  s.frequencyMHz = 1.234568e8f;
  block = plotSummaryLines(s);
  EXPECT_EQ(span(block, 11, 29, 52), " Perfect ground");
  EXPECT_EQ(span(block, 7, 54, 76), "   infinite");
  EXPECT_EQ(span(block, 8, 54, 76), " SWR (50 ohm) > 100");
  EXPECT_EQ(span(block, 15, 2, 27), " 1 load");
  EXPECT_EQ(span(block, 17, 2, 27), "   infinite");
  // The middle column holds 24 characters and this text fills it exactly, so the mantissa loses
  // digits while the exponent stays whole.
  EXPECT_EQ(span(block, 5, 29, 52), " Frequency = 1.2E+08 MHz") << "the exponent is kept";
}

TEST(PlotSummary, BytesUnderThePlotWithLetterQualityOnlyForEps24HighResolution) {
  const PlotSummary s = realGroundYagi();
  const std::vector<std::string> lines = plotSummaryLines(s);
  std::vector<std::uint8_t> body = {'\r', '\n', '\r', '\n'};
  for (const std::string& line : lines) {
    body.insert(body.end(), line.begin(), line.end());
    body.insert(body.end(), {'\r', '\n'});
  }
  std::vector<std::uint8_t> plain = body;
  plain.push_back(12);
  // ESC x 1 turns letter quality on ahead of the text, and ESC x 0 turns it off again just before
  // the form feed (12).
  std::vector<std::uint8_t> letterQuality = {27, 'x', 1};
  letterQuality.insert(letterQuality.end(), body.begin(), body.end());
  letterQuality.insert(letterQuality.end(), {27, 'x', 0, 12});
  // Letter quality needs both the EPS24 type and the high flag; the three cases after this each
  // lack one of them.
  EXPECT_EQ(plotSummaryBytes(s, PrinterType::Eps24, true), letterQuality);
  EXPECT_EQ(plotSummaryBytes(s, PrinterType::Eps24, false), plain);
  EXPECT_EQ(plotSummaryBytes(s, PrinterType::Hplj, true), plain);
  EXPECT_EQ(plotSummaryBytes(s, PrinterType::Eps8, true), plain);
  // Two line ends make 4 bytes, each of the 19 lines is 77 characters plus CR LF, and the form
  // feed adds 1: 1506 in all.
  EXPECT_EQ(plain.size(), 4 + 19 * 79 + 1u);
}

TEST(PlotSummary, ItemsFromTheDescriptionNeverIndexEmptyLists) {
  description::AntennaDescription d;
  solver::CurrentSolution none;
  SummaryItems items = summaryItemsOf(d, none);
  EXPECT_EQ(items.wireCount, 0);
  EXPECT_EQ(items.loadCount, 0);
  // Only a lower bound is checked, so the exact number used for infinity is left open.
  EXPECT_GE(items.source1Resistance, 1e17f) << "no current: infinite";

  description::Wire w1, w2;
  w1.end1 = {0, 0, 2};
  // A 3-4-5 triangle at constant height, so the length of wire 1 is exactly 5.
  w1.end2 = {3, 4, 2};
  w1.segments = 5;
  w2.end1 = {0, 0, 1};
  // The highest point is on the second wire, so a peak height taken from wire 1 alone would give 2
  // instead of 7.5.
  w2.end2 = {0, 0, 7.5f};
  d.wires = {w1, w2};
  description::Load load;
  load.resistance = 50;
  load.reactance = -10;
  d.loads = {load};
  description::Medium m;
  m.conductivity = 0.01f;
  m.dielectricConstant = 20;
  d.media = {m};
  d.radials.count = 16;
  items = summaryItemsOf(d, none);
  EXPECT_EQ(items.wireCount, 2);
  EXPECT_EQ(items.wire1Segments, 5);
  EXPECT_FLOAT_EQ(items.wire1Length, 5);
  EXPECT_FLOAT_EQ(items.peakHeight, 7.5f);
  EXPECT_FLOAT_EQ(items.load1Resistance, 50);
  EXPECT_FLOAT_EQ(items.load1Reactance, -10);
  EXPECT_EQ(items.radialCount, 16);
  EXPECT_FLOAT_EQ(items.medium1Conductivity, 0.01f);
  EXPECT_FLOAT_EQ(items.medium1Dielectric, 20);

  // Straight boundaries leave the stored radials unused by the far field: none are named.
  d.boundaryType = 'X';
  // The description still stores 16 radials here, so the zero comes from the boundary type alone.
  EXPECT_EQ(summaryItemsOf(d, none).radialCount, 0);
}

}  // namespace
}  // namespace tarvo::report
