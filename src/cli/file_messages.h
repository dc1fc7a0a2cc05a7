#pragma once
// What the command-line commands say about the files they read and write.
#include <iosfwd>
#include <string>
#include <string_view>

#include "description/antenna_description.h"
#include "platform/files.h"

namespace tarvo::cli {

// Bytes of a damaged file or name as printable text ("?" for the others).
std::string printable(std::string_view text);

// The reason of a failed file operation.
std::string statusText(int status);

// Reads and decodes a description file; false after a message on `err`.
bool readDescriptionFile(const platform::Files& files, const std::string& path,
                         description::AntennaDescription& d, std::ostream& err);

// Writes a whole file (temporary file + rename); false after a message on `err`.
bool writeWholeFile(const platform::Files& files, const std::string& path, const std::string& text,
                    std::ostream& err);

}  // namespace tarvo::cli
