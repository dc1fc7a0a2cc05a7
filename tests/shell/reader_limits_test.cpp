// Every reader's bound: the largest file of each kind, one byte more, and endless inputs
// (a FIFO fed without end, a device like the zero device), through the file layer and
// through the start-up's LAST file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>

#include "description/description_file.h"
#include "farfield/trace_file.h"
#include "fixtures.h"
#include "nec/deck_import.h"
#include "platform/files.h"
#include "report/micro_smith.h"
#include "session.h"
#include "shell/config.h"
#include "shell/hand_over_record.h"
#include "solver/calculated_arrays.h"
#include "ui/text_viewer.h"

namespace tarvo::testing {
namespace {

namespace fs = std::filesystem;
namespace file_status = platform::file_status;
using platform::Files;
using Bytes = std::vector<std::uint8_t>;

mode_t kindOf(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

bool isRoot() { return ::geteuid() == 0; }

// The largest file of each kind the program reads.
struct Limit {
  const char* what;
  std::size_t bytes;
};
const Limit kLimits[] = {
    {"description file", description::kMaxDescriptionFileBytes},
    {"trace file", farfield::kMaxTraceFileBytes},
    {"configuration file", shell::kMaxConfigFileBytes},
    {"calculated-array file", solver::arrays::kMaxArrayFileBytes},
    {"hand-over record", std::size_t(shell::kHandOverBytes)},
    {"NEC deck", nec::kMaxDeckBytes},
    {"MicroSmith .DAT file", report::datFileMaxBytes(32766)},
    {"viewed text file", ui::kMaxViewedFileBytes},
};

TEST(ReaderLimits, ReadersTakeAFileUpToTheirLimitAndRefuseOneByteMore) {
  // The layouts' own sizes fit their limits.
  EXPECT_EQ(description::kMaxDescriptionFileBytes, 32768u * 170u);
  EXPECT_EQ(farfield::kMaxTraceFileBytes,
            std::size_t(farfield::traceFileBytes(farfield::kMaxTracePoints)));
  EXPECT_EQ(solver::arrays::kMaxArrayFileBytes, 65542u);
  TempDirectory dir;
  const Files files(dir.path());
  for (const Limit& limit : kLimits) {
    SCOPED_TRACE(limit.what);
    for (const std::size_t size : {limit.bytes, limit.bytes + 1}) {
      {
        // Sparse: the disk holds nothing of it.
        std::ofstream(dir.path() / "FILE", std::ios::binary | std::ios::trunc);
        fs::resize_file(dir.path() / "FILE", size);
      }
      Bytes bytes{1, 2, 3};
      const int status = files.readAll("FILE", bytes, limit.bytes);
      if (size == limit.bytes) {
        EXPECT_EQ(status, 0);
        EXPECT_EQ(bytes.size(), size);
      } else {
        EXPECT_EQ(status, file_status::kTooLarge);
        EXPECT_TRUE(bytes.empty());
      }
    }
  }
}

// Feeds a FIFO without end until its reader closes it; the bytes it managed to write.
std::future<std::size_t> endlessWriterOf(const fs::path& fifo) {
  return std::async(std::launch::async, [fifo] {
    // A write to a closed FIFO fails with EPIPE instead of a signal to the test program.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    std::size_t written = 0;
    const int descriptor = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0) return written;
    const std::vector<char> chunk(65536, 'z');
    for (ssize_t count; (count = ::write(descriptor, chunk.data(), chunk.size())) > 0;)
      written += std::size_t(count);
    ::close(descriptor);
    return written;
  });
}

TEST(ReaderLimits, ReadersRefuseAnEndlessInputAfterReadingOneByteMoreThanTheirLimit) {
  TempDirectory dir;
  const Files files(dir.path());
  const fs::path fifo = dir.path() / "ENDLESS";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  fs::create_symlink("ENDLESS", dir.path() / "LINK");
  for (const Limit& limit : kLimits) {
    SCOPED_TRACE(limit.what);
    std::future<std::size_t> writer = endlessWriterOf(fifo);
    Bytes bytes;
    EXPECT_EQ(files.readAll("LINK", bytes, limit.bytes), file_status::kTooLarge);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(bytes.capacity(), 0u);
    // What was written is what the reader took plus what the FIFO and one chunk hold:
    // the reader stopped at its limit.
    EXPECT_LE(writer.get(), limit.bytes + 1 + 2 * 65536 + 65536);
    EXPECT_EQ(kindOf(fifo), S_IFIFO);
  }
}

TEST(ReaderLimits, AnEndlessDeviceIsRefused) {
  if (!isRoot()) GTEST_SKIP() << "device nodes are made only as root";
  TempDirectory dir;
  // The zero device's numbers, inside the test's own directory.
  ASSERT_EQ(::mknod((dir.path() / "ZERO").c_str(), S_IFCHR | 0444, ::makedev(1, 5)), 0);
  const Files files(dir.path());
  Bytes bytes;
  EXPECT_EQ(files.readAll("ZERO", bytes, description::kMaxDescriptionFileBytes),
            file_status::kTooLarge);
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(kindOf(dir.path() / "ZERO"), S_IFCHR);
}

// A LAST file the start cannot take (a link to a file one byte over the limit, to an
// endless FIFO, to an endless device): message 125, the default description, and the
// link, the file and the node left as they were; nothing waits for ever.
TEST(ReaderLimits, ALastFileThatIsTooLargeOrEndlessIsRefusedAndTheDefaultStarts) {
  struct Case {
    const char* what;
    std::function<bool(const fs::path&)> makeTarget;  // makes TARGET; false skips
    mode_t targetKind;
  };
  const Case cases[] = {
      {"a file one byte over the largest description",
       [](const fs::path& target) {
         auto d = defaultDescription();
         d.title = "Huge";
         writeDescriptionFile(target.string(), d);
         fs::resize_file(target, description::kMaxDescriptionFileBytes + 1);
         return true;
       },
       S_IFREG},
      {"a FIFO", [](const fs::path& target) { return ::mkfifo(target.c_str(), 0666) == 0; },
       S_IFIFO},
      {"an endless device",
       [](const fs::path& target) {
         return isRoot() && ::mknod(target.c_str(), S_IFCHR | 0444, ::makedev(1, 5)) == 0;
       },
       S_IFCHR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto dir = std::make_shared<TempDirectory>();
    const fs::path target = dir->path() / "TARGET";
    if (!c.makeTarget(target)) {
      ASSERT_FALSE(isRoot());
      continue;
    }
    fs::create_symlink("TARGET", dir->path() / "LAST.VD");
    struct stat before {};
    ::lstat(target.c_str(), &before);
    Session s(dir, {});
    EXPECT_EQ(s.text(25, 60, 19), "(Message number 125");
    EXPECT_TRUE(screenHas(s, "Defective file"));
    s.type(" ");
    EXPECT_EQ(s.text(6, 3, 10), "TI  TITLE:");
    EXPECT_EQ(s.program().description.title, "Default");
    EXPECT_EQ(kindOf(dir->path() / "LAST.VD"), S_IFLNK);
    EXPECT_EQ(kindOf(target), c.targetKind);
    struct stat after {};
    ::lstat(target.c_str(), &after);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_ino, before.st_ino);
  }
}

// The LAST save on leaving goes through the link: a FIFO's reader gets the description,
// and the link and the FIFO stay.
TEST(ReaderLimits, TheLastSaveWritesThroughALinkToAFifo) {
  auto dir = std::make_shared<TempDirectory>();
  const fs::path fifo = dir->path() / "PIPE";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  fs::create_symlink("PIPE", dir->path() / "LAST.VD");
  Session s(dir, {});
  s.type(" ");  // message 125
  std::future<Bytes> reader = std::async(std::launch::async, [fifo] {
    Bytes got;
    const int descriptor = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
    std::uint8_t buffer[4096];
    for (ssize_t count;
         descriptor >= 0 && (count = ::read(descriptor, buffer, sizeof buffer)) > 0;) {
      got.insert(got.end(), buffer, buffer + count);
    }
    if (descriptor >= 0) ::close(descriptor);
    return got;
  });
  s.type("TIPiped\rQU");
  s.finish();
  auto d = defaultDescription();
  ASSERT_EQ(description::decodeDescription(reader.get(), d), description::DecodeResult::Loaded);
  EXPECT_EQ(d.title, "Piped");
  EXPECT_EQ(kindOf(dir->path() / "LAST.VD"), S_IFLNK);
  EXPECT_EQ(kindOf(fifo), S_IFIFO);
}

// An output file chosen in the dialog ("Overwrite (y,n)?" answered y) goes through the
// same writer: a link is written through, a FIFO's reader and a device get the table.
TEST(ReaderLimits, AnOverwrittenOutputFileIsWrittenThroughItsKind) {
  struct Case {
    const char* what;
    std::function<bool(const fs::path&)> setUp;  // makes OUT.TXT; false skips
    const char* holder;                          // the file that gets the table, or ""
    bool fifo;
  };
  const Case cases[] = {
      {"a link to a file",
       [](const fs::path& d) {
         fs::create_directory(d / "real");
         std::ofstream(d / "real" / "T.TXT") << "old";
         fs::create_symlink("real/T.TXT", d / "OUT.TXT");
         return true;
       },
       "real/T.TXT", false},
      {"a FIFO", [](const fs::path& d) { return ::mkfifo((d / "OUT.TXT").c_str(), 0666) == 0; }, "",
       true},
      {"a device",
       [](const fs::path& d) {
         return isRoot() && ::mknod((d / "OUT.TXT").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
       },
       "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto dir = std::make_shared<TempDirectory>();
    if (!c.setUp(dir->path())) {
      ASSERT_FALSE(isRoot());
      continue;
    }
    const fs::path name = dir->path() / "OUT.TXT";
    const mode_t kind = kindOf(name);
    std::future<std::string> reader;
    if (c.fifo) {
      reader = std::async(std::launch::async, [name] {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
      });
    }
    Session s(dir, {});
    s.type("CUF");
    s.type("out.txt\r");
    EXPECT_TRUE(screenHas(s, "File OUT.TXT already exists.  Overwrite (y,n)? "));
    s.type("y");
    s.type("\x1b");
    EXPECT_EQ(kindOf(name), kind);
    std::string table = c.fifo ? reader.get() : std::string();
    if (*c.holder) {
      std::ifstream in(dir->path() / c.holder, std::ios::binary);
      table.assign(std::istreambuf_iterator<char>(in), {});
      EXPECT_EQ(kindOf(dir->path() / c.holder), S_IFREG);
    }
    if (c.fifo || *c.holder) {
      EXPECT_NE(table.find("--------------- CURRENT DATA ---------------"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace tarvo::testing
