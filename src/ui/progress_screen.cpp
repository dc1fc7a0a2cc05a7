/*
 * Draws the display of a long calculation and tells the calculation when to stop. After begin()
 * has reset the state, both show() overloads clamp the reported fraction, lower the stored
 * remaining time and call draw(), which drops reports that follow too closely. escapePressed()
 * limits its own polling and remembers a typed <ESC>. Both paths take their time from elapsed(),
 * so begin() must run first.
 */
#include "ui/progress_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "screens/keyboard.h"

namespace tarvo::ui {

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr int kBarLength = 50;
constexpr int kBarRow = 14;
constexpr int kBarColumn = 5;
constexpr char kSolidBlock = static_cast<char>(219);
constexpr char kShadedBlock = static_cast<char>(178);
constexpr int kBarColour = 15;
// The first estimate shown is capped at the largest 16-bit count of seconds.
constexpr double kFirstRemainingCap = 32767;

std::string twoDigits(long n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02ld", n);
  return text;
}

}  // namespace

// Rounding to whole seconds comes before the split, so 59.7 gives "1:00" and never "0:60"; 3909
// gives "1:05:09". Infinity and NaN count as 0, and a value still negative after the added day is
// cut to 0.
std::string timeText(double seconds) {
  if (!std::isfinite(seconds)) seconds = 0;
  if (seconds < 0) seconds += kSecondsPerDay;
  const long t = std::max(0L, static_cast<long>(std::nearbyint(seconds)));
  const long hours = t / 3600;
  const long minutes = (t % 3600) / 60;
  const long secs = t % 60;
  if (hours > 0) return std::to_string(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(secs);
  return std::to_string(minutes) + ":" + twoDigits(secs);
}

std::string progressLine(double fraction, double remainingSeconds) {
  char percent[16];
  std::snprintf(percent, sizeof percent, "%3ld", static_cast<long>(std::nearbyint(fraction * 100)));
  return std::string(percent) + " % complete - " + "ref." + " time remaining " +
         timeText(remainingSeconds) + "   ";
}

ProgressScreen::ProgressScreen(Console& console, bool monochrome)
    : console_(console), monochrome_(monochrome) {}

void ProgressScreen::begin(const std::string& message) {
  console_.at(25, 55);
  console_.colour(kKeyColour);
  console_.print("<ESC>");
  console_.normal();
  console_.print(" to return to menu");
  console_.printAt(10, 1, message);
  console_.printAt(kBarRow, kBarColumn,
                   std::string(kBarLength, monochrome_ ? kShadedBlock : kSolidBlock));
  start_ = console_.clock.secondsSinceMidnight();
  lastRemaining_ = kFirstRemainingCap;
  estimated_ = false;
  escaped_ = false;
  queries_ = 0;
  polled_ = false;
  drawn_ = false;
}

void ProgressScreen::show(double fraction) {
  // A report outside 0..1 (or not a number) is shown as the nearest end.
  fraction = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
  const double spent = elapsed();
  if (fraction > 0) {
    // Takes the rest to run at the pace so far: 10 s spent at fraction 0.25 gives 10 * (4 - 1) =
    // 30 s. The minimum keeps a slower pace later on from raising the time shown.
    lastRemaining_ = std::min(lastRemaining_, spent * (1 / fraction - 1));
  }
  draw(fraction, lastRemaining_, spent);
}

void ProgressScreen::show(double fraction, std::optional<double> remainingSeconds) {
  fraction = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
  const double spent = elapsed();
  if (remainingSeconds && std::isfinite(*remainingSeconds)) {
    lastRemaining_ = std::min(lastRemaining_, std::max(*remainingSeconds, 0.0));
    estimated_ = true;
  }
  draw(fraction, estimated_ ? std::optional<double>(lastRemaining_) : std::nullopt, spent);
}

void ProgressScreen::draw(double fraction, std::optional<double> remaining, double spent) {
  if (drawn_ && fraction < 1 && spent - lastDrawn_ < kRedrawSeconds) return;
  drawn_ = true;
  lastDrawn_ = spent;
  console_.normal();
  std::string line = progressLine(fraction, remaining.value_or(0));
  // Without an estimate the line ends after the percentage.
  if (!remaining) {
    const std::size_t width = line.size();
    // Cuts off the time made from the placeholder 0; the blanks then restore the width, so that
    // remains of an earlier line are overwritten.
    line.resize(line.find(" - "));
    line.resize(width, ' ');
  }
  console_.printAt(11, 1, line);
  const int filled = static_cast<int>(std::nearbyint(fraction * kBarLength));
  console_.colour(kBarColour);
  console_.printAt(kBarRow, kBarColumn, std::string(static_cast<std::size_t>(filled), kSolidBlock));
  console_.normal();
}

bool ProgressScreen::escapePressed() {
  if (escaped_) return true;
  // Questions 1, 17, 33 and so on get past this line; the others return false without reading the
  // clock.
  if (queries_++ % kQueriesPerClockRead != 0) return false;
  const double now = elapsed();
  if (polled_ && now - lastPoll_ < kPollSeconds) return false;
  polled_ = true;
  lastPoll_ = now;
  if (console_.keyboard.pollKey() == platform::keys::kEscape) escaped_ = true;
  return escaped_;
}

double ProgressScreen::elapsed() {
  // With a start at 86390 and a reading of 5, the start becomes -10 and the result 15 s. The shift
  // stays in start_, so later calls need no second correction.
  const double now = console_.clock.secondsSinceMidnight();
  // Past midnight the clock starts again from 0: move the start back by a day.
  if (now < start_) start_ -= kSecondsPerDay;
  return now - start_;
}

solver::CalcProgress ProgressScreen::callbacks() {
  // Both lambdas hold the this pointer, so the ProgressScreen must outlive the CalcProgress and
  // stay at its address.
  return solver::CalcProgress{[this] { return escapePressed(); },
                              [this](double fraction) { show(fraction); }};
}

}  // namespace tarvo::ui
