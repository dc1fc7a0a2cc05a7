#pragma once
// One antenna calculated at one frequency without any screen: the currents, and from them
// the source, load and current tables, the far-field table and the pattern analysis,
// built by the same functions the interactive tables use. Each call keeps its own
// solver state (description copy, matrix, workspace, pattern store), so calls for
// different frequencies may run on different threads at once.
#include <complex>
#include <string>
#include <vector>

#include "description/antenna_description.h"
#include "farfield/pattern_analysis.h"
#include "solver/current_solution.h"
#include "solver/preparation.h"
#include "solver/pulse_layout.h"
#include "solver/result_tables.h"

namespace tarvo::batch {

// The interactive program's limit without the large-model program, and the most pulses
// any calculation takes.
inline constexpr int kMaxBuiltInPulses = solver::kMaxPulsesWithoutZebu;
inline constexpr int kMaxLargeModelPulses = solver::kMaxPulses;

// The results wanted besides the source data.
struct TableChoice {
  bool loads = false, currents = false, pattern = false, analysis = false;
};

struct RunSettings {
  TableChoice tables;
  int tableUnits = 0;              // far-field table units, as the configuration's
  float closeWireConst = 1.0001f;  // the close-wire threshold (correction on)
  int largeModelThreads = 1;       // threads of one large-model fill
  // The most pulses prepareAntenna takes: one process's limit, unless every rank of an MPI
  // job solves the antenna together.
  int maxPulses = kMaxLargeModelPulses;
};

// A description ready for calculation: full range applied, pulses laid out, sources and
// loads placed.
struct PreparedAntenna {
  description::AntennaDescription description;
  solver::PulseLayout layout;
};

// Why the description cannot be calculated as `settings` asks, or "" when it can; on
// success `prepared` holds it ready. The checks are those the interactive program makes
// before a calculation.
std::string prepareAntenna(const description::AntennaDescription& description,
                           const RunSettings& settings, PreparedAntenna& prepared);

struct PatternPoint {
  float angleDeg = 0, verticalDb = 0, horizontalDb = 0, totalDb = 0;  // dBi
};

struct FrequencyResult {
  float frequencyMHz = 0;
  std::string failure;  // "" when calculated
  std::vector<solver::PortValues> sources, loads;
  float totalPower = 0;
  bool hasNetworks = false;
  float networkPower = 0;                     // watts into the networks' ports, with networks
  std::vector<std::complex<float>> currents;  // 1..N (index 0 unused)
  std::vector<PatternPoint> pattern;
  farfield::PatternAnalysis analysis;
  std::string referenceLabel;  // "dBi" or "dBref"
  // The tables' lines, line 1 first, as the interactive tables have them.
  std::vector<std::string> sourceLines, loadLines, currentLines, fieldLines, analysisLines;
};

FrequencyResult runAtFrequency(const PreparedAntenna& antenna, float frequencyMHz,
                               const RunSettings& settings);

// The results runAtFrequency gives from the solution of the antenna at that frequency:
// `d` is the description as the solution left it (its loads at this frequency).
FrequencyResult resultsFromSolution(const PreparedAntenna& antenna,
                                    description::AntennaDescription& d,
                                    const solver::CurrentSolution& solution, float frequencyMHz,
                                    const RunSettings& settings);

}  // namespace tarvo::batch
