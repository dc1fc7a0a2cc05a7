/*
 * Takes a lock by opening the file, locking the descriptor without waiting, and checking that the
 * path still names that file. The open descriptor is the lock, with -1 for none; acquiring, move
 * assignment and destruction all go through release, so an object holds at most one.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace tarvo::platform {

FileLock::~FileLock() { release(); }

FileLock::FileLock(FileLock&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), path_(std::move(other.path_)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    release();
    descriptor_ = std::exchange(other.descriptor_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

FileLock::Outcome FileLock::acquire(const std::string& path, std::string* error) {
  // Otherwise acquiring the same path again would report Busy against this object's own lock; a
  // failed attempt therefore also loses the earlier lock.
  release();
  // The holder may remove the file before it lets go: a lock taken on a name that no
  // longer leads to the same file is no lock, and is taken again.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (descriptor < 0) {
      if (error) *error = std::strerror(errno);
      return Outcome::Failed;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
      // Saved first, since close may overwrite errno.
      const int why = errno;
      ::close(descriptor);
      if (why == EWOULDBLOCK) return Outcome::Busy;
      if (error) *error = std::strerror(why);
      return Outcome::Failed;
    }
    struct stat opened {
    }, named{};
    // If the name is gone or leads to another inode, this descriptor is closed and the next of the
    // eight attempts opens the path afresh.
    if (::fstat(descriptor, &opened) == 0 && ::stat(path.c_str(), &named) == 0 &&
        opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
      descriptor_ = descriptor;
      path_ = path;
      return Outcome::Acquired;
    }
    ::close(descriptor);
  }
  if (error) *error = "the lock file keeps changing";
  return Outcome::Failed;
}

void FileLock::release() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
  path_.clear();
}

}  // namespace tarvo::platform
