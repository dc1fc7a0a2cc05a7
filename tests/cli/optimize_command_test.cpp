// `tarvo optimize` end to end, checked against `tarvo run`: a dipole's resonance against a
// bisection, a two-variable plan against a grid, the written description giving exactly
// the goals reported, the same result on any number of jobs, and refused plans.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <regex>
#include <sstream>

#include "description/description_file.h"
#include "records/network_file.h"
#include "run_support.h"
#include "support/temp_directory.h"

namespace tarvo::cli {
namespace {

// The wire lies parallel to y and is centred on y = 0, so its length is twice halfLength: wire(0,
// 5.2f) is 10.4 m long. Plans that vary W1.length without a start begin from that length, so a
// changed halfLength must stay inside their bounds.
description::Wire wire(float x, float halfLength, int segments = 21) {
  description::Wire w;
  w.end1 = {x, -halfLength, 0};
  w.end2 = {x, halfLength, 0};
  w.diameter = 0.025f;
  w.segments = segments;
  return w;
}

// Elements along y at the given x in free space, the driven one fed at its centre, the
// pattern an azimuth cut in the plane of the elements.
description::AntennaDescription beam(const std::vector<description::Wire>& wires, int driven) {
  description::AntennaDescription d;
  // The defaults go in first so that the assignments below have the last word on what the tests
  // depend on.
  description::setNewDescriptionDefaults(d);
  d.title = "beam";
  d.groundType = description::GroundType::FreeSpace;
  d.frequencyMHz = 14.2f;
  d.pattern.plotType = description::PlotType::Azimuth;
  d.pattern.fixedAngle = 0;
  d.pattern.stepSize = 5;
  d.wires = wires;
  d.loads.clear();
  description::Source s;
  // Wire numbers count from 1, like the W1 and W2 of a plan, while the wires vector is indexed
  // from 0.
  s.wireNumber = driven;
  // The position is a percentage along the wire counted from end 1; the grounded vertical further
  // down sets it to 0 to feed at the base.
  s.position = 50;
  s.amplitude = 1;
  s.type = 'V';
  d.sources = {s};
  return d;
}

// Runs the command in process with its streams captured. An empty result from runCommand becomes
// status -1, which none of the tests expects, so it can't pass for success (0), a refused plan (1)
// or a usage error (2).
RunOutcome optimizeIn(const std::filesystem::path& directory, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "optimize");
  std::ostringstream out, err;
  RunOutcome r;
  r.status = runCommand(arguments, directory, out, err).value_or(-1);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// Binary mode keeps each "\n" as written. The unnamed stream closes at the end of the statement,
// so the text is on disk before a command reads it.
void writeText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A decoding failure is recorded with EXPECT, as the ASSERT macros work only in functions
// returning void; the caller then goes on with whatever d holds.
description::AntennaDescription readAntenna(const std::string& path) {
  const std::string text = fileText(path);
  description::AntennaDescription d;
  description::setNewDescriptionDefaults(d);
  EXPECT_EQ(description::decodeDescription(std::vector<std::uint8_t>(text.begin(), text.end()), d),
            description::DecodeResult::Loaded);
  return d;
}

// The values of one column of a CSV text (header row first), as singles.
std::vector<float> csvColumn(const std::string& csv, const std::string& name) {
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);
  std::vector<std::string> header;
  std::stringstream heading(line);
  for (std::string cell; std::getline(heading, cell, ',');) header.push_back(cell);
  std::size_t column = 0;
  // Lines are split at "\n" alone, so in a text with CRLF line ends the last heading keeps its
  // "\r". The second comparison lets that column be found too.
  while (column < header.size() && header[column] != name && header[column] != name + "\r")
    ++column;
  EXPECT_LT(column, header.size()) << name;
  std::vector<float> values;
  while (std::getline(lines, line)) {
    std::stringstream row(line);
    std::string cell;
    // Reads and drops cells until the wanted one is left in `cell`: for column 2 it takes three.
    // Quotes are not understood, so a quoted text with commas, such as a log's note, must stand
    // after the column asked for.
    for (std::size_t k = 0; k <= column; ++k) std::getline(row, cell, ',');
    // Values become singles here just as in reported(), which lets the tests compare a table with
    // a CSV by exact equality. An empty cell reads as 0.
    values.push_back(std::strtof(cell.c_str(), nullptr));
  }
  return values;
}

// The "after" value (or "before") of a goal in the printed table.
float reported(const std::string& out, const std::string& goal, bool after = true) {
  // The goal is pasted into the pattern unescaped, so a caller must escape parentheses itself.
  // Anchoring at a line start keeps "x 14.2 MHz" from matching the tail of a longer name. Group 1
  // is that line start, group 2 the value before and group 3 the value after.
  const std::regex row("(^|\n)" + goal + " +(\\S+) +(\\S+)");
  std::smatch m;
  EXPECT_TRUE(std::regex_search(out, m, row)) << goal << "\n" << out;
  return std::strtof(m[after ? 3 : 2].str().c_str(), nullptr);
}

// One probe of the bisection: it writes the dipole, runs it at a single frequency and takes the
// only row. With a bare --csv the table goes to the output stream, whereas --csv=g further down
// puts the tables in files whose names begin with g.
float reactanceOfDipole(const testing::TempDirectory& dir, double length) {
  writeAntenna(dir.file("B.VD"), beam({wire(0, static_cast<float>(length / 2))}, 1));
  const RunOutcome r = runIn(dir.path(), {"--freq=14.2", "--csv", "B.VD"});
  EXPECT_EQ(r.status, 0) << r.err;
  return csvColumn(r.out, "reactance_ohm").at(0);
}

TEST(OptimizeCommand, ADipolesLengthForResonanceIsThatOfABisectionWithRun) {
  testing::TempDirectory dir;
  double low = 9.8, high = 10.8;
  // The bisection needs a change of sign between its ends. Without one it would creep to an end of
  // the interval and give a length that is no resonance.
  ASSERT_LT(reactanceOfDipole(dir, low), 0);
  ASSERT_GT(reactanceOfDipole(dir, high), 0);
  // Forty halvings shrink the 1 m interval to about 1e-12 m, far below what the single-precision
  // wire ends can hold, so the number of steps does not limit the comparison.
  for (int step = 0; step < 40; ++step) {
    // Reactance rises with length over this interval, so a negative value means the dipole is too
    // short and the lower end moves up: the first middle is 10.3 m, and the next is 10.05 or 10.55
    // m.
    const double middle = (low + high) / 2;
    (reactanceOfDipole(dir, middle) < 0 ? low : high) = middle;
  }
  const double resonance = (low + high) / 2;
  // The plan names no start for W1.length, so the search begins at this antenna's 10.4 m, which
  // has to lie within 9.8 to 10.8.
  writeAntenna(dir.file("D.VD"), beam({wire(0, 5.2f)}, 1));
  writeText(dir.file("P.json"), R"({
    "variables": [{"name": "W1.length", "min": 9.8, "max": 10.8}],
    "goals": [{"type": "x", "frequency": 14.2, "target": 0}],
    "method": "BOBYQA", "budget": 200})");
  const RunOutcome r = optimizeIn(dir.path(), {"P.json", "D.VD"});
  ASSERT_EQ(r.status, 0) << r.err;
  const description::AntennaDescription best = readAntenna(dir.file("D-opt.VD"));
  const double length = double(best.wires[0].end2.y) - best.wires[0].end1.y;
  // A relative tolerance of 1e-4 is about 1 mm on a dipole of some 10 m.
  EXPECT_NEAR(length / resonance, 1.0, 1e-4) << length << " " << resonance;
  std::cout << std::setprecision(9) << "bisection " << resonance << " m, optimiser " << length
            << " m\n";
  // The centre stayed where it was.
  EXPECT_NEAR(double(best.wires[0].end2.y) + best.wires[0].end1.y, 0, 1e-6);
  EXPECT_LT(std::fabs(reported(r.out, "x 14.2 MHz")), 0.05f);
}

