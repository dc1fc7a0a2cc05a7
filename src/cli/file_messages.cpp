/*
 * Reads and writes whole files for the commands and turns each failure into one message on `err`.
 * Both file functions return false only after they have printed the reason, so a caller need not
 * add its own.
 */
#include "cli/file_messages.h"

#include <cstdint>
#include <ostream>
#include <vector>

#include "description/description_file.h"

namespace tarvo::cli {

std::string printable(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    out += (byte >= 32 && byte < 127) ? c : '?';
  }
  return out;
}

std::string statusText(int status) {
  namespace fs = platform::file_status;
  switch (status) {
    case fs::kNotFound:
      return "no such file";
    case fs::kBadPath:
      return "no such directory";
    case fs::kBadName:
      return "not a valid file name";
    case fs::kDiskFull:
      return "the disk is full";
    case fs::kWriteProtected:
    case fs::kNotPermitted:
    case fs::kPathAccess:
      return "permission denied";
    default:
      // Keeps the number, so that a status without its own text can still be told apart.
      return "input/output error (file status " + std::to_string(status) + ")";
  }
}

// A failed read leaves d as it was, but a failed decode comes after d has been overwritten, so use
// d only when this returns true.
bool readDescriptionFile(const platform::Files& files, const std::string& path,
                         description::AntennaDescription& d, std::ostream& err) {
  std::vector<std::uint8_t> bytes;
  if (const int status = files.readAll(path, bytes); status != 0) {
    err << "tarvo: " << printable(path) << ": " << statusText(status) << "\n";
    return false;
  }
  description::setNewDescriptionDefaults(d);
  switch (description::decodeDescription(bytes, d)) {
    case description::DecodeResult::Loaded:
      return true;
    // Counts as a failure here, as going on would calculate an antenna other than the one in the
    // named file.
    case description::DecodeResult::Defaults:
      err << "tarvo: " << printable(path) << ": not a description file (its header is not valid)\n";
      return false;
    case description::DecodeResult::Truncated:
      err << "tarvo: " << printable(path) << ": the description file is cut short\n";
      return false;
    case description::DecodeResult::Defective:
      err << "tarvo: " << printable(path)
          << ": the description file holds a number that is not finite, or more wires and segments than "
             "allowed\n";
      return false;
  }
  return false;
}

bool writeWholeFile(const platform::Files& files, const std::string& path, const std::string& text,
                    std::ostream& err) {
  // The bytes are copied unchanged, with no translation of line ends.
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  if (const int status = files.writeAll(path, bytes); status != 0) {
    err << "tarvo: " << printable(path) << ": " << statusText(status) << "\n";
    return false;
  }
  return true;
}

}  // namespace tarvo::cli
