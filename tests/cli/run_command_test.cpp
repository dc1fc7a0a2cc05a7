// `tarvo run` on its own: the same results for any number of jobs, the Touchstone file
// read back and checked against the source data, the CSV tables, and the exit statuses
// of wrong usage and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <regex>

#include "cli/touchstone.h"
#include "run_support.h"
#include "support/temp_directory.h"

namespace tarvo::cli {
namespace {

// Runs the command in a temporary directory that holds two antenna files, then judges it by exit
// status, standard output, standard error and the files it leaves. The helpers readTouchstone,
// tableImpedances, tableReactanceUnits and csvRows turn outputs back into values, which are
// compared within the rounding of the printed tables. The text table is the reference for both the
// Touchstone and the CSV numbers. gtest builds a new fixture for each test, so the runs within one
// test share files.
class Run : public ::testing::Test {
 protected:
  void SetUp() override {
    writeAntenna(dir.file("YAGI.VD"), deckAntenna("yagi.nec"));
    writeAntenna(dir.file("VERTICAL.VD"), deckAntenna("loaded_vertical.nec"));
  }
  RunOutcome run(const std::vector<std::string>& arguments) { return runIn(dir.path(), arguments); }
  tarvo::testing::TempDirectory dir;
};

TEST_F(Run, FourJobsGiveTheBytesOfOneJob) {
  const std::vector<std::string> formats[] = {{}, {"--json"}, {"--csv=one"}};
  for (const std::vector<std::string>& format : formats) {
    std::vector<std::string> common = format;
    // The range gives (7.5 - 6.5) / 0.05 + 1 = 21 frequencies, so four jobs have more work than
    // one frequency each and could finish out of order.
    for (const char* a :
         {"--freq=6.5:7.5:0.05", "--loads", "--currents", "--pattern", "--analysis"}) {
      common.push_back(a);
    }
    // Apart from the Touchstone name only the job count differs, and it is given once in the long
    // form and once in the short one.
    std::vector<std::string> one = common, four = common;
    one.insert(one.end(), {"--jobs=1", "--s1p=ONE.S1P", "VERTICAL.VD"});
    four.insert(four.end(), {"-j", "4", "--s1p=FOUR.S1P", "VERTICAL.VD"});
    const RunOutcome a = run(one);
    // Read before the second run, because both runs use the prefix "one" and the second writes
    // over this file.
    const std::string csvOne = fileText(dir.file("one-current.csv"));
    if (!format.empty() && format[0] == "--csv=one") four[0] = "--csv=one";
    const RunOutcome b = run(four);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(fileText(dir.file("ONE.S1P")), fileText(dir.file("FOUR.S1P")));
    EXPECT_EQ(csvOne, fileText(dir.file("one-current.csv")));
  }
}

// A small Touchstone 1.1 reader: "!" comments, one option line, then "f re im" lines.
struct Touchstone {
  std::string options;
  std::vector<double> frequencies;
  std::vector<std::complex<double>> s11;
};

// Uses EXPECT rather than ASSERT, since gtest's ASSERT macros need a function returning void; a
// malformed line is reported and reading goes on.
Touchstone readTouchstone(const std::string& text) {
  Touchstone t;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '!') continue;
    if (line[0] == '#') {
      // An empty string means that no option line has been seen yet, so a second one fails here.
      EXPECT_TRUE(t.options.empty()) << "one option line";
      t.options = line;
      continue;
    }
    EXPECT_FALSE(t.options.empty()) << "the option line comes before the data";
    std::istringstream fields(line);
    double f = 0, re = 0, im = 0;
    std::string rest;
    EXPECT_TRUE(bool(fields >> f >> re >> im)) << line;
    EXPECT_FALSE(bool(fields >> rest)) << "three numbers per line: " << line;
    // Pushed even after a failed read, which keeps both vectors the same length.
    t.frequencies.push_back(f);
    t.s11.emplace_back(re, im);
  }
  return t;
}

// The impedances "Impedance = R - J X ohms" of the source tables, in order.
std::vector<std::complex<double>> tableImpedances(const std::string& text) {
  std::vector<std::complex<double>> z;
  // The sign stands apart from the reactance, so it has a group of its own: "25.1 - J 30.2"
  // becomes (25.1, -30.2).
  const std::regex line("Impedance = +(-?[0-9.]+) ([-+]) J +([0-9.]+) ohms");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator();
       ++it) {
    const double x = std::stod((*it)[3]);
    z.emplace_back(std::stod((*it)[1]), (*it)[2] == "-" ? -x : x);
  }
  return z;
}

