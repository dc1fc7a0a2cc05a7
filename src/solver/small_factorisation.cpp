#include "solver/small_factorisation.h"

#include <cmath>
#include <complex>
#include <cstddef>
#include <limits>
#include <utility>

namespace tarvo::solver {

namespace {

double pivotSize(const Complex& z) { return std::fabs(z.real()) + std::fabs(z.imag()); }

// column[i] -= multipliers[i] u for i in [0, count): the real and imaginary parts written
// out, so the loop runs in vector registers (the complex product of the library checks
// for infinities element by element).
void subtractMultiple(Complex* column, const Complex* multipliers, Complex u, std::size_t count) {
  const double ur = u.real(), ui = u.imag();
  for (std::size_t i = 0; i < count; ++i) {
    const double lr = multipliers[i].real(), li = multipliers[i].imag();
    column[i] =
        Complex(column[i].real() - (lr * ur - li * ui), column[i].imag() - (lr * ui + li * ur));
  }
}

}  // namespace

int factoriseSmall(ComplexMatrix& matrix, std::vector<int>& pivots) {
  const auto n = static_cast<std::size_t>(matrix.size);
  pivots.assign(n, 0);
  int singularAt = 0;
  Complex* a = matrix.values.data();
  const auto at = [a, n](std::size_t row, std::size_t column) -> Complex& {
    return a[column * n + row];
  };
  for (std::size_t j = 0; j < n; ++j) {
    std::size_t pivot = j;
    double largest = pivotSize(at(j, j));
    for (std::size_t i = j + 1; i < n; ++i) {
      const double size = pivotSize(at(i, j));
      if (size > largest) {
        largest = size;
        pivot = i;
      }
    }
    pivots[j] = static_cast<int>(pivot) + 1;
    if (at(pivot, j) == Complex{}) {
      if (singularAt == 0) singularAt = static_cast<int>(j) + 1;
      continue;
    }
    if (pivot != j) {
      for (std::size_t c = 0; c < n; ++c) std::swap(at(j, c), at(pivot, c));
    }
    // Times the reciprocal, but below the smallest normal size (whose reciprocal
    // overflows) each divided, as zgetrf does.
    const Complex diagonal = at(j, j);
    if (std::abs(diagonal) >= std::numeric_limits<double>::min()) {
      const Complex reciprocal = Complex(1, 0) / diagonal;
      for (std::size_t i = j + 1; i < n; ++i) at(i, j) *= reciprocal;
    } else {
      for (std::size_t i = j + 1; i < n; ++i) at(i, j) /= diagonal;
    }
    const std::size_t below = n - j - 1;
    for (std::size_t c = j + 1; c < n; ++c) {
      const Complex u = at(j, c);
      if (u != Complex{}) subtractMultiple(&at(j + 1, c), &at(j + 1, j), u, below);
    }
  }
  return singularAt;
}

void solveSmall(const ComplexMatrix& factorised, const std::vector<int>& pivots,
                std::vector<Complex>& rightHandSide) {
  const auto n = static_cast<std::size_t>(factorised.size);
  const Complex* a = factorised.values.data();
  Complex* b = rightHandSide.data();
  for (std::size_t i = 0; i < n; ++i) {
    const auto exchanged = static_cast<std::size_t>(pivots[i] - 1);
    if (exchanged != i) std::swap(b[i], b[exchanged]);
  }
  // L y = P b (L unit lower), column by column.
  for (std::size_t j = 0; j < n; ++j) {
    if (b[j] != Complex{}) subtractMultiple(b + j + 1, a + j * n + j + 1, b[j], n - j - 1);
  }
  // U x = y, column by column from the last.
  for (std::size_t j = n; j-- > 0;) {
    b[j] /= a[j * n + j];
    if (b[j] != Complex{}) subtractMultiple(b, a + j * n, b[j], j);
  }
}

}  // namespace tarvo::solver
