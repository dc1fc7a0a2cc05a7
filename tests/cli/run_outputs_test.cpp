// The outputs of the commands: "-" for standard output, two outputs that name one file
// (after links and case variants) refused before anything is written, and inputs larger
// than their kind holds or endless refused with a message.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <future>

#include "cli/file_messages.h"
#include "cli/run_command.h"
#include "run_support.h"
#include "support/temp_directory.h"

namespace tarvo::cli {
namespace {

namespace fs = std::filesystem;

// Passes the arguments as they are, so a test can name any command, where runIn puts "run" in
// front. When runCommand returns no status the result is -1, which matches none of the statuses
// expected here.
RunOutcome commandIn(const fs::path& directory, const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  RunOutcome r;
  r.status = runCommand(arguments, directory, out, err).value_or(-1);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// Every name in the directory with its size and kind, to see that nothing was written.
std::vector<std::string> listing(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    // lstat describes a link itself and not its target, so links whose target does not exist are
    // listed as well, and a link replaced by a regular file shows up as a different kind.
    struct stat info {};
    ::lstat(entry.path().c_str(), &info);
    names.push_back(entry.path().filename().string() + " " + std::to_string(info.st_size) + " " +
                    std::to_string(info.st_mode & S_IFMT));
  }
  // A directory is iterated in no specified order, so two listings can be compared only once they
  // are sorted.
  std::sort(names.begin(), names.end());
  return names;
}

// Each test gets its own directory with YAGI.VD in it, so the listings hold just that file and
// what the test adds.
class RunOutputs : public ::testing::Test {
 protected:
  void SetUp() override { writeAntenna(dir.file("YAGI.VD"), deckAntenna("yagi.nec")); }
  RunOutcome run(const std::vector<std::string>& arguments) { return runIn(dir.path(), arguments); }
  tarvo::testing::TempDirectory dir;
};

// Each case names its outputs in a different way, and the refusal has to come before any of them
// is created. The listing taken before the run is compared with one taken after it.
TEST_F(RunOutputs, TwoOutputsNamingOneFileAreAUsageErrorAndNothingIsWritten) {
  // The target does not exist yet, so comparing existing files would not find this clash. The link
  // has to be followed to the name it would create.
  fs::create_symlink("x-source.csv", dir.path() / "TO_CSV");  // a link to a file not yet there
  fs::create_symlink("YAGI.VD", dir.path() / "TO_ANTENNA");   // a link to the input
  fs::create_symlink(dir.path() / "TO_CSV", dir.path() / "TO_TO_CSV");  // a link to that link
  // With --csv=OLD the table's name is OLD-source.csv, which differs from this existing file in
  // case alone.
  std::ofstream(dir.file("old-source.csv")) << "old";
  // The message is a part of the expected error text. An empty one marks a case that must run
  // successfully.
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  // The value of --csv is the beginning of a file name: x gives x-source.csv. This is why --csv=x
  // clashes with an --s1p of that name, while --csv=yagi.vd does not clash with the description
  // YAGI.VD.
  const Case cases[] = {
      {{"--csv=x", "--s1p=x-source.csv", "YAGI.VD"},
       "the outputs x-source.csv and x-source.csv name the same file"},
      {{"--csv=x", "--s1p=X-SOURCE.CSV", "YAGI.VD"}, "name the same file"},
      {{"--csv=x", "--s1p=./sub/../x-source.csv", "YAGI.VD"}, "name the same file"},
      {{"--csv=x", "--s1p=TO_CSV", "YAGI.VD"},
       "the outputs TO_CSV and x-source.csv name the same file"},
      {{"--csv=x", "--s1p=TO_TO_CSV", "YAGI.VD"}, "name the same file"},
      {{"--csv=OLD", "--s1p=old-source.csv", "YAGI.VD"}, "name the same file"},
      {{"--s1p=TO_ANTENNA", "YAGI.VD"}, "the output TO_ANTENNA is the description file itself"},
      {{"--csv=yagi.vd", "--pattern", "TO_ANTENNA"}, ""},  // distinct names: runs
      {{"--s1p=-", "--json", "YAGI.VD"}, "--s1p=- and --json would both write to standard output"},
      {{"--s1p=-", "--csv", "YAGI.VD"}, "--s1p=- and --csv would both write to standard output"},
      {{"--s1p=-", "--csv=-", "YAGI.VD"}, "--s1p=- and --csv would both write to standard output"},
  };
  // The directory must exist for the path ./sub/../x-source.csv to lead anywhere.
  fs::create_directory(dir.path() / "sub");
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    // Taken anew for each case, because the case that runs leaves its CSV files behind for those
    // after it.
    const std::vector<std::string> before = listing(dir.path());
    const RunOutcome r = run(c.arguments);
    if (*c.message == '\0') {
      EXPECT_EQ(r.status, 0) << r.err;
      continue;
    }
    // Status 2 stands for a usage error, in contrast to the 1 that unreadable inputs give further
    // down. With a start position of 0, rfind can match at the beginning alone, so the next check
    // is a test for a prefix.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("tarvo run: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Try 'tarvo run --help'"), std::string::npos);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(listing(dir.path()), before) << "nothing written";
  }
}

// For each command the output is first written to a file and then to "-", and the two are compared
// byte for byte.
TEST_F(RunOutputs, MinusIsStandardOutput) {
  const RunOutcome toFile = run({"--freq=28,28.5,29", "--s1p=Y.S1P", "YAGI.VD"});
  ASSERT_EQ(toFile.status, 0) << toFile.err;
  // The listing is taken after Y.S1P exists, so the comparison further down shows only what the
  // runs to standard output add.
  const std::vector<std::string> before = listing(dir.path());
  const RunOutcome toOut = run({"--freq=28,28.5,29", "--s1p=-", "YAGI.VD"});
  EXPECT_EQ(toOut.status, 0) << toOut.err;
  EXPECT_EQ(toOut.out, fileText(dir.file("Y.S1P")))
      << "standard output holds the Touchstone data alone";
  EXPECT_EQ(toOut.err, "");
  // With the tables in CSV files, standard output still takes the Touchstone data.
  const RunOutcome withCsv = run({"--freq=28,28.5,29", "--s1p=-", "--csv=t", "YAGI.VD"});
  EXPECT_EQ(withCsv.status, 0) << withCsv.err;
  EXPECT_EQ(withCsv.out, fileText(dir.file("Y.S1P")));
  EXPECT_TRUE(fs::exists(dir.file("t-source.csv")));
  // The table is an intended output, so it is removed before the directory is compared. Without
  // further options the source table is the one CSV file written, as the listing then confirms.
  fs::remove(dir.file("t-source.csv"));
  EXPECT_EQ(listing(dir.path()), before) << "no file named -";
  // --csv=- is --csv.
  EXPECT_EQ(run({"--csv=-", "YAGI.VD"}).out, run({"--csv", "YAGI.VD"}).out);

  // import-nec and export-nec: "-" gives the bytes the file would hold.
  const std::string decks = NEC_TEST_DECKS;
  ASSERT_EQ(commandIn(dir.path(), {"import-nec", decks + "/yagi.nec", "I.VD"}).status, 0);
  const RunOutcome imported = commandIn(dir.path(), {"import-nec", decks + "/yagi.nec", "-"});
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.out, fileText(dir.file("I.VD")));
  // Exports the description imported above, so the import has to come first.
  ASSERT_EQ(commandIn(dir.path(), {"export-nec", "I.VD", "E.NEC"}).status, 0);
  const RunOutcome exported = commandIn(dir.path(), {"export-nec", "I.VD", "-"});
  EXPECT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.out, fileText(dir.file("E.NEC")));
  EXPECT_FALSE(fs::exists(dir.file("-")));
  // An output that is the input itself.
  const RunOutcome onto = commandIn(dir.path(), {"export-nec", "I.VD", "i.vd"});
  // The name i.vd differs from the input I.VD in case alone and counts as the same file. The
  // command is refused with a usage error.
  EXPECT_EQ(onto.status, 2);
  EXPECT_NE(onto.err.find("the deck would replace the description file itself"), std::string::npos)
      << onto.err;
  // The earlier output to "-" equalled the file, so it serves here as a copy of the contents from
  // before the refused export.
  EXPECT_EQ(fileText(dir.file("I.VD")), imported.out);
}

