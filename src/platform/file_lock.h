#pragma once
// An exclusive lock on a lock file (flock), held while the object holds it. The kernel
// releases it when the process ends however it ends, so a crash never leaves a stale
// lock. Two opens of the file in one process conflict as two processes do.
#include <string>

namespace tarvo::platform {

class FileLock {
 public:
  enum class Outcome { Acquired, Busy, Failed };

  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;

  // Takes the lock on `path` (made when missing) without waiting. Busy when another
  // holder has it; Failed (with errno's text in `error`) when the file cannot be made.
  Outcome acquire(const std::string& path, std::string* error = nullptr);
  void release();
  bool held() const { return descriptor_ >= 0; }
  const std::string& path() const { return path_; }

 private:
  int descriptor_ = -1;
  std::string path_;
};

}  // namespace tarvo::platform
