/*
 * Checks the text lines and direction lines that annotateAnalysis makes from a sampled gain
 * pattern. Each case gives a gain function, which is sampled into a TraceStore and analysed
 * through AnalysisInputs. The first call fills the PatternAnalysis and raises the calculation
 * state from PatternValid to AnalysisValid. A later call with that state has to reuse the kept
 * results, so both objects must be passed on together.
 */
#include "farfield/analysis_annotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace tarvo::farfield {
namespace {

float distance(float a, float b) {
  // The shorter way round the circle: 350 and 10 differ by 340, which gives 20. Azimuth gains
  // built on it therefore agree at 0 and 360.
  const float d = std::fmod(std::fabs(a - b), 360.0f);
  return d > 180 ? 360 - d : d;
}

// Trace 0 sampled from a gain function over [start, stop] at the step.
TraceStore sampled(float start, float stop, float step, const std::function<float(float)>& gain) {
  TraceStore store;
  // Both ends of the range are sampled, so 0 to 360 in steps of 5 makes 73 points. Rounding keeps
  // a quotient slightly below a whole number from losing the last one.
  const int n = static_cast<int>(std::nearbyint((stop - start) / step + 1));
  store.recreate(n);
  // Samples are numbered from 1, hence p - 1 steps from the start.
  for (int p = 1; p <= n; ++p) {
    const float angle = start + static_cast<float>(p - 1) * step;
    store.sample(p, kFieldAngle, 0) = angle;
    store.sample(p, kFieldTotal, 0) = gain(angle);
  }
  return store;
}

struct AnnotationCase {
  const char* name;
  char plotType, groundType;
  float start, stop, step;
  std::function<float(float)> gain;
  std::vector<std::string> lines;
  std::vector<DirectionLine> directions;  // with the outer ring at 7 dBi
};

// A direction line ends at its gain less the outer ring: 6.5 - 7 = -0.5 for the first main lobe,
// and 3 dB lower for its beam edges. The last number tells after how many text lines it is drawn.
// Without a beamwidth or sidelobe, as in the omnidirectional case, only the main direction gets a
// line.
const AnnotationCase kCases[] = {
    {"elevation over ground",
     'E',
     'R',
     0,
     180,
     1,
     // Main lobe 6.5 dBi at 30 degrees, sidelobe -4 dBi at 120.
     [](float a) {
       // At 120 degrees the main lobe has fallen to 6.5 - 45 = -38.5 dBi, so the sidelobe stands
       // out as a separate peak. The -3 dB points lie 3 / 0.5 = 6 degrees either side of 30.
       return std::max(6.5f - 0.5f * std::fabs(a - 30), -4.0f - 0.25f * std::fabs(a - 120));
     },
     {"Gain: 6.500 dBi", "Takeoff: 30 deg", "Bmwidth: 12 deg", "-3dB: 24, 36 deg",
      "Slobe: -4.000 dBi", "Angle: 120 deg", "F/Slobe: 10.500 dB"},
     {{30, -100, -0.5f, 14, 2},
      {36, -100, -3.5f, 13, 4},
      {24, -100, -3.5f, 13, 4},
      {120, -100, -11, 11, 7}}},
    {"azimuth",
     'A',
     'F',
     0,
     360,
     5,
     // Main lobe 5 dBi at 90 degrees, back lobe -5 dBi at 270.
     [](float a) {
       // The slope of 0.2 dB per degree puts the -3 dB points 15 degrees either side of 90, on
       // samples of the 5 degree grid.
       return std::max(5.0f - 0.2f * distance(a, 90), -5.0f - 0.2f * distance(a, 270));
     },
     {"Gain: 5.000 dBi", "Angle: 90 deg", "F/B: 10.000 dB", "Bmwidth: 30 deg", "-3dB: 75, 105 deg",
      "Slobe: -5.000 dBi", "Angle: 270 deg", "F/Slobe: 10.000 dB"},
     {{90, -100, -2, 14, 3},
      {105, -100, -5, 13, 5},
      {75, -100, -5, 13, 5},
      {270, -100, -12, 11, 8}}},
    {"omnidirectional azimuth",
     'A',
     'F',
     0,
     360,
     10,
     [](float) { return 2.0f; },
     {"Gain: 2.000 dBi", "Angle: 0 deg", "F/Side: 0.000 dB", "Bmwidth: ?", "Slobe: < -100 dBi"},
     {{0, -100, -5, 14, 3}}},
};

TEST(AnalysisAnnotation, LinesAndDirectionLinesOfEachKindOfPattern) {
  for (const auto& c : kCases) {
    description::PatternSpec pattern;
    pattern.plotType = description::plotTypeFromLetter(c.plotType);
    pattern.stepSize = c.step;
    pattern.analysisResolution = c.step;
    pattern.rangeStart = c.start;
    pattern.rangeStop = c.stop;
    const TraceStore store = sampled(c.start, c.stop, c.step, c.gain);
    int freshFields = 0;
    // The callback counts requests for gains between the stored samples. None are needed when the
    // analysis resolution is no finer than the step.
    const AnalysisInputs search{store, pattern, {c.start, c.stop}, [&](float a) {
                                  ++freshFields;
                                  return c.gain(a);
                                }};
    const AnnotationInputs inputs{search, description::groundTypeFromLetter(c.groundType), "dBi",
                                  7.0f};
    PatternAnalysis analysis;
    CalcState calcState = CalcState::PatternValid;
    const AnalysisAnnotation first = annotateAnalysis(inputs, analysis, calcState);
    EXPECT_EQ(first.lines, c.lines) << c.name;
    EXPECT_EQ(calcState, CalcState::AnalysisValid) << c.name;
    EXPECT_FLOAT_EQ(first.patternMaximum, c.gain(analysis.forwardAngle)) << c.name;
    ASSERT_EQ(first.directionLines.size(), c.directions.size()) << c.name;
    for (std::size_t i = 0; i < c.directions.size(); ++i) {
      const DirectionLine& got = first.directionLines[i];
      const DirectionLine& want = c.directions[i];
      EXPECT_FLOAT_EQ(got.angleDeg, want.angleDeg) << c.name << " line " << i;
      EXPECT_FLOAT_EQ(got.fromDb, want.fromDb) << c.name << " line " << i;
      EXPECT_NEAR(got.toDb, want.toDb, 1e-5) << c.name << " line " << i;
      EXPECT_EQ(got.colour, want.colour) << c.name << " line " << i;
      EXPECT_EQ(got.afterLines, want.afterLines) << c.name << " line " << i;
    }
    EXPECT_EQ(freshFields, 0) << "the resolution equals the step: " << c.name;

    // Once analysed, the kept results give the same lines without searching again.
    PatternAnalysis kept = analysis;
    // This trace is flat at -50 and comes with no gain callback, so a new search could not arrive
    // at the expected lines.
    const TraceStore flat = sampled(c.start, c.stop, c.step, [](float) { return -50.0f; });
    const AnalysisInputs other{flat, pattern, {c.start, c.stop}, {}};
    const AnalysisAnnotation again = annotateAnalysis(
        {other, description::groundTypeFromLetter(c.groundType), "dBi", 7.0f}, kept, calcState);
    EXPECT_EQ(again.lines, c.lines) << c.name;
  }
}

TEST(AnalysisAnnotation, GainsAreShownAgainstTheReference) {
  description::PatternSpec pattern;
  pattern.plotType = description::PlotType::Azimuth;
  pattern.stepSize = 5;
  pattern.analysisResolution = 5;
  // The reference is taken off each absolute gain: 5 - 2 = 3 and -5 - 2 = -7. It cancels out in
  // differences between two gains.
  pattern.referenceDb = 2;
  const auto gain = [](float a) {
    return std::max(5.0f - 0.2f * distance(a, 90), -5.0f - 0.2f * distance(a, 270));
  };
  const TraceStore store = sampled(0, 360, 5, gain);
  const AnalysisInputs search{store, pattern, {0, 360}, gain};
  PatternAnalysis analysis;
  CalcState calcState = CalcState::PatternValid;
  const auto annotation = annotateAnalysis(
      {search, description::GroundType::FreeSpace, "dBref", 5.0f}, analysis, calcState);
  ASSERT_EQ(annotation.lines.size(), 8u);
  EXPECT_EQ(annotation.lines[0], "Gain: 3.000 dBref");
  EXPECT_EQ(annotation.lines[5], "Slobe: -7.000 dBref");
  EXPECT_EQ(annotation.lines[7], "F/Slobe: 10.000 dB") << "ratios do not depend on the reference";
}

}  // namespace
}  // namespace tarvo::farfield
