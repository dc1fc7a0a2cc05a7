#pragma once
// The analysis annotation of a plot: up to eight short lines (gain, angle, front/back or
// front/side ratio, beamwidth, -3 dB angles, sidelobe) and the direction lines the plot
// draws from its centre to the main lobe, the -3 dB edges and the sidelobe.
#include <string>
#include <vector>

#include "description/calc_state.h"
#include "farfield/pattern_analysis.h"

namespace tarvo::farfield {

using description::CalcState;

struct AnnotationInputs {
  const AnalysisInputs& analysis;  // trace 0, pattern settings, computed range, fresh gains
  description::GroundType groundType = description::GroundType::FreeSpace;
  std::string unitLabel = "dBi";
  float currentOuterRing = 0;  // dBi level of the plot's outer ring
};

// A line from the plot centre (-100 dB) to `toDb` decibels relative to the outer ring.
struct DirectionLine {
  float angleDeg = 0;
  float fromDb = -100.0f;
  float toDb = 0;
  int colour = 14;
  int afterLines = 0;  // drawn once this many text lines are out, as the texts go with them
};

struct AnalysisAnnotation {
  std::vector<std::string> lines;  // line 1 first
  std::vector<DirectionLine> directionLines;
  float patternMaximum = kNotAvailable;  // the forward gain, in dBi
};

// Runs the searches while the analysis is not valid (a repeated call reuses the kept
// results and gives the same lines); `calcState` is `AnalysisValid` afterwards.
AnalysisAnnotation annotateAnalysis(const AnnotationInputs& inputs, PatternAnalysis& analysis,
                                    CalcState& calcState);

}  // namespace tarvo::farfield
