/*
 * Tests the config command, which lists the settings of TARVO.CFG or changes them from NAME=VALUE
 * arguments. A test puts a file built by configFile into a temporary directory, or leaves it out,
 * runs the command through config, and looks at the listing, the messages, the status and the
 * bytes of the file. That file is two records of 512 bytes, and some tests patch single bytes to
 * damage it. Written settings are read back with the program's own loader, and the last test
 * follows a printer choice into a session that prints a plot.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "report/printer_readback.h"
#include "shell/config.h"
#include "shell/fixtures.h"
#include "shell/session.h"
#include "support/temp_directory.h"

namespace tarvo::cli {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::TempDirectory;

// A status of -1 stands for a run that returned none, so it cannot be mistaken for 0, 1 or 2.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// Takes the arguments by value because it puts the command's name in front of them. An empty list
// therefore runs plain "config", which is the listing.
Outcome config(const TempDirectory& dir, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "config");
  std::ostringstream out, err;
  Outcome o;
  o.status = runCommand(arguments, dir.path(), out, err).value_or(-1);
  o.out = out.str();
  o.err = err.str();
  return o;
}

Bytes fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the whole file, and the temporary stream closes it before the next statement runs.
void writeBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A whole file of the program's codec from `cfg`.
Bytes configFile(shell::Cfg cfg) {
  // Record 1 takes the conductivity, the dielectric constant and the monitor flag as a separate
  // argument. Passing the defaults of cfg itself makes the file agree with cfg in both places.
  Bytes file =
      shell::encodeRecord1(cfg, {cfg.defaultConductivity, cfg.defaultDielectric, cfg.MonoFlag});
  const Bytes record2 = shell::encodeRecord2(cfg);
  file.insert(file.end(), record2.begin(), record2.end());
  return file;
}

// The line of a setting in a listing ("" when none).
std::string listed(const std::string& listing, const std::string& name) {
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    // The blank after the name is part of the match, so a longer name with the same beginning is
    // not taken for this one.
    if (line.rfind(name + " ", 0) == 0) return line;
  }
  return "";
}

// The value of a setting's line: from column 21 to the two blanks before its meaning.
std::string listedValue(const std::string& listing, const std::string& name) {
  const std::string line = listed(listing, name);
  if (line.size() < 20) return "";
  // A single blank belongs to the value, so "EPS8 (Epson 8-pin)" comes back whole. Without two
  // blanks the rest of the line is the value. The length check above is needed because substr
  // throws when it starts beyond the end.
  return line.substr(20, line.find("  ", 20) - 20);
}

TEST(ConfigCommand, WithoutAFileListsTheProgramsDefaultsAndWritesNothing) {
  TempDirectory dir;
  const Outcome o = config(dir, {});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_FALSE(std::filesystem::exists(dir.file("TARVO.CFG")));
  // The listing opens with one line about the missing file and then has one line for each of 27
  // settings, which gives the line count expected below.
  EXPECT_NE(o.out.find("No TARVO.CFG here"), std::string::npos);
  const struct {
    const char* name;
    const char* value;
  } defaults[] = {{"printer", "EPS8 (Epson 8-pin)"},
                  {"port", "1 (LPT1:)"},
                  {"quality", "draft (Draft)"},
                  {"description-path", "(current directory)"},
                  {"trace-colours", "14,13,3,9,6"},
                  {"date-format", "mdy (month-day-year)"},
                  {"conductivity", "0.005 S/m"},
                  {"dielectric", "13"},
                  {"parallel-wire-corr", "on (ON)"},
                  {"microsmith-max", "8"},
                  {"version", "1011"},
                  {"view-colours", "7,12,5,15,10,15,12,14,9,15,14"}};
  // The value is compared whole, so the number or word, its unit and the text in parentheses are
  // all fixed here.
  for (const auto& d : defaults) EXPECT_EQ(listedValue(o.out, d.name), d.value) << d.name;
  // Every field of both records has a line, and the meaning follows the value.
  EXPECT_EQ(std::count(o.out.begin(), o.out.end(), '\n'), 1 + 27);
  EXPECT_NE(listed(o.out, "printer").find("printer type"), std::string::npos);
  EXPECT_NE(listed(o.out, "grid-style").find("(OP GS)"), std::string::npos)
      << "the program's own command";
}

TEST(ConfigCommand, SettingsAreWrittenAsTheProgramReadsThem) {
  TempDirectory dir;
  const Outcome o =
      config(dir, {"printer=HPLJ", "Port=lpt2:", "QUALITY=high", "date-format=YMD", "monitor=mono",
                   "trace-colours=1,2,3,4,5", "conductivity=0.01", "dielectric=4",
                   "output-path=Out/Files", "view-colours=1,2,3,4,5,6,7,8,9,10,11"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(listedValue(o.out, "printer"), "HPLJ (HP LaserJet)") << "the set values are shown";
  EXPECT_EQ(fileBytes(dir.file("TARVO.CFG")).size(), 1024u);

  const platform::Files files(dir.path());
  // Reading back with the program's own loader shows that the command and the program agree on the
  // format, which the command's listing alone could not show.
  const shell::LoadedConfig loaded = shell::loadConfig(files, "TARVO.CFG");
  EXPECT_TRUE(loaded.wasValid);
  // The stored number is not the place in the list of choices: HPLJ is the fourth name offered but
  // is stored as 3.
  EXPECT_EQ(loaded.cfg.printerType, 3);
  EXPECT_EQ(loaded.cfg.printerPortNumber, 2);
  EXPECT_EQ(loaded.cfg.printQuality, 1);
  // Date formats count from 0 in the order mdy, dmy, ymd, so YMD is 2. Port 2 is stored as it is,
  // and high quality as 1. Names and these values are accepted in either case.
  EXPECT_EQ(loaded.cfg.dateFormat, 2);
  EXPECT_EQ(loaded.working.monoFlag, 1);
  EXPECT_EQ(loaded.cfg.traceColours, (std::array<int, 5>{1, 2, 3, 4, 5}));
  // Exact equality holds because the setting is kept in single precision and 0.01 is rounded to
  // the same float on both sides.
  EXPECT_EQ(loaded.working.conductivity, 0.01f);
  EXPECT_EQ(loaded.working.dielectric, 4.0f);
  EXPECT_EQ(loaded.cfg.outputPath, "Out/Files/") << "a path keeps its case and gains its '/'";
  EXPECT_EQ(loaded.cfg.viewColours, (std::array<int, 11>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(loaded.cfg.microSmithDatMax, 8) << "the rest keeps the defaults";
  // Encoding the loaded settings again must give all 1024 bytes, which also covers the fields not
  // checked one by one above.
  EXPECT_EQ(fileBytes(dir.file("TARVO.CFG")), configFile(loaded.cfg)) << "the program's own bytes";

  const Outcome listing = config(dir, {});
  EXPECT_EQ(listing.status, 0);
  EXPECT_NE(listing.out.find("TARVO.CFG in "), std::string::npos);
  EXPECT_EQ(listedValue(listing.out, "port"), "2 (LPT2:)");
  EXPECT_EQ(listedValue(listing.out, "quality"), "high (High Res.)");
  EXPECT_EQ(listedValue(listing.out, "monitor"), "mono (monochrome)");
  EXPECT_EQ(listedValue(listing.out, "output-path"), "Out/Files/");
}

TEST(ConfigCommand, ARecord1SettingLeavesRecord2AsTheFileHasIt) {
  TempDirectory dir;
  shell::Cfg cfg;
  // Values that differ from the defaults: if the command rebuilt record 2 from defaults instead of
  // keeping it, the comparison below would fail.
  cfg.viewColours = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
  cfg.reserved2 = {1, 2, 3, 4, 5};  // kept by a record-1 write, as the program's "make permanent"
  Bytes file = configFile(cfg);
  writeBytes(dir.file("TARVO.CFG"), file);
  ASSERT_EQ(config(dir, {"printer=EPS24"}).status, 0);
  const Bytes after = fileBytes(dir.file("TARVO.CFG"));
  // The size has to be right before the second half is compared, or the iterators would run past
  // the end.
  ASSERT_EQ(after.size(), 1024u);
  EXPECT_TRUE(std::equal(after.begin() + 512, after.end(), file.begin() + 512));
  // The printer type is the first number of record 1, two bytes with the low byte first, so EPS24
  // is stored as 2, 0.
  EXPECT_EQ(after[0], 2);
  EXPECT_EQ(after[1], 0);
}

TEST(ConfigCommand, AnOlderShortFileGetsItsSecondRecord) {
  TempDirectory dir;
  shell::Cfg cfg;
  cfg.printerType = 5;
  Bytes record1 = configFile(cfg);
  // Half of a normal file: record 1 alone. This length is accepted and completed, unlike the odd
  // lengths that are refused as damaged.
  record1.resize(512);
  writeBytes(dir.file("TARVO.CFG"), record1);
  ASSERT_EQ(config(dir, {"port=3"}).status, 0);
  const platform::Files files(dir.path());
  const shell::LoadedConfig loaded = shell::loadConfig(files, "TARVO.CFG");
  EXPECT_TRUE(loaded.wasValid);
  // Printer type 5 was in the short file and is not the default, so the settings not named in the
  // command come from the file.
  EXPECT_EQ(loaded.cfg.printerType, 5);
  EXPECT_EQ(loaded.cfg.printerPortNumber, 3);
}

// Wrong names and values: a message naming what was wrong, status 2, nothing written
// (neither a new file nor a change to an existing one).
TEST(ConfigCommand, RefusalsWriteNothing) {
  // The message is compared as the beginning of the error text, so some entries stop before the
  // list of expected values. The last case has a valid setting in front of a wrong one: all
  // arguments must be checked before anything is written.
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {{"printer=EPS9"},
       "printer: invalid value 'EPS9': expected EPS8, EPS24, EPSMX, HPLJ or HPDJ"},
      {{"printer="}, "printer: invalid value ''"},
      {{"port=0"}, "port: invalid value '0': expected a port number 1-9 (or LPT1 ... LPT9)"},
      {{"port=LPT10"}, "port: invalid value 'LPT10'"},
      {{"quality=best"}, "quality: invalid value 'best': expected draft or high"},
      {{"background=8"}, "background: invalid value '8': expected a colour number 0-7"},
      {{"grid-colour=16"}, "grid-colour: invalid value '16'"},
      {{"trace-colours=1,2,3,4"},
       "trace-colours: invalid value '1,2,3,4': expected 5 colour numbers 1-15"},
      {{"trace-colours=1,2,3,4,0"}, "trace-colours: invalid value"},
      {{"conductivity=0"}, "conductivity: invalid value '0': expected a conductivity above 0"},
      {{"conductivity=inf"}, "conductivity: invalid value 'inf'"},
      {{"dielectric=0.5"}, "dielectric: invalid value '0.5'"},
      {{"microsmith-max=0"}, "microsmith-max: invalid value '0'"},
      {{"output-path=" + std::string(70, 'a')}, "output-path: the path"},
      {{"version=1011"}, "'version' cannot be set"},
      {{"printr=HPLJ"}, "no setting is named 'printr'"},
      {{"HPLJ"}, "expected NAME=VALUE, not 'HPLJ'"},
      {{"--force"}, "unrecognized option '--force'"},
      {{"printer=HPLJ", "port=12"},
       "port: invalid value '12'"},  // the good one is not written either
  };
  // Each case runs without a file and with one, since creating a file and changing one are
  // different ways to break the rule.
  for (const bool existing : {false, true}) {
    for (const auto& c : cases) {
      // A new directory for each case keeps a file wrongly written by one case from affecting the
      // next.
      TempDirectory dir;
      Bytes before;
      if (existing) {
        before = configFile(shell::Cfg{});
        writeBytes(dir.file("TARVO.CFG"), before);
      }
      const Outcome o = config(dir, c.arguments);
      EXPECT_EQ(o.status, 2) << c.arguments[0];
      EXPECT_EQ(o.err.rfind(std::string("tarvo config: ") + c.message, 0), 0u) << o.err;
      EXPECT_NE(o.err.find("Try 'tarvo config --help'"), std::string::npos);
      EXPECT_EQ(o.out, "");
      // The file must exist afterwards exactly when it existed before. Where it did, its bytes are
      // compared as well.
      EXPECT_EQ(std::filesystem::exists(dir.file("TARVO.CFG")), existing) << c.arguments[0];
      if (existing) {
        EXPECT_EQ(fileBytes(dir.file("TARVO.CFG")), before) << c.arguments[0];
      }
    }
  }
}

// A file the program would not read as it stands is neither listed nor changed.
TEST(ConfigCommand, ADamagedFileIsRefusedAndKept) {
  Bytes wrongMark = configFile(shell::Cfg{});
  // The mark is the last two bytes of record 1, low byte first. 1010 is 3 * 256 + 242, so clearing
  // byte 510 leaves 768.
  wrongMark[510] = 0;
  Bytes newVersion = configFile(shell::Cfg{});
  // The version is stored at bytes 180 and 181, low byte first: 1109 becomes 85 and 4, as 4 * 256
  // + 85 = 1109.
  newVersion[180] = 1109 & 0xff;
  newVersion[181] = 1109 >> 8;
  Bytes badRecord2 = configFile(shell::Cfg{});
  // The mark of record 2 is 32 bytes into that record. Both of its bytes are cleared so that the
  // message reports 0.
  badRecord2[512 + 32] = 0;
  badRecord2[512 + 33] = 0;
  Bytes oddLength = configFile(shell::Cfg{});
  // 700 bytes is neither one record nor two, so it is not taken for the older short file.
  oddLength.resize(700);
  const struct {
    Bytes bytes;
    const char* problem;
  } cases[] = {{wrongMark, "record 1 does not end with the mark 1010"},
               {newVersion, "record 1 has the unknown version 1109"},
               {badRecord2, "record 2 has the unknown mark 0"},
               {oddLength, "700 bytes long instead of 1024"},
               {Bytes{}, "0 bytes long instead of 1024"}};
  for (const auto& c : cases) {
    // The empty list asks for the listing, the other for a change. Both must refuse the file,
    // because a change would otherwise save settings read from damaged data.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"printer=HPLJ"}}) {
      TempDirectory dir;
      writeBytes(dir.file("TARVO.CFG"), c.bytes);
      const Outcome o = config(dir, arguments);
      // The arguments are correct and the file is at fault, so the status is 1 and not the 2 of a
      // wrong setting.
      EXPECT_EQ(o.status, 1) << c.problem;
      EXPECT_EQ(
          o.err.rfind(std::string("tarvo config: TARVO.CFG is damaged (") + c.problem + ")", 0), 0u)
          << o.err;
      EXPECT_EQ(o.out, "");
      EXPECT_EQ(fileBytes(dir.file("TARVO.CFG")), c.bytes) << c.problem;
    }
  }
}

// A TARVO.CFG that is a FIFO (nothing writes it) or too large is not read: the command
// waited for ever on the FIFO. Refused at once, and the file stays as it was.
TEST(ConfigCommand, AFifoOrAFileTooLargeIsRefusedAndKept) {
  for (const bool fifo : {true, false}) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"printer=HPLJ"}}) {
      SCOPED_TRACE(fifo ? "a FIFO" : "a file too large");
      TempDirectory dir;
      const std::string name = dir.file("TARVO.CFG");
      if (fifo) {
        // Opening a FIFO for reading normally blocks until some process opens it for writing, and
        // here none does.
        ASSERT_EQ(::mkfifo(name.c_str(), 0666), 0);
      } else {
        // One byte over the limit, the smallest size that must be refused.
        writeBytes(name, Bytes(shell::kMaxConfigFileBytes + 1, 0));
      }
      // The command runs on its own thread so that the test can notice when it hangs. The
      // references it captures stay valid, since outcome.get() waits for it within this same
      // block.
      std::future<Outcome> outcome =
          std::async(std::launch::async, [&] { return config(dir, arguments); });
      // Reporting the hang is not enough: get(), like the destructor of a future from std::async,
      // waits for the thread, so the thread has to be released or the whole test run would stop
      // here.
      if (outcome.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // It waits in the FIFO's open: a writer that closes at once lets it go on.
        const int writer = ::open(name.c_str(), O_WRONLY | O_CLOEXEC);
        if (writer >= 0) ::close(writer);
        ADD_FAILURE() << "waited on the FIFO";
      }
      const Outcome o = outcome.get();
      EXPECT_EQ(o.status, 1);
      EXPECT_EQ(o.err, "tarvo config: TARVO.CFG: not read: over 65536 bytes, endless, or a FIFO\n");
      EXPECT_EQ(o.out, "");
      struct stat info {};
      // The file is looked at without opening it, as opening the FIFO could block the test too.
      // The type is checked because a FIFO replaced by a regular file would also be a change.
      ASSERT_EQ(::lstat(name.c_str(), &info), 0);
      EXPECT_EQ(S_ISFIFO(info.st_mode), fifo);
      if (!fifo) {
        EXPECT_EQ(std::size_t(info.st_size), shell::kMaxConfigFileBytes + 1);
      }
    }
  }
}

// The lines of a listing, the help and the refusal of a damaged file fit an 80-column
// terminal (only a long path can be wider): the longest values of the choices ran to 86.
TEST(ConfigCommand, ListingsAndMessagesFitEightyColumns) {
  // Measures the longest line in bytes, which equals its columns as long as the text is plain
  // ASCII.
  const auto widest = [](const std::string& text) {
    std::size_t widest = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) widest = std::max(widest, line.size());
    return widest;
  };
  TempDirectory dir;
  const Outcome missing = config(dir, {});
  EXPECT_LE(widest(missing.out), 80u) << missing.out;
  EXPECT_LE(widest(config(dir, {"--help"}).out), 80u);
  // Groups of settings chosen for their long texts. The second group is applied to the file left
  // by the first, so settings it does not name keep their earlier values.
  const std::vector<std::vector<std::string>> settings = {
      {"printer=EPS24", "quality=high", "last-file=arrays", "outer-ring=max", "table-units=mile",
       "monitor=lcd", "plot-style=plain", "grid-style=linear", "date-format=dmy", "abbrev-desc=yes",
       "parallel-wire-corr=off"},
      {"last-file=description", "table-units=km", "printer=HPDJ",
       "view-colours=15,15,15,15,15,15,15,15,15,15,15", "trace-colours=15,15,15,15,15",
       "conductivity=0.0012345678"}};
  for (const auto& arguments : settings) {
    // The output after a change and the later plain listing are measured separately, since their
    // lines need not be the same.
    const Outcome set = config(dir, arguments);
    ASSERT_EQ(set.status, 0) << set.err;
    EXPECT_LE(widest(set.out), 80u) << set.out;
    const Outcome listing = config(dir, {});
    EXPECT_LE(widest(listing.out), 80u) << listing.out;
  }
  // The damaged file here is the one with the unknown version, whose refusal has to quote both a
  // problem and a number within the width.
  Bytes newVersion = configFile(shell::Cfg{});
  newVersion[180] = 1109 & 0xff;
  newVersion[181] = 1109 >> 8;
  writeBytes(dir.file("TARVO.CFG"), newVersion);
  const Outcome damaged = config(dir, {});
  EXPECT_EQ(damaged.status, 1);
  EXPECT_LE(widest(damaged.err), 80u) << damaged.err;
}

TEST(ConfigCommand, HelpNamesEverySettingAndItsValues) {
  TempDirectory dir;
  // The wrong printer value in front of --help must not matter: help is shown with status 0, and
  // no file is written.
  const Outcome o = config(dir, {"printer=EPS9", "--help"});
  EXPECT_EQ(o.status, 0);
  for (const char* text : {"Usage: tarvo config [NAME=VALUE]...", "printer", "HPLJ (HP LaserJet)",
                           "port", "1-9 (or LPT1 ... LPT9)", "quality", "draft, high",
                           "date-format", "mdy, dmy, ymd", "view-colours", "Exit status"}) {
    EXPECT_NE(o.out.find(text), std::string::npos) << text;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("TARVO.CFG")));
  std::ostringstream out, err;
  // The general help of the program is checked as well, so that a user can find the command from
  // there.
  ASSERT_EQ(runCommand({"--help"}, dir.path(), out, err).value_or(-1), 0);
  EXPECT_NE(out.str().find("tarvo config [NAME=VALUE]..."), std::string::npos)
      << "the program's help has it";
}

// The chosen printer type reaches the plot's printout: a page-printer job (reset, raster
// rows, end of graphics, form feed) on the chosen port, and the notice says where it went.
TEST(ConfigCommand, ChosenLaserJetPrintsThePlotAsAPclJob) {
  auto dir = testing::directoryWith(testing::azimuthDipole());
  // The settings are saved before the session is made, so that it starts with them.
  ASSERT_EQ(config(*dir, {"printer=HPLJ", "port=2"}).status, 0);
  testing::SessionOptions options;
  // This variable sends port 2 to a file in the directory. It belongs to port 2 alone, so a job
  // sent to another port would leave PAPER.PRN without the expected contents.
  options.environment["TARVO_LPT2"] = dir->file("PAPER.PRN");
  testing::Session s(dir, options);
  s.type("\r");
  // The plot has to be on the screen before P is typed, so a failure here stops the test instead
  // of giving misleading errors about the print job.
  ASSERT_EQ(s.backend().graphics().mode(), 12);
  s.type("P");
  const Bytes job = s.fileBytes("PAPER.PRN");
  // The job is parsed rather than compared byte by byte, so the checks concern its structure: a
  // reset, the raster rows, the end of graphics and one form feed.
  const testing::PclJob pcl = testing::readPcl(job);
  EXPECT_EQ(pcl.error, "");
  EXPECT_TRUE(pcl.reset);
  EXPECT_TRUE(pcl.endedGraphics);
  EXPECT_EQ(pcl.formFeeds, 1);
  EXPECT_EQ(pcl.dots.size(), 480u * 3u) << "mode 12: three rows at 100 dpi per screen row";
  // The notice stays up only for a delay, so it is looked for among what was shown during that
  // time and not on the final screen.
  EXPECT_TRUE(testing::shownDuringDelayAt(s, 1, 54, "Printed to"));
  EXPECT_TRUE(testing::shownDuringDelayAt(s, 3, 54, "as HP LaserJet"));
  s.type("X");
}

}  // namespace
}  // namespace tarvo::cli
