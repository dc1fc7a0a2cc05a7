#pragma once
// The 80-column text screen as a model: characters are code page 437 codes, attributes
// are DOS attribute bytes (bits 0-3 foreground, 4-6 background, 7 blink). Backends draw
// this model; the program only ever talks to the model.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo::platform {

inline constexpr int kScreenColumns = 80;

struct ScreenCell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 7;
};

class TextScreen {
 public:
  explicit TextScreen(int rows = 25);

  int rows() const { return rows_; }
  // Changes the row count (25, or 30 on the 480-line graphics screen) and clears.
  void setRows(int rows);

  // Cursor, 1-based. Positions outside the screen are clamped.
  void locate(int row, int column);
  int cursorRow() const { return cursorRow_; }
  int cursorColumn() const { return cursorColumn_; }
  void setCursorVisible(bool visible);
  bool cursorVisible() const { return cursorVisible_; }

  // Foreground 0-31 (16-31 are 0-15 blinking), background 0-7.
  void setColour(int foreground, int background);
  void setForeground(int foreground);
  int foreground() const { return foreground_; }
  int background() const { return background_; }
  std::uint8_t currentAttribute() const;

  // Writes code page 437 bytes at the cursor in the current colours (every byte is a
  // glyph; control codes are not interpreted). Column 80 wraps to the next row; writing
  // past the last row scrolls the screen up one row. The wrap is made when the next
  // character comes: after column 80 the cursor stays there, so a text may end exactly at
  // column 80 (a following newLine gives one line break, not two).
  void print(std::string_view text);
  // Moves the cursor to column 1 of the next row, scrolling at the bottom.
  void newLine();
  void printLine(std::string_view text = {});

  // Fills the screen with blanks in the current colours; cursor to row 1, column 1.
  void clear();
  // Blanks columns first..last of a row in the current colours; cursor to (row, first).
  void clearSpan(int row, int firstColumn, int lastColumn);

  ScreenCell cell(int row, int column) const;
  std::uint8_t characterAt(int row, int column) const { return cell(row, column).character; }
  std::uint8_t attributeAt(int row, int column) const { return cell(row, column).attribute; }
  // The characters of one row from a column, as bytes (no translation).
  std::string text(int row, int column, int length) const;
  // The whole row, trailing blanks kept.
  std::string rowText(int row) const { return text(row, 1, kScreenColumns); }

  // Counts every change, so a backend can tell when to redraw.
  std::uint64_t version() const { return version_; }

 private:
  void scrollUp();
  ScreenCell& at(int row, int column);

  int rows_;
  std::vector<ScreenCell> cells_;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  bool cursorVisible_ = false;
  bool wrapPending_ = false;  // column 80 was written; the next character wraps first
  int foreground_ = 7;
  int background_ = 0;
  std::uint64_t version_ = 0;
};

}  // namespace tarvo::platform
