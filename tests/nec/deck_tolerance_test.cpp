// Decks as front ends write them: what NEC-2 takes is taken (with a note where something
// is left out), the ground and frequency in force at the first run card are used, the
// ground screens and cliffs map onto media, ends on inner junctions split their wire, and
// transmission lines and two-ports become networks that a written deck keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "nec/deck_export.h"
#include "nec/deck_import.h"
#include "nec_test_support.h"

namespace tarvo::nec {
namespace {

const std::string kDipole = "CM d\nCE\nGW 1 11 0 0 -0.25 0 0 0.25 0.0005\n";

bool hasNote(const DeckImport& r, const std::string& text) {
  for (const Diagnostic& n : r.notes) {
    if (n.text.find(text) != std::string::npos) return true;
  }
  return false;
}

struct Tolerated {
  const char* what;
  std::string deck;
  const char* note;  // a note that must be given ("" for none required)
};

class ToleratedDeck : public ::testing::TestWithParam<Tolerated> {};

TEST_P(ToleratedDeck, ImportsWithItsNote) {
  const Tolerated& c = GetParam();
  const DeckImport r = importDeck(c.deck);
  ASSERT_TRUE(r.ok()) << c.what << ": " << r.refusals[0].text;
  EXPECT_EQ(r.description.wires.size(), 1u) << c.what;
  EXPECT_EQ(r.description.sources.size(), 1u) << c.what;
  if (std::string(c.note).empty()) return;
  EXPECT_TRUE(hasNote(r, c.note)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ToleratedDeck,
    ::testing::Values(
        Tolerated{"FR with an end frequency in field 7",
                  kDipole + "GE 0\nEX 0 1 6 0 1 0\nFR 0 11 0 0 290 1 300\nEN\n",
                  "not used by a FR"},
        Tolerated{"a value in a GE field it does not use", kDipole + "GE 0 1\nEX 0 1 6 0 1 0\nEN\n",
                  "not used by a GE"},
        Tolerated{
            "XQ, EK, NE, NH and RP with XNDA",
            kDipole +
                "GE 0\nEK\nEX 0 1 6 0 1 0\nFR 0 1 0 0 300 0\nXQ\nNE 0 1 1 1 0 0 0 0 0 0\nNH 0 "
                "1 1 1 0 0 0 0 0 0\nRP 0 1 73 1000 90 0 0 5\nEN\n",
            "near electric fields are not computed"},
        Tolerated{"EK", kDipole + "GE 0\nEK 0\nEX 0 1 6 0 1 0\nEN\n", "its own kernel"},
        Tolerated{"CP and PT", kDipole + "GE 0\nEX 0 1 6 0 1 0\nPT -1\nCP 1 3 1 8\nXQ\nEN\n",
                  "coupling calculations"},
        Tolerated{"no EN", kDipole + "GE 0\nEX 0 1 6 0 1 0\nFR 0 1 0 0 300 0\n", "without an EN"},
        Tolerated{"a comment card among the program cards",
                  kDipole + "GE 0\nCM late remark\nEX 0 1 6 0 1 0\nEN\n", "comment card"},
        Tolerated{"EX 5", kDipole + "GE 0\nEX 5 1 6 0 1 0\nEN\n", "EX 5"},
        Tolerated{"EX without its voltage", kDipole + "GE 0\nEX 0 1 6\nEN\n", "1 V"},
        Tolerated{"lower case, tabs, CR LF and remarks",
                  "cm d\r\nce\r\ngw\t1\t11 0 0 -0.25 0 0 0.25 0.0005 ' the dipole\r\n' a remark "
                  "line\r\nge 0\r\nex,0,1,6,0,1,0\r\nxq\r\nen\r\n",
                  ""},
        Tolerated{"a byte-order mark and DOS's end-of-file mark",
                  "\xEF\xBB\xBF" + kDipole + "GE 0\r\nEX 0 1 6 0 1 0\r\nEN\r\n\x1A\x1A", ""},
        Tolerated{"SY symbols in every kind of field",
                  "CE\nSY h=0.25, ns=11, seg=int(ns/2)+1\nGW 1 ns 0 0 -h 0 0 h 0.5*mm\nGE "
                  "0\nEX 0 1 seg 0 cos(60)*2 0\nEN\n",
                  ""}));

TEST(DeckImport, NumbersTouchingInFixedColumnsAreSeparateFields) {
  // A negative number after a full field touches it; each is a field of its own.
  const std::string fixed =
      "CM fixed columns\nCE\n"
      "GW    1   21 0.00000-2.65000 0.00000 0.00000 2.65000-0.10000 0.00100\n"
      "GE    0\nEX    0    1   11    0 1.00000-0.50000\nFR    0    1    0    0 28.0000 0.00000\n"
      "EN\n";
  const DeckImport r = importDeck(fixed);
  ASSERT_TRUE(r.ok()) << r.refusals[0].text;
  ASSERT_EQ(r.description.wires.size(), 1u);
  const description::Wire& w = r.description.wires[0];
  EXPECT_FLOAT_EQ(w.end1.y, -2.65f);
  EXPECT_FLOAT_EQ(w.end2.y, 2.65f);
  EXPECT_FLOAT_EQ(w.end2.z, -0.1f);
  EXPECT_FLOAT_EQ(w.diameter, 0.002f);
  ASSERT_EQ(r.description.sources.size(), 1u);
  // 1 - j0.5 V, not the difference of the two fields.
  EXPECT_NEAR(r.description.sources[0].amplitude, std::sqrt(1.25f), 1e-5);
  EXPECT_NEAR(r.description.sources[0].phaseDeg, -26.5651f, 1e-3);
  EXPECT_TRUE(hasNote(r, "without a blank between them"));

  // With symbols, a field is an expression: "1.5-0.5" is one value.
  const DeckImport sy =
      importDeck("CE\nSY h=0.25\nGW 1 11 0 0 -h 0 0 h 0.0005\nGE 0\nEX 0 1 6 0 1.5-0.5 0\nEN\n");
  ASSERT_TRUE(sy.ok()) << sy.refusals[0].text;
  EXPECT_FLOAT_EQ(sy.description.sources[0].amplitude, 1.0f);
}

TEST(DeckImport, ALoadRangePastTheTagsLastSegmentEndsThere) {
  // NEC-2 loads segments 5 to 11 of the 11-segment tag; nec2c runs the deck.
  for (const char* range : {"5 40", "5 99999"}) {
    const std::string deck =
        kDipole + "GE 0\nLD 4 1 " + range + " 50 0\nEX 0 1 6 0 1 0\nFR 0 1 0 0 300 0\nXQ\nEN\n";
    const DeckImport r = importDeck(deck);
    ASSERT_TRUE(r.ok()) << range << ": " << r.refusals[0].text;
    EXPECT_EQ(r.description.loads.size(), 7u) << range;
    EXPECT_TRUE(hasNote(r, "the loads end at its last segment")) << range;
    EXPECT_TRUE(testing::nec2cImpedance(deck).has_value()) << "nec2c runs it";
  }
  // A range that starts past the tag's segments loads nothing, and is refused.
  const DeckImport past = importDeck(kDipole + "GE 0\nLD 4 1 12 20 50 0\nEX 0 1 6 0 1 0\nEN\n");
  ASSERT_FALSE(past.ok());
  EXPECT_EQ(past.refusals[0].text, "tag 1 has 11 segments, not 12");
}

TEST(DeckImport, ARunCardBeforeAnySourceLeavesTheModelToTheNextRun) {
  // RP before EX: NEC-2's first run has no excitation, its second (XQ) gives the impedance.
  const std::string deck =
      "CM d\nCE\nGW 1 11 0 -0.25 1 0 0.25 1 0.0005\n"
      "GE 0\nFR 0 1 0 0 300 0\nRP 0 19 1 1000 0 0 5 0\nGN 1\nEX 0 1 6 0 1 "
      "0\nXQ\nLD 4 1 6 6 50 0\nEN\n";
  const DeckImport r = importDeck(deck);
  ASSERT_TRUE(r.ok()) << r.refusals[0].text;
  ASSERT_EQ(r.description.sources.size(), 1u);
  EXPECT_TRUE(hasNote(r, "without an excitation"));
  EXPECT_EQ(r.description.groundType, description::GroundType::Perfect) << "the ground at XQ";
  EXPECT_TRUE(r.description.loads.empty()) << "the load after XQ belongs to a later run";
  EXPECT_EQ(r.description.pattern.stepSize, 5.0f) << "the RP card's pattern is kept";
  EXPECT_TRUE(testing::nec2cImpedance(deck).has_value()) << "nec2c runs the deck";
}

TEST(DeckImport, GroundPlaneFlagWithoutGroundSaysWhatDiffersFromNec) {
  const std::string onPlane = "CE\nGW 1 8 0.2 0.2 0 1.5 1.5 1.2 .001\nGX 1 110\nGE 1\n";
  const DeckImport r = importDeck(onPlane + "EX 0 1 2 0 1 0\nEN\n");
  ASSERT_TRUE(r.ok()) << r.refusals[0].text;
  EXPECT_EQ(r.description.groundType, description::GroundType::FreeSpace);
  EXPECT_TRUE(hasNote(r, "the 4 wire ends at z = 0 run on into an image"));
  // Nothing at z = 0: free space is all there is to say.
  const DeckImport raised =
      importDeck("CE\nGW 1 11 0 -0.25 1 0 0.25 1 .001\nGE 1\nEX 0 1 6 0 1 0\nEN\n");
  ASSERT_TRUE(raised.ok());
  EXPECT_TRUE(hasNote(raised, "free space, as NEC reads it"));
  EXPECT_FALSE(hasNote(raised, "image"));
}

TEST(DeckImport, SourcesEachSideOfAJunctionAreOneSourceOfTheirSum) {
  // A half dipole and its reflection, fed on the segment each side of the centre in
  // series, as NEC decks feed a symmetric structure: one source of 2 V at the centre.
  const std::string deck =
      "CE\nGW 1 10 0 0 10 0 2.6 10 .001\nGX 1 010\nGE 0\nEX 0 1 1 0 1 0\nEX 0 2 1 0 -1 0\nFR "
      "0 1 0 0 28 0\nXQ\nEN\n";
  const DeckImport r = importDeck(deck);
  ASSERT_TRUE(r.ok()) << r.refusals[0].text;
  ASSERT_EQ(r.description.sources.size(), 1u);
  EXPECT_FLOAT_EQ(r.description.sources[0].amplitude, 2.0f);
  EXPECT_TRUE(hasNote(r, "one source of their summed voltage"));
  // Its impedance is that of the two NEC sources in series.
  const auto nec = testing::nec2cImpedance(deck);
  ASSERT_TRUE(nec.has_value());
  const std::complex<float> z = testing::tarvoImpedance(r.description);
  EXPECT_NEAR(z.real(), 2 * nec->real(), 0.05 * 2 * nec->real());
  EXPECT_NEAR(z.imag(), 2 * nec->imag(), 5.0);
  // Voltages that cancel across the junction drive nothing: refused.
  std::string common = deck;
  common.replace(common.find("EX 0 2 1 0 -1 0"), 15, "EX 0 2 1 0 1 0");
  const DeckImport cancelled = importDeck(common);
  ASSERT_FALSE(cancelled.ok());
  EXPECT_EQ(cancelled.refusals[0].line, 6);
  EXPECT_NE(cancelled.refusals[0].text.find("cancel"), std::string::npos);
}

TEST(DeckImport, ALosslessGroundIsHeldWithATinyConductivity) {
  // SIG 0: a dielectric ground without losses, which NEC-2 (and nec2c) calculate.
  const std::string deck =
      "CE\nGW 1 20 0 0 0 0 0 5.2 .001\nGE 1\nGN 0 0 0 0 4 0\nEX 0 1 1 0 1 0\nFR 0 1 0 0 14 "
      "0\nXQ\nEN\n";
  const DeckImport r = importDeck(deck);
  ASSERT_TRUE(r.ok()) << r.refusals[0].text;
  ASSERT_EQ(r.description.media.size(), 1u);
  EXPECT_FLOAT_EQ(r.description.media[0].conductivity, 1e-9f);
  EXPECT_FLOAT_EQ(r.description.media[0].dielectricConstant, 4.0f);
  EXPECT_TRUE(hasNote(r, "SIG 0 (a ground without losses)"));
  EXPECT_TRUE(testing::nec2cImpedance(deck).has_value());
  std::string negative = deck;
  negative.replace(negative.find("GN 0 0 0 0 4 0"), 14, "GN 0 0 0 0 4 -1");
  const DeckImport refused = importDeck(negative);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.refusals[0].text, "SIG must not be negative");
}

TEST(DeckImport, TheGroundInForceAtTheFirstRunCardIsUsed) {
  // A radial ground replaced by a perfect ground before RP: NEC-2 runs over the perfect one.
  const std::string vertical = "CE\nGW 1 20 0 0 0 0 0 5.2 .001\nGE 1\n";
  const DeckImport perfect =
      importDeck(vertical +
                 "GN 0 16 0 0 13 .005 5 .001\nGN 1\nEX 0 1 1 0 1 0\nFR 0 1 "
                 "0 0 14.2 0\nRP 0 19 1 1000 0 0 5 0\nGN 0 0 0 0 5 .001\nEN\n");
  ASSERT_TRUE(perfect.ok()) << perfect.refusals[0].text;
  EXPECT_EQ(perfect.description.groundType, description::GroundType::Perfect);
  EXPECT_EQ(perfect.description.radials.count, 0);
  EXPECT_TRUE(hasNote(perfect, "later run"));
  // The last FR before the run card is the frequency.
  const DeckImport secondFr = importDeck(vertical +
                                         "GN 1\nEX 0 1 1 0 1 0\nFR 0 1 0 0 7.1 0\nFR 0 1 0 0 "
                                         "14.2 0\nXQ\nFR 0 1 0 0 21.2 0\nEN\n");
  ASSERT_TRUE(secondFr.ok());
  EXPECT_FLOAT_EQ(secondFr.description.frequencyMHz, 14.2f);
  // Without a run card the last GN counts.
  const DeckImport noRun = importDeck(vertical + "GN 1\nGN 0 0 0 0 13 .005\nEX 0 1 1 0 1 0\nEN\n");
  ASSERT_TRUE(noRun.ok());
  EXPECT_EQ(noRun.description.groundType, description::GroundType::Real);
}

TEST(DeckImport, RadialScreenAndCliffBecomeMedia) {
  const std::string vertical = "CE\nGW 1 20 0 0 0 0 0 5.2 .001\nGE 1\n";
  const std::string run = "EX 0 1 1 0 1 0\nFR 0 1 0 0 14.2 0\n";
  const DeckImport radials =
      importDeck(vertical + "GN 0 16 0 0 13 .005 5 .001\n" + run + "RP 0 19 1 1000 0 0 5 0\nEN\n");
  ASSERT_TRUE(radials.ok()) << radials.refusals[0].text;
  const auto& d = radials.description;
  EXPECT_EQ(d.radials.count, 16);
  EXPECT_FLOAT_EQ(d.radials.wireDiameter, 0.002f);
  EXPECT_EQ(d.boundaryType, 'R');
  ASSERT_EQ(d.media.size(), 2u);  // the screen ends where the same ground begins again
  EXPECT_FLOAT_EQ(d.media[1].boundaryCoord, 5);
  EXPECT_FLOAT_EQ(d.media[1].conductivity, 0.005f);

  for (const auto& [mode, boundary] : {std::pair{2, 'X'}, std::pair{3, 'R'}}) {
    const DeckImport cliff = importDeck(vertical + "GN 0 0 0 0 13 .005 5 .001 80 3\n" + run +
                                        "RP " + std::to_string(mode) + " 19 1 1000 0 0 5 0\nEN\n");
    ASSERT_TRUE(cliff.ok()) << cliff.refusals[0].text;
    ASSERT_EQ(cliff.description.media.size(), 2u) << mode;
    EXPECT_EQ(cliff.description.boundaryType, boundary);
    EXPECT_FLOAT_EQ(cliff.description.media[1].dielectricConstant, 5);
    EXPECT_FLOAT_EQ(cliff.description.media[1].boundaryCoord, 80);
    EXPECT_FLOAT_EQ(cliff.description.media[1].height, -3);
  }
  // RP mode 0: NEC-2 leaves the second medium out.
  const DeckImport normal = importDeck(vertical + "GN 0 0 0 0 13 .005 5 .001 80 3\n" + run +
                                       "RP 0 19 1 1000 0 0 5 0\nEN\n");
  ASSERT_TRUE(normal.ok());
  EXPECT_EQ(normal.description.media.size(), 1u);
  EXPECT_TRUE(hasNote(normal, "second medium"));
  // Radials and a GD cliff beyond them: three media.
  const DeckImport both = importDeck(vertical +
                                     "GN 0 8 0 0 13 .005 10 .001\nGD 0 0 0 0 5 .001 "
                                     "60 2\n" +
                                     run + "RP 6 19 1 1000 0 0 5 0\nEN\n");
  ASSERT_TRUE(both.ok()) << both.refusals[0].text;
  ASSERT_EQ(both.description.media.size(), 3u);
  EXPECT_FLOAT_EQ(both.description.media[1].boundaryCoord, 10);
  EXPECT_FLOAT_EQ(both.description.media[2].boundaryCoord, 60);
  // Radials beside a straight cliff cannot be held.
  const DeckImport straight = importDeck(vertical +
                                         "GN 0 8 0 0 13 .005 10 .001\nGD 0 0 0 0 5 "
                                         ".001 60 2\n" +
                                         run + "RP 5 19 1 1000 0 0 5 0\nEN\n");
  ASSERT_FALSE(straight.ok());
  EXPECT_EQ(straight.refusals[0].card, "GD");
  EXPECT_NE(straight.refusals[0].text.find("circular"), std::string::npos);
}

TEST(DeckImport, ScreensAndCliffsAreWrittenBackAsNecHoldsThem) {
  const std::string vertical = "CE\nGW 1 20 0 0 0 0 0 5.2 .001\nGE 1\n";
  const std::string run = "EX 0 1 1 0 1 0\nFR 0 1 0 0 14.2 0\n";
  for (const std::string& ground :
       {std::string("GN 0 16 0 0 13 .005 5 .001\n") + run + "RP 4 19 1 1000 0 0 5 0\n",
        std::string("GN 0 0 0 0 13 .005 5 .001 80 3\n") + run + "RP 2 19 1 1000 0 0 5 0\n",
        std::string("GN 0 0 0 0 13 .005 5 .001 80 3\n") + run + "RP 3 19 1 1000 0 0 5 0\n",
        std::string("GN 0 8 0 0 13 .005 10 .001\nGD 0 0 0 0 5 .001 60 2\n") + run +
            "RP 6 19 1 1000 0 0 5 0\n",
        // The cliff inside the screen's radius (found by the fuzz target): the screen ends
        // at the cliff, and is written so.
        std::string("GN 0 16 0 0 69 .005 6 .001\nGD 0 0 0 0 80 40 4\n") + run +
            "RP 6 19 1 1000 0 0 5 0\n"}) {
    const DeckImport first = importDeck(vertical + ground + "EN\n");
    ASSERT_TRUE(first.ok()) << ground << first.refusals[0].text;
    const DeckExport written = exportDeck(first.description);
    ASSERT_TRUE(written.ok()) << ground << written.refusals[0];
    const DeckImport again = importDeck(written.deck);
    ASSERT_TRUE(again.ok()) << written.deck << again.refusals[0].text;
    const auto& a = first.description;
    const auto& b = again.description;
    EXPECT_EQ(a.boundaryType, b.boundaryType) << ground;
    EXPECT_EQ(a.radials.count, b.radials.count) << ground;
    EXPECT_EQ(a.radials.wireDiameter, b.radials.wireDiameter) << ground;
    ASSERT_EQ(a.media.size(), b.media.size()) << written.deck;
    for (std::size_t i = 0; i < a.media.size(); ++i) {
      EXPECT_EQ(a.media[i].conductivity, b.media[i].conductivity) << ground;
      EXPECT_EQ(a.media[i].dielectricConstant, b.media[i].dielectricConstant) << ground;
      EXPECT_EQ(a.media[i].boundaryCoord, b.media[i].boundaryCoord) << ground;
      EXPECT_EQ(a.media[i].height, b.media[i].height) << ground;
    }
    // nec2c reads what was written.
    EXPECT_TRUE(testing::nec2cImpedance(written.deck).has_value()) << written.deck;
  }
}

TEST(DeckImport, AnEndOnAnInnerJunctionSplitsTheOtherWire) {
  const DeckImport r = importDeck(
      "CE\nGW 1 20 0 -5.1 10 0 5.1 10 .001\nGW 2 10 0 .51 10 0 .51 12 .001\nGE 0\nEX 0 1 10 0 1 "
      "0\nEX 0 2 3 0 1 0\nEN\n");
  ASSERT_TRUE(r.ok()) << r.refusals[0].text;
  const auto& w = r.description.wires;
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[0].segments, 11);
  EXPECT_EQ(w[1].segments, 9);
  EXPECT_EQ(w[0].end2, w[1].end1);
  EXPECT_EQ(w[2].end1, w[0].end2);
  // Segment 10 of tag 1 is still on the first part; segment 3 of tag 2 on wire 3.
  EXPECT_EQ(r.description.sources[0].wireNumber, 1);
  EXPECT_EQ(r.description.sources[1].wireNumber, 3);
  EXPECT_TRUE(hasNote(r, "split there"));
}

TEST(DeckImport, EndsJoinedWithinRoundingGiveOneNote) {
  std::string deck = "CE\n";
  // A square loop of four wires whose corners differ by rounding.
  deck += "GW 1 5 0 0 1 1 0 1 .001\nGW 2 5 1.00001 0 1 1 0 2 .001\n";
  deck += "GW 3 5 1 0 2.00001 0 0 2 .001\nGW 4 5 0 0 2 0 0 1.00001 .001\nGE 0\n";
  deck += "EX 0 1 3 0 1 0\nEN\n";
  const DeckImport r = importDeck(deck);
  ASSERT_TRUE(r.ok()) << r.refusals[0].text;
  int joinNotes = 0;
  for (const Diagnostic& n : r.notes) joinNotes += n.text.find("joined") != std::string::npos;
  EXPECT_EQ(joinNotes, 1);
  EXPECT_TRUE(hasNote(r, "3 wire ends are joined"));

  // A square loop made by GR: each copy's end meets the next wire's but for the rounding
  // of the rotation (6E-17 m), which is no news to the deck's writer.
  const DeckImport rotated =
      importDeck("CE\nGW 1 5 1 0 1 0 1 1 .001\nGR 1 4\nGE 0\nEX 0 1 3 0 1 0\nEN\n");
  ASSERT_TRUE(rotated.ok()) << rotated.refusals[0].text;
  for (const Diagnostic& n : rotated.notes) EXPECT_EQ(n.text.find("joined"), std::string::npos);
  const auto& loop = rotated.description.wires;
  ASSERT_EQ(loop.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(loop[i].end2, loop[(i + 1) % 4].end1) << i;
}

TEST(DeckImport, AGeneratedWireOnAnEarlierOneReversedIsRefused) {
  // GR 2 of a wire through the Z axis turns it end over end onto itself; a GW written
  // reversed lies on its wire the same way. Either would leave a matrix without solution.
  for (const std::string geometry :
       {"GW 1 21 0 -2.6 0 0 2.6 0 .001\nGR 0 2\n",
        "GW 1 21 0 -2.6 0 0 2.6 0 .001\nGW 2 21 0 2.6 0 0 -2.6 0 .001\n"}) {
    const DeckImport r = importDeck("CE\n" + geometry + "GE 0\nEX 0 1 11 0 1 0\nEN\n");
    ASSERT_EQ(r.refusals.size(), 1u) << geometry;
    EXPECT_EQ(r.refusals[0].line, 3) << geometry;
    EXPECT_EQ(r.refusals[0].card, geometry.find("GR") != std::string::npos ? "GR" : "GW");
    EXPECT_EQ(r.refusals[0].text, "the wire is the same as an earlier one");
  }
  // A vertical on the axis copied by GR 4 with its radial: one refusal of the card.
  const DeckImport copies = importDeck(
      "CE\nGW 1 17 0 0 3 0 0 8 .001\nGW 2 10 0 0 3 5 0 2 .001\nGR 1 4\nGE 0\nEX 0 1 1 0 1 "
      "0\nEN\n");
  ASSERT_EQ(copies.refusals.size(), 1u);
  EXPECT_EQ(copies.refusals[0].card, "GR");
}

TEST(DeckImport, RefusedCardsBringNoMisleadingFollowUp) {
  // GW cards with symbols that no SY card defines: only they are refused.
  const DeckImport r = importDeck(
      "CE\nGW 1 11 0 0 -h 0 0 h rad\nGW 2 11 1 0 -h 1 0 h rad\nGE "
      "0\nEX 4 0 0 0 1 1 1 0 0 1\nEN\n");
  ASSERT_EQ(r.refusals.size(), 3u);
  EXPECT_EQ(r.refusals[0].line, 2);
  EXPECT_NE(r.refusals[0].text.find("\"h\" is not defined"), std::string::npos);
  EXPECT_EQ(r.refusals[1].line, 3);
  EXPECT_EQ(r.refusals[2].card, "EX");
  for (const Diagnostic& d : r.refusals) EXPECT_NE(d.line, 0) << d.text;
  // Generators with nothing to copy leave the deck without wires, which is said.
  const DeckImport empty = importDeck("CE\nGR 1 4\nGE 0\nEX 0 0 1 0 1 0\nLD 5 0 0 0 5.8e7\nEN\n");
  ASSERT_FALSE(empty.ok());
  for (const Diagnostic& d : empty.refusals) EXPECT_FALSE(d.text.empty()) << d.card;
  EXPECT_EQ(empty.refusals.back().text, "the deck holds no wire (GW, GA or GH)");
}

TEST(DeckImport, TransmissionLinesAndTwoPortsBecomeNetworks) {
  const DeckImport r = importDeck(
      "CE\nGW 1 11 0 -2.5 10 0 2.5 10 .001\nGW 2 11 2 -2.5 10 2 2.5 10 .001\nGW 3 1 4 -.05 10 4 "
      ".05 10 .001\nGE 0\nEX 0 3 1 0 1 0\nTL 3 1 1 6 -50 0 0 .001 0 0\nTL 1 6 2 6 300 1.5\nNT 0 6 "
      "2 6 0 .01 0 -.02 0 .03\nEN\n");
  ASSERT_TRUE(r.ok()) << r.refusals[0].text;
  const auto& n = r.description.networks;
  ASSERT_EQ(n.size(), 3u);
  EXPECT_EQ(n[0].kind, description::NetworkKind::TransmissionLine);
  EXPECT_EQ(n[0].end1.wireNumber, 3);  // the one-segment feed wire, given two segments
  EXPECT_EQ(r.description.wires[2].segments, 2);
  EXPECT_FLOAT_EQ(n[0].end1.position, 50);
  EXPECT_EQ(n[0].end2.wireNumber, 1);
  EXPECT_DOUBLE_EQ(n[0].characteristicImpedance, -50);  // crossed
  EXPECT_NEAR(n[0].lengthMetres, 4, 1e-12);             // length 0: between the segment centres
  EXPECT_DOUBLE_EQ(n[0].shuntAdmittance1.imag(), 0.001);
  EXPECT_DOUBLE_EQ(n[1].lengthMetres, 1.5);
  EXPECT_EQ(n[2].kind, description::NetworkKind::TwoPort);
  EXPECT_EQ(n[2].end1.wireNumber, 1);  // tag 0: absolute segment 6
  EXPECT_DOUBLE_EQ(n[2].y12.imag(), -0.02);
  EXPECT_DOUBLE_EQ(n[2].y22.imag(), 0.03);

  // A written deck keeps them.
  const DeckExport written = exportDeck(r.description);
  ASSERT_TRUE(written.ok()) << written.refusals[0];
  const DeckImport again = importDeck(written.deck);
  ASSERT_TRUE(again.ok()) << again.refusals[0].text;
  ASSERT_EQ(again.description.networks.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& a = n[i];
    const auto& b = again.description.networks[i];
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.end1.pulse, b.end1.pulse) << i;
    EXPECT_EQ(a.end2.pulse, b.end2.pulse) << i;
    EXPECT_DOUBLE_EQ(a.characteristicImpedance, b.characteristicImpedance);
    EXPECT_DOUBLE_EQ(a.lengthMetres, b.lengthMetres);
    EXPECT_EQ(a.y12, b.y12);
  }
}

TEST(DeckImport, GeneratorCardsAreRefusedWithTheirReason) {
  const DeckImport r = importDeck(
      "CE\nGW 1 5 0 0 1 0 0 2 .001\nGM 0 1 0 0 0 1 0 0 7\nGH 2 0 1 "
      "1 1 1 1 1 .001\nGX 0 120\nGE 0\nEX 0 1 3 0 1 0\nEN\n");
  ASSERT_EQ(r.refusals.size(), 3u);
  EXPECT_EQ(r.refusals[0].card, "GM");
  EXPECT_NE(r.refusals[0].text.find("start tag ITS 7"), std::string::npos);
  EXPECT_EQ(r.refusals[1].card, "GH");
  EXPECT_NE(r.refusals[1].text.find("zero segments"), std::string::npos);
  EXPECT_EQ(r.refusals[2].card, "GX");
}

}  // namespace
}  // namespace tarvo::nec

