#pragma once
// Reading keys, lines, lists of numbers and single values.
#include <string>
#include <vector>

#include "ui/console.h"

namespace tarvo::ui {

// Program-wide key texts.
inline const std::string kEscapeEnter = "\x1b\r";
// ESC, RET, Up, Down, PgUp, PgDn, Left, Right.
extern const std::string kNavigationKeys;

// Discards typed-ahead keys, waits for one key and ignores it.
void waitKey(Console& console);
// Discards typed-ahead keys, waits for one key and returns it upper-cased (also the
// second character of an extended key).
std::string readKey(Console& console);
// Upper-cases a key text as readKey does.
std::string upperKey(std::string key);

// True when `key` occurs in `terminators` as one of its keys (a two-character key
// matches a two-character entry; one character matches only outside such entries).
bool isTerminator(const std::string& terminators, const std::string& key);

struct LineInput {
  std::string text;        // as typed (not upper-cased)
  std::string terminator;  // upper-cased terminating key; empty when the length limit ended it
};

// Where and what a line entry may take.
struct LineField {
  // The entry is shown on its row from the cursor to this column, never beyond (column 80
  // holds the frames, and a character there would move the cursor to the next row); a
  // longer text scrolls horizontally within these columns.
  int lastColumn = 79;
  // Characters the entry keeps at most; further character keys are refused with the error
  // beep (the entry goes on).
  int limit = 255;
  // Text such as a title: characters 128-255 of code page 437 are taken as typed. Other
  // entries (numbers, file names, paths) take codes 32-127 only.
  bool codePageText = false;
};

// Reads a line at the cursor, ending at a key of `terminators`; with `maxLength` not 0
// the entry ends at once when that many characters were typed.
LineInput readLine(Console& console, const std::string& terminators, int maxLength = 0,
                   const LineField& field = {});

struct FieldsInput {
  int count = 0;
  std::vector<double> values;      // values[i] of field i (0-based)
  std::vector<std::string> texts;  // trimmed, upper-cased field texts
  std::string terminator;
  bool hasText(int i) const { return i < count && !texts[i].empty(); }
};
// Multi-field input on one row. An entry with a field whose value is not finite as a single
// is asked again.
FieldsInput readFields(Console& console, bool indent, int row, int maxFields,
                       const std::string& prompt, const std::string& terminators,
                       const std::string& separator = ",");

struct ValueInput {
  double value = 0;
  std::string text;    // trimmed, upper-cased
  char letter = 0;     // set when a letter code was entered
  std::string terminator;
};
// Value prompt of the table cells at `promptRow`: check 0 none, 1 > 0, 2 >= 0, 3 >= 1.
// Values that fail, and values that are not finite, are asked again.
ValueInput promptValue(Console& console, int promptRow, const std::string& prompt,
                       const std::string& terminators, const std::string& letterCodes,
                       int check);

struct CoefficientInput {
  int count = 0;
  double value = 0;
  std::string terminator;
};
CoefficientInput promptCoefficient(Console& console, int promptRow, const std::string& itemWord,
                                   int itemNumber, const std::string& question,
                                   const std::string& terminators);

}  // namespace tarvo::ui
