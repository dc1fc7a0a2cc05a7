#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "solver/network_fixtures.h"
#include "solver/network_placement.h"
#include "solver/network_system.h"

namespace tarvo::solver {
namespace {

using description::AntennaDescription;
using description::Network;
using description::NetworkKind;
using testing::line;
using testing::NetworkRun;
using testing::runNec2c;
using testing::runWithNetworks;
using testing::straightWire;
using testing::voltageSource;
using Z = std::complex<double>;

#define REPORT(what, tarvo, nec)                                                               \
  std::printf("%s: tarvo %.3f%+.3fj nec2c %.3f%+.3fj\n", what, (tarvo).real(), (tarvo).imag(), \
              (nec).real(), (nec).imag())

double relativeDifference(Z a, Z b) { return std::abs(a - b) / std::abs(b); }

// The power the sources deliver against the power the structure takes through its gaps
// (from the impedance matrix and the solved currents, sum over p of conj(I_p) (Z I)_p / J_p,
// J = 2 on a ground pulse: the radiated power as the method has it, without wire loss)
// plus the loads' and the networks' power.
void expectPowerBalance(const NetworkRun& run) {
  const int n = run.matrix.size;
  Z structure{};
  for (int p = 1; p <= n; ++p) {
    Z row{};
    for (int q = 1; q <= n; ++q)
      row += run.matrix.values[run.matrix.index(p, q)] *
             Z(run.solution.currents[static_cast<std::size_t>(q)]);
    const double j = isGroundPulse(run.layout.pulses[std::size_t(p)]) ? 2.0 : 1.0;
    structure += std::conj(Z(run.solution.currents[static_cast<std::size_t>(p)])) * row / j;
  }
  double loads = 0;
  for (const description::Load& load : run.d.loads)
    loads += load.resistance * std::norm(Z(run.solution.currents[std::size_t(load.pulse)]));
  const double input = run.solution.totalPower;
  EXPECT_NEAR(structure.real() + loads + run.solution.networkPower, input, 1e-4 * input);
}

// ---- A dipole fed through a quarter-wave line from a short dummy wire ------------------

const char* kDipoleAlone = R"(CM dipole
CE
GW 1 21 0 0 -0.24 0 0 0.24 0.0005
GE 0
FR 0 1 0 0 299.7925 0
EX 0 1 11 0 1 0
XQ
EN
)";

const char* kDipoleOnQuarterWaveLine = R"(CM dipole fed by a quarter-wave line from a dummy wire
CE
GW 1 21 0 0 -0.24 0 0 0.24 0.0005
GW 2 3 1 0 -0.01 1 0 0.01 0.0005
GE 0
FR 0 1 0 0 299.7925 0
TL 1 11 2 2 {Z0} {LENGTH} 0 0 0 0
EX 0 2 2 0 1 0
XQ
EN
)";

std::string withValues(std::string deck, const std::string& z0, const std::string& length) {
  deck.replace(deck.find("{Z0}"), 4, z0);
  deck.replace(deck.find("{LENGTH}"), 8, length);
  return deck;
}

AntennaDescription dipoleWithDummy() {
  AntennaDescription d;
  d.groundType = description::GroundType::FreeSpace;
  d.frequencyMHz = 299.7925f;
  d.wires = {straightWire({0, 0, -0.24f}, {0, 0, 0.24f}, 20),
             straightWire({1, 0, -0.01f}, {1, 0, 0.01f}, 2)};
  d.sources = {voltageSource(2, 50)};
  return d;
}