// F/B at 14.2 MHz of a reflector of `length` at `spacing` behind a driven element.
float frontBackByRun(const testing::TempDirectory& dir, double length, double spacing) {
  writeAntenna(dir.file("G.VD"),
               beam({wire(-static_cast<float>(spacing), static_cast<float>(length / 2), 11),
                     wire(0, 5.1f, 11)},
                    2));
  // The analysis lands in g-analysis.csv and is read back at once, because the next grid point
  // uses the same file names.
  const RunOutcome r = runIn(dir.path(), {"--freq=14.2", "--analysis", "--csv=g", "G.VD"});
  EXPECT_EQ(r.status, 0) << r.err;
  return csvColumn(fileText(dir.file("g-analysis.csv")), "front_back_db").at(0);
}

TEST(OptimizeCommand, ATwoVariablePlanReachesTheBestOfAGridOfRuns) {
  testing::TempDirectory dir;
  // Sixteen steps give 17 points on each axis, 289 runs in all, 0.05 m apart in length and 0.15 m
  // apart in spacing.
  constexpr int kSteps = 16;
  const double lengthLow = 10.3, lengthHigh = 11.1, spacingLow = 1.2, spacingHigh = 3.6;
  // Starts far below any ratio to be expected, so that the first grid point replaces it.
  float gridBest = -1000;
  for (int i = 0; i <= kSteps; ++i) {
    for (int j = 0; j <= kSteps; ++j) {
      const double length = lengthLow + (lengthHigh - lengthLow) * i / kSteps;
      const double spacing = spacingLow + (spacingHigh - spacingLow) * j / kSteps;
      gridBest = std::max(gridBest, frontBackByRun(dir, length, spacing));
    }
  }
  writeAntenna(dir.file("Y.VD"), beam({wire(-2, 5.4f, 11), wire(0, 5.1f, 11)}, 2));
  // "spacing" is no quantity of the antenna, so it has to bring its own start, here equal to the
  // reflector's x of -2 in Y.VD. Both ends of wire 1 are tied to it; with one tie alone the
  // reflector would turn askew instead of moving parallel to itself.
  writeText(dir.file("P.json"), R"({
    "variables": [{"name": "W1.length", "min": 10.3, "max": 11.1},
                  {"name": "spacing", "min": 1.2, "max": 3.6, "start": 2}],
    "ties": ["W1E1.x = -spacing", "W1E2.x = -spacing"],
    "goals": [{"type": "fb", "frequency": 14.2}],
    "method": "BOBYQA", "starts": 6, "budget": 600, "seed": 1})");
  const RunOutcome r = optimizeIn(dir.path(), {"P.json", "Y.VD"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The goal gives no "over", and the table then names it as the minimum.
  const float found = reported(r.out, "fb min 14.2 MHz");
  // At least the grid's best, less what the grid's resolution leaves between its points.
  EXPECT_GE(found, gridBest - 0.05f) << r.out;
  // And what it reports is what a run of the written antenna gives.
  const description::AntennaDescription best = readAntenna(dir.file("Y-opt.VD"));
  writeAntenna(dir.file("G.VD"), best);
  const RunOutcome check = runIn(dir.path(), {"--freq=14.2", "--analysis", "--csv=g", "Y-opt.VD"});
  ASSERT_EQ(check.status, 0);
  // Equality is exact on purpose: the reported figure and a separate run of the written file must
  // print the same number, so a description that lost precision when written would show up here.
  EXPECT_EQ(csvColumn(fileText(dir.file("g-analysis.csv")), "front_back_db").at(0), found);
  std::cout << "grid best F/B " << gridBest << " dB, optimiser " << found << " dB\n";
}

std::string yagiPlan(const std::string& extra) {
  return R"({
    "variables": [{"name": "W1.length", "min": 10.2, "max": 11.2},
                  {"name": "W3.length", "min": 9.2, "max": 10.2},
                  {"name": "reflector", "min": 1.2, "max": 3.2, "start": 2.1},
                  {"name": "director", "min": 1.2, "max": 3.2, "start": 2.3}],
    "ties": ["W1E1.x = -reflector", "W1E2.x = -reflector",
             "W3E1.x = director", "W3E2.x = director"],
    "frequencies": "14.0:14.35:0.05",
    "goals": [{"type": "swr", "over": "max", "z0": 50, "target": 1.5, "weight": 4},
              {"type": "swr", "over": "mean", "weight": 0.1},
              {"type": "gain", "over": "min"},
              {"type": "gain", "over": "mean", "angle": 0, "weight": 0.1},
              {"type": "fb", "over": "min", "target": 20, "weight": 0.5},
              {"type": "r", "frequency": 14.2, "target": 40, "weight": 0.001}],
    "constraints": [{"type": "max_boom", "length": 5}],
    )" + extra +
         "}";
}

