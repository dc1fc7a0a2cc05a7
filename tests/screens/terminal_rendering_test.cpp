// What the terminal is sent: ANSI colours and only the cells that changed.
#include <gtest/gtest.h>

#include "screens/screen_rendering.h"

namespace tarvo::platform {
namespace {

TEST(TerminalRendering, DosColoursAsAnsiColours) {
  struct Case {
    int attribute;
    const char* sgr;
  };
  const Case cases[] = {
      {0x07, "\x1b[0;37;40m"},    // grey on black
      {0x01, "\x1b[0;34;40m"},    // DOS 1 is blue, ANSI 4
      {0x04, "\x1b[0;31;40m"},    // DOS 4 is red, ANSI 1
      {0x03, "\x1b[0;36;40m"},    // cyan
      {0x06, "\x1b[0;33;40m"},    // brown
      {0x1E, "\x1b[0;93;44m"},    // yellow on blue
      {0x4F, "\x1b[0;97;41m"},    // bright white on red
      {0x70, "\x1b[0;30;47m"},    // inverted
      {0x08, "\x1b[0;90;40m"},    // dark grey
      {0x3C, "\x1b[0;91;46m"},    // light red on cyan
      {0x8C, "\x1b[0;5;91;40m"},  // blinking light red
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ansiAttribute(static_cast<std::uint8_t>(c.attribute)), c.sgr) << c.attribute;
  }
}

TEST(TerminalRendering, FirstPaintDrawsEverythingThenOnlyChanges) {
  TextScreen screen;
  screen.locate(1, 1);
  screen.print("Hi\xC9");
  TerminalPainter painter;
  const std::string first = painter.paint(screen);
  EXPECT_NE(first.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(first.find("\x1b[1;1H\x1b[0;37;40mHi\xE2\x95\x94"), std::string::npos);
  EXPECT_NE(first.find("\x1b[25;1H"), std::string::npos);  // every row painted
  EXPECT_EQ(painter.paint(screen), "");                    // nothing changed

  screen.setColour(14, 1);
  screen.locate(3, 5);
  screen.print("Z");
  EXPECT_EQ(painter.paint(screen), "\x1b[3;5H\x1b[0;93;44mZ");

  // Two runs on one row: the cursor is moved only where the run breaks.
  screen.locate(3, 10);
  screen.print("ab");
  screen.locate(3, 20);
  screen.print("c");
  EXPECT_EQ(painter.paint(screen), "\x1b[3;10H\x1b[0;93;44mab\x1b[3;20Hc");

  painter.invalidate();
  EXPECT_NE(painter.paint(screen).find("\x1b[2J"), std::string::npos);
}

TEST(TerminalRendering, CursorShownOnlyWhenVisible) {
  TextScreen screen;
  TerminalPainter painter;
  painter.paint(screen);
  screen.locate(3, 7);
  screen.setCursorVisible(true);
  EXPECT_EQ(painter.paint(screen), "\x1b[3;7H\x1b[?25h");
  screen.locate(4, 1);
  EXPECT_EQ(painter.paint(screen), "\x1b[4;1H\x1b[?25h");
  // Painting a cell hides the cursor meanwhile and puts it back after.
  screen.print("q");
  EXPECT_EQ(painter.paint(screen), "\x1b[?25l\x1b[4;1H\x1b[0;37;40mq\x1b[4;2H\x1b[?25h");
  screen.setCursorVisible(false);
  EXPECT_EQ(painter.paint(screen), "\x1b[?25l");
}

TEST(TerminalRendering, RowsBeyondTheTerminalAreLeftOut) {
  TextScreen screen(30);
  screen.locate(30, 1);
  screen.print("Q");
  TerminalPainter painter;
  const std::string output = painter.paint(screen, 25);
  EXPECT_NE(output.find("\x1b[25;1H"), std::string::npos);
  EXPECT_EQ(output.find("\x1b[26;1H"), std::string::npos);
  EXPECT_EQ(output.find('Q'), std::string::npos);
}

}  // namespace
}  // namespace tarvo::platform
