// The small systems' own factorisation gives LAPACK's pivots and, within rounding, its
// factors and solutions, and solves them without loading OpenBLAS.
#include "solver/small_factorisation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "solver/factorisation.h"
#include "solver/lapack.h"

namespace tarvo::solver {
namespace {

// A dense complex matrix of n unknowns from a fixed sequence, with a diagonal that keeps
// it well conditioned but leaves the pivots to be found below it in most columns.
ComplexMatrix testMatrix(int n, std::uint32_t seed) {
  ComplexMatrix m;
  m.reset(n);
  std::uint32_t state = seed;
  const auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    // The upper 24 bits are scaled to the range from -0.5 up to but not including 0.5. A state of
    // 0x80000000, for example, gives 8388608 / 16777216 - 0.5 = 0.
    return double(state >> 8) / double(1u << 24) - 0.5;
  };
  for (int c = 1; c <= n; ++c)
    for (int r = 1; r <= n; ++r) m(r, c) = Complex(next(), next());
  for (int d = 1; d <= n; ++d) m(d, d) += Complex(0.3, -0.2);
  return m;
}

std::vector<Complex> testRightHandSide(int n) {
  std::vector<Complex> b(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) b[std::size_t(i)] = Complex(std::cos(0.7 * i), std::sin(1.3 * i));
  return b;
}

// Walks the length of a, so b must be at least as long. Empty vectors give 0.
double largestDifference(const std::vector<Complex>& a, const std::vector<Complex>& b) {
  double d = 0;
  for (std::size_t i = 0; i < a.size(); ++i) d = std::max(d, std::abs(a[i] - b[i]));
  return d;
}

double largestValue(const std::vector<Complex>& a) {
  double d = 0;
  for (const Complex& z : a) d = std::max(d, std::abs(z));
  return d;
}

TEST(SmallFactorisation, AsLapacksPivotsFactorsAndSolution) {
  for (const int n : {1, 2, 3, 8, 33, 60, 127, kSmallSystemSize}) {
    SCOPED_TRACE(n);
    const ComplexMatrix original = testMatrix(n, 17u + unsigned(n));
    // The factorisation overwrites its matrix with the factors, so it works on a copy and the
    // original is kept for the residual.
    ComplexMatrix own = original;
    std::vector<int> ownPivots;
    ASSERT_EQ(factoriseSmall(own, ownPivots), 0);
    ComplexMatrix reference = original;
    std::vector<int> referencePivots;
    // Skipping ends the whole test, but the first size has by then been factorised without the
    // library.
    if (!lapack().loaded()) GTEST_SKIP() << "OpenBLAS cannot be loaded";
    ASSERT_EQ(factoriseAtOnce(reference, referencePivots), 0);
    EXPECT_EQ(ownPivots, referencePivots);
    const std::vector<Complex> ownFactors(own.values.begin(), own.values.end());
    const std::vector<Complex> referenceFactors(reference.values.begin(), reference.values.end());
    EXPECT_LE(largestDifference(ownFactors, referenceFactors),
              1e-12 * largestValue(referenceFactors));

    // The solution of each factorisation by the other's solve.
    const std::vector<Complex> b = testRightHandSide(n);
    std::vector<Complex> ownSolution = b;
    solveSmall(own, ownPivots, ownSolution);
    std::vector<Complex> referenceSolution = b;
    const int columns = 1, lda = n;
    int info = 0;
    // The Fortran interface takes its numbers by address. "N" solves the system as it stands, not
    // transposed, and the final 1 is the length of that string.
    lapack().zgetrs("N", &n, &columns, reference.values.data(), &lda, referencePivots.data(),
                    referenceSolution.data(), &lda, &info, 1);
    ASSERT_EQ(info, 0);
    EXPECT_LE(largestDifference(ownSolution, referenceSolution),
              1e-12 * largestValue(referenceSolution));
    std::vector<Complex> crossed = b;
    // Using LAPACK's factors and pivots in the own solve shows that both store them in the same
    // form, with pivot rows counted from 1.
    solveSmall(reference, referencePivots, crossed);
    EXPECT_LE(largestDifference(crossed, referenceSolution),
              1e-12 * largestValue(referenceSolution));

    // And the residual of the original system.
    double residual = 0;
    for (int r = 1; r <= n; ++r) {
      Complex sum = 0;
      for (int c = 1; c <= n; ++c) sum += original(r, c) * ownSolution[std::size_t(c - 1)];
      residual = std::max(residual, std::abs(sum - b[std::size_t(r - 1)]));
    }
    // The bound grows with n because each row sums n rounded products.
    EXPECT_LE(residual, 1e-12 * largestValue(b) * n);
  }
}

TEST(SmallFactorisation, AZeroColumnIsReportedWhereLapackReportsIt) {
  for (const int zeroColumn : {1, 5, 12}) {
    SCOPED_TRACE(zeroColumn);
    ComplexMatrix own = testMatrix(12, 5u);
    // Elimination changes a column only by multiples of its own entries, so this one stays exactly
    // zero until its turn. The result is that column's number counted from 1, where 0 would mean
    // success.
    for (int r = 1; r <= 12; ++r) own(r, zeroColumn) = 0;
    ComplexMatrix reference = own;
    std::vector<int> pivots;
    const int singularAt = factoriseSmall(own, pivots);
    EXPECT_EQ(singularAt, zeroColumn);
    if (!lapack().loaded()) GTEST_SKIP() << "OpenBLAS cannot be loaded";
    std::vector<int> referencePivots;
    EXPECT_EQ(factoriseAtOnce(reference, referencePivots), singularAt);
  }
}

TEST(SmallFactorisation, TheLargestPivotIsTakenBySumOfAbsoluteParts) {
  // |3 + 0j| = 3 is the larger modulus, |2 + 2j| the larger |re| + |im| (LAPACK's choice).
  ComplexMatrix m;
  m.reset(2);
  m(1, 1) = Complex(3, 0);
  m(2, 1) = Complex(2, 2);
  m(1, 2) = Complex(1, 0);
  m(2, 2) = Complex(0, 1);
  std::vector<int> pivots;
  ASSERT_EQ(factoriseSmall(m, pivots), 0);
  // Step 1 swaps row 2 up, and step 2 has only row 2 left to choose.
  EXPECT_EQ(pivots, (std::vector<int>{2, 2}));
  EXPECT_EQ(m(1, 1), Complex(2, 2));
}

TEST(SmallFactorisation, SmallSystemsAreSolvedWithoutLoadingOpenBlas) {
  // The tests above load the library when they run in the same process, and it then stays loaded.
  // The check itself must not load it, or the last expectations could not hold.
  if (lapackLoaded()) GTEST_SKIP() << "OpenBLAS is loaded in this process already";
  for (const int n : {1, 60, kSmallSystemSize}) {
    ComplexMatrix m = testMatrix(n, 3u);
    const ComplexMatrix original = m;
    Factors factors;
    ASSERT_EQ(factorise(m, factors, nullptr, {}), FactorOutcome::Done);
    EXPECT_EQ(factors.singularAt, 0);
    std::vector<Complex> x = testRightHandSide(n);
    solveFactorised(m, factors, x);
    EXPECT_EQ(factorisationProblem(n), "");
    // The solution solves the system.
    const std::vector<Complex> b = testRightHandSide(n);
    double residual = 0;
    for (int r = 1; r <= n; ++r) {
      Complex sum = 0;
      for (int c = 1; c <= n; ++c) sum += original(r, c) * x[std::size_t(c - 1)];
      residual = std::max(residual, std::abs(sum - b[std::size_t(r - 1)]));
    }
    EXPECT_LE(residual, 1e-12 * n);
  }
  EXPECT_FALSE(lapackLoaded());
  // One unknown more than the limit already needs the library.
  EXPECT_FALSE(solvedWithoutBlas(kSmallSystemSize + 1));
}

TEST(SmallFactorisation, APivotBelowTheSmallestNormalIsDividedBy) {
  // The first column's pivot 4e-310 is subnormal: its reciprocal overflows, the quotients
  // 0.5j and 0.25 do not (LAPACK divides by such a pivot).
  ComplexMatrix m;
  m.reset(3);
  m(1, 1) = Complex(4e-310, 0);
  m(2, 1) = Complex(0, 2e-310);
  m(3, 1) = Complex(1e-310, 0);
  m(1, 2) = Complex(1, 0);
  m(2, 2) = Complex(2, 1);
  m(3, 2) = Complex(0, -1);
  m(1, 3) = Complex(0, 1);
  m(2, 3) = Complex(1, 1);
  m(3, 3) = Complex(3, 0);
  const ComplexMatrix original = m;
  std::vector<int> pivots;
  // 1 / 4e-310 is 2.5e309, above the largest double of about 1.8e308. Multiplying by the
  // reciprocal would therefore put infinities into the factors.
  ASSERT_EQ(factoriseSmall(m, pivots), 0);
  EXPECT_EQ(pivots[0], 1);
  EXPECT_LE(std::abs(m(2, 1) - Complex(0, 0.5)), 1e-15);
  EXPECT_LE(std::abs(m(3, 1) - Complex(0.25, 0)), 1e-15);
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c)
      EXPECT_TRUE(std::isfinite(m(r, c).real()) && std::isfinite(m(r, c).imag())) << r << c;
  // The solution of a system whose answer is (0, 1, 1).
  std::vector<Complex> b(3);
  // The sum of columns 2 and 3 is the matrix times (0, 1, 1).
  for (int r = 1; r <= 3; ++r) b[std::size_t(r - 1)] = original(r, 2) + original(r, 3);
  solveSmall(m, pivots, b);
  // The first unknown is not compared: a rounding error of 1e-16 in its row is divided by the
  // pivot 4e-310 and becomes huge.
  EXPECT_LE(std::abs(b[1] - Complex(1, 0)), 1e-12);
  EXPECT_LE(std::abs(b[2] - Complex(1, 0)), 1e-12);
}

}  // namespace
}  // namespace tarvo::solver
