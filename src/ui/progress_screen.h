#pragma once
// The screen of a long calculation (matrix fill, elimination, pattern): message, bar of
// 50 characters, percentage and time remaining, and <ESC> to abandon it.
#include <optional>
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
  // never grows from one report to the next. Drawn at the first report, at the end
  // (fraction 1) and otherwise at most every kRedrawSeconds, so that drawing (which a
  // terminal or a window turns into output) costs next to nothing beside the calculation.
  void show(double fraction);
  // The same with the time remaining estimated by the caller: none shows the percentage
  // without a time (until a first estimate); the time shown never grows.
  void show(double fraction, std::optional<double> remainingSeconds);

  // True once <ESC> was typed (other keys are dropped). Asked once per step of the
  // calculation: the clock is read every kQueriesPerClockRead questions and the keyboard
  // polled at most every kPollSeconds (at once on the first question).
  bool escapePressed();

  // Seconds since begin(), across midnight.
  double elapsed();

  // The callback pair the solver takes.
  solver::CalcProgress callbacks();

 private:
  void draw(double fraction, std::optional<double> remaining, double spent);

  Console& console_;
  bool monochrome_;
  double start_ = 0;
  double lastRemaining_ = 32767;
  bool estimated_ = false;  // the caller gave an estimate since begin()
  bool escaped_ = false;
  long queries_ = 0;
  bool polled_ = false;
  double lastPoll_ = 0;  // elapsed() at the last poll and the last drawing
  bool drawn_ = false;
  double lastDrawn_ = 0;
};

inline constexpr double kRedrawSeconds = 0.05;
inline constexpr double kPollSeconds = 0.02;
inline constexpr long kQueriesPerClockRead = 16;

}  // namespace tarvo::ui
