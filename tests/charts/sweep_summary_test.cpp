// The sweep summary: SWR at Z0 and at 50 ohms as the source table computes it, the least
// SWR, resonances interpolated where X crosses 0, and what a summary says it cannot show.
#include "charts/sweep_summary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "solver/result_tables.h"

namespace tarvo::charts {
namespace {

// One frequency of a test sweep in MHz, with the resistance and reactance there in ohms.
struct Impedance {
  float f, r, x;
};

// Builds a sweep as if no pattern had been calculated: the two optional values of each point stay
// empty, so summaryLines has no gain or F/B to print. The default z0 of 50 makes the SWR at Z0 and
// the SWR at 50 ohms the same figure.
SweepData sweep(const std::vector<Impedance>& points, float z0 = 50) {
  SweepData data;
  data.title = "Test";
  data.z0 = z0;
  for (const Impedance& p : points)
    data.points.push_back({p.f, p.r, p.x, std::nullopt, std::nullopt});
  return data;
}

// Searches for part of a line, so a test can check one statement without fixing its position or
// the text around it.
bool anyLineHas(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

TEST(SweepSummary, SwrIsTheSourceTablesAtZ0AndAt50) {
  const SweepData data = sweep({{14, 30, -20}, {14.1, 60, 10}, {14.2, 120, 80}}, 75);
  const SweepSummary s = summarise(data);
  ASSERT_EQ(s.swrZ0.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    const SweepPoint& p = data.points[k];
    // Both columns are compared with the table's own function, so the summary and the table cannot
    // drift apart. The check against Gamma further down is independent of that function.
    EXPECT_DOUBLE_EQ(s.swrZ0[k], solver::swrValue(p.resistance, p.reactance, 75));
    EXPECT_DOUBLE_EQ(s.swr50[k], solver::swrValue(p.resistance, p.reactance, 50));
  }
  // |Gamma| of 60 + j10 against 75 is |(-15 + j10) / (135 + j10)|.
  const double gamma = std::hypot(-15.0, 10.0) / std::hypot(135.0, 10.0);
  // By hand: 18.028 / 135.370 is 0.1332, so the SWR is 1.1332 / 0.8668, about 1.307.
  EXPECT_NEAR(s.swrZ0[1], (1 + gamma) / (1 - gamma), 1e-9);
  ASSERT_TRUE(s.minimum);
  // The minimum is an index into the points, not a frequency or an SWR. The first and last points
  // have SWRs above 2 at 75 ohms.
  EXPECT_EQ(*s.minimum, 1);
}

// One sweep and the resonances expected of it, in the order summarise must return them, since they
// are compared index by index. An empty list means that no resonance may be reported.
struct CrossingCase {
  const char* name;
  std::vector<Impedance> points;
  std::vector<double> resonances;  // MHz
};

class ResonanceCases : public ::testing::TestWithParam<CrossingCase> {};

// The count is asserted first, so the loop cannot read past the end of the result. The tolerance
// of 1 Hz leaves room for frequencies such as 14.1 that a float cannot hold exactly.
TEST_P(ResonanceCases, AreTheInterpolatedZeroCrossingsOfX) {
  const CrossingCase& c = GetParam();
  const SweepSummary s = summarise(sweep(c.points));
  ASSERT_EQ(s.resonances.size(), c.resonances.size()) << c.name;
  for (std::size_t k = 0; k < c.resonances.size(); ++k)
    EXPECT_NEAR(s.resonances[k].frequencyMHz, c.resonances[k], 1e-6) << c.name;
}

// In the second case X goes from 20 to -20, half way at 10.5, and from -10 to 30, a quarter of the
// way at 12.25. An X of exactly 0 touches two intervals but must count once. In the open circuit
// case the sign differs on either side, yet no crossing may be interpolated through the open
// point.
INSTANTIATE_TEST_SUITE_P(
    Sweeps, ResonanceCases,
    ::testing::Values(
        // -30 to +10 between 14.0 and 14.1: a quarter of the way from the upper end.
        CrossingCase{"rising", {{14.0f, 50, -30}, {14.1f, 55, 10}}, {14.0 + 0.1 * 30 / 40}},
        CrossingCase{"falling and rising again",
                     {{10, 50, 20}, {11, 50, -20}, {12, 50, -10}, {13, 50, 30}},
                     {10.5, 12.25}},
        CrossingCase{"exactly at a frequency", {{7, 40, -5}, {7.1f, 42, 0}, {7.2f, 44, 5}}, {7.1}},
        CrossingCase{"never", {{7, 40, 5}, {7.1f, 42, 6}, {7.2f, 44, 9}}, {}},
        CrossingCase{"not across an open circuit",
                     {{7, 40, -5}, {7.1f, kOpenCircuitOhms, kOpenCircuitOhms}, {7.2f, 44, 5}},
                     {}}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "exactly at a
      // frequency" becomes "exactly_at_a_frequency". Names must still differ after the change.
      std::string name = info.param.name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST(SweepSummary, FrontBackWhereTheAnalysisTableGivesIt) {
  description::PatternSpec pattern;
  pattern.plotType = description::PlotType::Elevation;
  // Over real ground an elevation pattern gives no F/B, while the same pattern in free space does.
  // An azimuth pattern has one over real ground too.
  EXPECT_FALSE(tableFrontBack(12, pattern, description::GroundType::Real));
  EXPECT_EQ(tableFrontBack(12, pattern, description::GroundType::FreeSpace), 12.0f);
  pattern.plotType = description::PlotType::Azimuth;
  EXPECT_EQ(tableFrontBack(-3, pattern, description::GroundType::Real), -3.0f);
  // A value this close to 0 counts as none, while -3 above is kept, so the cut-off cannot simply
  // drop what is below a small positive number.
  EXPECT_FALSE(tableFrontBack(0.005f, pattern, description::GroundType::Real));
}

// A single point is enough for a least SWR, but a crossing needs two points to interpolate
// between.
TEST(SweepSummary, OneFrequencyHasItsSwrButNoResonance) {
  const SweepData data = sweep({{14, 50, 10}});
  const SweepSummary s = summarise(data);
  ASSERT_TRUE(s.minimum);
  EXPECT_TRUE(s.resonances.empty());
  const auto lines = summaryLines(data, s);
  EXPECT_TRUE(anyLineHas(lines, "One frequency: no resonance can be found between frequencies."));
}

TEST(SweepSummary, AnOpenCircuitHasNoSwrAndTheLinesSaySo) {
  const SweepData data =
      sweep({{14, 50, 10}, {14.1f, kOpenCircuitOhms, kOpenCircuitOhms}, {14.2f, 40, 30}});
  const SweepSummary s = summarise(data);
  EXPECT_TRUE(std::isinf(s.swrZ0[1]));
  // The infinite SWR must not upset the search: 50 + j10 has about 1.22 and 40 + j30 has 2, so the
  // first point wins.
  EXPECT_EQ(*s.minimum, 0);
  const auto lines = summaryLines(data, s);
  // With no resonance line in between, line k belongs to point k. The first column is blank
  // because this frequency is not the least.
  EXPECT_EQ(lines[1].substr(0, 10), "      14.1");
  EXPECT_NE(lines[1].find("infinite"), std::string::npos);
  EXPECT_EQ(lines[1].find("nan"), std::string::npos);
  EXPECT_TRUE(anyLineHas(lines, "Infinite impedance (open circuit) at 1 frequency: no SWR there."));
  EXPECT_TRUE(anyLineHas(lines, "X does not cross 0 in this sweep: no resonance."));
  EXPECT_TRUE(anyLineHas(lines, "No pattern was computed in this sweep: no gain or F/B."));
}

TEST(SweepSummary, TheLeastSwrLineIsMarkedAndTheResonanceFollowsItsFrequency) {
  const SweepData data = sweep({{14.0f, 40, -30}, {14.1f, 48, -2}, {14.2f, 60, 20}});
  const SweepSummary s = summarise(data);
  const auto lines = summaryLines(data, s);
  // Three frequency lines and one resonance line are needed before the lines can be indexed.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0][0], ' ');
  EXPECT_EQ(lines[1][0], '>') << "14.1 MHz has the least SWR";
  EXPECT_NE(lines[2].find("X = 0 at"), std::string::npos) << "the crossing after 14.1 MHz";
  // X goes from -2 to 20 over 0.1 MHz, so the crossing is at 14.1 + 0.1 * 2 / 22 = 14.10909.
  EXPECT_NE(lines[2].find("14.10909"), std::string::npos) << lines[2];
}

// A short dipole far below resonance (R a fraction of an ohm, X thousands of ohms) has
// SWRs in the millions: finite, as the source table's "> 100" says, so the summary names
// the least of them and the charts mark it; only R = 0 has no SWR.
TEST(SweepSummary, SwrsInTheMillionsAreFiniteAndTheLeastIsMarked) {
  // With R this small the SWR is close to X * X / (50 * R): at 2 MHz that is about 399,000, and at
  // 1 MHz about 6.6 million.
  const SweepData data = sweep({{1, 0.2163f, -8438.6f},
                                {1.5f, 0.4878f, -5597.7f},
                                {2, 0.8704f, -4168.8f},
                                {2.5f, 0, -3300}});
  const SweepSummary s = summarise(data);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_TRUE(std::isfinite(s.swrZ0[k])) << k;
    EXPECT_GT(s.swrZ0[k], 1e5) << k;
  }
  // With R = 0 all power is reflected, |Gamma| is 1 and the SWR has no finite value. The point
  // must not be taken as the least.
  EXPECT_TRUE(std::isinf(s.swrZ0[3]));
  ASSERT_TRUE(s.minimum);
  EXPECT_EQ(*s.minimum, 2);
  const auto lines = summaryLines(data, s);
  EXPECT_FALSE(anyLineHas(lines, "No frequency of this sweep has a finite SWR."));
  EXPECT_TRUE(anyLineHas(lines, "> Least SWR (50 ohms) > 100 at 2 MHz"));
}

}  // namespace
}  // namespace tarvo::charts
