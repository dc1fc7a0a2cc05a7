/*
 * Checks how a long calculation reports its progress: the time text, the percent line on row 11,
 * the bar on row 14 and the abort key. The screen tests build a fresh Rig, call begin() first,
 * then feed fractions through show() or the callbacks and read characters and attributes back from
 * the rig's screen. Time comes from the rig's fake clock, which starts at 10:00:00 and is moved on
 * by explicit sleeps, so the redraw and poll intervals can be tested without real waiting.
 */
#include "ui/progress_screen.h"

#include <gtest/gtest.h>

#include "ui_rig.h"

namespace tarvo::ui {
namespace {

namespace keys = platform::keys;
using testing::Rig;
using testing::trimmedRight;

// Filled cells use this character, and on a colour screen the empty ones do too, so there only the
// attribute tells them apart.
constexpr std::uint8_t kSolid = 219;

TEST(TimeText, HoursMinutesSecondsRoundedAndWrapped) {
  struct Case {
    double seconds;
    const char* text;
  };
  // Halves round to the even second: 59.5 gives 60 and carries into the minute, while 58.5 gives
  // 58. A negative time wraps by a day, so -1 becomes 86399, and 36059.6 rounds to 36060, which is
  // 10:01:00.
  const Case cases[] = {{3909, "1:05:09"}, {727, "12:07"}, {5, "0:05"},
                        {3600, "1:00:00"}, {59.5, "1:00"}, {58.5, "0:58"},
                        {-1, "23:59:59"},  {0, "0:00"},    {36000 + 59.6, "10:01:00"}};
  for (const Case& c : cases) EXPECT_EQ(timeText(c.seconds), c.text) << c.seconds;
}

TEST(ProgressLine, PercentRightAlignedInThreeThenTime) {
  // 42.5 percent also rounds to the even side, 42. The three trailing spaces belong to the text;
  // tests that read the screen back trim them.
  EXPECT_EQ(progressLine(0.425, 727), " 42 % complete - ref. time remaining 12:07   ");
  EXPECT_EQ(progressLine(0.05, 3909), "  5 % complete - ref. time remaining 1:05:09   ");
  EXPECT_EQ(progressLine(1.0, 0), "100 % complete - ref. time remaining 0:00   ");
}

// The bar row from column 5 as (character, attribute) pairs.
struct BarCell {
  std::uint8_t character;
  std::uint8_t attribute;
};
std::vector<BarCell> bar(Rig& rig) {
  std::vector<BarCell> cells;
  // That is 51 columns: the bar's 50 cells and one more, which must stay blank to show that the
  // bar stops at column 54.
  for (int column = 5; column <= 55; ++column) {
    const auto cell = rig.screen().cell(14, column);
    cells.push_back({cell.character, cell.attribute});
  }
  return cells;
}

TEST(ProgressScreen, BeginDrawsMessageEmptyBarAndEscapeHint) {
  for (const bool monochrome : {false, true}) {
    Rig rig;
    ProgressScreen screen(rig.console, monochrome);
    screen.begin("Calculating current at each pulse. . .");
    EXPECT_EQ(trimmedRight(rig.screen().rowText(10)), "Calculating current at each pulse. . .");
    const auto cells = bar(rig);
    const std::uint8_t empty = monochrome ? 178 : kSolid;
    for (int i = 0; i < 50; ++i) {
      EXPECT_EQ(cells[i].character, empty) << i;
      EXPECT_EQ(cells[i].attribute, kNormalColour) << i;
    }
    EXPECT_EQ(cells[50].character, ' ');
    EXPECT_EQ(rig.screen().text(25, 55, 23), "<ESC> to return to menu");
    EXPECT_EQ(rig.screen().attributeAt(25, 55), kKeyColour);
    // The five characters of "<ESC>" fill columns 55 to 59, so the colour has to change back
    // exactly at column 60.
    EXPECT_EQ(rig.screen().attributeAt(25, 59), kKeyColour);
    EXPECT_EQ(rig.screen().attributeAt(25, 60), kNormalColour);
  }
}

TEST(ProgressScreen, BarFillsRoundedFractionInColour15) {
  struct Case {
    double fraction;
    int filled;
  };
  // 0.25 * 50 = 12.5 rounds to 12; 0.31 * 50 = 15.5 rounds to 16.
  const Case cases[] = {{0.5, 25}, {0.25, 12}, {0.31, 16}, {1.0, 50}, {0.0, 0}};
  for (const Case& c : cases) {
    Rig rig;
    // Monochrome is used so that filled and empty cells differ in character as well as in
    // attribute.
    ProgressScreen screen(rig.console, true);
    screen.begin("Working");
    screen.show(c.fraction);
    const auto cells = bar(rig);
    for (int i = 0; i < 50; ++i) {
      const bool filled = i < c.filled;
      EXPECT_EQ(cells[i].character, filled ? kSolid : 178) << c.fraction << " at " << i;
      EXPECT_EQ(cells[i].attribute, filled ? 15 : kNormalColour) << c.fraction << " at " << i;
    }
    // Drawing in colour 15 must not leak into whatever is printed next.
    EXPECT_EQ(rig.screen().foreground(), kNormalColour);
  }
}

TEST(ProgressScreen, RemainingTimeNeverGrowsAndFirstIsCapped) {
  Rig rig;
  ProgressScreen screen(rig.console, false);
  auto line = [&] { return trimmedRight(rig.screen().rowText(11)); };
  screen.begin("Working");
  rig.console.clock.sleep(10);
  // 10 s for 1/10000 of the work would be 99990 s: the first value is capped at 32767.
  screen.show(0.0001);
  // 32767 s is 9 h (32400 s) plus 367 s, hence 9:06:07.
  EXPECT_EQ(line(), "  0 % complete - ref. time remaining 9:06:07");
  rig.console.clock.sleep(kRedrawSeconds);  // redrawn at most this often
  screen.show(0.5);                         // about 10 s spent, 10 s to go
  EXPECT_EQ(line(), " 50 % complete - ref. time remaining 0:10");
  rig.console.clock.sleep(100);
  screen.show(0.6);  // 110 s for 0.6 would give 73 s; the 10 s shown stays
  EXPECT_EQ(line(), " 60 % complete - ref. time remaining 0:10");
  rig.console.clock.sleep(kRedrawSeconds);
  screen.show(0.99);  // 110 s * (1/0.99 - 1) = 1.1 s
  EXPECT_EQ(line(), " 99 % complete - ref. time remaining 0:01");
}

TEST(ProgressScreen, ElapsedTimeAcrossMidnight) {
  Rig rig;
  // 36000 s is the 10:00:00 start, so the clock now reads 86395. After ten more seconds it reads
  // 5, and the plain difference of -86390 needs a day of 86400 s added to give 10.
  rig.console.clock.sleep(86400 - 36000 - 5);  // 23:59:55
  ProgressScreen screen(rig.console, false);
  screen.begin("Working");
  rig.console.clock.sleep(10);  // 00:00:05
  EXPECT_NEAR(screen.elapsed(), 10, 0.1);
  screen.show(0.5);
  EXPECT_EQ(trimmedRight(rig.screen().rowText(11)), " 50 % complete - ref. time remaining 0:10");
}

TEST(ProgressScreen, OnlyEscapeAbortsAndItStaysSeen) {
  Rig rig;
  ProgressScreen screen(rig.console, false);
  screen.begin("Working");
  rig.backend.pushPollKey("a", 1);
  // The number is the poll at which the key turns up, so two polls pass without <ESC> before it is
  // seen.
  rig.backend.pushPollKey(keys::kEscape, 3);
  const solver::CalcProgress progress = screen.callbacks();
  EXPECT_FALSE(progress.shouldAbort());  // the first question polls: "a" is dropped
  // The limit ends the loop with a failed check, not a hang, if <ESC> is never noticed.
  int questions = 1;
  while (!progress.shouldAbort() && questions < 100000) ++questions;
  EXPECT_LT(questions, 100000) << "<ESC> at the third poll is seen";
  EXPECT_TRUE(screen.escapePressed());  // and it stays seen without a new key
  // The callbacks work on the screen object itself: shouldAbort() sets what escapePressed()
  // reports, and done() draws the same line as show(). Only the first 16 characters are compared,
  // because the remaining time depends on how far the polling moved the clock.
  progress.done(0.5);
  EXPECT_EQ(rig.screen().rowText(11).substr(0, 16), " 50 % complete -");
}

TEST(ProgressScreen, RedrawsAtMostEvery50MillisecondsAndAlwaysAtTheEnd) {
  Rig rig;
  ProgressScreen screen(rig.console, false);
  auto percent = [&] { return rig.screen().rowText(11).substr(0, 5); };
  screen.begin("Working");
  screen.show(0.1);
  EXPECT_EQ(percent(), " 10 %") << "the first report is drawn";
  // A report that comes too soon is dropped, not kept for later: 20 percent never appears, and the
  // next line drawn says 30.
  screen.show(0.2);
  EXPECT_EQ(percent(), " 10 %") << "too soon after the last drawing";
  rig.console.clock.sleep(kRedrawSeconds);
  screen.show(0.3);
  EXPECT_EQ(percent(), " 30 %");
  screen.show(1.0);
  EXPECT_EQ(percent(), "100 %") << "the end is always drawn";
}

TEST(ProgressScreen, KeyboardIsPolledAtMostEvery20Milliseconds) {
  Rig rig;
  ProgressScreen screen(rig.console, false);
  screen.begin("Working");
  rig.backend.pushPollKey(keys::kEscape, 2);
  const solver::CalcProgress progress = screen.callbacks();
  // Questions in quick succession (the fake clock moves 1 ms a read, 10 ms a poll) poll
  // once, at the first: <ESC> waits for the second poll.
  for (int i = 0; i < 16 * 9; ++i) EXPECT_FALSE(progress.shouldAbort()) << i;
  rig.console.clock.sleep(kPollSeconds);
  bool aborted = false;
  // Up to 16 questions are allowed here because the clock need not be read at the first one after
  // the sleep.
  for (int i = 0; i < 16 && !aborted; ++i) aborted = progress.shouldAbort();
  EXPECT_TRUE(aborted) << "polled again once the interval has passed";
}

}  // namespace
}  // namespace tarvo::ui
