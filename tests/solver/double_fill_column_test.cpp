// The vector evaluation of the fill against the element-by-element reference (the kernel
// of one stretch), at every build of the vector loop this machine runs.
#include "solver/double_fill_column.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "description/derived_values.h"
#include "solver/current_solution.h"
#include "solver/double_fill.h"
#include "solver/impedance_matrix.h"
#include "solver/kernel_integral_points.h"
#include "solver/placement.h"
#include "solver/wire_fixtures.h"

namespace tarvo::solver {
namespace {

using description::AntennaDescription;
using description::Point3;
using testing::describeWires;

constexpr float kMHz = 299.7925f;  // wavelength 1 m; thin below 2e-4 m

AntennaDescription withDiameter(AntennaDescription d, float diameter) {
  for (auto& wire : d.wires) wire.diameter = diameter;
  return d;
}

// A helix of `turns` turns of `sides` straight wires, two segments each: no two
// neighbouring wires parallel, so nearly every element is computed.
AntennaDescription helix(char ground, int turns, int sides, float diameter, float bottom) {
  std::vector<Point3> corners;
  for (int k = 0; k <= turns * sides; ++k) {
    const double angle = 2 * std::numbers::pi * k / sides;
    corners.push_back({float(0.12 * std::cos(angle)), float(0.12 * std::sin(angle)),
                       float(bottom + 0.05 * k / sides)});
  }
  AntennaDescription d = describeWires(ground, {});
  for (std::size_t k = 0; k + 1 < corners.size(); ++k) {
    description::Wire wire;
    wire.end1 = corners[k];
    wire.end2 = corners[k + 1];
    wire.diameter = diameter;
    wire.segments = 2;
    d.wires.push_back(wire);
  }
  return d;
}

struct Case {
  std::string name;
  AntennaDescription description;
  float frequencyMHz = kMHz;
};

std::vector<Case> cases() {
  std::vector<Case> list;
  // Thin wires in free space: a bent dipole with a junction.
  list.push_back(
      {"thin bent dipole", withDiameter(describeWires('F', {{{0, 0, 0}, {0, 0, 0.25f}, 9},
                                                            {{0, 0, 0}, {0.2f, 0, -0.15f}, 8}}),
                                        1e-4f)});
  // Thick wires meeting at junctions (the close tubular kernel) and a thick helix.
  list.push_back(
      {"thick L and T", withDiameter(describeWires('F', {{{0, 0, 0}, {0, 0, 0.3f}, 7},
                                                         {{0, 0, 0.3f}, {0.3f, 0, 0.3f}, 6},
                                                         {{0, 0, 0.3f}, {-0.2f, 0.1f, 0.3f}, 5}}),
                                     0.01f)});
  list.push_back({"thick helix", helix('F', 3, 7, 0.004f, 0)});
  // Close parallel wires 2 mm apart, thin and thick.
  list.push_back({"close thin wires",
                  withDiameter(describeWires('F', {{{0, 0, -0.25f}, {0, 0, 0.25f}, 11},
                                                   {{0.002f, 0, -0.2f}, {0.002f, 0, 0.2f}, 9}}),
                               1e-4f)});
  list.push_back({"close thick wires",
                  withDiameter(describeWires('F', {{{0, 0, -0.25f}, {0, 0, 0.25f}, 11},
                                                   {{0.003f, 0, -0.2f}, {0.003f, 0, 0.2f}, 9}}),
                               0.002f)});
  // Over perfect ground: a monopole with a top hat and a sloping wire, ground pulses.
  list.push_back(
      {"perfect ground monopole", describeWires('P', {{{0, 0, 0}, {0, 0, 0.25f}, 8},
                                                      {{0, 0, 0.25f}, {0.2f, 0, 0.25f}, 6},
                                                      {{0.3f, 0, 0}, {0.4f, 0.1f, 0.2f}, 5}})});
  // Over real ground: a three-element beam of unequal wires and a helix low above it.
  list.push_back(
      {"real ground beam",
       withDiameter(describeWires('R', {{{-0.26f, -0.2f, 0.5f}, {0.26f, -0.2f, 0.5f}, 13},
                                        {{-0.24f, 0, 0.5f}, {0.24f, 0, 0.5f}, 11},
                                        {{-0.22f, 0.15f, 0.5f}, {0.22f, 0.15f, 0.5f}, 10}}),
                    1e-4f)});
  list.push_back({"real ground helix", helix('R', 2, 9, 0.003f, 0.02f)});
  // Wires so far apart (in wavelengths) that the phase leaves the vector sine's range:
  // those stretches go to the kernel of one stretch.
  list.push_back({"distant wires",
                  withDiameter(describeWires('F', {{{0, 0, -0.25f}, {0, 0, 0.25f}, 5},
                                                   {{200000, 0, -0.25f}, {200000, 0, 0.25f}, 5}}),
                               1e-4f)});
  return list;
}

ImpedanceMatrix fillWith(const Case& c, bool shortcuts, bool vector, GaussLevel level) {
  AntennaDescription d = c.description;
  const PulseLayout layout = buildPulseLayout(d);
  FillInputs inputs{layout, d, description::frequencyValues(c.frequencyMHz), 1.0001f, shortcuts};
  inputs.vectorKernel = vector;
  inputs.vectorLevel = level;
  ImpedanceMatrix matrix;
  EXPECT_EQ(fillImpedanceMatrix(inputs, matrix), CalcOutcome::Done);
  return matrix;
}

// The largest difference of any element relative to the element's own size.
double largestRelativeDifference(const ImpedanceMatrix& actual, const ImpedanceMatrix& expected) {
  EXPECT_EQ(actual.size, expected.size);
  double worst = 0;
  for (std::size_t e = 0; e < expected.values.size(); ++e) {
    const double size = std::abs(expected.values[e]);
    const double difference = std::abs(actual.values[e] - expected.values[e]);
    const double relative = size > 0 ? difference / size : difference;
    if (!(relative <= worst)) worst = relative;
  }
  return worst;
}

TEST(VectorFill, EveryBuildGivesTheReferenceElementsWithin1e12) {
  const std::vector<GaussLevel> levels = supportedGaussLevels();
  ASSERT_FALSE(levels.empty());
  EXPECT_EQ(levels.front(), GaussLevel::Plain);
  for (const Case& c : cases()) {
    for (const bool shortcuts : {true, false}) {
      const ImpedanceMatrix reference = fillWith(c, shortcuts, false, GaussLevel::Best);
      ASSERT_GE(reference.size, 8) << c.name;
      for (const GaussLevel level : levels) {
        const ImpedanceMatrix vector = fillWith(c, shortcuts, true, level);
        EXPECT_LE(largestRelativeDifference(vector, reference), 1e-12)
            << c.name << ", " << gaussLevelName(level) << ", shortcuts " << shortcuts;
      }
    }
  }
}

TEST(VectorFill, SolvedCurrentsAreTheReferenceCurrentsToTheirSingleRounding) {
  // The currents (kept as singles) of the vector fill's matrix against those of the
  // reference matrix: equal but for the rounding to singles.
  for (Case c : cases()) {
    c.description.sources[0].wireNumber = 1;
    c.description.sources[0].position = 50;
    c.description.sources[0].type = 'V';
    c.description.sources[0].amplitude = 1;
    std::vector<CurrentSolution> solutions;
    for (const bool vector : {false, true}) {
      AntennaDescription d = c.description;
      const PulseLayout layout = buildPulseLayout(d);
      placeAll(d, layout);
      const description::FrequencyValues frequency = description::frequencyValues(c.frequencyMHz);
      FillInputs inputs{layout, d, frequency};
      inputs.vectorKernel = vector;
      ImpedanceMatrix matrix;
      ASSERT_EQ(fillImpedanceMatrix(inputs, matrix), CalcOutcome::Done) << c.name;
      SolverWorkspace workspace;
      CurrentSolution solution;
      ASSERT_EQ(solveCurrents(SolveInputs{layout, matrix, frequency}, d, solution, workspace),
                CalcOutcome::Done)
          << c.name;
      solutions.push_back(solution);
    }
    const auto& reference = solutions[0].currents;
    const auto& vector = solutions[1].currents;
    ASSERT_EQ(vector.size(), reference.size()) << c.name;
    float largest = 0;
    for (const auto& current : reference) largest = std::max(largest, std::abs(current));
    ASSERT_GT(largest, 0) << c.name;
    for (std::size_t p = 1; p < reference.size(); ++p) {
      EXPECT_LE(std::abs(vector[p] - reference[p]), 2.5e-7f * largest) << c.name << " pulse " << p;
    }
    EXPECT_NEAR(solutions[1].totalPower, solutions[0].totalPower, 2.5e-7f * solutions[0].totalPower)
        << c.name;
  }
}

TEST(VectorFill, VectorElementsDifferFromTheReferenceOnlyInTheLastBits) {
  // Not equal to the bit (the sines differ in their last place), so that the comparison
  // above compares two computations; but far closer than the tolerance.
  const Case c = cases()[2];
  const ImpedanceMatrix reference = fillWith(c, true, false, GaussLevel::Best);
  const ImpedanceMatrix vector = fillWith(c, true, true, GaussLevel::Best);
  const double difference = largestRelativeDifference(vector, reference);
  EXPECT_LT(difference, 1e-13);
  EXPECT_NE(vector.values, reference.values);
}

// Over ground, a helix, a vertical wire and two parallel horizontal wires (whose image
// elements are copied, along and across): more pulses than two blocks of image columns.
AntennaDescription helixAndMast(char ground) {
  AntennaDescription d = helix(ground, 4, 9, 0.003f, 0.02f);
  const auto add = [&d](Point3 end1, Point3 end2, int segments) {
    d.wires.push_back({});
    d.wires.back().end1 = end1;
    d.wires.back().end2 = end2;
    d.wires.back().diameter = 1e-4f;
    d.wires.back().segments = segments;
  };
  add({0.5f, 0, 0.3f}, {0.5f, 0.6f, 0.3f}, 41);
  add({0.5f, 0, 0}, {0.5f, 0, 0.4f}, 30);
  add({0.6f, 0, 0.3f}, {0.6f, 0.6f, 0.3f}, 41);
  return d;
}

// The term of pass `sign` that element (i, j) holds: its own, or that of the element it
// is copied from, followed back to an element that is computed.
Complex passTerm(const FillRules& rules, const FillInputs& inputs, int i, int j, int sign) {
  for (;;) {
    switch (elementSource(rules, i, j, sign, true)) {
      case ElementSource::Zero: return {};
      case ElementSource::Mirror: std::swap(i, j); break;
      case ElementSource::Shift:
        --i;
        --j;
        break;
      case ElementSource::Computed: {
        const auto k = static_cast<double>(inputs.frequency.frequencyMHz) *
                       double(description::kTwoPiMega) / double(description::kSpeedOfLight);
        return rules.elementTerm<double>(i, j, sign, rules.elementState(i, j, sign),
                                         rules.matchPulseVector<double>(i),
                                         rules.sharesJunction(i, j), k, inputs.closeWireConst);
      }
    }
  }
}

TEST(VectorFill, ImageBlocksGiveEveryElementItsOneImageTerm) {
  // With the copies: every element is the direct term plus the image term it is given,
  // its own or copied, across the blocks of image columns (the reference kernel, so
  // that the terms are the same to the bit).
  for (const char ground : {'P', 'R'}) {
    AntennaDescription d = helixAndMast(ground);
    const PulseLayout layout = buildPulseLayout(d);
    ASSERT_GT(layout.pulseCount, 2 * kImageBlockColumns + 10);
    FillInputs inputs{layout, d, description::frequencyValues(kMHz)};
    inputs.vectorKernel = false;
    ImpedanceMatrix matrix;
    ASSERT_EQ(fillImpedanceMatrix(inputs, matrix, {}, 3), CalcOutcome::Done);
    const DoubleGeometry geometry = doubleGeometry(d, layout);
    const FillRules rules(inputs, &geometry, true);
    const double omega =
        static_cast<double>(inputs.frequency.frequencyMHz) * double(description::kTwoPiMega);
    const double beta = kCoulombConstant / omega;
    int mirroredAcrossBlocks = 0;
    int shifted = 0;
    int wrong = 0;
    for (int j = 1; j <= matrix.size; ++j) {
      for (int i = 1; i <= matrix.size; ++i) {
        const ElementSource source = elementSource(rules, i, j, -1, true);
        const bool otherBlock = (i - 1) / kImageBlockColumns != (j - 1) / kImageBlockColumns;
        if (source == ElementSource::Mirror && otherBlock) ++mirroredAcrossBlocks;
        if (source == ElementSource::Shift) ++shifted;
        const Complex sum = passTerm(rules, inputs, i, j, +1) + passTerm(rules, inputs, i, j, -1);
        if (matrix(i, j) != Complex(-beta * sum.imag(), beta * sum.real())) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << ground;
    EXPECT_GT(mirroredAcrossBlocks, 1000) << ground;
    EXPECT_GT(shifted, 1000) << ground;
  }
}

TEST(VectorFill, ImageBlocksOfTheVectorKernelGiveTheDirectElements) {
  // Without the copies every element of the vector fill over ground against the element
  // computed alone.
  for (const char ground : {'P', 'R'}) {
    AntennaDescription d = helixAndMast(ground);
    const PulseLayout layout = buildPulseLayout(d);
    FillInputs inputs{layout, d, description::frequencyValues(kMHz)};
    inputs.useCopyShortcuts = false;
    ImpedanceMatrix matrix;
    ASSERT_EQ(fillImpedanceMatrix(inputs, matrix, {}, 3), CalcOutcome::Done);
    const DoubleGeometry geometry = doubleGeometry(d, layout);
    const FillRules rules(inputs, &geometry, true);
    double worst = 0;
    for (int j = 1; j <= matrix.size; ++j) {
      for (int i = 1; i <= matrix.size; ++i) {
        const Complex expected = directElement(inputs, rules, i, j);
        const double relative = std::abs(matrix(i, j) - expected) / std::abs(expected);
        if (!(relative <= worst)) worst = relative;
      }
    }
    EXPECT_LE(worst, 1e-12) << ground;
  }
}

TEST(VectorFill, OverGroundTheFillHoldsOneMatrixAndABlock) {
  EXPECT_EQ(doubleFillBytes(1000, false), 16LL * 1000 * 1000);
  EXPECT_EQ(doubleFillBytes(1000, true),
            16LL * 1000 * 1000 + 16LL * 1000 * (kImageBlockColumns + 1));
  EXPECT_EQ(doubleFillBytes(10, true), 16LL * 10 * 10 + 16LL * 10 * 11);
}

TEST(VectorFill, SineAndCosineWithinAFewUnitsInTheLastPlace) {
  std::vector<double> x;
  for (int k = -2000; k <= 2000; ++k) x.push_back(k * 0.0137);
  for (int k = 0; k < 2000; ++k) x.push_back(std::pow(1.011, k) * 1e-3);  // up to 3.5e6... capped
  for (int k = 1; k < 200; ++k) x.push_back(k * std::numbers::pi / 2);    // near the quadrant ends
  std::erase_if(x, [](double v) { return !(std::fabs(v) < kLargestVectorPhase); });
  std::vector<double> sine(x.size()), cosine(x.size());
  for (const GaussLevel level : supportedGaussLevels()) {
    vectorSinCos(level, x.data(), sine.data(), cosine.data(), static_cast<int>(x.size()));
    for (std::size_t k = 0; k < x.size(); ++k) {
      // A few units of the last place of the larger of the value and of 1e-16 (near the
      // zeros the reduced argument carries the error of pi/2 in three parts).
      const double s = std::sin(x[k]);
      const double c = std::cos(x[k]);
      const double ulp = std::numeric_limits<double>::epsilon();
      EXPECT_LE(std::fabs(sine[k] - s), 4 * ulp * std::max(std::fabs(s), 1e-16 * std::fabs(x[k])))
          << gaussLevelName(level) << " sin " << x[k];
      EXPECT_LE(std::fabs(cosine[k] - c), 4 * ulp * std::max(std::fabs(c), 1e-16 * std::fabs(x[k])))
          << gaussLevelName(level) << " cos " << x[k];
    }
  }
}

TEST(VectorFill, EachBuildRunsOnlyWhereAllItsInstructionsDo) {
  VectorFeatures avx512Only;  // as a virtual machine may show it: no AVX2 or FMA
  avx512Only.avx512f = avx512Only.avx512dq = avx512Only.avx512vl = true;
  VectorFeatures avx2NoFma;
  avx2NoFma.avx2 = true;
  VectorFeatures avx2;
  avx2.avx2 = avx2.fma = true;
  VectorFeatures all = avx2;
  all.avx512f = all.avx512dq = all.avx512vl = true;
  VectorFeatures noVl = all;
  noVl.avx512vl = false;
  const struct {
    VectorFeatures features;
    bool plain, avx2, avx512;
  } cases[] = {
      {{}, true, false, false},  {avx512Only, true, false, false}, {avx2NoFma, true, false, false},
      {avx2, true, true, false}, {all, true, true, true},          {noVl, true, true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(gaussLevelRunsWith(GaussLevel::Plain, c.features), c.plain);
    EXPECT_EQ(gaussLevelRunsWith(GaussLevel::Avx2, c.features), c.avx2);
    EXPECT_EQ(gaussLevelRunsWith(GaussLevel::Avx512, c.features), c.avx512);
    EXPECT_FALSE(gaussLevelRunsWith(GaussLevel::Best, c.features));
  }
}

TEST(VectorFill, SineAndCosineOfTheEdgeArguments) {
  const double tiny = std::numeric_limits<double>::denorm_min();
  const double pi = std::numbers::pi;
  std::vector<double> x = {0.0, -0.0, tiny, -tiny, 1e-310, -1e-300, 1e-8, -1e-8};
  for (const int k : {1, 2, 3, 4, 7, 100, 4096, 600000})
    for (const double sign : {1.0, -1.0}) x.push_back(sign * k * pi / 2);
  for (const double v : {999999.9, -999999.9, std::nextafter(kLargestVectorPhase, 0.0)})
    x.push_back(v);
  std::vector<double> sine(x.size()), cosine(x.size());
  for (const GaussLevel level : supportedGaussLevels()) {
    vectorSinCos(level, x.data(), sine.data(), cosine.data(), static_cast<int>(x.size()));
    for (std::size_t k = 0; k < x.size(); ++k) {
      const double ulp = std::numeric_limits<double>::epsilon();
      const double s = std::sin(x[k]), c = std::cos(x[k]);
      EXPECT_LE(std::fabs(sine[k] - s), 4 * ulp * std::max(std::fabs(s), 1e-16 * std::fabs(x[k])))
          << gaussLevelName(level) << " sin " << x[k];
      EXPECT_LE(std::fabs(cosine[k] - c), 4 * ulp * std::max(std::fabs(c), 1e-16 * std::fabs(x[k])))
          << gaussLevelName(level) << " cos " << x[k];
    }
    // The smallest arguments: sin x is x itself (the sign of a zero aside: the fill's
    // phases are distances).
    for (std::size_t k = 0; k < 6; ++k) {
      EXPECT_EQ(sine[k], x[k]) << gaussLevelName(level) << " " << x[k];
      EXPECT_EQ(cosine[k], 1.0) << gaussLevelName(level);
    }
  }
}

TEST(VectorFill, HalfIndexPointsAreThePointsAndTheirMidpoints) {
  const std::vector<PointD> points{{0, 0, 0}, {1, 2, 3}, {3, 2, 1}};
  const HalfIndexPoints half(points);
  EXPECT_EQ(half.pointCount(), 3u);
  EXPECT_EQ(half.at(1).y, 2);
  EXPECT_EQ(half.at(1.5).x, 2);
  EXPECT_EQ(half.at(1.5).z, 2);
  EXPECT_EQ(half.at(0.5).z, 1.5);
  EXPECT_EQ(half.at(2).x, 3);
}

}  // namespace
}  // namespace tarvo::solver
