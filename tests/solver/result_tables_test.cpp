/*
 * Checks the text tables for sources, loads, currents and matrix elements, and the values behind
 * them: polar form, SWR, port impedance, power and junction currents. Most tests skip the solver:
 * they describe wires, make a CurrentSolution by hand and compare the resulting lines by position
 * and text. One test runs solveCurrents first, to show that open-circuit loads pass from the
 * solution into the tables without a NaN or infinity. Line positions matter, so a line added to a
 * table shifts the indices used here.
 */
#include "solver/result_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "description/number_text.h"
#include "solver/wire_fixtures.h"

namespace tarvo::solver {
namespace {

using description::AntennaDescription;
using testing::describeWires;

// A solution made by hand: pulse p carries `currents[p]` and has `voltages[p]`.
CurrentSolution handSolution(std::vector<std::complex<float>> currents,
                             std::vector<std::complex<float>> voltages, float totalPower) {
  CurrentSolution s;
  s.currents = std::move(currents);
  // Pulses count from 1, so both vectors get an unused entry at index 0: currents {0.5} become {0,
  // 0.5}, and currents[1] is pulse 1.
  s.currents.insert(s.currents.begin(), std::complex<float>{});
  s.excitation = std::move(voltages);
  s.excitation.insert(s.excitation.begin(), std::complex<float>{});
  s.totalPower = totalPower;
  return s;
}

// Every pulse of the layout gets a current that names it: p - j p / 10.
CurrentSolution namedCurrents(const PulseLayout& layout) {
  std::vector<std::complex<float>> currents;
  for (int p = 1; p <= layout.pulseCount; ++p) {
    // Pulse 3 carries 3 - 0.3j, so a wrong pulse or a wrong sign shows in the value.
    currents.emplace_back(static_cast<float>(p), -static_cast<float>(p) / 10.0f);
  }
  return handSolution(currents, std::vector<std::complex<float>>(currents.size()), 1.0f);
}

// Source n sits on pulse n. The wire of ten segments has nine pulses, so count may go up to 9. The
// port tests read the pulse number from the description and need no layout.
AntennaDescription withSources(int count) {
  AntennaDescription d = describeWires('F', {{{0, 0, 1}, {10, 0, 1}, 10}});
  d.sources.resize(static_cast<std::size_t>(count));
  for (int n = 1; n <= count; ++n) d.sources[static_cast<std::size_t>(n - 1)].pulse = n;
  return d;
}

bool anyLineHas(const std::vector<std::string>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// No number text reads as NaN or infinity ("Impedance is infinite" is a word, not one).
void expectFiniteTexts(const std::vector<std::string>& lines) {
  const std::regex notFinite(R"((^|[^a-z])(nan|inf)([^a-z]|$))", std::regex::icase);
  for (const std::string& line : lines) EXPECT_FALSE(std::regex_search(line, notFinite)) << line;
}

// Labels (columns 1-5, trimmed) of the value lines of a current table after line `from`.
std::vector<std::string> valueLabels(const std::vector<std::string>& lines, std::size_t from,
                                     std::size_t count) {
  std::vector<std::string> labels;
  // The caller must keep from + count within the table, because lines[i] is not checked.
  for (std::size_t i = from; i < from + count; ++i)
    labels.push_back(trimText(lines[i].substr(0, 5)));
  return labels;
}

TEST(ResultTables, PolarForm) {
  struct Case {
    std::complex<float> z;
    float magnitude, phase;
  };
  // A value just below the negative real axis must give 180 and not -180 degrees, and zero gets
  // phase 0. The parts of 1e20 square to 1e40, beyond the float range, yet the magnitude must stay
  // finite.
  for (const Case c :
       {Case{{-1, 0}, 1, 180}, Case{{-2, -1e-9f}, 2, 180}, Case{{0, 0}, 0, 0}, Case{{0, 1}, 1, 90},
        Case{{0, -3}, 3, -90}, Case{{1, 1}, std::sqrt(2.0f), 45}, Case{{3, -4}, 5, -53.130102f},
        Case{{-1, -1}, std::sqrt(2.0f), -135}, Case{{1e20f, 1e20f}, 1.4142136e20f, 45},
        Case{{2, 0}, 2, 0}}) {
    const Polar p = toPolar(c.z);
    EXPECT_FLOAT_EQ(p.magnitude, c.magnitude) << c.z;
    EXPECT_NEAR(p.phaseDeg, c.phase, 2e-4) << c.z;
  }
}

TEST(ResultTables, SwrTexts) {
  struct Case {
    float r, x, z0;
    const char* text;
  };
  // The number fills six columns, so 50.000 leaves no blank after the equals sign. For 50 + j50 in
  // 50 ohms the reflection is 50 / 111.8 = 0.447, and 1.447 / 0.553 = 2.618. A ratio of 125 (0.4
  // ohms), a resistance of zero, an open circuit and a reference of 0 ohms must all read "> 100"
  // instead of dividing by zero.
  for (const Case c :
       {Case{50, 0, 50, "= 1.000"}, Case{50, 0, 75, "= 1.500"}, Case{25, 0, 50, "= 2.000"},
        Case{50, 50, 50, "= 2.618"}, Case{1, 0, 50, "=50.000"}, Case{0.4f, 0, 50, "> 100"},
        Case{0, 0, 50, "> 100"}, Case{1e-13f, 0, 50, "> 100"}, Case{1e20f, 1e20f, 50, "> 100"},
        Case{50, 0, 0, "> 100"}}) {
    EXPECT_EQ(swrText(c.r, c.x, c.z0), c.text) << c.r << " + j" << c.x << " in " << c.z0;
  }
}

TEST(ResultTables, SourceImpedancePowerAndSwr) {
  AntennaDescription d = withSources(1);
  // 25 V over 0.5 A gives 50 ohms, and 25 * 0.5 = 12.5 W: the product is not halved, as it would
  // be for peak values.
  const CurrentSolution s = handSolution({{0.5f, 0}}, {{25.0f, 0}}, 12.5f);
  const PortValues v = portValues(PortKind::Source, 1, d, s);
  EXPECT_FLOAT_EQ(v.resistance, 50);
  EXPECT_FLOAT_EQ(v.reactance, 0);
  EXPECT_FLOAT_EQ(v.power, 12.5f);

  const std::vector<std::string> lines = sourceTableLines(d, s, 299.7925f);
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], "         --------------- SOURCE DATA ---------------");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "Frequency = 299.7925 MHz.");
  EXPECT_EQ(lines[4], "Source 1      Voltage = 2.5000E+01 V. at   0.000 deg.");
  EXPECT_EQ(lines[5], "              Current = 5.0000E-01 A. at   0.000 deg.");
  EXPECT_EQ(lines[6], "              Impedance = 50.0000 + J  0.0000 ohms");
  EXPECT_EQ(lines[7], "              Power = 1.2500E+01 watts");
  EXPECT_EQ(lines[8], "              SWR (50 ohm system) = 1.000  (75 ohm system) = 1.500");
  // With one source the total would repeat that source's power, so the line is left out.
  EXPECT_FALSE(anyLineHas(lines, "Total applied power"));
}