TEST(Networks, QuarterWaveLineTransformsTheDipoleAsNec2DoesWithinTheMethodDifference) {
  AntennaDescription bare = dipoleWithDummy();
  bare.sources = {voltageSource(1, 50)};
  const NetworkRun bareRun = runWithNetworks(bare);
  ASSERT_TRUE(bareRun.solved());
  const auto bareNec = runNec2c(kDipoleAlone);
  ASSERT_TRUE(bareNec);
  // The method difference on the dipole alone: about 8 % (71.2 - j1.8 against 72.7 + j3.8).
  const double methodDifference = relativeDifference(bareRun.impedance(), bareNec->impedance);
  EXPECT_LT(methodDifference, 0.1);
  // The dummy wire on its own, in parallel with the line's input.
  const NetworkRun dummyRun = runWithNetworks(dipoleWithDummy());
  ASSERT_TRUE(dummyRun.solved());
  REPORT("dipole", bareRun.impedance(), bareNec->impedance);

  for (const double z0 : {75.0, -75.0, 300.0}) {
    SCOPED_TRACE(z0);
    AntennaDescription d = dipoleWithDummy();
    d.networks = {line(1, 50, 2, 50, z0, 0.25)};
    const NetworkRun run = runWithNetworks(d);
    ASSERT_TRUE(run.solved());
    const auto nec = runNec2c(withValues(kDipoleOnQuarterWaveLine, std::to_string(z0), "0.25"));
    ASSERT_TRUE(nec);
    // A quarter-wave line shows Z0^2 / Z (about 79 + j1 ohms for 75 ohms), in parallel
    // with the dummy wire; the dipole's own difference from NEC-2 carried through the
    // line and no more.
    const Z expected = 1.0 / (bareRun.impedance() / (z0 * z0) + 1.0 / dummyRun.impedance());
    REPORT("dipole on quarter-wave line", run.impedance(), nec->impedance);
    EXPECT_LT(relativeDifference(run.impedance(), expected), 0.02);
    EXPECT_LT(relativeDifference(run.impedance(), nec->impedance), 1.25 * methodDifference);
    expectPowerBalance(run);
    EXPECT_LT(std::fabs(run.solution.networkPower), 1e-6 * run.solution.totalPower);
    EXPECT_NEAR(nec->radiatedPower, nec->inputPower, 1e-4 * nec->inputPower);
  }
}

TEST(Networks, HalfWaveLineRepeatsTheDipoleWithoutASingularSystem) {
  AntennaDescription bare = dipoleWithDummy();
  bare.sources = {voltageSource(1, 50)};
  const NetworkRun bareRun = runWithNetworks(bare);
  ASSERT_TRUE(bareRun.solved());
  const double halfWave = double(description::kSpeedOfLight) / (2e6 * 299.7925);
  for (const double z0 : {50.0, -50.0}) {
    SCOPED_TRACE(z0);
    AntennaDescription d = dipoleWithDummy();
    d.networks = {line(1, 50, 2, 50, z0, halfWave)};
    const NetworkRun run = runWithNetworks(d);
    ASSERT_TRUE(run.solved());
    EXPECT_TRUE(std::isfinite(run.impedance().real()));
    // The dummy wire (about -j5000 ohms) lies in parallel: within 2 %.
    EXPECT_LT(relativeDifference(run.impedance(), bareRun.impedance()), 0.02);
    expectPowerBalance(run);
    const auto nec = runNec2c(
        withValues(kDipoleOnQuarterWaveLine, std::to_string(z0), std::to_string(halfWave)));
    ASSERT_TRUE(nec);
    REPORT("dipole on half-wave line", run.impedance(), nec->impedance);
    EXPECT_LT(relativeDifference(run.impedance(), nec->impedance), 0.1);
    // A line a little longer or shorter gives nearly the same: no jump at the half wave.
    for (const double factor : {1 - 1e-6, 1 + 1e-6}) {
      d.networks[0].lengthMetres = halfWave * factor;
      EXPECT_LT(relativeDifference(runWithNetworks(d).impedance(), run.impedance()), 1e-4);
    }
  }
}

// ---- A vertical over perfect ground with a shorted stub across its feed ----------------

const char* kMonopoleWithStub =
    R"(CM quarter-wave vertical over perfect ground, shorted stub at the feed
CE
GW 1 10 0 0 0 0 0 0.25 0.001
GW 2 3 1 0 0.49 1 0 0.51 0.001
GE 1
GN 1
FR 0 1 0 0 299.7925 0
TL 1 1 2 2 300 {LENGTH} 0 0 1e6 0
EX 0 1 1 0 1 0
XQ
EN
)";

