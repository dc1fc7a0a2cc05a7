/*
 * Keeps a grid of character cells with a cursor, counted from 1, and the current colours. Printing
 * writes at the cursor and moves down through newLine, which scrolls at the bottom row; cells
 * blanked by clearing or scrolling take the current colours. Cell and cursor changes raise
 * version_, while a colour change does not, as it affects later output alone.
 */
#include "screens/text_screen.h"

#include <algorithm>

namespace tarvo::platform {

// cells_ is sized from rows_, so rows_ must be declared before it in the class.
TextScreen::TextScreen(int rows)
    : rows_(std::max(rows, 1)), cells_(static_cast<std::size_t>(rows_) * kScreenColumns) {}

void TextScreen::setRows(int rows) {
  rows_ = std::max(rows, 1);
  cells_.assign(static_cast<std::size_t>(rows_) * kScreenColumns, ScreenCell{});
  clear();
}

void TextScreen::locate(int row, int column) {
  cursorRow_ = std::clamp(row, 1, rows_);
  cursorColumn_ = std::clamp(column, 1, kScreenColumns);
  // Without this, a wrap left over from column 80 would push the next character off the chosen
  // position.
  wrapPending_ = false;
  ++version_;
}

void TextScreen::setCursorVisible(bool visible) {
  if (visible != cursorVisible_) {
    cursorVisible_ = visible;
    ++version_;
  }
}

void TextScreen::setColour(int foreground, int background) {
  // Five bits are kept: 16 to 31 mean colours 0 to 15 blinking, so 30 is blinking 14.
  foreground_ = foreground & 31;
  background_ = background & 7;
}

void TextScreen::setForeground(int foreground) { foreground_ = foreground & 31; }

std::uint8_t TextScreen::currentAttribute() const {
  // Foreground 30 on background 1 gives 14 | 16, and with the blink bit 0x9E.
  int attribute = (foreground_ & 15) | (background_ << 4);
  if (foreground_ >= 16) attribute |= 0x80;
  return static_cast<std::uint8_t>(attribute);
}

void TextScreen::print(std::string_view text) {
  const std::uint8_t attribute = currentAttribute();
  for (char c : text) {
    // The wrap after column 80 happens only when another character follows, so a line
    // may end exactly at column 80 (and the bottom-right cell can be written) without
    // an empty row or a scroll.
    if (wrapPending_) newLine();
    ScreenCell& target = at(cursorRow_, cursorColumn_);
    target.character = static_cast<std::uint8_t>(c);
    target.attribute = attribute;
    if (cursorColumn_ < kScreenColumns) {
      ++cursorColumn_;
    } else {
      wrapPending_ = true;
    }
  }
  ++version_;
}

void TextScreen::newLine() {
  wrapPending_ = false;
  cursorColumn_ = 1;
  if (cursorRow_ < rows_) {
    ++cursorRow_;
  } else {
    scrollUp();
  }
  ++version_;
}

void TextScreen::printLine(std::string_view text) {
  // After 80 characters from column 1 a wrap is pending; newLine clears it, so the cursor moves
  // down one row, not two.
  print(text);
  newLine();
}

void TextScreen::clear() {
  const ScreenCell blank{' ', currentAttribute()};
  std::fill(cells_.begin(), cells_.end(), blank);
  cursorRow_ = 1;
  cursorColumn_ = 1;
  wrapPending_ = false;
  ++version_;
}

void TextScreen::clearSpan(int row, int firstColumn, int lastColumn) {
  const int line = std::clamp(row, 1, rows_);
  const int first = std::clamp(firstColumn, 1, kScreenColumns);
  const int last = std::clamp(lastColumn, 1, kScreenColumns);
  const ScreenCell blank{' ', currentAttribute()};
  // A span whose first column exceeds its last clears nothing, but the cursor still moves to the
  // first.
  for (int column = first; column <= last; ++column) at(line, column) = blank;
  locate(line, first);
}

ScreenCell TextScreen::cell(int row, int column) const {
  if (row < 1 || row > rows_ || column < 1 || column > kScreenColumns) return ScreenCell{};
  return cells_[static_cast<std::size_t>(row - 1) * kScreenColumns + (column - 1)];
}

std::string TextScreen::text(int row, int column, int length) const {
  std::string result;
  if (row < 1 || row > rows_) return result;
  const int first = std::max(column, 1);
  // Column 78 with length 10 stops at 80 and returns three characters.
  const int last = std::min(column + length - 1, kScreenColumns);
  for (int c = first; c <= last; ++c) result.push_back(static_cast<char>(characterAt(row, c)));
  return result;
}

void TextScreen::scrollUp() {
  const ScreenCell blank{' ', currentAttribute()};
  // The destination lies before the source, so the overlapping forward move is valid. With a
  // single row nothing moves and the fill blanks it.
  std::move(cells_.begin() + kScreenColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kScreenColumns, cells_.end(), blank);
}

// There is no range check here, so callers must pass a position inside the grid.
ScreenCell& TextScreen::at(int row, int column) {
  return cells_[static_cast<std::size_t>(row - 1) * kScreenColumns + (column - 1)];
}

}  // namespace tarvo::platform
