#include "solver/double_fill.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "solver/double_fill_column.h"
#include "solver/parallel_for.h"

namespace tarvo::solver {

namespace {

// Elements below this part of the largest one are measured against this part in
// sampledDeviation.
constexpr double kSmallElement = 1e-4;

// Copies of one pass after its computed elements are in place: the shifts above the
// diagonal column by column (each comes from the column before), then the mirrors below
// it, which come from above.
void applyCopies(const FillRules& rules, int sign, bool shortcuts, int threads,
                 const std::atomic<bool>& stop, ComplexMatrix& m) {
  if (!shortcuts) return;
  const int n = m.size;
  for (int j = 2; j <= n; ++j) {
    if (stop.load(std::memory_order_relaxed)) return;
    Complex* column = m.column(j);
    const Complex* previous = m.column(j - 1);
    for (int i = 2; i <= j; ++i) {
      if (elementSource(rules, i, j, sign, true) == ElementSource::Shift)
        column[i - 1] = previous[i - 2];
    }
  }
  std::atomic<int> done{0};
  parallelFor(n, threads, stop, done, [&](int item) {
    const int c = item + 1;
    Complex* column = m.column(c);
    for (int r = c + 1; r <= n; ++r) {
      if (elementSource(rules, r, c, sign, true) == ElementSource::Mirror) column[r - 1] = m(c, r);
    }
  });
}

}  // namespace

DoubleFrequency doubleFrequency(float frequencyMHz) {
  const double omega = static_cast<double>(frequencyMHz) * double(description::kTwoPiMega);
  return {omega, omega / double(description::kSpeedOfLight)};
}

ElementSource elementSource(const FillRules& rules, int i, int j, int sign, bool useCopyShortcuts) {
  const ElementSource own =
      rules.passSkipped(j, sign) ? ElementSource::Zero : ElementSource::Computed;
  if (!useCopyShortcuts) return own;
  if (i > j) {
    // Only the visit of (j, i) can have written here, before this element's own visit.
    if (rules.passSkipped(i, sign)) return own;
    return rules.mirrorCopy(j, i, sign, rules.elementState(j, i, sign)) ? ElementSource::Mirror
                                                                        : own;
  }
  // On or above the diagonal only the visit of (i - 1, j - 1) can have written here.
  if (i == 1 || rules.passSkipped(j - 1, sign)) return own;
  return rules.shiftCopy(i - 1, j - 1, rules.elementState(i - 1, j - 1, sign))
             ? ElementSource::Shift
             : own;
}

std::int64_t doubleFillBytes(int pulseCount, bool overGround) {
  const std::int64_t column = std::int64_t(pulseCount) * std::int64_t(sizeof(Complex));
  const std::int64_t matrix = column * pulseCount;
  if (!overGround) return matrix;
  // The image block and the image column before it.
  return matrix + column * (std::min(kImageBlockColumns, pulseCount) + 1);
}

namespace {

// The image pass over a ground plane, block by block into `matrix`, which holds the
// direct pass with its copies. Each block of columns is computed into `block`, its
// shift copies taken from the column before (`previous` carries the last column of the
// block before), and then added to the matrix: every element of the block's columns,
// and the mirror copies its upper part gives to the rows of the block in the columns
// before it. Each element thus receives its one image term, as D + I.
void addImagePass(const ColumnFillSetup& setup, int threads, const std::atomic<bool>& stop,
                  ComplexMatrix& matrix) {
  ColumnWorkspaces workspaces(setup);
  const FillRules& rules = setup.rules;
  const int n = rules.pulseCount();
  const bool shortcuts = setup.useCopyShortcuts;
  const int width = std::min(kImageBlockColumns, n);
  const auto rows = static_cast<std::size_t>(n);
  std::vector<Complex, UnsetAllocator<Complex>> block(rows * static_cast<std::size_t>(width));
  std::vector<Complex> previous(rows, Complex{});
  for (int first = 1; first <= n; first += width) {
    const int count = std::min(width, n - first + 1);
    const auto blockColumn = [&](int j) {
      return block.data() + static_cast<std::size_t>(j - first) * rows;
    };
    std::atomic<int> done{0};
    parallelFor(count, threads, stop, done, [&](int item) {
      computeColumn(setup, first + item, -1, blockColumn(first + item), workspaces);
    });
    if (stop.load(std::memory_order_relaxed)) return;
    if (shortcuts) {
      for (int j = std::max(first, 2); j < first + count; ++j) {
        Complex* column = blockColumn(j);
        const Complex* before = j == first ? previous.data() : blockColumn(j - 1);
        for (int i = 2; i <= j; ++i) {
          if (elementSource(rules, i, j, -1, true) == ElementSource::Shift)
            column[i - 1] = before[i - 2];
        }
      }
    }
    const Complex* last = blockColumn(first + count - 1);
    std::copy(last, last + n, previous.begin());
    // Each thread adds to its own columns of the matrix: the block's own columns, and the
    // mirror copies into the columns before the block's ends.
    std::atomic<int> added{0};
    parallelFor(first + count - 1, threads, stop, added, [&](int item) {
      const int c = item + 1;
      Complex* target = matrix.column(c);
      if (c >= first) {
        const Complex* own = blockColumn(c);
        for (int i = 0; i < n; ++i) target[i] += own[i];
      }
      if (!shortcuts) return;
      for (int r = std::max(first, c + 1); r < first + count; ++r) {
        if (elementSource(rules, r, c, -1, true) == ElementSource::Mirror) {
          target[r - 1] += blockColumn(r)[c - 1];
        }
      }
    });
    if (stop.load(std::memory_order_relaxed)) return;
    if (setup.progress) setup.progress(first + count - 1);
  }
}

}  // namespace

// The fill. Every element is
//
//   Z(i, j) = j beta * (T+(i, j) + T-(i, j)),   beta = 1 / (4 pi eps0 omega)
//
// with T+ the element term of the direct pass and T- that of the image pass (over a
// ground plane only), sigma * (Va + Phi) as FillRules::elementTerm writes it out. The
// direct pass is computed into `matrix` and its copies applied; the image pass is then
// added to it block by block (addImagePass), so that the fill holds one matrix. Letters:
// beta `beta`, omega `frequency.omega`, k `frequency.waveNumber`, CWC `closeWireConst`.
bool fillDoubleMatrix(const FillInputs& inputs, const FillControl& control, ComplexMatrix& matrix) {
  const DoubleGeometry geometry = doubleGeometry(inputs.description, inputs.layout);
  const FillRules rules(inputs, &geometry, true);
  const HalfIndexPoints halfPoints(geometry.points);
  const int n = rules.pulseCount();
  const bool twoPasses = rules.twoPasses();
  const bool shortcuts = inputs.useCopyShortcuts;
  const DoubleFrequency frequency = doubleFrequency(inputs.frequency.frequencyMHz);
  const std::atomic<bool> never{false};
  const std::atomic<bool>& stop = control.stop ? *control.stop : never;

  std::vector<PulseVector<double>> pulseVectors(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i)
    pulseVectors[static_cast<std::size_t>(i)] = rules.matchPulseVector<double>(i);
  // Progress: the columns of both passes, 95 % of the fill.
  const double columns = twoPasses ? 2.0 * n : double(n);
  std::atomic<int> done{0};
  const ColumnFillSetup setup{rules,
                              halfPoints,
                              pulseVectors,
                              frequency.waveNumber,
                              inputs.closeWireConst,
                              shortcuts,
                              inputs.vectorKernel,
                              inputs.vectorLevel,
                              {}};

  // The direct pass, column by column in parallel (each column zeroed by its thread),
  // then its copies (the threads' workspaces freed before the image pass makes its own).
  matrix.allocate(n);
  {
    ColumnWorkspaces workspaces(setup);
    parallelFor(n, control.threads, stop, done, [&](int item) {
      computeColumn(setup, item + 1, +1, matrix.column(item + 1), workspaces);
      if (control.progress) control.progress(0.95 * done.load(std::memory_order_relaxed) / columns);
    });
  }
  applyCopies(rules, +1, shortcuts, control.threads, stop, matrix);
  if (twoPasses && !stop.load()) {
    ColumnFillSetup imageSetup = setup;
    if (control.progress) {
      imageSetup.progress = [&](int finished) {
        control.progress(0.95 * (n + finished) / columns);
      };
    }
    addImagePass(imageSetup, control.threads, stop, matrix);
  }
  if (stop.load()) {
    matrix.release();
    return false;
  }

  // Z = j beta (direct + image), beta = 1 / (4 pi epsilon0 omega).
  const double beta = kCoulombConstant / frequency.omega;
  std::atomic<int> combined{0};
  parallelFor(n, control.threads, stop, combined, [&](int item) {
    Complex* column = matrix.column(item + 1);
    for (int i = 0; i < n; ++i) {
      const Complex sum = column[i];
      column[i] = Complex(-beta * sum.imag(), beta * sum.real());
    }
  });
  if (stop.load()) {
    matrix.release();
    return false;
  }
  if (control.progress) control.progress(1.0);
  return true;
}

Complex directElement(const FillInputs& inputs, const FillRules& rules, int i, int j) {
  const DoubleFrequency frequency = doubleFrequency(inputs.frequency.frequencyMHz);
  const PulseVector<double> vector = rules.matchPulseVector<double>(i);
  const bool shares = rules.sharesJunction(i, j);
  Complex sum;
  for (int sign : {+1, -1}) {
    if (sign < 0 && !rules.twoPasses()) break;
    if (rules.passSkipped(j, sign)) continue;
    sum += rules.elementTerm<double>(i, j, sign, rules.elementState(i, j, sign), vector, shares,
                                     frequency.waveNumber, inputs.closeWireConst);
  }
  const double beta = kCoulombConstant / frequency.omega;
  return {-beta * sum.imag(), beta * sum.real()};
}

double sampledDeviation(const FillInputs& inputs, const ComplexMatrix& matrix) {
  const DoubleGeometry geometry = doubleGeometry(inputs.description, inputs.layout);
  const FillRules rules(inputs, &geometry, true);
  const int n = rules.pulseCount();
  if (matrix.size != n || n < 1) return 1;
  struct Sample {
    double difference, size;
  };
  std::vector<Sample> samples;
  samples.reserve(6 * static_cast<std::size_t>(n));
  double largest = 0;
  const auto sample = [&](int i, int j) {
    const Complex expected = directElement(inputs, rules, i, j);
    largest = std::max(largest, std::abs(expected));
    samples.push_back({std::abs(matrix(i, j) - expected), std::abs(expected)});
  };
  // A fixed spread of elements off the lines: a linear congruential walk.
  std::uint32_t state = 12345;
  const auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n)) + 1;
  };
  for (int k = 1; k <= n; ++k) {
    sample(k, k);
    sample(1, k);
    sample(k, 1);
    sample(n, k);
    sample(k, n);
    sample(next(), next());
  }
  if (!(largest > 0) || !std::isfinite(largest)) return 1;
  // Each element against its own size: the self terms, the largest elements, hardly
  // change when a wire moves; the mutual elements do. Elements far below the largest
  // count as that small floor, within which the fill's copies and the rounding agree.
  const double floor = kSmallElement * largest;
  double worst = 0;
  for (const Sample& s : samples) {
    const double deviation = s.difference / (s.size + floor);
    if (!(deviation <= worst)) worst = deviation;  // a NaN (an element not finite) stays
  }
  return std::isnan(worst) ? 1 : worst;
}

}  // namespace tarvo::solver
