#include "platform/files.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/memory_limits.h"

namespace tarvo::platform {

namespace fs = std::filesystem;

namespace {

// Only a-z change, whatever the locale, so the bytes of UTF-8 characters stay as they are.
char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upperCase(std::string text) {
  for (char& c : text) c = upperAscii(c);
  return text;
}

bool equalIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  }
  return true;
}

// Glob match of one name component: "*" any run, "?" one character, or none when only
// wildcards are left (DOS padded names with blanks, so "AB??" also matches "AB").
bool matchComponent(std::string_view pattern, std::string_view text) {
  if (pattern.empty()) return text.empty();
  if (pattern.front() == '*') {
    // The run may be empty or take the whole text, hence <= in the loop.
    for (std::size_t skip = 0; skip <= text.size(); ++skip) {
      if (matchComponent(pattern.substr(1), text.substr(skip))) return true;
    }
    return false;
  }
  if (text.empty()) {
    return std::all_of(pattern.begin(), pattern.end(), [](char c) { return c == '?' || c == '*'; });
  }
  if (pattern.front() != '?' && upperAscii(pattern.front()) != upperAscii(text.front())) {
    return false;
  }
  return matchComponent(pattern.substr(1), text.substr(1));
}

// Name and extension, split at the last dot.
std::pair<std::string_view, std::string_view> splitExtension(std::string_view name) {
  // "a.b.c" splits into "a.b" and "c"; "name" and "name." both give an empty extension, so a
  // caller that must tell them apart looks for the dot itself.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

// System calls end a path at its first NUL and would act on a different, shorter name, so the
// public methods test this before anything else.
bool hasNul(const std::string& path) { return path.find('\0') != std::string::npos; }

bool isDirectory(const fs::path& path) {
  std::error_code error;
  // A failed query counts as "not a directory"; nothing is thrown.
  return fs::is_directory(path, error);
}

// The directory a path lives in ("." for a bare name cannot happen: paths are absolute).
fs::path directoryOf(const fs::path& path) {
  fs::path parent = path.parent_path();
  return parent.empty() ? fs::path("/") : parent;
}

// Status of a failed call on `path`: ENOENT is 12 when the directory itself is missing.
int failureStatus(int error, const fs::path& path) {
  return statusFromErrno(error, error == ENOENT && !isDirectory(directoryOf(path)));
}

bool writeFully(int descriptor, const std::vector<std::uint8_t>& bytes, int& error) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A write may take only part of the bytes; the loop goes on from there, and an interrupted
    // call is repeated.
    const ssize_t count = ::write(descriptor, bytes.data() + done, bytes.size() - done);
    if (count < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    done += static_cast<std::size_t>(count);
  }
  return true;
}

// Creates a new, empty file with a unique hidden name in the directory; its descriptor
// (or -1 with `error` set) and its path.
int createTemporary(const fs::path& directory, const std::string& stem, fs::path& path,
                    int& error) {
  // Seeded by the kernel: std::random_device costs a processor query each time, which in
  // a virtual machine takes longer than writing a small file (the large-model program
  // writes thousands of them). The names only have to differ; O_EXCL makes them unique.
  std::uint64_t seed = 0;
  if (::getrandom(&seed, sizeof seed, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof seed)) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    seed = static_cast<std::uint64_t>(now) ^ static_cast<std::uint64_t>(::getpid());
  }
  std::mt19937_64 random(seed);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::ostringstream name;
    name << '.' << stem << ".tmp" << std::hex << random();
    path = directory / name.str();
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0) return descriptor;
    if (errno != EEXIST) {
      error = errno;
      return -1;
    }
  }
  error = EEXIST;
  return -1;
}

// Follows symbolic links from `path` to the name they finally stand for (relative link
// targets are taken from the link's directory). False with `error` set on a loop or a
// link that cannot be read.
bool followLinks(fs::path& path, int& error) {
  constexpr int kMostLinks = 40;
  for (int hop = 0; hop <= kMostLinks; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    std::error_code readError;
    const fs::path linked = fs::read_symlink(path, readError);
    if (readError) {
      error = readError.value();
      return false;
    }
    path = linked.is_absolute() ? linked : directoryOf(path) / linked;
  }
  error = ELOOP;
  return false;
}

