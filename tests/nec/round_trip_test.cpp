// Export then import gives the description back, as far as a deck holds it (not the
// units, gauges or the stored percent of a placement that is not a junction); each
// exported deck runs in nec2c.
#include <gtest/gtest.h>

#include <cmath>

#include "description/rlc_loads.h"
#include "nec/deck_export.h"
#include "nec/deck_import.h"
#include "nec_test_support.h"
#include "solver/current_solution.h"

namespace tarvo::nec {
namespace {

using description::AntennaDescription;
using description::Point3;
using testing::wire;

// The tolerance is relative: 2e-6 of the larger magnitude, about 17 times the float epsilon, so a
// phase of 30 may be off by 6e-5. Two zeros pass with a tolerance of zero, while zero against a
// nonzero value fails, because the difference is then the whole value.
void expectNear(float a, float b, const char* what) {
  EXPECT_NEAR(a, b, 2e-6f * std::max(std::abs(a), std::abs(b))) << what;
}

// Here a is the original and b is what came back. Equality is exact except for source voltages and
// Laplace coefficients, which are recomputed on the way and go through expectNear. The size checks
// are ASSERTs because the loops index both vectors with the same i; a failed one leaves this
// function but not the test that called it.
void expectRestored(const AntennaDescription& a, const AntennaDescription& b) {
  EXPECT_EQ(a.title, b.title);
  EXPECT_EQ(a.frequencyMHz, b.frequencyMHz);
  EXPECT_EQ(a.groundType, b.groundType);
  if (a.groundType == description::GroundType::Real) {
    ASSERT_EQ(b.media.size(), 1u);
    EXPECT_EQ(a.media[0].conductivity, b.media[0].conductivity);
    EXPECT_EQ(a.media[0].dielectricConstant, b.media[0].dielectricConstant);
  }
  ASSERT_EQ(a.wires.size(), b.wires.size());
  for (std::size_t i = 0; i < a.wires.size(); ++i) {
    EXPECT_EQ(a.wires[i].end1, b.wires[i].end1);
    EXPECT_EQ(a.wires[i].end2, b.wires[i].end2);
    EXPECT_EQ(a.wires[i].diameter, b.wires[i].diameter);
    EXPECT_EQ(a.wires[i].segments, b.wires[i].segments);
  }
  ASSERT_EQ(a.sources.size(), b.sources.size());
  for (std::size_t i = 0; i < a.sources.size(); ++i) {
    EXPECT_EQ(a.sources[i].wireNumber, b.sources[i].wireNumber);
    EXPECT_EQ(a.sources[i].position, b.sources[i].position);
    EXPECT_EQ(a.sources[i].pulse, b.sources[i].pulse);
    // The type is checked on the result alone, since a source comes back from the deck as a
    // voltage source.
    EXPECT_EQ(b.sources[i].type, 'V');
    // The deck holds a voltage as real and imaginary parts, so amplitude and phase pass through a
    // polar to rectangular conversion and back, which can change the last digits.
    expectNear(a.sources[i].amplitude, b.sources[i].amplitude, "amplitude");
    expectNear(a.sources[i].phaseDeg, b.sources[i].phaseDeg, "phase");
  }
  ASSERT_EQ(a.loads.size(), b.loads.size());
  // A deck without loads has nothing that tells one load form from another, so the form is
  // compared only when there are loads, and then only as Laplace or not.
  if (!a.loads.empty()) {
    EXPECT_EQ(a.loadForm == 'S', b.loadForm == 'S');
  }
  for (std::size_t i = 0; i < a.loads.size(); ++i) {
    EXPECT_EQ(a.loads[i].wireNumber, b.loads[i].wireNumber);
    EXPECT_EQ(a.loads[i].position, b.loads[i].position);
    EXPECT_EQ(a.loads[i].pulse, b.loads[i].pulse);
    if (a.loadForm == 'S') {
      for (std::size_t k = 0; k < 6; ++k) {
        expectNear(a.loads[i].numerator[k], b.loads[i].numerator[k], "numerator");
        expectNear(a.loads[i].denominator[k], b.loads[i].denominator[k], "denominator");
      }
    } else {
      EXPECT_EQ(a.loads[i].resistance, b.loads[i].resistance);
      EXPECT_EQ(a.loads[i].reactance, b.loads[i].reactance);
    }
  }
  EXPECT_EQ(a.resistivity, b.resistivity);
  EXPECT_EQ(a.relativePermeability, b.relativePermeability);
  const auto& p = a.pattern;
  const auto& q = b.pattern;
  EXPECT_EQ(p.plotType, q.plotType);
  EXPECT_EQ(p.fixedAngle, q.fixedAngle);
  EXPECT_EQ(p.rangeMode, q.rangeMode);
  EXPECT_EQ(p.rangeStart, q.rangeStart);
  EXPECT_EQ(p.rangeStop, q.rangeStop);
  EXPECT_EQ(p.stepSize, q.stepSize);
}

// The position is in percent of the wire from end 1 and the phase is in degrees. The pulse is left
// to the placement.
description::Source voltage(int wireNumber, float position, float amplitude, float phase) {
  description::Source s;
  s.wireNumber = wireNumber;
  s.position = position;
  s.amplitude = amplitude;
  s.phaseDeg = phase;
  s.type = 'V';
  return s;
}

// Fills only the Laplace coefficients, so the description that takes the load must have loadForm
// 'S'.
description::Load load(int wireNumber, float position, const description::LaplaceCoefficients& k) {
  description::Load l;
  l.wireNumber = wireNumber;
  l.position = position;
  l.numerator = k.numerator;
  l.denominator = k.denominator;
  return l;
}

// A bent dipole over perfect ground with R + jX loads, copper wire and part of an
// elevation pattern.
AntennaDescription bentDipole() {
  AntennaDescription d;
  // The defaults bring a source of their own, so the lists that matter here are assigned whole
  // below rather than appended to.
  description::setNewDescriptionDefaults(d);
  d.title = "Bent dipole";
  d.frequencyMHz = 50.1f;
  d.groundType = description::GroundType::Perfect;
  d.media.clear();
  d.wires = {wire({-1.5f, 0, 6}, {0, 0, 6.5f}, 10, 0.002f),
             wire({0, 0, 6.5f}, {1.5f, 0.2f, 6}, 10, 0.002f)};
  d.sources = {voltage(2, 0, 2, 30)};
  description::Load a;
  a.wireNumber = 1;
  // With 10 segments a junction lies at each 10 percent, so 50 and 70 are junctions 5 and 7. A
  // position between junctions would not come back as the same percent.
  a.position = 50;
  a.resistance = 12.5f;
  a.reactance = -30;
  description::Load b = a;
  b.wireNumber = 2;
  b.position = 70;
  b.reactance = 44.25f;
  d.loads = {a, b};
  d.loadForm = 'Z';
  d.resistivity = description::kCopperResistivity;
  d.pattern.plotType = description::PlotType::Elevation;
  d.pattern.fixedAngle = 45;
  d.pattern.rangeMode = 'P';
  // The range must be a whole number of steps, because the deck holds a point count and not the
  // stop angle: 10 to 80 by 2 is 36 points, which gives back 80 exactly.
  d.pattern.rangeStart = 10;
  d.pattern.rangeStop = 80;
  d.pattern.stepSize = 2;
  return d;
}

// A trap vertical over real ground with Laplace loads of each plain kind, and an azimuth
// pattern of part of the circle.
AntennaDescription trapVertical() {
  AntennaDescription d;
  description::setNewDescriptionDefaults(d);
  d.title = "Trap vertical";
  d.frequencyMHz = 14.1f;
  d.groundType = description::GroundType::Real;
  d.media = {description::Medium{0.01f, 20, 0, 0, {}}};
  // The wires share the point at 5.2 m and the first starts on the ground, so the source at 0
  // percent of wire 1 feeds the base. Wire 1 has segments of 0.2 m, which the refusal cases below
  // rely on.
  d.wires = {wire({0, 0, 0}, {0, 0, 5.2f}, 26, 0.025f), wire({0, 0, 5.2f}, {0, 0, 8}, 14, 0.02f)};
  d.sources = {voltage(1, 0, 1, 0)};
  // Positions are junctions written as percent: 100 * 20 / 26 is junction 20 of wire 1, and 50
  // percent of it is junction 13. The import must keep the order, as expectRestored compares the
  // loads index by index. The second entry is the one the Laplace test below replaces.
  d.loads = {load(2, 0, description::parallelCoefficients(0, 1.2e-6f, 1.0e-10f)),
             load(1, 50, description::seriesCoefficients(3, 0, 4.7e-11f)),
             load(1, 100.0f * 20 / 26, description::parallelCoefficients(5000, 2e-6f, 0)),
             load(2, 50, description::parallelCoefficients(2200, 3e-6f, 1e-11f)),
             load(2, 100.0f * 10 / 14, description::seriesCoefficients(1.5f, 2.2e-6f, 6.8e-11f))};
  d.loadForm = 'S';
  d.pattern.plotType = description::PlotType::Azimuth;
  d.pattern.fixedAngle = 15;
  d.pattern.rangeMode = 'P';
  // 90 to 270 by 3 is 60 whole steps, so the stop angle survives being written as 61 points.
  d.pattern.rangeStart = 90;
  d.pattern.rangeStop = 270;
  d.pattern.stepSize = 3;
  return d;
}

// The parameter is a function, so a description is built, and a deck file read, when its test runs
// and not when the tests are registered.
class RoundTrip : public ::testing::TestWithParam<AntennaDescription (*)()> {};

TEST_P(RoundTrip, ExportThenImportRestoresTheDescription) {
  AntennaDescription original = GetParam()();
  const solver::PulseLayout layout = solver::buildPulseLayout(original);
  // Placement gives the original the pulse numbers that expectRestored compares with those of the
  // import; the descriptions built by hand carry none of their own.
  solver::placeAll(original, layout);
  const DeckExport exported = exportDeck(original);
  ASSERT_TRUE(exported.ok()) << exported.refusals[0];
  // A note tells of something the deck could not hold as it was, so a lossless round trip must
  // have none.
  EXPECT_TRUE(exported.notes.empty());
  const DeckImport imported = importDeck(exported.deck);
  ASSERT_TRUE(imported.ok()) << imported.refusals[0].text;
  expectRestored(original, imported.description);
  EXPECT_TRUE(testing::nec2cImpedance(exported.deck).has_value()) << exported.deck;
}

// The original is itself an import here, so the round trip runs import, export and import again on
// a deck that was not written by the exporter.
AntennaDescription importedDipole() {
  return importDeck(testing::readDeckFile("dipole.nec")).description;
}
AntennaDescription importedYagi() {
  return importDeck(testing::readDeckFile("yagi.nec")).description;
}
AntennaDescription importedVertical() {
  return importDeck(testing::readDeckFile("loaded_vertical.nec")).description;
}

INSTANTIATE_TEST_SUITE_P(TestAntennas, RoundTrip,
                         ::testing::Values(&importedDipole, &importedYagi, &importedVertical,
                                           &bentDipole, &trapVertical));

TEST(Export, ALaplaceLoadThatIsNoPlainCircuitIsWrittenAtTheDesignFrequency) {
  AntennaDescription d = trapVertical();
  // Replaces the load at the centre of wire 1 with coefficients that fit no plain circuit; the
  // other four loads stay as they were.
  d.loads[1].numerator = {1, 2e-7f, 3e-15f, 0, 0, 0};
  d.loads[1].denominator = {1, 1e-8f, 0, 0, 0, 0};
  const solver::PulseLayout layout = solver::buildPulseLayout(d);
  solver::placeAll(d, layout);
  const DeckExport exported = exportDeck(d);
  ASSERT_TRUE(exported.ok());
  ASSERT_EQ(exported.notes.size(), 1u);
  EXPECT_NE(exported.deck.find(
                "CM Load 2 is no plain series or parallel RLC: written as R + jX at 14.1 MHz."),
            std::string::npos);
  AntennaDescription atFrequency = d;
  // Both descriptions are reduced to R and X by the same call at the same frequency. The
  // coefficients themselves cannot be compared, since the deck holds only the load's value at 14.1
  // MHz. The copy leaves d as it was exported.
  solver::evaluateLaplaceLoads(atFrequency, description::frequencyValues(d.frequencyMHz).omega);
  // Load 2 sits on segment 14 of wire 1 (its junction 13, the centre).
  const DeckImport imported = importDeck(exported.deck);
  ASSERT_TRUE(imported.ok()) << imported.refusals[0].text << exported.deck;
  AntennaDescription back = imported.description;
  solver::evaluateLaplaceLoads(back, description::frequencyValues(d.frequencyMHz).omega);
  EXPECT_NEAR(back.loads[1].resistance, atFrequency.loads[1].resistance, 1e-3f);
  EXPECT_NEAR(back.loads[1].reactance, atFrequency.loads[1].reactance, 1e-3f);
  EXPECT_TRUE(testing::nec2cImpedance(exported.deck).has_value());
}

TEST(Export, ThePatternCardHoldsThePointsOfThePattern) {
  // 10 to 81 by 3: the pattern has round(71 / 3 + 1) = 25 points, 10 to 82.
  AntennaDescription d = bentDipole();
  d.pattern.rangeStop = 81;
  d.pattern.stepSize = 3;
  const DeckExport exported = exportDeck(d);
  ASSERT_TRUE(exported.ok());
  // NEC counts theta down from the zenith, so elevation 10 is written as theta 80 and the step is
  // negative. The last of the 25 points is 80 - 24 * 3 = 8, which is elevation 82.
  EXPECT_NE(exported.deck.find("RP 0 25 1 0 80 45 -3 0\n"), std::string::npos) << exported.deck;
}

TEST(Export, ASourceOnAJunctionPulseRunningAgainstItsWireIsWrittenWithItsSense) {
  // Wire 1 and 2 meet end 1 to end 1; the source named on wire 1 sits on wire 2's junction
  // pulse, whose current runs against wire 1: on segment 1 of wire 1 it is -V in NEC.
  AntennaDescription d = bentDipole();
  d.wires[0] = wire({0, 0, 6.5f}, {-1.5f, 0, 6}, 10, 0.002f);
  d.sources = {voltage(1, 0, 2, 30)};
  const DeckExport exported = exportDeck(d);
  ASSERT_TRUE(exported.ok()) << exported.refusals[0];
  // 2 V at 30 degrees is 1.732 + j1; the reversed sense negates both parts.
  EXPECT_NE(exported.deck.find("EX 0 1 1 0 -1.7320508075688774 -0.9999999999999999\n"),
            std::string::npos)
      << exported.deck;
  const DeckImport imported = importDeck(exported.deck);
  ASSERT_TRUE(imported.ok());
  // The import has to undo the reversal: reading the card as it stands would give -150 degrees
  // instead of 30.
  EXPECT_NEAR(imported.description.sources[0].phaseDeg, 30, 1e-4f);
  EXPECT_FLOAT_EQ(imported.description.sources[0].amplitude, 2);
}

TEST(Export, ATitleWithControlBytesStaysOneCommentCard) {
  // A damaged description file can hold any byte in its title; a line end must not start
  // a card of its own.
  AntennaDescription d = bentDipole();
  d.title = "Two\nGW 9 1 0 0 0 0 0 1 .001\r";
  const DeckExport exported = exportDeck(d);
  ASSERT_TRUE(exported.ok());
  // Searching backwards from position 0 makes this a test of how the deck starts. The line feed
  // has become a space, the trailing carriage return is gone, and CE follows directly.
  EXPECT_EQ(exported.deck.rfind("CM Two GW 9 1 0 0 0 0 0 1 .001\nCE\n", 0), 0u) << exported.deck;
}

TEST(Export, ASingleCurrentSourceIsWrittenAsAVoltageSourceWithANote) {
  AntennaDescription d;
  description::setNewDescriptionDefaults(d);  // one current source, on wire 2 at 0 percent
  const DeckExport exported = exportDeck(d);
  ASSERT_TRUE(exported.ok());
  EXPECT_EQ(exported.notes.size(), 2u);
  EXPECT_NE(exported.deck.find("CM The current source is written as a voltage source"),
            std::string::npos);
  EXPECT_NE(exported.deck.find("EX 0 2 1 0 1 0\n"), std::string::npos) << exported.deck;
}

// One way to make trapVertical impossible to export: change alters a fresh copy, and reason is a
// part of the text expected in the first refusal.
struct Refusal {
  const char* what;
  void (*change)(AntennaDescription&);
  const char* reason;
};

class ExportRefusal : public ::testing::TestWithParam<Refusal> {};

// The unchanged trapVertical exports in the RoundTrip tests, so a refusal here comes from the
// change alone. The deck must stay empty, so that no partial deck is left to be used.
TEST_P(ExportRefusal, WritesNothing) {
  AntennaDescription d = trapVertical();
  GetParam().change(d);
  const DeckExport exported = exportDeck(d);
  ASSERT_FALSE(exported.ok());
  EXPECT_TRUE(exported.deck.empty());
  EXPECT_NE(exported.refusals[0].find(GetParam().reason), std::string::npos)
      << exported.refusals[0];
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExportRefusal,
    ::testing::Values(
        Refusal{"three media",
                [](AntennaDescription& d) {
                  d.media.push_back({0.001f, 5, 30, 0, {}});
                  d.media.push_back({0.01f, 10, 60, 0, {}});
                },
                "more media than a deck holds"},
        Refusal{"a second medium above the first",
                [](AntennaDescription& d) {
                  d.media.push_back({0.001f, 5, 30, 2, {}});
                },
                "at or below medium 1"},
        Refusal{"radials",
                [](AntennaDescription& d) {
                  d.radials = {16, 0.002f, -1};
                },
                "radial ground screen"},
        Refusal{"current source among two",
                [](AntennaDescription& d) {
                  // The helper makes a voltage source, so the type is set afterwards. A current
                  // source on its own is exported with a note, as tested above; it is the second
                  // source that makes it a refusal.
                  d.sources.push_back(voltage(2, 50, 1, 0));
                  d.sources[1].type = 'I';
                },
                "current sources"},
        Refusal{"source on an open end",
                [](AntennaDescription& d) { d.sources[0] = voltage(2, 100, 1, 0); },
                "open wire end"},
        Refusal{"ends NEC would join", [](AntennaDescription& d) { d.wires[1].end1.y = 1e-5f; },
                "end 1 of wire 2 lies .00001 m from end 2 of wire 1, which NEC joins it to"},
        Refusal{"an end on a junction inside another wire",
                [](AntennaDescription& d) {
                  // The height 2.6 m is 13 segments of 0.2 m up wire 1, exactly on the junction
                  // between segments 13 and 14.
                  d.wires.push_back(wire({0, 0, 2.6f}, {1, 0, 2.6f}, 5));
                },
                "end 1 of wire 3 meets wire 1 between its segments 13 and 14"},
        Refusal{"a pulse no segment maps onto",
                [](AntennaDescription& d) {
                  // Wire 1 of 26 segments is joined at both ends; its junction 25 has no
                  // segment.
                  d.loads.push_back(
                      load(1, 100.0f * 25 / 26, description::seriesCoefficients(1, 0, 0)));
                },
                "no NEC segment maps onto"}));

}  // namespace
}  // namespace tarvo::nec
