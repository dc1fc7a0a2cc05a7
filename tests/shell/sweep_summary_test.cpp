// The summary every finished sweep shows, its charts on the graphics screen, and the same
// from the FS menu: numbers equal to the sweep file's source data, the least SWR and the
// interpolated resonance of the default antenna's sweep as this test computes them.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures.h"
#include "report/micro_smith.h"
#include "screens/font.h"
#include "screens/keyboard.h"
#include "screens/screen_picture.h"
#include "session.h"

namespace tarvo::testing {
namespace {

using platform::keys::kEscape;

// The values stay as text so that they can be compared with the summary's columns character by
// character, without a tolerance.
struct SourceData {
  float frequency = 0;
  std::string resistance, reactance;  // as the file writes them (the reactance signed)
  std::string swr50, swrZ0;
};

// Text of blanks only gives an empty string; without that case substr would get npos as its start
// and throw. For "  2.352 " first is 2 and last is 6, so 5 characters are kept.
std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  const std::size_t last = text.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// "Frequency = 300 MHz.", "Impedance = 39.3971 - J 37.6633 ohms",
// "SWR (50 ohm system) = 2.352  (75 ohm system) = 2.511" of each frequency.
std::vector<SourceData> sourceData(const std::vector<std::string>& lines) {
  // A frequency line opens an entry and the lines after it fill the last entry, so the order of
  // the lines in the file is what ties the values together.
  std::vector<SourceData> data;
  for (const std::string& line : lines) {
    if (line.rfind("Frequency = ", 0) == 0) {
      data.push_back({std::stof(line.substr(12)), "", "", "", ""});
    } else if (const auto at = line.find("Impedance = ");
               at != std::string::npos && !data.empty()) {
      const std::string rest = line.substr(at + 12);
      // In "39.3971 - J 37.6633 ohms" j is 9: the resistance is the first 7 characters, the sign
      // stands at 8 and the magnitude starts at 12. The sign is then put directly before the
      // magnitude, giving "-37.6633" as the summary writes it.
      const std::size_t j = rest.find(" J ");
      data.back().resistance = trimmed(rest.substr(0, j - 2));
      const std::string magnitude = trimmed(rest.substr(j + 3, rest.find(" ohms") - j - 3));
      data.back().reactance = (rest[j - 1] == '-' ? "-" : "") + magnitude;
    } else if (const auto swr = line.find("SWR (50 ohm system) ="); swr != std::string::npos) {
      // The search starts behind the 50 ohm label, which holds the same words and would otherwise
      // be found again.
      const std::size_t z0 = line.find("ohm system) =", swr + 22);
      data.back().swr50 = trimmed(line.substr(swr + 21, line.find("(", swr + 22) - swr - 21));
      data.back().swrZ0 = trimmed(line.substr(z0 + 13));
    }
  }
  return data;
}

// Splitting at runs of blanks makes the comparisons independent of the column widths.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> parts;
  for (std::string w; in >> w;) parts.push_back(w);
  return parts;
}

// The SWR follows from the size g of the reflection coefficient. For 39.3971 - J 37.6633 at 75
// ohms g is 51.83 / 120.44 = 0.430, and 1.430 / 0.570 gives 2.51. It needs a positive resistance:
// at g = 1 the divisor is 0.
double swrOf(double r, double x, double z0) {
  const std::complex<double> z(r, x);
  const double g = std::abs((z - z0) / (z + z0));
  return (1 + g) / (1 - g);
}

bool atSummary(Session& s) { return s.text(1, 1, 80).find("SWEEP SUMMARY") != std::string::npos; }

// The default antenna swept from 290 to 330 MHz with the source data in OUT.TXT.
void sweepTheDefaultAntenna(Session& s, const SessionOptions& = {}) {
  // Must start at the main menu. The range gives (330 - 290) / 5 + 1 = 9 frequencies, and since no
  // pattern output is chosen the run goes through to the summary without stopping for a key.
  s.type("FS");
  s.type("FL");
  s.type("290,330,5\r");
  s.type("FN");
  s.type("out.txt\r");
  s.type("SF");
  // One step down reaches the second row, the source data; the space marks it, and the escapes
  // then end the selection and leave the menu.
  s.type(std::string(platform::keys::kDown) + " " + kEscape);
  s.type(kEscape);
  s.type("\r");
}

TEST(SweepSummary, ItsNumbersAreTheSweepFilesAndItsMarksAreComputedFromThem) {
  Session s;
  sweepTheDefaultAntenna(s);
  ASSERT_TRUE(atSummary(s));
  const std::vector<SourceData> file = sourceData(report::crlfLines(s.fileBytes("OUT.TXT")));
  ASSERT_EQ(file.size(), 9u);
  EXPECT_NE(s.text(3, 1, 80).find("SWR 75"), std::string::npos) << "the description's Z0";
  std::size_t least = 0;
  std::vector<double> swr;
  for (const SourceData& f : file)
    swr.push_back(swrOf(std::stod(f.resistance), std::stod(f.reactance), 75));
  // The strict comparison keeps the first of equal values, so one row alone is expected to carry
  // the mark.
  for (std::size_t k = 1; k < swr.size(); ++k)
    if (swr[k] < swr[least]) least = k;
  // The index of the frequency just below the resonance, where the reactance goes from negative to
  // positive.
  std::size_t crossing = 0;
  for (std::size_t k = 0; k + 1 < file.size(); ++k)
    if (std::stod(file[k].reactance) < 0 && std::stod(file[k + 1].reactance) > 0) crossing = k;
  const double x0 = std::stod(file[crossing].reactance),
               x1 = std::stod(file[crossing + 1].reactance);
  // A straight line between the two reactances: with -10 and 30 the fraction would be -10 / -40 =
  // 0.25 of the step.
  const double resonance =
      file[crossing].frequency +
      (file[crossing + 1].frequency - file[crossing].frequency) * x0 / (x0 - x1);
  ASSERT_GT(resonance, 300.0) << "the dipole resonates between 310 and 315 MHz";

  int row = 4;
  bool resonanceShown = false;
  for (std::size_t k = 0; k < file.size(); ++k, ++row) {
    const std::string line = s.row(row);
    // The first column holds the mark '>' or a blank; it is cut off so that the mark does not
    // become a word and shift the columns.
    const std::vector<std::string> w = words(line.substr(1));
    ASSERT_EQ(w.size(), 8u) << line;
    EXPECT_EQ(std::stof(w[0]), file[k].frequency) << line;
    EXPECT_EQ(w[1], file[k].resistance) << line;
    EXPECT_EQ(w[2], file[k].reactance) << line;
    EXPECT_EQ(w[4], file[k].swrZ0) << line;
    EXPECT_EQ(w[5], file[k].swr50) << line;
    EXPECT_EQ(line[0] == '>', k == least) << line;
    if (k == crossing) {
      // The resonance has a line of its own between its two frequencies, so row moves on once more
      // here and the later frequencies stay in step with k.
      const std::string next = s.row(++row);
      const std::size_t at = next.find("X = 0 at");
      ASSERT_NE(at, std::string::npos) << next;
      // The tolerance is relative, about 0.03 MHz here, because the summary prints a rounded
      // number.
      EXPECT_NEAR(std::stod(next.substr(at + 8)), resonance, 1e-4 * resonance) << next;
      resonanceShown = true;
    }
  }
  EXPECT_TRUE(resonanceShown);
  EXPECT_NE(s.row(25).find("<ESC> to return to Main Menu"), std::string::npos);
  EXPECT_NE(s.row(24).find("Charts: (S)WR, (R)-X, (G)ain-F/B, s(M)ith."), std::string::npos);
  s.type(kEscape);
  EXPECT_EQ(s.text(2, 32, 18), " TARVO  ver. 3.05N") << "the main menu";
}

// With the pattern analysis in the sweep file, the pattern is computed at every step
// (shown as a table on a screen without graphics) and the summary has its gain and F/B.
TEST(SweepSummary, GainAndFrontBackAreThoseOfThePatternAnalysis) {
  SessionOptions options;
  options.graphicsModes = {};
  // The azimuth dipole with a reflector: a front/back ratio at every frequency.
  description::AntennaDescription beam = azimuthDipole();
  beam.wires.push_back(straightWire({-0.15f, -0.26f, 0}, {-0.15f, 0.26f, 0}, 11));
  Session s(directoryWith(beam), options);
  s.type(" ");  // the notice that tables only are shown
  s.type("FS");
  s.type("FL");
  s.type("290,330,10\r");
  s.type("FN");
  s.type("out.txt\r");
  s.type("SF");
  using platform::keys::kDown;
  // The moves mark row 2, the source data, and three rows further down row 5, the pattern
  // analysis.
  s.type(std::string(kDown) + " " + kDown + kDown + kDown + " " + kEscape);
  s.type(kEscape);
  s.type("\r");
  // Each of the 5 frequencies may stop at its pattern table; the loop ends as soon as the summary
  // is there, because one more escape would leave it.
  for (int k = 1; k <= 5 && !atSummary(s); ++k) s.type(kEscape);
  ASSERT_TRUE(atSummary(s));
  // Per analysis table its forward gain and its front/back ratio ("" when it has none).
  struct Analysis {
    std::string gain, ratio;
  };
  std::vector<Analysis> tables;
  for (const std::string& line : report::crlfLines(s.fileBytes("OUT.TXT"))) {
    // The heading opens an entry and the gain and ratio lines below it go to the newest one. The
    // first word after each label is the number.
    if (line.find("PATTERN ANALYSIS") != std::string::npos) tables.push_back({});
    if (const auto at = line.find("Forward gain:"); at != std::string::npos)
      tables.back().gain = words(line.substr(at + 13))[0];
    if (const auto at = line.find("Front/back ratio:"); at != std::string::npos)
      tables.back().ratio = words(line.substr(at + 17))[0];
  }
  ASSERT_EQ(tables.size(), 5u);
  std::vector<std::string> frequencyRows;  // the summary's lines of the frequencies
  for (int row = 4; row <= 23; ++row) {
    // The resonance line is left out, so that entry k is the line of frequency k.
    if (s.row(row).find("X = 0 at") == std::string::npos) frequencyRows.push_back(s.row(row));
  }
  for (std::size_t k = 0; k < tables.size(); ++k) {
    const std::string& line = frequencyRows[k];
    const std::vector<std::string> w = words(line.substr(1));
    ASSERT_EQ(w.size(), 8u) << line;
    EXPECT_EQ(w[6], tables[k].gain) << line;
    ASSERT_NE(tables[k].ratio, "") << "the analysis table gives the ratio";
    EXPECT_EQ(w[7], tables[k].ratio) << line;
  }
  EXPECT_NE(s.text(3, 1, 80).find("Gain dBi"), std::string::npos);
}

TEST(SweepSummary, EachChartKeyDrawsItsChartAndAnyKeyReturns) {
  Session s;
  sweepTheDefaultAntenna(s);
  ASSERT_TRUE(atSummary(s));
  const auto& colours = s.program().cfg.traceColours;
  // The letters are those the summary offers: SWR, R-X, gain and Smith chart.
  for (const char* key : {"S", "R", "G", "M"}) {
    s.type(key);
    ASSERT_EQ(s.backend().graphics().mode(), s.program().state.screenMode) << key;
    EXPECT_EQ(s.text(30, 58, 17), "Any key to return") << key;
    const platform::PixelImage picture =
        platform::screenPicture(s.screen(), s.backend().graphics(), platform::BitmapFont{});
    // The curve's pixels inside the plot area (the legend above it has that colour too).
    int curve = 0;
    // The plot area is given as fractions of the picture, so the limits follow its size: 640 by
    // 480 pixels would give rows 80 to 386 and columns 73 to 584.
    const int top = picture.height * 125 / 750, bottom = picture.height * 605 / 750;
    const int left = picture.width * 115 / 1000, right = picture.width * 915 / 1000;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        // The mask drops the top byte, so only the colour is compared with the palette.
        const std::uint32_t p = picture.pixels[std::size_t(y * picture.width + x)] & 0xFFFFFF;
        curve += p == platform::kVgaPalette.at(std::size_t(colours[0])) ? 1 : 0;
      }
    }
    if (std::string(key) == "G") {
      EXPECT_EQ(curve, 0) << "no pattern in this sweep: no gain curve";
      bool said = false;
      for (int row = 1; row <= 30; ++row)
        said = said || s.row(row).find("No pattern was computed") != std::string::npos;
      EXPECT_TRUE(said);
    } else {
      EXPECT_GT(curve, 20) << key << ": the curve";
    }
    s.type(" ");
    EXPECT_EQ(s.backend().graphics().mode(), 0);
    EXPECT_TRUE(atSummary(s)) << key;
  }
}