TEST(ResultTables, TwoSourcesShowTheirTotalPower) {
  AntennaDescription d = withSources(2);
  d.swrZ0 = 62.5f;
  // Source 2 sees 40 - j 25.5 ohms: V = I Z with I = 0.1 A.
  const std::complex<float> i2{0.1f, 0}, z2{40, -25.5f};
  // The sources deliver -30 W and 0.1 * 0.1 * 40 = 0.4 W, which do not add up to 123. The total
  // line below shows 123 W, so it comes from the solution's totalPower and not from a sum over the
  // sources.
  const CurrentSolution s = handSolution({{1, 0}, i2}, {{-30, 0}, i2 * z2}, 123.0f);
  const std::vector<std::string> lines = sourceTableLines(d, s, 14.2f);
  ASSERT_EQ(lines.size(), 19u);
  // A source block takes five lines and a blank, so source 2 starts at 4 + 6 = 10. Its voltage is
  // 0.1 * |40 - j25.5| = 4.7437 V.
  EXPECT_EQ(lines[10], "Source 2      Voltage = 4.7437E+00 V. at -32.518 deg.");
  EXPECT_EQ(lines[12], "              Impedance = 40.0000 - J 25.5000 ohms");
  EXPECT_EQ(lines[14], "              SWR (50 ohm system) = 1.828  (62.5 ohm system) = 1.950");
  EXPECT_EQ(lines[16], "              Total applied power =  1.2300E+02 watts");
  // Source 1 takes power in: its resistance is negative.
  EXPECT_EQ(lines[6], "              Impedance = -30.000 + J  0.0000 ohms");
  EXPECT_EQ(lines[8], "              SWR is undefined (source R is negative)");
}

