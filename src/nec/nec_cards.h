#pragma once
// The cards of a NEC-2 deck in free format: one card a line, a two-letter name, then
// fields separated by blanks, tabs or commas (a run of separators is one separator).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo::nec {

struct Card {
  int line = 0;      // 1-based line number in the deck
  std::string name;  // the two letters, upper case ("GW", "CM", ...)
  std::vector<std::string> fields;
  std::string text;  // comment cards: the rest of the line, trimmed
};

// Splits a deck into cards; blank lines are skipped, a carriage return before a line end
// is dropped, and blanks before the card name are allowed.
std::vector<Card> splitCards(std::string_view deck);

// A whole field as a whole number (optional sign, digits only), within int range.
std::optional<long> parseInteger(const std::string& field);
// A whole field as a finite decimal number ("1", "-.5", "2.", "1e-6", "+3.0E2").
std::optional<double> parseReal(const std::string& field);

// A field of two or more decimal numbers written without a blank between them, as
// fixed-column front ends write a negative number after a full field ("0.00000-2.65000"):
// the numbers, split before each sign that does not belong to an exponent. Each must hold
// a decimal point; anything else (a single number, an expression) gives nothing.
std::optional<std::vector<std::string>> splitTouchingNumbers(const std::string& field);

}  // namespace tarvo::nec