namespace tarvo::nec {
namespace {

// Decks as hobbyists write them with NEC-2 front ends: every one imports without a
// refusal, except the one built of surface patches.
class FieldDeck : public ::testing::TestWithParam<const char*> {};

TEST_P(FieldDeck, ImportsWithoutRefusal) {
  const std::string name = GetParam();
  const DeckImport r = importDeck(testing::readDeckFile("field/" + name));
  if (name == "patch_box.nec") {
    ASSERT_FALSE(r.ok());
    for (const Diagnostic& d : r.refusals) {
      EXPECT_TRUE(d.card == "SP" || d.card == "SM" || d.card == "SC") << d.card << ": " << d.text;
    }
    return;
  }
  ASSERT_TRUE(r.ok()) << name << ":" << r.refusals[0].line << ": " << r.refusals[0].text;
  EXPECT_FALSE(r.description.wires.empty());
  EXPECT_FALSE(r.description.sources.empty());
}

INSTANTIATE_TEST_SUITE_P(Collection, FieldDeck,
                         ::testing::Values("yagi_gm.nec", "vertical_radials.nec", "helix_axial.nec",
                                           "tapered_helix.nec", "loop_ga.nec", "symbols_quad.nec",
                                           "lpda_tl.nec", "stub_vertical.nec", "cliff_vertical.nec",
                                           "several_gn.nec", "gd_radials_cliff.nec",
                                           "inverted_v_crlf.nec", "reflected_dipoles.nec",
                                           "patch_box.nec"));

TEST(DeckImport, LoadsPerMetreAreLumpedOnEachSegmentAsNecDoes) {
  // Segments of 0.1 m: LD 2 and LD 3 give the loads of LD 0 and LD 1 with R, L and C each a
  // tenth, and nec2c gives the same impedance for both decks.
  const std::string dipole = "CE\nGW 1 10 0 0 -0.5 0 0 0.5 .001\nGE 0\nEX 0 1 5 0 1 0\n";
  const std::string end = "FR 0 1 0 0 150 0\nXQ\nEN\n";
  for (const auto& [perMetre, lumped] :
       {std::pair{"LD 2 1 3 5 100 2e-6 5e-10\n", "LD 0 1 3 5 10 2e-7 5e-11\n"},
        std::pair{"LD 3 1 3 5 1000 2e-6 5e-12\n", "LD 1 1 3 5 100 2e-7 5e-13\n"}}) {
    const DeckImport a = importDeck(dipole + perMetre + end);
    const DeckImport b = importDeck(dipole + lumped + end);
    ASSERT_TRUE(a.ok()) << a.refusals[0].text;
    ASSERT_TRUE(b.ok());
    ASSERT_EQ(a.description.loads.size(), 3u);
    ASSERT_EQ(b.description.loads.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(a.description.loads[i].pulse, b.description.loads[i].pulse);
      for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_FLOAT_EQ(a.description.loads[i].numerator[k], b.description.loads[i].numerator[k]);
        EXPECT_FLOAT_EQ(a.description.loads[i].denominator[k],
                        b.description.loads[i].denominator[k]);
      }
    }
    const auto necA = testing::nec2cImpedance(dipole + perMetre + end);
    const auto necB = testing::nec2cImpedance(dipole + lumped + end);
    ASSERT_TRUE(necA && necB) << "nec2c (Debian package nec2c) did not run the decks";
    EXPECT_NEAR(necA->real(), necB->real(), 1e-3 * std::abs(necB->real()));
    EXPECT_NEAR(necA->imag(), necB->imag(), 1e-3 * std::abs(*necB));
  }
}

TEST(DeckImport, AnEndlessSweepIsCut) {
  const DeckImport r =
      importDeck(kDipole + "GE 0\nEX 0 1 6 0 1 0\nFR 0 2000000000 0 0 1 .001\nEN\n", DeckUse::Run);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.frequencies.size(), static_cast<std::size_t>(kMaxDeckFrequencies));
  EXPECT_TRUE(hasNote(r, "the first 32767 are taken"));
}

TEST(DeckImport, FieldDecksMapWhatTheyHold) {
  const DeckImport lpda = importDeck(testing::readDeckFile("field/lpda_tl.nec"));
  ASSERT_TRUE(lpda.ok());
  EXPECT_EQ(lpda.description.networks.size(), 6u);
  EXPECT_EQ(lpda.frequencies.size(), 11u);
  const DeckImport gn = importDeck(testing::readDeckFile("field/several_gn.nec"));
  ASSERT_TRUE(gn.ok());
  ASSERT_EQ(gn.description.media.size(), 1u);
  EXPECT_FLOAT_EQ(gn.description.media[0].dielectricConstant, 5);  // the second GN, before NE
  const DeckImport multiplied = importDeck(testing::readDeckFile("field/gd_radials_cliff.nec"));
  ASSERT_TRUE(multiplied.ok());
  EXPECT_EQ(multiplied.frequencies, (std::vector<float>{7, 14, 28, 56}));
  const DeckImport yagi = importDeck(testing::readDeckFile("field/yagi_gm.nec"));
  ASSERT_TRUE(yagi.ok());
  EXPECT_EQ(yagi.description.wires.size(), 5u);
}

}  // namespace
}  // namespace tarvo::nec
