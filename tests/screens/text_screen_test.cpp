/*
 * Checks a text screen held in memory, 80 columns wide and 25 rows high unless told otherwise. The
 * tests place the cursor with locate, choose colours, print, and then read single cells or
 * stretches of a row back. Rows and columns count from 1, and a colour applies to cells written
 * after it is set, not to those already there. Each test builds its own screen, so no state passes
 * between them.
 */
#include "screens/text_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvo::platform {
namespace {

TEST(TextScreen, NewScreenIsBlankInColourSevenOnZero) {
  TextScreen screen;
  EXPECT_EQ(screen.rows(), 25);
  for (int row : {1, 13, 25}) {
    for (int column : {1, 40, 80}) {
      EXPECT_EQ(screen.characterAt(row, column), ' ');
      EXPECT_EQ(screen.attributeAt(row, column), 7);
    }
  }
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.currentAttribute(), 7);
}

TEST(TextScreen, AttributeBytes) {
  struct Case {
    int foreground, background, attribute;
  };
  // The low four bits hold the foreground, the next three the background, and the top bit the
  // blinking. For 31 on 4 the foreground is 15 with blink: 0x0F + 0x40 + 0x80 = 0xCF.
  const Case cases[] = {
      {7, 0, 0x07},  {15, 1, 0x1F}, {0, 7, 0x70},
      {14, 3, 0x3E}, {27, 0, 0x8B},  // 16-31 are 0-15 with the blink bit
      {31, 4, 0xCF}, {16, 0, 0x80},
  };
  TextScreen screen;
  for (const Case& c : cases) {
    screen.setColour(c.foreground, c.background);
    EXPECT_EQ(screen.currentAttribute(), c.attribute) << c.foreground << "," << c.background;
    screen.locate(5, 10);
    screen.print("x");
    EXPECT_EQ(screen.attributeAt(5, 10), c.attribute);
  }
  screen.setColour(4, 2);
  // Changes the foreground alone: the background stays 2, and foreground() gives back 30, not the
  // 14 that remains once blinking is split off.
  screen.setForeground(30);
  EXPECT_EQ(screen.foreground(), 30);
  EXPECT_EQ(screen.background(), 2);
  EXPECT_EQ(screen.currentAttribute(), 0x80 | 0x20 | 14);
}

TEST(TextScreen, PrintAdvancesAndWrapsAfterColumnEighty) {
  TextScreen screen;
  screen.locate(3, 78);
  screen.print("ABCDE");
  EXPECT_EQ(screen.text(3, 78, 3), "ABC");
  EXPECT_EQ(screen.text(4, 1, 2), "DE");
  EXPECT_EQ(screen.cursorRow(), 4);
  EXPECT_EQ(screen.cursorColumn(), 3);
}

// The wrap after column 80 waits for the next character. If it came at once, the line end of
// printLine would add a second break and the text would land in row 4.
TEST(TextScreen, LineEndingAtColumnEightyGivesOneLineBreak) {
  TextScreen screen;
  screen.locate(2, 1);
  screen.printLine(std::string(80, '-'));
  screen.print("next");
  EXPECT_EQ(screen.rowText(2), std::string(80, '-'));
  EXPECT_EQ(screen.text(3, 1, 4), "next");
}

// The same delayed wrap keeps the screen still: filling the last cell must not push row 1 off the
// top.
TEST(TextScreen, BottomRightCellCanBeWrittenWithoutScrolling) {
  TextScreen screen;
  screen.locate(1, 1);
  screen.print("top");
  screen.locate(25, 80);
  screen.print("Z");
  EXPECT_EQ(screen.characterAt(25, 80), 'Z');
  EXPECT_EQ(screen.text(1, 1, 3), "top");
}

TEST(TextScreen, WritingPastTheLastRowScrollsInCurrentColours) {
  TextScreen screen;
  screen.locate(1, 1);
  screen.print("first");
  screen.locate(2, 1);
  screen.print("second");
  screen.locate(25, 79);
  screen.setColour(15, 1);
  screen.print("xyz");  // "xy" at 79-80, "z" wraps and scrolls
  EXPECT_EQ(screen.text(1, 1, 6), "second");
  EXPECT_EQ(screen.text(24, 79, 2), "xy");
  EXPECT_EQ(screen.characterAt(25, 1), 'z');
  EXPECT_EQ(screen.characterAt(25, 2), ' ');
  EXPECT_EQ(screen.attributeAt(25, 2), 0x1F);  // the new row is blank in current colours
  EXPECT_EQ(screen.cursorRow(), 25);
  EXPECT_EQ(screen.cursorColumn(), 2);
  // A line break on the last row scrolls too, so the z moves up to row 24 while the cursor stays
  // on row 25.
  screen.newLine();
  EXPECT_EQ(screen.characterAt(24, 1), 'z');
  EXPECT_EQ(screen.cursorRow(), 25);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(TextScreen, LocateClampsAndCellsOutsideReadBlank) {
  TextScreen screen;
  screen.locate(0, 200);
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 80);
  screen.locate(99, -5);
  EXPECT_EQ(screen.cursorRow(), 25);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.characterAt(26, 1), ' ');
  // Columns 75 to 80 are 6 cells, so 14 of the 20 asked for are left off; the text does not run on
  // into row 2.
  EXPECT_EQ(screen.text(1, 75, 20).size(), 6u);  // cut at column 80
}

TEST(TextScreen, ClearSpanBlanksInCurrentColoursAndPlacesCursor) {
  TextScreen screen;
  screen.locate(7, 1);
  screen.print(std::string(80, '#'));
  screen.setColour(0, 7);
  // Both ends belong to the span: columns 10 to 20 are 11 cells. The text read next starts at 9
  // and ends at 21, so it shows one untouched # on either side.
  screen.clearSpan(7, 10, 20);
  EXPECT_EQ(screen.text(7, 9, 13), "#           #");
  EXPECT_EQ(screen.attributeAt(7, 10), 0x70);
  EXPECT_EQ(screen.attributeAt(7, 20), 0x70);
  EXPECT_EQ(screen.attributeAt(7, 21), 0x07);
  EXPECT_EQ(screen.cursorRow(), 7);
  EXPECT_EQ(screen.cursorColumn(), 10);
}

TEST(TextScreen, ClearAndSetRows) {
  TextScreen screen;
  screen.locate(10, 10);
  screen.print("text");
  screen.setColour(7, 1);
  screen.clear();
  EXPECT_EQ(screen.characterAt(10, 10), ' ');
  EXPECT_EQ(screen.attributeAt(10, 10), 0x17);
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
  screen.setRows(30);
  EXPECT_EQ(screen.rows(), 30);
  screen.locate(30, 1);
  screen.print("bottom");
  EXPECT_EQ(screen.text(30, 1, 6), "bottom");
}

TEST(TextScreen, VersionCountsChanges) {
  TextScreen screen;
  const auto before = screen.version();
  screen.print("a");
  // Only a rise is required, not a rise by one, so callers may compare versions but not count
  // changes by them.
  EXPECT_GT(screen.version(), before);
}

}  // namespace
}  // namespace tarvo::platform