// How long a FIFO that nobody reads is waited for before a write gives up on it.
constexpr int kFifoReaderWaitMilliseconds = 5000;
constexpr int kFifoReaderPollMilliseconds = 20;

// Opens an existing file that is not a regular file (a device, a FIFO) for writing, never
// creating or truncating it. A FIFO is waited for until a reader has it open (for a
// bounded time, so the program cannot hang on it); -1 with `error` set on failure.
int openDirectly(const fs::path& target, int flags, int& error) {
  struct stat info {};
  const bool fifo = ::stat(target.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
  for (int waited = 0;; waited += kFifoReaderPollMilliseconds) {
    const int descriptor = ::open(target.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor >= 0) {
      // Written blocking from here on, as any other file.
      ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
      return descriptor;
    }
    error = errno;
    if (error == EINTR) continue;
    if (!fifo || error != ENXIO || waited >= kFifoReaderWaitMilliseconds) {
      if (error == ENXIO) error = ENODEV;  // no reader, or a socket: unavailable
      return -1;
    }
    ::usleep(kFifoReaderPollMilliseconds * 1000);
  }
}

// Writes the bytes to a device or FIFO as it is.
int writeDirectly(const fs::path& target, const std::vector<std::uint8_t>& bytes, int flags) {
  int failure = 0;
  const int descriptor = openDirectly(target, flags, failure);
  if (descriptor < 0) return statusFromErrno(failure);
  bool ok = writeFully(descriptor, bytes, failure);
  if (::close(descriptor) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  return ok ? file_status::kOk : statusFromErrno(failure);
}

// Where a write of `named` goes: the final target of its links, written as a file; or the
// name itself, written in place, when the system takes it to something that is not a
// regular file (a device, a FIFO, "/dev/stdout" on a pipe) or to a regular file that its
// link texts do not lead to (a descriptor link of /proc). False with `error` set.
struct WritePlace {
  fs::path path;
  bool inPlace = false;
  bool regular = false;  // in place: a regular file (truncated by a whole-file write)
};

bool writePlace(const fs::path& named, WritePlace& place, int& error) {
  struct stat reached {};
  const bool exists = ::stat(named.c_str(), &reached) == 0;
  if (exists && !S_ISREG(reached.st_mode) && !S_ISDIR(reached.st_mode)) {
    place = {named, true, false};
    return true;
  }
  fs::path target = named;
  if (!followLinks(target, error)) return false;
  struct stat followed {};
  if (exists && S_ISREG(reached.st_mode) &&
      (::stat(target.c_str(), &followed) != 0 || followed.st_dev != reached.st_dev ||
       followed.st_ino != reached.st_ino)) {
    place = {named, true, true};
    return true;
  }
  place = {target, false, false};
  return true;
}

}  // namespace

int statusFromErrno(int error, bool directoryMissing) {
  switch (error) {
    case ENOENT: return directoryMissing ? file_status::kBadPath : file_status::kNotFound;
    case EINVAL:
    case ENAMETOOLONG: return file_status::kBadName;
    case EIO: return file_status::kDeviceIo;
    case EEXIST: return file_status::kAlreadyExists;
    case ENOSPC:
    case EDQUOT: return file_status::kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS: return file_status::kWriteProtected;
    case ENOTDIR: return file_status::kBadPath;
    case ENODEV:
    case ENXIO: return file_status::kDeviceUnavailable;
    default: return file_status::kDeviceIo;
  }
}

bool wildcardMatch(const std::string& pattern, const std::string& name) {
  if (pattern == "*") return true;
  const auto [patternName, patternExtension] = splitExtension(pattern);
  const auto [fileName, fileExtension] = splitExtension(name);
  if (pattern.find('.') == std::string::npos) {
    // No extension in the pattern: only names without one.
    return fileExtension.empty() && name.find('.') == std::string::npos &&
           matchComponent(patternName, fileName);
  }
  return matchComponent(patternName, fileName) && matchComponent(patternExtension, fileExtension);
}

Files::Files(fs::path currentDirectory, Names names)
    : current_(std::move(currentDirectory)), names_(names) {}

fs::path Files::absolute(const std::string& path) const {
  const fs::path given(path);
  if (given.is_absolute()) return given.lexically_normal();
  // Normalizing works on the text alone: "x/../y" becomes "y" without asking whether x exists or
  // is a link.
  return (current_ / given).lexically_normal();
}

fs::path Files::resolve(const std::string& path) const {
  const fs::path exact = absolute(path);
  if (names_ == Names::Exact) return exact;
  std::error_code error;
  if (fs::symlink_status(exact, error).type() != fs::file_type::not_found ||
      exact.filename().empty()) {
    return exact;
  }
  // The first (in name order) entry of the directory that differs only in case.
  const std::string wanted = exact.filename().string();
  fs::path found;
  for (fs::directory_iterator entry(directoryOf(exact), error), end; !error && entry != end;
       entry.increment(error)) {
    const fs::path candidate = entry->path();
    if (equalIgnoringCase(candidate.filename().string(), wanted) &&
        (found.empty() || candidate.filename() < found.filename())) {
      found = candidate;
    }
  }
  return found.empty() ? exact : found;
}

int Files::exists(const std::string& path) const {
  if (hasNul(path)) return file_status::kBadName;
  const fs::path target = resolve(path);
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0) return failureStatus(errno, target);
  // Directories are not files: a search for a file name does not find them.
  return S_ISDIR(info.st_mode) ? file_status::kNotFound : file_status::kOk;
}

