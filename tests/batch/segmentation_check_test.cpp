// The segmentation doubled for the convergence check, within the pulse limit, and the
// comparison of the two runs.
#include "batch/segmentation_check.h"

#include <gtest/gtest.h>

namespace tarvo::batch {
namespace {

// Checks both sides of the convergence check: how refinedSegmentation raises the segment counts
// within the pulse limit, and how compareSegmentations judges two runs. wires() makes an antenna
// from a list of segment counts, and pulsesOf() lays out the refined antenna to count its pulses.
// The comparison needs no solver, as resultWith() writes each frequency's impedance and gain by
// hand.
description::AntennaDescription wires(std::vector<int> segments) {
  description::AntennaDescription d;
  d.groundType = description::GroundType::FreeSpace;
  float y = 0;
  for (const int s : segments) {
    description::Wire w;
    w.end1 = {0, y, 0};
    w.end2 = {0, y, 10};
    w.diameter = 0.001f;
    w.segments = s;
    d.wires.push_back(w);
    // Wires one unit apart share no end, and in free space the ends at z = 0 join nothing, so n
    // segments give n - 1 pulses.
    y += 1;
  }
  return d;
}

int pulsesOf(description::AntennaDescription d) { return solver::buildPulseLayout(d).pulseCount; }

TEST(SegmentationCheck, SegmentsDoubledAsFarAsTheLimitAllows) {
  struct Case {
    std::vector<int> given, refined;
  };
  const Case cases[] = {
      {{5}, {10}},
      {{41, 3}, {82, 6}},
      // 5000 + 1000 pulses doubled would be 12000 and more: the factor 1.35 is the largest
      // step below 2 within 8191 pulses.
      {{5001, 1001}, {6751, 1351}},
  };
  for (const Case& c : cases) {
    const description::AntennaDescription refined = refinedSegmentation(wires(c.given));
    ASSERT_EQ(refined.wires.size(), c.refined.size());
    for (std::size_t w = 0; w < c.refined.size(); ++w)
      EXPECT_EQ(refined.wires[w].segments, c.refined[w]) << w;
    // In the third case 5001 and 1001 times 1.35 round to 6751 and 1351 segments, which is 6750 +
    // 1350 = 8100 pulses; a factor of 1.4 would need about 8400.
    EXPECT_LE(pulsesOf(refined), solver::kMaxPulses);
  }
}

FrequencyResult resultWith(float mhz, std::complex<float> z, float gain) {
  FrequencyResult r;
  r.frequencyMHz = mhz;
  solver::PortValues v;
  v.resistance = z.real();
  v.reactance = z.imag();
  r.sources.push_back(v);
  r.analysis.forwardGain = gain;
  r.referenceLabel = "dBi";
  return r;
}

TEST(SegmentationCheck, TheLargestChangeDecides) {
  const std::vector<FrequencyResult> given = {resultWith(7, {50, 0}, 2),
                                              resultWith(8, {100, 0}, 3)};
  // The change is the length of the complex difference over the given impedance: 0.5 / 50 is 1 %
  // and 3 / 100 is 3 %. Dividing by the refined impedance would miss the 1e-9 tolerance.
  const std::vector<FrequencyResult> refined = {resultWith(7, {50, 0.5f}, 2.1f),
                                                resultWith(8, {100, -3}, 3)};
  const ConvergenceReport within = compareSegmentations(given, refined, 10, 21, 3.5);
  ASSERT_EQ(within.frequencies.size(), 2u);
  EXPECT_NEAR(within.frequencies[0].sources[0].changePercent, 1.0, 1e-9);
  EXPECT_NEAR(within.frequencies[1].sources[0].changePercent, 3.0, 1e-9);
  EXPECT_NEAR(within.largestChangePercent, 3.0, 1e-9);
  EXPECT_TRUE(within.converged);
  EXPECT_TRUE(within.frequencies[0].gainKnown);
  EXPECT_NEAR(within.frequencies[0].gainRefined - within.frequencies[0].gainGiven, 0.1, 1e-6);
  EXPECT_FALSE(compareSegmentations(given, refined, 10, 21, 2.9).converged);

  // A frequency that failed in either run is never converged.
  std::vector<FrequencyResult> failed = refined;
  // The limit of 50 % is far above the 3 % change, so only the failure can keep this report from
  // converging.
  failed[1].failure = "singular";
  const ConvergenceReport report = compareSegmentations(given, failed, 10, 21, 50);
  EXPECT_FALSE(report.converged);
  EXPECT_EQ(report.frequencies[1].failure, "singular");
}

}  // namespace
}  // namespace tarvo::batch