// The positions repeat the starts of "reflector" and "director" in yagiPlan, and the lengths of
// 10.7 and 9.7 m lie inside the bounds of W1 and W3. Wire 2 is driven and no variable touches it.
// Change the two functions together.
description::AntennaDescription yagi() {
  return beam({wire(-2.1f, 5.35f), wire(0, 5.1f), wire(2.3f, 4.85f)}, 2);
}

TEST(OptimizeCommand, TheWrittenDescriptionGivesExactlyTheReportedGoals) {
  testing::TempDirectory dir;
  writeAntenna(dir.file("YAGI.VD"), yagi());
  writeText(dir.file("P.json"), yagiPlan(R"("method": "BOBYQA", "budget": 120)"));
  // Only the description is renamed by -o. The log keeps its default name, taken from the input,
  // and is read below as YAGI-opt.csv.
  const RunOutcome r = optimizeIn(dir.path(), {"P.json", "YAGI.VD", "-o", "BEST.VD"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The range must be the plan's own: 14.0 to 14.35 in steps of 0.05 with both ends included,
  // which makes the 8 frequencies expected below.
  const RunOutcome run = runIn(
      dir.path(), {"--freq=14.0:14.35:0.05", "--analysis", "--pattern", "--csv=b", "BEST.VD"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string source = fileText(dir.file("b-source.csv"));
  const std::string analysis = fileText(dir.file("b-analysis.csv"));
  // The first SWR goal sets z0 to 50 and is compared with swr_50; the second leaves z0 out and is
  // compared with swr_z0.
  const std::vector<float> swr50 = csvColumn(source, "swr_50"), swrZ0 = csvColumn(source, "swr_z0");
  const std::vector<float> gain = csvColumn(analysis, "forward_gain_dbi");
  const std::vector<float> fb = csvColumn(analysis, "front_back_db");
  ASSERT_EQ(swr50.size(), 8u);
  // The pattern table: the total gain at 0 deg of each frequency.
  std::vector<float> forward;
  {
    // The rows of all frequencies follow one another in this table, so picking those at exactly 0
    // degrees must give one value per frequency.
    const std::string pattern = fileText(dir.file("b-pattern.csv"));
    const std::vector<float> angle = csvColumn(pattern, "angle_deg");
    const std::vector<float> total = csvColumn(pattern, "total_dbi");
    for (std::size_t k = 0; k < angle.size(); ++k)
      if (angle[k] == 0) forward.push_back(total[k]);
  }
  ASSERT_EQ(forward.size(), 8u);
  // The sum is kept in double and rounded to single once at the end. Adding in single precision
  // could change the last digit and break the exact comparisons below.
  const auto mean = [](const std::vector<float>& v) {
    double sum = 0;
    for (const float x : v) sum += x;
    return static_cast<float>(sum / double(v.size()));
  };
  // The label carries the band and the number of its frequencies. The parentheses are escaped
  // because reported() uses the label as a regular expression.
  const std::string band = " 14-14.35 MHz \\(8\\)";
  EXPECT_EQ(reported(r.out, "swr max" + band), *std::max_element(swr50.begin(), swr50.end()));
  EXPECT_EQ(reported(r.out, "swr mean" + band), mean(swrZ0));
  EXPECT_EQ(reported(r.out, "gain min" + band), *std::min_element(gain.begin(), gain.end()));
  EXPECT_EQ(reported(r.out, "gain mean at 0 deg" + band), mean(forward));
  EXPECT_EQ(reported(r.out, "fb min" + band), *std::min_element(fb.begin(), fb.end()));
  // Row 4 is 14.2 MHz, as 14.0 + 4 * 0.05 = 14.2.
  EXPECT_EQ(reported(r.out, "r 14.2 MHz"), csvColumn(source, "resistance_ohm").at(4));
  // Better than before, and the start is what the input gives.
  EXPECT_LT(reported(r.out, "swr max" + band), reported(r.out, "swr max" + band, false));
  // A run of the untouched input gives the reference for the "before" column, which the argument
  // false selects.
  const RunOutcome start = runIn(dir.path(), {"--freq=14.2", "--csv", "YAGI.VD"});
  EXPECT_EQ(reported(r.out, "r 14.2 MHz", false), csvColumn(start.out, "resistance_ohm").at(0));
  // The log holds every evaluation: a header and one row each.
  const std::string log = fileText(dir.file("YAGI-opt.csv"));
  // The heading row ends in CRLF. The goal "r" stands without its frequency here, being the only
  // one of its kind.
  EXPECT_EQ(log.substr(0, log.find("\r\n")),
            "evaluation,start,W1.length,W3.length,reflector,director,swr max,swr mean,gain min,"
            "gain mean at 0 deg,fb min,r,objective,note");
  // An optimiser may stop short of its budget, so the number of evaluations is read from the
  // output instead of being taken as 120. The log then has that many line ends plus one for the
  // heading.
  const std::regex count("BOBYQA, (\\d+) evaluations of 120");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.out, m, count)) << r.out;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), std::stol(m[1]) + 1);
}