TEST(ResultTables, SourceWithoutCurrentHasInfiniteImpedance) {
  AntennaDescription d = withSources(1);
  // The plain quotient would be 1e16 ohms of pure reactance. So small a current counts as none,
  // and both parts become exactly 1e20, the value the table words as infinite.
  const CurrentSolution s = handSolution({{0, 1e-16f}}, {{1, 0}}, 1e-10f);
  const PortValues v = portValues(PortKind::Source, 1, d, s);
  EXPECT_EQ(v.resistance, 1e20f);
  EXPECT_EQ(v.reactance, 1e20f);
  const std::vector<std::string> lines = sourceTableLines(d, s, 10);
  EXPECT_EQ(lines[6], "              Impedance is infinite");
  EXPECT_EQ(lines[8], "              SWR (50 ohm system) > 100  (75 ohm system) > 100");
}

TEST(ResultTables, LoadTableWithTotalsAndLoss) {
  AntennaDescription d = withSources(1);
  d.loads.resize(2);
  d.loads[0].pulse = 2;
  d.loads[0].resistance = 10;
  d.loads[0].reactance = 10;
  d.loads[1].pulse = 3;
  d.loads[1].resistance = 40;
  d.loads[1].reactance = -25.5f;
  // 0.5 A in load 1 (2.5 W) and 0.25 A in load 2 (2.5 W) of 20 W applied.
  const CurrentSolution s =
      handSolution({{1, 0}, {0, 0.5f}, {-0.25f, 0}}, {{20, 0}, {}, {}}, 20.0f);
  // A load's voltage is its current times its impedance, not the excitation, which is zero on this
  // pulse: 0.5j * (10 + 10j) = -5 + 5j, that is 7.0711 V at 135 degrees. The power is 0.5 * 0.5 *
  // 10 = 2.5 W.
  const PortValues v = portValues(PortKind::Load, 1, d, s);
  EXPECT_FLOAT_EQ(v.voltage.magnitude, 0.5f * std::sqrt(200.0f));
  EXPECT_FLOAT_EQ(v.voltage.phaseDeg, 135.0f);
  EXPECT_FLOAT_EQ(v.power, 2.5f);

  const std::vector<std::string> lines = loadTableLines(d, s, 3.5f);
  EXPECT_EQ(lines[0], "         --------------- LOAD DATA ---------------");
  EXPECT_EQ(lines[4], "Load 1        Voltage = 7.0711E+00 V. at 135.000 deg.");
  EXPECT_EQ(lines[9], "Load 2        Voltage = 1.1859E+01 V. at 147.482 deg.");
  EXPECT_EQ(lines[11], "              Impedance = 40.0000 - J 25.5000 ohms");
  EXPECT_EQ(lines[12], "              Power = 2.5000E+00 watts");
  EXPECT_EQ(lines[14], "              Total applied power =  2.0000E+01 watts");
  EXPECT_EQ(lines[15], "              Total load power =  5.0000E+00 watts");
  // The loss compares the applied power with what the loads leave: 10 * log10(20 / (20 - 5)) =
  // 1.249 dB.
  EXPECT_EQ(lines[17], "              Total load loss =   1.249 dB");
  EXPECT_FALSE(anyLineHas(lines, "SWR"));
}