TEST(Networks, ShortedStubAcrossAVerticalsFeedMatchesNec2WithinTheMethodDifference) {
  AntennaDescription d;
  d.groundType = description::GroundType::Perfect;
  d.frequencyMHz = 299.7925f;
  d.wires = {straightWire({0, 0, 0}, {0, 0, 0.25f}, 10, 0.002f),
             straightWire({1, 0, 0.49f}, {1, 0, 0.51f}, 2, 0.002f)};
  d.sources = {voltageSource(1, 0)};
  const NetworkRun bareRun = runWithNetworks(d);
  ASSERT_TRUE(bareRun.solved());
  std::string bareDeck = kMonopoleWithStub;
  bareDeck.erase(bareDeck.find("TL 1 1"), bareDeck.find("EX 0") - bareDeck.find("TL 1 1"));
  const auto bareNec = runNec2c(bareDeck);
  ASSERT_TRUE(bareNec);
  const double methodDifference = relativeDifference(bareRun.impedance(), bareNec->impedance);
  EXPECT_LT(methodDifference, 0.12);
  REPORT("vertical", bareRun.impedance(), bareNec->impedance);

  for (const double length : {0.1, 0.25, 0.15}) {
    SCOPED_TRACE(length);
    Network stub = line(1, 0, 2, 50, 300, length);
    stub.shuntAdmittance2 = {1e6, 0};  // the far end shorted
    d.networks = {stub};
    const NetworkRun run = runWithNetworks(d);
    ASSERT_TRUE(run.solved());
    std::string deck = kMonopoleWithStub;
    deck.replace(deck.find("{LENGTH}"), 8, std::to_string(length));
    const auto nec = runNec2c(deck);
    ASSERT_TRUE(nec);
    // The stub, j Z0 tan(beta l), in parallel with the vertical (on the ground pulse the
    // line sees the vertical's own impedance, as the source does).
    const Z stubZ = Z(0, 300 * std::tan(2 * description::kPi * length));
    const Z expected = 1.0 / (1.0 / bareRun.impedance() + 1.0 / stubZ);
    EXPECT_LT(relativeDifference(run.impedance(), expected), 0.01);
    REPORT("vertical with stub", run.impedance(), nec->impedance);
    EXPECT_LT(relativeDifference(run.impedance(), nec->impedance), 1.5 * methodDifference + 0.01);
    expectPowerBalance(run);
  }
}

// ---- A log-periodic dipole array fed through crossed phasing lines ---------------------

// Six dipoles along y, their centres on the x axis, tau 0.9 and sigma 0.07; crossed
// 150-ohm lines of the elements' spacing join neighbouring centres, and a 150-ohm line
// from a short dummy wire beyond the shortest element feeds the array, as front ends
// model a feed point.
struct Lpda {
  std::vector<double> x, halfLength;
  double dummyX = 0;
  Lpda() {
    double length = 0.55, at = 0;
    for (int n = 0; n < 6; ++n) {
      x.push_back(at);
      halfLength.push_back(length / 2);
      at += 2 * 0.07 * length;
      length *= 0.9;
    }
    dummyX = x.back() + 0.1;
  }
  std::string deck(double z0) const {
    std::string text = "CM log-periodic dipole array\nCE\n";
    char card[160];
    for (int n = 0; n < 6; ++n) {
      std::snprintf(card, sizeof card, "GW %d 21 %.6f %.6f 0 %.6f %.6f 0 0.001\n", n + 1, x[n],
                    -halfLength[n], x[n], halfLength[n]);
      text += card;
    }
    std::snprintf(card, sizeof card, "GW 7 3 %.6f -0.01 0 %.6f 0.01 0 0.001\n", dummyX, dummyX);
    text += card;
    text += "GE 0\nFR 0 1 0 0 299.7925 0\n";
    for (int n = 1; n < 6; ++n) {
      std::snprintf(card, sizeof card, "TL %d 11 %d 11 %.1f 0 0 0 0 0\n", n, n + 1, z0);
      text += card;
    }
    text += "TL 6 11 7 2 150 0 0 0 0 0\nEX 0 7 2 0 1 0\nXQ\nEN\n";
    return text;
  }
  AntennaDescription description(double z0) const {
    AntennaDescription d;
    d.groundType = description::GroundType::FreeSpace;
    d.frequencyMHz = 299.7925f;
    for (int n = 0; n < 6; ++n) {
      const float ex = float(x[n]), h = float(halfLength[n]);
      d.wires.push_back(straightWire({ex, -h, 0}, {ex, h, 0}, 20, 0.002f));
    }
    const float dx = float(dummyX);
    d.wires.push_back(straightWire({dx, -0.01f, 0}, {dx, 0.01f, 0}, 2, 0.002f));
    d.sources = {voltageSource(7, 50)};
    for (int n = 1; n < 6; ++n) d.networks.push_back(line(n, 50, n + 1, 50, z0, 0));
    d.networks.push_back(line(6, 50, 7, 50, 150, 0));
    return d;
  }
};

// The admittance parameters of a line as a two-port (not at a multiple of a half wave).
Network asTwoPort(const Network& line, double theta) {
  Network two = line;
  two.kind = NetworkKind::TwoPort;
  const double z = std::fabs(line.characteristicImpedance);
  const double s = line.characteristicImpedance < 0 ? -1 : 1;
  const Z j(0, 1);
  two.y11 = -j / (z * std::tan(theta)) + line.shuntAdmittance1;
  two.y22 = -j / (z * std::tan(theta)) + line.shuntAdmittance2;
  two.y12 = s * j / (z * std::sin(theta));
  return two;
}