TEST(OptimizeCommand, TheResultIsTheSameOnAnyNumberOfJobs) {
  testing::TempDirectory dir;
  writeAntenna(dir.file("YAGI.VD"), yagi());
  // One method works from several starts and the other from a seed, so both ways of spreading or
  // drawing evaluations must come out independent of the number of jobs.
  for (const char* method : {R"("method": "BOBYQA", "starts": 3, "budget": 60)",
                             R"("method": "CRS2", "budget": 60, "seed": 5)"}) {
    writeText(dir.file("P.json"), yagiPlan(method));
    const RunOutcome one =
        optimizeIn(dir.path(), {"-j1", "P.json", "YAGI.VD", "-o", "A.VD", "--log=a.csv"});
    // Besides the number of jobs, the two calls differ in spelling: -j1 against --jobs=6, and
    // --log=a.csv against --log followed by its value. Both forms have to work for the files to
    // exist.
    const RunOutcome many =
        optimizeIn(dir.path(), {"--jobs=6", "P.json", "YAGI.VD", "-o", "B.VD", "--log", "b.csv"});
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(many.status, 0) << many.err;
    EXPECT_EQ(fileText(dir.file("A.VD")), fileText(dir.file("B.VD"))) << method;
    EXPECT_EQ(fileText(dir.file("a.csv")), fileText(dir.file("b.csv"))) << method;
    // Cuts the output down to its tables. The part from "written:" on is left out because the two
    // runs write to different file names.
    const auto table = [](const std::string& out) {
      const std::size_t start = out.find("variable");
      return out.substr(start, out.find("written:") - start);
    };
    EXPECT_EQ(table(one.out), table(many.out));
  }
}

