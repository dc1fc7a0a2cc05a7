#pragma once
// Numbers as texts: the standard number form, the fixed-width forms, counts, and the
// numeric value of a typed text.
#include <cstdint>
#include <string>

namespace tarvo {

// Shortest decimal text of the single with at most 7 significant digits, with a leading
// blank (or "-") and no "0" before the point: 0.5 -> " .5", 50 -> " 50", -3.25 -> "-3.25".
// Values whose fixed form would need more than 7 digits are written with an exponent:
// 1.74e-8 -> " 1.74E-08", 1e7 -> " 1E+07".
std::string standardNumber(float x);
// The same without the leading blank of a non-negative value.
std::string standardNumberTrimmed(float x);
// The standard number form in at most `width` characters: a plain number is cut at
// `width`; one with an exponent loses mantissa digits instead, so its magnitude stays.
std::string standardNumberCut(float x, std::size_t width);
// A standard number followed by one blank, as an item of a printed line.
std::string numberItem(float x);

// Fixed form with `decimals` decimals and `integerPlaces` integer positions, width
// decimals + integerPlaces + 1.
std::string formatFixed(float x, int decimals, int integerPlaces);
// Scientific form with `digits` digits after the point: " 1.234E+05".
std::string formatSci(float x, int digits);
// Integer left-justified in `width`; too long: "%" + its last width - 1 characters.
std::string formatCount(int n, int width);
// Integer without blanks.
std::string countText(long n);
// The shortest decimal text that reads back to the same value ("1e+20", "-0.1"), for
// files other programs read.
std::string exactText(float x);
std::string exactText(double x);

std::string trimText(const std::string& text);
std::string upperTrim(const std::string& text);
std::string upperCase(std::string text);

// x rounded to a multiple of step (a fraction of exactly one half rounds down); a result
// whose plain text is longer than 7 characters is rounded to 6 significant digits.
float roundToStep(float x, float step);
// Bytes rounded up to whole 512-byte blocks.
std::int64_t roundUpToBlock(std::int64_t bytes);

// Numeric value of a typed text: blanks ignored, sign, digits with one point, exponent
// "E" or "D"; reading stops at the first character that does not fit; no number gives 0.
// May be infinite (1E999); callers that store it must check.
double numericValue(const std::string& text);
// True when the whole text is one number as numericValue reads it: blanks anywhere, an
// optional sign, at least one digit with at most one point, and an optional exponent
// letter ("E", "D", either case) with an optional sign and digits ("3E" reads 3). A text
// with anything after its number, or without a digit, is not a number.
bool isNumberText(const std::string& text);

// Round half to even.
long roundEven(double x);

}  // namespace tarvo
