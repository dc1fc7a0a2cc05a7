/*
 * Checks the small screen helpers that clear rows, print key letters, draw boxes and dividers,
 * beep and wait, together with the bit functions and the checklist built on a bit mask. The tests
 * act on a Rig's console and read the result from its screen, recorded tones or fake clock. Rows
 * are first filled with X where the exact extent of a clear matters. The midnight test replaces
 * the rig's clock with one that wraps, and the checklist test queues its keys before the call,
 * which runs until <ESC>.
 */
#include "ui/screen_ops.h"

#include <gtest/gtest.h>

#include "ui/checklist.h"
#include "ui_rig.h"

namespace tarvo::ui {
namespace {

using testing::Rig;
using testing::trimmedRight;

// A full row of X shows both what was cleared and what was left alone, which a blank screen could
// not.
void fill(Rig& rig, int firstRow, int lastRow) {
  for (int row = firstRow; row <= lastRow; ++row) rig.console.printAt(row, 1, std::string(80, 'X'));
}

TEST(ClearRows, FullAndInsetRowsWithCursorModes) {
  Rig rig;
  fill(rig, 1, 25);
  // The cursor is made visible first so that mode -1 can be seen to keep it. Mode 0 then hides it,
  // which gives mode 1 something to change.
  rig.screen().setCursorVisible(true);
  clearRows(rig.console, 3, 2, -1);
  EXPECT_EQ(rig.screen().rowText(3), std::string(80, ' '));
  EXPECT_EQ(rig.screen().rowText(4), std::string(80, ' '));
  EXPECT_EQ(rig.screen().rowText(5), std::string(80, 'X'));
  EXPECT_EQ(rig.screen().cursorRow(), 3);
  EXPECT_EQ(rig.screen().cursorColumn(), 1);
  EXPECT_TRUE(rig.screen().cursorVisible());  // left as it was

  clearRowsInset(rig.console, 10, 1, 0);
  // The inset form spares columns 1 and 80, where a frame's sides would stand, and leaves the
  // cursor at column 3.
  EXPECT_EQ(rig.screen().rowText(10), "X" + std::string(78, ' ') + "X");
  EXPECT_EQ(rig.screen().cursorColumn(), 3);
  EXPECT_FALSE(rig.screen().cursorVisible());

  clearRows(rig.console, 12, 1, 1);
  EXPECT_TRUE(rig.screen().cursorVisible());
}

TEST(ClearRows, PromptAreaOfTwoOrThreeRows) {
  Rig rig;
  fill(rig, 21, 25);
  clearPromptArea(rig.console, false);
  EXPECT_EQ(rig.screen().rowText(22), std::string(80, 'X'));
  // The prompt area ends at column 78, one short of the inset rows above: 1 + 77 + 2 makes the 80
  // columns.
  EXPECT_EQ(rig.screen().rowText(23), "X" + std::string(77, ' ') + "XX");
  EXPECT_EQ(rig.screen().rowText(24), "X" + std::string(77, ' ') + "XX");
  EXPECT_EQ(rig.screen().rowText(25), std::string(80, 'X'));
  EXPECT_EQ(rig.screen().cursorRow(), 23);
  EXPECT_EQ(rig.screen().cursorColumn(), 3);
  EXPECT_TRUE(rig.screen().cursorVisible());
  clearPromptArea(rig.console, true);
  // Row 22 was still full after the two-row call, so its clearing must come from the three-row
  // form.
  EXPECT_EQ(rig.screen().rowText(22), "X" + std::string(77, ' ') + "XX");
  EXPECT_EQ(rig.screen().cursorRow(), 22);
}

TEST(Highlight, KeyLettersInColourThenBackToNormal) {
  Rig rig;
  rig.console.at(1, 1);
  printKey(rig.console, "A");
  rig.console.print("dd ");
  // printKey() adds the parentheses itself and colours only the letter, so the closing one is
  // already back in the normal colour.
  EXPECT_EQ(rig.screen().text(1, 1, 6), "(A)dd ");
  EXPECT_EQ(rig.screen().attributeAt(1, 2), kKeyColour);
  EXPECT_EQ(rig.screen().attributeAt(1, 3), kNormalColour);
  EXPECT_EQ(rig.screen().attributeAt(1, 4), kNormalColour);
}

TEST(Boxes, SingleAndDoubleFrames) {
  struct Frame {
    int style;
    int topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
  };
  const Frame frames[] = {{1, 218, 191, 192, 217, 196, 179}, {2, 201, 187, 200, 188, 205, 186}};
  for (const Frame& f : frames) {
    Rig rig;
    // The order is top row, bottom row, left column, right column, not corner by corner.
    drawBox(rig.console, f.style, 2, 6, 10, 20);
    const auto& s = rig.screen();
    EXPECT_EQ(s.characterAt(2, 10), f.topLeft);
    EXPECT_EQ(s.characterAt(2, 20), f.topRight);
    EXPECT_EQ(s.characterAt(6, 10), f.bottomLeft);
    EXPECT_EQ(s.characterAt(6, 20), f.bottomRight);
    EXPECT_EQ(s.characterAt(2, 15), f.horizontal);
    EXPECT_EQ(s.characterAt(6, 19), f.horizontal);
    EXPECT_EQ(s.characterAt(4, 10), f.vertical);
    EXPECT_EQ(s.characterAt(4, 20), f.vertical);
    EXPECT_EQ(s.characterAt(4, 15), ' ');
  }
}

TEST(Boxes, DividerPiecesMatchTheBox) {
  struct Divider {
    int style, boxStyle;
    int left, line, right;
  };
  // The first style picks the line, 196 or 205, and the box style picks the sides it joins. A
  // single line therefore needs ends 195 and 180 in a single box, but 199 and 182 in a double one.
  const Divider cases[] = {
      {1, 1, 195, 196, 180}, {1, 2, 199, 196, 182}, {2, 1, 198, 205, 181}, {2, 2, 204, 205, 185}};
  for (const auto& d : cases) {
    Rig rig;
    drawDivider(rig.console, d.style, 5, 1, 80, d.boxStyle);
    EXPECT_EQ(rig.screen().characterAt(5, 1), d.left);
    EXPECT_EQ(rig.screen().characterAt(5, 40), d.line);
    EXPECT_EQ(rig.screen().characterAt(5, 80), d.right);
    // Column 80 is the last on the row, so printing the right end there could carry on to row 6.
    EXPECT_EQ(rig.screen().characterAt(6, 1), ' ');  // no wrap onto the next row
  }
}

TEST(Sound, ErrorBeepIsTwoTicksHighThenLow) {
  Rig rig;
  errorBeep(rig.console);
  const auto& tones = rig.backend.tones();
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_EQ(tones[0].hertz, 600);
  EXPECT_EQ(tones[1].hertz, 300);
  // One tick is 1/18.2 s, about 55 ms, and each tone lasts one.
  EXPECT_NEAR(tones[0].seconds, 1 / 18.2, 1e-9);
  EXPECT_NEAR(tones[1].seconds, 1 / 18.2, 1e-9);
}

TEST(Delay, WaitsTheGivenTime) {
  Rig rig;
  const double before = rig.backend.fakeSeconds();
  delaySeconds(rig.console, 0.3);
  EXPECT_GE(rig.backend.fakeSeconds() - before, 0.3);
  // The upper limit leaves room for the steps in which the fake clock moves.
  EXPECT_LT(rig.backend.fakeSeconds() - before, 1.0);
}

// A clock a moment before midnight; it wraps to 0 like the PC clock.
class MidnightClock : public platform::Clock {
 public:
  double secondsSinceMidnight() override { return now; }
  void sleep(double seconds) override {
    // The total is kept apart from the wrapping time of day, so the test can tell how long was
    // really waited.
    slept += seconds;
    now += seconds;
    // Subtracting a day keeps the remainder: 86400.1 becomes 0.1, not 0.
    if (now >= 86400) now -= 86400;
  }
  std::string dateText() override { return "01-01-2027"; }
  std::string timeText() override { return "23:59:59"; }
  double now = 86399.5;
  double slept = 0;
};

TEST(Delay, EndsWhenTheClockWrapsAtMidnight) {
  Rig rig;
  MidnightClock clock;
  Console console{rig.backend.screen(), rig.keyboard, clock, rig.backend.sound()};
  // Five seconds from 86399.5 would be 86404.5, a reading this clock never reaches, so the wait
  // has to end at the wrap. That is after at least 0.5 s and before the full 5.
  delaySeconds(console, 5);
  EXPECT_GE(clock.slept, 0.5);
  EXPECT_LT(clock.slept, 5);
}

TEST(Bits, MaskOperations) {
  EXPECT_TRUE(testBit(0b100, 2));
  EXPECT_FALSE(testBit(0b100, 1));
  EXPECT_EQ(setBit(0, 13), 1 << 13);
  EXPECT_EQ(clearBit(0b110, 1), 0b100);
  // Bits count from 0, so toggling bit 3 turns 5 into 13 and a second toggle restores 5.
  EXPECT_EQ(toggleBit(toggleBit(5, 3), 3), 5);
}

TEST(Checklist, ArrowsWrapAndSpaceTogglesEvenBits) {
  Rig rig;
  // Item n uses bit 2n, so the five items take bits 2 to 10 and the odd bits stay clear. The mask
  // is changed in place.
  int mask = 1 << 4;  // item 2 selected
  int redraws = 0;
  namespace keys = platform::keys;
  // item 1 on; down twice to item 3, on; up three times wraps to item 5, on; item 1 again.
  rig.keys(" " + keys::kDown + keys::kDown + " " + keys::kUp + keys::kUp + keys::kUp + " " +
           keys::kDown + "\x1b");
  selectChecklist(rig.console, mask, [&] { ++redraws; });
  EXPECT_EQ(mask, (1 << 2) | (1 << 4) | (1 << 6) | (1 << 10));
  // The key string holds ten keys with the closing <ESC>, and the redraw callback runs as many
  // times.
  EXPECT_EQ(redraws, 10);
  const auto& s = rig.screen();
  // Item n stands on row 16 + n, with 251 at column 58 as its mark. Item 4 on row 20 was passed
  // over and stays blank.
  for (int row : {17, 18, 19, 21}) EXPECT_EQ(s.characterAt(row, 58), 251) << row;
  EXPECT_EQ(s.characterAt(20, 58), ' ');

  // Before the last ESC the current item (1, after Down from 5) was shown inverted.
  const auto& shown = rig.keyboard.snapshots.back();
  EXPECT_EQ(shown.attributeAt(17, 58), 0x70);
  EXPECT_EQ(shown.attributeAt(18, 58), kNormalColour);
  EXPECT_EQ(trimmedRight(shown.text(24, 47, 33)), "<ESC> to end selection");
  EXPECT_EQ(shown.attributeAt(24, 47), kKeyColour);
  EXPECT_EQ(shown.text(23, 5, 39), "\x18\x19 to move, spacebar to select/deselect");
}

}  // namespace
}  // namespace tarvo::ui
