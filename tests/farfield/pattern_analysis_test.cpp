/*
 * Checks how a sampled pattern is reduced to forward gain, front ratios, beamwidth and sidelobe,
 * and how those become report lines. AnalysisRig samples an analytic gain function into trace 0
 * and hands the analysis the same function for fresh values, recording each angle asked for. Tests
 * thus see both the results and the path of the search. Steps called singly share one
 * PatternAnalysis: findMaximum has to fill it before findFrontRatios or findBeamwidth can use it.
 */
#include "farfield/pattern_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "description/number_text.h"

namespace tarvo::farfield {
namespace {

using description::ComputedRange;
using description::PatternSpec;

constexpr float kRadiansPerDegree = 0.01745329f;

// The cosine of 0 is exactly 1, which lets tests compare the gain at the peak of a lobe with
// EXPECT_EQ.
float cosDeg(float degrees) { return std::cos(degrees * kRadiansPerDegree); }

// A smooth lobe: peakDb at peakAngle, 20 dB lower opposite to it.
std::function<float(float)> lobe(float peakAngle, float peakDb) {
  // Captures by value, since the returned function outlives the arguments. The gain is 10 dB down
  // at 90 degrees from the peak and 3 dB down where the cosine is 0.7, about 45.6 degrees away.
  return [=](float x) { return peakDb + 10.0f * (cosDeg(x - peakAngle) - 1.0f); };
}

// Cardioid-like beam: field |cos x + 0.5|, 6 dBi forward at 0, nulls at 120 and 240, a
// back lobe 20 log10(3) = 9.542 dB down at 180.
float typicalBeam(float x) {
  // Dividing by 1.5, the field at 0 degrees, makes the forward gain exactly 6. At 180 degrees the
  // field is 0.5 / 1.5, a third.
  const float field = std::fabs(cosDeg(x) + 0.5f) / 1.5f;
  // The floor keeps the logarithm finite at the nulls, where the gain bottoms out at 6 - 100 = -94
  // dBi.
  return 6.0f + 20.0f * std::log10(std::max(field, 1e-5f));
}

// Trace 0 filled with a synthetic pattern over the computed range; fresh field values
// come from the same function and their angles are recorded.
struct AnalysisRig {
  PatternSpec pattern;
  ComputedRange range;
  TraceStore store;
  std::function<float(float)> gain;
  // Angles of fresh field values in the order asked for. Filling the store calls gain directly, so
  // the list is empty until an analysis runs.
  std::vector<float> evaluated;

