/*
 * Runs Files against a real directory made afresh for each fixture test, and checks both the
 * status it returns and what is then on the disk. Test files are made and read back through the
 * standard streams, not through Files, so an error in its reading cannot hide one in its writing.
 * Two plain tests cover the errno mapping and the wildcard rules without touching a disk. Expected
 * statuses are mostly written as numbers: 0 is success, 1 a missing file and 12 a missing
 * directory.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>

namespace tarvo::platform {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time in different
    // processes out of each other's directory.
    directory_ = fs::temp_directory_path() /
                 ("files_test_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A killed run may have left a directory of the same name, and its files would upset the
    // checks of entries().
    fs::remove_all(directory_);
    fs::create_directories(directory_);
  }
  void TearDown() override {
    // Most tests have no "locked", and the error code keeps that from throwing. Where it exists, a
    // failed assertion may have left it read-only, and remove_all could then not delete what is
    // inside.
    std::error_code ignored;
    fs::permissions(directory_ / "locked", fs::perms::owner_all, ignored);
    fs::remove_all(directory_);
  }

  void make(const std::string& name, const std::string& contents) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the next call looks at it.
    std::ofstream(directory_ / name, std::ios::binary) << contents;
  }
  std::string contents(const std::string& name) {
    // A missing file reads as an empty string here; tests that care whether a file exists use
    // entries() or a status.
    std::ifstream in(directory_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Every name in the directory, hidden ones included.
  std::vector<std::string> entries() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory_)) {
      names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified. The sort is by byte, capitals first, so "TWO.VD" comes
    // before "Three.vd" in the expected lists.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path directory_;
};

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(FileStatus, ErrnoMapping) {
  struct Case {
    int error;
    bool directoryMissing;
    int status;
  };
  // ENOENT alone cannot tell a missing file from a missing directory, so the flag decides between
  // 1 and 12. ENOTDIR gives 12 even without it. An error with no status of its own, and even 0,
  // becomes 3.
  const Case cases[] = {
      {ENOENT, false, 1}, {ENOENT, true, 12}, {EINVAL, false, 2}, {ENAMETOOLONG, false, 2},
      {EIO, false, 3},    {EEXIST, false, 4}, {ENOSPC, false, 5}, {EDQUOT, false, 5},
      {EACCES, false, 8}, {EPERM, false, 8},  {EROFS, false, 8},  {ENOTDIR, false, 12},
      {EISDIR, false, 3}, {EMFILE, false, 3}, {EBUSY, false, 3},  {0, false, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(statusFromErrno(c.error, c.directoryMissing), c.status) << c.error;
  }
}

TEST(Wildcards, DosRules) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.VD", "YAGI.VD", true},    {"*.VD", "yagi.vd", true},     {"*.vd", "YAGI.VDT", false},
      {"*.*", "README", true},      {"*.*", "A.B", true},          {"YAGI.*", "YAGI", true},
      {"YAGI.*", "yagi.f12", true}, {"YAGI.*", "YAGIX.VD", false}, {"Y?GI.VD", "YOGI.VD", true},
      {"Y?GI.VD", "YGI.VD", false}, {"AB??.VD", "AB.VD", true},    {"AB??.VD", "ABCDE.VD", false},
      {"*.F?", "SWEEP.F1", true},   {"*.F?", "SWEEP.F", true},     {"*.F?", "SWEEP.F12", false},
      {"*.F*", "SWEEP.F12", true},  {"NAME", "NAME", true},        {"NAME", "NAME.VD", false},
      {"*", "ANY.THING", true},     {"LAST.VD", "last.vd", true},  {"*.VD", "A.B.VD", true},
      {"D*.VD", "DIPOLE.VD", true}, {"D*.VD", "YAGI.VD", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
  }
}

TEST_F(FilesTest, RelativePathsUseTheFilesDirectoryNotTheProcess) {
  Files files(directory_);
  ASSERT_EQ(files.writeAll("OUT.TXT", bytesOf("hello")), 0);
  EXPECT_EQ(contents("OUT.TXT"), "hello");
  // The second condition allows for a process started in the test directory itself, where the file
  // would rightly be found.
  EXPECT_FALSE(fs::exists(fs::current_path() / "OUT.TXT") && fs::current_path() != directory_);
  Bytes read;
  ASSERT_EQ(files.readAll((directory_ / "OUT.TXT").string(), read, 1000), 0);
  EXPECT_EQ(read, bytesOf("hello"));
  EXPECT_EQ(files.length("OUT.TXT"), 5);
}

TEST_F(FilesTest, CaseVariantsResolveAndAreOverwrittenNotDuplicated) {
  Files files(directory_);
  make("Yagi.vd", "old");
  EXPECT_EQ(files.resolve("YAGI.VD"), directory_ / "Yagi.vd");
  EXPECT_EQ(files.exists("yagi.VD"), 0);
  Bytes read;
  ASSERT_EQ(files.readAll("YAGI.VD", read, 1000), 0);
  EXPECT_EQ(read, bytesOf("old"));

  // The write must land on the file that resolve() finds; a second file "YAGI.VD" would show in
  // entries().
  ASSERT_EQ(files.writeAll("YAGI.VD", bytesOf("new")), 0);
  EXPECT_EQ(entries(), std::vector<std::string>{"Yagi.vd"});
  EXPECT_EQ(contents("Yagi.vd"), "new");

  ASSERT_EQ(files.append("yagi.VD", bytesOf("+more")), 0);
  EXPECT_EQ(contents("Yagi.vd"), "new+more");
  EXPECT_EQ(entries(), std::vector<std::string>{"Yagi.vd"});

  // The exact name wins over a variant.
  make("YAGI.VD", "exact");
  // Both spellings exist by now, which takes a file system that tells case apart.
  EXPECT_EQ(files.resolve("YAGI.VD"), directory_ / "YAGI.VD");
  // A name that does not exist in any case resolves to itself.
  EXPECT_EQ(files.resolve("NEW.VD"), directory_ / "NEW.VD");
}

TEST_F(FilesTest, WithExactNamesACaseVariantIsAnotherFile) {
  Files files(directory_, Files::Names::Exact);
  make("Yagi.vd", "old");
  EXPECT_EQ(files.resolve("YAGI.VD"), directory_ / "YAGI.VD");
  EXPECT_EQ(files.exists("YAGI.VD"), file_status::kNotFound);
  Bytes read;
  EXPECT_EQ(files.readAll("YAGI.VD", read, 1000), file_status::kNotFound);
  EXPECT_EQ(files.remove("YAGI.VD"), file_status::kNotFound);
  ASSERT_EQ(files.writeAll("YAGI.VD", bytesOf("new")), 0);
  EXPECT_EQ(entries(), (std::vector<std::string>{"YAGI.VD", "Yagi.vd"}));
  EXPECT_EQ(contents("Yagi.vd"), "old");
  EXPECT_EQ(contents("YAGI.VD"), "new");
  ASSERT_EQ(files.readAll("Yagi.vd", read, 1000), 0);
  EXPECT_EQ(read, bytesOf("old"));
}

TEST_F(FilesTest, StatusesForMissingFileAndMissingDirectory) {
  Files files(directory_);
  make("PLAIN", "x");
  struct Case {
    std::string path;
    int status;
  };
  const Case cases[] = {
      {"NOFILE.VD", 1},
      {"NODIR/NOFILE.VD", 12},
      {"PLAIN/INSIDE.VD", 12},  // a file used as a directory
      {"PLAIN", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files.exists(c.path), c.status) << c.path;
    EXPECT_EQ(files.canOpen(c.path), c.status) << c.path;
    Bytes read;
    EXPECT_EQ(files.readAll(c.path, read, 1000), c.status) << c.path;
    // length() returns bytes or the negated status: 1 for the single byte of "PLAIN", but -1 for
    // "NOFILE.VD" and -12 for "NODIR/NOFILE.VD".
    EXPECT_EQ(files.length(c.path), c.status == 0 ? 1 : -c.status) << c.path;
  }
  EXPECT_EQ(files.remove("NOFILE.VD"), 1);
  EXPECT_EQ(files.remove("NODIR/NOFILE.VD"), 12);
  EXPECT_EQ(files.writeAll("NODIR/NEW.VD", bytesOf("x")), 12);
  EXPECT_EQ(files.append("NODIR/NEW.VD", bytesOf("x")), 12);
  EXPECT_EQ(files.canCreate("NODIR/NEW.VD"), 12);
  EXPECT_EQ(files.writeAll("PLAIN/NEW.VD", bytesOf("x")), 12);
  // A directory is not a file.
  fs::create_directory(directory_ / "SUB");
  EXPECT_EQ(files.exists("SUB"), 1);
  // Any failure will do here; only success would be wrong.
  EXPECT_NE(files.writeAll("SUB", bytesOf("x")), 0);
}

TEST_F(FilesTest, FailedWriteKeepsTheOldFileAndLeavesNothingBehind) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write into a read-only directory";
  Files files(directory_);
  fs::create_directory(directory_ / "locked");
  std::ofstream(directory_ / "locked" / "KEEP.VD") << "precious";
  // Read and execute still let names be looked up, but no file can be created. KEEP.VD itself
  // stays writable, so status 8 shows that writeAll does not fall back on overwriting it in place.
  fs::permissions(directory_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(files.writeAll("locked/KEEP.VD", bytesOf("replacement")), 8);
  EXPECT_EQ(files.canCreate("locked/OTHER.VD"), 8);
  fs::permissions(directory_ / "locked", fs::perms::owner_all);
  EXPECT_EQ(contents("locked/KEEP.VD"), "precious");
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(directory_ / "locked")) {
    left.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(left, std::vector<std::string>{"KEEP.VD"});
}

TEST_F(FilesTest, WriteFailingHalfwayKeepsTheOldFile) {
  // A file size limit makes the write itself fail (EFBIG) after the temporary file was
  // created; run in a child process so the limit does not reach the test program.
  make("KEEP.VD", "precious");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // The 1000 bytes written below cannot fit into 16. SIGXFSZ is ignored first, since by default
    // it would kill the child before the write could return its error.
    const rlimit limit{16, 16};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const Files files(directory_);
    // The lower-case name must find KEEP.VD. The status travels to the parent as the exit code,
    // and _exit skips the exit handlers and stream buffers copied from the test program.
    const int status = files.writeAll("keep.vd", Bytes(1000, 'x'));
    ::_exit(status);
  }
  int waitStatus = 0;
  ASSERT_EQ(::waitpid(child, &waitStatus, 0), child);
  // The exit code means something only if the child ended by itself and not by a signal.
  ASSERT_TRUE(WIFEXITED(waitStatus));
  EXPECT_EQ(WEXITSTATUS(waitStatus), 3);  // EFBIG is not one of the named failures
  EXPECT_EQ(contents("KEEP.VD"), "precious");
  EXPECT_EQ(entries(), std::vector<std::string>{"KEEP.VD"});
}

TEST_F(FilesTest, ReplacingWritesBesideTheOldFileAndKeepsItsMode) {
  Files files(directory_);
  make("CFG", "1");
  // A mode without group or other access differs from what a new file gets under the usual umask,
  // so a replacement that did not copy the mode would be noticed.
  fs::permissions(directory_ / "CFG", fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(files.writeAll("cfg", bytesOf("22")), 0);
  EXPECT_EQ(contents("CFG"), "22");
  EXPECT_EQ(entries(), std::vector<std::string>{"CFG"});
  EXPECT_EQ(fs::status(directory_ / "CFG").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // canCreate leaves no file behind.
  EXPECT_EQ(files.canCreate("FRESH.VD"), 0);
  EXPECT_EQ(files.canCreate("CFG"), 0);
  EXPECT_EQ(entries(), std::vector<std::string>{"CFG"});
}

TEST_F(FilesTest, RemoveAndRename) {
  Files files(directory_);
  make("One.vd", "1");
  make("TWO.VD", "2");
  // The target is matched without regard to case too: "two.vd" is the existing TWO.VD.
  EXPECT_EQ(files.rename("ONE.VD", "two.vd"), 4);  // onto another file: refused
  EXPECT_EQ(files.rename("MISSING.VD", "THREE.VD"), 1);
  ASSERT_EQ(files.rename("one.VD", "THREE.VD"), 0);
  EXPECT_EQ(contents("THREE.VD"), "1");
  // Here the target name matches the source file itself, which must not count as an existing other
  // file and give 4.
  ASSERT_EQ(files.rename("three.vd", "Three.vd"), 0);  // a change of case only
  EXPECT_EQ(entries(), (std::vector<std::string>{"TWO.VD", "Three.vd"}));
  ASSERT_EQ(files.remove("two.vd"), 0);
  EXPECT_EQ(entries(), std::vector<std::string>{"Three.vd"});
}

TEST_F(FilesTest, FindListsMatchingFilesInUpperCase) {
  Files files(directory_);
  for (const char* name :
       {"yagi.vd", "Dipole.VD", "dipole.vdt", "SWEEP.F1", "NOTES", ".hidden.vd"}) {
    make(name, "x");
  }
  fs::create_directory(directory_ / "DIR.VD");
  // A value find() does not return in these checks, so the 0 below proves that it was set.
  int status = -5;
  // Left out are the hidden file, the directory DIR.VD and dipole.vdt, whose extension is longer
  // than the pattern's.
  EXPECT_EQ(files.find("*.VD", &status), (std::vector<std::string>{"DIPOLE.VD", "YAGI.VD"}));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(files.find("DIPOLE.*"), (std::vector<std::string>{"DIPOLE.VD", "DIPOLE.VDT"}));
  EXPECT_EQ(files.find("NOTES.*"), std::vector<std::string>{"NOTES"});
  EXPECT_EQ(files.find((directory_ / "*.F?").string()), std::vector<std::string>{"SWEEP.F1"});
  // No match is still a success with an empty list; only the status tells it from the missing
  // directory below.
  EXPECT_TRUE(files.find("*.XYZ", &status).empty());
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(files.find("NODIR/*.*", &status).empty());
  EXPECT_EQ(status, 12);
}

TEST_F(FilesTest, FreeSpaceAndMemoryAreCapped) {
  Files files(directory_);
  // ANY.VD does not exist and need not: the directory in the path is what counts. A full disk may
  // give 0, while freeMemory() must be above it.
  const std::int64_t space = files.freeSpace("ANY.VD");
  EXPECT_GE(space, 0);
  EXPECT_LE(space, kMaxByteCount);
  EXPECT_EQ(files.freeSpace("NODIR/ANY.VD"), -12);
  const std::int64_t memory = freeMemory();
  EXPECT_GT(memory, 0);
  EXPECT_LE(memory, kMaxByteCount);
}

}  // namespace
}  // namespace tarvo::platform
