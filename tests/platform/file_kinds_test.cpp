// The writers and readers on every kind of name: regular files, symbolic links (also to a
// missing file), FIFOs, sockets and, when the test runs as root, character devices made
// inside the test's own directory. Nothing here touches a device of the machine.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include "platform/files.h"
#include "support/temp_directory.h"

namespace tarvo::platform {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void make(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

mode_t kindOf(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

bool isRoot() { return ::geteuid() == 0; }

// Every name under the directory, hidden ones (a temporary file left behind) included.
std::vector<std::string> namesUnder(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    names.push_back(entry.path().lexically_relative(directory).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Reads a FIFO to its end on another thread; the bytes it got.
std::future<std::string> readerOf(const fs::path& fifo) {
  return std::async(std::launch::async, [fifo] {
    const int descriptor = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
    std::string got;
    if (descriptor < 0) return got;
    char buffer[4096];
    for (ssize_t count; (count = ::read(descriptor, buffer, sizeof buffer)) > 0;)
      got.append(buffer, std::size_t(count));
    ::close(descriptor);
    return got;
  });
}

// A device node of the null device's numbers made inside the test's directory.
bool makeNullDevice(const fs::path& path) {
  return ::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
}

enum class Write { Whole, Append };

struct WriterCase {
  const char* what;
  // Makes the name NAME in the directory; false skips the case (not root).
  std::function<bool(const fs::path&)> setUp;
  // The file that must hold the bytes afterwards ("" when it is a FIFO or device).
  const char* holder;
  mode_t nameKind;  // what NAME is afterwards
  bool fifo;        // a reader thread takes the bytes
};

const WriterCase kWriterCases[] = {
    {"a regular file",
     [](const fs::path& d) {
       make(d / "NAME", "old");
       return true;
     },
     "NAME", S_IFREG, false},
    {"a missing file", [](const fs::path&) { return true; }, "NAME", S_IFREG, false},
    {"a link to a file in another directory",
     [](const fs::path& d) {
       fs::create_directory(d / "real");
       make(d / "real" / "TARGET", "old");
       fs::create_symlink("real/TARGET", d / "NAME");
       return true;
     },
     "real/TARGET", S_IFLNK, false},
    {"a link to a link to a file",
     [](const fs::path& d) {
       make(d / "TARGET", "old");
       fs::create_symlink("TARGET", d / "MIDDLE");
       fs::create_symlink(d / "MIDDLE", d / "NAME");
       return true;
     },
     "TARGET", S_IFLNK, false},
    {"a link to a missing file",
     [](const fs::path& d) {
       fs::create_directory(d / "real");
       fs::create_symlink("real/NEW", d / "NAME");
       return true;
     },
     "real/NEW", S_IFLNK, false},
    {"a FIFO", [](const fs::path& d) { return ::mkfifo((d / "NAME").c_str(), 0666) == 0; }, "",
     S_IFIFO, true},
    {"a link to a FIFO",
     [](const fs::path& d) {
       fs::create_symlink("PIPE", d / "NAME");
       return ::mkfifo((d / "PIPE").c_str(), 0666) == 0;
     },
     "", S_IFLNK, true},
    {"a character device", [](const fs::path& d) { return isRoot() && makeNullDevice(d / "NAME"); },
     "", S_IFCHR, false},
    {"a link to a character device",
     [](const fs::path& d) {
       fs::create_symlink("NULL", d / "NAME");
       return isRoot() && makeNullDevice(d / "NULL");
     },
     "", S_IFLNK, false},
};

TEST(FileKinds, WritersWriteThroughLinksAndWriteDevicesAndFifosAsTheyAre) {
  for (const Write how : {Write::Whole, Write::Append}) {
    for (const WriterCase& c : kWriterCases) {
      SCOPED_TRACE(std::string(c.what) + (how == Write::Whole ? ", writeAll" : ", append"));
      testing::TempDirectory dir;
      if (!c.setUp(dir.path())) {
        ASSERT_FALSE(isRoot()) << "could not make the case";
        continue;  // device nodes only as root
      }
      const std::vector<std::string> namesBefore = namesUnder(dir.path());
      const fs::path fifo = c.fifo ? fs::canonical(dir.path() / "NAME") : fs::path();
      std::future<std::string> reader;
      if (c.fifo) reader = readerOf(fifo);
      const Files files(dir.path());
      const Bytes written = bytesOf("new bytes\r\n");
      const int status =
          how == Write::Whole ? files.writeAll("NAME", written) : files.append("NAME", written);
      EXPECT_EQ(status, 0);
      EXPECT_EQ(kindOf(dir.path() / "NAME"), c.nameKind);
      if (c.fifo) {
        EXPECT_EQ(reader.get(), "new bytes\r\n");
        EXPECT_EQ(kindOf(fifo), S_IFIFO);
      }
      if (*c.holder) {
        const bool appended =
            how == Write::Append && contents(dir.path() / c.holder).rfind("old", 0) == 0;
        EXPECT_EQ(contents(dir.path() / c.holder),
                  (appended ? "old" : "") + std::string("new bytes\r\n"));
        EXPECT_EQ(kindOf(dir.path() / c.holder), S_IFREG);
      } else if (!c.fifo) {
        EXPECT_EQ(kindOf(fs::canonical(dir.path() / "NAME")), S_IFCHR);
      }
      // No temporary file is left, and no name was added but a created target.
      std::vector<std::string> namesAfter = namesUnder(dir.path());
      std::vector<std::string> expected = namesBefore;
      if (*c.holder && std::find(expected.begin(), expected.end(), c.holder) == expected.end()) {
        expected.push_back(c.holder);
        std::sort(expected.begin(), expected.end());
      }
      EXPECT_EQ(namesAfter, expected);
    }
  }
}

// A descriptor link of /proc (what "/dev/stdout" leads to) names a pipe by a text that is
// no path: the pipe is written in place. Nothing but the test's own pipe and directory is
// touched, whatever the writer does with the name.
TEST(FileKinds, ADescriptorLinkToAPipeIsWrittenInPlace) {
  testing::TempDirectory dir;
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const std::string descriptorLink = "/proc/self/fd/" + std::to_string(ends[1]);
  fs::create_symlink(descriptorLink, dir.path() / "OUT");
  const Files files(dir.path());
  EXPECT_EQ(files.writeAll(descriptorLink, bytesOf("one ")), 0);
  EXPECT_EQ(files.append("OUT", bytesOf("two")), 0);
  EXPECT_EQ(files.canCreate("OUT"), 0);
  ::close(ends[1]);
  std::string got(16, '\0');
  got.resize(std::size_t(std::max<ssize_t>(0, ::read(ends[0], got.data(), got.size()))));
  ::close(ends[0]);
  EXPECT_EQ(got, "one two");
  EXPECT_EQ(kindOf(dir.path() / "OUT"), S_IFLNK);
  EXPECT_EQ(namesUnder(dir.path()), std::vector<std::string>{"OUT"});
}

TEST(FileKinds, NothingButARegularFileIsRemovedAndCanCreateAsksTheRightQuestion) {
  testing::TempDirectory dir;
  make(dir.path() / "FILE", "x");
  fs::create_symlink("FILE", dir.path() / "LINK");
  ASSERT_EQ(::mkfifo((dir.path() / "PIPE").c_str(), 0666), 0);
  const bool device = isRoot() && makeNullDevice(dir.path() / "NULL");
  const Files files(dir.path());
  EXPECT_EQ(files.remove("LINK"), file_status::kNotPermitted);
  EXPECT_EQ(files.remove("PIPE"), file_status::kNotPermitted);
  EXPECT_EQ(kindOf(dir.path() / "LINK"), S_IFLNK);
  EXPECT_EQ(kindOf(dir.path() / "PIPE"), S_IFIFO);
  EXPECT_EQ(files.canCreate("PIPE"), 0);
  EXPECT_EQ(files.canCreate("LINK"), 0);
  if (device) {
    EXPECT_EQ(files.remove("NULL"), file_status::kNotPermitted);
    EXPECT_EQ(kindOf(dir.path() / "NULL"), S_IFCHR);
    EXPECT_EQ(files.canCreate("NULL"), 0);
  }
  EXPECT_EQ(files.remove("FILE"), 0);
  EXPECT_FALSE(fs::exists(dir.path() / "FILE"));
  const std::vector<std::string> left = device ? std::vector<std::string>{"LINK", "NULL", "PIPE"}
                                               : std::vector<std::string>{"LINK", "PIPE"};
  EXPECT_EQ(namesUnder(dir.path()), left);
}

TEST(FileKinds, ASocketOrAFifoNobodyReadsIsUnavailableAndStaysAsItWas) {
  testing::TempDirectory dir;
  const fs::path socketPath = dir.path() / "SOCK";
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::mkfifo((dir.path() / "PIPE").c_str(), 0666), 0);
  const Files files(dir.path());
  EXPECT_EQ(files.writeAll("SOCK", bytesOf("x")), file_status::kDeviceUnavailable);
  EXPECT_EQ(files.append("SOCK", bytesOf("x")), file_status::kDeviceUnavailable);
  EXPECT_EQ(kindOf(socketPath), S_IFSOCK);
  // Waited for a bounded time, then given up: the program never hangs on it.
  EXPECT_EQ(files.writeAll("PIPE", bytesOf("x")), file_status::kDeviceUnavailable);
  EXPECT_EQ(kindOf(dir.path() / "PIPE"), S_IFIFO);
  ::close(listener);
}

// The file size limit makes a write fail part of the way (EFBIG); in a child process so
// that the limit does not reach the test program.
int statusUnderFileSizeLimit(const std::function<int()>& write) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{16, 16};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(write());
  }
  int waitStatus = 0;
  ::waitpid(child, &waitStatus, 0);
  return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
}

TEST(FileKinds, AFailedWriteKeepsTheOldContentAndAFailedAppendIsCutBack) {
  testing::TempDirectory dir;
  make(dir.path() / "TARGET", "12345");
  fs::create_symlink("TARGET", dir.path() / "LINK");
  const Files files(dir.path());
  for (const char* name : {"TARGET", "LINK"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(statusUnderFileSizeLimit([&] { return files.writeAll(name, Bytes(1000, 'x')); }), 3);
    EXPECT_EQ(contents(dir.path() / "TARGET"), "12345");
    // 11 bytes fitted under the limit before the write failed: they are taken back.
    EXPECT_EQ(statusUnderFileSizeLimit([&] { return files.append(name, Bytes(1000, 'x')); }), 3);
    EXPECT_EQ(contents(dir.path() / "TARGET"), "12345");
    EXPECT_EQ(kindOf(dir.path() / "LINK"), S_IFLNK);
  }
  EXPECT_EQ(namesUnder(dir.path()), (std::vector<std::string>{"LINK", "TARGET"}));
}

}  // namespace
}  // namespace tarvo::platform
