#pragma once
// `tarvo run [OPTION]... ANTENNA.VD`: the antenna calculated without a screen, at its
// design frequency or over a sweep, its tables printed as text, CSV or JSON, and the
// reflection coefficient of source 1 written as Touchstone data.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "batch/parallel_runs.h"
#include "platform/files.h"

namespace tarvo::cli {

extern const char* const kRunHelp;

// Calculates the frequencies of a run in place of batch::runFrequencies, with the same
// results in the same order (tarvo-mpi spreads them over its ranks). `given` is the
// description as read, before `antenna` was prepared from it with `settings`.
using FrequencyCalculator = std::function<std::vector<batch::FrequencyResult>(
    const description::AntennaDescription& given, const batch::PreparedAntenna& antenna,
    const std::vector<float>& frequencies, const batch::RunSettings& settings,
    const batch::RunShape& shape, const batch::RunProgress& progress)>;

struct RunStreams {
  std::ostream& out;
  std::ostream& err;
  bool progressBar = false;  // standard error is a terminal
  // The identity (outputIdentity) of the file or pipe `out` writes to, when known: an
  // output that is standard output by another name ("/dev/stdout") is then refused
  // when standard output takes the tables too.
  std::string outIdentity;
  // Standard input, for `tarvo run -` (a NEC-2 deck); none: "-" cannot be read.
  std::istream* in = nullptr;
  // None: this process calculates the frequencies.
  FrequencyCalculator calculate = {};
  // The most pulses taken (0: one process's limit). Above that limit only `calculate`
  // can solve the antenna, and it checks the memory for it itself.
  int maxPulses = 0;
};

// `arguments` are those after "run" (--help already handled). Exit status 0, 1 (bad
// input, a failed calculation or file) or 2 (wrong usage).
int runAntenna(const platform::Files& files, const std::vector<std::string>& arguments,
               const RunStreams& streams);

}  // namespace tarvo::cli
