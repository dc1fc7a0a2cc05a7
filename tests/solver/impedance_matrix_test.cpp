#include "solver/impedance_matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "description/derived_values.h"
#include "solver/wire_fixtures.h"

namespace tarvo::solver {
namespace {

using description::AntennaDescription;
using testing::describeWires;

constexpr float kMHz = 299.7925f;       // wavelength 1 m
constexpr float kThinDiameter = 1e-4f;  // below the thin-wire limit of 2e-4 m
constexpr float kThickDiameter = 1e-3f;

AntennaDescription withDiameter(AntennaDescription d, float diameter) {
  for (auto& wire : d.wires) wire.diameter = diameter;
  return d;
}

struct FillResult {
  CalcOutcome outcome;
  ImpedanceMatrix matrix;
  std::vector<double> fractions;
};

FillResult fill(AntennaDescription d, bool shortcuts = true, float closeWireConst = 1.0001f) {
  const PulseLayout layout = buildPulseLayout(d);
  const FillInputs inputs{layout, d, description::frequencyValues(kMHz), closeWireConst, shortcuts};
  FillResult result;
  CalcProgress progress;
  progress.report = [&result](double fraction) { result.fractions.push_back(fraction); };
  result.outcome = fillImpedanceMatrix(inputs, result.matrix, progress);
  return result;
}

std::complex<double> element(const ImpedanceMatrix& m, int i, int j) {
  return {m.re(i, j), m.im(i, j)};
}

// Every element of `actual` within `relative` of its counterpart in `expected`.
void expectSameElements(const ImpedanceMatrix& actual, const ImpedanceMatrix& expected,
                        double relative, const std::string& name) {
  ASSERT_EQ(actual.size, expected.size) << name;
  for (int i = 1; i <= expected.size; ++i) {
    for (int j = 1; j <= expected.size; ++j) {
      const std::complex<double> e = element(expected, i, j);
      ASSERT_LE(std::abs(element(actual, i, j) - e), relative * std::abs(e))
          << name << " element (" << i << ", " << j << ")";
    }
  }
}

AntennaDescription straightDipole(int segments, float diameter) {
  return withDiameter(describeWires('F', {{{0, 0, -0.25f}, {0, 0, 0.25f}, segments}}), diameter);
}

TEST(ImpedanceMatrix, StraightThinWireIsSymmetricAndConstantAlongDiagonals) {
  const FillResult on = fill(straightDipole(40, kThinDiameter));
  ASSERT_EQ(on.outcome, CalcOutcome::Done);
  const ImpedanceMatrix& z = on.matrix;
  ASSERT_EQ(z.size, 39);
  for (int i = 1; i <= z.size; ++i) {
    for (int j = 1; j <= z.size; ++j) {
      EXPECT_EQ(element(z, i, j), element(z, j, i)) << i << ", " << j;
      if (i < z.size && j < z.size) {
        EXPECT_EQ(element(z, i + 1, j + 1), element(z, i, j));
      }
    }
  }
  // The self resistance is positive, the self reactance strongly capacitive for these
  // short segments.
  EXPECT_GT(z.re(1, 1), 0.0f);
  EXPECT_LT(z.im(1, 1), -1000.0f);

  // Computed element by element the matrix is the same, up to the Gauss rule that
  // rounding picks where a charge segment lies exactly at h = 6 or 10.
  expectSameElements(fill(straightDipole(40, kThinDiameter), false).matrix, z, 1e-3, "straight");
}

TEST(ImpedanceMatrix, CopyShortcutsGiveTheComputedElements) {
  struct Case {
    std::string name;
    AntennaDescription description;
  };
  const Case cases[] = {
      // A bent thin wire: junction pulse, two straight runs.
      {"bent", withDiameter(describeWires('F', {{{0, 0, 0}, {0.3f, 0, 0}, 6},
                                                {{0.3f, 0, 0}, {0.3f, 0.2f, 0.1f}, 5}}),
                            kThinDiameter)},
      // A right angle of equal segments: not parallel, so no direct copies between the
      // wires.
      {"right angle",
       describeWires('F', {{{0, 0, 0}, {0.3f, 0, 0}, 6}, {{0.3f, 0, 0}, {0.3f, 0.3f, 0}, 6}})},
      // Two parallel wires of equal segments: reciprocity copies between the wires.
      {"parallel",
       describeWires('F', {{{0, 0, 0}, {0.5f, 0, 0}, 10}, {{0, 0.2f, 0}, {0.5f, 0.2f, 0}, 10}})},
      // The same over perfect ground: image copies along and between horizontal wires.
      {"parallel over ground", describeWires('P', {{{0, 0, 0.3f}, {0.5f, 0, 0.3f}, 10},
                                                   {{0, 0.2f, 0.3f}, {0.5f, 0.2f, 0.3f}, 10}})},
      // A horizontal right angle over ground, segments of unequal length: image copies
      // along each straight run only.
      {"right angle over ground", describeWires('P', {{{0, 0, 0.2f}, {0.3f, 0, 0.2f}, 6},
                                                      {{0.3f, 0, 0.2f}, {0.3f, 0.3f, 0.2f}, 5}})},
      // A thick monopole on the ground with a separate horizontal wire of other segments.
      {"monopole over ground",
       describeWires('P', {{{0, 0, 0}, {0, 0, 0.25f}, 10}, {{0.1f, 0, 0.2f}, {0.4f, 0, 0.2f}, 7}})},
  };
  for (const Case& c : cases) {
    const FillResult on = fill(c.description);
    const FillResult off = fill(c.description, false);
    ASSERT_EQ(on.outcome, CalcOutcome::Done);
    expectSameElements(on.matrix, off.matrix, 5e-5, c.name);
  }
}

TEST(ImpedanceMatrix, TwoCollinearWiresActAsOne) {
  // A straight wire cut in two at its centre: the junction pulse there is computed in
  // full (both halves, all four charge integrals) where the single wire uses its self and
  // same-wire forms, and the elements agree (up to the Gauss rule at h = 6 and 10).
  struct Case {
    char ground;
    float height, diameter;
  };
  for (const Case& c : {Case{'F', 0, kThinDiameter}, Case{'F', 0, kThickDiameter},
                        Case{'P', 0.2f, kThinDiameter}, Case{'P', 0.2f, kThickDiameter}}) {
    const float z = c.height;
    const ImpedanceMatrix one =
        fill(withDiameter(describeWires(c.ground, {{{-0.25f, 0, z}, {0.25f, 0, z}, 20}}),
                          c.diameter))
            .matrix;
    const ImpedanceMatrix two =
        fill(withDiameter(describeWires(c.ground, {{{-0.25f, 0, z}, {0, 0, z}, 10},
                                                   {{0, 0, z}, {0.25f, 0, z}, 10}}),
                          c.diameter))
            .matrix;
    expectSameElements(two, one, 2e-3,
                       std::string(1, c.ground) + " diameter " + std::to_string(c.diameter));
  }
}

TEST(ImpedanceMatrix, LevelPairImageElementsAreComputedNotCopied) {
  // A vertical wire on the ground and a horizontal wire of the same segment length, not
  // parallel: a copy of their image elements to the mirror element would be an
  // approximation (it differs in the seventh digit), so in double precision they are
  // computed, whichever way the vertical wire points.
  struct Case {
    description::Point3 end1, end2;
    bool copied;
  };
  for (const Case& c :
       {Case{{0, 0, 0}, {0, 0, 0.25f}, false}, Case{{0, 0, 0.25f}, {0, 0, 0}, false}}) {
    const AntennaDescription d =
        describeWires('P', {{c.end1, c.end2, 5}, {{0.125f, 0, 0.375f}, {0.375f, 0, 0.375f}, 5}});
    const ImpedanceMatrix on = fill(d).matrix;
    const ImpedanceMatrix off = fill(d, false).matrix;
    // Pulses 1..5 on the vertical wire, 6..9 on the horizontal one.
    ASSERT_EQ(on.size, 9);
    bool allEqual = true;
    for (int i = 1; i <= 5; ++i) {
      for (int j = 6; j <= 9; ++j) {
        allEqual = allEqual && element(on, i, j) == element(off, i, j) &&
                   element(on, j, i) == element(off, j, i);
      }
    }
    EXPECT_EQ(allEqual, !c.copied) << "vertical end 2 at z = " << c.end2.z;
  }
}

TEST(ImpedanceMatrix, GroundPulseHasNoImageTermAsSourcePulse) {
  // A monopole on perfect ground is the lower half of a dipole mirrored: column 1 (the
  // ground pulse, which already holds its image half) equals the dipole's centre column,
  // and every other column is the sum of a dipole column and its mirror column.
  for (const float diameter : {kThinDiameter, kThickDiameter}) {
    const ImpedanceMatrix mono =
        fill(withDiameter(describeWires('P', {{{0, 0, 0}, {0, 0, 0.25f}, 10}}), diameter)).matrix;
    const ImpedanceMatrix dipole = fill(straightDipole(20, diameter)).matrix;
    ASSERT_EQ(mono.size, 10);
    ASSERT_EQ(dipole.size, 19);
    const int centre = 10;
    for (int i = 1; i <= mono.size; ++i) {
      const int row = centre + i - 1;
      for (int j = 1; j <= mono.size; ++j) {
        const std::complex<double> folded =
            j == 1 ? element(dipole, row, centre)
                   : element(dipole, row, centre + j - 1) + element(dipole, row, centre - j + 1);
        EXPECT_LE(std::abs(element(mono, i, j) - folded), 1e-3 * std::abs(folded))
            << "diameter " << diameter << " element (" << i << ", " << j << ")";
      }
    }
  }
}

TEST(ImpedanceMatrix, CloseWireConstantMattersOnlyWhereStretchesComeClose) {
  // Two thin wires meeting at 20 degrees: the segment next to the junction on one wire
  // sees the first segment of the other at h = 0.5 + sqrt(1.25 - cos 20) = 1.057.
  const float angle = 20 * std::numbers::pi_v<float> / 180;
  const AntennaDescription vee = withDiameter(
      describeWires('F', {{{0.5f, 0, 0}, {0, 0, 0}, 5},
                          {{0, 0, 0}, {0.5f * std::cos(angle), 0.5f * std::sin(angle), 0}, 5}}),
      kThinDiameter);
  const ImpedanceMatrix off = fill(vee, true, 1.1f).matrix;
  const ImpedanceMatrix on = fill(vee, true, 1.0001f).matrix;
  double largest = 0;
  for (std::size_t e = 0; e < on.values.size(); ++e) {
    largest = std::max(largest, std::abs(on.values[e].imag() - off.values[e].imag()));
  }
  EXPECT_GT(largest, 1.0);

  // On a straight wire no h lies between 1.0001 and 1.1.
  const AntennaDescription straight = straightDipole(20, kThinDiameter);
  EXPECT_EQ(fill(straight, true, 1.1f).matrix.values, fill(straight, true, 1.0001f).matrix.values);
}

TEST(ImpedanceMatrix, SinglePulseFollowsItsClosedForm) {
  // A thin 2-segment wire 0.02 wavelength long has one pulse. Its half pulses and its own
  // charge segments take the closed forms (2 ln(2s/d) and -k s per segment), and its
  // charge segments seen from the neighbouring midpoints lie 0.5 to 1.5 segments away,
  // where the static kernel integrates to ln 3 and the phase to -k s + (13/72) (k s)^3 / s.
  // So Z = beta (23/36) k^3 s^2 + j beta (2 k^2 s ln(2s/d) + 2 (ln 3 - 2 ln(2s/d)) / s):
  // a capacitive short current element, its resistance a few percent below
  // 80 pi^2 (s / lambda)^2 since the closed forms keep only the first-order phase.
  const FillResult one =
      fill(withDiameter(describeWires('F', {{{0, 0, -0.01f}, {0, 0, 0.01f}, 2}}), kThinDiameter));
  ASSERT_EQ(one.outcome, CalcOutcome::Done);
  ASSERT_EQ(one.matrix.size, 1);
  const description::FrequencyValues f = description::frequencyValues(kMHz);
  const double beta = 8987550720.0 / f.omega;
  const double k = f.waveNumber;
  const double s = 0.01;
  const double selfLog = std::log(2 * s / kThinDiameter);
  const double resistance = beta * 23 / 36 * k * k * k * s * s;
  const double reactance = beta * (2 * k * k * s * selfLog + 2 * (std::log(3.0) - 2 * selfLog) / s);
  EXPECT_NEAR(one.matrix.re(1, 1), resistance, 5e-3 * resistance);
  EXPECT_NEAR(one.matrix.im(1, 1), reactance, 2e-3 * std::abs(reactance));
  EXPECT_LT(reactance, -1000);
  EXPECT_EQ(one.fractions, (std::vector<double>{0.0, 1.0}));
}

TEST(ImpedanceMatrix, ProgressAfterEveryColumn) {
  // One report after each source column (the part of the columns done), then 1 once the
  // copies and the common factor are in place; with or without the copy shortcuts.
  const AntennaDescription d = straightDipole(10, kThinDiameter);
  for (const bool shortcuts : {false, true}) {
    const FillResult result = fill(d, shortcuts);
    ASSERT_EQ(result.fractions.size(), 10u) << shortcuts;
    for (std::size_t j = 0; j + 1 < result.fractions.size(); ++j) {
      EXPECT_DOUBLE_EQ(result.fractions[j], 0.95 * double(j) / 9) << shortcuts;
    }
    EXPECT_DOUBLE_EQ(result.fractions.back(), 1.0);
  }
}

TEST(ImpedanceMatrix, AbortReleasesTheMatrixAndTheNextFillStartsAfresh) {
  AntennaDescription d =
      describeWires('P', {{{0, 0, 0}, {0, 0, 0.25f}, 5}, {{0, 0, 0.25f}, {0.25f, 0, 0.25f}, 5}});
  const PulseLayout layout = buildPulseLayout(d);
  const FillInputs inputs{layout, d, description::frequencyValues(kMHz), 1.0001f, true};

  ImpedanceMatrix reference;
  ASSERT_EQ(fillImpedanceMatrix(inputs, reference), CalcOutcome::Done);

  // Polled before the fill and after each column: stop after the third column.
  for (const int stopAt : {1, 4}) {
    ImpedanceMatrix matrix = reference;
    int polls = 0;
    int columns = 0;
    CalcProgress progress;
    progress.abortRequested = [&polls, stopAt] { return ++polls == stopAt; };
    progress.report = [&columns](double) { ++columns; };
    EXPECT_EQ(fillImpedanceMatrix(inputs, matrix, progress), CalcOutcome::Aborted);
    EXPECT_EQ(polls, stopAt);
    EXPECT_EQ(columns, stopAt - 1);
    EXPECT_EQ(matrix.size, 0);
    EXPECT_TRUE(matrix.values.empty());

    ASSERT_EQ(fillImpedanceMatrix(inputs, matrix), CalcOutcome::Done);
    EXPECT_EQ(matrix.values, reference.values);
  }
}

TEST(ImpedanceMatrix, MemoryNeed) {
  // max(2 W^2, 18 N + 8 S) + 1000 bytes, the matrix and its working copy (16 N^2 each) and
  // over a ground plane a block of image columns and the column before it (16 N (B + 1),
  // B = 64 columns or N where fewer), not a second matrix.
  EXPECT_EQ(fillMemoryNeed(200, 10, 1, false), 80000 + 3200 + 1000);
  EXPECT_EQ(fillMemoryNeed(200, 10, 1, true), 80000 + 3200 + 16 * 10 * 11 + 1000);
  EXPECT_EQ(fillMemoryNeed(2, 127, 3, false), 18 * 127 + 24 + 32 * 127 * 127 + 1000);
  EXPECT_EQ(fillMemoryNeed(10, 20000, 1, true),
            18 * 20000 + 8 + 32LL * 20000 * 20000 + 16LL * 20000 * 65 + 1000);
}

}  // namespace
}  // namespace tarvo::solver
