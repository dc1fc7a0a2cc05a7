// The large-model program's calculation against the built-in solver on the antennas of
// the solver and shell tests, and against itself: its copy plan is the built-in fill's,
// its copies are the computed elements, its solution satisfies its system.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "largemodel/double_solve.h"
#include "largemodel/test_antennas.h"
#include "solver/fill_rules.h"
#include "solver/impedance_matrix.h"
#include "support/solved_antenna.h"

namespace tarvo::largemodel::testing {
using namespace tarvo::solver;
namespace {

// Solves each antenna of comparisonAntennas with the built-in single precision solver and with the
// double precision one, then compares source impedances, currents, power and matrix elements.
// Further tests check the double fill against itself: its copy plan against a replay of the
// visiting order, its copied elements against ones computed alone, and its solution against the
// system it came from. Pulses and matrix elements count from 1, and currents and excitation are
// indexed by pulse number, but unknowns and rightHandSide start at 0, hence the differing index
// arithmetic.
struct SingleSolved {
  description::AntennaDescription d;
  solver::ImpedanceMatrix matrix;
  solver::CurrentSolution solution;
};

// The description is taken by value and handed on, so the caller's antenna stays as it was; the
// returned d is the one that came back from the solve.
SingleSolved solveInSingle(description::AntennaDescription d) {
  tarvo::testing::SolvedAntenna solved =
      tarvo::testing::solveAntenna(std::move(d), {.checkGeometry = true});
  return {std::move(solved.d), std::move(solved.matrix), std::move(solved.solution)};
}

// Excitation divided by current at the same pulse: an excitation of 1 with a current of 0.02 gives
// 50. The pulse number indexes both vectors directly, without subtracting 1.
Complex sourceImpedance(const std::vector<Complex>& excitation,
                        const std::vector<Complex>& currents, int pulse) {
  return excitation[std::size_t(pulse)] / currents[std::size_t(pulse)];
}

// Widening a float is exact, so the differences measured later come from the two calculations and
// not from this conversion.
std::vector<Complex> widened(const std::vector<std::complex<float>>& values) {
  return {values.begin(), values.end()};
}

TEST(LargeModelComparison, SourceImpedancesAndCurrentsAgreeWithTheBuiltInSolver) {
  for (const NamedAntenna& antenna : comparisonAntennas()) {
    SCOPED_TRACE(antenna.name);
    const SingleSolved single = solveInSingle(antenna.description);
    // The false leaves the system matrix out of the result, as this test reads only the currents
    // and the excitation.
    const DoubleSolved twin = solveInDouble(antenna.description, false);
    const int n = twin.layout.pulseCount;
    // An assertion, not an expectation, because the loops below index the vectors of both
    // solutions up to the same n.
    ASSERT_EQ(single.matrix.size, n);

    const auto singleCurrents = widened(single.solution.currents);
    const auto singleExcitation = widened(single.solution.excitation);
    for (const description::Source& source : twin.d.sources) {
      const Complex expected = sourceImpedance(singleExcitation, singleCurrents, source.pulse);
      const Complex actual =
          sourceImpedance(twin.solution.excitation, twin.solution.currents, source.pulse);
      // The tolerance is relative to the complex magnitude: for an impedance of magnitude 50 the
      // two may lie 0.1 apart, in resistance and reactance together.
      EXPECT_LT(std::abs(actual - expected), 2e-3 * std::abs(expected))
          << "pulse " << source.pulse << ": " << actual << " vs " << expected;
    }
    // Current errors are measured against the largest current of the antenna, not each against its
    // own. A pulse with almost no current would otherwise fail on a negligible difference; with a
    // largest current of 0.02, each may be off by 0.00004.
    double largest = 0;
    for (int p = 1; p <= n; ++p)
      largest = std::max(largest, std::abs(singleCurrents[std::size_t(p)]));
    double worst = 0;
    for (int p = 1; p <= n; ++p) {
      worst = std::max(
          worst, std::abs(twin.solution.currents[std::size_t(p)] - singleCurrents[std::size_t(p)]));
    }
    EXPECT_LT(worst, 2e-3 * largest);
    // The absolute value keeps the tolerance from turning negative if the power is.
    EXPECT_NEAR(twin.solution.totalPower, single.solution.totalPower,
                2e-3 * std::fabs(single.solution.totalPower));
  }
}

TEST(LargeModelComparison, TheDoubleMatrixIsTheSingleMatrixMorePrecisely) {
  for (const NamedAntenna& antenna : comparisonAntennas()) {
    SCOPED_TRACE(antenna.name);
    const SingleSolved single = solveInSingle(antenna.description);
    const DoubleSolved twin = solveInDouble(antenna.description, false);
    double largest = 0, worst = 0;
    for (int i = 1; i <= single.matrix.size; ++i) {
      for (int j = 1; j <= single.matrix.size; ++j) {
        const Complex expected(single.matrix.re(i, j), single.matrix.im(i, j));
        largest = std::max(largest, std::abs(expected));
        // twin.matrix is the impedance matrix before loss and loads, since solveInDouble builds
        // the system in a copy.
        worst = std::max(worst, std::abs(twin.matrix(i, j) - expected));
      }
    }
    EXPECT_LT(worst, 1e-4 * largest);
  }
}

// The built-in fill's order of visits, replayed on flags: which elements it computes and
// which it copies, and from where.
std::vector<ElementSource> visitedSources(const solver::FillRules& rules, int sign) {
  const int n = rules.pulseCount();
  std::vector<ElementSource> sources(std::size_t(n) * n, ElementSource::Zero);
  // Turns a pair counted from 1 into a row-by-row offset counted from 0: with n = 5, element (2,
  // 3) is at 1 * 5 + 2 = 7.
  const auto at = [n](int i, int j) { return std::size_t(i - 1) * n + std::size_t(j - 1); };
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      if (rules.passSkipped(j, sign)) continue;
      const ElementState state = rules.elementState(i, j, sign);
      // An element that an earlier visit already filled by copying keeps that mark; only an
      // untouched one counts as computed.
      if (sources[at(i, j)] == ElementSource::Zero) sources[at(i, j)] = ElementSource::Computed;
      // Both kinds of copy land in a later row, so the target is marked before its own visit. In
      // the positive pass a later copy replaces an earlier mark; in the negative pass the first
      // one stays. If both rules apply to (3, 2), the shift from (2, 1) comes first and the mirror
      // from (2, 3) second: the positive pass ends with Mirror, the negative with Shift.
      if (i < j && rules.mirrorCopy(i, j, sign, state) &&
          (sign > 0 || sources[at(j, i)] == ElementSource::Zero)) {
        sources[at(j, i)] = ElementSource::Mirror;
      }
      // This relies on shiftCopy being false in the last row and column, where the target would
      // lie outside the matrix.
      if (rules.shiftCopy(i, j, state) &&
          (sign > 0 || sources[at(i + 1, j + 1)] == ElementSource::Zero)) {
        sources[at(i + 1, j + 1)] = ElementSource::Shift;
      }
    }
  }
  return sources;
}

