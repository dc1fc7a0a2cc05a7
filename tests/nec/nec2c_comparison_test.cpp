// The exported deck of each test antenna run through nec2c: its input impedance agrees
// with the built-in solver's within the difference of the two methods (pulses centred on
// segment junctions here, on segment centres in NEC; the source sits half a segment apart
// in the two). Over real ground TARVO solves the currents over a perfect ground, so that
// deck is compared with its ground made perfect, and the real-ground value is only
// required to be a plausible impedance.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "nec/deck_export.h"
#include "nec/deck_import.h"
#include "nec_test_support.h"

namespace tarvo::nec {
namespace {

struct Comparison {
  const char* deck;
  double resistanceShare;  // largest |R difference| / R_nec
  double reactanceOhms;    // largest |X difference|
};

class Nec2cComparison : public ::testing::TestWithParam<Comparison> {};

TEST_P(Nec2cComparison, ExportedDeckGivesTheSameImpedanceInNec2c) {
  const Comparison c = GetParam();
  const DeckImport imported = importDeck(testing::readDeckFile(c.deck));
  ASSERT_TRUE(imported.ok());
  const DeckExport exported = exportDeck(imported.description);
  ASSERT_TRUE(exported.ok());
  std::string deck = exported.deck;
  if (imported.description.groundType == description::GroundType::Real) {
    const auto real = testing::nec2cImpedance(deck);
    ASSERT_TRUE(real.has_value()) << "nec2c (Debian package nec2c) did not run the deck:\n" << deck;
    EXPECT_GT(real->real(), 0);
    std::printf("%s real ground in nec2c: %.3f %+.3f j\n", c.deck, real->real(), real->imag());
    deck = std::regex_replace(deck, std::regex("GN 2 [^\n]*"), "GN 1");
  }
  const auto nec = testing::nec2cImpedance(deck);
  ASSERT_TRUE(nec.has_value()) << "nec2c (Debian package nec2c) did not run the deck:\n" << deck;
  const std::complex<float> tarvo = testing::tarvoImpedance(imported.description);
  std::printf("%s: TARVO %.3f %+.3f j, nec2c %.3f %+.3f j\n", c.deck, tarvo.real(), tarvo.imag(),
              nec->real(), nec->imag());
  EXPECT_LE(std::abs(tarvo.real() - nec->real()) / nec->real(), c.resistanceShare);
  EXPECT_LE(std::abs(tarvo.imag() - nec->imag()), c.reactanceOhms);
}

INSTANTIATE_TEST_SUITE_P(TestAntennas, Nec2cComparison,
                         ::testing::Values(Comparison{"dipole.nec", 0.03, 5.0},
                                           Comparison{"yagi.nec", 0.03, 5.0},
                                           Comparison{"loaded_vertical.nec", 0.03, 5.0}));

}  // namespace
}  // namespace tarvo::nec