TEST(Networks, LogPeriodicArrayOnCrossedLinesMatchesNec2WithinTheMethodDifference) {
  const Lpda lpda;
  // The method difference on the array's longest dipole alone.
  AntennaDescription dipole = lpda.description(-150);
  dipole.wires.resize(1);
  dipole.networks.clear();
  dipole.sources = {voltageSource(1, 50)};
  const NetworkRun dipoleRun = runWithNetworks(dipole);
  ASSERT_TRUE(dipoleRun.solved());
  const std::string dipoleDeck =
      "CM dipole\nCE\nGW 1 21 0 -0.275 0 0 0.275 0 0.001\nGE 0\nFR 0 1 0 0 299.7925 0\n"
      "EX 0 1 11 0 1 0\nXQ\nEN\n";
  const auto dipoleNec = runNec2c(dipoleDeck);
  ASSERT_TRUE(dipoleNec);
  REPORT("longest element alone", dipoleRun.impedance(), dipoleNec->impedance);
  const double methodDifference = relativeDifference(dipoleRun.impedance(), dipoleNec->impedance);

  const NetworkRun run = runWithNetworks(lpda.description(-150));
  ASSERT_TRUE(run.solved());
  const auto nec = runNec2c(lpda.deck(-150));
  ASSERT_TRUE(nec);
  REPORT("LPDA, crossed lines", run.impedance(), nec->impedance);
  EXPECT_LT(relativeDifference(run.impedance(), nec->impedance),
            std::max(0.1, 1.5 * methodDifference));
  expectPowerBalance(run);
  EXPECT_LT(std::fabs(run.solution.networkPower), 1e-6 * run.solution.totalPower);
  EXPECT_NEAR(nec->radiatedPower, nec->inputPower, 1e-4 * nec->inputPower);
  // The crossing matters: on straight lines the array is another antenna, far from
  // NEC-2's crossed one (so the second port's sense is NEC-2's).
  const NetworkRun straight = runWithNetworks(lpda.description(150));
  ASSERT_TRUE(straight.solved());
  expectPowerBalance(straight);
  EXPECT_GT(relativeDifference(straight.impedance(), nec->impedance), 0.5);
}

// The networks' answer against circuit theory on the same antenna without networks: its
// short-circuit admittances at the port pulses (one solution per port with 1 V there)
// joined with the lines' admittance parameters by Kirchhoff's current law.
TEST(Networks, LogPeriodicArrayAgreesWithTheCircuitOfItsPortAdmittances) {
  const Lpda lpda;
  const AntennaDescription withLines = lpda.description(-150);
  const NetworkRun run = runWithNetworks(withLines);
  ASSERT_TRUE(run.solved());
  std::vector<int> ports;  // the pulses of the element centres and of the dummy wire
  for (const Network& network : run.d.networks) {
    for (const int pulse : {network.end1.pulse, network.end2.pulse}) {
      if (std::find(ports.begin(), ports.end(), pulse) == ports.end()) ports.push_back(pulse);
    }
  }
  ASSERT_EQ(ports.size(), 7u);
  const std::size_t m = ports.size();
  std::vector<std::vector<Z>> y(m, std::vector<Z>(m));
  for (std::size_t k = 0; k < m; ++k) {
    AntennaDescription bare = withLines;
    bare.networks.clear();
    bare.sources = {voltageSource(0, float(ports[k]))};
    const NetworkRun one = runWithNetworks(bare);
    ASSERT_TRUE(one.solved());
    for (std::size_t i = 0; i < m; ++i) y[i][k] = Z(one.solution.currents[std::size_t(ports[i])]);
  }
  const auto portOf = [&ports](int pulse) {
    return std::size_t(std::find(ports.begin(), ports.end(), pulse) - ports.begin());
  };
  const double omega = 2e6 * 3.14159265358979 * 299.7925;
  for (const Network& network : run.d.networks) {
    const Network two = asTwoPort(network, lineAngle(network, run.layout, omega));
    const std::size_t a = portOf(network.end1.pulse), b = portOf(network.end2.pulse);
    y[a][a] += two.y11;
    y[a][b] += two.y12;
    y[b][a] += two.y12;
    y[b][b] += two.y22;
  }
  // The dummy's voltage is 1 V; the other ports take no current from outside.
  const std::size_t fed = portOf(run.d.sources[0].pulse);
  std::vector<std::vector<Z>> a(m - 1, std::vector<Z>(m));
  std::vector<std::size_t> free;
  for (std::size_t i = 0; i < m; ++i) {
    if (i != fed) free.push_back(i);
  }
  for (std::size_t r = 0; r < free.size(); ++r) {
    for (std::size_t c = 0; c < free.size(); ++c) a[r][c] = y[free[r]][free[c]];
    a[r][m - 1] = -y[free[r]][fed];
  }
  for (std::size_t k = 0; k < free.size(); ++k) {  // Gaussian elimination
    for (std::size_t r = k + 1; r < free.size(); ++r) {
      const Z f = a[r][k] / a[k][k];
      for (std::size_t c = k; c < m; ++c) a[r][c] -= f * a[k][c];
    }
  }
  std::vector<Z> v(m, 0.0);
  v[fed] = 1.0;
  for (std::size_t k = free.size(); k-- > 0;) {
    Z sum = a[k][m - 1];
    for (std::size_t c = k + 1; c < free.size(); ++c) sum -= a[k][c] * v[free[c]];
    v[free[k]] = sum / a[k][k];
  }
  Z current{};
  for (std::size_t c = 0; c < m; ++c) current += y[fed][c] * v[c];
  EXPECT_LT(relativeDifference(run.impedance(), 1.0 / current), 1e-4);
}

