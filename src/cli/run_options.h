#pragma once
// The command line of `tarvo run`, read GNU fashion: long options with "=VALUE" or the
// value as the next argument, "-j N" / "-jN", "--" ends the options.
#include <optional>
#include <string>
#include <vector>

#include "batch/frequency_run.h"
#include "cli/run_charts.h"

namespace tarvo::cli {

enum class RunFormat { Text, Csv, Json };

struct RunOptions {
  std::string antennaPath;
  batch::TableChoice tables;
  RunFormat format = RunFormat::Text;
  std::string csvPrefix;            // "": the one table to standard output
  std::vector<float> frequencies;   // empty: the design frequency
  std::string s1pPath;              // "": no Touchstone file
  float z0 = 50.0f;                 // the Touchstone reference
  int jobs = 0;                     // 0: all cores
  bool convergence = false;         // compare with every wire's segments doubled
  float convergencePercent = 2.0f;  // the change still counted as converged
  bool help = false;
  ChartRequest charts;  // --plot, --plot-file, --plot-size, --plot-grid
};

struct ParsedRunOptions {
  RunOptions options;
  std::string usageError;  // "" when the command line is usable
};

ParsedRunOptions parseRunOptions(const std::vector<std::string>& arguments);

// The frequencies of "START:STOP:STEP" (counted as the interactive sweep counts them;
// the k-th is START + k x STEP in double, rounded to the decimals of the three numbers;
// START and STOP exchanged when START is the larger) or of "F1,F2,...". Empty with
// `error` set when the text is not usable.
std::vector<float> parseFrequencies(const std::string& text, std::string& error);

}  // namespace tarvo::cli
