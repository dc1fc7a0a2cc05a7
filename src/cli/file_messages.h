#pragma once
// What the command-line commands say about the files they read and write.
#include <sys/stat.h>

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "description/antenna_description.h"
#include "platform/files.h"

namespace tarvo::cli {

// Bytes of a damaged file or name as printable text ("?" for the others).
std::string printable(std::string_view text);

// The reason of a failed file operation.
std::string statusText(int status);

// The output name that stands for standard output.
inline constexpr const char* kStandardOutputName = "-";

// Reads a whole file of at most `maxBytes` bytes; false after a message on `err` (a
// larger or endless input is refused by name of its kind, e.g. "description file").
bool readBoundedFile(const platform::Files& files, const std::string& path, std::size_t maxBytes,
                     const char* kind, std::vector<std::uint8_t>& bytes, std::ostream& err);

// Reads and decodes a description file and the networks' companion beside it (none when
// there is no companion); false after a message on `err`.
bool readDescriptionFile(const platform::Files& files, const std::string& path,
                         description::AntennaDescription& d, std::ostream& err);

// Writes the networks of `d` into the companion beside the description file `path`, or
// removes a companion there when `d` has none; false after a message on `err` (networks
// cannot go with a description written to standard output).
bool writeNetworkCompanionFile(const platform::Files& files, const std::string& path,
                               const description::AntennaDescription& d, std::ostream& err);

// Writes a whole file (as platform::Files::writeAll does), or to `out` when the name is
// "-"; false after a message on `err`.
bool writeWholeFile(const platform::Files& files, const std::string& path, std::string_view text,
                    std::ostream& out, std::ostream& err);

// What identifies the file an output name would write: the device and inode of an
// existing file (links followed), else its final path with the name in upper case (a
// case variant is written over). Two names with the same identity write one file.
std::string outputIdentity(const platform::Files& files, const std::string& path);
// The identity of an open file, as outputIdentity gives it.
std::string fileIdentity(const struct stat& info);

}  // namespace tarvo::cli
