/*
 * Converts series and parallel circuits into Laplace coefficients and checks that plainRlcCircuit
 * recovers the components from them. The circuit found is converted once more to confirm that it
 * yields the same coefficients. Coefficients that fit no such circuit must give an empty result.
 */
#include "description/rlc_loads.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvo::description {
namespace {

// The other fields of the load keep their defaults, so the circuit has to be found from the
// coefficients alone.
Load withCoefficients(const LaplaceCoefficients& k) {
  Load l;
  l.numerator = k.numerator;
  l.denominator = k.denominator;
  return l;
}

struct Circuit {
  bool parallel;
  float r, l, c;
  bool parallelFound;  // a single component reads back as a series circuit
};

class PlainCircuit : public ::testing::TestWithParam<Circuit> {};

TEST_P(PlainCircuit, ReadsBackFromItsCoefficients) {
  const Circuit x = GetParam();
  const LaplaceCoefficients k =
      x.parallel ? parallelCoefficients(x.r, x.l, x.c) : seriesCoefficients(x.r, x.l, x.c);
  const auto found = plainRlcCircuit(withCoefficients(k));
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->parallel, x.parallelFound);
  // A component of zero is an absent one and must come back as practically zero, since the
  // tolerance is only a few units in the last place.
  EXPECT_FLOAT_EQ(found->r, x.r);
  EXPECT_FLOAT_EQ(found->l, x.l);
  EXPECT_FLOAT_EQ(found->c, x.c);
  // And the circuit found gives the same coefficients again.
  const LaplaceCoefficients again = found->parallel
                                        ? parallelCoefficients(found->r, found->l, found->c)
                                        : seriesCoefficients(found->r, found->l, found->c);
  // Comparing each coefficient, and not just the ratio, means that the scale has to match as well.
  for (int i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(again.numerator[i], k.numerator[i]);
    EXPECT_FLOAT_EQ(again.denominator[i], k.denominator[i]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlainCircuit,
    ::testing::Values(Circuit{false, 50, 0, 0, false}, Circuit{false, 0, 1e-6f, 0, false},
                      Circuit{false, 2, 3e-6f, 0, false}, Circuit{false, 0, 0, 1e-9f, false},
                      Circuit{false, 1.5f, 2.2e-6f, 6.8e-11f, false},
                      Circuit{true, 0, 0, 1e-9f, false}, Circuit{true, 0, 1.2e-6f, 1e-10f, true},
                      Circuit{true, 470, 0, 1e-11f, true}, Circuit{true, 5000, 2e-6f, 0, true},
                      Circuit{true, 2200, 3e-6f, 1e-11f, true}));

TEST(PlainCircuit, OtherRatiosAndNegativeComponentsAreNone) {
  Load l;
  l.numerator = {1, 2e-7f, 3e-15f, 0, 0, 0};
  l.denominator = {1, 1e-8f, 0, 0, 0, 0};
  EXPECT_FALSE(plainRlcCircuit(l).has_value());
  // The same form with a positive resistance is accepted in the table above, so only the sign
  // rules this one out.
  l = withCoefficients(seriesCoefficients(-5, 1e-6f, 0));
  EXPECT_FALSE(plainRlcCircuit(l).has_value());
  l = Load{};  // an all-zero denominator
  EXPECT_FALSE(plainRlcCircuit(l).has_value());
  // The denominator is now usable, so this refusal has to come from the lone last numerator
  // coefficient.
  l.numerator[5] = 1;
  l.denominator[0] = 1;
  EXPECT_FALSE(plainRlcCircuit(l).has_value());
}

}  // namespace
}  // namespace tarvo::description
