/*
 * Reads keys, lines, single numbers and lists of values from the text screen, asking again in
 * place when an entry cannot be taken. readLine is the base: it edits one line until a terminator
 * key or a set length ends it. The number readers wrap it in a loop that checks the text, writes a
 * refusal on the row below through refuseNotANumber and, in most cases, offers the typed text
 * again for correction. Each loop remembers whether a refusal is standing and clears it before it
 * returns. Where Escape is among the terminators, it ends an entry without any check of the text.
 */
#include "ui/input.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "description/number_text.h"
#include "screens/keyboard.h"
#include "ui/screen_ops.h"

namespace tarvo::ui {

namespace keys = platform::keys;

// The keys are simply joined into one string; isTerminator takes them apart again.
const std::string kNavigationKeys = keys::kEscape + keys::kEnter + keys::kUp + keys::kDown +
                                    keys::kPageUp + keys::kPageDown + keys::kLeft + keys::kRight;

namespace {

// What a character key does in a line entry.
enum class CharacterKey { Text, Refused, Other };

// Codes 32-127 are text in every entry, codes 128-255 in code-page text only; a typed
// character that code page 437 lacks, or a high code in a plain entry, is refused. Other
// keys (extended keys, control characters) end nothing and are ignored, so the text always
// matches what is on the screen.
CharacterKey characterKind(const std::string& key, bool codePageText) {
  if (key == keys::kNoCodeCharacter) return CharacterKey::Refused;
  if (key.size() != 1) return CharacterKey::Other;
  const auto code = static_cast<unsigned char>(key[0]);
  if (code >= 32 && code <= 127) return CharacterKey::Text;
  if (code >= 128) return codePageText ? CharacterKey::Text : CharacterKey::Refused;
  return CharacterKey::Other;
}

// True when the "-" at `position` is the sign of an exponent: it follows an exponent letter
// that follows a digit or the decimal point, as in 5E-3 or 2.D-1 (blanks between them are
// ignored, as the numeric value ignores them).
bool isExponentSign(const std::string& text, std::size_t position) {
  if (text[position] != '-') return false;
  const auto previousNonBlank = [&](std::size_t at) -> std::optional<std::size_t> {
    while (at > 0) {
      if (text[--at] != ' ') return at;
    }
    return std::nullopt;
  };
  const std::optional<std::size_t> letter = previousNonBlank(position);
  // Only capitals are recognised, so the text must be upper-cased before it gets here, as
  // readFields does.
  if (!letter || (text[*letter] != 'E' && text[*letter] != 'D')) return false;
  const std::optional<std::size_t> before = previousNonBlank(*letter);
  if (!before) return false;
  const char c = text[*before];
  return (c >= '0' && c <= '9') || c == '.';
}

// The next occurrence of `separator` at or after `start` that is not an exponent's sign.
std::size_t findSeparator(const std::string& text, const std::string& separator,
                          std::size_t start) {
  std::size_t found = text.find(separator, start);
  // With "-" as separator, "1E-3-5" has its first "-" skipped as an exponent's sign and the second
  // one returned. A separator that starts with another character is returned where it is first
  // found.
  while (found != std::string::npos && isExponentSign(text, found)) {
    found = text.find(separator, found + 1);
  }
  return found;
}

// The longest typed text a refusal quotes whole.
constexpr std::size_t kQuotedText = 40;

// Where a refusal goes: the row below the entry, at the entry's indent.
struct MessagePlace {
  int row;
  int column;
};

}  // namespace

std::string notANumberText(const std::string& name, const std::string& text) {
  // A text of 41 characters or more is cut to its first 37 and three dots, so the quoted part
  // never passes 40.
  const std::string quoted =
      text.size() > kQuotedText ? text.substr(0, kQuotedText - 3) + "..." : text;
  return (name.empty() ? std::string() : name + ": ") + "'" + quoted + "' is not a number";
}

void refuseNotANumber(Console& console, int row, int column, const std::string& name,
                      const std::string& text) {
  errorBeep(console);
  // The beep comes before this test, so an entry on the last row, with no row below for the
  // message, is still refused audibly.
  if (row < 1 || row > console.screen.rows()) return;
  clearSpan(console, row, column, 79);
  console.colour(kWarningColour);
  // The text is cut to end at column 79: from column 5 there is room for 75 characters. The max
  // keeps a column beyond the edge from turning into a huge unsigned length.
  console.print(
      notANumberText(name, text).substr(0, static_cast<std::size_t>(std::max(79 - column + 1, 0))));
  console.normal();
}

std::string fieldNameOf(const std::string& prompt) {
  std::size_t end = prompt.size();
  // A stop that does not occur gives npos, the largest size, so the min ignores it and the
  // earliest stop wins. "Height (m), top" becomes "Height", and a prompt without stops is kept
  // whole.
  for (const char* stop : {" (", ",", " or ", "[", "?"}) end = std::min(end, prompt.find(stop));
  return trimText(prompt.substr(0, end));
}

// Only a to z are changed, so code-page letters above 127 keep their codes.
std::string upperKey(std::string key) {
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

// Keys typed before the question appeared are dropped, so they cannot answer it by accident.
void waitKey(Console& console) {
  console.keyboard.discardTypeAhead();
  console.keyboard.waitKey();
}

std::string readKey(Console& console) {
  console.keyboard.discardTypeAhead();
  return upperKey(console.keyboard.waitKey());
}

bool isTerminator(const std::string& terminators, const std::string& key) {
  if (key.empty()) return false;
  std::size_t i = 0;
  while (i < terminators.size()) {
    // A zero byte starts a key of two characters; anything else is a key of one. Stepping key by
    // key stops a plain "H" from matching the second character of a key such as zero plus "H",
    // which a simple search of the string would do.
    const std::size_t length = (terminators[i] == '\0' && i + 1 < terminators.size()) ? 2 : 1;
    if (terminators.compare(i, length, key) == 0 && key.size() == length) return true;
    i += length;
  }
  return false;
}

// The entry begins where the cursor stands, so the prompt must be printed first. The two lengths
// act differently: reaching `maxLength` ends the entry at once, without a terminator key, while at
// `field.limit` further characters are refused with a beep. A zero turns either of them off.
LineInput readLine(Console& console, const std::string& terminators, int maxLength,
                   const LineField& field) {
  platform::TextScreen& screen = console.screen;
  const int row = screen.cursorRow();
  const int start = screen.cursorColumn();
  // Characters shown at once: the field's columns less the one the cursor stands in.
  const std::size_t shown = static_cast<std::size_t>(std::max(field.lastColumn - start, 0));
  screen.setCursorVisible(true);
  console.keyboard.discardTypeAhead();
  LineInput input;
  double beepSoundsUntil = -1;
  // A text longer than the field shows its end; the whole field is written again.
  const auto redrawField = [&] {
    // With 10 columns shown and 13 characters typed, `first` is 3: characters 4 to 13 are visible
    // and the cursor stands just after them. A shorter text is padded with blanks, which wipe what
    // stood there before.
    const std::size_t first = input.text.size() > shown ? input.text.size() - shown : 0;
    std::string visible = input.text.substr(first);
    visible.resize(shown, ' ');
    screen.locate(row, start);
    screen.print(visible);
    screen.locate(row, start + static_cast<int>(input.text.size() - first));
  };
  if (!field.initialText.empty()) {
    input.text = field.initialText;
    redrawField();
  }
  while (true) {
    const std::string key = console.keyboard.waitKey();
    const std::string upper = upperKey(key);
    // Terminators are tested before anything else, so a character listed among them cannot be
    // typed into the text. They are compared in upper case, while the text keeps the case as
    // typed.
    if (isTerminator(terminators, upper)) {
      input.terminator = upper;
      return input;
    }
    if (key == keys::kBackspace) {
      if (!input.text.empty()) {
        // Must be taken before the character is removed. With 10 shown, a text of 11 displays its
        // characters 2 to 11; after the deletion it fits, yet the whole field has to be written
        // again to bring back the first one.
        const bool scrolled = input.text.size() > shown;
        input.text.pop_back();
        if (scrolled) {
          redrawField();
        } else {
          const int column = start + static_cast<int>(input.text.size());
          screen.locate(row, column);
          screen.print(" ");
          screen.locate(row, column);
        }
      }
      continue;
    }
    const CharacterKey kind = characterKind(key, field.codePageText);
    if (kind == CharacterKey::Other) continue;
    if (kind == CharacterKey::Refused ||
        (field.limit > 0 && static_cast<int>(input.text.size()) >= field.limit)) {
      refusedKeyBeep(console, beepSoundsUntil);
      continue;
    }
    input.text += key;
    if (input.text.size() > shown) {
      redrawField();
    } else {
      screen.print(key);
    }
    if (maxLength != 0 && static_cast<int>(input.text.size()) >= maxLength) return input;
  }
}

LineInput readNumberLine(Console& console, const NumberLine& number) {
  const int row = console.screen.cursorRow();
  const int column = console.screen.cursorColumn();
  LineField field = number.field;
  bool refused = false;
  while (true) {
    const LineInput line = readLine(console, number.terminators, number.maxLength, field);
    const std::string text = upperTrim(line.text);
    // Empty text is taken as well, so the caller has to handle a line without a number.
    // `number.takes` can let through other forms, and it sees the text trimmed and in upper case.
    const bool taken = line.terminator == keys::kEscape || text.empty() || isNumberText(text) ||
                       (number.takes && number.takes(text));
    if (taken) {
      if (refused && row < console.screen.rows())
        clearSpan(console, row + 1, number.messageColumn, 79);
      return line;
    }
    refuseNotANumber(console, row + 1, number.messageColumn, number.name, trimText(line.text));
    refused = true;
    // An entry with a set length starts empty again: a text given back could already have that
    // length, and the next character typed would end the entry.
    field.initialText = number.maxLength == 0 ? line.text : std::string();
    // readLine starts at the cursor, so the refused text is wiped and the cursor put back where
    // the entry began.
    clearSpan(console, row, column, std::max(field.lastColumn, column));
    console.at(row, column);
  }
}

FieldsInput readFields(Console& console, bool indent, int row, int maxFields,
                       const std::string& prompt, const std::string& terminators,
                       const std::string& separator, const FieldForms& forms) {
  const std::string fieldSeparator = separator.empty() ? "," : separator;
  const MessagePlace message{row + 1, indent ? 3 : 5};
  LineField entry;
  bool refused = false;  // a refusal stands on the message row
  while (true) {
    if (indent) {
      clearRowsInset(console, row, 1, 1);
    } else {
      clearRows(console, row, 1, 1);
    }
    console.print(prompt);
    const LineInput line = readLine(console, terminators, 0, entry);

    FieldsInput result;
    result.terminator = line.terminator;
    // Both lists have `maxFields` slots from the start, so fields that were not typed read as 0
    // and empty text; `count` tells how many were.
    result.values.assign(static_cast<std::size_t>(std::max(maxFields, 0)), 0.0);
    result.texts.assign(static_cast<std::size_t>(std::max(maxFields, 0)), std::string());
    const auto done = [&] {
      if (refused && message.row <= console.screen.rows())
        clearSpan(console, message.row, message.column, 79);
      return result;
    };
    // The text is tested untrimmed, so a line of blanks goes on to be split and counts as one
    // empty field.
    if (line.text.empty() || line.terminator == keys::kEscape) return done();

    // The fields as typed (for the refusal) lie where those of the upper-cased text do.
    const std::string typed = trimText(line.text);
    const std::string text = upperCase(typed);
    std::vector<std::string> typedFields;
    std::size_t start = 0;
    bool finite = true;
    // A comma separates whatever the chosen separator is, and the nearer of the two ends the
    // field. With "-" chosen, "10-2E-1,5" splits into "10", "2E-1" and "5". Text after the last
    // allowed field is ignored.
    while (result.count < maxFields) {
      const std::size_t comma = text.find(',', start);
      const std::size_t other = findSeparator(text, fieldSeparator, start);
      const std::size_t end = std::min(comma, other);
      const std::size_t length = end == std::string::npos ? std::string::npos : end - start;
      const std::string field = trimText(text.substr(start, length));
      typedFields.push_back(trimText(typed.substr(start, length)));
      result.texts[static_cast<std::size_t>(result.count)] = field;
      result.values[static_cast<std::size_t>(result.count)] = numericValue(field);
      const double value = result.values[static_cast<std::size_t>(result.count)];
      // Tested as a single: 1E39 fits a double but not a float. The flag is looked at only after
      // the check of the forms, so a field that is not a number is reported first.
      finite = finite && std::isfinite(static_cast<float>(value));
      ++result.count;
      if (end == std::string::npos) break;
      start = end + (end == comma ? 1 : fieldSeparator.size());
    }
    std::optional<int> notNumber;
    // The search stops at the first field that fails, so one refusal names one field. Empty fields
    // pass, and without `forms.checked` no field is refused for its form.
    for (int i = 0; forms.checked && i < result.count && !notNumber; ++i) {
      const std::string& field = result.texts[static_cast<std::size_t>(i)];
      if (field.empty() || isNumberText(field)) continue;
      if (forms.takes && forms.takes(field, i, result.count)) continue;
      notNumber = i;
    }
    if (notNumber) {
      const std::size_t i = static_cast<std::size_t>(*notNumber);
      // A lone field uses the sole name if there is one. Otherwise the name goes by position, and
      // the last name serves all later fields: with two names, the third field gets the second.
      const std::string name = result.count == 1 && !forms.soleName.empty() ? forms.soleName
                               : forms.names.empty()
                                   ? std::string()
                                   : forms.names[std::min(i, forms.names.size() - 1)];
      refuseNotANumber(console, message.row, message.column, name, typedFields[i]);
      refused = true;
      entry.initialText = line.text;
      continue;
    }
    // A text given back after an earlier refusal must not appear again when the line is asked anew
    // for its size; that round starts empty.
    entry.initialText.clear();
    // A value no single can hold (1E999) is asked again, as an entry out of range is.
    if (finite) return done();
  }
}

ValueInput promptValue(Console& console, int promptRow, const std::string& prompt,
                       const std::string& terminators, const std::string& letterCodes, int check,
                       const ValueForms& forms) {
  const MessagePlace message{promptRow + 1, 5};
  LineField entry;
  bool refused = false;
  const auto clearRefusal = [&] {
    if (refused && message.row <= console.screen.rows())
      clearSpan(console, message.row, message.column, 79);
  };
  const auto refuse = [&](const std::string& typed) {
    refuseNotANumber(console, message.row, message.column,
                     forms.name.empty() ? fieldNameOf(prompt) : forms.name, trimText(typed));
    refused = true;
    entry.initialText = typed;
  };
  while (true) {
    clearRows(console, promptRow, 1, 1);
    console.print("    " + prompt + "? ");
    const LineInput line = readLine(console, terminators, 0, entry);
    // Cleared in each round and set again only by `refuse`, so a text that is not a number comes
    // back for correction, while a number out of range starts from an empty line.
    entry.initialText.clear();
    ValueInput result;
    result.terminator = line.terminator;
    result.text = upperTrim(line.text);
    if (line.terminator == keys::kEscape) {
      clearRefusal();
      return result;
    }

    // On an empty line Enter asks again, but another terminator, such as an arrow key, returns
    // with empty text so that the caller can act on the key.
    if (result.text.empty()) {
      if (line.terminator == keys::kEnter) continue;  // an empty RET does nothing
      clearRefusal();
      return result;
    }
    result.value = numericValue(result.text);
    const char first = result.text[0];
    // Letter answers have to be recognised before the number check, which would refuse them. Only
    // the first character is compared with the codes; a text that starts with "0" or has a value
    // other than zero is treated as a number.
    if (result.value == 0 && first != '0' && !letterCodes.empty() &&
        letterCodes.find(first) != std::string::npos) {
      if (forms.takesLetterText && !forms.takesLetterText(result.text)) {
        refuse(line.text);
        continue;
      }
      result.letter = first;
      clearRefusal();
      return result;
    }
    if (!isNumberText(result.text)) {
      refuse(line.text);
      continue;
    }
    if (!std::isfinite(result.value)) continue;
    // Check 1 wants a value above 0, 2 allows 0 as well, 3 wants at least 1, and other codes take
    // any finite value. So 0.5 passes 1 and 2 but not 3. A value that fails is asked again without
    // a message.
    bool accepted = true;
    switch (check) {
      case 1: accepted = result.value > 0; break;
      case 2: accepted = result.value >= 0; break;
      case 3: accepted = result.value >= 1; break;
      default: break;
    }
    if (accepted) {
      clearRefusal();
      return result;
    }
  }
}

CoefficientInput promptCoefficient(Console& console, int promptRow, const std::string& itemWord,
                                   int itemNumber, const std::string& question,
                                   const std::string& terminators) {
  const MessagePlace message{promptRow + 1, 5};
  LineField entry;
  bool refused = false;
  while (true) {
    clearRows(console, promptRow, 1, 1);
    console.print("    " + itemWord + standardNumber(static_cast<float>(itemNumber)) + " :  " +
                  question + "? ");
    const LineInput line = readLine(console, terminators, 0, entry);
    entry.initialText.clear();
    CoefficientInput result;
    result.terminator = line.terminator;
    const auto done = [&] {
      if (refused && message.row <= console.screen.rows())
        clearSpan(console, message.row, message.column, 79);
      return result;
    };
    // An empty line returns without setting `count`, so the caller can tell it from a 0 that was
    // typed, which sets it to 1.
    if (line.text.empty() || line.terminator == keys::kEscape) return done();
    if (!isNumberText(line.text)) {
      refuseNotANumber(console, message.row, message.column, fieldNameOf(question),
                       trimText(line.text));
      refused = true;
      entry.initialText = line.text;
      continue;
    }
    result.value = numericValue(upperTrim(line.text));
    // A number too large for a double is asked again with an empty line and no message, unlike a
    // text that is not a number, which is given back.
    if (!std::isfinite(result.value)) continue;
    result.count = 1;
    return done();
  }
}

}  // namespace tarvo::ui