TEST(ResultTables, LoadsTakingAllThePowerOrOpenCircuitsStayFinite) {
  AntennaDescription d = withSources(1);
  d.loads.resize(1);
  d.loads[0].pulse = 1;
  struct Case {
    float r, x, current, applied;
  };
  // The loss has no finite value once the loads take the applied power or more. The cases lie on
  // both sides of that limit: 1e-20 W of 1e-10 W leaves a loss to print, 50 W of 50 W is the limit
  // itself, and 50 W of 40 W is past it. With 1e20 ohms in both parts, the squared impedance alone
  // exceeds the float range.
  for (const Case c : {Case{1e20f, 1e20f, 1e-20f, 1e-10f}, Case{1e20f, 0, 1e-10f, 1.0f},
                       Case{50, 0, 1, 50}, Case{50, 0, 1, 40}, Case{1e20f, 1e20f, 1, 1}}) {
    d.loads[0].resistance = c.r;
    d.loads[0].reactance = c.x;
    const CurrentSolution s = handSolution({{c.current, 0}}, {{1, 0}}, c.applied);
    const std::vector<std::string> lines = loadTableLines(d, s, 10);
    expectFiniteTexts(lines);
    // Worked out in double, so that the expectation itself cannot overflow with 1e20 ohms.
    const bool allPower = static_cast<double>(c.r) * c.current * c.current >= c.applied;
    EXPECT_EQ(anyLineHas(lines, "Total load loss is undefined (load power >= applied power)"),
              allPower)
        << c.r << " ohms, " << c.current << " A";
    // The cases have either 50 or 1e20 ohms, and 1e15 merely tells the two apart.
    EXPECT_EQ(anyLineHas(lines, "Impedance is infinite"), c.r >= 1e15f);
  }
}

TEST(ResultTables, OpenCircuitLaplaceLoadSolvedAndTabulated) {
  // A zero denominator and a typed 1e20 ohms, both on the source's own pulse and beside it.
  for (const int loadPulse : {1, 2}) {
    // Three segments give two pulses, which must match the 2 by 2 matrix filled in by hand below.
    AntennaDescription d = describeWires('F', {{{0, 0, 1}, {3, 0, 1}, 3}});
    d.loadForm = 'S';
    d.sources[0].pulse = 1;
    d.sources[0].type = 'V';
    d.sources[0].amplitude = 1;
    d.loads.resize(2);
    d.loads[0].pulse = loadPulse;
    d.loads[0].numerator = {1, 0, 0, 0, 0, 0};
    // The second load takes the other pulse: 3 - 1 = 2 and 3 - 2 = 1.
    d.loads[1].pulse = 3 - loadPulse;
    d.loads[1].numerator = {1e20f, 0, 0, 0, 0, 0};
    d.loads[1].denominator = {1, 0, 0, 0, 0, 0};
    const PulseLayout layout = buildPulseLayout(d);
    ImpedanceMatrix m;
    m.reset(2);
    m.re(1, 1) = m.re(2, 2) = 60;
    m.im(1, 1) = m.im(2, 2) = 30;
    m.re(1, 2) = m.re(2, 1) = 10;
    m.im(1, 2) = m.im(2, 1) = -20;
    CurrentSolution s;
    SolverWorkspace workspace;
    ASSERT_EQ(
        solveCurrents(SolveInputs{layout, m, description::frequencyValues(10)}, d, s, workspace),
        CalcOutcome::Done);
    // The solve leaves the impedance worked out from the coefficients in the description, 1e20
    // ohms for the zero denominator. The tables read it there, so they come after the solve.
    EXPECT_EQ(d.loads[0].resistance, 1e20f);
    for (const auto& lines : {loadTableLines(d, s, 10), sourceTableLines(d, s, 10),
                              currentTableLines(d, layout, s, 10)}) {
      expectFiniteTexts(lines);
    }
    const std::vector<std::string> loads = loadTableLines(d, s, 10);
    EXPECT_EQ(loads[6], "              Impedance is infinite");
    EXPECT_EQ(loads[11], "              Impedance is infinite");
  }
}

