// The plot menu's trace commands in whole sessions: "S" saves trace 0 to a trace file,
// "R" recalls it over the current pattern, "C" clears recalled traces, "D" deletes trace
// files and the plotted trace of the deleted file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "description/number_text.h"
#include "fixtures.h"
#include "screens/keyboard.h"
#include "session.h"
#include "shell/trace_files.h"

namespace tarvo::testing {
namespace {

using platform::keys::kEscape;

// Counts the whole of page 0, so text or lines in the same colour are included. A count is
// therefore only useful as a difference between two plots, as in the recall test.
int pixelsOfColour(Session& s, int colour) {
  const auto& page = s.backend().graphics().page(0);
  return static_cast<int>(std::count(page.begin(), page.end(), static_cast<std::uint8_t>(colour)));
}

// The number comes from the program's own formatter, padded on the left: 0 gives "  0.000", seven
// characters, which makes the line exactly the 22 columns the tests read from row 30.
std::string maxGainLine(float maximum) {
  return "Max. Gain =" + formatFixed(maximum, 3, 3) + " dBi";
}

// A session at the plot of the dipole at 600 MHz (a full wave: more gain than at the
// design frequency) whose trace 0 was saved as TRACE1.VDT.
struct SavedTraceSession {
  // The header has to be read between drawing the plot and pressing "S", because the stamp in the
  // file is compared with what was on the screen before the save. On return the session is at the
  // plot menu with one trace in the store, so a test must press "X" before it can type main menu
  // commands.
  SavedTraceSession() : s(directoryWith(azimuthDipole()), {}) {
    s.type("FR600\r");
    s.type("\r");
    shownHeader = s.text(3, 1, 20);
    s.type("S");
    s.type("trace1\r");
  }
  Session s;
  std::string shownHeader;  // date and time of the plot that was saved
};

TEST(Traces, SaveWritesTheTraceWithTheDescriptionHeaderAndTheHeaderStamp) {
  SavedTraceSession session;
  Session& s = session.s;
  ASSERT_EQ(s.backend().graphics().mode(), 12) << "the plot is rebuilt after the save";
  EXPECT_EQ(s.text(3, 62, 14), "Trace: C,D,S,R");
  const std::vector<std::uint8_t> trace = s.fileBytes("TRACE1.VDT");
  // Records are 170 bytes, 6 x 170 = 1020. This size and the 6630 bytes for 361 points both fit
  // two leading records plus one for every ten points begun: 2 + 4 here, 2 + 37 there.
  ASSERT_EQ(trace.size(), 1020u) << "37 points: 6 records";
  // Record 2 starts at offset 170 with eight characters of time, followed by ten of date. The
  // screen shows the date first, so the two pieces are swapped and joined with two blanks to give
  // the 20 columns read from row 3.
  EXPECT_EQ(std::string(trace.begin() + 178, trace.begin() + 188) + "  " +
                std::string(trace.begin() + 170, trace.begin() + 178),
            session.shownHeader)
      << "the date and time of the header drawn before the save";
  EXPECT_EQ(std::string(trace.begin() + 262, trace.begin() + 272), "TRACE1.VDT");

  s.type("X");
  s.type("SAd1\r");
  s.type("n");  // without the calculated arrays
  const std::vector<std::uint8_t> description = s.fileBytes("D1.VD");
  // Must stay an ASSERT: the comparison below reads 170 bytes and would run past the end of a
  // shorter file.
  ASSERT_GE(description.size(), 170u);
  EXPECT_TRUE(std::equal(description.begin(), description.begin() + 170, trace.begin()))
      << "record 1 is the header a save writes";
}

// A first wire longer than a single holds (its ends near the largest single): the
// length stored in record 2 is held at the largest single, so the file stays readable.
TEST(Traces, TheStoredLengthOfAWireLongerThanASingleHoldsIsFinite) {
  auto d = azimuthDipole();
  const float big = std::numeric_limits<float>::max();
  d.wires[0].end1 = {-big, 0, 0};
  d.wires[0].end2 = {big, 0, 0};
  Session s(directoryWith(d), {});
  // Makes sure the extreme coordinate came through the description file unchanged. The ends are
  // then two times the largest single apart, a length that would be infinite as a single if it
  // were not limited.
  ASSERT_EQ(s.program().description.wires[0].end2.x, big);
  EXPECT_EQ(shell::currentTraceSummary(s.program(), "T.VDT").wire1Length, big);
}

TEST(Traces, RecallDrawsBothTracesAndScalesOverBoth) {
  SavedTraceSession session;
  Session& s = session.s;
  auto& program = s.program();
  // The last argument of sample is the trace number; after the recall the same value is expected
  // under number 1. Sample 0 is taken as the maximum, which the gain line on row 30 confirms
  // further down.
  const float savedMaximum = program.traces.sample(0, 1, 0);
  s.type("X");
  s.type("FR299.7925\r");
  s.type("\r");
  const float currentMaximum = program.traces.sample(0, 1, 0);
  // Without a clear gap between the two maxima, the later checks could not tell a scale over both
  // traces from one over the current trace alone.
  ASSERT_GT(savedMaximum, currentMaximum + 0.5f);
  EXPECT_EQ(s.text(30, 1, 22), maxGainLine(currentMaximum));
  const int traceColourBefore = pixelsOfColour(s, 14);

  s.type("R");
  EXPECT_TRUE(screenHas(s, "Name of file to recall? "));
  s.type("trace1\r");
  ASSERT_EQ(s.backend().graphics().mode(), 12);
  ASSERT_EQ(program.traces.traceCount(), 2);
  EXPECT_EQ(program.traces.traceInfos[1].fileName, "TRACE1.VDT");
  EXPECT_EQ(program.traces.traceInfos[1].frequencyMHz, 600.0f);
  EXPECT_EQ(program.traces.sample(0, 1, 1), savedMaximum);
  EXPECT_GT(pixelsOfColour(s, 14), traceColourBefore + 100) << "trace 1 in its trace colour";
  EXPECT_EQ(s.text(30, 1, 22), maxGainLine(savedMaximum)) << "the maximum over both";
  // The ring is the next whole dB up, unless the maximum is less than 0.05 above a whole number:
  // 3.20 gives floor(4.15) = 4, but 3.02 gives floor(3.97) = 3.
  const float ring = std::floor(savedMaximum + 0.95f);
  ASSERT_NE(ring, std::floor(currentMaximum + 0.95f));
  EXPECT_EQ(s.text(29, 1, 22), "Outer Ring = " + trimText(formatFixed(ring, 3, 3)) + " dBi");
  EXPECT_EQ(program.state.calcState, CalcState::PatternValid) << "nothing was computed again";
  s.type("X");
}

TEST(Traces, ClearEndsAfterOneDigitBelowTenTracesAndWaitsForEnterFromTen) {
  SavedTraceSession session;
  Session& s = session.s;
  auto& store = s.program().traces;
  // Recalling one file repeatedly adds a separate trace each time; duplicates are not merged. Nine
  // recalls plus trace 0 make ten.
  for (int i = 0; i < 9; ++i) s.type("Rtrace1\r");
  ASSERT_EQ(store.traceCount(), 10);
  // All nine recalled traces are alike, so this title is what lets the test see which one was
  // removed.
  store.traceInfos[3].title = "Third";

  s.type("C");
  EXPECT_EQ(trimmedRow(s, 3), "Choose trace to clear, or 'A' to clear all:");
  EXPECT_EQ(trimmedRow(s, 5),
            "No.          Title                           File         Freq. (MHz)");
  // Trace n is listed on row n + 6.
  EXPECT_EQ(s.text(9, 1, 10), " 3   Third");
  EXPECT_EQ(s.text(9, 40, 10), "TRACE1.VDT");
  EXPECT_EQ(s.text(9, 65, 4), " 600");
  EXPECT_EQ(s.text(25, 55, 23), "<ESC> to return to plot");
  s.type("3");
  EXPECT_EQ(store.traceCount(), 9) << "one digit is enough with 9 traces";
  EXPECT_NE(store.traceInfos[3].title, "Third");
  EXPECT_EQ(trimmedRow(s, 3), "Choose trace to clear, or 'A' to clear all:") << "shown again";
  s.type(kEscape);
  ASSERT_EQ(s.backend().graphics().mode(), 12) << "back at the plot";

  s.type("Rtrace1\r");
  s.type("Rtrace1\r");
  ASSERT_EQ(store.traceCount(), 11);
  // With ten recalled traces "1" may be the start of "10", so a digit alone can't decide.
  s.type("C1");
  EXPECT_EQ(store.traceCount(), 11) << "10 traces: the number waits for Enter";
  s.type("0\r");
  EXPECT_EQ(store.traceCount(), 10) << "trace 10 removed";
  s.type("A");
  EXPECT_EQ(store.traceCount(), 1) << "A clears every recalled trace";
  EXPECT_EQ(s.backend().graphics().mode(), 12) << "none left: the plot is rebuilt";
  s.type("C");
  EXPECT_EQ(s.backend().graphics().mode(), 12) << "nothing to clear: the key does nothing";
  EXPECT_EQ(s.text(3, 62, 14), "Trace: C,D,S,R");
  s.type("X");
}

TEST(Traces, ALongClearListKeepsItsEntryOnTheScreen) {
  SavedTraceSession session;
  Session& s = session.s;
  auto& store = s.program().traces;
  for (int i = 0; i < 16; ++i) s.type("Rtrace1\r");
  ASSERT_EQ(store.traceCount(), 17);
  s.type("C");
  // Traces 1 to 14 fill rows 7 to 20, leaving row 21 for the summary of the rest. With 15 recalled
  // traces the last one takes row 21 itself and no summary is needed.
  EXPECT_EQ(s.text(20, 1, 3), " 14");
  EXPECT_EQ(trimmedRow(s, 21), "     . . . and traces 15 to 16");
  EXPECT_EQ(s.screen().cursorRow(), 24) << "the entry stays above the last row";
  EXPECT_EQ(s.text(25, 55, 23), "<ESC> to return to plot");
  s.type("16\r");
  EXPECT_EQ(store.traceCount(), 16) << "a trace not listed can be chosen by its number";
  EXPECT_EQ(s.text(21, 1, 3), " 15") << "now all 15 fit";
  s.type(kEscape);
  s.type("X");
}

TEST(Traces, DeleteShowsTheCautionThenRemovesTheFileAndItsPlottedTrace) {
  SavedTraceSession session;
  Session& s = session.s;
  auto& store = s.program().traces;
  s.type("Rtrace1\r");
  ASSERT_EQ(store.traceCount(), 2);

  s.type("D");
  EXPECT_EQ(trimmedRow(s, 10),
            "Caution: This selection is for the purpose of deleting stored traces");
  EXPECT_EQ(trimmedRow(s, 15),
            "  Press <ESC> to return to the plot menu, or any other key to continue.");
  s.type(kEscape);
  EXPECT_EQ(s.backend().graphics().mode(), 12);
  EXPECT_EQ(store.traceCount(), 2);

  s.type("D ");
  EXPECT_TRUE(screenHas(s, "Name of file to delete? "));
  s.type("trace1\r");
  s.type("y");
  EXPECT_FALSE(std::filesystem::exists(s.directory().file("TRACE1.VDT")));
  // Only the recalled copy goes. Trace 0 stays although the deleted file was saved from it.
  EXPECT_EQ(store.traceCount(), 1) << "the plotted trace of the file is gone";
  EXPECT_EQ(s.backend().graphics().mode(), 12);
  s.type("X");
}

TEST(Traces, AFailedWriteGivesItsStatusAndLeavesNothingUnderTheName) {
  SavedTraceSession session;
  Session& s = session.s;
  const auto blocked = s.directory().file("BLOCKED.VDT");
  // A directory already holding the name makes the write fail. It is created before the entries
  // are counted, so it is part of both counts.
  std::filesystem::create_directory(blocked);
  const auto before = std::distance(std::filesystem::directory_iterator(s.directory().path()),
                                    std::filesystem::directory_iterator());
  // The program waits for a key at the plot menu meanwhile.
  EXPECT_NE(shell::saveTrace(s.program(), blocked), 0);
  EXPECT_TRUE(std::filesystem::is_directory(blocked));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(s.directory().path()),
                          std::filesystem::directory_iterator()),
            before)
      << "no temporary file left behind";
  s.type("X");
}

