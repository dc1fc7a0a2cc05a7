#pragma once
// Reading a description file into the program (with the steps that follow reading) and
// the save procedure.
#include <cstdint>
#include <string>
#include <vector>

#include "shell/program.h"

namespace tarvo::shell {

enum class ReadOutcome { Loaded, Defaults, Failed };

// Reads the file into the description, or starts the new-description defaults when
// `path` is empty; then builds the pulse layout, places sources and loads and marks the
// tables stale. A file that cannot be read, or is cut short, is reported (message 125)
// and the default description is started.
ReadOutcome readDescriptionInto(Program& program, const std::string& path);

// The save procedure: writes the description (never destroying an old file when the
// write fails), then removes the calculated-array files of the old description of that
// name. Calculated arrays are not saved yet: `savedArrayBlocks` is written as 0. Shows
// the file error and returns false when the write failed.
bool saveDescription(Program& program, const std::string& path);
// The bytes the save procedure writes for `d` (format 4, without calculated arrays);
// updates the fields of `d` that the writer sets.
std::vector<std::uint8_t> descriptionFileBytes(const Program& program,
                                               description::AntennaDescription& d);
// The same without any message; returns the file status.
int writeDescriptionFile(Program& program, const std::string& path);

// The directory part of a file name, with its trailing "/" ("" for a bare name).
std::string directoryPart(const std::string& path);

// The file name with its extension replaced (or added): "A/LAST.VD", "ZR" -> "A/LAST.ZR".
std::string withExtension(const std::string& path, const std::string& extension);

}  // namespace tarvo::shell