TEST(OptimizeCommand, BadPlansAreRefusedWithTheLineAndTheReason) {
  testing::TempDirectory dir;
  writeAntenna(dir.file("D.VD"), beam({wire(0, 5.2f)}, 1));
  const struct {
    const char* plan;
    const char* message;
  } cases[] = {
      {"{\"variables\": [\n{\"name\": \"W1.length\", \"min\": 9, \"max\": 11},\n]}",
       "tarvo: P.json:3: syntax error while parsing value - unexpected ']'; expected '[', '{', "
       "or a literal\n"},
      {"{\"variables\": [\n{\"name\": \"W1.lenght\", \"min\": 9, \"max\": 11}],\n"
       "\"goals\": [{\"type\": \"x\", \"frequency\": 14.2, \"target\": 0}]}",
       "tarvo: P.json:2: unknown variable name \"W1.lenght\": neither a quantity of the antenna "
       "(WnEk.x, Wn.length, Wn.diameter, Ln.R, Sn.phase, ...) nor a name a tie reads\n"},
      {"{\"variables\": [\n{\"name\": \"W1.length\", \"min\": 9, \"max\": 10}],\n"
       "\"goals\": [{\"type\": \"x\", \"frequency\": 14.2, \"target\": 0}]}",
       "tarvo: P.json:2: the start of W1.length (the antenna's 10.4) lies outside its bounds 9 "
       "to 10\n"},
      {"{\"variables\": [{\"name\": \"W1.length\", \"min\": 9, \"max\": 11}],\n\"goals\": [\n"
       "{\"type\": \"swr\"},\n{\"type\": \"x\", \"frequency\": 1e-30, \"target\": 0}],\n"
       "\"frequencies\": 14.2}",
       "tarvo: P.json:4: the antenna at the plan's start cannot be calculated: no current at "
       "source 1 at 1e-30 MHz\n"},
  };
  for (const auto& c : cases) {
    writeText(dir.file("P.json"), c.plan);
    const RunOutcome r = optimizeIn(dir.path(), {"P.json", "D.VD"});
    // A plan that is refused gives status 1; mistakes on the command line give 2, as
    // TheInputIsNeverWrittenOver checks.
    EXPECT_EQ(r.status, 1) << c.plan;
    EXPECT_EQ(r.err, c.message) << c.plan;
    EXPECT_FALSE(std::filesystem::exists(dir.file("D-opt.VD"))) << c.plan;
  }
}

