#pragma once
// `tarvo optimize [OPTION]... PLAN ANTENNA.VD`: the antenna's variables searched for the
// plan's goals (optimize/), the best description written as a new file, every evaluation
// logged as CSV, and a table of the goals before and after.
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/files.h"

namespace tarvo::cli {

extern const char* const kOptimizeHelp;

struct OptimizeStreams {
  std::ostream& out;
  std::ostream& err;
  bool progressLine = false;    // standard error is a terminal
  bool catchInterrupt = false;  // Ctrl-C (SIGINT, SIGTERM) ends the search with the best written
};

// `arguments` are those after "optimize". Exit status 0 done, 1 a refused plan or
// description or a failed file, 2 wrong usage, 130 ended by Ctrl-C (the best written).
int optimizeAntenna(const platform::Files& files, const std::vector<std::string>& arguments,
                    const OptimizeStreams& streams);

}  // namespace tarvo::cli
