/*
 * Fixes the exact text that numbers take on output and the values that text gives on input, mostly
 * through tables of examples run in a loop. The formatting functions are compared character by
 * character, because blanks, signs and cut-off digits are part of the result. The parsing tests
 * pair numericValue, which takes what it can from the start of a text, with isNumberText, which
 * accepts or refuses the whole, and check that standard texts read back. The rest covers rounding
 * to steps, to even numbers and to 512-byte blocks.
 */
#include "description/number_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

namespace tarvo {
namespace {

struct StandardCase {
  float x;
  const char* text;
};

// The first position holds a minus or a blank, a zero before the point is dropped, and seven
// significant digits are the most shown, so 2/3 ends in a rounded 7. Negative zero prints without
// its sign.
TEST(StandardNumber, ShortestTextWithSignBlankAndNoLeadingZero) {
  const StandardCase cases[] = {
      {0.5f, " .5"},
      {50.0f, " 50"},
      {-3.25f, "-3.25"},
      {3.0f, " 3"},
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {0.1f, " .1"},
      {14.1f, " 14.1"},
      {-0.001f, "-.001"},
      {123.456f, " 123.456"},
      {1.0f / 3.0f, " .3333333"},
      {2.0f / 3.0f, " .6666667"},
      {1.5e-5f, " .000015"},
      {100.0f, " 100"},
      {-250000.0f, "-250000"},
  };
  for (const auto& c : cases) EXPECT_EQ(standardNumber(c.x), c.text) << c.x;
}

// 1e-7 needs seven decimals and stays fixed, while 1.5e-7 would need eight and changes to the
// exponent form. Likewise 1234567 fits and 1e7, with eight digits, does not.
TEST(StandardNumber, FixedFormOnlyWhenItNeedsAtMostSevenDigits) {
  const StandardCase cases[] = {
      {1e-7f, " .0000001"},       {1e-8f, " 1E-08"},
      {1.5e-7f, " 1.5E-07"},      {1.74e-8f, " 1.74E-08"},
      {1234567.0f, " 1234567"},   {1e7f, " 1E+07"},
      {-1e7f, "-1E+07"},          {12345678.0f, " 1.234568E+07"},
      {1e20f, " 1E+20"},          {1e-45f, " 1E-45"},
      {FLT_MAX, " 3.402823E+38"}, {-1.5e10f, "-1.5E+10"},
  };
  for (const auto& c : cases) EXPECT_EQ(standardNumber(c.x), c.text) << c.x;
}

// Digits are cut, not rounded: 14.123456 gives 14.1234. The exponent is kept whole and the digits
// before it give way, so width 8 leaves four characters, " 1.2", before E+08. Sign, one digit and
// exponent are the minimum, which is why width 2 still returns six characters.
TEST(StandardNumber, CutToAWidthKeepsTheExponent) {
  struct CutCase {
    float x;
    std::size_t width;
    const char* text;
  };
  const CutCase cases[] = {
      {14.1f, 8, " 14.1"},          {14.123456f, 8, " 14.1234"}, {-3.25f, 3, "-3."},
      {1.234568e8f, 8, " 1.2E+08"}, {-1.5e10f, 8, "-1.5E+10"},   {1e20f, 8, " 1E+20"},
      {1.234568e8f, 6, " 1E+08"},   {1.5e-9f, 7, " 1E-09"},      {1.234568e8f, 2, " 1E+08"},
  };
  for (const auto& c : cases) EXPECT_EQ(standardNumberCut(c.x, c.width), c.text) << c.x;
}

// Infinity prints as the largest single of the same sign. For NaN the tests require just some
// text, not a particular one.
TEST(StandardNumber, NonFiniteValuesGiveATextWithoutCrashing) {
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(standardNumber(inf), standardNumber(FLT_MAX));
  EXPECT_EQ(standardNumber(-inf), standardNumber(-FLT_MAX));
  EXPECT_FALSE(standardNumber(std::nanf("")).empty());
  EXPECT_FALSE(formatFixed(inf, 3, 3).empty());
  EXPECT_FALSE(formatSci(std::nanf(""), 3).empty());
}

TEST(StandardNumber, TrimmedAndItemForms) {
  EXPECT_EQ(standardNumberTrimmed(0.5f), ".5");
  EXPECT_EQ(standardNumberTrimmed(-2.0f), "-2");
  EXPECT_EQ(numberItem(14.1f), " 14.1 ");
}

// The field is places + 1 + decimals characters wide, and places includes the sign: 3 and 3 give
// the seven characters of "  1.500".
struct FixedCase {
  float x;
  int decimals;
  int places;
  const char* text;
};

// Exact halves go to the even digit, so 2.5 gives 2 and 3.5 gives 4. A value one digit too long
// loses decimals from the right: 999.9996 rounds to 1000.000 and is cut to 1000.00.
TEST(FormatFixed, Examples) {
  const FixedCase cases[] = {
      {1.5f, 3, 3, "  1.500"},    {-0.05f, 3, 3, " -0.050"}, {12.6f, 0, 4, "  13."},
      {0.0f, 3, 3, "  0.000"},    {2.5f, 0, 3, "  2."},      {3.5f, 0, 3, "  4."},
      {0.004f, 2, 1, "0.00"},     {-7.25f, 1, 3, " -7.2"},   {999.9996f, 3, 3, "1000.00"},
      {5000.0f, 3, 3, "5000.00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatFixed(c.x, c.decimals, c.places), c.text)
        << c.x << " " << c.decimals << " " << c.places;
  }
}

TEST(FormatFixed, TooWideValuesUseTheScientificForm) {
  // W in the notes below is the whole field width. When even the shortest scientific form is too
  // long, the field is filled with asterisks: -1E+30 needs six characters and the width is 3 + 1 +
  // 1 = 5.
  const FixedCase cases[] = {
      // x >= 10^W: W - 7 digits after the point.
      {1e7f, 3, 3, " 1.E+07"},
      {2.5e9f, 4, 4, " 2.50E+09"},
      // Fewer than 7 positions: the form shrinks to the field's width.
      {123456.0f, 1, 2, "1E+5"},
      {1e6f, 2, 3, "1.E+06"},
      {-1e6f, 2, 3, "-1E+06"},
      {123456.0f, 1, 3, "1E+05"},
      {-1e30f, 1, 3, "*****"},
      // Too large to scale: the shortest text, when it fits.
      {5e6f, 3, 3, "5000000"},
      // A negative value whose integer digits do not fit is not cut.
      {-1234567.0f, 3, 3, "-1.E+06"},
      {-12345.6f, 1, 3, "-1E+4"},
      {-5e6f, 3, 3, "-5.E+06"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatFixed(c.x, c.decimals, c.places), c.text)
        << c.x << " " << c.decimals << " " << c.places;
  }
}

TEST(FormatFixed, NegativeValuesThatFitKeepTheirIntegerDigits) {
  // Only decimals may be cut off.
  EXPECT_EQ(formatFixed(-5000.0f, 3, 3), "-5000.0");
  // The sign and six digits fill all seven positions, so the point goes along with the decimals.
  EXPECT_EQ(formatFixed(-123456.0f, 3, 3), "-123456");
}

// Here digits counts those after the point. The text is digits + 7 characters long: sign, leading
// digit, point and a four-character exponent make up the seven.
struct SciCase {
  float x;
  int digits;
  const char* text;
};

// Rounding can carry into the exponent: 9.9996 with three digits becomes 1.000E+01, not
// 10.000E+00.
TEST(FormatSci, Examples) {
  const SciCase cases[] = {
      {0.0f, 3, " 0.000E+00"},    {123456.0f, 3, " 1.235E+05"}, {999999.0f, 3, " 1.000E+06"},
      {9.9996f, 3, " 1.000E+01"}, {-0.00123f, 2, "-1.23E-03"},  {1e-10f, 2, " 1.00E-10"},
      {1.0f, 0, " 1.E+00"},       {2.5f, 0, " 2.E+00"},         {-3.5f, 0, "-4.E+00"},
      {1e20f, 4, " 1.0000E+20"},  {1e-30f, 1, " 1.0E-30"},      {0.1f, 4, " 1.0000E-01"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatSci(c.x, c.digits), c.text) << c.x;
}

TEST(FormatSci, ValuesBetween1e5And1e6HaveExponentFive) {
  for (float x : {100000.0f, 123456.0f, 500000.0f, 999000.0f}) {
    const std::string text = formatSci(x, 3);
    EXPECT_EQ(text.substr(text.size() - 4), "E+05") << x;
  }
}

struct CountCase {
  int n;
  int width;
  const char* text;
};

// A number too long for its width is shown as % and its last width - 1 digits, so 1234 in three
// becomes %34. At width 1 the number 12 is left whole.
TEST(FormatCount, LeftJustifiedOrCut) {
  const CountCase cases[] = {
      {1234, 3, "%34"}, {7, 3, "7  "}, {-5, 4, "-5  "},
      {123, 3, "123"},  {12, 1, "12"}, {100000, 4, "%000"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatCount(c.n, c.width), c.text) << c.n;
  EXPECT_EQ(countText(-42), "-42");
}

TEST(Texts, TrimAndUpperCase) {
  EXPECT_EQ(trimText("  a b  "), "a b");
  EXPECT_EQ(trimText("   "), "");
  EXPECT_EQ(upperTrim(" vg 3 "), "VG 3");
  EXPECT_EQ(upperCase("ab#z"), "AB#Z");
}

struct StepCase {
  float x;
  float step;
  float result;
};

// 12.75 / 0.5 is 25.5 and goes down to 25, giving 12.5; rounding halves to even would give 13. A
// step of 0 returns the value unchanged, so it must be handled before dividing.
TEST(RoundToStep, HalfRoundsDownAndLongResultsGetSixDigits) {
  const StepCase cases[] = {
      {12.3f, 0.5f, 12.5f},  {12.2f, 0.5f, 12.0f}, {12.25f, 0.5f, 12.0f},  // exactly half: down
      {12.75f, 0.5f, 12.5f},  // exactly half: down, even with an odd floor
      {-1.25f, 0.5f, -1.5f},  // down is towards minus infinity
      {8.43f, 0.1f, 8.4f},    // 84 x 0.1 is 8.400001 in single precision
      {10.0f, 5.0f, 10.0f},  {0.0f, 1.0f, 0.0f},   {5.0f, 0.0f, 5.0f},  // no step: unchanged
  };
  for (const auto& c : cases) {
    EXPECT_EQ(roundToStep(c.x, c.step), c.result) << c.x << " step " << c.step;
  }
  // Without the rounding to six digits the product 84 x 0.1 would show up in the text as 8.400001.
  EXPECT_EQ(standardNumber(roundToStep(8.43f, 0.1f)), " 8.4");
}

// A size that is already a multiple stays as it is, and 0 needs no block. 100000 takes 196 blocks,
// 100352 bytes.
TEST(Blocks, RoundUpToWhole512ByteBlocks) {
  const std::int64_t cases[][2] = {{0, 0},     {1, 512},    {256, 512},   {511, 512},
                                   {512, 512}, {513, 1024}, {1024, 1024}, {100000, 100352}};
  for (const auto& c : cases) EXPECT_EQ(roundUpToBlock(c[0]), c[1]) << c[0];
}

struct ValueCase {
  const char* text;
  double value;
};

// Reading stops at the first character that cannot continue the number, and 0 results if there was
// none. D works as an exponent letter like E, and an exponent without digits is ignored, so "2E+"
// is 2.
TEST(NumericValue, ReadsLeadingNumberIgnoringBlanks) {
  const ValueCase cases[] = {
      {"3E", 3},  {"12E1", 120},  {"W3", 0},      {".5", 0.5},      {" 1 2 . 5 ", 12.5},
      {"-2", -2}, {"1D2", 100},   {"1.5.3", 1.5}, {"+.5E-1", 0.05}, {"--3", 0},
      {"", 0},    {"3,5", 3},     {"2E+", 2},     {"12AB", 12},     {"#14", 0},
      {"VG", 0},  {"1E-999", 0},  {"0E999", 0},   {".", 0},         {"-", 0},
      {"7.", 7},  {"2.5e2", 250},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(numericValue(c.text), c.value) << c.text;
}

// Every text that reads whole as a number is one, with the value numericValue gives it;
// a text with something after its number, or without a digit, is not.
TEST(NumberText, AcceptsEveryNumberTheEntriesTakeAndNothingElse) {
  const ValueCase numbers[] = {
      {"1e3", 1000},    {".5", 0.5},     {"-2", -2},    {"1.", 1},     {"+3", 3},
      {"  7  ", 7},     {"1 000", 1000}, {"1D2", 100},  {"2d-1", 0.2}, {"3E", 3},
      {"2E+", 2},       {"12E1", 120},   {"0", 0},      {"-0.0", 0},   {"+.5E-1", 0.05},
      {"5 e -3", 5e-3}, {"2.5e2", 250},  {"1E-999", 0}, {"7.", 7},     {"\t4\t", 4},
      {"000123", 123},  {"-.25", -0.25},
  };
  for (const auto& c : numbers) {
    EXPECT_TRUE(isNumberText(c.text)) << c.text;
    EXPECT_DOUBLE_EQ(numericValue(c.text), c.value) << c.text;
  }
  EXPECT_TRUE(isNumberText("1E999")) << "a number, if one no single holds";
  for (const char* text : {"abc", "",    " ",  ".",    "-",   "+",   "E5",   "1.5.3", "12AB",
                           "--3", "3,5", "W3", "#14",  "VG",  "x",   "5abc", "3E5X",  "1e3e4",
                           "2..", "+-1", "L5", "0x10", "1/2", "inf", "nan",  "1_000"}) {
    EXPECT_FALSE(isNumberText(text)) << text;
  }
}

// Overflow keeps the sign, so callers get an infinity and not an error; code that needs a finite
// number has to test for it.
TEST(NumericValue, HugeExponentIsInfinite) {
  EXPECT_TRUE(std::isinf(numericValue("1E999")));
  EXPECT_GT(numericValue("1E999"), 0);
  EXPECT_LT(numericValue("-1E999"), 0);
}

TEST(NumericValue, ReadsBackTheStandardForm) {
  for (float x : {0.5f, -3.25f, 1.74e-8f, 1e7f, 1234567.0f, 1.0f / 3.0f, -1e-30f}) {
    const float back = static_cast<float>(numericValue(standardNumber(x)));
    // The tolerance is relative because the standard form keeps at most seven digits, which does
    // not always identify a single exactly.
    EXPECT_NEAR(back, x, std::fabs(x) * 1e-6f) << standardNumber(x);
  }
}

// Unlike the standard form, this text has no sign blank, keeps the leading zero and uses a
// lowercase e. The comparison after stof is exact, without tolerance.
TEST(ExactText, TheShortestTextThatReadsBackToTheSameValue) {
  struct Case {
    float single;
    const char* text;
  };
  for (const Case& c : {Case{28.5f, "28.5"}, Case{0.1f, "0.1"}, Case{9.099999f, "9.099999"},
                        Case{1e20f, "1e+20"}, Case{-0.00635f, "-0.00635"}, Case{0.0f, "0"}}) {
    EXPECT_EQ(exactText(c.single), c.text);
    EXPECT_EQ(std::stof(exactText(c.single)), c.single);
  }
  EXPECT_EQ(exactText(0.1), "0.1") << "a double keeps its own shortest text";
  // Widening comes first here, so the text must identify the single's value among doubles, which
  // takes 17 digits.
  EXPECT_EQ(exactText(double(0.1f)), "0.10000000149011612");
}

// Differs from roundToStep, where halves go down: 3.5 gives 4 here, and -2.5 gives -2.
TEST(RoundEven, HalvesGoToTheEvenNeighbour) {
  EXPECT_EQ(roundEven(2.5), 2);
  EXPECT_EQ(roundEven(3.5), 4);
  EXPECT_EQ(roundEven(-2.5), -2);
  EXPECT_EQ(roundEven(0.4), 0);
  EXPECT_EQ(roundEven(-0.6), -1);
}

}  // namespace
}  // namespace tarvo
