#include "ui/text_viewer.h"

#include <gtest/gtest.h>

#include "ui/input.h"
#include "ui_rig.h"

namespace tarvo::ui {
namespace {

namespace keys = platform::keys;
namespace fs = platform::file_status;
using testing::Rig;
using testing::trimmedRight;

// The ending can be chosen so that files with a bare line feed are covered as well as CR LF ones.
std::string numberedLines(int count, const std::string& ending = "\r\n") {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "L" + std::to_string(i) + ending;
  return text;
}

std::string repeat(const std::string& key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += key;
  return keys;
}

// The first row of the window as shown at each key wait, from the second wait on (the
// first shows the starting position).
std::string topRowAt(const Rig& rig, std::size_t wait) {
  // at() throws if there were fewer key waits than expected, rather than reading past the end.
  return trimmedRight(rig.keyboard.snapshots.at(wait).rowText(1));
}

TEST(Viewer, PageDownFrom380Shows405AtTheTop) {
  Rig rig;
  const std::string name = rig.directory.write("TABLE.TXT", numberedLines(1000));
  // 15 pages and 4 lines down reach line 380; then one more page.
  rig.keys(repeat(keys::kPageDown, 15) + repeat(keys::kDown, 4) + keys::kPageDown + "\x1b");
  EXPECT_EQ(viewTextFile(rig.console, rig.files, name), fs::kOk);
  // A page is 25 lines: 1 + 15 * 25 = 376, and four steps down give 380. These are 19 keys, hence
  // snapshot 19.
  EXPECT_EQ(topRowAt(rig, 19), "L380");
  EXPECT_EQ(topRowAt(rig, 20), "L405");
  // The window runs from 405 to 405 + 24 = 429.
  EXPECT_EQ(trimmedRight(rig.screen().rowText(25)), "L429");
}

TEST(Viewer, EndHomeAndTheLimitsOfTheFile) {
  Rig rig;
  const std::string name = rig.directory.write("TABLE.TXT", numberedLines(1000));
  rig.keys(keys::kUp + keys::kPageUp + keys::kEnd + keys::kDown + keys::kPageDown +
           upperKey(keys::kCtrlHome) + keys::kCtrlEnd + keys::kHome + "\x1b");
  viewTextFile(rig.console, rig.files, name);
  EXPECT_EQ(topRowAt(rig, 1), "L1");    // Up at the first line
  EXPECT_EQ(topRowAt(rig, 2), "L1");    // PgUp at the first line
  // The last window is full: 1000 - 24 = 976, so Down and PgDn have nowhere to go from here.
  EXPECT_EQ(topRowAt(rig, 3), "L976");  // End: the last full window
  EXPECT_EQ(trimmedRight(rig.keyboard.snapshots.at(3).rowText(25)), "L1000");
  EXPECT_EQ(topRowAt(rig, 4), "L976");  // Down at the last line
  EXPECT_EQ(topRowAt(rig, 5), "L976");  // PgDn at the last line
  EXPECT_EQ(topRowAt(rig, 6), "L1");    // Ctrl+Home
  EXPECT_EQ(topRowAt(rig, 7), "L976");  // Ctrl+End
  EXPECT_EQ(topRowAt(rig, 8), "L1");    // Home
}

TEST(Viewer, NarrowFileDoesNotScrollSideways) {
  Rig rig;
  const std::string name = rig.directory.write("NARROW.TXT", "abcdef\r\nxyz\r\n");
  // Both keys must be ignored, because every line already fits in the window.
  rig.keys(keys::kRight + keys::kCtrlRight + "\x1b");
  viewTextFile(rig.console, rig.files, name);
  EXPECT_EQ(trimmedRight(rig.screen().rowText(1)), "abcdef");
  EXPECT_EQ(trimmedRight(rig.screen().rowText(2)), "xyz");
  EXPECT_EQ(trimmedRight(rig.screen().rowText(3)), "");
}

TEST(Viewer, WideFileScrollsUpTo256Columns) {
  Rig rig;
  std::string wide;
  // The pattern repeats only after 90 characters, more than the 80 shown, so windows at the
  // offsets tested all differ. It contains no blanks that could pass for an empty cell.
  for (int i = 0; i < 300; ++i) wide.push_back(static_cast<char>('!' + i % 90));
  const std::string name = rig.directory.write("WIDE.TXT", wide + "\r\nshort\r\n");
  // The offset goes 1, 2, 3, then 83, 163 and 177 where it is stopped, back to 97, and by single
  // steps to 1. Of the 200 steps left, 96 are enough.
  rig.keys(keys::kRight + keys::kRight + repeat(keys::kCtrlRight, 3) + keys::kCtrlLeft +
           repeat(keys::kLeft, 200) + "\x1b");
  viewTextFile(rig.console, rig.files, name);
  // Offset 3 after two steps right.
  EXPECT_EQ(rig.keyboard.snapshots.at(2).rowText(1), wide.substr(2, 80));
  // All rows move together, so a short line loses its beginning too.
  EXPECT_EQ(trimmedRight(rig.keyboard.snapshots.at(2).rowText(2)), "ort");
  // Three Ctrl+Right stop at the last offset, 256 - 79 = 177: columns 177 to 256.
  EXPECT_EQ(rig.keyboard.snapshots.at(5).rowText(1), wide.substr(176, 80));
  // Ctrl+Left: 80 back, to 97.
  EXPECT_EQ(rig.keyboard.snapshots.at(6).rowText(1), wide.substr(96, 80));
  // Left stops at column 1.
  EXPECT_EQ(rig.screen().rowText(1), wide.substr(0, 80));
}

TEST(Viewer, FormFeedShownAsBlockCharacter) {
  Rig rig;
  const std::string name = rig.directory.write("FF.TXT", "page1\r\n\fpage2\r\n");
  rig.keys("\x1b");
  viewTextFile(rig.console, rig.files, name);
  // The form feed takes up a column of its own and doesn't start a new page, so the text after it
  // begins in column 2.
  EXPECT_EQ(rig.screen().characterAt(2, 1), 254);
  EXPECT_EQ(rig.screen().text(2, 2, 5), "page2");
}

TEST(Viewer, OnlyTheFirst20000LinesCanBeReached) {
  Rig rig;
  const std::string name = rig.directory.write("LONG.TXT", numberedLines(20050, "\n"));
  rig.keys(keys::kEnd + keys::kDown + "\x1b");
  viewTextFile(rig.console, rig.files, name);
  EXPECT_EQ(trimmedRight(rig.screen().rowText(1)), "L19976");
  EXPECT_EQ(trimmedRight(rig.screen().rowText(25)), "L20000");
}

TEST(Viewer, InfoScreenCountsLinesAndTogglesLineNumbers) {
  Rig rig;
  // Adds an empty line and one of three blanks. Both count towards the total of 102 but not as
  // non-blank lines.
  const std::string contents = numberedLines(100) + "\r\n   \r\n";
  const std::string name = rig.directory.write("INFO.TXT", contents);
  rig.keys(repeat(keys::kPageDown, 2) + "**" + keys::kRight + "\x1b");
  viewTextFile(rig.console, rig.files, name);
  // The information screen as it waited for its key.
  const auto& info = rig.keyboard.snapshots.at(3);
  EXPECT_EQ(trimmedRight(info.rowText(2)), name);
  EXPECT_EQ(trimmedRight(info.rowText(4)),
            "File length = " + std::to_string(contents.size()) + " bytes");
  EXPECT_EQ(trimmedRight(info.rowText(6)), " 102 total lines");
  EXPECT_EQ(trimmedRight(info.rowText(7)), " 100 non-blank lines");
  // Only the label is compared, not the figure that follows it.
  EXPECT_EQ(info.text(10, 1, 17), "Memory remaining:");
  EXPECT_EQ(trimmedRight(info.rowText(14)), "      Press '*' to turn line numbers on");

  // Back at the same place with line numbers: first line, then the offset over the last.
  const auto& numbered = rig.keyboard.snapshots.at(4);
  EXPECT_EQ(numbered.text(1, 1, 3), "L51");
  // The number is laid over the text in columns 77 to 80 with an attribute of its own, 14.
  EXPECT_EQ(numbered.text(1, 77, 4), " 51 ");
  EXPECT_EQ(numbered.attributeAt(1, 78), 14);
  EXPECT_EQ(numbered.text(25, 77, 4), " 1  ");
  EXPECT_EQ(numbered.text(25, 1, 3), "L75");
}

TEST(Viewer, MissingFileReturnsItsStatus) {
  Rig rig;
  EXPECT_EQ(viewTextFile(rig.console, rig.files, rig.directory.file("NONE.TXT")), fs::kNotFound);
  EXPECT_TRUE(rig.keyboard.snapshots.empty());
}

TEST(PageText, WindowBetweenReservedRowsWithLineNumbers) {
  Rig rig;
  std::vector<std::string> lines;
  for (int i = 1; i <= 50; ++i) lines.push_back("row " + std::to_string(i));
  rig.console.printAt(1, 1, "HEADING");
  rig.console.printAt(25, 1, "HINT");
  rig.keys(keys::kPageDown + "\x1b");
  // Four rows at the top and two at the bottom are reserved, and line numbers are on. The pager
  // has to leave the text printed above in those rows alone.
  pageText(rig.console, lines, PageOptions{4, 2, true});
  const auto& s = rig.screen();
  EXPECT_EQ(trimmedRight(s.rowText(1)), "HEADING");
  // 19 rows (5 to 23); PgDn moves 19 lines.
  EXPECT_EQ(s.text(5, 1, 6), "row 20");
  EXPECT_EQ(s.text(23, 1, 6), "row 38");
  EXPECT_EQ(s.text(5, 77, 4), " 20 ");
  EXPECT_EQ(s.text(23, 77, 4), " 38 ");
  // The column offset goes into row 25 even though that row is reserved; the hint at its left end
  // survives.
  EXPECT_EQ(s.text(25, 77, 3), " 1 ");
  EXPECT_EQ(s.text(25, 1, 4), "HINT");
}

}  // namespace
}  // namespace tarvo::ui
