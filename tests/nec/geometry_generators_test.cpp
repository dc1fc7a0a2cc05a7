// The geometry cards expanded as NEC-2 expands them: for a deck of each generator card
// the segment centres, radii, tags and end connections of the import agree with the geometry
// table nec2c prints for the same deck. nec2c knows no SY card, so the symbolic deck is
// compared with nec2c on the same deck with its values written out.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "nec/deck_import.h"
#include "nec/deck_model.h"
#include "nec_test_support.h"
#include "support/temp_directory.h"

namespace tarvo::nec {
namespace {

struct Segment {
  std::array<double, 3> centre{};
  double radius = 0;
  int tag = 0;
  bool end1Joined = false, end2Joined = false;
};

// The rows of nec2c's segmentation table; empty when nec2c did not run.
std::vector<Segment> nec2cSegments(const std::string& deck) {
  const tarvo::testing::TempDirectory dir;
  const std::string input = (dir.path() / "deck.nec").string();
  const std::string output = (dir.path() / "deck.out").string();
  std::ofstream(input) << deck;
  const std::string command = "nec2c -i" + input + " -o" + output + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return {};
  std::ifstream out(output);
  std::string line;
  bool inTable = false;
  std::vector<Segment> segments;
  while (std::getline(out, line)) {
    if (line.find("SEGMENTATION DATA") != std::string::npos) inTable = true;
    if (!inTable) continue;
    if (line.find("DATA CARD") != std::string::npos) break;
    std::istringstream fields(line);
    int number = 0, before = 0, self = 0, after = 0;
    Segment s;
    double length = 0, alpha = 0, beta = 0;
    if (fields >> number >> s.centre[0] >> s.centre[1] >> s.centre[2] >> length >> alpha >> beta >>
        s.radius >> before >> self >> after >> s.tag) {
      s.end1Joined = before != 0;
      s.end2Joined = after != 0;
      segments.push_back(s);
    }
  }
  return segments;
}

// TARVO's segments: centres and tags from the deck model, connections from the imported
// description (an end is joined when another wire end lies on it).
std::vector<Segment> tarvoSegments(const std::string& deck) {
  const DeckReading reading = readDeck(deck);
  const DeckImport imported = importDeck(deck);
  EXPECT_TRUE(imported.ok()) << (imported.refusals.empty() ? "" : imported.refusals[0].text);
  const auto& wires = imported.description.wires;
  EXPECT_EQ(wires.size(), reading.model.wires.size());
  // nec2c prints an end on the ground as joined (to its image).
  const bool overGround = imported.description.groundType != description::GroundType::FreeSpace;
  auto joined = [&](std::size_t w, const description::Point3& p) {
    if (overGround && p.z == 0) return true;
    for (std::size_t o = 0; o < wires.size(); ++o) {
      if (o != w && (wires[o].end1 == p || wires[o].end2 == p)) return true;
    }
    return false;
  };
  std::vector<Segment> segments;
  for (std::size_t w = 0; w < reading.model.wires.size() && w < wires.size(); ++w) {
    const DeckWire& dw = reading.model.wires[w];
    for (int k = 1; k <= dw.segments; ++k) {
      Segment s;
      const double t = (k - 0.5) / dw.segments;
      for (std::size_t i = 0; i < 3; ++i) s.centre[i] = dw.end1[i] + (dw.end2[i] - dw.end1[i]) * t;
      s.tag = dw.tag;
      s.radius = dw.radius;
      s.end1Joined = k > 1 || joined(w, wires[w].end1);
      s.end2Joined = k < dw.segments || joined(w, wires[w].end2);
      segments.push_back(s);
    }
  }
  return segments;
}

struct GeneratorDeck {
  const char* deck;
  const char* nec2cDeck;  // the deck nec2c reads (the same, or the values written out)
  int segments;
};

class GeneratorCards : public ::testing::TestWithParam<GeneratorDeck> {};

TEST_P(GeneratorCards, GiveTheSegmentsNec2cPrints) {
  const GeneratorDeck& c = GetParam();
  const std::vector<Segment> nec = nec2cSegments(testing::readDeckFile(c.nec2cDeck));
  ASSERT_EQ(static_cast<int>(nec.size()), c.segments)
      << "nec2c (Debian package nec2c) did not print the segments of " << c.nec2cDeck;
  const std::vector<Segment> tarvo = tarvoSegments(testing::readDeckFile(c.deck));
  ASSERT_EQ(tarvo.size(), nec.size());
  for (std::size_t i = 0; i < nec.size(); ++i) {
    for (std::size_t k = 0; k < 3; ++k) {
      // nec2c prints four decimals.
      EXPECT_NEAR(tarvo[i].centre[k], nec[i].centre[k], 6e-5) << c.deck << " segment " << i + 1;
    }
    EXPECT_NEAR(tarvo[i].radius, nec[i].radius, 6e-5) << c.deck << " segment " << i + 1;
    EXPECT_EQ(tarvo[i].tag, nec[i].tag) << c.deck << " segment " << i + 1;
    EXPECT_EQ(tarvo[i].end1Joined, nec[i].end1Joined) << c.deck << " segment " << i + 1;
    EXPECT_EQ(tarvo[i].end2Joined, nec[i].end2Joined) << c.deck << " segment " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Decks, GeneratorCards,
    ::testing::Values(GeneratorDeck{"gen_gm.nec", "gen_gm.nec", 29},
                      GeneratorDeck{"gen_gr.nec", "gen_gr.nec", 42},
                      GeneratorDeck{"gen_gx.nec", "gen_gx.nec", 54},
                      GeneratorDeck{"gen_ga.nec", "gen_ga.nec", 32},
                      GeneratorDeck{"gen_gh.nec", "gen_gh.nec", 90},
                      GeneratorDeck{"gen_gs.nec", "gen_gs.nec", 20},
                      GeneratorDeck{"gen_gc.nec", "gen_gc.nec", 12},
                      GeneratorDeck{"gen_sy.nec", "gen_sy_plain.nec", 89},
                      GeneratorDeck{"gen_gx110.nec", "gen_gx110.nec", 32},
                      GeneratorDeck{"gen_gx011.nec", "gen_gx011.nec", 32},
                      GeneratorDeck{"gen_gh_negative.nec", "gen_gh_negative.nec", 40},
                      GeneratorDeck{"gen_ga_ranges.nec", "gen_ga_ranges.nec", 32},
                      GeneratorDeck{"gen_gr_ge.nec", "gen_gr_ge.nec", 40},
                      GeneratorDeck{"gen_gm_its.nec", "gen_gm_its.nec", 44}));

}  // namespace
}  // namespace tarvo::nec
