/*
 * Starts whole sessions under different environments, command lines and directory contents, and
 * checks what the program settles before its first prompt. Whatever a start depends on, such as
 * variables, switches and files, must be in place before the Session is built, because its
 * constructor runs the program up to the first wait for a key. A notice at the start holds the
 * program there, so a test types a key before it looks at the main menu.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "exchange_fixtures.h"
#include "fixtures.h"
#include "session.h"
#include "shell/hand_over_record.h"

namespace tarvo::testing {
namespace {

TEST(StartUp, GraphicsModeFromTheEnvironmentOrDetection) {
  // vdscr is the variable's text, modes what the backend offers and terminal the choice of text
  // output; mode and notice are the expected outcome.
  struct Case {
    const char* vdscr;
    std::set<int> modes;
    bool terminal;
    int mode;
    bool notice;
  };
  // A request outside the offered modes falls back to detection, which takes the highest one: 5
  // with {2, 9} gives 9, and 3 with {2} gives 2. With no modes the result is 0 and the notice
  // appears, unless the terminal was chosen and no mode was asked for.
  const Case cases[] = {
      {"", {2, 3, 9, 12}, false, 12, false},
      {" 9 ", {2, 3, 9, 12}, false, 9, false},
      {"0", {2, 3, 9, 12}, false, 0, false},
      {"5", {2, 9}, false, 9, false},
      {"", {}, false, 0, true},
      {"", {}, true, 0, false},
      {"12", {}, true, 0, true},
      {"3", {2}, false, 2, false},
      // Text that is not a number is no mode: detection, not mode 0.
      {"abc", {2, 3, 9, 12}, false, 12, false},
      {"9x", {2, 3, 9, 12}, false, 12, false},
  };
  for (const Case& c : cases) {
    SessionOptions options;
    // An empty text in the table means that the variable is not set at all.
    if (*c.vdscr) options.environment["VDSCR"] = c.vdscr;
    options.graphicsModes = c.modes;
    options.terminalChosen = c.terminal;
    Session s(options);
    const bool notice =
        screenHas(s, "  Program is unable to run a graphics plot, so output will be");
    EXPECT_EQ(notice, c.notice) << "VDSCR '" << c.vdscr << "'";
    if (notice) {
      EXPECT_TRUE(screenHas(s, "in tabular form only.  If your computer has Hercules graphics"));
      EXPECT_EQ(s.text(10, 7, 10), "  Program ");
      s.type(" ");
    }
    EXPECT_EQ(s.program().state.screenMode, c.mode) << "VDSCR '" << c.vdscr << "'";
    EXPECT_EQ(s.text(22, 58, 7), c.mode == 0 ? "<RET> =" : "<RET> =");
    EXPECT_EQ(s.text(22, 66, 5), c.mode == 0 ? "Table" : "Plot ");
    // Modes 0 and 3 highlight with colour 7, the other modes in the table with 4.
    EXPECT_EQ(s.program().state.highlightColour, c.mode == 0 || c.mode == 3 ? 7 : 4);
  }
}

TEST(StartUp, EnvironmentValues) {
  SessionOptions options;
  // The blanks round the values are there to be trimmed, and "off" must also come out in capitals.
  options.environment = {{"VDPWC", "0"}, {"VDNF", " off "}, {"VDZBF", " BIG.EXE "}};
  Session s(options);
  EXPECT_EQ(s.program().state.closeWireConstOn, 1.0001f);
  EXPECT_EQ(s.program().state.pageFlipSetting, "OFF");
  EXPECT_EQ(s.program().state.zebuProgram, "BIG.EXE");
  EXPECT_EQ(s.program().state.startScreenAttr, 7);

  SessionOptions correction;
  correction.environment = {{"VDPWC", "1.02"}};
  Session t(correction);
  // A factor such as 1.02 is taken as given and reaches both fields, whereas the 0 above ended as
  // 1.0001.
  EXPECT_EQ(t.program().state.closeWireConstOn, 1.02f);
  EXPECT_EQ(t.program().state.closeWireConst, 1.02f);
}

TEST(StartUp, SwitchesAreFoundAnywhereInTheCommandLine) {
  auto dir = std::make_shared<TempDirectory>();
  // The option needs both the Z in the command line and this file in the directory; its contents
  // play no part in the test.
  std::ofstream(dir->file("ZEBU.EXE")) << "x";
  SessionOptions options;
  options.commandLine = "fooZbar";
  {
    // The block ends this session, and so joins its thread, before the program file is removed and
    // a second session starts in the same directory.
    Session s(dir, options);
    EXPECT_TRUE(s.program().state.zebuAvailable);
    EXPECT_EQ(s.text(2, 25, 32), " TARVO  ver. 3.05N / Zebu option");
    s.type("*P");
    EXPECT_TRUE(screenHas(s, "Force use of Zebu program [N]"));
    s.type("y");
    EXPECT_TRUE(s.program().state.zebuForced);
    EXPECT_TRUE(s.program().state.zebuInUse(9));
  }
  std::filesystem::remove(dir->file("ZEBU.EXE"));
  Session s(dir, options);
  EXPECT_FALSE(s.program().state.zebuAvailable) << "no program file";
  EXPECT_EQ(s.text(2, 32, 18), " TARVO  ver. 3.05N");
  // The title without the option is 18 characters from column 32, so columns 50 to 63 must stay
  // blank.
  EXPECT_EQ(s.text(2, 50, 14), std::string(14, ' '));
}

TEST(StartUp, TraceViewWithoutSavedTracesShowsMessage101AndEnds) {
  SessionOptions options;
  options.commandLine = "ARTVIEW";  // "TV" inside a word still counts
  Session s(options);
  EXPECT_TRUE(screenHas(s, "TraceView can't run because no saved traces have been found."));
  EXPECT_TRUE(screenHas(s, "(Message number 101)"));
  s.type(" ");
  EXPECT_TRUE(s.ended());
  // LAST.VD is what the next start would read, so ending from this notice must not create one.
  EXPECT_FALSE(std::filesystem::exists(s.directory().file("LAST.VD")));
}

TEST(StartUp, RestartAfterTheLargeModelProgramResumesTheCommand) {
  auto dir = std::make_shared<TempDirectory>();
  // A restart is built from files sharing one base name: the description, the configuration copy
  // .C, the record .M and the current files. They must all exist before the session starts.
  std::ofstream(dir->file("ZEBU.EXE")) << "x";
  auto d = defaultDescription();
  d.title = "Handed over";
  writeDescriptionFile(dir->file("$ZBTEMP"), d);
  {
    // The configuration copy marks the restart.
    platform::Files files(dir->path());
    shell::Cfg cfg;
    shell::CfgWorking working;
    ASSERT_EQ(shell::writeConfig(files, "$ZBTEMP.C", 0, cfg, working), 0);
    shell::HandOverRecord record;
    record.zebuReturn = 1;
    record.resumeCommand = "*T";
    // State 2 is the one that comes back below as CurrentsValid.
    record.calcState = 2;
    record.zCalcSeconds = 12.5f;
    record.iCalcSeconds = 3.25f;
    record.workingFrequency = 300.0f;
    record.currentFileName = "YAGI.VD";
    record.outputDest = 'P';
    ASSERT_EQ(files.writeAll("$ZBTEMP.M", shell::encodeHandOver(record)), 0);
  }
  // The handed-back state 2 holds only with the currents there to read back.
  writeCurrentFiles(*dir, "$ZBTEMP", pulseCountOf(d));
  SessionOptions options;
  options.commandLine = "ZB";
  Session s(dir, options);
  EXPECT_FALSE(std::filesystem::exists(dir->file("$ZBTEMP.C"))) << "the copy is deleted";
  EXPECT_EQ(s.program().description.title, "Handed over");
  EXPECT_EQ(s.program().state.calcState, CalcState::CurrentsValid);
  EXPECT_EQ(s.program().state.workingFrequency, 300.0f);
  EXPECT_EQ(s.program().state.currentFileName, "YAGI.VD");
  EXPECT_EQ(s.program().state.outputDest, 'P') << "the resumed command asks no destination";
  EXPECT_TRUE(screenHas(s, "Z calculation time = 12.5 seconds")) << "*T resumed at once";
  EXPECT_TRUE(screenHas(s, "I calculation time = 3.25 seconds"));
  // The space leaves the output of the resumed command, and QU then quits from the main menu.
  s.type(" QU");
  EXPECT_TRUE(s.ended());
  EXPECT_FALSE(std::filesystem::exists(dir->file("$ZBTEMP.M"))) << "temporary files removed";
  EXPECT_FALSE(std::filesystem::exists(dir->file("$ZBTEMP")));
}

TEST(StartUp, RestartWithoutTheHandOverRecordIsANormalStart) {
  auto dir = std::make_shared<TempDirectory>();
  std::ofstream(dir->file("ZEBU.EXE")) << "x";
  platform::Files files(dir->path());
  shell::Cfg cfg;
  shell::CfgWorking working;
  // Only the configuration copy is written, so the start takes itself for a restart and then finds
  // no record to read.
  ASSERT_EQ(shell::writeConfig(files, "$ZBTEMP.C", 0, cfg, working), 0);
  SessionOptions options;
  options.commandLine = "ZB";
  Session s(dir, options);
  EXPECT_EQ(s.text(25, 60, 20), "(Message number 113)");
  EXPECT_TRUE(screenHas(s, "Unable to recover data calculated by Zebu program."));
  EXPECT_TRUE(screenHas(s, "TARVO error ZB1. See manual."));
  s.type(" ");
  EXPECT_EQ(s.text(6, 3, 10), "TI  TITLE:");
  EXPECT_EQ(s.program().description.title, "Default");
}

// LAST files the reader refuses, each as the start found it: message 125 with the reason,
// then the default description, the file left as it is.
TEST(StartUp, ALastFileThatCannotBeUsedIsReportedAndTheDefaultStarts) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // change damages a default description before it is stored; a null change makes LAST.VD a
  // directory instead, which gives a read error and not a defective file.
  struct Case {
    const char* what;
    std::function<void(description::AntennaDescription&)> change;
    const char* reason;
  };
  const Case cases[] = {
      {"NaN frequency", [&](auto& d) { d.frequencyMHz = nan; }, "Defective file"},
      {"infinite wire end", [&](auto& d) { d.wires[0].end2.z = inf; }, "Defective file"},
      {"NaN ground conductivity", [&](auto& d) { d.media[0].conductivity = nan; },
       "Defective file"},
      {"2000 wires of 32767 segments",
       [](auto& d) {
         // Each copy gets its own end point, so the wires differ and what remains wrong is the
         // total: 2000 x 32767 = 65534000 segments.
         d.wires.assign(2000, d.wires[0]);
         for (std::size_t w = 0; w < d.wires.size(); ++w) {
           d.wires[w].end2.x = float(w + 1);
           d.wires[w].segments = 32767;
         }
       },
       "Defective file"},
      {"a directory", nullptr, "Device I/O error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto dir = std::make_shared<TempDirectory>();
    if (c.change) {
      auto d = defaultDescription();
      d.title = "Stored";
      c.change(d);
      writeDescriptionFile(dir->file("LAST.VD"), d);
    } else {
      std::filesystem::create_directory(dir->file("LAST.VD"));
    }
    // Taken before the session starts, so a rewrite of the file by the start would show as a later
    // time.
    const auto before = std::filesystem::last_write_time(dir->file("LAST.VD"));
    Session s(dir, {});
    EXPECT_EQ(s.text(25, 60, 19), "(Message number 125");
    EXPECT_TRUE(screenHas(s, c.reason));
    s.type(" ");
    EXPECT_EQ(s.text(6, 3, 10), "TI  TITLE:");
    EXPECT_EQ(s.program().description.title, "Default");
    // The default frequency shows that nothing of the refused description, such as its NaN, was
    // carried over.
    EXPECT_EQ(s.program().description.frequencyMHz, 299.7925f);
    EXPECT_EQ(std::filesystem::last_write_time(dir->file("LAST.VD")), before);
  }
}

}  // namespace
}  // namespace tarvo::testing
