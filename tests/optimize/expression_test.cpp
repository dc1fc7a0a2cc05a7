// The tie expressions: precedence, functions and names; refusals with their column.
#include "optimize/expression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace tarvo::optimize {
namespace {

// A parse error is recorded without ending the helper, so evaluation still follows. Names are
// looked up in a fixed map, and one outside it answers nullopt, which the tests below expect to
// come out as NaN.
double valueOf(const std::string& text) {
  const ParsedExpression parsed = parseExpression(text);
  EXPECT_EQ(parsed.error, "") << text;
  const std::map<std::string, double> names = {{"a", 2}, {"W3E1.y", 1.5}, {"spacing", 0.25}};
  return parsed.expression.evaluate([&](const std::string& name) -> std::optional<double> {
    const auto found = names.find(name);
    if (found == names.end()) return std::nullopt;
    return found->second;
  });
}

// Several rows tell one grouping from another: 10 - 4 - 3 is 3 from the left but would be 9 from
// the right, 2 ^ 3 ^ 2 is 2 ^ 9 = 512 rather than 64, and -2 ^ 2 negates after the power.
TEST(Expression, ValuesFollowTheUsualPrecedence) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"1 + 2 * 3", 7},
      {"(1 + 2) * 3", 9},
      {"10 - 4 - 3", 3},
      {"12 / 3 / 2", 2},
      {"-W3E1.y", -1.5},
      {"- -a", 2},
      {"2 ^ 3 ^ 2", 512},
      {"-2 ^ 2", -4},
      {"2 ^ -1", 0.5},
      {"a * spacing + 1", 1.5},
      {"sqrt(16) + abs(-3)", 7},
      {"min(a, 3) + max(1, -1)", 3},
      {"sin(30) + cos(60)", 1},
      {"tan(45)", 1},
      {"2 * pi", 2 * 3.141592653589793},
      {"1.5e1 + .5", 15.5},
      {"+a", 2},
      {"  a\t*a ", 4},
  };
  // Sines and cosines take degrees, so the last digits depend on the conversion to radians; hence
  // a tolerance instead of equality.
  for (const auto& c : cases) EXPECT_NEAR(valueOf(c.text), c.value, 1e-12) << c.text;
}

// The repeated spacing is listed once, and pi is a constant rather than a name the caller has to
// supply.
TEST(Expression, NamesAreListedOnceInTheOrderTheyAppear) {
  const ParsedExpression parsed = parseExpression("spacing * 2 + W3E1.y - spacing + pi");
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.expression.names(), (std::vector<std::string>{"spacing", "W3E1.y"}));
}

// These texts parse without error, as valueOf checks; the trouble shows in the value alone, so a
// caller has to test the result for being finite.
TEST(Expression, AnUnknownNameOrAnImpossibleValueIsNotFinite) {
  EXPECT_TRUE(std::isnan(valueOf("b + 1")));
  EXPECT_TRUE(std::isnan(valueOf("sqrt(-1)")));
  EXPECT_TRUE(std::isinf(valueOf("1 / 0")));
}

// Columns count from 1, and something missing at the end is placed one past the last character: "1
// +" has three characters, so column 4. A wrong argument count points at the character that ends
// the arguments, as the ")" in column 6 of "min(1)".
TEST(Expression, BadTextIsRefusedWithItsColumn) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "a number, a name or \"(\" expected at column 1"},
      {"1 +", "a number, a name or \"(\" expected at column 4"},
      {"(1 + 2", "\")\" expected at column 7"},
      {"2 3", "unexpected \"3\" at column 3"},
      {"foo(1)", "unknown function \"foo\" at column 4"},
      {"min(1)", "\"min\" takes 2 arguments at column 6"},
      {"3a", "a number runs into a name at column 1"},
      {"1e999", "a number is not usable at column 1"},
      {"a # b", "unexpected \"#\" at column 3"},
      {"sqrt(1, 2)", "\")\" expected after the arguments of \"sqrt\" at column 7"},
  };
  for (const auto& c : cases) EXPECT_EQ(parseExpression(c.text).error, c.error) << c.text;
}

// The first text would be refused anyway for its unclosed parentheses, but the row of minus signs
// is otherwise valid, so its error can come from the depth limit alone. Fifty levels must still
// pass.
TEST(Expression, DeepNestingIsRefusedNotOverflowed) {
  EXPECT_NE(parseExpression(std::string(100000, '(') + "1").error, "");
  EXPECT_NE(parseExpression(std::string(100000, '-') + "1").error, "");
  EXPECT_EQ(parseExpression(std::string(50, '(') + "1" + std::string(50, ')')).error, "");
}

// The original is overwritten after the copy is made. A copy sharing its state would now give 2
// and not 2 * 3 = 6.
TEST(Expression, ACopyEvaluatesAsTheOriginal) {
  ParsedExpression parsed = parseExpression("a * 3");
  const Expression copy = parsed.expression;
  parsed.expression = parseExpression("a").expression;
  EXPECT_EQ(copy.evaluate([](const std::string&) { return std::optional<double>(2); }), 6);
  EXPECT_EQ(copy.names(), (std::vector<std::string>{"a"}));
}

}  // namespace
}  // namespace tarvo::optimize
