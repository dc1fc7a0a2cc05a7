/*
 * Keys typed into a scripted session make the program print, and the checks then compare the bytes
 * that reached the printer file with the text left on the screen. The environment handed to the
 * session names the printer: a plain path is a file, a leading "|" is a command. Printer type and
 * quality are set in the program's state, or through a configuration file, before the key that
 * prints. Jobs are checked mostly by exact length, added up from preamble, passes and form feed,
 * so one extra or lost byte fails. A path whose directory does not exist stands for a printer that
 * is not ready.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fixtures.h"
#include "report/printer_readback.h"
#include "screens/font.h"
#include "screens/keyboard.h"
#include "session.h"
#include "shell/config.h"
#include "shell/print_commands.h"

namespace tarvo::testing {
namespace {

using platform::keys::kEscape;
using Bytes = std::vector<std::uint8_t>;

// A session whose printer is the file PAPER.PRN in its directory (or `printerPath`).
SessionOptions printingTo(const std::string& printerPath,
                          std::map<std::string, std::string> more = {}) {
  SessionOptions options;
  options.environment = std::move(more);
  // Assigned after `more` has been moved in, so `printerPath` wins even if `more` names TARVO_LPT1
  // too.
  options.environment["TARVO_LPT1"] = printerPath;
  return options;
}

bool bytesAt(const Bytes& bytes, std::size_t at, const Bytes& expected) {
  // The length is tested first, so a job that is too short gives false instead of a read past its
  // end.
  return at + expected.size() <= bytes.size() &&
         std::equal(expected.begin(), expected.end(), bytes.begin() + std::ptrdiff_t(at));
}

// The column byte of pass j at screen column x of an 8-pin Epson dump of a 640-wide page.
std::uint8_t eps8Column(const Bytes& job, int j, int x) {
  // The job opens with 8 bytes of line ends. Each pass is then 5 command bytes, 640 columns and 4
  // closing bytes, 649 in all: pass 1, column 0 is byte 8 + 649 + 5 = 662. A position beyond the
  // job throws from `at`.
  return job.at(8 + std::size_t(j) * (5 + 640 + 4) + 5 + std::size_t(x));
}

TEST(PrintPlot, DumpsTheVisiblePageWithTheBannerAndAFormFeed) {
  std::string error;
  const std::optional<platform::FontSet> fonts = platform::loadFontSet(error);
  if (!fonts) GTEST_SKIP() << "the console fonts are missing: " << error;
  auto dir = directoryWith(azimuthDipole());
  Session s(dir, printingTo(dir->file("PAPER.PRN")));
  // The session is given a pointer, so `fonts` is declared before it and outlives it.
  s.backend().graphics().setFonts(&*fonts);  // the plot's texts reach the pixels
  s.type("\r");
  ASSERT_EQ(s.backend().graphics().mode(), 12);
  s.type("P");
  const Bytes job = s.fileBytes("PAPER.PRN");
  // 8 + 54 * 649 + 1 = 35055 bytes. The assertion stops the test here, before the column reads
  // below rely on this layout.
  ASSERT_EQ(job.size(), 8u + 54u * 649u + 1u);
  // After four line ends comes the graphics command of the first pass; its last two bytes are the
  // column count, low byte first: 128 + 2 * 256 = 640.
  EXPECT_TRUE(
      bytesAt(job, 0, {'\r', '\n', '\r', '\n', '\r', '\n', '\r', '\n', 27, '*', 4, 128, 2}));
  EXPECT_EQ(job.back(), 12);
  // The first pass holds the top of text row 1: the banner "TARVO 3.05N" from column 69
  // (x 544 on), and nothing of the menu line that stood from column 54 before it.
  int banner = 0, menu = 0;
  // Counts columns with at least one dot. The banner's 11 characters, 8 pixels each, end at 544 +
  // 88 = 632.
  for (int x = 544; x < 632; ++x) banner += eps8Column(job, 0, x) != 0;
  for (int x = 424; x < 544; ++x) menu += eps8Column(job, 0, x) != 0;
  EXPECT_GT(banner, 10);
  EXPECT_EQ(menu, 0);
  EXPECT_EQ(s.text(1, 54, 27), "(A)nalyze and annotate plot") << "the menu again";

  // A second print is a second job appended to the file.
  s.type("P");
  EXPECT_EQ(s.fileBytes("PAPER.PRN").size(), 2 * job.size());
  s.type("X");
}

TEST(PrintPlot, AbbreviatedDescriptionWithThePreparedAnalysisFollowsInTheSameJob) {
  auto dir = directoryWith(azimuthDipole());
  Session s(dir, printingTo(dir->file("PAPER.PRN")));
  // Switches the abbreviated description on in the options menu, then leaves the menu by Escape.
  s.type("OPAD\x1b");
  s.program().state.printerName = "EPS24";
  s.program().cfg.printQuality = 1;
  s.type("\r");
  // With the description on and no valid analysis yet, P first asks whether to include one; the A
  // below answers it.
  s.type("P");
  EXPECT_EQ(s.text(1, 54, 25), "(A)nalyze & incl on print");
  EXPECT_EQ(s.text(2, 60, 16), "or any other key");
  s.type("A");
  EXPECT_EQ(s.program().state.calcState, CalcState::AnalysisValid) << "the analysis is valid now";
  EXPECT_EQ(s.text(1, 54, 27), "(A)nalyze and annotate plot") << "prepared, not drawn";

  const Bytes job = s.fileBytes("PAPER.PRN");
  // A 24-pin pass has 5 blanks of indent, 5 command bytes, 3 bytes for each of 640 columns and 4
  // closing bytes: 1934 bytes, so the dump ends at 8 + 42 * 1934 = 81236.
  const std::size_t dump = 8 + 42 * (5 + 5 + 3 * 640 + 4);  // EPS24 high, without form feed
  // After the dump come the 3-byte escape that turns letter quality on, two line ends, 19 lines of
  // 77 characters plus CR LF, the 3-byte escape that turns it off, and the form feed.
  ASSERT_EQ(job.size(), dump + 3 + 4 + 19 * 79 + 3 + 1);
  EXPECT_TRUE(bytesAt(
      job, 0,
      {'\r', '\n', '\r', '\n', '\r', '\n', '\r', '\n', ' ', ' ', ' ', ' ', ' ', 27, '*', 38}));
  EXPECT_TRUE(bytesAt(job, dump - 4, {27, 'J', 23, '\r', 27, 'x', 1, '\r', '\n', '\r', '\n'}));
  EXPECT_TRUE(bytesAt(job, job.size() - 4, {27, 'x', 0, 12}));
  const std::string text(job.begin() + std::ptrdiff_t(dump + 7), job.end() - 4);
  const auto line = [&text](int n) { return text.substr(std::size_t(n - 1) * 79, 77); };
  EXPECT_EQ(line(1), " " + std::string(75, '_') + " ");
  EXPECT_EQ(line(3).substr(2, 18), "ZOVA   TARVO 3.05N");
  // The time is read from the plot screen, so the printed heading has to carry the plot's own time
  // and not that of the printing.
  EXPECT_EQ(line(3).substr(55, 20), "12-22-2026  " + s.text(3, 13, 8))
      << "the plot's date and time";
  EXPECT_EQ(line(5).substr(2, 12), "Azimuth plot");
  EXPECT_EQ(line(5).substr(29, 24), "Frequency = 299.792 MHz|");
  EXPECT_EQ(line(11).substr(54, 6), "Gain: ") << "the prepared analysis";
  EXPECT_EQ(line(12).substr(54, 12), "Angle: 0 deg");
  EXPECT_EQ(line(11).substr(29, 10), "Free space");
  for (int n = 1; n <= 19; ++n)
    EXPECT_EQ(text.substr(std::size_t(n - 1) * 79 + 77, 2), "\r\n") << n;

  // Once the analysis is valid the question is not asked again.
  s.type("P");
  // Exactly twice the length shows both that no question held the job back and that the
  // description was printed again.
  EXPECT_EQ(s.fileBytes("PAPER.PRN").size(), 2 * job.size());
  s.type("X");
}

TEST(PrintPlot, PrinterNotReadyShowsTheFaultMenuUntilItCanPrint) {
  auto dir = directoryWith(azimuthDipole());
  // The directory "spool" is not there yet, so the file cannot be opened and the printer counts as
  // not ready.
  const std::string paper = dir->file("spool/PAPER.PRN");
  Session s(dir, printingTo(paper));
  s.type("\r");
  s.type("P");
  EXPECT_EQ(s.text(1, 60, 14), "Printer fault.");
  EXPECT_EQ(s.text(2, 60, 15), "<ESC> to abort,");
  EXPECT_EQ(s.text(3, 60, 21), "Any other to try agn.");
  s.type(" ");  // still not ready
  EXPECT_EQ(s.text(1, 60, 14), "Printer fault.");
  s.type(kEscape);
  EXPECT_EQ(s.text(2, 60, 14), "(P)rint screen") << "back at the plot menu";
  EXPECT_FALSE(std::filesystem::exists(paper));

  s.type("P");
  // Created while the fault menu waits for a key, so the next attempt succeeds without leaving the
  // menu.
  std::filesystem::create_directories(dir->path() / "spool");
  s.type(" ");  // tried again: ready now
  EXPECT_TRUE(std::filesystem::exists(paper));
  // The length of exactly one job: the failed attempts added nothing to it.
  EXPECT_EQ(std::filesystem::file_size(paper), 8u + 54u * 649u + 1u);
  EXPECT_EQ(s.text(2, 60, 14), "(P)rint screen");
  s.type("X");
}

TEST(PrintPlot, AnyVisibleGraphicsPagePrintsWithAPageEject) {
  auto dir = directoryWith(azimuthDipole());
  Session s(dir, printingTo(dir->file("PAPER.PRN")));
  s.program().state.printerName = "EPSMX";
  s.type("\r");  // a graphics page is shown; the program waits at the plot menu
  // Called directly instead of through the plot menu, with the session stopped at a key wait; 0
  // means success.
  ASSERT_EQ(shell::printGraphicsPage(s.program()), 0);
  const Bytes job = s.fileBytes("PAPER.PRN");
  // Each of the 36 passes has 13 blanks of indent, 4 command bytes, 640 columns and 4 closing
  // bytes, 661 in all, which gives 8 + 23796 + 1 = 23805.
  ASSERT_EQ(job.size(), 8u + 36u * (13u + 4u + 640u + 4u) + 1u);
  EXPECT_TRUE(bytesAt(
      job, 8, {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 27, 'L', 128, 2}));
  EXPECT_EQ(job.back(), 12);
  s.type("X");
}

TEST(PrintPlot, TheMenuSaysForAMomentWhereThePlotWent) {
  auto dir = directoryWith(azimuthDipole());
  const std::string paper = dir->file("a/rather/long/path/to/the/PAPER.PRN");
  std::filesystem::create_directories(dir->path() / "a/rather/long/path/to/the");
  Session s(dir, printingTo(paper));
  s.type("\r");
  s.type("P");
  EXPECT_TRUE(shownDuringDelayAt(s, 1, 54, "Printed to"));
  // A path too long for the menu keeps its end: "..." and the last 24 characters fill the 27
  // columns from 54 to 80.
  EXPECT_TRUE(shownDuringDelayAt(s, 2, 54, "..." + paper.substr(paper.size() - 24)));
  EXPECT_TRUE(shownDuringDelayAt(s, 3, 54, "as Epson 8-pin"));
  EXPECT_EQ(s.text(2, 60, 14), "(P)rint screen") << "then the menu again";
  s.type("X");
}

TEST(PrintPlot, AFailedJobIsReportedAndNotShownAsPrinted) {
  auto dir = directoryWith(azimuthDipole());
  // The command ends with a nonzero status, which has to count as a failed job.
  Session s(dir, printingTo("|exit 3"));
  s.type("\r");
  s.type("P");
  EXPECT_TRUE(shownDuringDelayAt(s, 1, 60, "Printing failed:"));
  EXPECT_FALSE(shownDuringDelay(s, "Printed to"));
  EXPECT_EQ(s.text(2, 60, 14), "(P)rint screen");
  s.type("X");
}

TEST(PrintPlot, ByteCountOfThePageLanguageInTheWindowsMode) {
  auto dir = directoryWith(azimuthDipole());
  Session s(dir, printingTo(dir->file("PAPER.PRN"), {{"VDSCR", "9"}}));
  s.program().state.printerName = "HPLJ";
  s.type("\r");
  ASSERT_EQ(s.backend().graphics().mode(), 9);
  s.type("P");
  const Bytes job = s.fileBytes("PAPER.PRN");
  // Each of the 350 pixel rows takes 23 + 86 + 23 + 247 = 379 bytes, so the job is 38 + 350 * 379
  // = 132688 bytes long.
  EXPECT_EQ(job.size(), 2u + 8u + 23u + 350u * (23u + 86u + 23u + 247u) + 4u + 1u);
  EXPECT_TRUE(bytesAt(job, 0, {27, 'E', '\r', '\n'}));
  s.type("X");
}

// The page printer's dots of a printed plot, read back, are the plot on the screen: in
// mode 9 every pixel is a block 3 dots wide and 3 + 1 high (one row at 100 dpi and one
// at 300), from 240 dots on.
TEST(PrintPlot, TheLaserJetDotsReadBackAreThePlotOnTheScreen) {
  auto dir = directoryWith(azimuthDipole());
  Session s(dir, printingTo(dir->file("PAPER.PRN"), {{"VDSCR", "9"}}));
  s.program().state.printerName = "HPLJ";
  s.type("\r");
  const platform::Graphics& graphics = s.backend().graphics();
  ASSERT_EQ(graphics.mode(), 9);
  s.type("P");
  const PclJob job = readPcl(s.fileBytes("PAPER.PRN"));
  ASSERT_EQ(job.error, "");
  ASSERT_EQ(job.dots.size(), 350u * 4u);
  // Compared before X is typed, while the printed page is still the visible one. It holds one byte
  // per pixel, 640 to a row.
  const std::vector<std::uint8_t>& page = graphics.page(graphics.visiblePage());
  int lit = 0, wrong = 0;
  for (int y = 0; y < 350; ++y) {
    for (int k = 0; k < 4; ++k) {
      const std::vector<std::uint8_t>& dots = job.dots[std::size_t(y * 4 + k)];
      for (int x = 0; x < 640; ++x) {
        const bool pixel = page[std::size_t(y * 640 + x)] != 0;
        for (int d = 0; d < 3; ++d) {
          // Pixel x covers dots 240 + 3x to 242 + 3x, so pixel 639 ends at dot 2159.
          const std::size_t at = std::size_t(240 + 3 * x + d);
          // A dot beyond the end of a row counts as blank, so a row may stop early after its last
          // lit dot, but a lit pixel out there is an error.
          wrong += (at < dots.size() && dots[at] != 0) != pixel;
        }
        // Only the first of the four dot rows counts, so each lit pixel is counted once.
        lit += pixel && k == 0;
      }
    }
  }
  // Without this a blank print of a blank page would pass.
  EXPECT_GT(lit, 1000) << "a plot was printed";
  EXPECT_EQ(wrong, 0);
  s.type("X");
}

TEST(PrintDescription, PdPrintsTheDescriptionInOneJobEndingWithOneFormFeed) {
  auto dir = std::make_shared<TempDirectory>();
  Session s(dir, printingTo(dir->file("PAPER.PRN")));
  s.type("PD");
  const Bytes job = s.fileBytes("PAPER.PRN");
  ASSERT_FALSE(job.empty());
  const std::string text(job.begin(), job.end());
  EXPECT_TRUE(text.starts_with(std::string(23, ' ') + "TARVO  ver. 3.05N\r\n\r\nDefault"));
  EXPECT_NE(text.find("\r\n\r\nFrequency = 299.7925  MHz.\r\n\r\nWire Loss: Zero\r\n\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("\r\nNo loads specified\r\n\r\nGround type is Real\r\n"), std::string::npos);
  // One form feed in the whole text and, by the next check, in last place: no page is ejected in
  // the middle of the description.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 1);
  EXPECT_EQ(text.back(), '\f');
  EXPECT_TRUE(text.ends_with(" 0 (def) \r\n\f"));
  EXPECT_EQ(s.text(6, 3, 10), "TI  TITLE:") << "back at the main menu";
}

// After the job the main menu's prompt row says for a moment where it went, as the user
// named it: the default file LPT1.PRN, or TARVO_LPT1 as it was given.
TEST(PrintDescription, ThePromptRowSaysWhereItWent) {
  {
    auto dir = std::make_shared<TempDirectory>();
    // With no TARVO_LPT1 given, the output goes to LPT1.PRN in the session's directory.
    Session s(dir, SessionOptions{});
    s.type("PD");
    EXPECT_FALSE(s.fileBytes("LPT1.PRN").empty());
    EXPECT_TRUE(shownDuringDelayAt(s, 24, 3, "Printed to LPT1.PRN as Epson 8-pin   "));
    EXPECT_TRUE(shownDuringDelayAt(s, 6, 3, "TI  TITLE:")) << "over the main menu";
    EXPECT_EQ(s.text(24, 3, 5), "TAble") << "then the command bar again";
  }
  {
    auto dir = std::make_shared<TempDirectory>();
    // The text after "|" runs as a command that receives the job, and the message must show it
    // unchanged, bar included.
    const std::string command = "|cat >" + dir->file("PIPED.PRN");
    Session s(dir, printingTo(command));
    s.program().state.printerName = "EPS24";
    s.program().cfg.printQuality = 1;
    s.type("PD");
    EXPECT_TRUE(
        shownDuringDelayAt(s, 24, 3, "Printed to " + command + " as Epson 24-pin high res."));
    EXPECT_FALSE(s.fileBytes("PIPED.PRN").empty());
  }
}

TEST(PrintDescription, AFailedJobSaysNothingOfWhereItWent) {
  auto dir = std::make_shared<TempDirectory>();
  Session s(dir, printingTo("|exit 3"));
  s.type("PD");
  s.type(" ");
  EXPECT_FALSE(shownDuringDelay(s, "Printed to"));
  EXPECT_EQ(s.text(6, 3, 10), "TI  TITLE:");
}

TEST(PrintDescription, PrinterNotReadyAsksAndEscapeGivesUp) {
  auto dir = std::make_shared<TempDirectory>();
  Session s(dir, printingTo(dir->file("none/PAPER.PRN")));
  s.type("PD");
  EXPECT_EQ(s.text(10, 5, 33), "Printer is offline or turned off.");
  s.type(kEscape);
  EXPECT_EQ(s.text(6, 3, 10), "TI  TITLE:");
  // Giving up must not create the missing directory either.
  EXPECT_FALSE(std::filesystem::exists(dir->path() / "none"));
}

// The printer options from the configuration file: EPS24 on port 2, high resolution, the
// abbreviated description on. The options menu offers the print quality for EPS24 only.
TEST(PrintOptions, PrinterTypePortAndQualityFromTheConfigurationFile) {
  auto dir = directoryWith(azimuthDipole());
  shell::Cfg cfg;
  cfg.printerType = 2;
  cfg.printerPortNumber = 2;
  cfg.printQuality = 1;
  cfg.abbrevDescUnderPlot = 1;
  // The configuration file is the two encoded records back to back, record 1 first.
  Bytes file = shell::encodeRecord1(cfg, shell::CfgWorking{});
  const Bytes record2 = shell::encodeRecord2(cfg);
  file.insert(file.end(), record2.begin(), record2.end());
  {
    // The inner block closes the stream, so the file is complete on disk before the session starts
    // and reads it.
    std::ofstream out(dir->file("TARVO.CFG"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  }
  // Each port gets its own file, so a job sent to the wrong port shows up in ONE.PRN.
  Session s(dir, printingTo(dir->file("ONE.PRN"), {{"TARVO_LPT2", dir->file("TWO.PRN")}}));
  EXPECT_EQ(s.program().state.printerName, "EPS24");
  EXPECT_EQ(s.program().state.printerPort, "LPT2:");
  s.type("OP");
  EXPECT_EQ(s.text(18, 3, 15), "PQ  PRINT QUAL:");
  EXPECT_EQ(s.text(18, 32, 9), "High Res.");
  EXPECT_EQ(s.text(9, 32, 3), "Yes");
  s.type("PQ");
  // The trailing blanks check that nothing of the longer "High Res." is left behind.
  EXPECT_EQ(s.text(18, 32, 9), "Draft    ");
  // Switches the configured description off again, so P prints at once without a question and the
  // job holds the dump alone.
  s.type("AD\x1b");
  s.type("\r");
  s.type("P");
  // EPS24 draft: 47 passes of 8 pins; no letter-quality escapes; the form feed ends it.
  const Bytes job = s.fileBytes("TWO.PRN");
  ASSERT_EQ(job.size(), 8u + 47u * 649u + 1u);
  // Pass 46 is the last; its closing bytes start after 5 + 640 bytes, at 30507, and the form feed
  // follows at 30511, the last byte of 30512.
  EXPECT_TRUE(bytesAt(job, 8 + 46 * 649 + 645, {27, 'J', 23, '\r', 12}));
  EXPECT_FALSE(std::filesystem::exists(dir->path() / "ONE.PRN"));
  s.type("X");
}

}  // namespace
}  // namespace tarvo::testing
