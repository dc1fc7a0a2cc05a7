/*
 * Clears screen areas, prints keys and frames, and makes beeps and waits, all through the Console
 * the caller passes in. The functions that clear blocks of rows share blankRows() and then place
 * the cursor, while printKeyed() builds on printKey() and that on printHighlighted(). Nothing is
 * stored here between calls: refusedKeyBeep() keeps its state in a variable of the caller. The
 * clock returns to 0 at midnight, and refusedKeyBeep() and delaySeconds() each handle that jump.
 */
#include "ui/screen_ops.h"

#include <algorithm>
#include <cmath>

namespace tarvo::ui {

namespace {

// One clock tick of the PC timer.
constexpr double kClockTick = 1.0 / 18.2;

void applyCursorMode(Console& console, int cursorMode) {
  if (cursorMode >= 0) console.screen.setCursorVisible(cursorMode != 0);
}

void blankRows(Console& console, int firstRow, int rowCount, int firstColumn, int lastColumn) {
  for (int row = firstRow; row < firstRow + rowCount; ++row) {
    console.screen.clearSpan(row, firstColumn, lastColumn);
  }
}

}  // namespace

void clearRows(Console& console, int firstRow, int rowCount, int cursorMode) {
  blankRows(console, firstRow, rowCount, 1, platform::kScreenColumns);
  console.at(firstRow, 1);
  applyCursorMode(console, cursorMode);
}

void clearRowsInset(Console& console, int firstRow, int rowCount, int cursorMode) {
  // Columns 1 and 80 are left alone, so the sides of a full-width frame survive.
  blankRows(console, firstRow, rowCount, 2, 79);
  console.at(firstRow, 3);
  applyCursorMode(console, cursorMode);
}

void clearPromptArea(Console& console, bool threeRows) {
  const int firstRow = threeRows ? 22 : 23;
  // The count 25 - firstRow gives 3 rows from row 22 or 2 rows from row 23, so row 25 stays
  // untouched.
  blankRows(console, firstRow, 25 - firstRow, 2, 78);
  console.at(firstRow, 3);
  console.screen.setCursorVisible(true);
}

void clearSpan(Console& console, int row, int firstColumn, int lastColumn) {
  console.screen.clearSpan(row, firstColumn, lastColumn);
}

void printHighlighted(Console& console, const std::string& text, int colour) {
  console.colour(colour);
  console.print(text);
  console.normal();
}

void printKey(Console& console, const std::string& text, int colour) {
  console.print("(");
  printHighlighted(console, text, colour);
  console.print(")");
}

void printKeyed(Console& console, std::initializer_list<std::string> pieces) {
  bool key = false;
  for (const std::string& piece : pieces) {
    if (key) {
      printKey(console, piece);
    } else {
      console.print(piece);
    }
    // Roles alternate by position alone and an empty piece still counts, so a list that is to
    // start with a key needs "" in front.
    key = !key;
  }
}

void drawBox(Console& console, int style, int top, int bottom, int left, int right) {
  const bool single = style == 1;
  const char topLeft = static_cast<char>(single ? 218 : 201);
  const char topRight = static_cast<char>(single ? 191 : 187);
  const char bottomLeft = static_cast<char>(single ? 192 : 200);
  const char bottomRight = static_cast<char>(single ? 217 : 188);
  const char horizontal = static_cast<char>(single ? 196 : 205);
  const char vertical = static_cast<char>(single ? 179 : 186);
  // For left 1 and right 80 this is 78 characters between the corners. The lower bound of 0 keeps
  // a negative width from turning into a huge size_t.
  const std::string inner(static_cast<std::size_t>(std::max(right - left - 1, 0)), horizontal);
  console.printAt(top, left, std::string(1, topLeft) + inner + topRight);
  for (int row = top + 1; row < bottom; ++row) {
    console.printAt(row, left, std::string(1, vertical));
    console.printAt(row, right, std::string(1, vertical));
  }
  console.printAt(bottom, left, std::string(1, bottomLeft) + inner + bottomRight);
}

// style is the divider's own line and boxStyle the frame it meets; the end pieces depend on both,
// because each joins a horizontal line to a vertical side. A single line in a double box takes 199
// and 182, a double line in a single box 198 and 181.
void drawDivider(Console& console, int style, int row, int left, int right, int boxStyle) {
  const bool singleLine = style == 1;
  const bool singleBox = boxStyle == 1;
  int leftPiece = 0;
  int rightPiece = 0;
  if (singleLine) {
    leftPiece = singleBox ? 195 : 199;
    rightPiece = singleBox ? 180 : 182;
  } else {
    leftPiece = singleBox ? 198 : 204;
    rightPiece = singleBox ? 181 : 185;
  }
  const char line = static_cast<char>(singleLine ? 196 : 205);
  const std::string inner(static_cast<std::size_t>(std::max(right - left - 1, 0)), line);
  console.printAt(
      row, left,
      std::string(1, static_cast<char>(leftPiece)) + inner + static_cast<char>(rightPiece));
}

void errorBeep(Console& console) {
  console.sound.tone(600, kClockTick);
  console.sound.tone(300, kClockTick);
}

void refusedKeyBeep(Console& console, double& soundsUntil) {
  constexpr double kBeepSeconds = 2 * kClockTick;
  // The beep lasts about 0.11 s. If soundsUntil is 86400.05 and the clock now reads 0.02, the gap
  // is far longer than that, so a new beep starts; without the gap test refused keys would stay
  // silent for nearly a day.
  const double now = console.clock.secondsSinceMidnight();
  // A beep that ends more than its own length from now began before midnight: it is over.
  const bool sounding = now < soundsUntil && soundsUntil - now <= kBeepSeconds;
  if (sounding) return;
  console.sound.startTone(600, kClockTick);
  console.sound.startTone(300, kClockTick);
  soundsUntil = now + kBeepSeconds;
}

void delaySeconds(Console& console, double seconds) {
  // Written as a negation so that NaN returns at once too, like 0 and negative values.
  if (!(seconds > 0)) return;
  const double start = console.clock.secondsSinceMidnight();
  while (true) {
    const double now = console.clock.secondsSinceMidnight();
    // At midnight the clock starts again from 0: the wait ends there rather than never.
    if (now < start) return;
    const double remaining = seconds - (now - start);
    if (remaining <= 0) return;
    // Sleeping at most 1 s at a time makes the loop read the clock again, so a long wait notices
    // midnight soon after it.
    console.clock.sleep(std::min(remaining, 1.0));
  }
}

}  // namespace tarvo::ui