TEST(SweepSummary, TheFsMenuShowsTheLastSweepAgain) {
  Session s;
  s.type("FS");
  EXPECT_EQ(s.text(15, 3, 22), "SU  LAST SWEEP SUMMARY");
  EXPECT_EQ(s.text(15, 31, 21), "No sweep has been run");
  EXPECT_NE(s.row(23).find("(SU)mmary and charts of the last sweep"), std::string::npos);
  s.type("SU");
  EXPECT_FALSE(atSummary(s)) << "nothing to show yet";
  // Back to the main menu, because the helper types FS itself.
  s.type(kEscape);
  sweepTheDefaultAntenna(s);
  ASSERT_TRUE(atSummary(s));
  // Kept from the end of the run, to show that the menu brings back the same numbers and not a new
  // calculation's.
  const std::string shown = s.row(4);
  s.type(kEscape);
  s.type("FS");
  EXPECT_EQ(s.text(15, 31, 30), "9 frequencies, 290 - 330 MHz  ");
  s.type("SU");
  ASSERT_TRUE(atSummary(s));
  EXPECT_EQ(s.row(4), shown);
  EXPECT_NE(s.row(25).find("<ESC> to return to Sweep Menu"), std::string::npos);
  s.type("S");
  EXPECT_EQ(s.backend().graphics().mode(), s.program().state.screenMode);
  s.type(" ");
  s.type(kEscape);
  EXPECT_EQ(s.text(8, 3, 20), "FO  FREQUENCY SWEEP:") << "back in the sweep menu";
}

