/*
 * Estimates output sizes with linear formulas: a fixed part plus so many bytes for each wire,
 * pulse, source, load, point or frequency. The overload taking a `Program` gathers the counts and
 * passes them to the one that works on counts alone, so the arithmetic needs no program state.
 */
#include "shell/size_estimates.h"

#include <cmath>

#include "description/number_text.h"
#include "description/sweep_frequencies.h"
#include "ui/screen_ops.h"

namespace tarvo::shell {

namespace {

// Sweep-file content bits.
constexpr int kPatternTableBit = 2;
constexpr int kSourceDataBit = 4;
constexpr int kLoadDataBit = 6;
constexpr int kCurrentsBit = 8;
constexpr int kAnalysisBit = 10;

// Adds up the tables chosen by the flags for one frequency, then multiplies. With only the pattern
// table, 91 points and 3 frequencies: 35 * 91 + 195 = 3380, and 115 + 3 * 3380 = 10255. Counts are
// widened first so the products cannot overflow an int.
std::int64_t sweepFileSize(const SizeCounts& n) {
  std::int64_t perFrequency = 0;
  if (ui::testBit(n.sweepFlags, kPatternTableBit))
    perFrequency += 35 * std::int64_t(n.points) + 195;
  if (ui::testBit(n.sweepFlags, kSourceDataBit))
    perFrequency += 2 * (137 * std::int64_t(n.sources) + 75);
  if (ui::testBit(n.sweepFlags, kLoadDataBit)) perFrequency += 204 * std::int64_t(n.loads) + 231;
  if (ui::testBit(n.sweepFlags, kCurrentsBit)) {
    perFrequency += 147 * std::int64_t(n.wires) + 63 * std::int64_t(n.pulses) + 81;
  }
  if (ui::testBit(n.sweepFlags, kAnalysisBit)) perFrequency += 515;
  return 115 + std::int64_t(n.frequencies) * perFrequency;
}

}  // namespace

// Each single table costs the same as a one-frequency sweep file holding just that table, 115
// bytes included: 515 + 115 = 630 for "AN". Change both places together.
std::int64_t estimateSize(const std::string& command, const SizeCounts& n) {
  if (command == "AN") return 630;
  if (command == "CU") return 147 * std::int64_t(n.wires) + 63 * std::int64_t(n.pulses) + 196;
  if (command == "SD") return 274 * std::int64_t(n.sources) + 265;
  if (command == "LD") return 204 * std::int64_t(n.loads) + 346;
  if (command == "TA") return 35 * std::int64_t(n.points) + 310;
  if (command == kSweepFileOutput) return sweepFileSize(n);
  if (command == kPatternPlotFilesOutput) {
    return (19 * std::int64_t(n.points) + 317) * std::int64_t(n.frequencies);
  }
  if (command == kMicroSmithFilesOutput) return 60 * std::int64_t(n.frequencies) + 168;
  return 0;  // "*Z" and anything else
}

int patternPointCount(const Program& program) {
  const float step = program.description.pattern.stepSize;
  // Written as a negation so that a NaN step also gives 0, as do zero and negative steps.
  if (!(step > 0)) return 0;
  // A range of 0 to 90 in steps of 10 gives 10 points, both ends counted. Rounding absorbs a
  // quotient that falls just short of a whole number.
  return int(roundEven((program.range.stop - program.range.start) / step + 1));
}

int sweepFrequencyCount(const SweepSettings& sweep) {
  return description::sweepFrequencyCount(sweep.start, sweep.stop, sweep.step);
}

SizeCounts sizeCounts(const Program& program, int pointCount) {
  const auto& d = program.description;
  SizeCounts n;
  n.wires = int(d.wires.size());
  n.pulses = d.pulseCount;
  n.sources = int(d.sources.size());
  n.loads = int(d.loads.size());
  // The caller supplies the point count; it is not derived from the pattern range here.
  n.points = pointCount;
  n.frequencies = sweepFrequencyCount(program.state.sweep);
  n.sweepFlags = program.state.sweep.flags;
  return n;
}

std::int64_t estimateSize(const Program& program, const std::string& command, int pointCount) {
  return estimateSize(command, sizeCounts(program, pointCount));
}

}  // namespace tarvo::shell