// Half a unit of the table's last digit (4 decimals, 7 significant digits at most), and
// the rounding of singles.
double tableRounding(double value) { return std::max(6e-5, 6e-6 * std::fabs(value)); }

// The unit of the last digit each table reactance shows: a field too narrow for four
// decimals cuts the last ones (141.0809 shows as 141.080), so the shown number may lie
// up to one such unit below the value.
std::vector<double> tableReactanceUnits(const std::string& text) {
  std::vector<double> units;
  // Only the digits after the reactance's decimal point are captured; 141.080 has three, which
  // gives a unit of 0.001.
  const std::regex line("Impedance = +-?[0-9.]+ [-+] J +[0-9]+\\.([0-9]+) ohms");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator();
       ++it) {
    units.push_back(std::pow(10.0, -double((*it)[1].length())));
  }
  return units;
}

TEST_F(Run, TheTouchstoneFileHoldsTheSourceImpedanceAtItsReference) {
  for (const double z0 : {50.0, 75.0}) {
    std::vector<std::string> arguments = {"--freq", "27:30:0.25", "--s1p", "Y.S1P", "YAGI.VD"};
    // Without the option the file must be referred to 50 ohms, so the first pass also checks the
    // default.
    if (z0 != 50.0) arguments.insert(arguments.begin(), "--z0=75");
    const RunOutcome r = run(arguments);
    ASSERT_EQ(r.status, 0) << r.err;
    const Touchstone t = readTouchstone(fileText(dir.file("Y.S1P")));
    EXPECT_EQ(t.options, z0 == 50.0 ? "# MHZ S RI R 50" : "# MHZ S RI R 75");
    const std::vector<std::complex<double>> z = tableImpedances(r.out);
    // Both ends of the range count: (30 - 27) / 0.25 + 1 = 13.
    ASSERT_EQ(z.size(), 13u);
    ASSERT_EQ(t.frequencies.size(), z.size());
    for (std::size_t k = 0; k < z.size(); ++k) {
      EXPECT_NEAR(t.frequencies[k], 27.0 + 0.25 * double(k), 1e-5);
      // Inverts S11 = (Z - Z0) / (Z + Z0). With Z0 = 50, an S11 of 0.2 gives 50 x 1.2 / 0.8 = 75
      // ohms. A file written for another reference than its option line names would miss the
      // table's impedance.
      const std::complex<double> fromFile = z0 * (1.0 + t.s11[k]) / (1.0 - t.s11[k]);
      EXPECT_NEAR(fromFile.real(), z[k].real(), tableRounding(z[k].real())) << t.frequencies[k];
      EXPECT_NEAR(fromFile.imag(), z[k].imag(), tableRounding(z[k].imag())) << t.frequencies[k];
      // Holds exactly when the resistance is positive.
      EXPECT_LT(std::abs(t.s11[k]), 1.0);
    }
  }
}

std::vector<std::string> csvRows(const std::string& text) {
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "every row ends with CR LF";
    // Without this break npos + 2 would wrap round to 1 and the loop would start over near the
    // beginning of the text.
    if (end == std::string::npos) break;
    rows.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return rows;
}