TEST(Traces, TheSpaceCheckOfASaveAsksForTheWholeFile) {
  Session s(directoryWith(azimuthDipole()), {});
  // A step of 1 degree gives 361 points, as both 0 and 360 are stored.
  s.type("SS1\r");
  s.type("\r");
  ASSERT_EQ(s.program().traces.pointCount(0), 361);
  // 6630 bytes take 13 blocks of 512; (n + 1) x 16 + 7 = 5799 bytes would take 12.
  s.program().files.simulateFreeSpace(12 * 512 + 100);
  s.type("Sbig\r");
  EXPECT_TRUE(screenHas(s, "Insufficient disk space."));
  // The key dismisses the message; <ESC> then leaves the name entry, so the next "S" is typed at
  // the plot menu.
  s.type(" ");
  s.type(kEscape);
  EXPECT_FALSE(std::filesystem::exists(s.directory().file("BIG.VDT")));
  // 13 x 512 = 6656 bytes, just enough for 6630: a save that needs all the free blocks is still
  // accepted.
  s.program().files.simulateFreeSpace(13 * 512);
  s.type("Sbig\r");
  EXPECT_EQ(s.fileBytes("BIG.VDT").size(), 6630u);
  s.type("X");
}

}  // namespace
}  // namespace tarvo::testing
