#include "farfield/pattern_analysis.h"

#include <algorithm>
#include <cmath>

#include "description/number_text.h"

namespace tarvo::farfield {

namespace {

constexpr float kLevelDrop = 3.0f;
constexpr float kFullCircleSpan = 359.99f;
constexpr float kTieMargin = 1e-4f;
constexpr float kRatioCap = 99.99f;
constexpr float kRatioThreshold = 0.01f;
constexpr float kNoMinimumYet = 10000.0f;
constexpr float kNoDifferenceYet = 500.0f;
// Angles are stepped by repeated addition; an angle this small a fraction of the step
// beyond a range end still counts as the end itself.
constexpr float kEndTolerance = 1e-3f;

// Most points a climb or a walk back evaluates: a full circle at the finest resolution.
constexpr double kMostRefinedPoints = 32766;

float normalised(float angleDeg) { return description::wrapAngle360(angleDeg); }

// Points of `span` degrees at the resolution, plus `extra`, at most a full circle's.
int refinedPoints(float span, float resolution, int extra) {
  const double points = std::ceil(std::max(double(span), 0.0) / resolution);
  return static_cast<int>(std::min(points, kMostRefinedPoints)) + extra;
}

// Trace 0 seen through the pattern settings: samples by index or angle, fresh gains.
class SampledPattern {
 public:
  explicit SampledPattern(const AnalysisInputs& inputs)
      : inputs_(inputs),
        count_(inputs.store.empty() ? 0 : inputs.store.pointCount(0)),
        start_(inputs.range.start),
        stop_(inputs.range.stop),
        step_(inputs.pattern.stepSize),
        resolution_(inputs.pattern.analysisResolution) {}

  // A resolution below the smallest the AR entry takes (one read from a file) would
  // refine without end.
  bool usable() const {
    return count_ > 0 && step_ > 0 && resolution_ >= description::kSmallestAngleStep;
  }
  int count() const { return count_; }
  float start() const { return start_; }
  float stop() const { return stop_; }
  float step() const { return step_; }
  float resolution() const { return resolution_; }
  bool fullCircle() const { return stop_ - start_ > kFullCircleSpan; }
  // Fresh field values at the analysis resolution are used when it is finer than the step.
  bool refines() const { return resolution_ < step_ && static_cast<bool>(inputs_.totalGainAt); }

  // Sample index of an angle, kept within 1..n.
  int indexOf(float angleDeg) const {
    const long index = roundEven((angleDeg - start_) / step_ + 1.0f);
    return static_cast<int>(std::clamp<long>(index, 1, count_));
  }
  float angleOf(int index) const { return start_ + static_cast<float>(index - 1) * step_; }
  float gainOf(int index) const { return inputs_.store.sample(index, kFieldTotal, 0); }
  float storedGain(float angleDeg) const { return gainOf(indexOf(angleDeg)); }
  float freshGain(float angleDeg) const { return inputs_.totalGainAt(angleDeg); }

  // The stored sample whose angle is nearest (differences of 360 or more reduced by 360).
  float nearestStoredGain(float angleDeg) const {
    float bestDifference = kNoDifferenceYet;
    int bestIndex = 1;
    for (int i = 1; i <= count_; ++i) {
      float difference = std::fabs(angleOf(i) - angleDeg);
      if (difference >= 360.0f) difference -= 360.0f;
      if (difference == 0.0f) return gainOf(i);
      if (difference < bestDifference) {
        bestDifference = difference;
        bestIndex = i;
      }
    }
    return gainOf(bestIndex);
  }

  float gainForRatio(float angleDeg) const {
    return refines() ? freshGain(angleDeg) : nearestStoredGain(angleDeg);
  }

  bool inPattern(float angleDeg) const {
    if (start_ <= angleDeg && angleDeg <= stop_) return true;
    if (stop_ >= 360.0f) return angleDeg >= start_ || angleDeg <= normalised(stop_);
    return false;
  }

