// SY expressions: the functions and operators front ends write, angles in degrees (NEC-2
// itself reads no SY card, so the front ends' convention is the one), names defined in
// turn and redefined by later cards.
#include "nec/symbol_expressions.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvo::nec {
namespace {

struct Expression {
  const char* text;
  double value;
};

class SymbolExpression : public ::testing::TestWithParam<Expression> {};

TEST_P(SymbolExpression, HasItsValue) {
  SymbolTable symbols;
  std::string why;
  const auto value = symbols.evaluate(GetParam().text, why);
  ASSERT_TRUE(value.has_value()) << GetParam().text << ": " << why;
  EXPECT_NEAR(*value, GetParam().value, 1e-12) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SymbolExpression,
    ::testing::Values(Expression{"sin(30)", 0.5}, Expression{"cos(60)", 0.5},
                      Expression{"tan(45)", 1}, Expression{"atan(1)", 45}, Expression{"atn(1)", 45},
                      Expression{"atan2(1, -1)", 135}, Expression{"asin(0.5)", 30},
                      Expression{"acos(0)", 90}, Expression{"sin(pi)", 0.054803665148789},
                      Expression{"sqr(2.25)", 1.5}, Expression{"2^3^2", 512},
                      Expression{"-2^2", -4}, Expression{"10/4*2", 5}, Expression{"1-2-3", -4},
                      Expression{"int(-2.7)+sgn(-3)", -3}, Expression{"3*MM+2*cm", 0.023},
                      Expression{"log10(1000)+log(exp(2))", 5}, Expression{"1.5e-3*2", 0.003}));

TEST(SymbolExpression, NamesAreDefinedInTurnAndRedefinedLater) {
  SymbolTable symbols;
  std::string why;
  ASSERT_TRUE(defineSymbols("f=14.2, wl=299.8/f, h=wl/4", symbols, why)) << why;
  ASSERT_TRUE(defineSymbols("F=28.4, tilt=atan2(h, h)", symbols, why)) << why;
  EXPECT_NEAR(*symbols.evaluate("f", why), 28.4, 1e-12) << "names ignore case";
  EXPECT_NEAR(*symbols.evaluate("h", why), 299.8 / 14.2 / 4, 1e-12) << "kept as defined";
  EXPECT_NEAR(*symbols.evaluate("tilt", why), 45, 1e-12);
  // A failed assignment says why its name is missing; the card's other names are made.
  EXPECT_FALSE(defineSymbols("bad=1/0, good=2", symbols, why));
  EXPECT_NE(why.find("division by zero"), std::string::npos) << why;
  EXPECT_NEAR(*symbols.evaluate("good", why), 2, 0);
  EXPECT_FALSE(symbols.evaluate("bad*2", why).has_value());
  EXPECT_NE(why.find("its SY card was refused"), std::string::npos) << why;
}

}  // namespace
}  // namespace tarvo::nec
