#include "solver/owned_fill.h"

#include <algorithm>
#include <atomic>
#include <limits>

#include "solver/double_fill_column.h"
#include "solver/parallel_for.h"

namespace tarvo::solver {

namespace {

// An element's position: 0 for an element that is zero in the pass, else
// (j - 1) N + i.
using Position = std::uint32_t;

struct PartIndex {
  std::vector<int> localRow, localColumn;  // 1..N: the part's row and column, or -1
  std::size_t rows = 0;
  long long at(int i, int j) const {
    const int r = localRow[static_cast<std::size_t>(i)];
    const int c = localColumn[static_cast<std::size_t>(j)];
    if (r < 0 || c < 0) return -1;
    return static_cast<long long>(r) + static_cast<long long>(c) * static_cast<long long>(rows);
  }
};

// For every element of the part, the computed element of the pass of `sign` it takes its
// value from. Along each diagonal of the upper triangle the shift copies carry the value
// of the element before on the diagonal; an element below the diagonal is computed, zero
// or the mirror of the upper element (j, i), which lies on the same diagonal.
void findSources(const FillRules& rules, const PartIndex& part, int sign, bool shortcuts,
                 int threads, const std::atomic<bool>& stop, std::vector<Position>& sources) {
  const int n = rules.pulseCount();
  const auto position = [n](int i, int j) {
    return static_cast<Position>(j - 1) * static_cast<Position>(n) + static_cast<Position>(i);
  };
  std::atomic<int> done{0};
  parallelFor(n, threads, stop, done, [&](int d) {
    Position carried = 0;
    for (int a = 1; a + d <= n; ++a) {
      const int i = a, j = a + d;
      switch (elementSource(rules, i, j, sign, shortcuts)) {
        case ElementSource::Computed: carried = position(i, j); break;
        case ElementSource::Zero: carried = 0; break;
        default: break;  // a shift copy: the value carried along the diagonal
      }
      if (const long long at = part.at(i, j); at >= 0)
        sources[static_cast<std::size_t>(at)] = carried;
      if (d == 0) continue;
      const long long below = part.at(j, i);
      if (below < 0) continue;
      Position source = 0;
      switch (elementSource(rules, j, i, sign, shortcuts)) {
        case ElementSource::Computed: source = position(j, i); break;
        case ElementSource::Mirror: source = carried; break;
        default: break;
      }
      sources[static_cast<std::size_t>(below)] = source;
    }
  });
}

// The values of one pass: the computed elements the part needs, column by column, each
// written to (first pass) or added to (second pass) the part's elements that take it.
void computePass(const ColumnFillSetup& setup, int sign, bool add, int threads,
                 const std::atomic<bool>& stop, const std::vector<Position>& sources,
                 std::vector<std::uint32_t>& order, Complex* local) {
  const int n = setup.rules.pulseCount();
  // The part's elements ordered by the column of their source (counting sort); the
  // zero elements first.
  std::vector<std::size_t> first(static_cast<std::size_t>(n) + 2, 0);
  const auto columnOf = [n](Position p) {
    return p == 0 ? 0 : static_cast<int>((p - 1) / static_cast<Position>(n)) + 1;
  };
  for (const Position p : sources) ++first[static_cast<std::size_t>(columnOf(p)) + 1];
  for (std::size_t c = 1; c < first.size(); ++c) first[c] += first[c - 1];
  {
    std::vector<std::size_t> next(first.begin(), first.end() - 1);
    for (std::size_t e = 0; e < sources.size(); ++e)
      order[next[static_cast<std::size_t>(columnOf(sources[e]))]++] = static_cast<std::uint32_t>(e);
  }
  for (std::size_t k = first[0]; k < first[1]; ++k) {
    const std::uint32_t e = order[k];
    local[e] = add ? local[e] + Complex{} : Complex{};
  }
  ColumnWorkspaces workspaces(setup);
  std::atomic<int> done{0};
  parallelFor(n, threads, stop, done, [&](int item) {
    const int j = item + 1;
    const std::size_t begin = first[static_cast<std::size_t>(j)];
    const std::size_t end = first[static_cast<std::size_t>(j) + 1];
    if (begin == end) return;
    const auto rowOf = [&](std::uint32_t e) {
      return static_cast<int>(sources[e] - static_cast<Position>(j - 1) * static_cast<Position>(n));
    };
    std::vector<int> rows;
    rows.reserve(end - begin);
    for (std::size_t k = begin; k < end; ++k) rows.push_back(rowOf(order[k]));
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<Complex> values(rows.size());
    computeColumnRows(setup, j, sign, rows, values.data(), workspaces);
    for (std::size_t k = begin; k < end; ++k) {
      const std::uint32_t e = order[k];
      const auto at = std::lower_bound(rows.begin(), rows.end(), rowOf(e)) - rows.begin();
      const Complex& value = values[static_cast<std::size_t>(at)];
      local[e] = add ? local[e] + value : value;
    }
  });
}

}  // namespace

std::int64_t ownedFillWorkBytes(std::int64_t elements) {
  return elements * std::int64_t(sizeof(Position) + sizeof(std::uint32_t));
}

bool fillOwnedElements(const FillInputs& inputs, const OwnedElements& owned,
                       const FillControl& control, Complex* local) {
  const DoubleGeometry geometry = doubleGeometry(inputs.description, inputs.layout);
  const FillRules rules(inputs, &geometry, true);
  const int n = rules.pulseCount();
  const std::size_t elements = owned.rows.size() * owned.columns.size();
  if (n > kMaxOwnedFillPulses || elements > std::numeric_limits<std::uint32_t>::max()) return false;
  const std::atomic<bool> never{false};
  const std::atomic<bool>& stop = control.stop ? *control.stop : never;

  PartIndex part;
  part.rows = owned.rows.size();
  part.localRow.assign(static_cast<std::size_t>(n) + 1, -1);
  part.localColumn.assign(static_cast<std::size_t>(n) + 1, -1);
  for (std::size_t r = 0; r < owned.rows.size(); ++r)
    part.localRow[static_cast<std::size_t>(owned.rows[r])] = static_cast<int>(r);
  for (std::size_t c = 0; c < owned.columns.size(); ++c)
    part.localColumn[static_cast<std::size_t>(owned.columns[c])] = static_cast<int>(c);

  const HalfIndexPoints halfPoints(geometry.points);
  std::vector<PulseVector<double>> pulseVectors(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i)
    pulseVectors[static_cast<std::size_t>(i)] = rules.matchPulseVector<double>(i);
  const DoubleFrequency frequency = doubleFrequency(inputs.frequency.frequencyMHz);
  const ColumnFillSetup setup{rules,
                              halfPoints,
                              pulseVectors,
                              frequency.waveNumber,
                              inputs.closeWireConst,
                              inputs.useCopyShortcuts,
                              inputs.vectorKernel,
                              inputs.vectorLevel,
                              {}};

  std::vector<Position> sources(elements);
  std::vector<std::uint32_t> order(elements);
  const int passes = rules.twoPasses() ? 2 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const int sign = pass == 0 ? +1 : -1;
    findSources(rules, part, sign, inputs.useCopyShortcuts, control.threads, stop, sources);
    if (stop.load()) return false;
    computePass(setup, sign, pass > 0, control.threads, stop, sources, order, local);
    if (stop.load()) return false;
    if (control.progress) control.progress(0.95 * (pass + 1) / passes);
  }

  // Z = j beta (direct + image), as fillDoubleMatrix combines them.
  const double beta = kCoulombConstant / frequency.omega;
  for (std::size_t e = 0; e < elements; ++e) {
    const Complex sum = local[e];
    local[e] = Complex(-beta * sum.imag(), beta * sum.real());
  }
  if (control.progress) control.progress(1.0);
  return true;
}

}  // namespace tarvo::solver
