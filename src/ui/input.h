#pragma once
// Reading keys, lines, lists of numbers and single values.
#include <functional>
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
  // The entry starts with this text, shown and open to editing (an entry asked again).
  std::string initialText;
};

// Reads a line at the cursor, ending at a key of `terminators`; with `maxLength` not 0
// the entry ends at once when that many characters were typed.
LineInput readLine(Console& console, const std::string& terminators, int maxLength = 0,
                   const LineField& field = {});

// A typed text that is neither a number nor a form its prompt takes is refused with one
// line: the error beep and "<name>: '<text>' is not a number" (the text as typed) in
// colour 15 on the row below the entry, and the entry is asked again as it was typed.
std::string notANumberText(const std::string& name, const std::string& text);
void refuseNotANumber(Console& console, int row, int column, const std::string& name,
                      const std::string& text);
// The name of a prompt's one field: its text before the first " (", ",", " or ", "[" or
// "?" ("Diameter (mm) or '#--' for wire gauge" gives "Diameter").
std::string fieldNameOf(const std::string& prompt);

// One number read at the cursor, as readLine reads it: a text (trimmed, upper-cased) that
// is neither empty, a number nor taken by `takes` is refused on the row below at
// `messageColumn`, and the entry is asked again at the same place as typed.
struct NumberLine {
  std::string name;  // the field in the refusal
  int messageColumn = 5;
  std::function<bool(const std::string& text)> takes;  // other forms the prompt takes
  std::string terminators = "\x1b\r";
  int maxLength = 0;  // as readLine's; with a limit the entry is not kept when asked again
  LineField field;
};
LineInput readNumberLine(Console& console, const NumberLine& number);

// What the fields of a readFields entry may hold besides numbers. Every prompt of the
// program names its fields and so has its texts checked; without names (the bare
// primitive) each text goes to the caller as typed, with the value 0 when it is no number.
struct FieldForms {
  FieldForms() = default;
  FieldForms(std::vector<std::string> fieldNames, std::string sole = {})
      : checked(true), names(std::move(fieldNames)), soleName(std::move(sole)) {}

  bool checked = false;
  // The fields' names for the refusal, in order; fields beyond the list take the last one.
  std::vector<std::string> names;
  // The name when only one field was typed and it means something else ("End 1" for a
  // connection or length command); empty: the first name.
  std::string soleName;
  // True for a field text (trimmed, upper-cased) that the prompt takes as it is, given the
  // field's place (from 0) and the number of fields typed; none: numbers only.
  std::function<bool(const std::string& text, int field, int count)> takes;
};

struct FieldsInput {
  int count = 0;
  std::vector<double> values;      // values[i] of field i (0-based)
  std::vector<std::string> texts;  // trimmed, upper-cased field texts
  std::string terminator;
  bool hasText(int i) const { return i < count && !texts[i].empty(); }
};
// Multi-field input on one row. An entry with a field whose value is not finite as a single
// is asked again; with checked `forms`, one with a field that is neither empty, a number
// nor a form of `forms` is refused (see refuseNotANumber) and asked again as typed.
FieldsInput readFields(Console& console, bool indent, int row, int maxFields,
                       const std::string& prompt, const std::string& terminators,
                       const std::string& separator = ",", const FieldForms& forms = {});

struct ValueInput {
  double value = 0;
  std::string text;  // trimmed, upper-cased
  char letter = 0;   // set when a letter code was entered
  std::string terminator;
};
// What a value prompt takes besides numbers.
struct ValueForms {
  std::string name;  // the field in the refusal; empty: fieldNameOf(prompt)
  // For an entry that takes the letter path (a letter code first, no number): true when
  // the whole text is a form the caller takes ("#12" for a gauge). None: every such text
  // goes to the caller.
  std::function<bool(const std::string& text)> takesLetterText;
};

// Value prompt of the table cells at `promptRow`: check 0 none, 1 > 0, 2 >= 0, 3 >= 1.
// Values that fail, and values that are not finite, are asked again; a text that is not
// a number (nor a letter form) is refused with its message and asked again as typed.
ValueInput promptValue(Console& console, int promptRow, const std::string& prompt,
                       const std::string& terminators, const std::string& letterCodes, int check,
                       const ValueForms& forms = {});

struct CoefficientInput {
  int count = 0;
  double value = 0;
  std::string terminator;
};
// A text that is not a number is refused with its message and asked again as typed.
CoefficientInput promptCoefficient(Console& console, int promptRow, const std::string& itemWord,
                                   int itemNumber, const std::string& question,
                                   const std::string& terminators);

}  // namespace tarvo::ui