TEST(Networks, TwoPortEqualToALineGivesTheLinesAnswer) {
  const Lpda lpda;
  for (const double z0 : {-150.0, 150.0}) {
    SCOPED_TRACE(z0);
    AntennaDescription d = lpda.description(z0);
    d.networks.back().shuntAdmittance1 = {0.001, 0.002};  // shunts are part of the two-port
    const NetworkRun lines = runWithNetworks(d);
    ASSERT_TRUE(lines.solved());
    const double omega = 2e6 * 3.14159265358979 * 299.7925;
    for (std::size_t k = 0; k < d.networks.size(); ++k) {
      const Network& placed = lines.d.networks[k];
      d.networks[k] = asTwoPort(placed, lineAngle(placed, lines.layout, omega));
    }
    const NetworkRun twoPorts = runWithNetworks(d);
    ASSERT_TRUE(twoPorts.preparation.ready())
        << networkProblemText(twoPorts.d, twoPorts.preparation.networkProblem);
    ASSERT_TRUE(twoPorts.solved());
    EXPECT_LT(relativeDifference(twoPorts.impedance(), lines.impedance()), 1e-5);
    EXPECT_NEAR(twoPorts.solution.networkPower, lines.solution.networkPower,
                1e-5 * lines.solution.totalPower);
  }
}

// A lossy two-port takes power: the sources' power is what the structure radiates plus
// what the network takes.
TEST(Networks, LossyTwoPortTakesItsShareOfThePower) {
  AntennaDescription d = dipoleWithDummy();
  Network resistive;
  resistive.kind = NetworkKind::TwoPort;
  resistive.end1 = {1, 50};
  resistive.end2 = {2, 50};
  resistive.y11 = resistive.y22 = {0.02, 0};
  resistive.y12 = {-0.01, 0};
  d.networks = {resistive};
  const NetworkRun run = runWithNetworks(d);
  ASSERT_TRUE(run.solved());
  EXPECT_GT(run.solution.networkPower, 0.1 * run.solution.totalPower);
  expectPowerBalance(run);
}

TEST(Networks, AnAntennaWithoutNetworksSolvesExactlyAsBefore) {
  AntennaDescription d = dipoleWithDummy();
  const NetworkRun run = runWithNetworks(d);
  ASSERT_TRUE(run.solved());
  EXPECT_TRUE(run.solution.networkCurrents.empty());
  EXPECT_EQ(run.solution.networkPower, 0.0f);
  const auto& i = run.solution.currents[std::size_t(run.d.sources[0].pulse)];
  const PortValues v = portValues(PortKind::Source, 1, run.d, run.solution);
  EXPECT_FLOAT_EQ(v.current.magnitude, std::abs(i));
}

// ---- The checks before a calculation ------------------------------------------------