 private:
  const AnalysisInputs& inputs_;
  int count_;
  float start_, stop_, step_, resolution_;
};

struct Peak {
  float gain = kNotAvailable;
  float angle = kNotAvailable;         // normalised, unrounded
  float roundedAngle = kNotAvailable;  // at the resolution; 360 becomes 0
};

void findSampleExtremes(const SampledPattern& pattern, float from, float to,
                        PatternAnalysis& result) {
  float maxGain = kNotAvailable, maxAngle = kNotAvailable;
  float minGain = kNoMinimumYet, minAngle = kNotAvailable;
  for (int i = pattern.indexOf(from); i <= pattern.indexOf(to); ++i) {
    const float gain = pattern.gainOf(i);
    if (gain >= maxGain + kTieMargin) {
      maxGain = gain;
      maxAngle = pattern.angleOf(i);
    }
    if (gain <= minGain - kTieMargin) {
      minGain = gain;
      minAngle = pattern.angleOf(i);
    }
  }
  result.sampleMaxGain = maxGain;
  result.sampleMaxAngle = maxAngle;
  result.sampleMinGain = minAngle == kNotAvailable ? kNotAvailable : minGain;
  result.sampleMinAngle = minAngle;
}

// Climbs from the largest sample at the analysis resolution: first downwards, and only
// when the first point below is not higher, upwards; each climb stops at the first point
// that is not strictly higher. In a full circle the climb wraps, at most once around.
Peak climbFromSampleMaximum(const SampledPattern& pattern, float from, float to,
                            const PatternAnalysis& extremes) {
  Peak peak{extremes.sampleMaxGain, extremes.sampleMaxAngle};
  const float resolution = pattern.resolution();
  const float tolerance = resolution * kEndTolerance;
  const float span = pattern.fullCircle() ? 360.0f : to - from;
  const int maxPoints = refinedPoints(span, resolution, 2);

  float x = extremes.sampleMaxAngle;
  int evaluated = 0;
  bool climbUp = false;
  while (evaluated < maxPoints) {
    x -= resolution;
    if (x < from - tolerance) {
      if (!pattern.fullCircle()) {
        climbUp = evaluated == 0;
        break;
      }
      x += 360.0f;
    }
    const float gain = pattern.freshGain(x);
    ++evaluated;
    if (gain > peak.gain) {
      peak.gain = gain;
      peak.angle = x;
      continue;
    }
    climbUp = evaluated == 1;
    break;
  }
  if (climbUp) {
    // Restart at the sample itself, also when the range ends just below it.
    x = extremes.sampleMaxAngle;
    for (int upward = 0; upward < maxPoints; ++upward) {
      x += resolution;
      if (x > to + tolerance) {
        if (!pattern.fullCircle()) break;
        x -= 360.0f;
      }
      const float gain = pattern.freshGain(x);
      if (!(gain > peak.gain)) break;
      peak.gain = gain;
      peak.angle = x;
    }
  }
  return peak;
}

// Sample extremes over [from, to] (written to result), then the refined peak.
Peak findPeak(const SampledPattern& pattern, float from, float to, PatternAnalysis& result) {
  findSampleExtremes(pattern, from, to, result);
  if (result.sampleMaxAngle == kNotAvailable) return Peak{};
  Peak peak{result.sampleMaxGain, result.sampleMaxAngle};
  if (pattern.refines()) peak = climbFromSampleMaximum(pattern, from, to, result);
  peak.angle = normalised(peak.angle);
  peak.roundedAngle = roundToStep(peak.angle, pattern.resolution());
  if (peak.roundedAngle == 360.0f) peak.roundedAngle = 0.0f;
  return peak;
}

float cappedRatio(float forwardGain, float gain) { return std::min(forwardGain - gain, kRatioCap); }

// One -3 dB edge, walking from the largest sample down (direction -1) or up (+1) in
// steps until a sample is not above the level, then back towards the maximum at the
// analysis resolution while the fresh gain stays below the level. The nearer of the last
// two points to the level is the edge. kNotAvailable when the walk leaves a partial range
// or comes back to the maximum in a full circle.
float findEdge(const SampledPattern& pattern, const PatternAnalysis& result, float level,
               int direction) {
  const float step = pattern.step();
  const float tolerance = step * kEndTolerance;
  float x = result.sampleMaxAngle, gain = result.sampleMaxGain;
  float previousAngle = x, previousGain = gain;
  for (int steps = 0;; ++steps) {
    if (steps >= pattern.count()) return kNotAvailable;
    previousAngle = x;
    previousGain = gain;
    x += static_cast<float>(direction) * step;
    if (direction < 0 && x < pattern.start() - tolerance) {
      if (!pattern.fullCircle()) return kNotAvailable;
      x += 360.0f;
    }
    if (direction > 0 && x > pattern.stop() + tolerance) {
      if (!pattern.fullCircle()) return kNotAvailable;
      x -= 360.0f;
    }
    gain = pattern.storedGain(x);
    if (gain <= level) break;
  }
  if (pattern.refines()) {
    // The sample one step back is above the level, so this ends within about one step.
    const int maxPoints = refinedPoints(step, pattern.resolution(), 1);
    for (int walked = 0; walked < maxPoints; ++walked) {
      previousAngle = x;
      previousGain = gain;
      x -= static_cast<float>(direction) * pattern.resolution();
      gain = pattern.freshGain(x);
      if (!(gain < level)) break;
    }
  }
  const float edge = std::fabs(level - previousGain) < std::fabs(level - gain) ? previousAngle : x;
  return normalised(edge);
}

int slopeSign(float difference) {
  if (difference > 0) return 1;
  if (difference < 0) return -1;
  return 0;
}

std::string fixedText(float value) { return trimText(formatFixed(value, 3, 4)); }

}  // namespace

void findMaximum(const AnalysisInputs& inputs, float from, float to, PatternAnalysis& result) {
  const SampledPattern pattern(inputs);
  Peak peak;
  if (pattern.usable()) peak = findPeak(pattern, from, to, result);
  result.forwardGain = peak.gain;
  result.forwardAngleUnrounded = peak.angle;
  result.forwardAngle = peak.roundedAngle;
}

void findFrontRatios(const AnalysisInputs& inputs, PatternAnalysis& result) {
  const SampledPattern pattern(inputs);
  result.frontBack = kNotAvailable;
  result.frontSide = kNotAvailable;
  if (!pattern.usable() || result.forwardAngleUnrounded == kNotAvailable) return;
  const float forwardGain = result.forwardGain;
  const float forwardAngle = result.forwardAngleUnrounded;

  const float back = normalised(forwardAngle - 180.0f);
  if (pattern.inPattern(back)) {
    result.frontBack = cappedRatio(forwardGain, pattern.gainForRatio(back));
  }
  if (result.frontBack != kNotAvailable && std::fabs(result.frontBack) > kRatioThreshold) return;

  for (float side : {normalised(forwardAngle - 90.0f), normalised(forwardAngle + 90.0f)}) {
    if (!pattern.inPattern(side)) continue;
    const float ratio = cappedRatio(forwardGain, pattern.gainForRatio(side));
    if (result.frontSide == kNotAvailable || ratio < result.frontSide) result.frontSide = ratio;
  }
}

void findBeamwidth(const AnalysisInputs& inputs, PatternAnalysis& result) {
  const SampledPattern pattern(inputs);
  result.beamwidth = result.lowerEdge = result.upperEdge = kNotAvailable;
  if (!pattern.usable() || result.sampleMaxAngle == kNotAvailable) return;
  const float level = result.sampleMaxGain - kLevelDrop;
  if (result.sampleMinGain > level) return;  // the pattern never falls 3 dB

  // The marker is tested before rounding, so that a resolution that does not divide 100
  // cannot turn it into an angle.
  const float resolution = pattern.resolution();
  const float lower = findEdge(pattern, result, level, -1);
  const float upper = findEdge(pattern, result, level, +1);
  result.lowerEdge = lower == kNotAvailable ? kNotAvailable : roundToStep(lower, resolution);
  result.upperEdge = upper == kNotAvailable ? kNotAvailable : roundToStep(upper, resolution);
  if (lower == kNotAvailable || upper == kNotAvailable) return;
  float width = result.upperEdge - result.lowerEdge;
  if (width < 0) width += 360.0f;
  result.beamwidth = roundToStep(width, resolution);
}

void findSidelobe(const AnalysisInputs& inputs, PatternAnalysis& result) {
  const SampledPattern pattern(inputs);
  result.sidelobeGain = result.sidelobeAngle = kNoSidelobe;
  if (!pattern.usable() || result.sampleMaxAngle == kNotAvailable) return;
  const float step = pattern.step();
  const float maximumAngle = result.sampleMaxAngle;

  // Walks once around from the maximum, sample by sample, noting the highest local
  // maximum. Passing the end of a partial range jumps to its start; the point at the end
  // is then not taken as a local maximum.
  float x = maximumAngle, gain = result.sampleMaxGain;
  int slope = -1;
  float best = kNoSidelobe, bestAngle = kNoSidelobe;
  const int maxSteps = 2 * pattern.count() + 4;
  for (int k = 1; k <= maxSteps; ++k) {
    const float previousAngle = x, previousGain = gain;
    const int previousSlope = slope;
    x += step;
    bool endJustPassed = false;
    if (x - pattern.stop() > step / 2.0f) {
      if (pattern.fullCircle()) {
        x -= 360.0f;
      } else {
        x = pattern.start();
        endJustPassed = true;
      }
    }
    if (std::fabs(x - maximumAngle) < 1.5f * step && k > 1) break;
    gain = pattern.storedGain(x);
    slope = slopeSign(gain - previousGain);
    if (previousSlope == 1 && slope != 1 && !endJustPassed && previousGain > best) {
      best = previousGain;
      bestAngle = previousAngle;
    }
  }
  if (best <= kNoSidelobe) return;

  const float lower = std::max(bestAngle - 2.0f * step, pattern.start());
  const float upper = std::min(bestAngle + 2.0f * step, pattern.stop());
  const Peak peak = findPeak(pattern, lower, upper, result);
  result.sidelobeGain = peak.gain;
  result.sidelobeAngle = peak.roundedAngle;
}

PatternAnalysis analysePattern(const AnalysisInputs& inputs) {
  PatternAnalysis result;
  // Over the computed range, whose start the sample indices count from.
  findMaximum(inputs, inputs.range.start, inputs.range.stop, result);
  findFrontRatios(inputs, result);
  findBeamwidth(inputs, result);
  findSidelobe(inputs, result);
  return result;
}

std::vector<std::string> analysisReportLines(const AnalysisReportInputs& inputs) {
  const PatternAnalysis& analysis = inputs.analysis;
  const description::PatternSpec& pattern = inputs.pattern;
  const std::string margin(10, ' ');
  std::vector<std::string> lines;
  // Writes text at a 1-based line number; the lines between stay empty.
  auto put = [&lines](int lineNumber, std::string text) {
    if (static_cast<int>(lines.size()) < lineNumber)
      lines.resize(static_cast<std::size_t>(lineNumber));
    lines[static_cast<std::size_t>(lineNumber - 1)] = std::move(text);
  };

  put(1, "         -------------- PATTERN ANALYSIS --------------");
  put(3, "Frequency =" + standardNumber(inputs.frequencyMHz) + " MHz.");
  put(5, margin +
             (pattern.plotType == description::PlotType::Azimuth
                  ? "Azimuth Pattern        Elevation angle ="
                  : "Elevation Pattern      Azimuth angle =") +
             standardNumber(pattern.fixedAngle) + " deg.");
  std::string gainLine =
      margin + "Forward gain:          " + fixedText(analysis.forwardGain - pattern.referenceDb) +
      " " + inputs.unitLabel;
  if (pattern.referenceDb != 0) {
    gainLine += "   (Ref =" + standardNumber(pattern.referenceDb) + " dBi)";
  }
  put(7, gainLine);

  const bool mainLobe = pattern.plotType == description::PlotType::Azimuth ||
                        inputs.groundType == description::GroundType::FreeSpace;
  put(9, margin + (mainLobe ? "Main lobe angle:      " : "Takeoff angle:        ") +
             standardNumber(analysis.forwardAngle) + " deg.");
  int line = 9;
  if (mainLobe) {
    if (analysis.frontBack != kNotAvailable && std::fabs(analysis.frontBack) > kRatioThreshold) {
      put(++line, margin + "Front/back ratio:      " + fixedText(analysis.frontBack) + " dB");
    } else if (analysis.frontSide != kNotAvailable) {
      put(++line, margin + "Front/side ratio:      " + fixedText(analysis.frontSide) + " dB");
    }
  }

  const std::string beamwidthLabel = margin + "Beamwidth:            ";
  const bool hasBeamwidth = analysis.beamwidth != kNotAvailable;
  put(++line, beamwidthLabel + (hasBeamwidth ? standardNumber(analysis.beamwidth) + " deg."
                                             : std::string(" Not able to calculate")));
  const std::string edgeLabel = margin + "-3 dB at:             ";
  if (hasBeamwidth) {
    line += 2;
    put(line, edgeLabel + standardNumber(analysis.lowerEdge) + " and" +
                  standardNumber(analysis.upperEdge) + " deg.");
  } else if (analysis.lowerEdge >= 0 || analysis.upperEdge >= 0) {
    const float edge = analysis.lowerEdge >= 0 ? analysis.lowerEdge : analysis.upperEdge;
    line += 2;
    put(line, edgeLabel + standardNumber(edge) + " deg.");
  }

  const std::string sidelobeLabel = margin + "Major sidelobe:        ";
  line += 2;
  if (analysis.sidelobeGain > kNotAvailable) {
    put(line, sidelobeLabel + fixedText(analysis.sidelobeGain - pattern.referenceDb) + " " +
                  inputs.unitLabel);
    put(++line,
        margin + "Sidelobe angle:       " + standardNumber(analysis.sidelobeAngle) + " deg.");
    put(++line, margin + "Front/sidelobe ratio:  " +
                    fixedText(analysis.forwardGain - analysis.sidelobeGain) + " dB");
  } else {
    put(line, sidelobeLabel + "Less than -100 dBi, or unable to calculate");
  }
  return lines;
}

}  // namespace tarvo::farfield
