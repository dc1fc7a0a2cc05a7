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
// and the default description is started. The networks come from the companion file
// beside it (records/network_file.h); without one the description has none, and one
// that cannot be read is reported (message 125) and leaves none.
ReadOutcome readDescriptionInto(Program& program, const std::string& path);

// The save procedure: writes the description (never destroying an old file when the
// write fails) with the check values of the arrays in memory, removes the calculated-
// array files of the old description of that name, and with `withArrays` (when arrays
// are valid) saves the arrays beside it. When the arrays cannot be saved, the files
// written so far are removed and the description is written again without them. Shows
// the failure and returns false when anything failed.
bool saveDescription(Program& program, const std::string& path, bool withArrays = false);
// Writes the description with `savedArrayBlocks` = `savedBlocks`, without any message,
// and its networks' companion (removing a companion of that name when it has none);
// removes the old calculated-array files of that name unless told not to. Returns the
// file status.
int writeDescriptionFile(Program& program, const std::string& path, int savedBlocks = 0,
                         bool removeOldArrays = true);
// Writes the networks of `d` into the companion beside the description file `path`, or
// removes a companion there when `d` has none. Returns the file status.
int writeNetworkCompanion(const platform::Files& files, const std::string& path,
                          const description::AntennaDescription& d);

// The bytes the save procedure writes for `d` (format 4) with `savedArrayBlocks` =
// `savedBlocks` and the check values of the arrays in memory; updates the fields of `d`
// that the writer sets.
std::vector<std::uint8_t> descriptionFileBytes(const Program& program,
                                               description::AntennaDescription& d,
                                               int savedBlocks = 0);

// The directory part of a file name, with its trailing "/" ("" for a bare name).
std::string directoryPart(const std::string& path);

// The file name with its extension replaced (or added): "A/LAST.VD", "ZR" -> "A/LAST.ZR".
std::string withExtension(const std::string& path, const std::string& extension);

}  // namespace tarvo::shell
