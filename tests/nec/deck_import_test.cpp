/*
 * Feeds NEC decks, read from files or written out in the tests, to importDeck and checks the
 * antenna description, the notes and the refusals that come back. A refusal makes ok() false; a
 * note goes with an import that succeeded, and both name the line of the card, counted from 1 with
 * the comment cards included. Many expected numbers rest on the move from NEC's segments to
 * pulses, which sit on the junctions between segments: a wire with two free ends has one pulse
 * less than segments, and an end joined to a wire or to the ground adds one. Two tables at the end
 * cover pattern cards and damaged decks.
 */
#include "nec/deck_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "description/derived_values.h"
#include "nec_test_support.h"
#include "solver/current_solution.h"

namespace tarvo::nec {
namespace {

TEST(DeckImport, DipoleInFreeSpace) {
  const DeckImport r = importDeck(testing::readDeckFile("dipole.nec"));
  ASSERT_TRUE(r.ok());
  const auto& d = r.description;
  EXPECT_EQ(d.title, "Half-wave dipole, 14.2 MHz");
  EXPECT_FLOAT_EQ(d.frequencyMHz, 14.2f);
  EXPECT_EQ(d.groundType, description::GroundType::FreeSpace);
  EXPECT_TRUE(d.media.empty());
  ASSERT_EQ(d.wires.size(), 1u);
  EXPECT_EQ(d.wires[0].end1, (description::Point3{0, -5.1f, 10}));
  EXPECT_EQ(d.wires[0].end2, (description::Point3{0, 5.1f, 10}));
  EXPECT_FLOAT_EQ(d.wires[0].diameter, 0.002f);  // twice the radius
  EXPECT_EQ(d.wires[0].segments, 21);
  EXPECT_EQ(d.wires[0].gauge, -1);
  ASSERT_EQ(d.sources.size(), 1u);
  // Segment 11 of 21: the junction towards end 1, the 10th of the wire's 20 pulses.
  EXPECT_EQ(d.sources[0].wireNumber, 1);
  // A position is a percentage of the wire's length from end 1: 10 of 21 segments is about 47.6.
  EXPECT_FLOAT_EQ(d.sources[0].position, 100.0f * 10 / 21);
  EXPECT_EQ(d.sources[0].pulse, 10);
  EXPECT_EQ(d.sources[0].type, 'V');
  EXPECT_FLOAT_EQ(d.sources[0].amplitude, 1);
  EXPECT_FLOAT_EQ(d.sources[0].phaseDeg, 0);
  EXPECT_TRUE(d.loads.empty());
  EXPECT_EQ(d.resistivity, 0);
  EXPECT_EQ(d.pulseCount, 20);
  // RP 0 1 73 ... 60 0 0 5: an azimuth pattern at 30 degrees elevation, the full circle.
  EXPECT_EQ(d.pattern.plotType, description::PlotType::Azimuth);
  // NEC measures theta down from the zenith, so its 60 degrees become an elevation of 90 - 60 =
  // 30.
  EXPECT_FLOAT_EQ(d.pattern.fixedAngle, 30);
  EXPECT_EQ(d.pattern.rangeMode, 'F');
  EXPECT_FLOAT_EQ(d.pattern.rangeStart, 0);
  EXPECT_FLOAT_EQ(d.pattern.rangeStop, 360);
  EXPECT_FLOAT_EQ(d.pattern.stepSize, 5);
  EXPECT_TRUE(r.notes.empty());
  EXPECT_FALSE(r.sweep.has_value());
}

TEST(DeckImport, YagiSourceOnTheDrivenElement) {
  const DeckImport r = importDeck(testing::readDeckFile("yagi.nec"));
  ASSERT_TRUE(r.ok());
  const auto& d = r.description;
  EXPECT_EQ(d.title, "3-element Yagi, 28.5 MHz");  // the first comment card
  ASSERT_EQ(d.wires.size(), 3u);
  EXPECT_EQ(d.wires[2].end1, (description::Point3{1.6f, -2.3f, 0}));
  EXPECT_FLOAT_EQ(d.wires[2].diameter, 0.0127f);
  ASSERT_EQ(d.sources.size(), 1u);
  EXPECT_EQ(d.sources[0].wireNumber, 2);
  // Pulse numbers run on from wire to wire: the first wire has 20, and the source sits on the 10th
  // of the second.
  EXPECT_EQ(d.sources[0].pulse, 20 + 10);
  EXPECT_EQ(d.pattern.plotType, description::PlotType::Azimuth);
  EXPECT_FLOAT_EQ(d.pattern.fixedAngle, 0);
}

TEST(DeckImport, LoadedVerticalOverRealGround) {
  const DeckImport r = importDeck(testing::readDeckFile("loaded_vertical.nec"));
  ASSERT_TRUE(r.ok());
  const auto& d = r.description;
  EXPECT_EQ(d.title, "Loaded vertical, real ground");
  EXPECT_EQ(d.groundType, description::GroundType::Real);
  ASSERT_EQ(d.media.size(), 1u);
  EXPECT_FLOAT_EQ(d.media[0].conductivity, 0.005f);
  EXPECT_FLOAT_EQ(d.media[0].dielectricConstant, 13);
  EXPECT_EQ(d.media[0].boundaryCoord, 0);
  EXPECT_EQ(d.radials.count, 0);
  // The source on segment 1, which touches the ground: the ground pulse at the base.
  ASSERT_EQ(d.sources.size(), 1u);
  // The ground pulse counts as the wire's first and moves the others up by one. That is why the
  // load below, at the 10th junction, has pulse 11, while the dipole's source at its 10th junction
  // has pulse 10.
  EXPECT_EQ(d.sources[0].pulse, 1);
  EXPECT_FLOAT_EQ(d.sources[0].position, 0);
  // The coil on segment 11 of 40: the junction 10 segments up, 25 percent.
  ASSERT_EQ(d.loads.size(), 1u);
  EXPECT_EQ(d.loadForm, 'S');
  EXPECT_FLOAT_EQ(d.loads[0].position, 25);
  EXPECT_EQ(d.loads[0].pulse, 11);
  // Coefficients of a ratio of polynomials in s, lowest power first: (1 + 4.8e-6 s) / 1 is 1 ohm
  // in series with 4.8 microhenries.
  const std::array<float, 6> numerator{1, 4.8e-6f, 0, 0, 0, 0};
  const std::array<float, 6> denominator{1, 0, 0, 0, 0, 0};
  EXPECT_EQ(d.loads[0].numerator, numerator);
  EXPECT_EQ(d.loads[0].denominator, denominator);
  // LD 5: copper as the wire material.
  EXPECT_FLOAT_EQ(d.resistivity, static_cast<float>(1 / 5.8e7));
  EXPECT_EQ(d.relativePermeability, 1.0f);
  // A stepped FR: the first frequency, and the sweep beside the description.
  EXPECT_FLOAT_EQ(d.frequencyMHz, 7);
  // The description holds a single frequency, so the steps are handed over separately: 11
  // frequencies from 7 MHz, 0.01 apart, end at 7.1 MHz. The note on the FR card tells the user
  // about it.
  ASSERT_TRUE(r.sweep.has_value());
  EXPECT_FLOAT_EQ(r.sweep->startMHz, 7);
  EXPECT_FLOAT_EQ(r.sweep->stepMHz, 0.01f);
  EXPECT_EQ(r.sweep->count, 11);
  ASSERT_EQ(r.notes.size(), 1u);
  EXPECT_EQ(r.notes[0].line, 10);
  EXPECT_EQ(r.notes[0].card, "FR");
  // RP 0 37 1 ... 90 0 -5 0: an elevation pattern from the horizon over the zenith.
  EXPECT_EQ(d.pattern.plotType, description::PlotType::Elevation);
  EXPECT_FLOAT_EQ(d.pattern.fixedAngle, 0);
  EXPECT_EQ(d.pattern.rangeMode, 'F');
  // 37 angles 5 degrees apart span 36 * 5 = 180 degrees, from one horizon to the other.
  EXPECT_FLOAT_EQ(d.pattern.rangeStop, 180);
}

TEST(DeckImport, UnsupportedCardsAreRefusedWithTheirLines) {
  const DeckImport r = importDeck(testing::readDeckFile("unsupported.nec"));
  EXPECT_FALSE(r.ok());
  // Two refusals from one deck: the import reads on after the first, so the user sees both faults
  // at once, in the order of their lines.
  ASSERT_EQ(r.refusals.size(), 2u);
  EXPECT_EQ(r.refusals[0].line, 5);
  EXPECT_EQ(r.refusals[0].card, "SP");
  EXPECT_NE(r.refusals[0].text.find("surface patches"), std::string::npos);
  EXPECT_EQ(r.refusals[1].line, 8);
  EXPECT_EQ(r.refusals[1].card, "EX");
  EXPECT_NE(r.refusals[1].text.find("plane wave"), std::string::npos);
}

// If a refused GE card did not end the geometry, the EX card after it would be refused as well,
// for coming before GE. Hence the check for exactly one refusal. The three cards fail for
// different reasons: a value that is not accepted, a letter, and ten fields where nine are
// allowed.
TEST(DeckImport, ARefusedGeCardStillEndsTheGeometry) {
  for (const char* ge : {"GE 2", "GE x", "GE 0 0 0 0 0 0 0 0 0 0"}) {
    const DeckImport r = importDeck(std::string("CE\nGW 1 11 0 0 -0.25 0 0 0.25 0.0005\n") + ge +
                                    "\nEX 0 1 6 0 1 0\nEN\n");
    ASSERT_EQ(r.refusals.size(), 1u) << ge << ": " << r.refusals.back().text;
    EXPECT_EQ(r.refusals[0].line, 3);
    EXPECT_EQ(r.refusals[0].card, "GE");
  }
}

TEST(DeckImport, FreeFormatVariantsReadAlike) {
  const std::string plain =
      "CM x\nCE\nGW 1 11 0 0 -0.25 0 0 0.25 0.0005\nGE 0\nEX 0 1 6 0 1.0 0\nFR 0 1 0 0 299.7925 "
      "0\nEN\n";
  // The first variant has commas and CR LF line ends. The second has lower case, a tab, a blank
  // line, exponents and trailing fields left out. The third has a card name run together with its
  // first number, a comma followed by a blank, an indented card and text after EN. They must give
  // the same antenna as the plain deck.
  const std::vector<std::string> variants{
      "CM "
      "x\r\nCE\r\nGW,1,11,0,0,-0.25,0,0,0.25,0.0005\r\nGE,0\r\nEX,0,1,6,0,1.0,0\r\nFR,0,1,0,0,299."
      "7925,"
      "0\r\nEN\r\n",
      "cm x\nce\ngw\t1  11 0. 0 -.25 0 0 +0.25 5E-4\n\nge\nex 0 1 6 0 1\nfr 0 1 0 0 "
      "2.997925e2\nen\n",
      "CM x\nCE\nGW1 11 0 0 -0.25, 0 0 0.25 0.0005\n  GE 0\nEX 0 1 6 0 1.0 0\nFR 0 1 0 0 299.7925 "
      "0\nEN\nGA "
      "garbage after EN\n",
      // NEC's fixed layout, every field written and the unused ones as zeros.
      "CM x\nCE\nGW 1 11 0 0 -.25 0 0 .25 .0005\nGS 0 0 1 0 0 0 0 0 0\nGE 0 0 0 0 0 0 0 0 0\n"
      "EX 0 1 6 0 1 0 0 0 0 0\nFR 0 1 0 0 299.7925 0 0 0 0 0\nEN 0 0 0 0 0 0 0 0 0 0\n"};
  const DeckImport expected = importDeck(plain);
  ASSERT_TRUE(expected.ok());
  for (const std::string& deck : variants) {
    const DeckImport r = importDeck(deck);
    // The text after << is built only when the check fails, so refusals[0] is not touched on a
    // good import.
    ASSERT_TRUE(r.ok()) << deck << r.refusals[0].text;
    // Exact equality holds because the variants spell the same numbers: 5E-4 and 0.0005 read as
    // one value.
    EXPECT_EQ(r.description.wires[0].end1, expected.description.wires[0].end1);
    EXPECT_EQ(r.description.wires[0].end2, expected.description.wires[0].end2);
    EXPECT_EQ(r.description.wires[0].diameter, expected.description.wires[0].diameter);
    EXPECT_EQ(r.description.sources[0].pulse, expected.description.sources[0].pulse);
    EXPECT_EQ(r.description.frequencyMHz, expected.description.frequencyMHz);
  }
}

TEST(DeckImport, EndsNecJoinsAreJoined) {
  // NEC joins wire ends closer than a thousandth of a segment, and with GE 1 puts an end
  // that close to z = 0 on the ground: the import moves the end there, one pulse more.
  const std::string halves = "GW 1 20 0 -5.1 10 0 0 10 .001\nGW 2 20 ";
  // Goes after a vertical wire of 20 segments, each 0.26 m, whose foot is 0.0001 m above or below
  // the ground. Its 19 pulses, the ground pulse, the 4 of this top wire and the junction between
  // them make 25. The foot below the ground must be lifted to z = 0, not refused as a wire under
  // the ground.
  const std::string vertical = "GW 2 5 0 0 5.2 0 1 5.2 .001\nGE 1\nGN 1\n";
  struct Case {
    std::string geometry;
    int wire;  // 1-based
    bool end1;
    description::Point3 joinedAt;
    int pulses;
  };
  for (const Case& c :
       {Case{halves + "0 .00001 10 0 5.1 10 .001\nGE 0\n", 2, true, {0, 0, 10}, 39},
        Case{halves + "0 5.1 10 -.0001 0 10.0001 .001\nGE 0\n", 2, false, {0, 0, 10}, 39},
        Case{"GW 1 20 0 0 .0001 0 0 5.2 .001\n" + vertical, 1, true, {0, 0, 0}, 25},
        Case{"GW 1 20 0 0 -.0001 0 0 5.2 .001\n" + vertical, 1, true, {0, 0, 0}, 25}}) {
    const DeckImport r =
        importDeck("CE\n" + c.geometry + "EX 0 1 1 0 1 0\nEX 0 2 1 0 1 0\nFR 0 1 0 0 14.2 0\nEN\n");
    ASSERT_TRUE(r.ok()) << c.geometry << r.refusals[0].text;
    // Wire numbers count from 1, the vector from 0.
    const auto& w = r.description.wires[static_cast<std::size_t>(c.wire - 1)];
    EXPECT_EQ(c.end1 ? w.end1 : w.end2, c.joinedAt) << c.geometry;
    EXPECT_EQ(r.description.pulseCount, c.pulses) << c.geometry;
    ASSERT_FALSE(r.notes.empty()) << c.geometry;
    EXPECT_EQ(r.notes[0].line, c.wire + 1) << c.geometry;
    EXPECT_NE(r.notes[0].text.find("joins"), std::string::npos) << r.notes[0].text;
  }
}

TEST(DeckImport, AGroundEndThatNecLeavesOpenIsNoted) {
  // Only GE 1 joins wire ends to the ground in NEC; TARVO joins them over any ground.
  for (const char* ge : {"GE 0", "GE -1", "GE 1"}) {
    const DeckImport r = importDeck(std::string("CE\nGW 1 20 0 0 0 0 0 5.2 .001\n") + ge +
                                    "\nGN 1\nEX 0 1 1 0 1 0\nFR 0 1 0 0 14.2 0\nEN\n");
    ASSERT_TRUE(r.ok()) << ge;
    EXPECT_EQ(r.description.sources[0].pulse, 1) << ge;  // the ground pulse
    // With GE 1 NEC joins the end as well, so the two programs agree and there is nothing to note.
    // The other two cards give the same pulse 1 but a different antenna in NEC, which the user has
    // to be told.
    if (std::string(ge) == "GE 1") {
      EXPECT_TRUE(r.notes.empty()) << ge;
      continue;
    }
    ASSERT_EQ(r.notes.size(), 1u) << ge;
    EXPECT_EQ(r.notes[0].line, 2);
    EXPECT_EQ(r.notes[0].text,
              std::string(ge) +
                  " leaves this wire's end on the ground unjoined in NEC; TARVO joins it to "
                  "the ground");
  }
}

TEST(DeckImport, ASourceKeepsNecsSenseOnAJunctionPulseRunningAgainstItsWire) {
  // Wires 1 and 2 meet end 1 to end 1; the junction pulse belongs to wire 2 and runs along
  // it, so against wire 1: NEC's source on segment 1 of wire 1 drives it with -V. Beside it
  // a parallel dipole fed in the sense of its wire: the pair is fed in antiphase.
  const DeckImport r = importDeck(
      "CE\nGW 1 10 0 0 10 0 -2.55 10 .001\nGW 2 10 0 0 10 0 2.55 10 .001\nGW 3 20 2 -2.55 10 2 "
      "2.55 10 .001\n"
      "GE 0\nEX 0 1 1 0 1 0\nEX 0 3 10 0 1 .5\nFR 0 1 0 0 28 0\nEN\n");
  ASSERT_TRUE(r.ok());
  const auto& s = r.description.sources;
  ASSERT_EQ(s.size(), 2u);
  EXPECT_FLOAT_EQ(s[0].amplitude, 1);
  // The sign change appears as half a turn of phase with the amplitude kept positive. Both +180
  // and -180 mean -V, so the sign of the angle is left open.
  EXPECT_FLOAT_EQ(std::abs(s[0].phaseDeg), 180);
  // The EX card gives the voltage as real and imaginary parts: 1 + 0.5j has the amplitude
  // sqrt(1.25), about 1.118, and the phase atan(0.5), about 26.57 degrees. This source runs along
  // its own wire, so nothing is turned round.
  EXPECT_FLOAT_EQ(s[1].amplitude, std::hypot(1.0f, 0.5f));
  EXPECT_NEAR(s[1].phaseDeg, 26.565051f, 1e-4f);
}

TEST(DeckImport, WireConductivityOverSeveralCards) {
  // One LD 5 per wire covers the structure as one card does; a segment given it twice
  // has both losses in NEC, which one wire material cannot hold.
  const std::string wires =
      "CE\nGW 1 9 0 0 -1 0 0 1 .001\nGW 2 9 1 0 -1 1 0 1 .001\nGE 0\nEX 0 1 5 0 1 0\n";
  const DeckImport split = importDeck(wires + "LD 5 1 0 0 5.8e7\nLD 5 2 0 0 5.8e7\nEN\n");
  ASSERT_TRUE(split.ok()) << split.refusals[0].text;
  // The card gives a conductivity and the description holds its inverse, 1 / 5.8e7 or about
  // 1.72e-8 ohm metres, divided as doubles and then rounded to a single. The exact comparison
  // depends on doing it in that order.
  EXPECT_EQ(split.description.resistivity, static_cast<float>(1 / 5.8e7));
  const DeckImport twice = importDeck(wires + "LD 5 0 0 0 5.8e7\nLD 5 1 0 0 5.8e7\nEN\n");
  ASSERT_EQ(twice.refusals.size(), 1u);
  EXPECT_EQ(twice.refusals[0].line, 7);
  EXPECT_NE(twice.refusals[0].text.find("a second time"), std::string::npos)
      << twice.refusals[0].text;
}

TEST(DeckImport, TagsScalingAndAbsoluteSegments) {
  // Tag 7 stands on two wires of 9 segments, so a segment number given with that tag counts
  // through both: the 10th is 10 - 9 = 1 on the second wire. With tag 0 the LD card counts through
  // the whole structure, where the third wire starts at 9 + 9 + 1 = 19. The GS card scales the
  // radii along with the coordinates.
  const DeckImport r = importDeck(
      "CM in inches\nCE\n"
      "GW 7 9 -100 0 400 0 0 410 .5\n"
      "GW 7 9 0 0 410 100 0 400 .5\n"
      "GW 0 3 0 50 400 0 60 400 .5\n"
      "GS 0 0 .0254\n"
      "GE 0\n"
      "EX 0 7 10 0 0 2\n"
      "LD 4 0 19 21 10 -5\n"
      "EN\n");
  ASSERT_TRUE(r.ok()) << r.refusals[0].text;
  const auto& d = r.description;
  ASSERT_EQ(d.wires.size(), 3u);
  // The scaling is repeated here in double and rounded once at the end, so that the exact
  // comparison holds.
  EXPECT_EQ(d.wires[0].end1, (description::Point3{static_cast<float>(-100 * 0.0254), 0,
                                                  static_cast<float>(400 * 0.0254)}));
  // A radius of half an inch is a diameter of one inch.
  EXPECT_FLOAT_EQ(d.wires[0].diameter, 0.0254f);
  // The 10th segment of tag 7 is segment 1 of the second wire: the junction pulse at the apex.
  ASSERT_EQ(d.sources.size(), 1u);
  EXPECT_EQ(d.sources[0].wireNumber, 2);
  EXPECT_FLOAT_EQ(d.sources[0].position, 0);
  EXPECT_FLOAT_EQ(d.sources[0].amplitude, 2);
  // The card's real part is 0 and its imaginary part 2, which is amplitude 2 at 90 degrees.
  EXPECT_FLOAT_EQ(d.sources[0].phaseDeg, 90);
  // Absolute segments 19 to 21: the three segments of the untagged wire, one load each;
  // the wire's 2 pulses take them as its junctions 1, 1 and 2.
  ASSERT_EQ(d.loads.size(), 3u);
  // Loads given purely as R + jX keep the form 'Z'. One RLC load in the deck puts them in the form
  // 'S', as the next test shows.
  EXPECT_EQ(d.loadForm, 'Z');
  EXPECT_EQ(d.loads[0].wireNumber, 3);
  EXPECT_FLOAT_EQ(d.loads[0].position, 100.0f / 3);
  // A segment takes the junction towards end 1, so segment 2 of this wire gets junction 1. Segment
  // 1 has a free end there with no pulse on it and falls back to junction 1 too, which puts two
  // loads on one pulse.
  EXPECT_FLOAT_EQ(d.loads[1].position, 100.0f / 3);
  EXPECT_FLOAT_EQ(d.loads[2].position, 200.0f / 3);
  EXPECT_FLOAT_EQ(d.loads[2].resistance, 10);
  EXPECT_FLOAT_EQ(d.loads[2].reactance, -5);
  // The deck has no FR card, so the default frequency applies.
  EXPECT_FLOAT_EQ(d.frequencyMHz, kNecDefaultFrequencyMHz);
}

// The description has one load form for its whole list, so beside an RLC load the 5 - 40j ohms
// must become a circuit as well: 5 ohms in series with a capacitor. At 100 MHz a reactance of -40
// ohms takes about 39.8 pF. The match holds at the deck's frequency and drifts away from it, hence
// the note.
TEST(DeckImport, RPlusJXBesideRlcLoadsMatchesAtTheFrequency) {
  const DeckImport r = importDeck(
      "CE\nGW 1 10 0 0 -1 0 0 1 .001\nGE 0\nEX 0 1 5 0 1 0\n"
      "LD 0 1 3 3 0 1e-6 0\nLD 4 1 7 7 5 -40\nFR 0 1 0 0 100 0\nEN\n");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.description.loadForm, 'S');
  ASSERT_EQ(r.description.loads.size(), 2u);
  // A copy, because evaluateLaplaceLoads writes the resistance and reactance into the description
  // it is given and r is const.
  description::AntennaDescription d = r.description;
  solver::evaluateLaplaceLoads(d, description::frequencyValues(100).omega);
  EXPECT_NEAR(d.loads[1].resistance, 5, 1e-4);
  EXPECT_NEAR(d.loads[1].reactance, -40, 1e-3);
  ASSERT_EQ(r.notes.size(), 1u);
  EXPECT_EQ(r.notes[0].line, 6);
  EXPECT_NE(r.notes[0].text.find("series R and C"), std::string::npos);
}

// One RP card and the settings it must give. fixedAngle is the azimuth of an elevation cut ('E')
// and the elevation of an azimuth cut ('A'). rangeMode is 'F' when the cut covers the full range,
// which for an elevation is 360 degrees in free space and 180 over ground, and 'P' when it covers
// a part.
struct PatternCase {
  const char* rp;
  char ground;  // 'F' free space, else perfect ground
  char plotType;
  float fixedAngle, start, stop, step;
  char rangeMode;
};

class PatternCard : public ::testing::TestWithParam<PatternCase> {};

TEST_P(PatternCard, GivesThePatternSettings) {
  const PatternCase c = GetParam();
  const std::string ground = c.ground == 'F' ? "GE 0\n" : "GE 1\nGN 1\n";
  // The wire runs from z = 1 to z = 2, clear of the ground, so one geometry serves both kinds of
  // ground.
  const DeckImport r =
      importDeck("CE\nGW 1 10 0 0 1 0 0 2 .001\n" + ground + "EX 0 1 5 0 1 0\n" + c.rp + "\nEN\n");
  ASSERT_TRUE(r.ok());
  const auto& p = r.description.pattern;
  EXPECT_EQ(description::plotTypeLetter(p.plotType), c.plotType) << c.rp;
  EXPECT_FLOAT_EQ(p.fixedAngle, c.fixedAngle) << c.rp;
  EXPECT_FLOAT_EQ(p.rangeStart, c.start) << c.rp;
  EXPECT_FLOAT_EQ(p.rangeStop, c.stop) << c.rp;
  EXPECT_FLOAT_EQ(p.stepSize, c.step) << c.rp;
  EXPECT_EQ(p.rangeMode, c.rangeMode) << c.rp;
}

// A cut that runs downwards comes out in rising order with a positive step: 13 azimuths from 180
// in steps of -15 end at 180 - 12 * 15 = 0 and give the range 0 to 180 with step 15. Likewise
// theta from 0 to 90 is the elevation from 90 down to 0 and is stored as 0 to 90.
INSTANTIATE_TEST_SUITE_P(
    Table, PatternCard,
    ::testing::Values(PatternCase{"RP 0 37 1 0 90 30 -5 0", 'P', 'E', 30, 0, 180, 5, 'F'},
                      PatternCase{"RP 0 73 1 0 90 0 -5 0", 'F', 'E', 0, 0, 360, 5, 'F'},
                      PatternCase{"RP 0 10 1 0 0 90 10 0", 'P', 'E', 90, 0, 90, 10, 'P'},
                      PatternCase{"RP 0 1 73 0 90 0 0 5", 'F', 'A', 0, 0, 360, 5, 'F'},
                      PatternCase{"RP 0 1 13 0 75 180 0 -15", 'P', 'A', 15, 0, 180, 15, 'P'},
                      // Not one cut: the defaults stay (elevation at 45, full range).
                      PatternCase{"RP 0 19 37 0 0 0 5 10", 'P', 'E', 45, 0, 180, 5, 'F'},
                      PatternCase{"RP 1 10 2 0 0 0 10 10", 'F', 'E', 45, 0, 360, 5, 'F'}));

// A small deck with one line replaced: the damaged decks below.
std::string dipoleWith(int line, const std::string& text) {
  std::vector<std::string> lines{"CM dipole",
                                 "CE",
                                 "GW 1 11 0 0 -0.25 0 0 0.25 0.0005",
                                 "GE 0",
                                 "EX 0 1 6 0 1.0 0",
                                 "FR 0 1 0 0 299.7925 0",
                                 "EN"};
  // Lines count from 1, as in the refusals. The text may hold several cards parted by a line
  // break, which moves the cards after it down.
  if (line >= 1) lines[static_cast<std::size_t>(line - 1)] = text;
  std::string deck;
  for (const std::string& l : lines) {
    if (!l.empty()) deck += l + "\n";
  }
  return deck;
}

struct Damaged {
  const char* what;
  std::string deck;
  int line;
  const char* card;
  const char* reason;
};

class DamagedDeck : public ::testing::TestWithParam<Damaged> {};

TEST_P(DamagedDeck, IsRefusedWithItsLine) {
  const Damaged& c = GetParam();
  // The first refusal is the one compared; one damaged card may lead to more after it.
  const DeckImport r = importDeck(c.deck);
  ASSERT_FALSE(r.ok()) << c.what;
  EXPECT_EQ(r.refusals[0].line, c.line) << c.what;
  EXPECT_EQ(r.refusals[0].card, c.card) << c.what;
  EXPECT_NE(r.refusals[0].text.find(c.reason), std::string::npos)
      << c.what << ": " << r.refusals[0].text;
}

// Size limits come in two steps: 1e999 overflows a double and is not finite, while 1e300 is a good
// double but beyond the largest single, about 3.4e38. At the small end, a radius of
// 6.000000635e-39 gives a diameter of 1.2e-38, just above the smallest normal single of about
// 1.175e-38, yet the radius itself lies below it. When a GS or GM card pushes a wire out of range,
// the refusal stands on the GW line and names the other card in its text.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedDeck,
    ::testing::Values(
        Damaged{"missing radius", dipoleWith(3, "GW 1 11 0 0 -0.25 0 0 0.25"), 3, "GW",
                "(RAD) is missing"},
        Damaged{"missing EX fields", dipoleWith(5, "EX 0 1"), 5, "EX", "missing"},
        Damaged{"missing FR frequency", dipoleWith(6, "FR 0 1 0 0"), 6, "FR", "(FMHZ) is missing"},
        Damaged{"letter in a real", dipoleWith(3, "GW 1 11 0 0 -0.25 0 0 0.2x5 0.0005"), 3, "GW",
                "(ZW2) \"0.2x5\" is not a finite number"},
        Damaged{"letter in a count", dipoleWith(3, "GW 1 1l 0 0 -0.25 0 0 0.25 0.0005"), 3, "GW",
                "is not a whole number"},
        Damaged{"a real as a count", dipoleWith(3, "GW 1 11.0 0 0 -0.25 0 0 0.25 0.0005"), 3, "GW",
                "(NS) \"11.0\" has a decimal point or an exponent; NEC-2 reads this field as a "
                "whole number written in digits only"},
        Damaged{"a fraction as a count", dipoleWith(3, "GW 1 11.5 0 0 -0.25 0 0 0.25 0.0005"), 3,
                "GW", "(NS) \"11.5\" is not a whole number"},
        Damaged{"infinity", dipoleWith(3, "GW 1 11 0 0 -0.25 0 0 inf 0.0005"), 3, "GW",
                "not a finite number"},
        Damaged{"not a number", dipoleWith(5, "EX 0 1 6 0 nan 0"), 5, "EX", "not a finite number"},
        Damaged{"beyond a double", dipoleWith(3, "GW 1 11 0 0 -0.25 0 0 1e999 0.0005"), 3, "GW",
                "not a finite number"},
        Damaged{"beyond a single", dipoleWith(3, "GW 1 11 0 0 -0.25 0 0 1e300 0.0005"), 3, "GW",
                "out of single precision"},
        // Its diameter would be a subnormal single, whose half a written deck cannot hold.
        Damaged{"scaled beyond a single", dipoleWith(4, "GS 0 0 1e300\nGE 0"), 3, "GW",
                "out of single precision once the GS card on line 4 scaled it"},
        Damaged{"moved beyond a single", dipoleWith(4, "GM 0 0 0 0 0 1e300 0 0 0\nGE 0"), 3, "GW",
                "out of single precision once the GM card on line 4 moved it"},
        Damaged{"a radius below the singles", dipoleWith(3, "GW 1 11 0 0 -0.25 0 0 0.25 6e-46"), 3,
                "GW", "out of single precision"},
        // A normal diameter whose half (the radius a written deck holds) is subnormal.
        Damaged{"a radius that is a subnormal single",
                dipoleWith(3, "GW 1 11 0 0 -0.25 0 0 0.25 6.000000635e-39"), 3, "GW",
                "out of single precision"},
        Damaged{"zero segments", dipoleWith(3, "GW 1 0 0 0 -0.25 0 0 0.25 0.0005"), 3, "GW",
                "zero segments"},
        Damaged{"zero length", dipoleWith(3, "GW 1 11 0 0 0.25 0 0 0.25 0.0005"), 3, "GW",
                "zero length"},
        Damaged{"zero radius", dipoleWith(3, "GW 1 11 0 0 -0.25 0 0 0.25 0"), 3, "GW", "GC card"},
        Damaged{"too many fields", dipoleWith(4, "GE 0 0 0 0 0 0 0 0 0 0"), 4, "GE", "at most 9"},
        Damaged{"a real in an unused whole-number field", dipoleWith(4, "GE 0 0.5"), 4, "GE",
                "not a whole number"},
        Damaged{"segment past the wire", dipoleWith(5, "EX 0 1 12 0 1 0"), 5, "EX",
                "has 11 segments"},
        Damaged{"unknown tag", dipoleWith(5, "EX 0 7 1 0 1 0"), 5, "EX", "no wire has tag 7"},
        Damaged{"zero frequency", dipoleWith(6, "FR 0 1 0 0 0 0"), 6, "FR", "above 0"},
        Damaged{"frequency below a single", dipoleWith(6, "FR 0 1 0 0 1e-50 0"), 6, "FR",
                "single precision"},
        Damaged{"plane-wave excitation", dipoleWith(5, "EX 1 1 1 0 90 0"), 5, "EX", "plane wave"},
        Damaged{"a NEC-4 current source", dipoleWith(5, "EX 6 1 6 0 1 0"), 5, "EX", "NEC-4"},
        Damaged{"elementary current source", dipoleWith(5, "EX 4 0 0 0 1 1 1 0 0 1"), 5, "EX",
                "elementary current source"},
        Damaged{"a surface patch", dipoleWith(3, "SP 0 0 .1 .2 .3 0 0 .01"), 3, "SP",
                "thin-wire method"},
        Damaged{"no GE", dipoleWith(4, ""), 4, "EX", "before the GE card"},
        Damaged{"GW after GE", dipoleWith(5, "GW 2 1 0 0 1 0 0 2 .001"), 5, "GW",
                "after the GE card"},
        Damaged{"no source", dipoleWith(5, ""), 0, "", "no EX voltage source"},
        Damaged{"empty deck", std::string(), 0, "", "no wire (GW, GA or GH)"},
        Damaged{"binary bytes", std::string("\x01\x02\xff GW\n", 6), 1, "\x01\x02",
                "not one the import reads"},
        Damaged{"two sources on one pulse",
                "CE\nGW 1 10 0 0 -1 0 0 1 .001\nGE 0\nEX 0 1 5 0 1 0\nEX 0 1 5 0 1 0\nEN\n", 5,
                "EX", "same pulse as the source of line 4"},
        Damaged{"wire below the ground",
                "CE\nGW 1 10 0 0 -1 0 0 1 .001\nGE 1\nGN 1\nEX 0 1 5 0 1 0\nEN\n", 2, "GW",
                "below or on the ground"},
        Damaged{"conductivity on one wire of two",
                "CE\nGW 1 9 0 0 -1 0 0 1 .001\nGW 2 9 1 0 -1 1 0 1 .001\nGE 0\nEX 0 1 5 0 1 0\nLD "
                "5 1 0 0 "
                "5.8e7\nEN\n",
                6, "LD", "only part of the structure"}));

}  // namespace
}  // namespace tarvo::nec
