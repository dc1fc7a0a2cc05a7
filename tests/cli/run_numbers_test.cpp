// The numbers `tarvo run` prints: the frequencies of a range as the user wrote them, and
// every value with the digits it carries (no double-precision tails, no remainders of
// one unit in the last place where a difference is zero).
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/run_options.h"
#include "description/number_text.h"
#include "run_support.h"
#include "support/temp_directory.h"

namespace tarvo::cli {
namespace {

// Compares the parsed singles exactly with literals. A range is low to high whichever end is
// written first, as the second case shows, and includes its last value: 7:9.1:0.7 gives 7, 7.7,
// 8.4 and 9.1. Exponents and a bare leading point are accepted.
TEST(RunFrequencies, ARangeGivesStartPlusKStepsWithTheDecimalsGiven) {
  const struct {
    const char* text;
    std::vector<float> frequencies;
  } cases[] = {
      {"14:14.35:0.05", {14, 14.05f, 14.1f, 14.15f, 14.2f, 14.25f, 14.3f, 14.35f}},
      {"14.35:14:0.05", {14, 14.05f, 14.1f, 14.15f, 14.2f, 14.25f, 14.3f, 14.35f}},
      {"7:9.1:0.7", {7, 7.7f, 8.4f, 9.1f}},
      {"1.5e1:15.2:5e-2", {15, 15.05f, 15.1f, 15.15f, 15.2f}},
      {"28:28.3:.1", {28, 28.1f, 28.2f, 28.3f}},
      {"1e3:3e3:1e3", {1000, 2000, 3000}},
      {"0.1:0.3:0.1", {0.1f, 0.2f, 0.3f}},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(parseFrequencies(c.text, error), c.frequencies) << c.text;
    EXPECT_EQ(error, "") << c.text;
  }
  // The count stays the interactive sweep's: 1000 frequencies of 0.001 from 1.
  std::string error;
  // From 1 to 1.999 there are 999 steps of 0.001 and so 1000 values. Index 537 must be exactly the
  // single nearest to 1 + 537 * 0.001 = 1.537, which adding up rounded steps would not ensure.
  const std::vector<float> fine = parseFrequencies("1:1.999:0.001", error);
  ASSERT_EQ(fine.size(), 1000u);
  EXPECT_EQ(fine[537], 1.537f);
  EXPECT_EQ(fine.back(), 1.999f);
}

// Keeps empty fields between separators but gives none after a final separator: "a,,b" has three
// fields and "a,b," has two. An empty line gives an empty list.
std::vector<std::string> fields(const std::string& line, char separator) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, separator);) out.push_back(field);
  return out;
}

// True when the text is the shortest that reads back as its single.
bool singleShortest(const std::string& text) {
  // Comparing the text again after the conversion also rejects longer spellings of the same
  // single, such as 14.150 for 14.15, and text with anything left over after the number.
  const float value = std::strtof(text.c_str(), nullptr);
  return exactText(value) == text;
}

// Each test runs on a dipole imported from a NEC deck and saved as DIPOLE.VD in a fresh directory.
class RunNumbers : public ::testing::Test {
 protected:
  void SetUp() override { writeAntenna(dir.file("DIPOLE.VD"), deckAntenna("dipole.nec")); }
  // Takes the arguments by value because the description's name is appended to them, after the
  // options.
  RunOutcome run(std::vector<std::string> arguments) {
    arguments.push_back("DIPOLE.VD");
    return runIn(dir.path(), arguments);
  }
  tarvo::testing::TempDirectory dir;
};