TEST_F(Run, CsvTablesHaveOneHeaderRowAndTheTablesNumbers) {
  // With no prefix the table goes to standard output, which is possible because only one table is
  // asked for.
  const RunOutcome r = run({"--freq=7,8", "--csv", "VERTICAL.VD"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> rows = csvRows(r.out);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(
      rows[0],
      "frequency_mhz,source,resistance_ohm,reactance_ohm,voltage_v,voltage_phase_deg,current_a,"
      "current_phase_deg,power_w,swr_50,z0_ohm,swr_z0,total_power_w");
  // The same frequencies as text give the reference values, rounded for display.
  const std::string table = run({"--freq=7,8", "VERTICAL.VD"}).out;
  const std::vector<std::complex<double>> z = tableImpedances(table);
  const std::vector<double> units = tableReactanceUnits(table);
  ASSERT_EQ(z.size(), 2u);
  // Both lists are indexed by k below, so each must have found every table.
  ASSERT_EQ(units.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    std::vector<std::string> fields;
    std::istringstream in(rows[k + 1]);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    // getline yields no field after a trailing comma, so 13 also means that the last column is
    // filled.
    ASSERT_EQ(fields.size(), 13u);
    EXPECT_EQ(fields[0], k == 0 ? "7" : "8");
    // The table shows at most 7 significant digits.
    EXPECT_NEAR(std::stod(fields[2]), z[k].real(), tableRounding(z[k].real()));
    // Cutting digits moves a number towards zero whatever its sign, so the bounds below are set on
    // magnitudes.
    const double shownReactance = std::fabs(z[k].imag());
    const double csvReactance = std::fabs(std::stod(fields[3]));
    // The limit lies between the unit of four decimals, 1e-4, and that of three, 1e-3.
    if (units[k] > 1.5e-4) {
      // Cut to fewer decimals: at most one unit of the last shown digit below.
      EXPECT_GE(csvReactance, shownReactance - tableRounding(z[k].imag()));
      // For a shown 141.080 the unit is 0.001, so the CSV value must stay below 141.081; 141.0809
      // passes, though it is further off than tableRounding allows.
      EXPECT_LT(csvReactance, shownReactance + units[k]);
    } else {
      EXPECT_NEAR(std::stod(fields[3]), z[k].imag(), tableRounding(z[k].imag()));
    }
  }
  // Several tables: one file each, every frequency in each.
  ASSERT_EQ(run({"--freq=7,8", "--csv=t", "--loads", "--pattern", "VERTICAL.VD"}).status, 0);
  EXPECT_EQ(csvRows(fileText(dir.file("t-source.csv"))).size(), 3u);
  EXPECT_EQ(csvRows(fileText(dir.file("t-load.csv"))).size(), 3u) << "one load";
  // The header, then 37 pattern points for each of the two frequencies.
  EXPECT_EQ(csvRows(fileText(dir.file("t-pattern.csv"))).size(), 1u + 2 * 37);
}

TEST_F(Run, UsageErrorsExitTwoAndBadInputOne) {
  description::AntennaDescription big = deckAntenna("dipole.nec");
  // A wire with free ends has one pulse fewer than segments: 8193 give 8192, one above the limit
  // in the message.
  big.wires[0].segments = 8193;
  writeAntenna(dir.file("BIG.VD"), big);
  description::AntennaDescription unplaced = deckAntenna("dipole.nec");
  unplaced.sources[0].wireNumber = 7;
  writeAntenna(dir.file("UNPLACED.VD"), unplaced);
  // The temporary stream is destroyed at the end of the statement, so the file is complete before
  // a run opens it.
  std::ofstream(dir.file("DAMAGED.VD"), std::ios::binary) << "not a description";
  // A source the description fuzzer found: its power is beyond single precision.
  description::AntennaDescription hot = deckAntenna("dipole.nec");
  // Still a finite single, whose largest value is about 3.4e38, so the description can hold it;
  // only quantities derived from it overflow.
  hot.sources[0].amplitude = -3.0e38f;
  writeAntenna(dir.file("HOT.VD"), hot);
  struct Case {
    std::vector<std::string> arguments;
    int status;
    // Need only occur somewhere in standard error, so an entry may give just the telling part.
    const char* message;
  };
  // Status 2 is for arguments refused as usage, 1 for a description that cannot be read or
  // calculated. In the range around 1000 MHz the step of 1e-5 is smaller than the distance between
  // neighbouring singles there, about 6.1e-5, so several steps round to the same frequency.
  const Case cases[] = {
      {{}, 2, "tarvo run: missing operand\n"},
      {{"YAGI.VD", "MORE.VD"}, 2, "tarvo run: extra operand 'MORE.VD'\n"},
      {{"--fast", "YAGI.VD"}, 2, "tarvo run: unrecognized option '--fast'\n"},
      {{"-x", "YAGI.VD"}, 2, "tarvo run: invalid option -- 'x'\n"},
      {{"YAGI.VD", "--freq"}, 2, "tarvo run: option '--freq' requires an argument\n"},
      {{"--json=yes", "YAGI.VD"}, 2, "tarvo run: option '--json' doesn't allow an argument\n"},
      {{"--freq=1:2", "YAGI.VD"}, 2, "invalid argument '1:2' for --freq"},
      {{"--freq=14:15:0", "YAGI.VD"}, 2, "invalid argument '14:15:0' for --freq"},
      {{"--freq=14,inf", "YAGI.VD"}, 2, "invalid argument '14,inf' for --freq"},
      {{"--freq=1:40000:0.001", "YAGI.VD"}, 2, "more than 32767 frequencies"},
      {{"--jobs=0", "YAGI.VD"}, 2, "invalid argument '0' for --jobs"},
      {{"-j", "2x", "YAGI.VD"}, 2, "invalid argument '2x' for --jobs"},
      {{"--z0=-50", "YAGI.VD"}, 2, "invalid argument '-50' for --z0"},
      {{"--csv", "--json", "YAGI.VD"}, 2, "--csv and --json cannot be used together"},
      {{"--csv", "--loads", "YAGI.VD"}, 2, "give --csv=PREFIX"},
      {{"--freq=29,28", "--s1p=X.S1P", "YAGI.VD"},
       2,
       "--s1p needs each frequency once, in increasing order"},
      {{"--freq=28,28", "--s1p=X.S1P", "YAGI.VD"}, 2, "--s1p needs each frequency once"},
      // Steps below the spacing of singles at 1000 MHz repeat the frequency.
      {{"--freq=1000:1000.001:0.00001", "--s1p=X.S1P", "YAGI.VD"},
       2,
       "--s1p needs each frequency once"},
      {{"--s1p=YAGI.VD", "YAGI.VD"}, 2, "the output YAGI.VD is the description file itself"},
      {{"--s1p=./yagi.vd", "YAGI.VD"}, 2, "is the description file itself"},
      {{"MISSING.VD"}, 1, "tarvo: MISSING.VD: no such file\n"},
      {{"DAMAGED.VD"}, 1, "tarvo: DAMAGED.VD: the description file is cut short\n"},
      {{"UNPLACED.VD"}, 1, "tarvo: UNPLACED.VD: a source is not on a current pulse of its wire\n"},
      {{"--s1p=X.S1P", "UNPLACED.VD"}, 1, "tarvo: UNPLACED.VD: a source is not on"},
      {{"BIG.VD"},
       1,
       "tarvo: BIG.VD: the antenna has 8192 pulses; at most 8191 can be calculated\n"},
      {{"HOT.VD"},
       1,
       "tarvo: HOT.VD: at 14.2 MHz the results do not fit the numbers the calculation uses: the "
       "source "
       "amplitude -3E+38 V of source 1 is too large\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const RunOutcome r = run(c.arguments);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << "nothing on standard output";
    if (c.status == 2) {
      EXPECT_NE(r.err.find("Try 'tarvo run --help'"), std::string::npos);
    }
  }
  // Checked after the loop: none of the refused runs that name X.S1P may have created it,
  // including the one stopped by its source rather than by its usage.
  EXPECT_FALSE(std::filesystem::exists(dir.file("X.S1P")));
  // Two cases above name this file as their output, one with another path and letter case; a run
  // that still succeeds shows that it was not written over.
  EXPECT_EQ(run({"YAGI.VD"}).status, 0) << "the description named as an output is kept";
  const RunOutcome help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  // A result of 0 from rfind with start 0 means that the text begins with the usage line.
  EXPECT_EQ(help.out.rfind("Usage: tarvo run [OPTION]... ANTENNA.VD\n", 0), 0u);
  EXPECT_EQ(help.err, "");
}

TEST_F(Run, AFailedCsvFileStillLeavesTheTouchstoneFileOfTheCalculatedFrequencies) {
  const RunOutcome r = run({"--csv=nodir/t", "--s1p=Y.S1P", "YAGI.VD"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tarvo: nodir/t-source.csv: no such directory\n");
  // No --freq is given, so the one entry is the antenna's own frequency; 28.5 is exact in binary
  // and can be compared for equality.
  EXPECT_EQ(readTouchstone(fileText(dir.file("Y.S1P"))).frequencies, std::vector<double>{28.5});
}

TEST(Touchstone, AnImpedanceOfMinusZ0HasNoReflectionCoefficientToWrite) {
  // S11 divides by Z + Z0, which is zero for -50 ohms at a reference of 50. At 75 the sum is 25,
  // so nothing is reported.
  std::vector<batch::FrequencyResult> results(2);
  results[0].frequencyMHz = 14;
  results[0].sources.resize(1);
  results[0].sources[0].resistance = 25;
  results[1].frequencyMHz = 14.5f;
  results[1].sources.resize(1);
  results[1].sources[0].resistance = -50;
  EXPECT_EQ(infiniteReflectionAt(75, results), std::nullopt);
  // The answer is the frequency of the result concerned, here the second, not its index.
  EXPECT_EQ(infiniteReflectionAt(50, results), std::optional<float>(14.5f));
}

}  // namespace
}  // namespace tarvo::cli
