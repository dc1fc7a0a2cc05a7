#pragma once
// Estimated sizes in bytes of the files the program writes, for the disk-space checks
// made before a file is chosen or a sweep starts.
#include <cstdint>
#include <string>

#include "description/sweep_frequencies.h"
#include "shell/program.h"

namespace tarvo::shell {

// The counts the estimates depend on.
struct SizeCounts {
  int wires = 0;
  int pulses = 0;
  int sources = 0;
  int loads = 0;
  int points = 0;       // pattern points
  int frequencies = 0;  // sweep frequencies
  int sweepFlags = 0;   // which tables the sweep file holds
};

// Names of the sweep outputs for `estimateSize`.
inline constexpr const char* kSweepFileOutput = "SWEEP FILE";
inline constexpr const char* kPatternPlotFilesOutput = "PATTERN PLOT FILES";
inline constexpr const char* kMicroSmithFilesOutput = "MICROSMITH FILES";

// Bytes of one output: a table command ("AN", "CU", "SD", "LD", "TA", "*Z") or one of
// the sweep outputs above; 0 for anything else.
std::int64_t estimateSize(const std::string& command, const SizeCounts& counts);

// The counts of the program's description, its pattern settings and its sweep.
SizeCounts sizeCounts(const Program& program, int pointCount);
std::int64_t estimateSize(const Program& program, const std::string& command, int pointCount);

// Pattern points of the computed range: (stop - start) / step + 1, rounded.
int patternPointCount(const Program& program);
using description::kMaxSweepFrequencies;
// Frequencies of the sweep (description::sweepFrequencyCount of its range). The sweep,
// the plot's recall of its steps, the size estimates and the batch run count with this.
int sweepFrequencyCount(const SweepSettings& sweep);

}  // namespace tarvo::shell