TEST_F(RunNumbers, CsvHasTheFrequenciesAsWrittenAndSinglesAtTheirShortest) {
  const RunOutcome r = run({"--freq", "14:14.35:0.05", "--csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::string line;
  // The column titles are not numbers, so they are read and dropped before the rows are checked.
  std::getline(lines, line);  // the header
  std::vector<std::string> frequencies;
  int numbers = 0;
  while (std::getline(lines, line)) {
    ASSERT_FALSE(line.empty());
    // The lines end in CR LF and getline removes just the LF. A CR left in place would make the
    // last field fail the comparison. The assertion before it matters too, as pop_back on an empty
    // string is undefined.
    line.pop_back();  // CR
    const std::vector<std::string> row = fields(line, ',');
    frequencies.push_back(row.at(0));
    for (const std::string& field : row) {
      // An empty field is a value that is not given. It has to be skipped, since strtof would read
      // it as 0 and the comparison with the text of 0 would fail.
      if (field.empty()) continue;
      EXPECT_TRUE(singleShortest(field)) << field << " in " << line;
      ++numbers;
    }
  }
  EXPECT_EQ(frequencies, (std::vector<std::string>{"14", "14.05", "14.1", "14.15", "14.2", "14.25",
                                                   "14.3", "14.35"}));
  // Eight frequencies with 13 filled fields each give 104 numbers. A column added to or removed
  // from this table changes the 13.
  EXPECT_EQ(numbers, 8 * 13);
}

TEST_F(RunNumbers, JsonHasTheFrequenciesAsWrittenAndAZeroRatioAsZero) {
  const RunOutcome r =
      run({"--freq=14:14.35:0.05", "--json", "--loads", "--currents", "--pattern", "--analysis"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The captured text runs up to the next comma or closing brace, so it is the number exactly as
  // printed.
  const std::regex frequency("\"frequency_mhz\": ([^,}]*)");
  std::vector<std::string> frequencies;
  for (std::sregex_iterator m(r.out.begin(), r.out.end(), frequency), end; m != end; ++m) {
    frequencies.push_back((*m)[1]);
  }
  // The key must occur once for each frequency. A second occurrence in another section of the
  // output would lengthen this list.
  EXPECT_EQ(frequencies, (std::vector<std::string>{"14", "14.05", "14.1", "14.15", "14.2", "14.25",
                                                   "14.3", "14.35"}));
  // The dipole in free space radiates as much forward as backward: the ratio is 0.
  const std::regex ratio("\"front_back_db\": ([^,}]*)");
  int ratios = 0;
  for (std::sregex_iterator m(r.out.begin(), r.out.end(), ratio), end; m != end; ++m) {
    // Compared as text, so a tiny remainder, "-0" and "0.0" would all fail.
    EXPECT_EQ((*m)[1], "0");
    ++ratios;
  }
  EXPECT_EQ(ratios, 8);
  // Every number in the document is a single at its shortest.
  const std::regex number(": (-?[0-9][0-9.e+-]*)");
  int numbers = 0;
  // The pattern takes numbers that directly follow a colon and a space, that is, values of named
  // members. Strings are passed over because they begin with a quote.
  for (std::sregex_iterator m(r.out.begin(), r.out.end(), number), end; m != end; ++m) {
    EXPECT_TRUE(singleShortest((*m)[1])) << (*m)[1];
    ++numbers;
  }
  // Guards against a loop that passes because the pattern matched little or nothing.
  EXPECT_GT(numbers, 1000);
}

TEST_F(RunNumbers, TouchstoneLinesHoldSinglesAtTheirShortest) {
  const RunOutcome r = run({"--freq=14:14.35:0.05", "--s1p=D.S1P"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream lines(fileText(dir.file("D.S1P")));
  std::vector<std::string> frequencies;
  for (std::string line; std::getline(lines, line);) {
    // Lines with '!' are comments and the '#' line gives the options. What remains is data: a
    // frequency and a pair of numbers, hence the three fields asserted below.
    if (line.empty() || line[0] == '!' || line[0] == '#') continue;
    const std::vector<std::string> row = fields(line, ' ');
    ASSERT_EQ(row.size(), 3u) << line;
    frequencies.push_back(row[0]);
    for (const std::string& field : row) EXPECT_TRUE(singleShortest(field)) << field;
  }
  EXPECT_EQ(frequencies, (std::vector<std::string>{"14", "14.05", "14.1", "14.15", "14.2", "14.25",
                                                   "14.3", "14.35"}));
}

TEST_F(RunNumbers, TextTablesShowTheFrequenciesAsWritten) {
  const RunOutcome r = run({"--freq=14:14.35:0.05"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Frequency = 14.15 MHz."), std::string::npos);
  // The single nearest to 14.15 is about 14.1499996 and the next one up prints as 14.150001.
  // Finding that text would mean the frequency had drifted by one unit in the last place.
  EXPECT_EQ(r.out.find("14.150001"), std::string::npos);
}

}  // namespace
}  // namespace tarvo::cli
