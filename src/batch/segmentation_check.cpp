/*
 * Judges whether an antenna is divided finely enough, in two independent ways. The first compares
 * segment lengths with the wavelength, the wire diameter and the segments of joined wires, and
 * words the findings as notes. The second makes a finer copy of the description for a second
 * calculation and then compares the two sets of results source by source. The calculations
 * themselves are left to the caller, who must pass both result lists in the same frequency order.
 */
#include "batch/segmentation_check.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "description/derived_values.h"
#include "description/number_text.h"
#include "farfield/pattern_analysis.h"

namespace tarvo::batch {

namespace {

constexpr double kLongestSegmentWavelengths = 0.1;
constexpr double kShortestSegmentDiameters = 2;
constexpr double kLargestJoinedRatio = 5;

std::string metres(double value) { return standardNumberTrimmed(static_cast<float>(value)) + " m"; }

}  // namespace

// Findings are collected wire by wire in ascending order, which the merging at the end depends on.
// The highest frequency is the strictest case for segment length, since its wavelength is the
// shortest: at 30 MHz, about 10 m, segments above about 1 m are noted.
std::vector<std::string> segmentationNotes(const PreparedAntenna& antenna,
                                           float highestFrequencyMHz) {
  // A finding on one wire: "wire N: its segments" and `rest`, or a whole text (`joined`).
  struct Finding {
    int wire = 0;
    std::string rest;
    bool joined = false;
  };
  std::vector<Finding> findings;
  const auto& d = antenna.description;
  const auto& layout = antenna.layout;
  const double wavelength = description::frequencyValues(highestFrequencyMHz).wavelength;
  const std::size_t wires = d.wires.size();
  // The layout's arrays are indexed by wire number from 1, so they need one entry more than there
  // are wires. A layout that is too short gives no notes instead of a read past its end.
  if (layout.segmentLength.size() <= wires || layout.connection.size() <= wires) return {};
  for (std::size_t w = 1; w <= wires; ++w) {
    const int wire = static_cast<int>(w);
    const double segment = layout.segmentLength[w];
    const double diameter = d.wires[w - 1].diameter;
    if (wavelength > 0 && segment > kLongestSegmentWavelengths * wavelength) {
      findings.push_back({wire, " of " + metres(segment) + " are longer than 0.1 wavelength (" +
                                    metres(kLongestSegmentWavelengths * wavelength) + " at " +
                                    standardNumberTrimmed(highestFrequencyMHz) + " MHz)"});
    }
    if (segment < kShortestSegmentDiameters * diameter) {
      findings.push_back({wire, " of " + metres(segment) +
                                    " are shorter than twice its diameter (" + metres(diameter) +
                                    ")"});
    }
    for (const int joined : layout.connection[w]) {
      const int other = std::abs(joined);
      // 0 open, the wire's own number on the ground, else an earlier wire joined here.
      if (joined == 0 || other < 1 || std::size_t(other) >= w) continue;
      const double otherSegment = layout.segmentLength[std::size_t(other)];
      const double longer = std::max(segment, otherSegment),
                   shorter = std::min(segment, otherSegment);
      // Works whichever wire has the longer segments: 1 m against 0.15 m is noted because 1 > 5 *
      // 0.15 = 0.75. A zero length is left out, as it has no ratio.
      if (shorter > 0 && longer > kLargestJoinedRatio * shorter) {
        findings.push_back({wire,
                            "wire " + std::to_string(w) + " joins wire " + std::to_string(other) +
                                " with segments of " + metres(segment) + " against " +
                                metres(otherSegment) + " (more than 5 : 1)",
                            true});
      }
    }
  }
  // Consecutive wires with the same finding (the wires of a helix or an arc) as one note.
  std::vector<std::string> notes;
  for (std::size_t i = 0; i < findings.size();) {
    const Finding& f = findings[i];
    if (f.joined) {
      notes.push_back(f.rest);
      ++i;
      continue;
    }
    std::size_t last = i;
    // A run grows while the wire numbers follow each other and the wording is identical, so
    // lengths count as equal when they print alike. Wires 4, 5 and 6 become "wires 4 to 6", two
    // wires "4 and 5". Findings on joints stay separate because each names its own pair.
    while (last + 1 < findings.size() && !findings[last + 1].joined &&
           findings[last + 1].wire == findings[last].wire + 1 && findings[last + 1].rest == f.rest)
      ++last;
    if (last == i) {
      notes.push_back("wire " + std::to_string(f.wire) + ": its segments" + f.rest);
    } else {
      std::string rest = f.rest;
      // Only the diameter finding contains these words; its three letters "its" become "their" to
      // suit several wires.
      if (const std::size_t its = rest.find("its diameter"); its != std::string::npos)
        rest.replace(its, 3, "their");
      notes.push_back("wires " + std::to_string(f.wire) + (last == i + 1 ? " and " : " to ") +
                      std::to_string(findings[last].wire) + ": their segments" + rest);
    }
    i = last + 1;
  }
  return notes;
}

// Tries factors 2.00, 1.95 and so on down to 1.00 and returns the first whose layout stays within
// maxPulses. A wire of 10 segments gets 15 at factor 1.5. The last step returns the given
// segmentation even if that exceeds the limit, so the caller must compare pulse counts to see
// whether anything was refined.
description::AntennaDescription refinedSegmentation(const description::AntennaDescription& d,
                                                    int maxPulses) {
  for (int step = 0; step <= 20; ++step) {
    const double factor = 2.0 - 0.05 * step;
    description::AntennaDescription refined = d;
    for (auto& wire : refined.wires) {
      wire.segments =
          std::max(wire.segments, static_cast<int>(std::lround(wire.segments * factor)));
    }
    solver::PulseLayout layout = solver::buildPulseLayout(refined);
    if (layout.pulseCount <= maxPulses || step == 20) return refined;
  }
  return d;
}

// Pairs frequencies and sources by position and ignores any surplus in the longer list. A failure
// in either run is copied to that frequency's entry, the given run's text first, and rules out
// convergence.
ConvergenceReport compareSegmentations(const std::vector<FrequencyResult>& given,
                                       const std::vector<FrequencyResult>& refined, int pulsesGiven,
                                       int pulsesRefined, double thresholdPercent) {
  ConvergenceReport report;
  report.pulsesGiven = pulsesGiven;
  report.pulsesRefined = pulsesRefined;
  report.thresholdPercent = thresholdPercent;
  bool anyFailed = false;
  for (std::size_t k = 0; k < given.size() && k < refined.size(); ++k) {
    FrequencyConvergence f;
    f.frequencyMHz = given[k].frequencyMHz;
    f.failure = !given[k].failure.empty() ? given[k].failure : refined[k].failure;
    if (!f.failure.empty()) {
      anyFailed = true;
      report.frequencies.push_back(std::move(f));
      continue;
    }
    for (std::size_t s = 0; s < given[k].sources.size() && s < refined[k].sources.size(); ++s) {
      SourceChange change;
      change.source = static_cast<int>(s) + 1;
      change.given = {given[k].sources[s].resistance, given[k].sources[s].reactance};
      change.refined = {refined[k].sources[s].resistance, refined[k].sources[s].reactance};
      const double size = std::abs(change.given);
      // The change is the distance between the two complex impedances relative to the given one,
      // so resistance and reactance count together: 50 + j0 against 53 + j4 ohms is 100 * 5 / 50 =
      // 10 percent.
      change.changePercent = size > 0 ? 100 * std::abs(change.refined - change.given) / size : 0;
      // Needs its own flag because std::max keeps the earlier value when the new one is not a
      // number, and the largest change would not show it.
      if (!std::isfinite(change.changePercent)) anyFailed = true;
      report.largestChangePercent = std::max(report.largestChangePercent, change.changePercent);
      f.sources.push_back(change);
    }
    const float a = given[k].analysis.forwardGain, b = refined[k].analysis.forwardGain;
    // The gains are reported for comparison when both runs have one; they do not enter the
    // convergence verdict.
    f.gainKnown = a != farfield::kNotAvailable && b != farfield::kNotAvailable;
    if (f.gainKnown) {
      f.gainGiven = a;
      f.gainRefined = b;
      f.gainLabel = given[k].referenceLabel;
    }
    report.frequencies.push_back(std::move(f));
  }
  // An empty comparison does not count as converged, while a change exactly at the threshold does.
  report.converged =
      !anyFailed && !report.frequencies.empty() && report.largestChangePercent <= thresholdPercent;
  return report;
}

}  // namespace tarvo::batch
