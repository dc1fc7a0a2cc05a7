// The frequency sweep in whole sessions: the FS menu, the run with its outputs (the
// pattern-plot trace files, the sweep file, the MicroSmith files), the main menu while
// the sweep is on, and the ways a sweep ends early.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "description/derived_values.h"
#include "description/number_text.h"
#include "farfield/trace_file.h"
#include "fixtures.h"
#include "report/micro_smith.h"
#include "screens/keyboard.h"
#include "session.h"

namespace tarvo::testing {
namespace {

// Reads exactly as many columns as the expected text has. Blanks at its end are therefore part of
// the check: they show that a longer text shown there before was wiped out.
#define EXPECT_SHOWN(s, row, column, expected) \
  EXPECT_EQ((s).text(row, column, int(std::string(expected).size())), std::string(expected))

using platform::keys::kDown;
using platform::keys::kEscape;

// Names on disk are in capitals, whatever was typed, so callers pass "OUT.TXT" for "out.txt".
std::vector<std::string> fileLines(Session& s, const std::string& name) {
  return report::crlfLines(s.fileBytes(name));
}

bool fileExists(Session& s, const std::string& name) {
  return std::filesystem::exists(s.directory().file(name));
}

// A file that does not decode is reported but does not stop the test; the returned frequency then
// means nothing.
float traceFrequency(Session& s, const std::string& name) {
  const farfield::DecodedTrace trace = farfield::decodeTraceFile(s.fileBytes(name));
  EXPECT_EQ(trace.error, farfield::TraceFileError::None) << name;
  return trace.summary.frequencyMHz;
}

// Opens the sweep menu and sets the range.
void setRange(Session& s, const std::string& range) {
  // Starts at the main menu and leaves the sweep menu open, so the helpers that choose outputs can
  // follow directly.
  s.type("FS");
  s.type("FL");
  s.type(range + "\r");
}

// The outputs as the sweep menu chooses them: pattern plots SWP.F#, MicroSmith files MS at
// 50 ohms.
void choosePlots(Session& s) {
  s.type("PN");
  s.type("swp\r");
}

// The second, bare return accepts the level offered, 50 ohms.
void chooseMicroSmith(Session& s) {
  s.type("SN");
  s.type("ms\r");
  s.type("\r");
}

bool atMainMenu(Session& s) { return s.text(2, 32, 18) == " TARVO  ver. 3.05N"; }

// The summary every finished sweep shows; <ESC> leaves it for the main menu.
bool atSweepSummary(Session& s) {
  return s.text(1, 1, 80).find("SWEEP SUMMARY") != std::string::npos;
}

// A failed ASSERT in a helper leaves only the helper, so the calling test goes on, still without
// the escape having been typed.
void leaveSweepSummary(Session& s) {
  ASSERT_TRUE(atSweepSummary(s));
  s.type(kEscape);
}

std::string keys(int count, const std::string& key) {
  std::string text;
  for (int i = 0; i < count; ++i) text += key;
  return text;
}

TEST(SweepMenu, ShowsEveryRowAndTheRangeTurnsTheSweepOn) {
  Session s;
  s.type("FS");
  EXPECT_SHOWN(s, 6, 3, "These remain in effect until a new file is recalled or TARVO is ended.");
  EXPECT_SHOWN(s, 8, 3, "FO  FREQUENCY SWEEP:");
  EXPECT_SHOWN(s, 8, 31, "OFF");
  EXPECT_SHOWN(s, 9, 8, "\xDA START FREQUENCY:");
  EXPECT_SHOWN(s, 9, 30, " 299.7925 MHz.    ") << "the design frequency after the load";
  EXPECT_SHOWN(s, 10, 3, "FL  \xC4\xC5 STOP FREQUENCY:");
  EXPECT_SHOWN(s, 10, 30, " 0 MHz. (no sweep)");
  EXPECT_SHOWN(s, 11, 8, "\xC0 FREQUENCY STEP:");
  EXPECT_SHOWN(s, 11, 30, " 0 MHz. (no sweep)");
  EXPECT_SHOWN(s, 12, 3, "PN  PAT PLOT FILES NAME:");
  EXPECT_SHOWN(s, 12, 31, "Pattern plots will not be saved");
  EXPECT_SHOWN(s, 13, 3, "SN  MICROSMITH FILE NAME:");
  EXPECT_SHOWN(s, 13, 31, "MicroSmith files will not be saved");
  EXPECT_SHOWN(s, 14, 3, "FN  FREQ SWP FILE NAME:");
  EXPECT_SHOWN(s, 14, 31, "Frequency sweep data will not be saved");
  EXPECT_SHOWN(s, 16, 3, "SF  SAVE IN FREQ SWP FILE:");
  const char* contents[] = {"Pattern table", "Source data (incl SWR)", "Load data", "Currents",
                            "Pattern analysis"};
  for (int i = 0; i < 5; ++i) EXPECT_SHOWN(s, 17 + i, 25, contents[i]);
  EXPECT_SHOWN(s, 23, 3, "(DE)lete, (BR)owse freq sweep file");
  EXPECT_SHOWN(s, 24, 47, "<ESC> to return to Main Menu");

  // With stop and step still 0 the sweep cannot be turned on. The refusal is a timed notice, gone
  // by the time type returns, so it is looked up among the screens of the delays.
  s.type("FO");
  EXPECT_TRUE(shownDuringDelayAt(
      s, 23, 3, "Start, stop, and step frequencies must be >0 before sweep can be enabled."));
  s.type("FL");
  EXPECT_SHOWN(s, 23, 3, "Freq. start, stop, step (MHz)? ");
  s.type("14.35,14,.05\r");
  EXPECT_SHOWN(s, 9, 30, " 14 MHz.  ") << "start and stop exchanged";
  EXPECT_SHOWN(s, 10, 30, " 14.35 MHz.   ");
  EXPECT_SHOWN(s, 11, 30, " .05 MHz. ");
  EXPECT_SHOWN(s, 8, 31, "ON ");
  // The start becomes the working frequency as soon as the range is accepted, before any run.
  EXPECT_EQ(s.program().state.workingFrequency, 14.0f);

  // Leaving the menu is refused while the sweep is on and would save nothing: first because no
  // output is named, then because the named file has no contents chosen.
  s.type(kEscape);
  EXPECT_TRUE(
      screenHas(s, "No data will be saved with the current choices. Turn freq swp off or choose"));
  s.type(" ");
  s.type("FN");
  s.type("out.txt\r");
  EXPECT_SHOWN(s, 14, 31, "OUT.TXT  - 'SF' to choose contents -");
  s.type(kEscape);
  EXPECT_TRUE(
      screenHas(s, "No items have been selected to save in the output file. Choose 'SF' to"));
  s.type(" ");
  s.type("SF");
  EXPECT_SHOWN(s, 24, 47, "<ESC> to end selection");
  s.type(std::string(kDown) + " " + kEscape);
  // The mark of a chosen row: row 18 is the source data, one below the first.
  EXPECT_EQ(s.text(18, 58, 1), "\xFB");
  // The blanks show that the hint to choose contents is gone.
  EXPECT_EQ(s.text(14, 31, 10), "OUT.TXT   ");
  s.type(kEscape);
  EXPECT_EQ(s.text(7, 29, 30), " SWEEP - Select 'FS' to change");
  EXPECT_EQ(s.text(22, 58, 9), "<RET> Run");
  EXPECT_EQ(s.text(23, 3, 22), "--- FREQ SWP IS ON ---");
}

TEST(SweepMenu, ANewStartIsANewWorkingFrequencyWithNothingCalculated) {
  Session s;
  // Running the source data to the screen is what brings the currents up to date for the next
  // check.
  s.type("SDS");
  s.type(kEscape);
  ASSERT_EQ(s.program().state.calcState, CalcState::CurrentsValid);
  setRange(s, "14,14.35,.05");
  EXPECT_EQ(s.program().state.workingFrequency, 14.0f);
  EXPECT_EQ(s.program().state.calcState, CalcState::NothingValid)
      << "the results were for another frequency";
}

// The end of the sweep puts the design frequency back with every value derived from it:
// the main menu showed the last step's wavelength (0.9670726 m after 310 MHz).
TEST(Sweep, AfterTheSweepTheDesignFrequencyHasItsOwnWavelength) {
  Session s;
  setRange(s, "290,310,10");
  // MicroSmith files need no plot, so the sweep runs to its summary without a key at each step.
  chooseMicroSmith(s);
  s.type(kEscape);
  s.type("\r");
  leaveSweepSummary(s);
  ASSERT_TRUE(atMainMenu(s));
  // The range and names are still set after the run, so FO here turns off a sweep that is on.
  s.type("FS");
  s.type("FO");  // off: the main menu shows the frequency again
  s.type(kEscape);
  ASSERT_TRUE(atMainMenu(s));
  EXPECT_EQ(s.text(7, 29, 34), " 299.7925 MHz. (wavelength = 1 m.)");
  const description::FrequencyValues design = description::frequencyValues(299.7925f);
  const description::FrequencyValues& now = s.program().frequency;
  EXPECT_EQ(s.program().state.workingFrequency, 299.7925f);
  EXPECT_EQ(now.frequencyMHz, design.frequencyMHz);
  EXPECT_EQ(now.wavelength, design.wavelength);
  EXPECT_EQ(now.omega, design.omega);
  EXPECT_EQ(now.waveNumber, design.waveNumber);
}

// In wavelength units the unit factor follows the working frequency too.
TEST(Sweep, AfterTheSweepTheWavelengthUnitIsTheDesignFrequencys) {
  Session s;
  s.type("UNW\r");
  setRange(s, "290,310,10");
  chooseMicroSmith(s);
  s.type(kEscape);
  s.type("\r");
  leaveSweepSummary(s);
  ASSERT_TRUE(atMainMenu(s));
  // At the design frequency the wavelength is 1 m and the factor 1; the factor of the last step,
  // 310 MHz, would be about 1.034.
  EXPECT_EQ(s.program().units.coordinate,
            description::frequencyValues(299.7925f).inverseWavelength);
}

TEST(SweepMenu, WhileTheSweepIsOnTheSingleResultCommandsAreRefused) {
  for (const char* command : {"FR", "AN", "TA", "CU", "SD", "LD", "*Z"}) {
    SCOPED_TRACE(command);
    // A new session for each command, so that no refusal can depend on the one before it.
    Session s;
    setRange(s, "14,14.35,.05");
    // An output must be chosen, or the escape below would bring up the message about saving
    // nothing instead of the main menu.
    s.type("PN");
    s.type("swp\r");
    s.type(kEscape);
    s.type(command);
    EXPECT_SHOWN(s, 23, 3, "--- FREQ SWP IS ON ---");
    EXPECT_SHOWN(s, 7, 29, " SWEEP - Select 'FS' to change");
    EXPECT_EQ(s.screen().cursorRow(), 24) << "the command prompt again";
    // The refused command must not have started a calculation either.
    EXPECT_EQ(s.program().state.calcState, CalcState::NothingValid);
  }
}

TEST(SweepMenu, BrowseShowsASweepFileAndDeleteRemovesStepFiles) {
  Session s;
  for (const char* name : {"SWP.F1", "SWP.F2"}) {
    std::ofstream(s.directory().file(name)) << "x";
  }
  std::ofstream(s.directory().file("OUT.TXT")) << "first line of the sweep file\r\n";
  s.type("FS");
  s.type("BR");
  s.type("out.txt\r");
  EXPECT_TRUE(screenHas(s, "first line of the sweep file"));
  s.type(kEscape);
  s.type("DE");
  EXPECT_TRUE(screenHas(s, "SWP.F1"));
  // The name is followed by the y that confirms the deletion.
  s.type("swp.f1\ry");
  EXPECT_FALSE(fileExists(s, "SWP.F1"));
  EXPECT_TRUE(screenHas(s, "SWP.F2")) << "asked again until no name is chosen";
  s.type(kEscape);
  EXPECT_SHOWN(s, 8, 3, "FO  FREQUENCY SWEEP:");
  EXPECT_TRUE(fileExists(s, "SWP.F2"));
}

TEST(SweepMenu, RangesThatCannotSweepLeaveItOff) {
  struct Case {
    const char* line;
    bool on;
  };
  // After a load the stop and step are 0: a start alone does not make a sweep, and a
  // range ending at 0 is not exchanged into one starting there.
  const Case cases[] = {{",,.05", false},        {"14,0,.05", false},    {"14,14.35,0", false},
                        {"-1,14.35,.05", false}, {"14,1e40,.05", false}, {"1,32767,1", true},
                        {"1,40000,1", false},    {"14,14.35,.05", true}};
  // Fields left empty keep their values, so ",,.05" still has a stop of 0. The number 1e40 is
  // beyond the range of a float, and 1 to 32767 in steps of 1 has exactly the highest count
  // allowed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Session s;
    setRange(s, c.line);
    EXPECT_EQ(s.program().state.sweep.on(), c.on);
    // Whatever was typed, a start of 0 or less, such as -1, must not be stored.
    EXPECT_GT(s.program().state.sweep.start, 0.0f);
  }
  Session s;
  setRange(s, "1,40000,1");
  EXPECT_TRUE(shownDuringDelay(s, "A sweep may have at most 32767 frequencies"));
  EXPECT_EQ(s.program().state.sweep.stop, 0.0f) << "the line was refused";
}

TEST(SweepMenu, NamesAreDeletedWithXAndTheImpedanceLevelIsAsked) {
  Session s;
  setRange(s, "14,14.35,.05");
  s.type("SN");
  s.type("smith\r");
  EXPECT_TRUE(screenHas(s, "Impedance level: 50 ohms, Alt Z0 (75 ohms) [50]? "));
  // The letter alone answers the question; no return follows it.
  s.type("A");
  EXPECT_EQ(s.program().state.sweep.microSmithZ0, 75.0f) << "the SWR Z0";
  EXPECT_EQ(s.text(13, 31, 20), "SMITH.GAM, .DAT     ");
  // With a name already set, SN first asks whether to delete or change it; without one it goes
  // straight to the name.
  s.type("SN");
  EXPECT_SHOWN(s, 23, 3, "Enter 'x' to delete name, any other key to change name: ");
  s.type("x");
  EXPECT_EQ(s.text(13, 31, 34), "MicroSmith files will not be saved");
  EXPECT_EQ(s.program().state.sweep.microSmithName, "");
  choosePlots(s);
  EXPECT_EQ(s.text(12, 31, 10), "SWP.F(#)  ");
  s.type(kEscape);
  s.type("FS");
  s.type("FO");  // off: back at the design frequency
  s.type(kEscape);
  EXPECT_EQ(s.program().state.workingFrequency, 299.7925f);
}

TEST(Sweep, PlotsEveryStepToItsFileAndTheSweepFileHoldsEveryTable) {
  Session s;
  setRange(s, "14,14.35,.05");
  choosePlots(s);
  s.type("FN");
  s.type("out.txt\r");
  s.type("SF");
  // The space marks the first row, the pattern table.
  s.type(std::string(" ") + kEscape);
  s.type(kEscape);
  s.type("\r");
  // The sweep stops at the plot menu of each step and X lets it go on, so 7 keys lead from step 1
  // to step 8.
  for (int k = 1; k < 8; ++k) {
    ASSERT_EQ(s.text(3, 62, 14), "Trace: C,D,S,R") << "the plot menu of step " << k;
    s.type("X");
  }
  EXPECT_EQ(s.program().traces.traceCount(), 8) << "the earlier steps recalled at the last";
  // The legend has its heading in row 5 and step k in row 5 + k, so 14 stands in row 6 and 14.35
  // in row 13.
  EXPECT_EQ(s.text(5, 1, 10), "Freq. MHz.");
  EXPECT_EQ(s.text(6, 1, 3), "14 ");
  EXPECT_EQ(s.text(13, 1, 6), "14.35 ");
  s.type("X");
  leaveSweepSummary(s);
  EXPECT_TRUE(atMainMenu(s)) << "back at the main menu";
  for (int k = 1; k <= 8; ++k) {
    const std::string name = "SWP.F" + std::to_string(k);
    EXPECT_EQ(traceFrequency(s, name), report::sweepStepFrequency(14, 0.05f, k)) << name;
  }
  const std::vector<std::string> lines = fileLines(s, "OUT.TXT");
  // The file header takes 4 lines and the first table 44; each of the other 7 tables has an empty
  // line before it, which makes 4 + 44 + 315 = 363.
  EXPECT_EQ(lines.size(), 363u) << "4 + 44 + 7 x 45";
  EXPECT_EQ(lines[0], std::string(23, ' ') + "TARVO  ver. 3.05N");
  EXPECT_EQ(lines[48], "") << "one empty line between tables";
  const std::vector<std::uint8_t> bytes = s.fileBytes("OUT.TXT");
  // As many line ends as lines: the last line is closed too.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 363);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 0) << "no page breaks";
  EXPECT_EQ(s.program().state.workingFrequency, 299.7925f);
  EXPECT_EQ(s.program().state.calcState, CalcState::NothingValid);
}

TEST(Sweep, WithoutGraphicsTheTablesShowAndTheStepFilesAreWritten) {
  SessionOptions options;
  options.graphicsModes = {};
  Session s(options);
  s.type(" ");  // the notice that tables only are shown
  setRange(s, "14,14.35,.05");
  choosePlots(s);
  s.type("FN");
  s.type("sd.txt\r");
  s.type("SF");
  s.type(std::string(kDown) + " " + kEscape);
  s.type(kEscape);
  s.type("\r");
  // Without a plot menu all 8 steps stop at their table, the last one included, so there are 8
  // escapes here and not 7.
  for (int k = 1; k <= 8; ++k) {
    ASSERT_TRUE(screenHas(s, "FAR-FIELD PATTERN DATA")) << k;
    s.type(kEscape);  // leaves the table only; the sweep goes on
  }
  leaveSweepSummary(s);
  EXPECT_TRUE(atMainMenu(s));
  EXPECT_EQ(fileLines(s, "SD.TXT").size(), 107u) << "4 + 12 + 7 x 13";
  for (int k = 1; k <= 8; ++k) EXPECT_TRUE(fileExists(s, "SWP.F" + std::to_string(k))) << k;
}

TEST(Sweep, MicroSmithFilesOfEightTwentyAndOneFrequency) {
  // A .GAM file has 1 line and 3 more for each frequency: 25 for 8, 61 for 20 and 4 for one. A
  // .DAT file has 35 lines, the points and 7 closing lines. It takes at most 8 points of 3 lines,
  // so 20 frequencies also give 66; a single one has 2 lines.
  struct Case {
    const char* range;
    std::size_t gamLines, datLines, datPointLines;
  };
  const Case cases[] = {
      {"14,14.35,.05", 25, 66, 24}, {"14,14.95,.05", 61, 66, 24}, {"14,14,.05", 4, 44, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    Session s;
    setRange(s, c.range);
    s.type("SN");
    s.type("ms\r");
    s.type("\r");
    s.type(kEscape);
    s.type("\r");
    leaveSweepSummary(s);
    const std::vector<std::string> gam = fileLines(s, "MS.GAM");
    const std::vector<std::string> dat = fileLines(s, "MS.DAT");
    // Removed so that the comparison below can only be met by a file the second run wrote.
    std::filesystem::remove(s.directory().file("MS.DAT"));
    s.type("\r");  // again, now from the design frequency
    leaveSweepSummary(s);
    EXPECT_EQ(fileLines(s, "MS.DAT"), dat) << "the scale value is that of the start";
    ASSERT_EQ(gam.size(), c.gamLines);
    ASSERT_EQ(dat.size(), c.datLines);
    EXPECT_EQ(gam[0], " 50");
    EXPECT_EQ(gam[1], " 14");
    EXPECT_EQ(dat[34], standardNumber(float(c.datPointLines == 2 ? 1 : 8)));
    EXPECT_EQ(dat[31], "50");
    EXPECT_EQ(dat[35 + c.datPointLines], "6");
    EXPECT_EQ(dat[36 + c.datPointLines], " 14");
    if (c.datPointLines == 2) {
      // R and X of the source, not the reflection coefficient.
      EXPECT_NE(dat[35], " 14");
    } else {
      EXPECT_EQ(dat[35 + 3 * 7], " 14.35") << "the eighth .DAT point";
      EXPECT_EQ(dat[37 + c.datPointLines], " 14.35");
      // The middle of the range covered by the points, (14 + 14.35) / 2.
      EXPECT_EQ(dat[39 + c.datPointLines], " 14.175");
      // The divisor is the wavelength at 14 MHz, the start, not the one at the design frequency
      // from which the run is begun.
      EXPECT_EQ(dat[40 + c.datPointLines],
                standardNumber(0.10936133f / description::frequencyValues(14).wavelength));
    }
  }
}

TEST(Sweep, RepeatedStepsCarryTheirSumAndTheLegendItsProduct) {
  Session s;
  // 16 frequencies, more than the 9 that one digit in the extension could number.
  setRange(s, "10,11.5,.1");
  choosePlots(s);
  chooseMicroSmith(s);
  s.type(kEscape);
  s.type("\r");
  s.type(keys(15, "X"));
  ASSERT_EQ(s.text(5, 1, 10), "Freq. MHz.") << "the 16th step's plot";
  // The legend works out 10 + 14 x 0.1 and shows 11.4, whereas the step itself adds 0.1 fourteen
  // times and carries the float error into its files.
  EXPECT_EQ(s.text(20, 1, 5), "11.4 ") << "step 15 in the legend";
  // Trace j holds step 16 - j in traceColours[(j - 1) mod 5]; step 1 is trace 15.
  const auto& page = s.backend().graphics().page(0);
  // Reads the page directly, 640 pixels to a line. Text rows are 16 pixels high, so the entry of
  // step k has its middle at 72 + 16k: 88 for step 1 and 312 for step 15.
  const auto pixel = [&](int x, int y) { return int(page[std::size_t(y) * 640 + std::size_t(x)]); };
  const auto& colours = s.program().cfg.traceColours;
  // Step 1 is trace 15, and (15 - 1) mod 5 = 4.
  EXPECT_EQ(pixel(80, 88), colours[4]) << "step 1";
  EXPECT_EQ(pixel(80, 104), colours[3]) << "step 2";
  EXPECT_EQ(pixel(80, 312), colours[0]) << "step 15";
  s.type("X");
  EXPECT_EQ(traceFrequency(s, "SWP.F15"), report::sweepStepFrequency(10, 0.1f, 15));
  EXPECT_EQ(standardNumber(traceFrequency(s, "SWP.F15")), " 11.40001");
  EXPECT_TRUE(fileExists(s, "SWP.F16")) << "the extension keeps every digit";
  // The first line is the level and each step has 3 lines, so step 15 starts at 1 + 3 x 14 = 43.
  EXPECT_EQ(fileLines(s, "MS.GAM")[1 + 3 * 14], " 11.40001");
}

TEST(Sweep, TheLastStepIsTheSweepsOwnCount) {
  Session s;
  // From 1 to 6.5 there are 5.5 steps of 1. The sweep makes 7 frequencies of them, so the last is
  // 7, beyond the stop.
  setRange(s, "1,6.5,1");
  choosePlots(s);
  s.type(kEscape);
  s.type("\r");
  s.type(keys(6, kEscape));  // <ESC> at a plot menu leaves the plot only
  EXPECT_EQ(s.program().traces.traceCount(), 7) << "7 steps, recalled at the seventh";
  EXPECT_EQ(s.text(12, 1, 2), "7 ");
  // The sweep is still at the plot of its last step, where traces can be recalled and cleared as
  // in any plot menu.
  s.type("R");
  s.type("swp.f3\r");
  EXPECT_EQ(s.program().traces.traceCount(), 8);
  EXPECT_EQ(s.text(5, 1, 10), "Freq. MHz.") << "a recalled trace keeps the legend";
  s.type("C");
  s.type("1");
  EXPECT_EQ(s.program().traces.traceCount(), 7);
  EXPECT_NE(s.text(5, 1, 10), "Freq. MHz.") << "a cleared step ends it";
  s.type(kEscape);
  EXPECT_TRUE(fileExists(s, "SWP.F7"));
}

TEST(Sweep, AMissingStepFileIsSkippedAndThenNoLegendIsDrawn) {
  Session s;
  setRange(s, "14,14.1,.05");
  choosePlots(s);
  s.type(kEscape);
  s.type("\r");
  s.type("X");
  // Removed while step 2 is on the screen: the earlier files are read back only at the last step,
  // so step 3 finds SWP.F2 and misses this one.
  std::filesystem::remove(s.directory().file("SWP.F1"));
  s.type("X");
  EXPECT_EQ(s.program().traces.traceCount(), 2) << "steps 3 and 2 only";
  EXPECT_NE(s.text(5, 1, 10), "Freq. MHz.");
  s.type("X");
}

TEST(Sweep, EscapeDuringACalculationEndsTheSweepAndTheDatFileIsClosed) {
  Session s;
  setRange(s, "14,14.35,.05");
  choosePlots(s);
  chooseMicroSmith(s);
  s.type(kEscape);
  s.type("\r");
  s.type("X");
  // This key goes to the polling during a calculation, not to the wait at a menu, so it must be
  // queued before the X that starts step 3.
  s.backend().pushPollKey(kEscape, 1);
  s.type("X");  // step 3 is being calculated when <ESC> comes
  EXPECT_TRUE(atMainMenu(s));
  EXPECT_EQ(s.program().state.workingFrequency, 299.7925f);
  EXPECT_EQ(s.program().state.calcState, CalcState::NothingValid);
  EXPECT_FALSE(fileExists(s, "SWP.F3"));
  const std::vector<std::string> dat = fileLines(s, "MS.DAT");
  // The file is completed although the sweep was cut short: 35 lines, 2 points of 3 lines and the
  // 7 closing lines.
  ASSERT_EQ(dat.size(), 35u + 6 + 7);
  EXPECT_EQ(dat[34], " 2");
  EXPECT_EQ(dat[38], " 14.05") << "second point";
  EXPECT_EQ(dat[43], standardNumber(report::sweepStepFrequency(14, 0.05f, 2)));
  EXPECT_EQ(fileLines(s, "MS.GAM").size(), 7u);
}

TEST(Sweep, EscapeWhileThePatternIsComputedEndsTheSweep) {
  Session s;
  // The finer step gives the 361 points checked below, enough for the key to arrive in the middle
  // of the pattern.
  s.type("SS.5\r");
  setRange(s, "14,14.35,.05");
  choosePlots(s);
  s.type(kEscape);
  // Beyond the polls of the calculation, well before the end of 361 points.
  s.backend().pushPollKey(kEscape, 100);
  s.type("\r");
  EXPECT_TRUE(atMainMenu(s));
  const auto& store = s.program().traces;
  ASSERT_EQ(store.pointCount(0), 361);
  // A value at point 50 and none at point 361 place the stop between the two; a step left like
  // this gets no file.
  EXPECT_NE(store.sample(50, 0, 0), 0.0f) << "stopped while plotting";
  EXPECT_EQ(store.sample(361, 0, 0), 0.0f);
  EXPECT_FALSE(fileExists(s, "SWP.F1"));
  EXPECT_EQ(s.program().state.workingFrequency, 299.7925f);
  EXPECT_EQ(s.program().state.calcState, CalcState::NothingValid);
}

TEST(Sweep, AFileThatCannotBeWrittenEndsTheSweep) {
  Session s;
  setRange(s, "14,14.35,.05");
  choosePlots(s);
  chooseMicroSmith(s);
  s.type(kEscape);
  // A directory with the name of a step file makes that file impossible to create, here at the
  // third step.
  std::filesystem::create_directory(s.directory().file("SWP.F3"));
  s.type("\r");
  s.type(keys(2, "X"));
  EXPECT_TRUE(screenHas(s, "Press any key to continue")) << "the file error";
  s.type(" ");
  EXPECT_TRUE(atMainMenu(s));
  EXPECT_EQ(s.program().state.workingFrequency, 299.7925f);
  // The two steps completed before the error are in the file, and it is closed properly as after
  // an escape.
  EXPECT_EQ(fileLines(s, "MS.DAT").size(), 35u + 6 + 7);

  // A sweep file that cannot be created stops the first step; no .DAT point was written.
  std::filesystem::remove_all(s.directory().file("SWP.F3"));
  // Left over from the first run; it has to go, or its absence at the end could not show that no
  // point was written.
  std::filesystem::remove(s.directory().file("MS.DAT"));
  std::filesystem::create_directory(s.directory().file("OUT.TXT"));
  // The sweep file and its contents are set in the state directly, which takes the place of the FN
  // and SF keys.
  s.program().state.sweep.sweepFileName = "OUT.TXT";
  s.program().state.sweep.flags |= (1 << 13) | (1 << 4);
  s.type("\r");
  s.type("X");
  EXPECT_TRUE(screenHas(s, "Press any key to continue"));
  s.type(" ");
  EXPECT_FALSE(fileExists(s, "MS.DAT"));
  EXPECT_EQ(s.program().state.workingFrequency, 299.7925f);

  // A MicroSmith file that cannot be written.
  std::filesystem::remove_all(s.directory().file("OUT.TXT"));
  std::filesystem::remove(s.directory().file("MS.GAM"));
  // Also from the first run, removed so that the last check speaks of this run only.
  std::filesystem::remove(s.directory().file("SWP.F2"));
  std::filesystem::create_directory(s.directory().file("MS.GAM"));
  s.type("\r");
  s.type("X");
  EXPECT_TRUE(screenHas(s, "Press any key to continue"));
  s.type(" ");
  EXPECT_TRUE(atMainMenu(s));
  EXPECT_EQ(s.program().state.calcState, CalcState::NothingValid);
  EXPECT_FALSE(fileExists(s, "SWP.F2")) << "no second step";
}

// A sweep file whose write fails part of the way (here a file size limit just above the
// first two frequencies) is cut back to the last whole frequency, and the message says
// which frequency that is.
TEST(Sweep, AFailedSweepFileWriteKeepsWholeFrequenciesAndNamesTheLastOne) {
  Session s;
  setRange(s, "14,14.35,.05");
  choosePlots(s);
  s.type("FN");
  s.type("out.txt\r");
  s.type("SF");
  s.type(std::string(" ") + kEscape);
  s.type(kEscape);
  s.type("\r");
  // The table of a step goes to the sweep file after its plot is left, so at the plot of step 3
  // the file holds two frequencies.
  s.type(keys(2, "X"));
  ASSERT_EQ(s.text(3, 62, 14), "Trace: C,D,S,R") << "the plot of step 3";
  const std::vector<std::uint8_t> twoSteps = s.fileBytes("OUT.TXT");
  EXPECT_EQ(fileLines(s, "OUT.TXT").size(), 4u + 44 + 45);
  // Only the sweep file grows past the limit; the step files stay below it.
  const rlim_t limit = twoSteps.size() + 100;
  ASSERT_LT(std::filesystem::file_size(s.directory().file("SWP.F2")), limit);
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  // Going over the limit raises SIGXFSZ, which ends the process by default; when it is ignored,
  // the write fails with an error the program can report.
  const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered. The hard limit stays, because an ordinary process could not
  // raise it again.
  const rlimit lowered{limit, saved.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
  // The limit holds for the whole process, so it is in force for this key alone. type returns when
  // the program waits again, which is after the failed write, and the old limit and handler can
  // then be put back.
  s.type("X");
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, previousHandler);
  EXPECT_TRUE(screenHas(s, "    Unable to save OUT.TXT due to:"));
  EXPECT_TRUE(screenHas(s, "    The sweep file holds the frequencies up to 14.05 MHz."));
  EXPECT_TRUE(screenHas(s, "Press any key to continue"));
  s.type(" ");
  EXPECT_TRUE(atMainMenu(s));
  EXPECT_EQ(s.fileBytes("OUT.TXT"), twoSteps) << "cut back to the end of the second frequency";
}

// A sweep stopped part way (here by a sweep file that cannot grow): the summary of the
// FS menu has the frequencies before it and says where the sweep stopped.
TEST(Sweep, TheSummaryOfAStoppedSweepSaysWhereItStopped) {
  Session s;
  setRange(s, "14,14.35,.05");
  choosePlots(s);
  s.type("FN");
  s.type("out.txt\r");
  s.type("SF");
  s.type(std::string(" ") + kEscape);
  s.type(kEscape);
  s.type("\r");
  s.type(keys(2, "X"));
  ASSERT_EQ(s.text(3, 62, 14), "Trace: C,D,S,R") << "the plot of step 3";
  // Room for the two frequencies already written and a part of the third.
  const rlim_t limit = s.fileBytes("OUT.TXT").size() + 100;
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
  const rlimit lowered{limit, saved.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
  s.type("X");
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, previousHandler);
  ASSERT_TRUE(screenHas(s, "Press any key to continue"));
  s.type(" ");
  ASSERT_TRUE(atMainMenu(s));
  // A stopped sweep goes to the main menu without showing its summary, so the summary is asked for
  // here.
  s.type("FS");
  s.type("SU");
  ASSERT_NE(s.text(1, 1, 80).find("SWEEP SUMMARY"), std::string::npos);
  // The third frequency is 14 + 2 x 0.05 = 14.1, the one whose write failed.
  EXPECT_TRUE(screenHas(s, "  The sweep stopped at frequency 3 of 8 (14.1 MHz)."));
}

TEST(Sweep, OutputsThatDoNotFitAreReportedBeforeAnything) {
  Session s;
  setRange(s, "14,14.35,.05");
  s.type("FN");
  s.type("out.txt\r");
  s.type("SF");
  s.type(std::string(" ") + kEscape);
  s.type(kEscape);
  // Far below the need: by the size estimates the fixed parts of 8 pattern tables alone come to
  // 115 + 8 x 195 = 1675 bytes.
  s.program().files.simulateFreeSpace(1000);
  s.type("\r");
  EXPECT_TRUE(
      screenHas(s, "Insufficient disk space to save freq swp output file in output file path."));
  EXPECT_TRUE(screenHas(s, "(Message number 142)"));
  s.type(" ");
  EXPECT_FALSE(fileExists(s, "OUT.TXT"));
  EXPECT_EQ(s.program().state.calcState, CalcState::NothingValid);
}

TEST(Sweep, ALoadedDescriptionSwitchesTheSweepOff) {
  Session s;
  setRange(s, "14,14.35,.05");
  choosePlots(s);
  s.type(kEscape);
  // Saves the description and recalls it at once, so the changes below come from the loading and
  // not from different contents.
  s.type("SAd1\r");
  s.type("REd1\r");
  const auto& sweep = s.program().state.sweep;
  EXPECT_FALSE(sweep.on());
  EXPECT_EQ(sweep.flags, 0);
  EXPECT_EQ(sweep.stop, 0.0f);
  EXPECT_EQ(sweep.patternPlotName, "SWP") << "the names stay";
  // The main menu offers the single-result commands again, in the row where it said that the sweep
  // is on.
  EXPECT_EQ(s.text(23, 3, 7), "ANalyze");
}

}  // namespace
}  // namespace tarvo::testing
