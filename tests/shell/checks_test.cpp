/*
 * Types commands into a Session and checks what stops them before a calculation or an output:
 * misplaced sources and loads, a wire in the ground plane, too many pulses, missing loads or
 * patterns, a printer that cannot be opened and a running sweep. The parameterised suite loads the
 * description of a CheckCase, types its command, compares the message and then expects the named
 * screen after a key. The other tests follow single commands through the screen, the output fields
 * of the state and the backend's tones.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures.h"
#include "session.h"

namespace tarvo::testing {
namespace {

// The wire has two open ends, so n segments give n - 1 pulses: 10 give 9, and 131 give the 130
// that the pulse limit test expects.
description::AntennaDescription dipole(int segments) {
  auto d = defaultDescription();
  d.groundType = description::GroundType::FreeSpace;
  d.wires = {straightWire({0, -1, 10}, {0, 1, 10}, segments)};
  d.sources[0].wireNumber = 1;
  d.sources[0].position = 50;
  return d;
}

struct CheckCase {
  // Also serves as the GoogleTest name of the case, so it must be unique and free of blanks and
  // punctuation.
  const char* name;
  description::AntennaDescription description;
  const char* command;
  int message;
  const char* text;
  const char* nextScreen;  // what the command opens after the message
};

class RefusedBeforeCalculating : public ::testing::TestWithParam<CheckCase> {};

TEST_P(RefusedBeforeCalculating, ShowsTheMessageAndOpensTheEditor) {
  const CheckCase& c = GetParam();
  Session s(directoryWith(c.description), {});
  s.type(c.command);
  EXPECT_EQ(s.text(25, 60, 20), "(Message number " + std::to_string(c.message) + ")") << c.name;
  EXPECT_TRUE(screenHas(s, c.text)) << c.name;
  s.type(" ");
  // A screen may be shown only for the length of a delay, so both the present screen and those
  // seen during delays count.
  EXPECT_TRUE(screenHas(s, c.nextScreen) || shownDuringDelay(s, c.nextScreen)) << c.name;
}

description::AntennaDescription sourceOnOpenEnd() {
  auto d = dipole(10);
  // Position 0 is the first end of the wire, which joins no other wire here and so is an open end.
  d.sources[0].position = 0;
  return d;
}
description::AntennaDescription loadOnMissingWire() {
  auto d = dipole(10);
  d.loads.resize(1);
  // The dipole has only wire 1, so 7 names no wire.
  d.loads[0].wireNumber = 7;
  d.loads[0].position = 50;
  return d;
}
description::AntennaDescription twoSourcesOnePulse() {
  auto d = dipole(10);
  d.sources.push_back(d.sources[0]);
  // Wire number 0 turns the position from a percentage along a wire into a pulse number. Two
  // entries that look different, 50 percent of wire 1 and pulse 5, thus meet at one pulse.
  d.sources[1].wireNumber = 0;
  d.sources[1].position = 5;  // pulse 5 is the wire's centre
  return d;
}
description::AntennaDescription wireOnTheGround() {
  auto d = dipole(10);
  d.groundType = description::GroundType::Perfect;
  // Both ends at height 0 lay the whole wire in the ground plane, which counts only because the
  // ground type is no longer free space.
  d.wires[0].end1.z = d.wires[0].end2.z = 0;
  return d;
}

// Every case uses a different command, so the suite also shows that Enter, TA, SD and SA all run
// their checks first.
INSTANTIATE_TEST_SUITE_P(
    Checks, RefusedBeforeCalculating,
    ::testing::Values(
        CheckCase{"source", sourceOnOpenEnd(), "\r", 103,
                  "One or more sources are placed on a nonexistent wire or open wire end.",
                  "-------------- SOURCES --------------"},
        CheckCase{"load", loadOnMissingWire(), "TA", 104,
                  "One or more loads are placed on a nonexistent wire or open wire end.",
                  "--------------- LOADS ---------------"},
        CheckCase{"duplicate", twoSourcesOnePulse(), "SD", 109,
                  "Two or more sources are placed at the same pulse.",
                  "-------------- SOURCES --------------"},
        CheckCase{"ground", wireOnTheGround(), "SA", 110,
                  "This is not permitted with a ground plane.", "TI  TITLE:"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Checks, TooManyPulsesRedirectsToTheWiresButSaveStillGoes) {
  auto d = dipole(131);
  d.loads.resize(1);
  d.loads[0].wireNumber = 1;
  d.loads[0].position = 25;
  Session s(directoryWith(d), {});
  EXPECT_EQ(s.program().description.pulseCount, 130);
  s.type("\r");
  EXPECT_TRUE(screenHas(s, "The antenna contains 130 pulses.  Maximum number permitted is 127."));
  EXPECT_TRUE(screenHas(s, "----- Press any key to go to the wires menu -----"));
  s.type(" ");
  EXPECT_TRUE(screenHas(s, "--------------- WIRES ---------------"));
  s.type("\x1b");
  s.type("SA");
  EXPECT_TRUE(screenHas(s, "Name of file to save antenna in")) << "no pulse limit for SA";
  s.type("\x1b");
  s.type("QU");
  EXPECT_TRUE(s.ended()) << "nor for QU";
}

TEST(Checks, LoadDataWithoutLoads) {
  Session s(directoryWith(dipole(10)), {});
  s.type("LD");
  EXPECT_TRUE(shownDuringDelayAt(s, 23, 10, "No loads have been specified"));
  EXPECT_EQ(s.program().state.calcState, CalcState::NothingValid);
}

TEST(Checks, AnalysisNeedsAPattern) {
  Session s;
  s.type("AN");
  EXPECT_TRUE(screenHas(s, "Pattern must be calculated before analysis can be done."));
  EXPECT_TRUE(s.backend().tones().empty()) << "message 102 is quiet";
}

TEST(OutputDestination, PromptAndChoices) {
  Session s(directoryWith(dipole(10)), {});
  s.type("TA");
  EXPECT_EQ(s.text(10, 1, 40), "Output to Screen, Printer, or File [S]? ");
  EXPECT_EQ(s.text(25, 55, 23), "<ESC> to return to menu");
  s.type("x");  // read again
  EXPECT_EQ(s.text(10, 1, 10), "Output to ");
  // Enter takes the choice in brackets, S.
  s.type("\r");
  EXPECT_EQ(s.program().state.outputDest, 'S');
  EXPECT_EQ(s.program().state.outputFileName, "SCRN:");
  EXPECT_EQ(s.program().state.outputKind, 'T');
  s.type("\x1b");  // leaves the table
  s.type("CUP");
  EXPECT_EQ(s.program().state.outputFileName, "LPT1:") << "LPT1.PRN can be created here";
  s.type("CU\x1b");
  EXPECT_EQ(s.text(6, 3, 10), "TI  TITLE:");
}

TEST(OutputDestination, PrinterThatIsNotReadyAsksToCorrectIt) {
  auto dir = directoryWith(dipole(10));
  SessionOptions options;
  // The variable sends LPT1 to a file. Its directory does not exist yet, so opening it fails like
  // a printer that is turned off.
  options.environment["TARVO_LPT1"] = dir->file("no/such/dir/printer.prn");
  Session s(dir, options);
  s.type("CUP");
  EXPECT_EQ(s.text(10, 5, 62), "Printer is offline or turned off.  Press <ESC> to abort print,");
  EXPECT_EQ(s.text(11, 1, 61), "    or correct problem then press any other key to continue. ");
  std::filesystem::create_directories(dir->path() / "no/such/dir");
  s.type(" ");  // checked again: now it can be opened
  EXPECT_EQ(s.program().state.outputFileName, "LPT1:");
  // Without the directory the next print meets the same failure, this time to be answered with
  // ESC.
  std::filesystem::remove_all(dir->path() / "no");
  s.type("CUP\x1b");
  EXPECT_EQ(s.text(6, 3, 10), "TI  TITLE:") << "ESC gives up and returns to the menu";
}

TEST(OutputDestination, RefusedWhileSweeping) {
  Session s;
  // Set directly in the state, so the menu does not know of it until it is drawn again.
  s.program().state.sweep.flags = 1;
  s.type("*T ");  // a full redraw with the sweep on
  s.type("FR");
  EXPECT_EQ(s.text(7, 29, 30), " SWEEP - Select 'FS' to change");
  s.type("TA");
  EXPECT_EQ(s.text(23, 3, 22), "--- FREQ SWP IS ON ---");
  EXPECT_NE(s.text(10, 1, 10), "Output to ");
}

}  // namespace
}  // namespace tarvo::testing
