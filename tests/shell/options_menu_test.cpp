/*
 * Drives the options menu by typed keys and checks the result in three places: the text at fixed
 * screen rows and columns, the program's settings in memory, and TARVO.CFG on disk. Options are
 * chosen by two letters after OP, and the menu stays open between them, so one string can change
 * several. A change acts on the running session at once but outlives it only after MP. Tests about
 * starting values therefore prepare the directory before they construct the Session, which reads
 * the configuration as it starts.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/file_lock.h"
#include "session.h"
#include "shell/config.h"
#include "shell/exchange_claim.h"

namespace tarvo::testing {
namespace {

// Loads the file afresh through its own Files object, so that the result shows what was written
// and not what the session holds in memory.
shell::LoadedConfig configOnDisk(Session& s) {
  platform::Files files(s.directory().path());
  return shell::loadConfig(files, "TARVO.CFG");
}

TEST(OptionsMenu, ShowsEveryItemWithItsValue) {
  Session s;
  s.type("OP");
  // Row and column give the place of the first character; the length compared is that of the text.
  // A trailing blank, as in "No ", is thus checked too.
  struct Cell {
    int row, column;
    const char* text;
  };
  const Cell cells[] = {
      {6, 3, "The following choices remain in effect until changed or until the"},
      {7, 3, "program is ended."},
      {9, 3, "AD  ABBREV DESC UNDER PLOT:"},
      {9, 32, "No "},
      {10, 3, "VD  .VD FILE PATH:"},
      {10, 32, "Current directory"},
      {11, 3, "OF  OUTPUT FILE PATH:"},  // no ZE row without the Zebu program
      {12, 3, "OF  OUTPUT FILE PATH:"},
      {12, 32, "Current directory"},
      {13, 32, "Current directory"},
      {14, 32, "Cond. = .005 S/m    Diel. const. = 13"},
      {15, 32, "ARRL "},
      {16, 32, "Save description only"},
      {17, 32, "Whole number"},
      {19, 32, "Standard"},
      {20, 32, "dBref "},
      {21, 3, "PC  PARALLEL WIRE CORR:"},
      {21, 32, "ON "},
      {24, 4, "(Make changes P)ermanent"},
      {24, 47, "<ESC> to return to Main Menu"},
  };
  for (const Cell& cell : cells) {
    // The text of the row 11 entry is not compared: the row has to be blank, since the ZE item is
    // not shown here.
    if (cell.row == 11) {
      EXPECT_EQ(s.text(11, 3, 4), "    ") << "ZE hidden";
      continue;
    }
    EXPECT_EQ(s.text(cell.row, cell.column, int(std::string(cell.text).size())), cell.text)
        << "row " << cell.row;
  }
  EXPECT_EQ(s.text(18, 3, 4), "    ") << "PQ only for the EPS24 printer";
  s.type("\x1b");
  EXPECT_EQ(s.text(6, 3, 10), "TI  TITLE:");
}

TEST(OptionsMenu, TogglesAndTableUnits) {
  Session s;
  // After OP come five items, AD, GS, LF, OA and PS, each acting at once without Return.
  s.type("OPADGSLFOAPS");
  EXPECT_EQ(s.text(9, 32, 3), "Yes");
  EXPECT_EQ(s.text(15, 32, 9), "Linear dB");
  EXPECT_EQ(s.text(16, 32, 26), "Save all calculated arrays");
  EXPECT_EQ(s.text(17, 32, 11), "Pattern max");
  EXPECT_EQ(s.text(19, 32, 5), "Plain");
  s.type("TU");
  EXPECT_EQ(s.text(23, 3, 53), "  dBref, mV/m for 1 kW @ 1 mi, mV/m for 1 kW @ 1 km? ");
  // The low four bits of an attribute are the foreground colour, so the mask drops the background.
  // The prompt starts in column 3 with two blanks, which puts the d of dBref in column 5.
  EXPECT_EQ(s.screen().attributeAt(23, 5) & 0x0F, 14) << "the key letter";
  s.type("x");  // asked again
  s.type("k");
  EXPECT_EQ(s.text(20, 32, 21), "mV/m for 1 kW at 1 km");
  EXPECT_EQ(s.program().cfg.tableUnits, 2);
  // Return alone keeps the present choice, 2, rather than going back to the first.
  s.type("TU\r");
  EXPECT_EQ(s.program().cfg.tableUnits, 2);
}

TEST(OptionsMenu, ParallelWireCorrectionChangesTheConstant) {
  Session s;
  // Set by hand to the furthest state this test needs, so that the fall to NothingValid can be
  // seen: the constant enters the calculation, and results made with the old one must not be used
  // again.
  s.program().state.calcState = CalcState::PatternValid;
  s.type("OPPC");
  EXPECT_EQ(s.text(21, 32, 3), "OFF");
  EXPECT_EQ(s.program().state.closeWireConst, 1.1f);
  EXPECT_EQ(s.program().state.calcState, CalcState::NothingValid);
  s.type("PC");
  EXPECT_EQ(s.program().state.closeWireConst, 1.0001f);
}

TEST(OptionsMenu, PathsAreStoredWithASeparatorAndKeepTheirCase) {
  Session s;
  s.type("OPVD");
  EXPECT_EQ(s.text(23, 3, 54), "Ant. description (.VD) file path (space = cur. dir.): ");
  // The blanks around the path are dropped and a slash is added, so that a file name can be
  // appended directly: ants/Dipoles/ and LAST.VD.
  s.type("  ants/Dipoles  \r");
  EXPECT_EQ(s.program().cfg.descriptionPath, "ants/Dipoles/");
  EXPECT_EQ(s.text(10, 32, 14), "ants/Dipoles/ ");
  EXPECT_EQ(s.program().state.lastFileName, "ants/Dipoles/LAST.VD");
  s.type("VD \r");  // a single blank is the current directory
  EXPECT_EQ(s.program().cfg.descriptionPath, "");
  EXPECT_EQ(s.text(10, 32, 17), "Current directory");
  // The refused entry must leave the earlier value, here the empty path, and not a shortened one.
  s.type("OF" + std::string(70, 'x') + "\r");  // too long for its field: refused
  EXPECT_EQ(s.program().cfg.outputPath, "");
  s.type("\x1b");
  s.type("MSout\r");
  EXPECT_EQ(s.program().cfg.microSmithPath, "out/");
}

// The large-model temp path moves onto another program's exchange only when that one
// has ended; and the files at the old place are left alone while another program holds
// them.
TEST(OptionsMenu, TheZebuTempPathLeavesAnotherProgramsExchangeAlone) {
  auto directory = std::make_shared<TempDirectory>();
  std::ofstream(directory->file("ZEBU.EXE")) << "x";
  SessionOptions options;
  options.commandLine = "ZB";
  Session s(directory, options);
  const auto& dir = *directory;
  std::filesystem::create_directory(dir.file("other"));
  {
    // The lock lives as long as this block, which plays the other program's run. When the block
    // ends the lock is released, and the same entry that was refused is accepted below.
    platform::FileLock other;
    ASSERT_EQ(other.acquire(dir.file("other/$ZBTEMP.LCK")), platform::FileLock::Outcome::Acquired);
    s.type("OPZE");
    s.type("other\r");
    EXPECT_TRUE(screenHas(s, shell::kExchangeBusy));
    s.type(" ");
    EXPECT_EQ(s.program().cfg.zebuTempPath, "") << "the path stays";
  }
  s.type("\x1b");
  s.type("OPZE");
  s.type("other\r");
  EXPECT_EQ(s.program().cfg.zebuTempPath, "other/") << "moved once the other program ended";

  // Another program's run at the new old place: its files stay when the path moves on.
  platform::FileLock other;
  // The lock can be taken although the session's path already points here, so the session does not
  // hold it while it is idle.
  ASSERT_EQ(other.acquire(dir.file("other/$ZBTEMP.LCK")), platform::FileLock::Outcome::Acquired);
  std::ofstream(dir.file("other/$ZBTEMP")) << "its description";
  std::ofstream(dir.file("other/$ZBTEMP.M")) << "its record";
  // The single blank moves the path back to the current directory. The move itself succeeds; only
  // the files left at the old place are spared, because their lock is held.
  s.type("ZE \r");
  EXPECT_EQ(s.program().cfg.zebuTempPath, "");
  EXPECT_TRUE(std::filesystem::exists(dir.file("other/$ZBTEMP")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("other/$ZBTEMP.M")));
}

TEST(OptionsMenu, GroundConstantsNeedBothValuesInRange) {
  Session s;
  s.type("OPGC");
  EXPECT_EQ(s.text(23, 3, 20), "Default ground condu");
  s.type(".01\r");                                 // one value: asked again
  s.type("0,13\r");                                // conductivity must be above 0
  // The hyphen separates the two values just as the comma does, and is not a sign: this reads as
  // .01 and 0.5, and .01-15 below as .01 and 15.
  s.type(".01-0.5\r");                             // dielectric constant at least 1
  // Range checks have to look at the value as stored: 1E-50 is above 0 as typed but becomes 0 in a
  // float, and 3.5E38 exceeds the largest float, about 3.4E38.
  s.type("0." + std::string(49, '0') + "1,13\r");  // 1E-50: a conductivity of 0 as a single
  s.type(".01,3.5E38\r");                          // beyond a single
  EXPECT_EQ(s.text(23, 3, 20), "Default ground condu");
  EXPECT_EQ(s.program().cfgWorking.conductivity, 0.005f) << "nothing taken yet";
  s.type(".01-15\r");
  EXPECT_EQ(s.program().cfgWorking.conductivity, 0.01f);
  EXPECT_EQ(s.program().cfgWorking.dielectric, 15.0f);
  EXPECT_EQ(s.text(14, 32, 36), "Cond. = .01 S/m    Diel. const. = 15");
}

TEST(OptionsMenu, MakePermanentWritesRecordOneOnly) {
  Session s;
  // Changes one value of each settings structure, GC in the working one and AD in the other, so
  // that the reload below shows both were written.
  s.type("OPGC.02,20\rADMP");
  EXPECT_EQ(s.text(25, 60, 20), "(Message number 111)");
  EXPECT_TRUE(s.backend().tones().empty()) << "message 111 is quiet";
  s.type(" ");
  EXPECT_EQ(s.text(9, 3, 27), "AD  ABBREV DESC UNDER PLOT:") << "the menu again";
  const shell::LoadedConfig saved = configOnDisk(s);
  EXPECT_TRUE(saved.wasValid);
  EXPECT_EQ(saved.cfg.abbrevDescUnderPlot, 1);
  EXPECT_EQ(saved.working.conductivity, 0.02f);
  EXPECT_EQ(saved.working.dielectric, 20.0f);
  EXPECT_EQ(std::filesystem::file_size(s.directory().file("TARVO.CFG")), 1024u);
}

// A TARVO.CFG that is a FIFO nothing writes: making the options permanent waited for ever
// on it. It is refused with message 117 and the FIFO stays.
TEST(OptionsMenu, MakePermanentOntoAFifoIsRefusedWithoutWaiting) {
  auto dir = std::make_shared<TempDirectory>();
  const std::string name = dir->file("TARVO.CFG");
  // Made before the session starts, so the reading of the configuration at start meets the FIFO as
  // well and must not wait on it either.
  ASSERT_EQ(::mkfifo(name.c_str(), 0666), 0);
  Session s(dir, {});
  s.type("OPADMP");
  EXPECT_TRUE(screenHas(s, "(Message number 117)"));
  s.type(" ");
  EXPECT_EQ(s.text(9, 3, 27), "AD  ABBREV DESC UNDER PLOT:") << "the menu again";
  struct stat info {};
  // lstat looks at the name without opening it, so this check cannot block on the FIFO.
  ASSERT_EQ(::lstat(name.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST(OptionsMenu, ChoicesLastOnlyForTheRunWithoutMakePermanent) {
  auto dir = std::make_shared<TempDirectory>();
  {
    Session s(dir, {});
    // The Escape leaves the options for the main menu, where QU ends the program normally; even an
    // orderly end must not save the choice.
    s.type("OPAD\x1bQU");
  }
  Session s(dir, {});
  EXPECT_EQ(s.program().cfg.abbrevDescUnderPlot, 0);
}

TEST(OptionsMenu, ConfiguredValuesOutOfRangeAreShownAndUsedAsTheirDefaults) {
  auto dir = std::make_shared<TempDirectory>();
  {
    platform::Files files(dir->path());
    shell::Cfg cfg;
    cfg.tableUnits = 32767;
    shell::CfgWorking working;
    // Every ordered comparison with NaN is false, so a check that only asks whether the value is
    // too low or too high would let it through.
    working.conductivity = std::numeric_limits<float>::quiet_NaN();
    working.dielectric = std::numeric_limits<float>::infinity();
    ASSERT_EQ(shell::writeConfig(files, "TARVO.CFG", 0, cfg, working), 0);
  }
  Session s(dir, {});
  s.type("OP");
  EXPECT_EQ(s.text(14, 32, 37), "Cond. = .005 S/m    Diel. const. = 13");
  EXPECT_EQ(s.text(20, 32, 6), "dBref ");
  EXPECT_EQ(s.program().cfg.tableUnits, 0) << "the tables use what the menu shows";
  // GT is typed twice, with F and then R, which leaves a single medium. Its constants must be the
  // defaults shown in the menu, not the NaN and infinity from the file.
  s.type(std::string(1, 27) + "GTFGTR");
  ASSERT_EQ(s.program().description.media.size(), 1u);
  EXPECT_EQ(s.program().description.media[0].conductivity, 0.005f);
  EXPECT_EQ(s.program().description.media[0].dielectricConstant, 13.0f);
}

}  // namespace
}  // namespace tarvo::testing
