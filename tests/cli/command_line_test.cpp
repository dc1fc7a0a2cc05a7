/*
 * Runs import-nec, export-nec, the help and the version through runCommand inside the test
 * process, then checks the exit status, both output streams and the files left behind. A test
 * writes its input into the fixture's temporary directory, calls run with the arguments a user
 * would type, and reads the result back with fileText. Expected files come from calling the
 * importer, exporter and encoder directly, which holds the commands to the same bytes. Status 0 is
 * success, 1 a failure with a file or with output, and 2 wrong use.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "description/description_file.h"
#include "nec/deck_export.h"
#include "nec/deck_import.h"
#include "support/temp_directory.h"

namespace tarvo::cli {
namespace {

// Reads in binary mode so that comparisons see the exact bytes. A file that cannot be opened gives
// "", so a test that needs to know whether a file exists asks the file system instead.
std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, closed at the end of the statement, so the file is complete before a
// command reads it. Existing contents are replaced.
void writeText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// NEC_TEST_DECKS must be defined by the build as the directory that holds the sample decks.
std::string testDeck(const std::string& name) {
  return fileText(std::string(NEC_TEST_DECKS) + "/" + name);
}

// What one run left: an empty status means that no command was named and the interactive program
// should start, which is different from a command that ended with 0.
struct Outcome {
  std::optional<int> status;
  std::string out, err;
};

// GoogleTest makes a new fixture object for each test, so no test sees files written by another.
class CommandLine : public ::testing::Test {
 protected:
  tarvo::testing::TempDirectory dir;

  // The directory is handed to runCommand, so the plain file names in the arguments refer to files
  // in dir, whatever the current directory of the test process is.
  Outcome run(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    Outcome r;
    r.status = runCommand(arguments, dir.path(), out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
  }
};

TEST_F(CommandLine, WithoutACommandTheInteractiveProgramStarts) {
  // A first word that is no known command, such as "rerun", is not reported as an error here: it
  // falls through to the interactive program like the options and TV or ZB.
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{},
                                                    {"TV"},
                                                    {"zb"},
                                                    {"--terminal"},
                                                    {"--window", "ZB"},
                                                    {"rerun", "x.vd"}}) {
    EXPECT_FALSE(run(arguments).status.has_value());
  }
}

TEST_F(CommandLine, HelpAndVersionGoToStandardOutput) {
  struct Case {
    std::vector<std::string> arguments;
    const char* start;
  };
  // Help takes precedence over the operand check: "export-nec a --help" has one operand too few
  // and still ends with status 0. Only the start of each text is compared, which leaves the
  // version number open.
  for (const Case& c :
       {Case{{"--help"}, "Usage: tarvo [--terminal | --window] [TV] [ZB]\n"},
        Case{{"--terminal", "--help"}, "Usage: tarvo [--terminal"}, Case{{"--version"}, "tarvo "},
        Case{{"import-nec", "--help"}, "Usage: tarvo import-nec [OPTION]... DECK ANTENNA.VD\n"},
        Case{{"export-nec", "a", "--help"},
             "Usage: tarvo export-nec [OPTION]... ANTENNA.VD DECK\n"}}) {
    const Outcome r = run(c.arguments);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind(c.start, 0), 0u) << r.out;
    EXPECT_TRUE(r.err.empty());
  }
}

TEST_F(CommandLine, HelpThatCannotBeWrittenIsAFailure) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--help"}, {"--version"}, {"import-nec", "--help"}}) {
    // A stream without a buffer is in a failed state from the start, so each write to it fails.
    std::ostream unwritable(nullptr);  // as standard output on a full disk
    std::ostringstream err;
    EXPECT_EQ(runCommand(arguments, dir.path(), unwritable, err), 1) << arguments[0];
    EXPECT_EQ(err.str(), "tarvo: write error\n");
  }
}

TEST_F(CommandLine, WrongUseIsStatus2WithAHint) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  for (const Case& c :
       {Case{{"import-nec"}, "tarvo import-nec: missing operands\n"},
        Case{{"import-nec", "a.nec"}, "tarvo import-nec: missing operand after 'a.nec'\n"},
        Case{{"export-nec", "a", "b", "c"}, "tarvo export-nec: extra operand 'c'\n"},
        Case{{"import-nec", "--bogus", "a", "b"},
             "tarvo import-nec: unrecognized option '--bogus'\n"},
        Case{{"export-nec", "-x", "a", "b"}, "tarvo export-nec: invalid option -- 'x'\n"}}) {
    // The hint names the command that was misused, taken from the first argument, and nothing may
    // reach standard output.
    const Outcome r = run(c.arguments);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, std::string(c.message) + "Try 'tarvo " + c.arguments[0] +
                         " --help' for more information.\n");
    EXPECT_TRUE(r.out.empty());
  }
}

TEST_F(CommandLine, ImportWritesTheDescriptionFile) {
  writeText(dir.file("vertical.nec"), testDeck("loaded_vertical.nec"));
  writeText(dir.file("OLD.VD"), "old contents");
  const Outcome r = run({"import-nec", "vertical.nec", "OLD.VD"});
  EXPECT_EQ(r.status, 0) << r.err;
  // A note is not a failure: it goes to the error stream with the deck's name and line number, but
  // the file is written and the status stays 0.
  EXPECT_EQ(r.err,
            "tarvo: vertical.nec:10: note: FR: 11 frequencies by .01 MHz: the description keeps "
            "the first "
            "frequency, 7 MHz (a description file holds no sweep)\n");
  nec::DeckImport expected = nec::importDeck(testDeck("loaded_vertical.nec"));
  const std::string bytes = fileText(dir.file("OLD.VD"));
  const std::vector<std::uint8_t> file(bytes.begin(), bytes.end());
  // The command must write exactly what the encoder makes of the imported deck, with nothing left
  // of the old contents. Decoding it afterwards shows that the file can also be loaded.
  EXPECT_EQ(file, description::encodeDescription(expected.description, {}));
  description::AntennaDescription d;
  ASSERT_EQ(description::decodeDescription(file, d), description::DecodeResult::Loaded);
  EXPECT_EQ(d.title, "Loaded vertical, real ground");
  EXPECT_EQ(d.wires.size(), 1u);
  EXPECT_EQ(d.loads.size(), 1u);
}

TEST_F(CommandLine, ARefusedDeckWritesNothingAndKeepsTheOldFile) {
  writeText(dir.file("bad.nec"), testDeck("unsupported.nec"));
  writeText(dir.file("KEEP.VD"), "old contents");
  const Outcome r = run({"import-nec", "bad.nec", "KEEP.VD"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("tarvo: bad.nec:5: SP card refused: surface patches cannot be calculated"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("tarvo: bad.nec:8: EX card refused: EX 1 is a plane wave"),
            std::string::npos);
  EXPECT_NE(r.err.find("tarvo: nothing written to KEEP.VD\n"), std::string::npos);
  EXPECT_EQ(fileText(dir.file("KEEP.VD")), "old contents");
  // The same deck with a new output name: a refusal must not leave an empty or partial file
  // either.
  const Outcome fresh = run({"import-nec", "bad.nec", "NEW.VD"});
  EXPECT_EQ(fresh.status, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.file("NEW.VD")));
}

TEST_F(CommandLine, ExportWritesTheDeckOfTheDescription) {
  writeText(dir.file("yagi.nec"), testDeck("yagi.nec"));
  ASSERT_EQ(run({"import-nec", "yagi.nec", "YAGI.VD"}).status, 0);
  writeText(dir.file("out.nec"), "old deck");
  const Outcome r = run({"export-nec", "YAGI.VD", "out.nec"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.err.empty());
  // The deck exported from the file must equal the one exported straight from memory, so saving
  // and loading the description may lose nothing that the export uses.
  EXPECT_EQ(fileText(dir.file("out.nec")),
            nec::exportDeck(nec::importDeck(testDeck("yagi.nec")).description).deck);
}

TEST_F(CommandLine, BadInputFilesAreStatus1) {
  // 340 bytes are enough to get as far as the header check, while the 17 bytes of short.vd are
  // refused for their length.
  writeText(dir.file("text.vd"), std::string(340, 'x'));
  writeText(dir.file("short.vd"), "not a description");
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  for (const Case& c :
       {Case{{"import-nec", "missing.nec", "A.VD"}, "tarvo: missing.nec: no such file\n"},
        Case{{"export-nec", "missing.vd", "a.nec"}, "tarvo: missing.vd: no such file\n"},
        Case{{"export-nec", "text.vd", "a.nec"},
             "tarvo: text.vd: not a description file (its header is not valid)\n"},
        Case{{"export-nec", "short.vd", "a.nec"},
             "tarvo: short.vd: the description file is cut short\n"},
        Case{{"import-nec", "text.vd", "A.VD"}, nullptr}}) {
    const Outcome r = run(c.arguments);
    EXPECT_EQ(r.status, 1);
    // A null message marks the case where only the status matters: importing text that is no deck
    // gives errors whose wording is not fixed here.
    if (c.message != nullptr) {
      EXPECT_EQ(r.err, c.message);
    }
  }
  // Each output name used above is checked, since a failed read must not create the output file.
  EXPECT_FALSE(std::filesystem::exists(dir.file("a.nec")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("A.VD")));
}

TEST_F(CommandLine, AWriteThatFailsIsReported) {
  writeText(dir.file("yagi.nec"), testDeck("yagi.nec"));
  // The missing directory is not created, and the message repeats the path as it was typed, not
  // the full path in the temporary directory.
  const Outcome r = run({"import-nec", "yagi.nec", "nodir/YAGI.VD"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tarvo: nodir/YAGI.VD: no such directory\n");
}

}  // namespace
}  // namespace tarvo::cli
