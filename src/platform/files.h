#pragma once
// File operations with the statuses the program reports (0 success; 1-12 the file errors
// the program recognises; any other failure 3, never 0). Relative paths are taken from
// the program's own current directory, not the process's working directory.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarvo::platform {

namespace file_status {
inline constexpr int kOk = 0;
inline constexpr int kNotFound = 1;
inline constexpr int kBadName = 2;
inline constexpr int kDeviceIo = 3;
inline constexpr int kAlreadyExists = 4;
inline constexpr int kDiskFull = 5;
inline constexpr int kNotPermitted = 6;
inline constexpr int kDeviceUnavailable = 7;
inline constexpr int kWriteProtected = 8;
inline constexpr int kDriveNotReady = 9;
inline constexpr int kDamaged = 10;
inline constexpr int kPathAccess = 11;
inline constexpr int kBadPath = 12;
inline constexpr int kWriteFailed = 13;
inline constexpr int kDefective = -1;
// A file larger than its reader takes, or an endless input (a FIFO, a device): reported
// as a defective file.
inline constexpr int kTooLarge = kDefective;
}  // namespace file_status

// errno to file status; `directoryMissing` turns ENOENT into 12.
int statusFromErrno(int error, bool directoryMissing = false);

// Largest value the program's 32-bit byte counters hold.
inline constexpr std::int64_t kMaxByteCount = 2147483647;

// DOS wildcard match of a file name (no directory part), ignoring case: "*" and "?"
// within the name and within the extension; "NAME.*" also matches "NAME".
bool wildcardMatch(const std::string& pattern, const std::string& name);

class Files {
 public:
  // How a name is found on disk: as typed, in any case (the program's own files and the
  // names its user types), or exactly (the exchange files of a program that names them
  // itself: no directory is searched for a variant, however many files it holds).
  enum class Names { AnyCase, Exact };

  explicit Files(std::filesystem::path currentDirectory, Names names = Names::AnyCase);

  const std::filesystem::path& currentDirectory() const { return current_; }

  // The path as it exists on disk: the exact name, or else an existing name in the same
  // directory that differs only in case; the exact (absolute) path when neither exists
  // (always, with Names::Exact).
  std::filesystem::path resolve(const std::string& path) const;

  // 0 exists, 1 missing, 12 directory missing, or another status.
  int exists(const std::string& path) const;
  // 0 when the file can be opened for reading.
  int canOpen(const std::string& path) const;
  // Reads the whole file when it holds at most `maxBytes` bytes; reads no more than
  // maxBytes + 1 bytes, and a larger or endless input gives kTooLarge with `bytes` empty.
  int readAll(const std::string& path, std::vector<std::uint8_t>& bytes,
              std::size_t maxBytes) const;
  // A regular file (or a missing one) is written through a temporary file in its
  // directory renamed over it, so a failed write leaves the old file as it was; a case
  // variant of the name is replaced. A symbolic link is followed to its final target,
  // which is written so (the link stays a link; a link to a missing file creates it).
  // Anything else (a device, a FIFO) is opened and written directly: never replaced.
  int writeAll(const std::string& path, const std::vector<std::uint8_t>& bytes) const;
  // Appends the bytes whole: when the write fails, a regular file is cut back to its old
  // length. A FIFO or a device is written directly.
  int append(const std::string& path, const std::vector<std::uint8_t>& bytes) const;
  // Deletes a regular file; anything else (a link, a device, a FIFO, a directory) is
  // left alone with status 6 (a directory: 1).
  int remove(const std::string& path) const;
  // True when the name (its links followed) is an existing regular file.
  bool isRegularFile(const std::string& path) const;
  // True when the name (its links followed) is a FIFO or a socket: reading it waits for
  // whatever writes it, without end when nothing does.
  bool isStream(const std::string& path) const;
  // The path a name finally stands for: the case variant found, symbolic links followed
  // (at most 40). A missing final target is returned as it would be created.
  std::filesystem::path finalTarget(const std::string& path) const;
  int rename(const std::string& from, const std::string& to) const;
  // Length in bytes, or -status on failure.
  std::int64_t length(const std::string& path) const;
  // 0 when a file of that name could be created or replaced in its directory (nothing is
  // left behind), else the status that stops it.
  int canCreate(const std::string& path) const;

  // Names (upper case, no directory) of regular files in the pattern's directory that
  // match its wildcard name, sorted. Status in `status` (0, or 12 for a missing dir).
  std::vector<std::string> find(const std::string& pattern, int* status = nullptr) const;

  // Free bytes of the file system holding the path's directory, capped at
  // kMaxByteCount; -status on failure.
  std::int64_t freeSpace(const std::string& path) const;

  // For tests: freeSpace reports these bytes (still capped) for any directory it can
  // read, instead of the file system's figure; nullopt goes back to the real figure.
  void simulateFreeSpace(std::optional<std::int64_t> bytes) { simulatedFreeSpace_ = bytes; }

 private:
  std::filesystem::path absolute(const std::string& path) const;
  std::filesystem::path current_;
  Names names_;
  std::optional<std::int64_t> simulatedFreeSpace_;
};

// Memory available to the program (the machine's available memory), capped at
// kMaxByteCount.
std::int64_t freeMemory();

}  // namespace tarvo::platform
