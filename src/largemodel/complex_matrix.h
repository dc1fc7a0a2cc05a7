#pragma once
// A complex N x N matrix of doubles, column after column (the layout LAPACK and the
// matrix block files use), indexed from 1 as (row, column).
#include <complex>
#include <cstddef>
#include <vector>

namespace tarvo::largemodel {

using Complex = std::complex<double>;

struct ComplexMatrix {
  int size = 0;
  std::vector<Complex> values;

  void reset(int n) {
    size = n;
    values.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), Complex{});
  }
  void release() {
    size = 0;
    values.clear();
    values.shrink_to_fit();
  }
  std::size_t index(int i, int j) const {
    return static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(size) +
           static_cast<std::size_t>(i - 1);
  }
  Complex& operator()(int i, int j) { return values[index(i, j)]; }
  const Complex& operator()(int i, int j) const { return values[index(i, j)]; }
  Complex* column(int j) { return values.data() + index(1, j); }
  const Complex* column(int j) const { return values.data() + index(1, j); }
};

}  // namespace tarvo::largemodel