  AnalysisRig(char plotType, float start, float stop, float step, float resolution,
              std::function<float(float)> pattern_gain)
      : gain(std::move(pattern_gain)) {
    pattern.plotType = description::plotTypeFromLetter(plotType);
    pattern.fixedAngle = 0;
    pattern.rangeMode = 'P';
    pattern.rangeStart = start;
    pattern.rangeStop = stop;
    pattern.stepSize = step;
    pattern.analysisResolution = resolution;
    // Needs the pattern fields set above; the sample count and the stored angles then follow from
    // the computed range, not from start and stop as passed.
    range = description::computedRange(pattern);
    const int n = static_cast<int>(roundEven((range.stop - range.start) / step + 1.0f));
    store.recreate(n);
    for (int p = 1; p <= n; ++p) {
      // Angles are stored as they run and are not folded at 360: a range of 30 to 390 ends with a
      // sample at 390.
      const float angle = range.start + static_cast<float>(p - 1) * step;
      store.sample(p, kFieldAngle, 0) = angle;
      store.sample(p, kFieldTotal, 0) = gain(angle);
    }
  }
  // The lambda points back to the rig, so the rig must outlive the inputs. Each call takes up the
  // pattern as it is now, and all calls append to the same evaluated list.
  AnalysisInputs inputs() {
    return AnalysisInputs{store, pattern, range, [this](float x) {
                            evaluated.push_back(x);
                            return gain(x);
                          }};
  }
  std::vector<std::string> report(
      const PatternAnalysis& analysis,
      description::GroundType groundType = description::GroundType::FreeSpace) {
    return analysisReportLines(AnalysisReportInputs{analysis, pattern, groundType, 14.2f, "dBi"});
  }
};

// Removes the rounding noise of angles reached by adding fractions of a step, so that whole lists
// can be compared with exact numbers.
std::vector<float> rounded(const std::vector<float>& angles) {
  std::vector<float> out;
  for (float a : angles) out.push_back(std::nearbyint(a * 1000.0f) / 1000.0f);
  return out;
}

TEST(PatternAnalysis, TypicalBeamReport) {
  AnalysisRig rig('A', 0, 360, 5, 1, typicalBeam);
  const PatternAnalysis analysis = analysePattern(rig.inputs());
  EXPECT_EQ(analysis.forwardAngle, 0.0f);
  // The beam is 3 dB down at about 55.8 degrees: -2.9 dB at 55 and -3.02 dB at 56. The lower edge
  // mirrors this across 0 as 360 - 56 = 304, and the width goes through 0: 56 - 304 + 360 = 112.
  EXPECT_EQ(analysis.lowerEdge, 304.0f);
  EXPECT_EQ(analysis.upperEdge, 56.0f);
  EXPECT_EQ(analysis.beamwidth, 112.0f);
  EXPECT_EQ(analysis.sidelobeAngle, 180.0f);
  const std::vector<std::string> expected = {
      "         -------------- PATTERN ANALYSIS --------------",
      "",
      "Frequency = 14.2 MHz.",
      "",
      "          Azimuth Pattern        Elevation angle = 0 deg.",
      "",
      "          Forward gain:          6.000 dBi",
      "",
      "          Main lobe angle:       0 deg.",
      "          Front/back ratio:      9.542 dB",
      "          Beamwidth:             112 deg.",
      "",
      "          -3 dB at:              304 and 56 deg.",
      "",
      "          Major sidelobe:        -3.542 dBi",
      "          Sidelobe angle:        180 deg.",
      "          Front/sidelobe ratio:  9.542 dB",
  };
  EXPECT_EQ(rig.report(analysis), expected);
}

TEST(PatternAnalysis, OmnidirectionalPattern) {
  // Equal samples, and samples that differ by less than the 1e-4 dB tie margin.
  const std::function<float(float)> patterns[] = {
      [](float) { return 2.0f; },
      [](float x) { return 2.0f + 5e-5f * (1.0f - cosDeg(x - 30.0f)) / 2.0f; }};
  // Resolution 5 equals the step and leaves the samples as they are; resolution 1 adds the
  // refinement, which must not drift off the first sample either.
  for (float resolution : {5.0f, 1.0f}) {
    for (const auto& gain : patterns) {
      AnalysisRig rig('A', 30, 390, 5, resolution, gain);
      const PatternAnalysis a = analysePattern(rig.inputs());
      EXPECT_EQ(a.forwardGain, 2.0f);
      EXPECT_EQ(a.forwardAngle, 30.0f) << "the first sample wins";
      EXPECT_NEAR(a.frontBack, 0.0f, 1e-4f);
      EXPECT_NEAR(a.frontSide, 0.0f, 1e-4f);
      // Neither pattern ever falls 3 dB below its maximum, so there are no edges and hence no
      // width.
      EXPECT_EQ(a.beamwidth, kNotAvailable);
      EXPECT_EQ(a.lowerEdge, kNotAvailable);
      EXPECT_EQ(a.upperEdge, kNotAvailable);
    }
    AnalysisRig rig('A', 30, 390, 5, resolution, patterns[0]);
    const PatternAnalysis a = analysePattern(rig.inputs());
    EXPECT_EQ(a.sidelobeGain, kNoSidelobe);
    const std::vector<std::string> lines = rig.report(a);
    // Four lines fewer than the full report of 17: without edges the blank and the -3 dB line are
    // dropped, and without a sidelobe its angle and ratio.
    ASSERT_EQ(lines.size(), 13u) << resolution;
    EXPECT_EQ(lines[9], "          Front/side ratio:      0.000 dB");
    EXPECT_EQ(lines[10], "          Beamwidth:             Not able to calculate");
    EXPECT_EQ(lines[11], "");
    EXPECT_EQ(lines[12],
              "          Major sidelobe:        Less than -100 dBi, or unable to calculate");
  }
}

TEST(PatternAnalysis, BackDirectionOutsideAPartialRange) {
  struct Case {
    float start, stop, frontSide;
  };
  // The lobe points at 45, so its back is at 225 and its sides are at 135 and 315. In the second
  // range 315 is the first sample and 135 is stored as 495, the last, so a side is found only if
  // whole turns are allowed for. Both sides are 10 dB down.
  const Case cases[] = {
      {0, 90, kNotAvailable},  // back 225, sides 135 and 315 all outside
      {-45, 135, 10.0f},       // computed 315..495: back 225 outside, both sides inside
  };
  for (const Case& c : cases) {
    AnalysisRig rig('A', c.start, c.stop, 5, 5, lobe(45, 8));
    const PatternAnalysis a = analysePattern(rig.inputs());
    EXPECT_EQ(a.forwardAngle, 45.0f) << c.start;
    EXPECT_EQ(a.forwardGain, 8.0f) << c.start;
    EXPECT_EQ(a.frontBack, kNotAvailable) << c.start;
    EXPECT_NEAR(a.frontSide, c.frontSide, 1e-4f) << c.start;
    const std::vector<std::string> lines = rig.report(a);
    // Index 9 holds the ratio line when there is one. With no ratio at all the beamwidth line
    // moves up into its place.
    EXPECT_EQ(lines.at(9).find("Front/back"), std::string::npos);
    if (c.frontSide == kNotAvailable) {
      EXPECT_EQ(lines.at(9).substr(0, 20), "          Beamwidth:") << "no ratio line";
    } else {
      EXPECT_EQ(lines.at(9), "          Front/side ratio:      10.000 dB");
    }
  }
}

TEST(PatternAnalysis, RatiosAreCapped) {
  // Opposite the lobe the formula gives 10 - 120 = -110, held at -99.99. The difference of 109.99
  // dB is then capped at 99.99.
  AnalysisRig rig('A', 0, 360, 5, 5,
                  [](float x) { return std::max(10.0f + 60.0f * (cosDeg(x) - 1.0f), -99.99f); });
  const PatternAnalysis a = analysePattern(rig.inputs());
  EXPECT_FLOAT_EQ(a.frontBack, 99.99f);
  EXPECT_EQ(rig.report(a).at(9), "          Front/back ratio:      99.990 dB");
}

TEST(PatternAnalysis, ForwardAngleRoundingTo360IsShownAs0) {
  // Samples at 0.6, 5.6, ... 360.6; the climb wraps below 0.6 to 359.6.
  AnalysisRig rig('A', 0.6f, 360.6f, 5, 1, lobe(359.8f, 3));
  PatternAnalysis a;
  // From the sample at 0.6 one step of 1 down leads to -0.4, that is 359.6, only 0.2 from the
  // peak; the next, 358.6, is lower again. Rounding 359.6 to a whole degree gives 360, which must
  // come out as 0.
  findMaximum(rig.inputs(), rig.range.start, rig.range.stop, a);
  EXPECT_NEAR(a.forwardAngleUnrounded, 359.6f, 1e-3f);
  EXPECT_EQ(a.forwardAngle, 0.0f);
  EXPECT_EQ(rig.report(a).at(8), "          Main lobe angle:       0 deg.");
}

TEST(PatternAnalysis, RefinementAtTheAnalysisResolution) {
  {
    AnalysisRig rig('A', 0, 360, 5, 5, lobe(12, 4));
    const PatternAnalysis a = analysePattern(rig.inputs());
    // The sample at 10 is 2 degrees from the peak and the one at 15 is 3 degrees away, so 10 wins
    // and stays unrefined.
    EXPECT_EQ(a.forwardAngle, 10.0f);
    EXPECT_TRUE(rig.evaluated.empty()) << "a resolution equal to the step computes no field";
  }
  AnalysisRig rig('A', 0, 360, 5, 1, lobe(12, 4));
  PatternAnalysis a;
  findMaximum(rig.inputs(), rig.range.start, rig.range.stop, a);
  // Down once (not higher), then up in fifth-steps until the first point not higher.
  EXPECT_EQ(rounded(rig.evaluated), (std::vector<float>{9, 11, 12, 13}));
  EXPECT_EQ(a.forwardAngle, 12.0f);
  EXPECT_FLOAT_EQ(a.forwardGain, rig.gain(12));
  // The coarse sample angle is kept beside the refined one; refinement moves only the forward
  // angle.
  EXPECT_EQ(a.sampleMaxAngle, 10.0f);

  // Cleared so that front() below is the first angle asked for by findFrontRatios, not a leftover
  // of the climb.
  rig.evaluated.clear();
  findFrontRatios(rig.inputs(), a);
  ASSERT_FALSE(rig.evaluated.empty());
  // The back direction is 12 + 180 = 192, which lies between the 5-degree samples and therefore
  // needs a fresh value.
  EXPECT_NEAR(rig.evaluated.front(), 192.0f, 1e-3f) << "fresh value at the back direction";
  EXPECT_FLOAT_EQ(a.frontBack, a.forwardGain - rig.gain(192));
}

TEST(PatternAnalysis, MaximumAtTheStartOfAPartialRangeClimbsUpward) {
  AnalysisRig rig('A', 0, 90, 5, 1, lobe(2, 0));
  PatternAnalysis a;
  findMaximum(rig.inputs(), rig.range.start, rig.range.stop, a);
  // The maximum sample is the range start, and a partial range does not wrap, so no value below 0
  // is asked for. The climb goes 1, 2 and stops at 3, the first that is not higher.
  EXPECT_EQ(rounded(rig.evaluated), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(a.forwardAngle, 2.0f);
}

TEST(PatternAnalysis, SidelobeStillRisingAtTheRangeEndIsNotReported) {
  // Main lobe 10 dBi at 20 (-20 at 0), minimum -10 at 60, a second lobe of 5 at 100. The
  // range end lies above the range start, so the step that jumps from the end back to the
  // start sees a fall after a rise.
  auto gain = [](float x) {
    // The straight pieces meet at their ends, 10 at 20 degrees, -10 at 60 and 5 at 100, so the
    // only peaks are the two intended lobes.
    if (x < 20) return -20.0f + 1.5f * x;
    if (x < 60) return 10.0f - 0.5f * (x - 20.0f);
    if (x < 100) return -10.0f + 0.375f * (x - 60.0f);
    return 5.0f - 0.5f * (x - 100.0f);
  };
  struct Case {
    float stop, sidelobeGain, sidelobeAngle;
  };
  // With the stop at 100 the second lobe is still rising at the last sample, so no peak is
  // confirmed. With the stop at 120 the gain falls to -5, and the lobe is reported at 100.
  const Case cases[] = {{100, kNoSidelobe, kNoSidelobe}, {120, 5.0f, 100.0f}};
  for (const Case& c : cases) {
    AnalysisRig rig('A', 0, c.stop, 5, 1, gain);
    const PatternAnalysis a = analysePattern(rig.inputs());
    EXPECT_EQ(a.forwardAngle, 20.0f);
    EXPECT_NEAR(a.sidelobeGain, c.sidelobeGain, 1e-4f) << c.stop;
    EXPECT_EQ(a.sidelobeAngle, c.sidelobeAngle) << c.stop;
  }
}

TEST(PatternAnalysis, MissingEdgeStaysUnavailableWithAnyResolution) {
  // Resolution 3 does not divide 100: the marker must not be rounded into an angle.
  AnalysisRig rig('A', 0, 90, 5, 3, lobe(10, 0));
  const PatternAnalysis a = analysePattern(rig.inputs());
  EXPECT_EQ(a.lowerEdge, kNotAvailable);
  // The exact edges are about 45.6 degrees either side of 10. The upper one, 55.6, becomes 57, a
  // multiple of the resolution 3; the lower one would be at -35.6, outside the range. A width
  // needs both edges, yet the report still prints the one found.
  EXPECT_EQ(a.upperEdge, 57.0f);
  EXPECT_EQ(a.beamwidth, kNotAvailable);
  const std::vector<std::string> lines = rig.report(a);
  EXPECT_EQ(lines.at(9), "          Beamwidth:             Not able to calculate");
  EXPECT_EQ(lines.at(11), "          -3 dB at:              57 deg.");
}

TEST(PatternAnalysis, BeamwidthSearchEndsWhenItComesBackToTheMaximum) {
  AnalysisRig rig('A', 0, 360, 5, 1, [](float x) { return cosDeg(x); });  // 2 dB ripple
  PatternAnalysis a = analysePattern(rig.inputs());
  EXPECT_EQ(a.beamwidth, kNotAvailable);
  // Extremes that claim a deeper minimum (as after another range's search) still end.
  a.sampleMinGain = a.sampleMaxGain - 10.0f;
  // The altered minimum claims a drop of 10 dB that the ripple lacks, so a glance at the extremes
  // can no longer rule out a -3 dB point. The search has to walk round and stop by itself, or this
  // call would never return.
  findBeamwidth(rig.inputs(), a);
  EXPECT_EQ(a.lowerEdge, kNotAvailable);
  EXPECT_EQ(a.upperEdge, kNotAvailable);
  EXPECT_EQ(a.beamwidth, kNotAvailable);
}

TEST(PatternAnalysis, ReportWithReferenceAndTakeoffAngle) {
  // Filled by hand, as only the report text is tested. The reference of 2 dBi is taken from both
  // gains, 6 to 4 and -6 to -8, while their ratio remains 12 dB.
  PatternAnalysis a;
  a.forwardGain = 6;
  a.forwardAngle = 15;
  a.frontBack = 20;  // not shown for a takeoff angle
  a.beamwidth = 20;
  a.lowerEdge = 5;
  a.upperEdge = 25;
  a.sidelobeGain = -6;
  a.sidelobeAngle = 60;
  PatternSpec pattern;
  pattern.plotType = description::PlotType::Elevation;
  pattern.fixedAngle = 90;
  pattern.referenceDb = 2;
  const std::vector<std::string> expected = {
      "         -------------- PATTERN ANALYSIS --------------",
      "",
      "Frequency = 7.1 MHz.",
      "",
      "          Elevation Pattern      Azimuth angle = 90 deg.",
      "",
      "          Forward gain:          4.000 dBref   (Ref = 2 dBi)",
      "",
      "          Takeoff angle:         15 deg.",
      "          Beamwidth:             20 deg.",
      "",
      "          -3 dB at:              5 and 25 deg.",
      "",
      "          Major sidelobe:        -8.000 dBref",
      "          Sidelobe angle:        60 deg.",
      "          Front/sidelobe ratio:  12.000 dB",
  };
  // An elevation pattern over real ground reports a takeoff angle and leaves out the front/back
  // ratio, although frontBack is set; free space brings both back below.
  EXPECT_EQ(analysisReportLines({a, pattern, description::GroundType::Real, 7.1f, "dBref"}),
            expected);

  // Over free space an elevation pattern has a main lobe angle and its ratio.
  const std::vector<std::string> freeSpace =
      analysisReportLines({a, pattern, description::GroundType::FreeSpace, 7.1f, "dBref"});
  EXPECT_EQ(freeSpace.at(8), "          Main lobe angle:       15 deg.");
  EXPECT_EQ(freeSpace.at(9), "          Front/back ratio:      20.000 dB");
}

TEST(PatternAnalysis, AResolutionBelowTheSmallestTheEntryTakesIsNotRefined) {
  // 1.18e-38 would make the refinement count beyond any integer; 1.7e-7 would take
  // millions of field computations.
  for (const float resolution : {1.18e-38f, 1.7e-7f}) {
    // The samples are laid out by the step of 5, so the store is ordinary and only the refinement
    // meets the tiny resolution.
    AnalysisRig rig('A', 0, 360, 5, resolution, typicalBeam);
    const PatternAnalysis analysis = analysePattern(rig.inputs());
    EXPECT_TRUE(rig.evaluated.empty()) << resolution;
    // The analysis gives no result at all instead of falling back to the unrefined samples, which
    // do hold a maximum of 6 dBi.
    EXPECT_EQ(analysis.forwardGain, kNotAvailable) << resolution;
    EXPECT_EQ(analysis.beamwidth, kNotAvailable) << resolution;
  }
}

TEST(PatternAnalysis, AStepFarAboveTheResolutionWalksBackAtMostAFullCircle) {
  // One step of 1e30 degrees over the range: the walk back is bounded, not cast from 1e32.
  AnalysisRig rig('A', 0, 360, 90, 0.5f, typicalBeam);
  // Set only after the constructor has stored five samples at the step of 90, because a store
  // sized from 1e30 would not hold this pattern. The inputs made next therefore combine ordinary
  // samples with the huge step.
  rig.pattern.stepSize = 1e30f;
  const PatternAnalysis analysis = analysePattern(rig.inputs());
  // Dividing the step by the resolution gives 2e30 refinement steps, more than any integer type
  // holds. The bound of 131072 evaluations shows that the walk was limited before that count was
  // used.
  EXPECT_LE(rig.evaluated.size(), 4u * 32768u);
  EXPECT_TRUE(std::isfinite(analysis.forwardGain));
}

}  // namespace
}  // namespace tarvo::farfield
