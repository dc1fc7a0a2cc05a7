#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <complex>
#include <limits>
#include <string>
#include <vector>

#include "solver/network_fixtures.h"
#include "solver/network_placement.h"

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

#define REPORT(what, tarvo, nec)                                                       \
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
    const auto nec =
        runNec2c(withValues(kDipoleOnQuarterWaveLine, std::to_string(z0), std::to_string(halfWave)));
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

const char* kMonopoleWithStub = R"(CM quarter-wave vertical over perfect ground, shorted stub at the feed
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

}  // namespace
}  // namespace tarvo::solver
