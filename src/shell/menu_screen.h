#pragma once
// Pieces shared by the main menu and the options menu: the frame with its banner, menu
// items (code, label and value), the flash of a changed value, and the two-letter command
// input.
#include <string>

#include "shell/program.h"

namespace tarvo::shell {

// Clears the screen and draws the frame, the banner line and a divider above the
// command rows.
void drawMenuFrame(Program& program, int dividerRow);

// Code in the key colour (two blanks instead in TraceView when `blankInTraceView`), two
// blanks, the label and ":".
void drawMenuItem(Program& program, int row, int column, const std::string& code,
                  const std::string& label, bool blankInTraceView);

// Clears columns valueColumn..lastColumn of the row and prints the value; with `flash`
// the value is first shown in reverse colours for 0.3 seconds.
void showMenuValue(Program& program, int row, int valueColumn, int lastColumn,
                   const std::string& value, bool flash);

// Prints a text with code letters: pieces alternate plain, key, plain, key, ...
void printWithKeys(Program& program, int row, int column,
                   std::initializer_list<std::string> pieces);

struct Command {
  std::string text;        // upper-cased, at most 2 characters
  std::string terminator;  // "\r", "\x1b" or empty when two characters ended it
};
// Reads a command at row 24, column 76: ends at Enter, Escape or the second character.
Command readCommand(Program& program);

}  // namespace tarvo::shell
