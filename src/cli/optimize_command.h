#pragma once
// `tarvo optimize [OPTION]... PLAN ANTENNA.VD`: the antenna's variables searched for the
// plan's goals (optimize/), the best description written as a new file, every evaluation
// logged as CSV, and a table of the goals before and after.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "optimize/search.h"
#include "platform/files.h"

namespace tarvo::cli {

extern const char* const kOptimizeHelp;

// What a search of the starts elsewhere needs to build the same evaluator: the plan's
// bytes as read, the description as read, and the threads of the command line.
struct OptimizeInputs {
  const std::vector<std::uint8_t>& planBytes;
  const description::AntennaDescription& description;
  int jobs = 1;
};
// Runs the searches of starts 0 .. `starts` - 1 in place of this process's threads and
// returns their outcomes in the order of the starts (tarvo-mpi spreads them over its ranks).
using StartSpreader = std::function<std::vector<optimize::StartOutcome>(
    const OptimizeInputs& inputs, const optimize::Evaluator& evaluator,
    const optimize::SearchOptions& options, int starts)>;

struct OptimizeStreams {
  std::ostream& out;
  std::ostream& err;
  bool progressLine = false;    // standard error is a terminal
  bool catchInterrupt = false;  // Ctrl-C (SIGINT, SIGTERM) ends the search with the best written
  StartSpreader spreadStarts = {};  // none: the starts are searched on this process's threads
};

// `arguments` are those after "optimize". Exit status 0 done, 1 a refused plan or
// description or a failed file, 2 wrong usage, 130 ended by Ctrl-C (the best written).
int optimizeAntenna(const platform::Files& files, const std::vector<std::string>& arguments,
                    const OptimizeStreams& streams);

}  // namespace tarvo::cli