int Files::canOpen(const std::string& path) const {
  if (hasNul(path)) return file_status::kBadName;
  const fs::path target = resolve(path);
  // Not blocking: a FIFO without a writer opens at once (nothing is read here).
  const int descriptor = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return failureStatus(errno, target);
  struct stat info {};
  const bool directory = ::fstat(descriptor, &info) == 0 && S_ISDIR(info.st_mode);
  ::close(descriptor);
  return directory ? statusFromErrno(EISDIR) : file_status::kOk;
}

fs::path Files::finalTarget(const std::string& path) const {
  fs::path target = resolve(path);
  int ignored = 0;
  followLinks(target, ignored);
  return target;
}

bool Files::isRegularFile(const std::string& path) const {
  if (hasNul(path)) return false;
  struct stat info {};
  return ::stat(resolve(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool Files::isStream(const std::string& path) const {
  if (hasNul(path)) return false;
  struct stat info {};
  return ::stat(resolve(path).c_str(), &info) == 0 &&
         (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode));
}

int Files::readAll(const std::string& path, std::vector<std::uint8_t>& bytes,
                   std::size_t maxBytes) const {
  bytes.clear();
  if (hasNul(path)) return file_status::kBadName;
  const fs::path target = resolve(path);
  const int descriptor = ::open(target.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return failureStatus(errno, target);
  struct stat info {};
  if (::fstat(descriptor, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(descriptor);
    return statusFromErrno(EISDIR);
  }
  const bool regular = S_ISREG(info.st_mode);
  if (regular && static_cast<std::uint64_t>(info.st_size) > maxBytes) {
    ::close(descriptor);
    return file_status::kTooLarge;
  }
  // One byte more than the limit tells a file that is too long from one that just fits.
  const std::size_t wanted = maxBytes + 1;
  constexpr std::size_t kChunk = 65536;
  // A regular file takes its size; any other input room for the most it may hold, once:
  // pages are only touched as bytes arrive, and growing never copies the bytes read.
  bytes.reserve(regular ? static_cast<std::size_t>(info.st_size) + 1 : wanted);
  int status = file_status::kOk;
  while (bytes.size() < wanted) {
    const std::size_t had = bytes.size();
    const std::size_t chunk = std::min(kChunk, wanted - had);
    bytes.resize(had + chunk);
    const ssize_t count = ::read(descriptor, bytes.data() + had, chunk);
    if (count < 0) {
      const int error = errno;
      bytes.resize(had);
      if (error == EINTR) continue;
      status = statusFromErrno(error);
      break;
    }
    bytes.resize(had + static_cast<std::size_t>(count));
    if (count == 0) break;
  }
  ::close(descriptor);
  if (status == file_status::kOk && bytes.size() > maxBytes) status = file_status::kTooLarge;
  if (status != file_status::kOk) bytes.clear();
  if (status != file_status::kOk || !regular) bytes.shrink_to_fit();
  return status;
}

int Files::writeAll(const std::string& path, const std::vector<std::uint8_t>& bytes) const {
  if (hasNul(path)) return file_status::kBadName;
  WritePlace place;
  int failure = 0;
  if (!writePlace(resolve(path), place, failure)) return statusFromErrno(failure);
  if (place.inPlace)
    return writeDirectly(place.path, bytes, place.regular ? O_WRONLY | O_TRUNC : O_WRONLY);
  const fs::path& target = place.path;
  if (target.filename().empty()) return file_status::kBadName;
  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  if (replacing && S_ISDIR(old.st_mode)) return statusFromErrno(EISDIR);
  if (replacing && !S_ISREG(old.st_mode)) return writeDirectly(target, bytes, O_WRONLY);
  const fs::path directory = directoryOf(target);
  if (!isDirectory(directory)) {
    struct stat info {};
    const bool blocked = ::stat(directory.c_str(), &info) == 0;  // a file in the way
    return statusFromErrno(blocked ? ENOTDIR : ENOENT, true);
  }

  fs::path temporary;
  const int descriptor = createTemporary(directory, target.filename().string(), temporary, failure);
  if (descriptor < 0) return statusFromErrno(failure);
  bool ok = writeFully(descriptor, bytes, failure);
  if (ok && replacing) {
    // The new file keeps the old one's owner (where allowed) and mode.
    if (::fchown(descriptor, old.st_uid, old.st_gid) != 0) {
      // Not the owner: the file becomes ours, as any editor's would.
    }
    ::fchmod(descriptor, old.st_mode & 07777);
  }
  if (::close(descriptor) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
    ok = false;
    failure = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    return statusFromErrno(failure);
  }
  return file_status::kOk;
}

int Files::append(const std::string& path, const std::vector<std::uint8_t>& bytes) const {
  if (hasNul(path)) return file_status::kBadName;
  WritePlace place;
  int failure = 0;
  if (!writePlace(resolve(path), place, failure)) return statusFromErrno(failure);
  if (place.inPlace) return writeDirectly(place.path, bytes, O_WRONLY | O_APPEND);
  const fs::path& target = place.path;
  struct stat info {};
  if (::stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    if (S_ISDIR(info.st_mode)) return statusFromErrno(EISDIR);
    return writeDirectly(target, bytes, O_WRONLY | O_APPEND);
  }
  const int descriptor =
      ::open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
  if (descriptor < 0) return failureStatus(errno, target);
  struct stat before {};
  const bool known = ::fstat(descriptor, &before) == 0 && S_ISREG(before.st_mode);
  bool ok = writeFully(descriptor, bytes, failure);
  // A part of the bytes is no use to a reader: the file goes back to what it held.
  if (!ok && known && ::ftruncate(descriptor, before.st_size) != 0) {
    // The file keeps the part; the failure is reported all the same.
  }
  if (::close(descriptor) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  return ok ? file_status::kOk : statusFromErrno(failure);
}

int Files::remove(const std::string& path) const {
  if (hasNul(path)) return file_status::kBadName;
  const fs::path target = resolve(path);
  struct stat info {};
  if (::lstat(target.c_str(), &info) != 0) return failureStatus(errno, target);
  if (S_ISDIR(info.st_mode)) return file_status::kNotFound;
  if (!S_ISREG(info.st_mode)) return file_status::kNotPermitted;
  if (::unlink(target.c_str()) != 0) return failureStatus(errno, target);
  return file_status::kOk;
}

int Files::rename(const std::string& from, const std::string& to) const {
  if (hasNul(from) || hasNul(to)) return file_status::kBadName;
  const fs::path source = resolve(from);
  struct stat sourceInfo {};
  if (::stat(source.c_str(), &sourceInfo) != 0) return failureStatus(errno, source);
  const fs::path destination = resolve(to);
  struct stat destinationInfo {};
  if (::lstat(destination.c_str(), &destinationInfo) == 0) {
    // Renaming onto another file is refused (as DOS did); changing only the case of a
    // name is a rename onto the same file and allowed.
    const bool sameFile =
        destinationInfo.st_dev == sourceInfo.st_dev && destinationInfo.st_ino == sourceInfo.st_ino;
    if (!sameFile) return file_status::kAlreadyExists;
  }
  const fs::path wanted = absolute(to);
  if (::rename(source.c_str(), wanted.c_str()) != 0) return failureStatus(errno, wanted);
  return file_status::kOk;
}

std::int64_t Files::length(const std::string& path) const {
  // A failure is returned as its negated status, because the same value otherwise carries the byte
  // count.
  if (hasNul(path)) return -file_status::kBadName;
  const fs::path target = resolve(path);
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0) return -failureStatus(errno, target);
  if (S_ISDIR(info.st_mode)) return -file_status::kNotFound;
  return static_cast<std::int64_t>(info.st_size);
}

int Files::canCreate(const std::string& path) const {
  if (hasNul(path)) return file_status::kBadName;
  WritePlace place;
  int failure = 0;
  if (!writePlace(resolve(path), place, failure)) return statusFromErrno(failure);
  const fs::path& target = place.path;
  if (target.filename().empty()) return file_status::kBadName;
  struct stat info {};
  if (place.inPlace || (::stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode))) {
    if (!place.inPlace && S_ISDIR(info.st_mode)) return statusFromErrno(EISDIR);
    // A device or FIFO is written as it is: it only has to be writable.
    return ::access(target.c_str(), W_OK) == 0 ? file_status::kOk : statusFromErrno(errno);
  }
  const fs::path directory = directoryOf(target);
  if (!isDirectory(directory)) {
    return statusFromErrno(::stat(directory.c_str(), &info) == 0 ? ENOTDIR : ENOENT, true);
  }
  // A file is written as a new file beside the old one and renamed: try exactly that.
  fs::path temporary;
  const int descriptor = createTemporary(directory, target.filename().string(), temporary, failure);
  if (descriptor < 0) return statusFromErrno(failure);
  ::close(descriptor);
  ::unlink(temporary.c_str());
  return file_status::kOk;
}

std::vector<std::string> Files::find(const std::string& pattern, int* status) const {
  std::vector<std::string> names;
  int result = file_status::kOk;
  if (hasNul(pattern)) {
    result = file_status::kBadName;
  } else {
    const fs::path full = absolute(pattern);
    std::string namePattern = full.filename().string();
    // A pattern ending in a slash has no file name; it stands for the directory itself, and all
    // its visible files are listed.
    const fs::path directory = namePattern.empty() ? full : directoryOf(full);
    if (namePattern.empty()) namePattern = "*.*";
    std::error_code error;
    fs::directory_iterator entry(directory, error);
    if (error) {
      // Only a directory that cannot be opened gives an error here; a pattern that matches nothing
      // gives kOk and an empty list.
      result = statusFromErrno(error.value(), error.value() == ENOENT);
    }
    for (fs::directory_iterator end; !error && entry != end; entry.increment(error)) {
      const std::string name = entry->path().filename().string();
      // Hidden files (the temporary files of a write among them) are not listed.
      if (name.empty() || name.front() == '.') continue;
      std::error_code typeError;
      if (!entry->is_regular_file(typeError)) continue;
      if (wildcardMatch(namePattern, name)) names.push_back(upperCase(name));
    }
  }
  // After upper-casing, "a.txt" and "A.TXT" are the same name. Sorting puts such duplicates side
  // by side, which unique() needs in order to drop them.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  if (status != nullptr) *status = result;
  return names;
}

std::int64_t Files::freeSpace(const std::string& path) const {
  if (hasNul(path)) return -file_status::kBadName;
  const fs::path target = absolute(path);
  const fs::path directory = isDirectory(target) ? target : directoryOf(target);
  struct statvfs info {};
  if (::statvfs(directory.c_str(), &info) != 0) {
    return -statusFromErrno(errno, errno == ENOENT);
  }
  if (simulatedFreeSpace_) return std::clamp<std::int64_t>(*simulatedFreeSpace_, 0, kMaxByteCount);
  const unsigned long long bytes = static_cast<unsigned long long>(info.f_bavail) *
                                   static_cast<unsigned long long>(info.f_frsize);
  return static_cast<std::int64_t>(std::min<unsigned long long>(bytes, kMaxByteCount));
}

std::int64_t freeMemory() {
  // What this process may really take: the machine's available memory, its memory
  // cgroup's room and its address-space limit's room, the least of them.
  const std::int64_t room = memoryRoom(readMemoryLimits());
  if (room >= 0) return std::min<std::int64_t>(room, kMaxByteCount);
  // Without /proc: the free physical pages.
  const long pages = ::sysconf(_SC_AVPHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  const long double bytes = static_cast<long double>(pages) * pageSize;
  return bytes > kMaxByteCount ? kMaxByteCount : static_cast<std::int64_t>(bytes);
}

}  // namespace tarvo::platform