TEST(ResultTables, CurrentTableOfAnOpenWire) {
  AntennaDescription d = describeWires('F', {{{0, 0, 1}, {4, 0, 1}, 4}});
  const PulseLayout layout = buildPulseLayout(d);
  const CurrentSolution s = namedCurrents(layout);
  const std::vector<std::string> lines = currentTableLines(d, layout, s, 299.7925f);
  // Four lines of heading, the three pulses, and six more for the wire: its title, the column
  // heads, a blank, two end lines and a closing blank.
  ASSERT_EQ(lines.size(), 6u + 3u + 4u);
  EXPECT_EQ(lines[0], "         --------------- CURRENT DATA ---------------");
  EXPECT_EQ(lines[2], "Frequency = 299.7925 MHz.");
  EXPECT_EQ(lines[4], "Wire No. 1:");
  EXPECT_EQ(lines[5], "Pulse No.    Real (A.)     Imag (A.)      Mag (A.)   Phase (Deg.)");
  EXPECT_EQ(lines[6], "");
  EXPECT_EQ(lines[7], "End          0.0000E+00    0.0000E+00    0.0000E+00     0.000");
  EXPECT_EQ(lines[8], " 1           1.0000E+00   -1.0000E-01    1.0050E+00    -5.711");
  EXPECT_EQ(valueLabels(lines, 7, 5), (std::vector<std::string>{"End", "1", "2", "3", "End"}));
  EXPECT_EQ(lines[12], "");
}

TEST(ResultTables, CurrentTableEndAndJunctionLines) {
  struct Case {
    const char* name;
    AntennaDescription d;
    int wire;
    std::vector<std::string> labels;
  };
  std::vector<Case> cases;
  // Vertical wire on the ground: its ground pulse comes first, no end-1 line.
  cases.push_back({"grounded vertical",
                   describeWires('P', {{{0, 0, 0}, {0, 0, 3}, 3}}),
                   1,
                   {"1", "2", "3", "End"}});
  // The same wire of one segment: its only pulse is the ground pulse.
  cases.push_back(
      {"grounded one segment", describeWires('R', {{{0, 0, 0}, {0, 0, 3}, 1}}), 1, {"1", "End"}});
  // A one-segment wire with no connection has no pulse at all.
  cases.push_back(
      {"lone segment", describeWires('F', {{{0, 0, 1}, {1, 0, 1}, 1}}), 1, {"End", "End"}});
  // Wire 2 ends (end 2) on wire 1's end 1: the junction pulse is wire 2's last pulse, shown
  // with its number and on the "Jctn" line; wire 1 shows it on its end-1 line.
  const auto bent = describeWires('F', {{{0, 0, 1}, {3, 0, 1}, 3}, {{0, 3, 1}, {0, 0, 1}, 3}});
  cases.push_back({"bent, earlier wire", bent, 1, {"Jctn", "1", "2", "End"}});
  cases.push_back({"bent, later wire", bent, 2, {"End", "3", "4", "5", "Jctn"}});
  // Wire 2 starts (end 1) at wire 1's end 1: its first pulse is skipped under "Jctn".
  const auto vee = describeWires('F', {{{0, 0, 1}, {3, 0, 1}, 3}, {{0, 0, 1}, {0, 3, 1}, 3}});
  cases.push_back({"vee, later wire", vee, 2, {"Jctn", "4", "5", "End"}});

  for (Case& c : cases) {
    const PulseLayout layout = buildPulseLayout(c.d);
    const CurrentSolution s = namedCurrents(layout);
    const std::vector<std::string> lines = currentTableLines(c.d, layout, s, 10);
    // The size is the same whether or not an end has a line of its own: a three-pulse wire gives
    // 13 lines both open, with five labels, and grounded, with four. The labels below tell the two
    // apart.
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(6 * c.d.wires.size() + layout.pulseCount + 4));
    // standardNumber has to supply the blank before the number, as in "Wire No. 1:".
    const auto title = std::find(lines.begin(), lines.end(),
                                 "Wire No." + standardNumber(static_cast<float>(c.wire)) + ":");
    ASSERT_NE(title, lines.end()) << c.name;
    // Skips the title, the column heads and the blank line.
    const std::size_t first = static_cast<std::size_t>(title - lines.begin()) + 3;
    EXPECT_EQ(valueLabels(lines, first, c.labels.size()), c.labels) << c.name;
    EXPECT_EQ(lines[first + c.labels.size()], "") << c.name;
  }
}