// A start the plan's own ties or constraints make impossible: the line of that tie or
// constraint, and a broken constraint called so.
TEST(OptimizeCommand, AStartMadeImpossibleByThePlanIsRefusedWithTheLineOfItsCause) {
  testing::TempDirectory dir;
  writeAntenna(dir.file("Y.VD"), beam({wire(-2, 5.4f, 11), wire(0, 5.1f, 11)}, 2));
  const std::string head =
      "{\"variables\": [{\"name\": \"spacing\", \"min\": 1, \"max\": 3, \"start\": 2}],\n"
      "\"goals\": [{\"type\": \"fb\", \"frequency\": 14.2}],\n";
  const struct {
    const char* rest;
    const char* message;
  } cases[] = {
      {"\"ties\": [\"W1E1.x = -spacing\",\n\"W1E2.x = sqrt(-spacing)\"]}",
       "tarvo: P.json:4: the antenna at the plan's start cannot be calculated: the tie W1E2.x = "
       "sqrt(-spacing) gives no finite number\n"},
      {"\"ties\": [\"W1E1.x = -spacing\", \"W1E2.x = -spacing\"],\n\"constraints\": [\n"
       "{\"type\": \"min_spacing\", \"distance\": 0.5},\n{\"type\": \"max_boom\", \"length\": "
       "1.5}]}",
       "tarvo: P.json:6: the antenna at the plan's start breaks a constraint: the boom is 2 m "
       "long, "
       "more than the 1.5 m of the max_boom constraint\n"},
      {"\"ties\": [\"W1E1.x = -spacing\", \"W1E2.x = -spacing\"],\n\"constraints\": [\n"
       "{\"type\": \"min_spacing\", \"distance\": 2.5}]}",
       "tarvo: P.json:5: the antenna at the plan's start breaks a constraint: wires 1 and 2 are 2 "
       "m "
       "apart, less than the 2.5 m of the min_spacing constraint\n"},
  };
  for (const auto& c : cases) {
    writeText(dir.file("P.json"), head + c.rest);
    const RunOutcome r = optimizeIn(dir.path(), {"P.json", "Y.VD"});
    EXPECT_EQ(r.status, 1) << c.rest;
    EXPECT_EQ(r.err, c.message) << c.rest;
  }
}

