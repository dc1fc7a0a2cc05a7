#pragma once
// The NEC-2 deck commands of the command line: `tarvo import-nec DECK ANTENNA.VD` and
// `tarvo export-nec ANTENNA.VD DECK`. Refusals and notes go to `err`; the exit status is
// 0 when the output was written, 1 when an input was refused or a file failed, 2 when
// the output names the input file itself. The output "-" is standard output, `out`.
#include <iosfwd>
#include <string>
#include <vector>

#include "description/antenna_description.h"
#include "platform/files.h"

namespace tarvo::cli {

int importNec(const platform::Files& files, const std::string& deckPath,
              const std::string& antennaPath, std::ostream& out, std::ostream& err);
// Whether `tarvo run` reads the path as a NEC-2 deck: "-" (a deck on standard input) or a
// name ending in ".nec" in any case.
bool isDeckPath(const std::string& path);

// Reads and imports the deck of `tarvo run` (from `in` for "-"), its notes and refusals
// on `err`; false when it is refused or cannot be read. `frequencies` are those of its FR
// card.
bool readDeckForRun(const platform::Files& files, const std::string& path, std::istream* in,
                    description::AntennaDescription& d, std::vector<float>& frequencies,
                    std::ostream& err);

int exportNec(const platform::Files& files, const std::string& antennaPath,
              const std::string& deckPath, std::ostream& out, std::ostream& err);

}  // namespace tarvo::cli
