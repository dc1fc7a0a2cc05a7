// The exchange lock: one holder at a time, within a process as between processes, and
// released by the kernel when the holder dies.
#include "platform/file_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "../support/temp_directory.h"

namespace tarvo::platform {
namespace {

using Outcome = FileLock::Outcome;

TEST(FileLock, OneHolderAtATimeInOneProcess) {
  testing::TempDirectory dir;
  const std::string path = dir.file("$ZBTEMP.LCK");
  FileLock first, second;
  EXPECT_EQ(first.acquire(path), Outcome::Acquired);
  EXPECT_TRUE(first.held());
  EXPECT_EQ(second.acquire(path), Outcome::Busy);
  EXPECT_FALSE(second.held());
  FileLock moved = std::move(first);
  EXPECT_FALSE(first.held());
  EXPECT_EQ(second.acquire(path), Outcome::Busy) << "the moved lock still holds";
  moved.release();
  EXPECT_EQ(second.acquire(path), Outcome::Acquired);
}

// The holder removes the file and lets go: a lock on the removed file is no lock.
TEST(FileLock, ALockOnARemovedFileIsTakenAgainOnTheNewOne) {
  testing::TempDirectory dir;
  const std::string path = dir.file("$ZBTEMP.LCK");
  FileLock holder;
  ASSERT_EQ(holder.acquire(path), Outcome::Acquired);
  std::filesystem::remove(path);
  FileLock other, third;
  EXPECT_EQ(other.acquire(path), Outcome::Acquired) << "a new file, a new lock";
  EXPECT_EQ(third.acquire(path), Outcome::Busy);
}

TEST(FileLock, ADeadHolderLeavesNoLockBehind) {
  testing::TempDirectory dir;
  const std::string path = dir.file("$ZBTEMP.LCK");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FileLock lock;
    const char result = lock.acquire(path) == Outcome::Acquired ? 'y' : 'n';
    if (write(ready[1], &result, 1) != 1) _exit(2);
    pause();  // until killed
    _exit(0);
  }
  close(ready[1]);
  char result = 0;
  ASSERT_EQ(read(ready[0], &result, 1), 1);
  close(ready[0]);
  EXPECT_EQ(result, 'y');
  FileLock mine;
  EXPECT_EQ(mine.acquire(path), Outcome::Busy) << "another process holds it";
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(mine.acquire(path), Outcome::Acquired) << "released when the holder died";
}

TEST(FileLock, AnUnwritableDirectoryFails) {
  testing::TempDirectory dir;
  FileLock lock;
  std::string error;
  EXPECT_EQ(lock.acquire(dir.file("missing/$ZBTEMP.LCK"), &error), Outcome::Failed);
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace tarvo::platform