TEST(OptimizeCommand, TheInputIsNeverWrittenOver) {
  testing::TempDirectory dir;
  writeAntenna(dir.file("D.VD"), beam({wire(0, 5.2f)}, 1));
  writeText(dir.file("P.json"), R"({"variables": [{"name": "W1.length", "min": 9, "max": 11}],
      "goals": [{"type": "x", "frequency": 14.2, "target": 0}]})");
  // Taken before any command runs and compared after all of them, so damage done by any single
  // case is noticed.
  const std::string before = fileText(dir.file("D.VD"));
  // The second case differs from the input only in the case of its letters and is refused as well,
  // since some file systems would treat d.vd and D.VD as one file.
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {{"-o", "D.VD", "P.json", "D.VD"},
       "tarvo optimize: the output D.VD is the description file itself\n"},
      {{"--output=d.vd", "P.json", "D.VD"},
       "tarvo optimize: the output d.vd is the description file itself\n"},
      {{"--log=P.json", "P.json", "D.VD"},
       "tarvo optimize: an output names the plan or the description file\n"},
      {{"--jobs=0", "P.json", "D.VD"},
       "tarvo optimize: invalid argument '0' for '--jobs': a whole number of at least 1\n"},
      {{"P.json"}, "tarvo optimize: missing operand after 'P.json'\n"},
      {{"--frobnicate", "P.json", "D.VD"}, "tarvo optimize: unrecognized option '--frobnicate'\n"},
  };
  for (const auto& c : cases) {
    const RunOutcome r = optimizeIn(dir.path(), c.arguments);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              std::string(c.message) + "Try 'tarvo optimize --help' for more information.\n");
  }
  EXPECT_EQ(fileText(dir.file("D.VD")), before);
  // Help is given without the two operands that are otherwise required.
  const RunOutcome help = optimizeIn(dir.path(), {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: tarvo optimize [OPTION]... PLAN ANTENNA.VD"), std::string::npos);
}

TEST(OptimizeCommand, AnImpossibleAntennaIsAPenaltyInTheLogNotAFailure) {
  testing::TempDirectory dir;
  // Two parallel wires; the second may be moved through the first.
  writeAntenna(dir.file("T.VD"), beam({wire(-1, 5.4f, 11), wire(0, 5.1f, 11)}, 2));
  // DIRECT-L takes the middle of the bounds first, (-1 + 1) / 2 = 0, which puts wire 1 right on
  // wire 2. The impossible antenna is thus certain to be tried, although the start of 1 is a sound
  // one.
  writeText(dir.file("P.json"), R"({
    "variables": [{"name": "spacing", "min": -1, "max": 1, "start": 1}],
    "ties": ["W1E1.x = -spacing", "W1E2.x = -spacing"],
    "goals": [{"type": "fb", "frequency": 14.2}],
    "method": "DIRECT-L", "budget": 30})");
  const RunOutcome r = optimizeIn(dir.path(), {"P.json", "T.VD"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string log = fileText(dir.file("T-opt.csv"));
  // The row reads evaluation 1, start 1, spacing 0, an empty cell for the goal that has no value,
  // the penalty of 1e+09 as the objective, and the reason as the note.
  EXPECT_NE(log.find("\n1,1,0,,1e+09,wires 1 and 2 cross or touch (0 m apart)\r\n"),
            std::string::npos)
      << log;
}

// Two goals of one kind: the log's columns name their frequencies, as the table does.
TEST(OptimizeCommand, TheLogTellsGoalsOfOneKindApart) {
  testing::TempDirectory dir;
  writeAntenna(dir.file("D.VD"), beam({wire(0, 5.2f)}, 1));
  writeText(dir.file("P.json"), R"({
    "variables": [{"name": "W1.length", "min": 9.8, "max": 10.8}],
    "goals": [{"type": "x", "frequency": 14.0, "target": -20},
              {"type": "x", "frequency": 14.35, "target": 20},
              {"type": "swr", "frequencies": [14.0, 14.35]}], "budget": 10})");
  const RunOutcome r = optimizeIn(dir.path(), {"P.json", "D.VD"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string log = fileText(dir.file("D-opt.csv"));
  // Only the two "x" goals get their frequency in the heading; the single SWR goal needs none.
  EXPECT_EQ(log.substr(0, log.find("\r\n")),
            "evaluation,start,W1.length,x 14 MHz,x 14.35 MHz,swr max,objective,note");
  EXPECT_EQ(csvColumn(log, "x 14.35 MHz").size(),
            std::size_t(std::count(log.begin(), log.end(), '\n') - 1));
}

// A vertical on a perfect ground fed at its base: its symmetric length lifts it off the
// ground, which the log says; the length of its top end tunes it.
TEST(OptimizeCommand, AVariableThatLiftsAGroundedEndIsAPenaltyThatSaysSo) {
  testing::TempDirectory dir;
  // The wire list stays empty at first; the source already names wire 1, which is the vertical
  // added below.
  description::AntennaDescription d = beam({}, 1);
  d.groundType = description::GroundType::Perfect;
  description::Wire w;
  w.end1 = {0, 0, 0};
  w.end2 = {0, 0, 5};
  w.diameter = 0.02f;
  w.segments = 20;
  d.wires = {w};
  d.sources[0].position = 0;
  writeAntenna(dir.file("V.VD"), d);
  // W1.length moves both ends about the centre. From 5 m to 4 m the wire would run from z = 0.5 to
  // 4.5, and to 6 m from -0.5 to 5.5, so only the start itself keeps the base on the ground.
  writeText(dir.file("P.json"), R"({
    "variables": [{"name": "W1.length", "min": 4, "max": 6}],
    "goals": [{"type": "x", "frequency": 14.2, "target": 0}], "budget": 20})");
  const RunOutcome lifted = optimizeIn(dir.path(), {"P.json", "V.VD"});
  ASSERT_EQ(lifted.status, 0) << lifted.err;
  const std::string log = fileText(dir.file("V-opt.csv"));
  EXPECT_NE(log.find(",1e+09,\"end 1 of wire 1, on the ground in the antenna as given, is "),
            std::string::npos)
      << log;
  // The search still ends with status 0, so this note is what tells the user that nothing but the
  // start could be used.
  EXPECT_NE(lifted.err.find("tarvo: note: no antenna of the search but the start could be "
                            "calculated; the first reason: end 1 of wire 1, on the ground"),
            std::string::npos)
      << lifted.err;
  // W1E2.length moves end 2 alone and leaves the base at z = 0. A quarter wave at 14.2 MHz is
  // about 5.3 m, so a resonance can be expected within 4 to 6.
  writeText(dir.file("P.json"), R"({
    "variables": [{"name": "W1E2.length", "min": 4, "max": 6}],
    "goals": [{"type": "x", "frequency": 14.2, "target": 0}], "budget": 40})");
  const RunOutcome tuned = optimizeIn(dir.path(), {"P.json", "V.VD"});
  ASSERT_EQ(tuned.status, 0) << tuned.err;
  EXPECT_LT(std::fabs(reported(tuned.out, "x 14.2 MHz")), 0.05f) << tuned.out;
  EXPECT_EQ(readAntenna(dir.file("V-opt.VD")).wires[0].end1.z, 0.0f);
  EXPECT_EQ(tuned.err.find("no antenna of the search"), std::string::npos) << tuned.err;
}

// More pulses than the built-in calculation takes: calculated as `tarvo run` does it.
TEST(OptimizeCommand, AnAntennaOfMorePulsesThanTheBuiltInLimitIsOptimised) {
  testing::TempDirectory dir;
  writeAntenna(dir.file("D.VD"), beam({wire(0, 5.2f, 131)}, 1));
  writeText(dir.file("P.json"), R"({
    "variables": [{"name": "W1.length", "min": 9.8, "max": 10.8}],
    "goals": [{"type": "x", "frequency": 14.2, "target": 0}], "budget": 60})");
  const RunOutcome r = optimizeIn(dir.path(), {"-j2", "P.json", "D.VD"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_LT(std::fabs(reported(r.out, "x 14.2 MHz")), 0.05f) << r.out;
  const RunOutcome run = runIn(dir.path(), {"--freq=14.2", "--csv", "D-opt.VD"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(reported(r.out, "x 14.2 MHz"), csvColumn(run.out, "reactance_ohm").at(0));
  // No evaluation may carry a note about pulses, which would mean that it was turned down for its
  // size.
  EXPECT_EQ(fileText(dir.file("D-opt.csv")).find("pulses"), std::string::npos);
}

// A dipole fed through a quarter-wave 75-ohm line from a short dummy wire: without its
// networks' companion the source sees the dummy wire alone.
TEST(OptimizeCommand, TheNetworksGoWithTheWrittenDescription) {
  testing::TempDirectory dir;
  description::AntennaDescription d = beam(
      {wire(0, 0.24f, 19), description::Wire{{1, -0.01f, 0}, {1, 0.01f, 0}, 0.001f, -1, 2}}, 2);
  // At this frequency the wavelength is 1 m, which makes the 0.25 m line below a quarter wave.
  d.frequencyMHz = 299.7925f;
  writeAntenna(dir.file("D.VD"), d);
  description::Network line;
  // The line joins the middles of wire 1, the dipole, and wire 2, the dummy that holds the source.
  line.end1 = {1, 50};
  line.end2 = {2, 50};
  line.characteristicImpedance = 75;
  line.lengthMetres = 0.25;
  const std::vector<std::uint8_t> companion = records::encodeNetworkFile({line});
  // The companion has the description's name with the extension VDN and lies beside it. No command
  // line below mentions it as an input, so it has to be found by that name.
  std::ofstream(dir.file("D.VDN"), std::ios::binary)
      .write(reinterpret_cast<const char*>(companion.data()), std::streamsize(companion.size()));
  // A quarter-wave line turns a resistance R into 75 * 75 / R, so the target of 80 ohms at the
  // source asks for about 70 ohms at the dipole, leaving the dummy wire aside.
  writeText(dir.file("P.json"), R"({
    "variables": [{"name": "W1.length", "min": 0.4, "max": 0.52}],
    "goals": [{"type": "r", "frequency": 299.7925, "target": 80}], "budget": 40})");
  // An output over the input's companion is refused.
  const RunOutcome over = optimizeIn(dir.path(), {"-o", "D.VDN", "P.json", "D.VD"});
  EXPECT_EQ(over.status, 2) << over.err;
  // Only the first line is compared, as the usage hint follows it.
  EXPECT_EQ(over.err.substr(0, over.err.find('\n')),
            "tarvo optimize: an output names the description's networks file D.VDN");
  EXPECT_EQ(fileText(dir.file("D.VDN")), std::string(companion.begin(), companion.end()));
  const RunOutcome overLog = optimizeIn(dir.path(), {"--log=D.VDN", "P.json", "D.VD"});
  EXPECT_EQ(overLog.status, 2) << overLog.err;

  const RunOutcome r = optimizeIn(dir.path(), {"P.json", "D.VD"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("other than those evaluated"), std::string::npos) << r.err;
  // The run below finds the line through this file. Without it the resistance would be that of the
  // dummy wire and the comparison would fail.
  ASSERT_TRUE(std::filesystem::exists(dir.file("D-opt.VDN")));
  const RunOutcome run = runIn(dir.path(), {"--freq=299.7925", "--csv", "D-opt.VD"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(reported(r.out, "r 299.7925 MHz"), csvColumn(run.out, "resistance_ohm").at(0));
  EXPECT_NEAR(reported(r.out, "r 299.7925 MHz"), 80, 0.1);
}

}  // namespace
}  // namespace tarvo::cli
