#pragma once
// The screen of a long calculation (matrix fill, elimination, pattern): message, bar of
// 50 characters, percentage and time remaining, and <ESC> to abandon it.
#include <string>

#include "solver/calc_progress.h"
#include "ui/console.h"

namespace tarvo::ui {

// "1:05:09" or "12:07" for t seconds (negative t gets a day added).
std::string timeText(double seconds);

// "### % complete - ref. time remaining " with the percentage, then the time and "   ".
std::string progressLine(double fraction, double remainingSeconds);

class ProgressScreen {
 public:
  // `monochrome` draws the bar in code 178 instead of 219.
  ProgressScreen(Console& console, bool monochrome);

  // Row 10 the message, row 14 column 5 the empty bar, row 25 column 55 the <ESC> hint;
  // starts the clock. The caller clears the screen and shows what goes above first.
  void begin(const std::string& message);

  // Row 11 the progress line, row 14 the filled part of the bar. The time remaining
  // never grows from one report to the next.
  void show(double fraction);

  // True once <ESC> was typed (other keys are dropped). Polls the keyboard.
  bool escapePressed();

  // Seconds since begin(), across midnight.
  double elapsed();

  // The callback pair the solver takes.
  solver::CalcProgress callbacks();

 private:
  Console& console_;
  bool monochrome_;
  double start_ = 0;
  double lastRemaining_ = 32767;
  bool escaped_ = false;
};

}  // namespace tarvo::ui
