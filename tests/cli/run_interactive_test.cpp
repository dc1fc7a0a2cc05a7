// `tarvo run` beside the interactive program: the tables it prints are those the
// interactive SD, LD, CU, TA and AN commands write to a file, and a swept run prints what
// the interactive sweep writes to its sweep file, for the same antennas.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "report/micro_smith.h"
#include "run_support.h"
#include "shell/fixtures.h"
#include "shell/session.h"

namespace tarvo::cli {
namespace {

using platform::keys::kDown;
using platform::keys::kEscape;
using tarvo::testing::Session;
using tarvo::testing::SessionOptions;

// A file the program wrote, without its first `skip` lines, with LF line ends.
std::string linesAfter(const std::vector<std::uint8_t>& bytes, std::size_t skip) {
  const std::vector<std::string> lines = report::crlfLines(bytes);
  std::string text;
  for (std::size_t i = skip; i < lines.size(); ++i) text += lines[i] + "\n";
  return text;
}

struct TestAntenna {
  const char* deck;
  bool hasLoads;
  char ground = 0;              // another ground than the deck's
  std::vector<int> segments{};  // other segment counts of the deck's wires
};

// The Yagi with 43 + 42 + 42 pulses: 127, the most the program calculates itself.
const TestAntenna kAntennas[] = {{"dipole.nec", false},
                                 {"yagi.nec", false},
                                 {"yagi.nec", false, 0, {44, 43, 43}},
                                 {"loaded_vertical.nec", true},
                                 {"loaded_vertical.nec", true, 'P'}};

TEST(RunBesideInteractive, TablesEqualTheInteractiveFileOutputs) {
  for (const TestAntenna& antenna : kAntennas) {
    SCOPED_TRACE(antenna.deck + std::string(antenna.ground != 0 ? " over perfect ground" : ""));
    description::AntennaDescription d = deckAntenna(antenna.deck);
    if (antenna.ground != 0) d.groundType = description::groundTypeFromLetter(antenna.ground);
    for (std::size_t w = 0; w < antenna.segments.size(); ++w)
      d.wires[w].segments = antenna.segments[w];
    SCOPED_TRACE(std::to_string(antenna.segments.size()) + " wires resegmented");
    Session s(tarvo::testing::directoryWith(d), SessionOptions{});
    // The interactive order of the sweep file: table, source, load, currents, analysis.
    std::vector<std::string> commands = {"TA", "SD"};
    if (antenna.hasLoads) commands.push_back("LD");
    commands.push_back("CU");
    commands.push_back("AN");
    for (const std::string& command : commands) {
      s.type(command + "F");
      s.type(command + ".txt\r");
      s.type(kEscape);
    }
    std::string expected;
    for (const std::string& command : commands) {
      if (!expected.empty()) expected += "\n";
      const std::vector<std::uint8_t> bytes = s.fileBytes(command + ".TXT");
      ASSERT_FALSE(bytes.empty()) << command;
      expected += linesAfter(bytes, 4);  // the file header: version, title, date
    }
    writeAntenna(s.directory().file("ANT.VD"), d);
    std::vector<std::string> arguments = {"--pattern", "--currents", "--analysis", "ANT.VD"};
    if (antenna.hasLoads) arguments.insert(arguments.begin(), "--loads");
    const RunOutcome run = runIn(s.directory().path(), arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, expected);
  }
}

// The interactive sweep with every table in its sweep file, on a screen without graphics
// (the far-field table is then shown at each step).
std::string interactiveSweepFile(const description::AntennaDescription& d, const std::string& range,
                                 int steps) {
  SessionOptions options;
  options.graphicsModes = {};
  Session s(tarvo::testing::directoryWith(d), options);
  s.type(" ");  // the notice that only tables are shown
  s.type("FS");
  s.type("FL");
  s.type(range + "\r");
  s.type("FN");
  s.type("sweep.txt\r");
  s.type("SF");
  std::string choose;
  for (int item = 0; item < 5; ++item) choose += std::string(" ") + kDown;
  s.type(choose + kEscape);
  s.type(kEscape);
  s.type("\r");
  for (int k = 1; k <= steps; ++k) s.type(kEscape);
  return linesAfter(s.fileBytes("SWEEP.TXT"), 4);
}

// The "Frequency = " lines of an output.
std::vector<std::string> frequencyLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("Frequency = ", 0) == 0) lines.push_back(line);
  }
  return lines;
}

TEST(RunBesideInteractive, ASweepPrintsTheInteractiveSweepFile) {
  const description::AntennaDescription d = deckAntenna("loaded_vertical.nec");
  // 0.7 is not a sum of binary fractions: the interactive sweep's frequencies carry the
  // rounding of its repeated additions (the fourth is 9.099999), and the count rounds
  // (stop - start) / step + 1.
  const std::string expected = interactiveSweepFile(d, "7,9.1,.7", 4);
  ASSERT_FALSE(expected.empty());
  tarvo::testing::TempDirectory dir;
  writeAntenna(dir.file("ANT.VD"), d);
  // At the frequencies the interactive sweep visited, the run prints its sweep file.
  const RunOutcome same = runIn(dir.path(), {"--freq=7,7.7,8.4,9.099999", "--loads", "--currents",
                                             "--pattern", "--analysis", "ANT.VD"});
  EXPECT_EQ(same.status, 0) << same.err;
  EXPECT_EQ(same.out, expected);
  // The range counts as the sweep does, but takes each frequency as start + k x step
  // with the decimals given: 9.1, not the sum of three additions.
  const RunOutcome range = runIn(dir.path(), {"--freq=7:9.1:0.7", "--loads", "--currents",
                                              "--pattern", "--analysis", "ANT.VD"});
  EXPECT_EQ(range.status, 0) << range.err;
  std::vector<std::string> sweepFrequencies = frequencyLines(expected);
  ASSERT_EQ(sweepFrequencies.size(), 4u * 5u);
  EXPECT_EQ(sweepFrequencies.back(), "Frequency = 9.099999 MHz.");
  for (std::string& line : sweepFrequencies) {
    if (line == "Frequency = 9.099999 MHz.") line = "Frequency = 9.1 MHz.";
  }
  EXPECT_EQ(frequencyLines(range.out), sweepFrequencies);
}

}  // namespace
}  // namespace tarvo::cli