TEST(LargeModelComparison, TheCopyPlanIsTheBuiltInFillsOrderOfVisits) {
  for (const NamedAntenna& antenna : comparisonAntennas()) {
    SCOPED_TRACE(antenna.name);
    auto d = antenna.description;
    solver::checkGeometry(d);
    const solver::PulseLayout layout = solver::buildPulseLayout(d);
    const auto frequency = description::frequencyValues(d.frequencyMHz);
    const solver::FillInputs inputs{layout, d, frequency, 1.0001f};
    for (const bool exactCopiesOnly : {false, true}) {
      const solver::FillRules rules(inputs, nullptr, exactCopiesOnly);
      const int n = layout.pulseCount;
      int copies = 0;
      for (int sign : {+1, -1}) {
        // The negative pass is compared only where the rules call for two passes.
        if (sign < 0 && !rules.twoPasses()) continue;
        const auto visited = visitedSources(rules, sign);
        for (int i = 1; i <= n; ++i) {
          for (int j = 1; j <= n; ++j) {
            const ElementSource planned = elementSource(rules, i, j, sign, true);
            // elementSource is asked about one element at a time, while visited comes from
            // replaying the whole order, so agreement shows that the plan does not depend on the
            // order in which elements are filled.
            ASSERT_EQ(planned, visited[std::size_t(i - 1) * n + std::size_t(j - 1)])
                << "element " << i << ", " << j << " of pass " << sign;
            if (planned == ElementSource::Mirror || planned == ElementSource::Shift) ++copies;
          }
        }
      }
      // Without this the test could pass on a plan that copies nothing.
      EXPECT_GT(copies, 0) << "the shortcuts are in use";
    }
  }
}

// Every element of the parallel fill (copies, charge integrals reused down the columns)
// against the same element computed alone.
TEST(LargeModelComparison, CopiedElementsEqualTheComputedOnes) {
  for (const NamedAntenna& antenna : comparisonAntennas()) {
    SCOPED_TRACE(antenna.name);
    const DoubleSolved filled = solveInDouble(antenna.description, false, true);
    // The inputs use the description and layout returned by the solve, so that the single elements
    // are computed from the same geometry as the filled matrix.
    const solver::FillInputs inputs{filled.layout, filled.d,
                                    description::frequencyValues(filled.d.frequencyMHz), 1.0001f};
    const solver::DoubleGeometry geometry = solver::doubleGeometry(filled.d, filled.layout);
    const solver::FillRules rules(inputs, &geometry, true);
    const int n = filled.layout.pulseCount;
    double largest = 0, worst = 0;
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= n; ++j) {
        const Complex alone = directElement(inputs, rules, i, j);
        largest = std::max(largest, std::abs(alone));
        worst = std::max(worst, std::abs(filled.matrix(i, j) - alone));
      }
    }
    // The shortcuts hold by symmetry; in double precision with exact rules to rounding.
    EXPECT_LT(worst, 1e-10 * largest);
  }
}

// Relative residual: the length of system times unknowns minus right-hand side, divided by the
// length of the right-hand side. std::norm gives squared magnitudes, hence the square root at the
// end: an error of 1e-20 against a norm of 1 yields 1e-10. It needs a result solved with
// keepSystem on, because the factorisation works on a different matrix.
double residual(const DoubleSolved& s) {
  const int n = s.system.size;
  double error = 0, norm = 0;
  for (int i = 1; i <= n; ++i) {
    Complex row = 0;
    for (int j = 1; j <= n; ++j) row += s.system(i, j) * s.unknowns[std::size_t(j - 1)];
    error += std::norm(row - s.rightHandSide[std::size_t(i - 1)]);
    norm += std::norm(s.rightHandSide[std::size_t(i - 1)]);
  }
  return std::sqrt(error / norm);
}

TEST(LargeModelComparison, TheSolutionSatisfiesItsSystem) {
  for (const NamedAntenna& antenna : comparisonAntennas()) {
    SCOPED_TRACE(antenna.name);
    // Uses the default arguments, which keep the system matrix that residual multiplies.
    const DoubleSolved s = solveInDouble(antenna.description);
    const double r = residual(s);
    RecordProperty(antenna.name, std::to_string(r));
    EXPECT_LT(r, 1e-9);
  }
}

}  // namespace
}  // namespace tarvo::largemodel::testing
