/*
 * Cuts the text of a NEC-2 deck into cards and reads single fields as numbers. The splitter goes
 * through the deck once, line by line, and keeps fields as plain strings without judging them. The
 * number readers work on one such field at a time and return an empty optional when the whole
 * field does not fit their form, so a caller can try another reading. Nothing is shared between
 * calls.
 */
#include "nec/nec_cards.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>

namespace tarvo::nec {

namespace {

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }

std::string trimmed(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  std::size_t last = text.size();
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  return std::string(text.substr(first, last - first));
}

std::string_view withoutSign(std::string_view text) {
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  return text;
}

}  // namespace

std::vector<Card> splitCards(std::string_view deck) {
  std::vector<Card> cards;
  int lineNumber = 0;
  std::size_t at = 0;
  // A byte-order mark that editors put before UTF-8 text, and DOS's end-of-file mark
  // (Ctrl-Z) with whatever follows it, are not part of the deck.
  if (deck.substr(0, 3) == "\xEF\xBB\xBF") at = 3;
  if (const std::size_t eof = deck.find('\x1A'); eof != std::string_view::npos)
    deck = deck.substr(0, eof);
  while (at < deck.size()) {
    const std::size_t end = deck.find('\n', at);
    std::string_view line =
        deck.substr(at, end == std::string_view::npos ? deck.size() - at : end - at);
    at = end == std::string_view::npos ? deck.size() : end + 1;
    // Counted before blank lines and remarks are skipped, so card.line still matches the line in
    // the deck.
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::size_t start = 0;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
    line.remove_prefix(start);
    // Blank lines, and whole-line remarks some front ends write, are no cards.
    if (line.empty() || line[0] == '\'') continue;

    Card card;
    card.line = lineNumber;
    // The name is taken by position and needs no separator after it: "GW1,5" gives GW with the
    // fields 1 and 5. A line of one character gives a one-letter name.
    const std::size_t nameLength = line.size() < 2 ? line.size() : 2;
    for (std::size_t i = 0; i < nameLength; ++i) {
      card.name += static_cast<char>(std::toupper(static_cast<unsigned char>(line[i])));
    }
    std::string_view rest = line.substr(nameLength);
    card.text = trimmed(rest);
    // Front ends end a card with a remark after an apostrophe; comment cards keep theirs.
    const bool comment = card.name == "CM" || card.name == "CE";
    if (!comment && rest.find('\'') != std::string_view::npos) {
      rest = rest.substr(0, rest.find('\''));
      card.text = trimmed(rest);
    }
    // A separator inside parentheses belongs to an expression ("atan2(a,b)").
    std::size_t i = 0;
    while (i < rest.size()) {
      while (i < rest.size() && isSeparator(rest[i])) ++i;
      const std::size_t fieldStart = i;
      int depth = 0;
      // For "atan2(a,b) 2" the comma is met at depth 1 and kept, and the blank at depth 0 ends the
      // field. A parenthesis left open makes the rest of the line one field.
      while (i < rest.size() && (depth > 0 || !isSeparator(rest[i]))) {
        if (rest[i] == '(') ++depth;
        if (rest[i] == ')' && depth > 0) --depth;
        ++i;
      }
      // Separators at the end of the line leave nothing to store, so no empty field is added.
      if (i > fieldStart) card.fields.emplace_back(rest.substr(fieldStart, i - fieldStart));
    }
    cards.push_back(std::move(card));
  }
  return cards;
}

std::optional<long> parseInteger(const std::string& field) {
  const std::string_view digits = withoutSign(field);
  if (digits.empty()) return std::nullopt;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  }
  long value = 0;
  // std::from_chars accepts a leading minus but not a plus, so the plus is stepped over. "+-5" was
  // already refused by the digit check.
  const char* first = field.data() + (field[0] == '+' ? 1 : 0);
  const char* last = field.data() + field.size();
  const auto [end, error] = std::from_chars(first, last, value);
  // The range is tested separately because long can be wider than int.
  if (error != std::errc() || end != last || value > INT_MAX || value < INT_MIN)
    return std::nullopt;
  return value;
}

std::optional<double> parseReal(const std::string& field) {
  const std::string_view body = withoutSign(field);
  // Digits, one point, and an exponent only: no "inf", "nan" or hexadecimal forms.
  if (body.empty() || !(std::isdigit(static_cast<unsigned char>(body[0])) || body[0] == '.')) {
    return std::nullopt;
  }
  for (char c : body) {
    const bool allowed = std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' ||
                         c == 'E' || c == '+' || c == '-';
    if (!allowed) return std::nullopt;
  }
  double value = 0;
  const char* first = field.data() + (field[0] == '+' ? 1 : 0);
  const char* last = field.data() + field.size();
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  // Comparing end with last refuses text that is only partly a number, such as "1e" or "1.2.3",
  // where parsing stops early.
  if (error != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<std::vector<std::string>> splitTouchingNumbers(const std::string& field) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t i = 1; i <= field.size(); ++i) {
    const bool end = i == field.size();
    if (!end && field[i] != '+' && field[i] != '-') continue;
    const char before = field[i - 1];
    // A sign starts a new number only after a digit or a point. In "1.5e-3-2.0" the first minus
    // follows the e and stays, the second follows 3 and cuts, giving "1.5e-3" and "-2.0".
    if (!end && !(std::isdigit(static_cast<unsigned char>(before)) || before == '.')) continue;
    pieces.push_back(field.substr(start, i - start));
    start = i;
  }
  if (pieces.size() < 2) return std::nullopt;
  for (const std::string& piece : pieces) {
    const std::size_t exponent = piece.find_first_of("eE");
    // The point must stand before any exponent. "10-2" is cut into "10" and "-2", but neither has
    // a point, so the field is not taken as two numbers.
    if (piece.substr(0, exponent).find('.') == std::string::npos || !parseReal(piece))
      return std::nullopt;
  }
  return pieces;
}

}  // namespace tarvo::nec