// Standard output named by another name (as "/dev/stdout" names it; here a link to the
// file standard output was sent to): refused while standard output takes the tables, the
// Touchstone file alone when it does not.
TEST_F(RunOutputs, StandardOutputByAnotherNameIsOneOutput) {
  // Created empty and before its identity is taken in runWith. It plays the file to which standard
  // output was redirected.
  std::ofstream(dir.file("REDIRECTED.TXT"));
  fs::create_symlink("REDIRECTED.TXT", dir.path() / "STDOUT");
  const platform::Files files(dir.path());
  // Calls runAntenna directly, because the identity of standard output is handed over in
  // RunStreams and runCommand takes just the two streams. The text printed still goes to the
  // string stream, so whatever appears in REDIRECTED.TXT was written through the name STDOUT.
  const auto runWith = [&](const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    RunStreams streams{out, err, false, outputIdentity(files, "REDIRECTED.TXT")};
    const int status = runAntenna(files, arguments, streams);
    return RunOutcome{status, out.str(), err.str()};
  };
  const RunOutcome tables = runWith({"--s1p=STDOUT", "YAGI.VD"});
  EXPECT_EQ(tables.status, 2);
  EXPECT_NE(tables.err.find(
                "tarvo run: the output STDOUT is standard output, which already takes the tables"),
            std::string::npos)
      << tables.err;
  // Still empty, so the refusal came before anything was written through the link.
  EXPECT_EQ(fileText(dir.file("REDIRECTED.TXT")), "");
  // With --csv the tables go to files of their own, which leaves the Touchstone data as the sole
  // user of standard output.
  const RunOutcome alone = runWith({"--s1p=STDOUT", "--csv=c", "YAGI.VD"});
  EXPECT_EQ(alone.status, 0) << alone.err;
  EXPECT_EQ(fileText(dir.file("REDIRECTED.TXT")).rfind("! TARVO: reflection coefficient", 0), 0u);
  // The data must go through the link to its target. Putting a new file in the link's place would
  // leave the redirected file without it.
  EXPECT_TRUE(fs::is_symlink(dir.path() / "STDOUT"));
}