TEST(SweepSummary, WithoutGraphicsItOffersNoChartsAndGoesToAFile) {
  SessionOptions options;
  options.graphicsModes = {};
  Session s(options);
  s.type(" ");  // the notice that tables only are shown
  sweepTheDefaultAntenna(s);
  ASSERT_TRUE(atSummary(s));
  EXPECT_NE(s.row(24).find("No graphics: no charts."), std::string::npos);
  s.type("S");
  EXPECT_TRUE(atSummary(s)) << "no chart";
  s.type("O");
  EXPECT_EQ(s.text(10, 1, 40), "Output to Screen, Printer, or File [S]? ");
  s.type("F");
  // The name is typed in small letters, but the file on disk has capitals.
  s.type("summary.txt\r");
  const std::vector<std::string> lines = report::crlfLines(s.fileBytes("SUMMARY.TXT"));
  ASSERT_GT(lines.size(), 16u);
  EXPECT_NE(lines[4].find("SWEEP SUMMARY"), std::string::npos) << "after the 4-line header";
  bool least = false;
  // The line must begin with the mark, so the same words further along a line do not count.
  for (const std::string& line : lines)
    least = least || line.rfind("> Least SWR (75 ohms)", 0) == 0;
  EXPECT_TRUE(least);
  EXPECT_TRUE(atSummary(s)) << "back in the summary";
}

}  // namespace
}  // namespace tarvo::testing
