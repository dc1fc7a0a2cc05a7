/*
 * Checks how a block of result lines gets its header and reaches one of three destinations: 'S'
 * for the screen, 'F' for a file and 'P' for the printer. resultHeader() builds the header lines
 * and may put a notice on row 10; showResultLines() then writes header and lines to the
 * destination and returns a file status. File and printer output land in the rig's directory and
 * are compared byte by byte, while screen output is read from snapshots taken at the key waits.
 * The header mode links the two calls, choosing the header's length and whether a file is started
 * afresh or extended.
 */
#include "ui/result_output.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/environment.h"
#include "ui/messages.h"
#include "ui_rig.h"

namespace tarvo::ui {
namespace {

namespace keys = platform::keys;
namespace fs = platform::file_status;
using testing::Rig;
using testing::trimmedRight;

// Each line carries its own number, so the text next to a page break shows directly where the
// break fell.
std::vector<std::string> numberedLines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("L" + std::to_string(i));
  return lines;
}

std::string contents(const std::filesystem::path& path) {
  // Binary mode keeps CR LF pairs as they were written. A file that cannot be opened reads as an
  // empty string.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The printed job cut at its form feeds.
std::vector<std::string> pages(const std::string& job) {
  // Starting with one page gives one more entry than there are form feeds, so a job that ends in a
  // form feed has an empty last entry.
  std::vector<std::string> result(1);
  for (char c : job) {
    if (c == '\f') {
      result.emplace_back();
    } else {
      result.back() += c;
    }
  }
  return result;
}

const ResultHeaderInfo kInfo{"2.5", "Dipole at 10 m", 0};
const ResultDestination kScreen{'S', "SCRN:"};

TEST(ResultHeader, FourLinesWithTitleDateAndTime) {
  struct Case {
    int dateFormat;
    const char* date;
  };
  // The headless clock's date is 12-22-2026.
  const Case cases[] = {{0, "12-22-2026"}, {1, "22-12-2026"}, {2, "2026-12-22"}, {7, "12-22-2026"}};
  for (const Case& c : cases) {
    Rig rig;
    rig.console.clock.sleep(3723);  // 10:00:00 -> 11:02:03
    ResultHeaderInfo info = kInfo;
    info.dateFormat = c.dateFormat;
    const auto header = resultHeader(rig.console, kScreen, 0, info);
    ASSERT_EQ(header.size(), 4u);
    EXPECT_EQ(header[0], std::string(23, ' ') + "TARVO  ver. 2.5");
    EXPECT_EQ(header[1], "");
    // The 14-character title is padded with 16 spaces to 30, then 15 more follow, so the date
    // starts at offset 45 whatever the title's length.
    EXPECT_EQ(header[2], "Dipole at 10 m" + std::string(16 + 15, ' ') + c.date + "     11:02:03")
        << c.dateFormat;
    EXPECT_EQ(header[3], "");
    EXPECT_EQ(trimmedRight(rig.screen().rowText(10)), "") << "no notice for the screen";
  }
  // Text that does not have the shape of a date comes back unchanged.
  EXPECT_EQ(arrangeDate("bad", 1), "bad");
}

TEST(ResultHeader, LongTitleIsCutTo30) {
  Rig rig;
  ResultHeaderInfo info = kInfo;
  info.title = "A title that is far longer than thirty characters";
  // Mode 1 still gives the full header; only the notice of mode 0 is left out.
  const auto header = resultHeader(rig.console, kScreen, 1, info);
  EXPECT_EQ(header[2].substr(0, 45), "A title that is far longer tha" + std::string(15, ' '));
  EXPECT_EQ(header[2].substr(45, 10), "12-22-2026");
}

TEST(ResultHeader, PrintingNoticeOnlyInModeZeroAndOneLineFromModeTwo) {
  struct Case {
    ResultDestination destination;
    int mode;
    const char* notice;
  };
  const Case cases[] = {{{'P', "LPT1:"}, 0, "Printing. . ."},
                        {{'F', "OUT.TXT"}, 0, "Printing to OUT.TXT. . ."},
                        {{'F', "OUT.TXT"}, 1, ""},
                        {{'F', "OUT.TXT"}, 2, ""}};
  for (const Case& c : cases) {
    Rig rig;
    const auto header = resultHeader(rig.console, c.destination, c.mode, kInfo);
    // Columns 10 to 80 are read here and 1 to 9 below, which pins the notice's start to column 10.
    EXPECT_EQ(trimmedRight(rig.screen().text(10, 10, 71)), c.notice) << c.mode;
    EXPECT_EQ(trimmedRight(rig.screen().text(10, 1, 9)), "");
    EXPECT_EQ(header.size(), c.mode >= 2 ? 1u : 4u);
    if (c.mode >= 2) {
      // From mode 2 on, the single empty line becomes the blank row that separates appended
      // results from those already in the file.
      EXPECT_EQ(header[0], "");
    }
  }
}

TEST(ResultLines, FileGetsCrLfLinesWithoutFormFeedsAndModeTwoAppends) {
  Rig rig;
  const platform::Environment environment;
  const platform::Printer printer(environment, rig.files);
  const ResultDestination file{'F', "OUT.TXT"};
  const std::vector<std::string> header{"H1", ""};
  ResultOutputOptions options;
  options.pageHeading = "Deg";
  // 130 lines would fill more than two printed pages, yet the file must hold neither form feeds
  // nor the page heading set above.
  const auto lines = numberedLines(130);
  ASSERT_EQ(showResultLines(rig.console, rig.files, printer, file, header, lines, options),
            fs::kOk);
  std::string expected = "H1\r\n\r\n";
  for (const auto& line : lines) expected += line + "\r\n";
  EXPECT_EQ(contents(rig.directory.path() / "OUT.TXT"), expected);

  // Mode 1 writes the file afresh; mode 2 appends to it.
  options.headerMode = 1;
  ASSERT_EQ(showResultLines(rig.console, rig.files, printer, file, {"A"}, {"x"}, options), fs::kOk);
  // Nothing of the longer first output may remain, so the file is replaced and not merely
  // overwritten from its start.
  EXPECT_EQ(contents(rig.directory.path() / "OUT.TXT"), "A\r\nx\r\n");
  options.headerMode = 2;
  ASSERT_EQ(showResultLines(rig.console, rig.files, printer, file, {""}, {"y", "z"}, options),
            fs::kOk);
  EXPECT_EQ(contents(rig.directory.path() / "OUT.TXT"), "A\r\nx\r\n\r\ny\r\nz\r\n");
}

// Runs a print job into a file: the environment entry maps LPT1 to paper.prn in the rig's
// directory, and print() returns the bytes that arrived there. The header is always the single
// line "HEAD", so the space reserved on the first page comes from headingRows and not from the
// header's real length.
class PrinterOutput : public ::testing::Test {
 protected:
  std::string print(const std::vector<std::string>& lines, const ResultOutputOptions& options) {
    const platform::Environment environment(
        {{"TARVO_LPT1", (rig_.directory.path() / "paper.prn").string()}});
    const platform::Printer printer(environment, rig_.files);
    EXPECT_EQ(showResultLines(rig_.console, rig_.files, printer, {'P', "LPT1:"}, {"HEAD"}, lines,
                              options),
              fs::kOk);
    return contents(rig_.directory.path() / "paper.prn");
  }

  // GoogleTest builds a new fixture for each test, so no test sees another's paper.prn.
  Rig rig_;
};

TEST_F(PrinterOutput, PlainTableBreaksEvery59LinesAfterTheHeadingRows) {
  ResultOutputOptions options;
  options.headingRows = 4;
  const auto printed = pages(print(numberedLines(120), options));
  // Breaks after lines 55 and 114 (m mod 59 = 55), then the final form feed.
  ASSERT_EQ(printed.size(), 4u);
  EXPECT_EQ(printed[0].substr(0, 10), "HEAD\r\nL1\r\n");
  EXPECT_TRUE(printed[0].ends_with("\r\nL55\r\n"));
  EXPECT_TRUE(printed[1].starts_with("L56\r\n"));
  EXPECT_TRUE(printed[1].ends_with("\r\nL114\r\n"));
  EXPECT_TRUE(printed[2].starts_with("L115\r\n"));
  EXPECT_TRUE(printed[2].ends_with("\r\nL120\r\n"));
  EXPECT_EQ(printed[3], "");
}

TEST_F(PrinterOutput, PageHeadingFollowsEachBreakWhileLinesRemain) {
  ResultOutputOptions options;
  options.headingRows = 4;
  // The repeated heading takes one row of each later page, leaving 58 for lines: 55 + 58 = 113.
  // The first page still breaks after 55, as its heading rows are already counted.
  options.pageHeading = "Deg      V dB";
  // Breaks after lines 55 and 113 (m mod 58 = 55); the last line is 113, so no heading
  // follows the second break, only the final form feed.
  const auto printed = pages(print(numberedLines(113), options));
  ASSERT_EQ(printed.size(), 4u);
  EXPECT_TRUE(printed[0].ends_with("\r\nL55\r\n"));
  EXPECT_TRUE(printed[1].starts_with("Deg      V dB\r\nL56\r\n"));
  EXPECT_TRUE(printed[1].ends_with("\r\nL113\r\n"));
  EXPECT_EQ(printed[2], "");
  EXPECT_EQ(printed[3], "");
}

TEST(ResultLines, FailedWriteShowsTheFileMessageAndReturnsItsStatus) {
  Rig rig;
  const platform::Environment environment;
  const platform::Printer printer(environment, rig.files);
  const std::string name = "NO_SUCH_DIR/OUT.TXT";
  // Writing to the missing directory directly yields the status to expect, so the test does not
  // depend on a particular error number.
  const int expected = rig.files.writeAll(name, {});
  ASSERT_NE(expected, fs::kOk);
  // The error message waits for one key, which must be queued before the call.
  rig.keys(" ");
  EXPECT_EQ(showResultLines(rig.console, rig.files, printer, {'F', name}, {"H"}, {"x"}, {}),
            expected);
  bool shown = false;
  // All 25 rows are searched, so the message may move without breaking the test.
  for (int row = 1; row <= 25; ++row) {
    shown = shown || rig.shownRow(row).find(fileErrorText(expected) + ".") != std::string::npos;
  }
  EXPECT_TRUE(shown);
  EXPECT_EQ(rig.backend.waitsForKey(), 1);
}

TEST(ResultLines, ScreenShowsHeaderHintsAndReturnsOnEscape) {
  struct Case {
    int lineCount;
    bool scrollHint;
  };
  // 23 - 4 heading rows leave 19 rows for the lines.
  const Case cases[] = {{19, false}, {20, true}};
  for (const Case& c : cases) {
    Rig rig;
    const platform::Environment environment;
    const platform::Printer printer(environment, rig.files);
    // Page Down must not end the display even when all lines fit, hence two key waits in both
    // cases.
    rig.keys(keys::kPageDown + keys::kEscape);
    const std::vector<std::string> header{"TOP", "", "SECOND", ""};
    EXPECT_EQ(showResultLines(rig.console, rig.files, printer, kScreen, header,
                              numberedLines(c.lineCount), {}),
              fs::kOk);
    EXPECT_EQ(rig.backend.waitsForKey(), 2);
    // The first snapshot shows the screen before Page Down took effect, the last one the screen
    // just before <ESC>.
    const auto& first = rig.keyboard.snapshots.front();
    EXPECT_EQ(trimmedRight(first.rowText(1)), "TOP");
    EXPECT_EQ(trimmedRight(first.rowText(3)), "SECOND");
    EXPECT_EQ(trimmedRight(first.rowText(5)), "L1");
    EXPECT_EQ(first.text(25, 55, 23), "<ESC> to return to menu");
    EXPECT_EQ(first.attributeAt(25, 55), kKeyColour);
    EXPECT_EQ(first.attributeAt(25, 60), kNormalColour);
    const std::string hint = "\x18\x19<PU><PD> HOME END to scroll";
    EXPECT_EQ(first.text(25, 10, 29) == hint, c.scrollHint) << c.lineCount;
    if (c.scrollHint) {
      EXPECT_EQ(first.attributeAt(25, 10), kKeyColour);
      EXPECT_EQ(first.attributeAt(25, 29), kNormalColour);
      // After a page down the heading rows stay and the last line shows at the bottom.
      const auto& paged = rig.keyboard.snapshots.back();
      EXPECT_EQ(trimmedRight(paged.rowText(3)), "SECOND");
      // With 20 lines in 19 rows there is only one line left to scroll, so Page Down moves by one:
      // L2 on row 5 and L20 on row 23.
      EXPECT_EQ(trimmedRight(paged.rowText(5)), "L2");
      EXPECT_EQ(trimmedRight(paged.rowText(23)), "L20");
    } else {
      EXPECT_EQ(trimmedRight(first.text(25, 1, 54)), "");
    }
  }
}

}  // namespace
}  // namespace tarvo::ui
