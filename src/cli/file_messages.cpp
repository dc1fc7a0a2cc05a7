/*
 * Reads and writes whole files for the commands and turns a failure into a message on the error
 * stream, so that a caller has only to pass on the false result. A description travels with a
 * companion file for its networks: reading decodes the description first and then the companion,
 * while writing leaves the companion to a separate call. The identity functions reduce a name to a
 * string that can be compared, which lets a command refuse an output that is also its input before
 * anything is opened.
 */
#include "cli/file_messages.h"

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <vector>

#include "description/description_file.h"
#include "records/network_file.h"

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
    case fs::kNotFound: return "no such file";
    case fs::kBadPath: return "no such directory";
    case fs::kBadName: return "not a valid file name";
    case fs::kDiskFull: return "the disk is full";
    case fs::kWriteProtected:
    case fs::kNotPermitted:
    case fs::kPathAccess: return "permission denied";
    case fs::kDeviceUnavailable: return "device unavailable (a FIFO nobody reads, or a socket)";
    default: return "input/output error (file status " + std::to_string(status) + ")";
  }
}

bool readBoundedFile(const platform::Files& files, const std::string& path, std::size_t maxBytes,
                     const char* kind, std::vector<std::uint8_t>& bytes, std::ostream& err) {
  const int status = files.readAll(path, bytes, maxBytes);
  // Tested before the general failure because statusText has no wording for this status and would
  // show only its number.
  if (status == platform::file_status::kTooLarge) {
    err << "tarvo: " << printable(path) << ": larger than " << maxBytes << " bytes, the most a "
        << kind << " holds (or an endless input)\n";
    return false;
  }
  if (status != 0) {
    err << "tarvo: " << printable(path) << ": " << statusText(status) << "\n";
    return false;
  }
  return true;
}

namespace {

bool readNetworkCompanion(const platform::Files& files, const std::string& path,
                          description::AntennaDescription& d, std::ostream& err) {
  // Cleared first, so that a description without a companion ends with no networks, whatever the
  // caller's object held.
  d.networks.clear();
  if (path == kStandardOutputName) return true;
  const std::string companion = records::networkCompanionPath(path);
  // Only "not found" counts as having no companion. Any other status goes on to the read, which
  // then reports the reason.
  if (files.exists(companion) == platform::file_status::kNotFound) return true;
  std::vector<std::uint8_t> bytes;
  if (!readBoundedFile(files, companion, records::kMaxNetworkFileBytes, "network file", bytes,
                       err)) {
    return false;
  }
  records::DecodedNetworks decoded = records::decodeNetworkFile(bytes);
  if (!decoded.ok()) {
    err << "tarvo: " << printable(companion) << ": the networks cannot be read: " << decoded.error
        << "\n";
    return false;
  }
  d.networks = std::move(decoded.networks);
  return true;
}

}  // namespace

bool writeNetworkCompanionFile(const platform::Files& files, const std::string& path,
                               const description::AntennaDescription& d, std::ostream& err) {
  if (path == kStandardOutputName) {
    if (d.networks.empty()) return true;
    err << "tarvo: the antenna has transmission lines or networks, which go into a companion "
           "file beside a description file: name the description file\n";
    return false;
  }
  const std::string companion = records::networkCompanionPath(path);
  int status = 0;
  // With networks the companion is written. Without them an existing one is removed, since
  // readDescriptionFile would otherwise attach its old networks to the new description. When there
  // is nothing to write or remove, the status stays 0.
  if (!d.networks.empty()) {
    status = files.writeAll(companion, records::encodeNetworkFile(d.networks));
  } else if (files.exists(companion) != platform::file_status::kNotFound) {
    status = files.remove(companion);
  }
  if (status == 0) return true;
  err << "tarvo: " << printable(companion) << ": " << statusText(status) << "\n";
  return false;
}

bool readDescriptionFile(const platform::Files& files, const std::string& path,
                         description::AntennaDescription& d, std::ostream& err) {
  std::vector<std::uint8_t> bytes;
  if (!readBoundedFile(files, path, description::kMaxDescriptionFileBytes, "description file",
                       bytes, err)) {
    return false;
  }
  // Decoding starts from the defaults, not from whatever the caller left in the object.
  description::setNewDescriptionDefaults(d);
  switch (description::decodeDescription(bytes, d)) {
    case description::DecodeResult::Loaded: return readNetworkCompanion(files, path, d, err);
    // This result is refused like the other failures, so a file with a bad header does not pass as
    // a default antenna.
    case description::DecodeResult::Defaults:
      err << "tarvo: " << printable(path) << ": not a description file (its header is not valid)\n";
      return false;
    case description::DecodeResult::Truncated:
      err << "tarvo: " << printable(path) << ": the description file is cut short\n";
      return false;
    case description::DecodeResult::Defective:
      err << "tarvo: " << printable(path)
          << ": the description file holds a number that is not finite, or more wires and segments "
             "than "
             "allowed\n";
      return false;
  }
  return false;
}

bool writeWholeFile(const platform::Files& files, const std::string& path, std::string_view text,
                    std::ostream& out, std::ostream& err) {
  if (path == kStandardOutputName) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Flushed before the stream is tested, so that a failure to write buffered text shows up here.
    out.flush();
    if (out) return true;
    err << "tarvo: write error\n";
    return false;
  }
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  if (const int status = files.writeAll(path, bytes); status != 0) {
    err << "tarvo: " << printable(path) << ": " << statusText(status) << "\n";
    return false;
  }
  return true;
}

std::string fileIdentity(const struct stat& info) {
  return "file " + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

std::string outputIdentity(const platform::Files& files, const std::string& path) {
  struct stat info {};
  // The system follows every link, those of /proc ("/dev/stdout") among them.
  if (::stat(files.resolve(path).c_str(), &info) == 0) return fileIdentity(info);
  const std::filesystem::path target = files.finalTarget(path);
  std::error_code error;
  // weakly_canonical accepts a path whose last parts do not exist yet. If it fails, the directory
  // is tidied as text only.
  std::filesystem::path directory = std::filesystem::weakly_canonical(target.parent_path(), error);
  if (error) directory = target.parent_path().lexically_normal();
  std::string name = target.filename().string();
  // Only ASCII letters are raised: "beam.vd" and "Beam.VD" in one directory both end in "BEAM.VD".
  // The prefixes "name " and "file " keep the two forms of identity apart.
  for (char& c : name) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return "name " + (directory / name).string();
}

}  // namespace tarvo::cli