TEST(ResultTables, JunctionCurrentsFlowIntoTheEnd) {
  // Bent: wire 2's last pulse (5) runs from wire 2 into wire 1 along wire 1's direction.
  const auto bent = describeWires('F', {{{0, 0, 1}, {3, 0, 1}, 3}, {{0, 3, 1}, {0, 0, 1}, 3}});
  // Vee: wire 2's first pulse (3) runs from wire 1 into wire 2, against wire 1's direction.
  const auto vee = describeWires('F', {{{0, 0, 1}, {3, 0, 1}, 3}, {{0, 0, 1}, {0, 3, 1}, 3}});
  // Tee: wires 2 and 3 both join wire 1's end 2.
  const auto tee = describeWires(
      'F', {{{0, 0, 1}, {3, 0, 1}, 3}, {{3, 0, 1}, {3, 3, 1}, 3}, {{3, 0, 1}, {3, -3, 1}, 3}});
  struct Case {
    const char* name;
    description::AntennaDescription d;
    int wire, end;
    std::vector<int> added, subtracted;
  };
  // A junction pulse counts positive where its path follows the wire's own direction. In the vee,
  // pulse 3 runs against wire 1, so wire 1's end 1 shows -3 + 0.3j while wire 2 shows 3 - 0.3j. In
  // the tee, the first pulses of wires 2 and 3 add up at wire 1's end 2: 3 + 6 = 9 in the real
  // part.
  for (Case c : {Case{"bent", bent, 1, 1, {5}, {}}, Case{"bent own", bent, 2, 2, {5}, {}},
                 Case{"vee", vee, 1, 1, {}, {3}}, Case{"vee own", vee, 2, 1, {3}, {}},
                 Case{"tee", tee, 1, 2, {3, 6}, {}}, Case{"open end", tee, 1, 1, {}, {}}}) {
    const PulseLayout layout = buildPulseLayout(c.d);
    const CurrentSolution s = namedCurrents(layout);
    std::complex<float> expected{0, 0};
    for (int p : c.added) expected += s.currents[static_cast<std::size_t>(p)];
    for (int p : c.subtracted) expected -= s.currents[static_cast<std::size_t>(p)];
    const EndCurrent e = endCurrent(c.wire, c.end, layout, s);
    EXPECT_EQ(e.label, c.added.empty() && c.subtracted.empty() ? "End" : "Jctn") << c.name;
    EXPECT_EQ(e.value, expected) << c.name;
  }
}

TEST(ResultTables, MatrixListing) {
  ImpedanceMatrix m;
  m.reset(1000);
  m.re(1, 2) = 1.5f;
  m.im(1, 2) = -2;
  m.re(2, 1) = -123.4567f;
  m.im(2, 1) = 0.25f;
  m.re(999, 1000) = 1e-8f;
  m.im(999, 1000) = 12345678;
  // The arguments are first row, first column, last row and last column, and J runs fastest:
  // (1,1), (1,2), (2,1), (2,2).
  const std::vector<std::string> lines = matrixListingLines(m, 1, 1, 2, 2);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], " I   J     Zr(I,J)        Zi(I,J)");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "  1   1    0              0");
  EXPECT_EQ(lines[3], "  1   2    1.5           -2");
  EXPECT_EQ(lines[4], "  2   1   -123.4567       .25");
  const std::vector<std::string> far = matrixListingLines(m, 999, 1000, 999, 1000);
  ASSERT_EQ(far.size(), 3u);
  // Row and column numbers have three places, so 1000 appears as %00. Values keep seven digits:
  // 12345678 becomes 1.234568E+07.
  EXPECT_EQ(far[2], "999 %00    1E-08          1.234568E+07");
}

}  // namespace
}  // namespace tarvo::solver