// Uses the writer without a command around it, so that a stream that fails can be passed in as
// standard output.
TEST(WholeFileWriter, MinusWritesToTheStreamAndAWriteErrorIsReported) {
  tarvo::testing::TempDirectory dir;
  const platform::Files files(dir.path());
  std::ostringstream out, err;
  EXPECT_TRUE(writeWholeFile(files, "-", "text\n", out, err));
  EXPECT_EQ(out.str(), "text\n");
  EXPECT_EQ(err.str(), "");
  EXPECT_FALSE(fs::exists(dir.file("-")));
  std::ostringstream broken;
  // With badbit set, insertions into the stream fail. The error stream was empty until here, so
  // the comparison below also shows that the message appears exactly once.
  broken.setstate(std::ios::badbit);
  EXPECT_FALSE(writeWholeFile(files, "-", "text\n", broken, err));
  EXPECT_EQ(err.str(), "tarvo: write error\n");
}

// Feeds a FIFO without end until its reader closes it.
std::future<void> endlessWriterOf(const fs::path& fifo) {
  // The launch policy is needed: a deferred task would not start before get(), and the command
  // would wait for a writer that never opens the FIFO. The path is captured by value because the
  // task may outlive the argument.
  return std::async(std::launch::async, [fifo] {
    // Writing to a FIFO whose reader has gone raises SIGPIPE, which by default ends the process.
    // With the signal blocked in this thread, write returns -1 instead, and that ends the loop
    // below.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    // Opening for writing waits until the command opens the FIFO for reading.
    const int descriptor = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0) return;
    const std::string chunk(65536, '\n');
    while (::write(descriptor, chunk.data(), chunk.size()) > 0) {
    }
    ::close(descriptor);
  });
}

// Covers files one byte over the limit and an input that has no end. Both must end in a message,
// and for the FIFO the command has to stop reading by itself because its size is not known
// beforehand.
TEST_F(RunOutputs, InputsLargerThanTheirKindOrEndlessAreRefused) {
  std::ofstream(dir.file("HUGE.VD"));
  // Extending an empty file sets its size without writing the contents, so the test does not need
  // to build a large buffer.
  fs::resize_file(dir.file("HUGE.VD"), description::kMaxDescriptionFileBytes + 1);
  std::ofstream(dir.file("HUGE.NEC"));
  fs::resize_file(dir.file("HUGE.NEC"), nec::kMaxDeckBytes + 1);
  ASSERT_EQ(::mkfifo(dir.file("ENDLESS").c_str(), 0666), 0);
  const std::string vdLimit = std::to_string(description::kMaxDescriptionFileBytes);
  const std::string deckLimit = std::to_string(nec::kMaxDeckBytes);
  // The message is compared with the beginning of the error text, so a case may leave out the rest
  // of the line.
  struct Case {
    std::vector<std::string> arguments;
    bool endless;
    std::string message;
  };
  const Case cases[] = {
      {{"run", "HUGE.VD"},
       false,
       "tarvo: HUGE.VD: larger than " + vdLimit +
           " bytes, the most a description file holds (or an endless input)\n"},
      {{"run", "ENDLESS"}, true, "tarvo: ENDLESS: larger than " + vdLimit + " bytes"},
      {{"export-nec", "HUGE.VD", "OUT.NEC"},
       false,
       "tarvo: HUGE.VD: larger than " + vdLimit + " bytes"},
      {{"import-nec", "HUGE.NEC", "OUT.VD"},
       false,
       "tarvo: HUGE.NEC: larger than " + deckLimit +
           " bytes, the most a NEC deck holds (or an endless input)\n"},
      {{"import-nec", "ENDLESS", "OUT.VD"},
       true,
       "tarvo: ENDLESS: larger than " + deckLimit + " bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    std::future<void> writer;
    // The writer is started before the command because each side's open waits for the other.
    if (c.endless) writer = endlessWriterOf(dir.file("ENDLESS"));
    const RunOutcome r = commandIn(dir.path(), c.arguments);
    // Waits for the writer to notice that the reader has closed, so the next case finds the FIFO
    // free of old writers. This relies on the command having opened the FIFO, as get() would not
    // return otherwise.
    if (c.endless) writer.get();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    EXPECT_EQ(r.out, "");
    // A refused input must not leave an output behind, not even an empty one.
    EXPECT_FALSE(fs::exists(dir.file("OUT.NEC")));
    EXPECT_FALSE(fs::exists(dir.file("OUT.VD")));
  }
}

}  // namespace
}  // namespace tarvo::cli
