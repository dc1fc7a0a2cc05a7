#pragma once
// The NEC-2 deck commands of the command line: `tarvo import-nec DECK ANTENNA.VD` and
// `tarvo export-nec ANTENNA.VD DECK`. Refusals and notes go to `err`; the exit status is
// 0 when the output was written, 1 when an input was refused or a file failed, 2 when
// the output names the input file itself. The output "-" is standard output, `out`.
#include <iosfwd>
#include <string>

#include "platform/files.h"

namespace tarvo::cli {

int importNec(const platform::Files& files, const std::string& deckPath,
              const std::string& antennaPath, std::ostream& out, std::ostream& err);
int exportNec(const platform::Files& files, const std::string& antennaPath,
              const std::string& deckPath, std::ostream& out, std::ostream& err);

}  // namespace tarvo::cli
