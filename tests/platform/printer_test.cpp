/*
 * Checks how printer jobs for the LPT devices reach a file, a FIFO, a link or a command. Each
 * fixture test builds an Environment with TARVO_LPTn settings and a Files object rooted in a
 * scratch directory, makes a Printer from the two, prints, and reads back what arrived. Success is
 * 0; the other results tell an unknown device (7), a target that is not ready (12) and a failed
 * command (3) apart.
 */
#include "platform/printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <map>

namespace tarvo::platform {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = fs::temp_directory_path() /
                 ("printer_test_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Jobs are appended, so a file left by an earlier run with the same process id would spoil the
    // expected contents.
    fs::remove_all(directory_);
    fs::create_directories(directory_);
  }
  void TearDown() override { fs::remove_all(directory_); }

  // A file that cannot be opened reads as an empty string. On a FIFO the open waits for a writer,
  // and the read ends when the writer closes.
  std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path directory_;
};

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(PrinterDevice, Names) {
  struct Case {
    const char* name;
    bool device;
  };
  // A device is LPT with one digit from 1 to 9 and an optional colon, in either case; an extension
  // or a second digit makes it an ordinary name.
  const Case cases[] = {{"LPT1:", true},  {"lpt9", true},      {"Lpt2:", true},
                        {"LPT0:", false}, {"LPT10:", false},   {"LPT:", false},
                        {"SCRN:", false}, {"LPT1.PRN", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(isPrinterDevice(c.name), c.device) << c.name;
}

TEST_F(PrinterTest, DefaultFileInTheCurrentDirectoryIsAppendedJobByJob) {
  const Environment environment;
  const Files files(directory_);
  const Printer printer(environment, files);
  EXPECT_EQ(printer.target("LPT2:"), (directory_ / "LPT2.PRN").string());
  EXPECT_TRUE(printer.ready("LPT2:"));
  EXPECT_FALSE(fs::exists(directory_ / "LPT2.PRN"));  // a readiness check writes nothing
  // The spellings "lpt2:" and "LPT2" must lead to the same file, named in capitals without the
  // colon.
  ASSERT_EQ(printer.print("lpt2:", bytesOf("first\r\n")), 0);
  ASSERT_EQ(printer.print("LPT2", bytesOf("second\r\n")), 0);
  EXPECT_EQ(contents(directory_ / "LPT2.PRN"), "first\r\nsecond\r\n");
  EXPECT_EQ(printer.print("PRN:", bytesOf("x")), 7);
}

TEST_F(PrinterTest, ConfiguredFileAndUnreadyDevice) {
  // The relative name is resolved in the directory given to Files. The path for LPT3 lies in a
  // directory that does not exist, so the file cannot be created.
  Environment environment(std::map<std::string, std::string>{
      {"TARVO_LPT1", "paper.txt"}, {"TARVO_LPT3", (directory_ / "missing" / "out.prn").string()}});
  const Files files(directory_);
  const Printer printer(environment, files);
  ASSERT_EQ(printer.print("LPT1:", bytesOf("job")), 0);
  EXPECT_EQ(contents(directory_ / "paper.txt"), "job");
  EXPECT_TRUE(printer.ready("LPT1:"));
  EXPECT_FALSE(printer.ready("LPT3:"));
  EXPECT_EQ(printer.print("LPT3:", bytesOf("job")), 12);
}

// A printer file device that is a FIFO (a spooler reading it) or a link to a file: each
// job reaches the reader or the file behind the link, and neither is replaced. A FIFO
// nobody reads is offline.
TEST_F(PrinterTest, AFifoOrALinkAsTheFileDeviceIsWrittenAndKept) {
  ASSERT_EQ(::mkfifo((directory_ / "SPOOL").c_str(), 0666), 0);
  fs::create_symlink("paper.txt", directory_ / "LINK.PRN");
  Environment environment(
      std::map<std::string, std::string>{{"TARVO_LPT1", "SPOOL"}, {"TARVO_LPT2", "LINK.PRN"}});
  const Files files(directory_);
  const Printer printer(environment, files);
  EXPECT_FALSE(printer.ready("LPT1:")) << "nobody reads the FIFO";
  for (int job = 1; job <= 2; ++job) {
    // The reader needs its own thread, because opening a FIFO for reading blocks until a writer
    // opens it too.
    std::future<std::string> spooler =
        std::async(std::launch::async, [this] { return contents(directory_ / "SPOOL"); });
    ASSERT_EQ(printer.print("LPT1:", bytesOf("job " + std::to_string(job))), 0);
    // The result arrives only at end of file, so this also proves that the printer closes the FIFO
    // after each job.
    EXPECT_EQ(spooler.get(), "job " + std::to_string(job));
    ASSERT_EQ(printer.print("LPT2:", bytesOf("job " + std::to_string(job) + "\n")), 0);
  }
  // symlink_status does not follow links, so a regular file put in place of the FIFO would be
  // noticed.
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(directory_ / "SPOOL")));
  EXPECT_TRUE(fs::is_symlink(directory_ / "LINK.PRN"));
  EXPECT_EQ(contents(directory_ / "paper.txt"), "job 1\njob 2\n");
}

TEST_F(PrinterTest, PipeDeviceGetsTheJobOnItsInput) {
  const fs::path out = directory_ / "piped.out";
  // The quotes keep the path one word for the shell, and >> lets the second job follow the first.
  Environment environment(
      std::map<std::string, std::string>{{"TARVO_LPT1", "|cat >> '" + out.string() + "'"}});
  const Files files(directory_);
  const Printer printer(environment, files);
  EXPECT_TRUE(printer.ready("LPT1:"));
  // 300000 bytes are more than a Linux pipe holds by default (65536), so the job gets through only
  // while the command is reading. The factor 7 is odd, so all 256 byte values occur, zero and line
  // feed included.
  Bytes big(300000);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7);
  ASSERT_EQ(printer.print("LPT1:", big), 0);
  ASSERT_EQ(printer.print("LPT1:", bytesOf("end")), 0);
  // Reading right away relies on print returning after the command has finished.
  const std::string written = contents(out);
  ASSERT_EQ(written.size(), big.size() + 3);
  EXPECT_TRUE(std::equal(big.begin(), big.end(), written.begin(),
                         [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));
  EXPECT_EQ(written.substr(big.size()), "end");
}

TEST_F(PrinterTest, FailingCommandIsReportedNotShownAsPrinted) {
  struct Case {
    const char* command;
  };
  // A command that fails, one that is missing, and one that stops reading early (the
  // write gets EPIPE instead of ending the test program).
  for (const Case& c : {Case{"|cat > /dev/null; exit 3"}, Case{"|no-such-command-xyz"},
                        Case{"|exit 0"}, Case{"|"}}) {
    Environment environment(std::map<std::string, std::string>{{"TARVO_LPT4", c.command}});
    const Files files(directory_);
    const Printer printer(environment, files);
    // The 3 is the printer's own result, not the exit status: a shell reports 127 for a missing
    // command, yet 3 is expected there too. A job of 1 MiB cannot fit in the pipe's buffer, so a
    // command that does not read makes the write fail.
    EXPECT_EQ(printer.print("LPT4:", Bytes(1 << 20, 'x')), 3) << c.command;
  }
}

}  // namespace
}  // namespace tarvo::platform
