#pragma once
// Analysis of the current pattern (trace 0 of the pattern store): forward gain and its
// direction, front/back or front/side ratio, -3 dB beamwidth, major sidelobe; refined
// with fresh field computations when the analysis resolution is finer than the step.
#include <functional>
#include <string>
#include <vector>

#include "description/antenna_description.h"
#include "description/derived_values.h"
#include "farfield/trace_store.h"

namespace tarvo::farfield {

inline constexpr float kNotAvailable = -100.0f;
inline constexpr float kNoSidelobe = -250.0f;

struct PatternAnalysis {
  float sampleMaxGain = kNotAvailable, sampleMaxAngle = kNotAvailable;
  float sampleMinGain = kNotAvailable, sampleMinAngle = kNotAvailable;
  float forwardGain = kNotAvailable;
  float forwardAngle = kNotAvailable;  // rounded to the resolution; 360 becomes 0
  float forwardAngleUnrounded = kNotAvailable;
  float frontBack = kNotAvailable, frontSide = kNotAvailable;
  float beamwidth = kNotAvailable, lowerEdge = kNotAvailable, upperEdge = kNotAvailable;
  float sidelobeGain = kNoSidelobe, sidelobeAngle = kNoSidelobe;
};

// What the searches read: the stored samples of trace 0 and the pattern settings.
struct AnalysisInputs {
  const TraceStore& store;
  const description::PatternSpec& pattern;  // step, resolution, range, reference
  description::ComputedRange range;         // S and E
  // Total gain in dBi at an angle, for the refinement at the analysis resolution.
  std::function<float(float angleDeg)> totalGainAt;
};

void findMaximum(const AnalysisInputs& inputs, float from, float to, PatternAnalysis& result);
void findFrontRatios(const AnalysisInputs& inputs, PatternAnalysis& result);
void findBeamwidth(const AnalysisInputs& inputs, PatternAnalysis& result);
void findSidelobe(const AnalysisInputs& inputs, PatternAnalysis& result);

// All four searches in order: forward gain over the pattern range, ratios, beamwidth,
// sidelobe.
PatternAnalysis analysePattern(const AnalysisInputs& inputs);

struct AnalysisReportInputs {
  const PatternAnalysis& analysis;
  const description::PatternSpec& pattern;
  description::GroundType groundType = description::GroundType::FreeSpace;
  float frequencyMHz = 0;
  std::string unitLabel = "dBi";  // "dBi" or "dBref"
};

// The "PATTERN ANALYSIS" report lines, line 1 first; lines not written are empty.
std::vector<std::string> analysisReportLines(const AnalysisReportInputs& inputs);

}  // namespace tarvo::farfield
