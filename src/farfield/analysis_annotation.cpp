/*
 * Turns the results of the pattern searches into display text and plot lines in one pass, in the
 * order main lobe, front ratio, beamwidth, sidelobe. Each search fills the caller's
 * PatternAnalysis just before its values are read, and is skipped when the state says they are
 * still valid. Text and direction lines grow together, because each direction line records how
 * many text lines precede it.
 */
#include "farfield/analysis_annotation.h"

#include <cmath>

#include "description/number_text.h"

namespace tarvo::farfield {

namespace {

constexpr float kRatioThreshold = 0.01f;
constexpr float kEdgeDrop = 3.0f;
constexpr int kMainLobeColour = 14;
constexpr int kEdgeColour = 13;
constexpr int kSidelobeColour = 11;

std::string fixed(float x) { return trimText(formatFixed(x, 3, 4)); }

}  // namespace

AnalysisAnnotation annotateAnalysis(const AnnotationInputs& inputs, PatternAnalysis& analysis,
                                    CalcState& calcState) {
  const AnalysisInputs& search = inputs.analysis;
  const float ref = search.pattern.referenceDb;
  const bool searching = calcState != CalcState::AnalysisValid;
  AnalysisAnnotation out;
  auto& lines = out.lines;

  if (searching) findMaximum(search, search.range.start, search.range.stop, analysis);
  const float gain = analysis.forwardGain;
  out.patternMaximum = gain;
  // Only the printed gain is taken relative to the reference: 7.5 dBi with a reference of 2.15
  // prints from 5.35, while patternMaximum stays 7.5.
  lines.push_back("Gain: " + fixed(gain - ref) + " " + inputs.unitLabel);

  const bool takeoff = search.pattern.plotType == description::PlotType::Elevation &&
                       inputs.groundType != description::GroundType::FreeSpace;
  lines.push_back(std::string(takeoff ? "Takeoff:" : "Angle:") +
                  standardNumber(analysis.forwardAngle) + " deg");
  // A takeoff plot has no ratio line, and its front ratio fields in `analysis` are left untouched.
  if (!takeoff) {
    if (searching) findFrontRatios(search, analysis);
    // A ratio within 0.01 dB of zero, on either side, counts as none, so 0.005 gives the F/Side
    // line instead.
    if (analysis.frontBack != kNotAvailable && std::fabs(analysis.frontBack) > kRatioThreshold) {
      lines.push_back("F/B: " + fixed(analysis.frontBack) + " dB");
    } else {
      lines.push_back("F/Side: " + fixed(analysis.frontSide) + " dB");
    }
  }
  const float ring = inputs.currentOuterRing;
  // Levels count from the outer ring: a gain of 7 with the ring at 10 ends the line at -3.
  out.directionLines.push_back({analysis.forwardAngle, -100.0f, gain - ring, kMainLobeColour,
                                static_cast<int>(lines.size())});

  if (searching) findBeamwidth(search, analysis);
  if (analysis.beamwidth != kNotAvailable) {
    lines.push_back("Bmwidth:" + standardNumber(analysis.beamwidth) + " deg");
    lines.push_back("-3dB:" + standardNumber(analysis.lowerEdge) + "," +
                    standardNumber(analysis.upperEdge) + " deg");
  } else {
    lines.push_back("Bmwidth: ?");
    // A negative edge means not found, whereas 0 is a real angle. With both missing, no -3dB line
    // follows.
    if (analysis.lowerEdge >= 0 || analysis.upperEdge >= 0) {
      const float edge = analysis.lowerEdge < 0 ? analysis.upperEdge : analysis.lowerEdge;
      lines.push_back("-3dB:" + standardNumber(edge) + " deg");
    }
  }
  // With the figures above, the edge lines end at -6.
  for (float edge : {analysis.upperEdge, analysis.lowerEdge}) {
    if (edge >= 0)
      out.directionLines.push_back(
          {edge, -100.0f, gain - ring - kEdgeDrop, kEdgeColour, static_cast<int>(lines.size())});
  }

  if (searching) findSidelobe(search, analysis);
  if (analysis.sidelobeGain <= kNotAvailable) {
    lines.push_back("Slobe: < -100 dBi");
  } else {
    lines.push_back("Slobe: " + fixed(analysis.sidelobeGain - ref) + " " + inputs.unitLabel);
    lines.push_back("Angle:" + standardNumber(analysis.sidelobeAngle) + " deg");
    // Both gains are in dBi, so the reference cancels out and is not subtracted here.
    lines.push_back("F/Slobe: " + fixed(gain - analysis.sidelobeGain) + " dB");
    out.directionLines.push_back({analysis.sidelobeAngle, -100.0f, analysis.sidelobeGain - ring,
                                  kSidelobeColour, static_cast<int>(lines.size())});
  }
  // Set last, so an exception on the way leaves the searches to be run again.
  calcState = CalcState::AnalysisValid;
  return out;
}

}  // namespace tarvo::farfield