TEST(Networks, NetworksThatCannotBeCalculatedAreRefusedWithTheReason) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    void (*change)(AntennaDescription&);
    const char* reason;
  };
  const Case cases[] = {
      {"missing wire", [](AntennaDescription& d) { d.networks[0].end2.wireNumber = 9; },
       "network 1 (transmission line): port 2 is on wire 9, which does not exist"},
      {"no pulse",
       [](AntennaDescription& d) {
         d.networks[0].end1 = {0, 400};
       },
       "network 1 (transmission line): port 1 is on pulse 400, which does not exist"},
      {"open end", [](AntennaDescription& d) { d.networks[0].end1.position = 0; },
       "network 1 (transmission line): port 1 is not on a current pulse of wire 1"},
      {"one pulse",
       [](AntennaDescription& d) {
         d.networks[0].end2 = {1, 50};
       },
       "network 1 (transmission line): both ports are on pulse 10"},
      {"zero Z0", [](AntennaDescription& d) { d.networks[0].characteristicImpedance = 0; },
       "network 1 (transmission line): its characteristic impedance is 0 or not finite"},
      {"NaN Z0",
       [](AntennaDescription& d) {
         d.networks[0].characteristicImpedance = std::numeric_limits<double>::quiet_NaN();
       },
       "network 1 (transmission line): its characteristic impedance is 0 or not finite"},
      {"negative length", [](AntennaDescription& d) { d.networks[0].lengthMetres = -1; },
       "network 1 (transmission line): its length is below 0 or not finite"},
      {"infinite shunt",
       [](AntennaDescription& d) {
         d.networks[0].shuntAdmittance2 = {INFINITY, 0};
       },
       "network 1 (transmission line): a shunt admittance is not finite"},
      {"two-port NaN",
       [](AntennaDescription& d) {
         d.networks[0].kind = NetworkKind::TwoPort;
         d.networks[0].y12 = {0, std::numeric_limits<double>::quiet_NaN()};
       },
       "network 1 (two-port): an admittance parameter is not finite"},
      {"current source", [](AntennaDescription& d) { d.sources[0].type = 'I'; },
       "network 1 (transmission line): port 2 is on the pulse of a current source (only a "
       "voltage source may feed a network)"},
      {"unknown kind",
       [](AntennaDescription& d) { d.networks[0].kind = static_cast<NetworkKind>('Q'); },
       "network 1 (two-port): it is of no known kind"},
  };
  (void)nan;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AntennaDescription d = dipoleWithDummy();
    d.networks = {line(1, 50, 2, 50, 75, 0.25)};
    c.change(d);
    PulseLayout layout;
    const Preparation preparation = prepareForCalculation(d, layout);
    ASSERT_TRUE(preparation.refused(Refusal::NetworkUnusable));
    EXPECT_EQ(networkProblemText(d, preparation.networkProblem), c.reason);
  }
  AntennaDescription good = dipoleWithDummy();
  good.networks = {line(1, 50, 2, 50, 75, 0.25)};
  PulseLayout layout;
  const Preparation preparation = prepareForCalculation(good, layout);
  EXPECT_TRUE(preparation.ready());
  EXPECT_EQ(good.networks[0].end1.pulse, 10);
  EXPECT_EQ(good.networks[0].end2.pulse, 20);
}

TEST(Networks, SourceTableSaysTheAntennaHasNetworks) {
  AntennaDescription d = dipoleWithDummy();
  d.networks = {line(1, 50, 2, 50, 75, 0.25)};
  NetworkRun run = runWithNetworks(d);
  ASSERT_TRUE(run.solved());
  const std::vector<std::string> lines = sourceTableLines(run.d, run.solution, 299.7925f);
  const auto has = [&lines](const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&text](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(has("The antenna has 1 network, taking"));
  // A lossless line takes nothing but rounding, of either sign: a blank before it.
  for (const float power : {-6.5052e-19f, 2.7105e-20f}) {
    run.solution.networkPower = power;
    const std::vector<std::string> rounded = sourceTableLines(run.d, run.solution, 299.7925f);
    EXPECT_TRUE(std::any_of(rounded.begin(), rounded.end(), [power](const std::string& l) {
      return l.find(power < 0 ? ", taking -6.5052E-19 watts" : ", taking 2.7105E-20 watts") !=
             std::string::npos;
    })) << power;
  }
  d.networks.clear();
  const NetworkRun bare = runWithNetworks(d);
  EXPECT_FALSE(
      std::any_of(sourceTableLines(bare.d, bare.solution, 299.7925f).begin(),
                  sourceTableLines(bare.d, bare.solution, 299.7925f).end(),
                  [](const std::string& l) { return l.find("network") != std::string::npos; }));
}

}  // namespace
}  // namespace tarvo::solver
