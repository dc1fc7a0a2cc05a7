/*
 * Draws the display into an image and stores it as a numbered PNG file. screenPicture picks the
 * renderer by graphics mode; savePicture encodes the image, lists the numbers in use and tries the
 * remaining ones in rising order. The listing just saves attempts: the exclusive create in
 * writeNewFile decides whether a name is free. SavedPicture carries the outcome to pictureTitle,
 * which words it for the user.
 */
#include "screens/screen_picture.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/files.h"

namespace tarvo::platform {

namespace {

namespace fs = std::filesystem;

// The picture number of a file name "TARVO###.PNG" in any case; 0 for other names.
int pictureNumberOf(const std::string& name) {
  static constexpr std::string_view kPrefix = "TARVO";
  static constexpr std::string_view kSuffix = ".PNG";
  // The length test, 5 + 3 + 4 = 12 characters, keeps the indexing below in range and requires
  // exactly three digits.
  if (name.size() != kPrefix.size() + 3 + kSuffix.size()) return 0;
  int number = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
    if (i < kPrefix.size()) {
      if (c != kPrefix[i]) return 0;
    } else if (i < kPrefix.size() + 3) {
      if (c < '0' || c > '9') return 0;
      // "042" builds up as 0, 4, 42; "000" gives 0 and so counts as no picture.
      number = number * 10 + (c - '0');
    } else if (c != kSuffix[i - kPrefix.size() - 3]) {
      return 0;
    }
  }
  return number;
}

// Which numbers the directory's entries already use (index = number).
std::vector<bool> takenNumbers(const fs::path& directory) {
  std::vector<bool> taken(kLastPictureNumber + 1, false);
  std::error_code error;
  // The error_code forms do not throw; a directory error ends the loop with the numbers found so
  // far.
  for (fs::directory_iterator entry(directory, error), end; !error && entry != end;
       entry.increment(error)) {
    const int number = pictureNumberOf(entry->path().filename().string());
    if (number >= kFirstPictureNumber && number <= kLastPictureNumber) taken[number] = true;
  }
  return taken;
}

// Creates `path` (never replacing a file) and writes the bytes; removes it again when the
// write fails. 0, file_status::kAlreadyExists when the name is taken, or the status.
int writeNewFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  // O_EXCL makes the existence check and the creation one step, so two savers cannot both get the
  // same name.
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    if (errno == EEXIST) return file_status::kAlreadyExists;
    return statusFromErrno(errno);
  }
  int status = file_status::kOk;
  std::size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than offered: if 4096 of 10000 go out, the next call offers 5904
    // from offset 4096.
    const ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    // A result of 0 sets no errno and could repeat forever, so it ends the loop with a fixed
    // status.
    if (written <= 0) {
      status = written < 0 ? statusFromErrno(errno) : file_status::kWriteFailed;
      break;
    }
    done += static_cast<std::size_t>(written);
  }
  // close can report a write error that came late; an earlier failure keeps its own status.
  if (::close(descriptor) != 0 && status == file_status::kOk) status = statusFromErrno(errno);
  // The exclusive create succeeded, so this path was made by this call and is not an older
  // picture.
  if (status != file_status::kOk) ::unlink(path.c_str());
  return status;
}

std::string failureReason(int status) {
  switch (status) {
    case file_status::kBadPath:
    case file_status::kNotFound: return "directory not found";
    case file_status::kDiskFull: return "disk full";
    case file_status::kNotPermitted:
    case file_status::kPathAccess:
    case file_status::kWriteProtected: return "access denied";
    default: return "write error " + std::to_string(status);
  }
}

}  // namespace

std::string pictureFileName(int number) {
  // "TARVO007.PNG" needs 13 bytes with its terminator.
  char name[16];
  std::snprintf(name, sizeof name, "TARVO%03d.PNG", number);
  return name;
}

PixelImage screenPicture(const TextScreen& screen, const Graphics& graphics,
                         const BitmapFont& textFont) {
  PixelImage image;
  if (graphics.mode() != 0) {
    renderGraphicsPage(graphics, image);
  } else {
    renderTextScreen(screen, textFont, true, image);
  }
  return image;
}

SavedPicture savePicture(const PixelImage& image, const std::filesystem::path& directory) {
  SavedPicture saved;
  std::error_code error;
  saved.directory = directory.empty() ? fs::current_path(error) : directory;
  // The current_path error is tested first because is_directory overwrites it. The outcome is
  // already Failed by default, so early returns set just the status.
  if (error || !fs::is_directory(saved.directory, error)) {
    saved.status = file_status::kBadPath;
    return saved;
  }
  // Encoding comes before any file is created, and each attempt below reuses the same bytes.
  const std::vector<std::uint8_t> png = encodePng(image);
  if (png.empty()) {
    saved.status = file_status::kDeviceIo;
    return saved;
  }
  const std::vector<bool> taken = takenNumbers(saved.directory);
  for (int number = kFirstPictureNumber; number <= kLastPictureNumber; ++number) {
    // Gaps are filled: with 001, 002 and 004 present, the picture becomes 003.
    if (taken[number]) continue;
    const fs::path file = saved.directory / pictureFileName(number);
    const int status = writeNewFile(file, png);
    if (status == file_status::kAlreadyExists) continue;  // made meanwhile by someone else
    if (status != file_status::kOk) {
      saved.status = status;
      return saved;
    }
    saved.outcome = SavedPicture::Outcome::Written;
    saved.file = file;
    return saved;
  }
  saved.outcome = SavedPicture::Outcome::AllNumbersTaken;
  return saved;
}

std::string pictureTitle(const SavedPicture& saved) {
  switch (saved.outcome) {
    case SavedPicture::Outcome::Written: return "TARVO - picture saved as " + saved.file.string();
    case SavedPicture::Outcome::AllNumbersTaken:
      return "TARVO - no picture saved: " + pictureFileName(kFirstPictureNumber) + " to " +
             pictureFileName(kLastPictureNumber) + " all exist in " + saved.directory.string();
    case SavedPicture::Outcome::Failed: break;
  }
  return "TARVO - no picture saved in " + saved.directory.string() + ": " +
         failureReason(saved.status);
}

}  // namespace tarvo::platform
