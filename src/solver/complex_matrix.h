#pragma once
// A complex N x N matrix of doubles, column after column (the layout LAPACK and the
// matrix block files use), indexed from 1 as (row, column).
#include <algorithm>
#include <complex>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace tarvo::solver {

using Complex = std::complex<double>;

// An allocator that leaves new elements as the memory has them, so that the threads of
// the fill write (and first touch) the columns they fill; copying stays as usual.
template <class T>
struct UnsetAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UnsetAllocator<U>;
  };
  UnsetAllocator() = default;
  template <class U>
  explicit UnsetAllocator(const UnsetAllocator<U>&) {}
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    if constexpr (sizeof...(Args) > 0) ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

struct ComplexMatrix {
  int size = 0;
  std::vector<Complex, UnsetAllocator<Complex>> values;

  // N x N zeros.
  void reset(int n) {
    allocate(n);
    std::fill(values.begin(), values.end(), Complex{});
  }
  // N x N elements the caller writes, every one of them.
  void allocate(int n) {
    size = n;
    values.clear();
    values.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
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
  // The real and imaginary parts of element (i, j) (std::complex keeps them as an
  // array of two).
  double& re(int i, int j) { return reinterpret_cast<double(&)[2]>(values[index(i, j)])[0]; }
  double& im(int i, int j) { return reinterpret_cast<double(&)[2]>(values[index(i, j)])[1]; }
  double re(int i, int j) const { return values[index(i, j)].real(); }
  double im(int i, int j) const { return values[index(i, j)].imag(); }
  Complex* column(int j) { return values.data() + index(1, j); }
  const Complex* column(int j) const { return values.data() + index(1, j); }
};

}  // namespace tarvo::solver
