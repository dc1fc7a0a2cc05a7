#include "solver/double_fill_column.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#include "solver/double_fill.h"
#include "solver/kernel_integral.h"
#include "solver/kernel_integral_rules.h"

namespace tarvo::solver {

namespace {

using Complex = std::complex<double>;

// The element by element reference: the kernel of one stretch, with the charge integrals
// handed from row to row.
void computeColumnByElement(const ColumnFillSetup& s, int j, int sign, Complex* column) {
  const FillRules& rules = s.rules;
  ChargeReuse<double> reuse;
  for (int i = 1; i <= rules.pulseCount(); ++i) {
    if (elementSource(rules, i, j, sign, s.useCopyShortcuts) != ElementSource::Computed) continue;
    column[i - 1] = rules.elementTerm<double>(
        i, j, sign, rules.elementState(i, j, sign), s.pulseVectors[static_cast<std::size_t>(i)],
        rules.sharesJunction(i, j), s.waveNumber, s.closeWireConst, &reuse);
  }
}

// The rules by number of pairs, as the bins hold them.
constexpr std::array<int, 3> kBinPairs{1, 2, 4};

// The integrals of one column and pass: the requests of the computed rows, each distinct
// integral once, grouped by the source pulse's stretch they run over; evaluated in bins
// by rule and read back by slot.
class ColumnIntegrals {
 public:
  explicit ColumnIntegrals(const ColumnFillSetup& setup)
      : s_(setup),
        halfSlot_(2 * setup.halfPoints.pointCount(), -1),
        halfColumn_(2 * setup.halfPoints.pointCount(), 0) {}

  // Starts the requests of column j in the pass of `sign`.
  void begin(int j, int sign) {
    j_ = j;
    sign_ = sign;
    ++column_;
    slots_ = 0;
    for (Requests& r : kinds_) r.clear();
  }

  // The slot of Psi(observation; stretch `which`) for row i, requested once.
  int request(int i, SourceStretch which, double observation, bool whole) {
    int* shared = nullptr;
    if (!whole) {
      // A midpoint is seen from the rows on either side of it, which lie on one wire.
      const auto key = 2 * static_cast<std::size_t>(std::floor(observation)) +
                       (which == SourceStretch::ChargeAfter ? 0 : 1);
      shared = &halfSlot_[key];
      if (halfColumn_[key] == column_) return *shared;
      halfColumn_[key] = column_;
    }
    const int slot = slots_++;
    kinds_[static_cast<std::size_t>(which)].add(observation, i, slot);
    if (shared) *shared = slot;
    return slot;
  }

  // Evaluates every request: the closed forms, the close thick stretches and any that
  // reach beyond the vector sine with the kernel of one stretch, the rest in the bins.
  void evaluate() {
    results_.assign(static_cast<std::size_t>(slots_), Complex{});
    for (std::size_t b = 0; b < bins_.size(); ++b) {
      bins_[b].reserve(slots_);
      binSlot_[b].resize(static_cast<std::size_t>(slots_));
      binLength_[b].resize(static_cast<std::size_t>(slots_));
    }
    for (std::size_t kind = 0; kind < kinds_.size(); ++kind) {
      if (!kinds_[kind].observation.empty()) place(static_cast<SourceStretch>(kind), kinds_[kind]);
    }
    for (std::size_t b = 0; b < bins_.size(); ++b) {
      GaussStretches& bin = bins_[b];
      if (bin.size() == 0) continue;
      evaluateGaussSums(s_.level, kBinPairs[b], s_.waveNumber, bin);
      for (int c = 0; c < bin.size(); ++c) {
        const auto at = static_cast<std::size_t>(c);
        const double length = binLength_[b][at];
        results_[static_cast<std::size_t>(binSlot_[b][at])] = {(bin.sumReal[at] + 0.0) * length,
                                                               bin.sumImag[at] * length};
      }
    }
  }

  const Complex& result(int slot) const { return results_[static_cast<std::size_t>(slot)]; }

 private:
  struct Requests {
    std::vector<double> observation;
    std::vector<int> row;  // a row that needs it (for the kernel's context)
    std::vector<int> slot;
    std::vector<double> x, y, z, reach;  // the observation point, |a| + |b|
    void clear() {
      observation.clear();
      row.clear();
      slot.clear();
    }
    void add(double o, int i, int s) {
      observation.push_back(o);
      row.push_back(i);
      slot.push_back(s);
    }
  };

  Complex oneStretch(int row, BasicKernelStretch<double> stretch, double observation) const {
    stretch.observation = observation;
    const BasicKernelContext<double> context = s_.rules.kernelContext<double>(
        row, j_, sign_, s_.rules.sharesJunction(row, j_), s_.waveNumber, s_.closeWireConst);
    return kernelIntegral(context, stretch);
  }

  // What kernelIntegral does up to its loop over the points, for every request of one
  // stretch, on the half-index points.
  void place(SourceStretch which, Requests& q) {
    const BasicKernelStretch<double> stretch = s_.rules.sourceStretch<double>(j_, which, 0);
    const bool direct = sign_ > 0;
    PointD start = s_.halfPoints.at(stretch.from);
    PointD end = s_.halfPoints.at(stretch.to);
    if (!direct) {
      start.z = -start.z;
      end.z = -end.z;
    }
    const std::size_t count = q.observation.size();
    q.x.resize(count);
    q.y.resize(count);
    q.z.resize(count);
    q.reach.resize(count);
    for (std::size_t n = 0; n < count; ++n) {
      const PointD& o = s_.halfPoints.at(q.observation[n]);
      q.x[n] = o.x;
      q.y[n] = o.y;
      q.z[n] = o.z;
    }
    const double startXyz[3] = {start.x, start.y, start.z};
    const double endXyz[3] = {end.x, end.y, end.z};
    stretchReach(s_.level, startXyz, endXyz, static_cast<int>(count), q.x.data(), q.y.data(),
                 q.z.data(), q.reach.data());

    const double s = stretch.segmentLength;
    const double d = stretch.diameter;
    const double radiusTerm = stretch.thin ? 0.0 : d * d / 4;
    const double length = static_cast<double>(stretch.to - stretch.from) * s;
    for (std::size_t n = 0; n < count; ++n) {
      const double observation = q.observation[n];
      const int row = q.row[n];
      const auto out = static_cast<std::size_t>(q.slot[n]);
      if (direct && stretch.thin &&
          ((stretch.wholeIndex && row == j_) ||
           (!stretch.wholeIndex && observation - 0.5 == stretch.from))) {
        results_[out] = oneStretch(row, stretch, observation);
        continue;
      }
      const double h = q.reach[n] / s;
      const bool close = h <= s_.closeWireConst && s_.rules.sharesJunction(row, j_);
      if (close || !(s_.waveNumber * (q.reach[n] + d) < kLargestVectorPhase)) {
        results_[out] = oneStretch(row, stretch, observation);
        continue;
      }
      const std::size_t bin = h > kTwoPointsBeyond ? 0 : h > kFourPointsBeyond ? 1 : 2;
      const PointD a{start.x - q.x[n], start.y - q.y[n], start.z - q.z[n]};
      const PointD b{end.x - q.x[n], end.y - q.y[n], end.z - q.z[n]};
      const auto at = static_cast<std::size_t>(bins_[bin].size());
      if (direct) {
        bins_[bin].add(a.x, a.y, a.z, b.x - a.x, b.y - a.y, b.z - a.z, radiusTerm);
      } else {
        bins_[bin].add(b.x, b.y, b.z, a.x - b.x, a.y - b.y, a.z - b.z, radiusTerm);
      }
      binSlot_[bin][at] = q.slot[n];
      binLength_[bin][at] = length;
    }
  }

  const ColumnFillSetup& s_;
  int j_ = 0;
  int sign_ = 1;
  std::int64_t column_ = 0;    // which column and pass the requests are for
  std::vector<int> halfSlot_;  // per midpoint and charge stretch: its slot, when requested
  std::vector<std::int64_t> halfColumn_;  // ... for the column and pass column_
  std::array<Requests, 4> kinds_;         // by SourceStretch
  int slots_ = 0;
  std::vector<Complex> results_;
  std::array<GaussStretches, 3> bins_;
  std::array<std::vector<int>, 3> binSlot_;
  std::array<std::vector<double>, 3> binLength_;
};

// The slots of one element's integrals (-1: not needed).
struct RowSlots {
  int row = 0;
  ElementState state = ElementState::General;
  int psi2 = -1, psi1 = -1, pp = -1, pm = -1, mp = -1, mm = -1;
};

}  // namespace

// What one thread keeps from column to column: the requests and bins of the vector
// kernel and the element slots.
struct ColumnWorkspace {
  explicit ColumnWorkspace(const ColumnFillSetup& setup) : integrals(setup) {}
  ColumnIntegrals integrals;
  std::vector<RowSlots> rows;
};

namespace {

// The computed elements of column j at the rows `visit(add)` hands to `add` in
// ascending order, each written to `store(row, value)`. Each element's integrals are the
// same whichever other rows are computed with it (every lane of the vector loop is
// computed alone, without contracted products), so a part of a column equals the same
// rows of the whole column bit for bit.
template <class Visit, class Store>
void computeRowsVectorised(const ColumnFillSetup& s, int j, int sign, ColumnWorkspace& workspace,
                           const Visit& visit, const Store& store) {
  const FillRules& rules = s.rules;
  ColumnIntegrals& integrals = workspace.integrals;
  integrals.begin(j, sign);
  std::vector<RowSlots>& rows = workspace.rows;
  rows.clear();
  visit([&](int i) {
    RowSlots r;
    r.row = i;
    r.state = rules.elementState(i, j, sign);
    const double K = rules.centrePoint(i);
    r.psi2 = integrals.request(i, SourceStretch::SecondHalf, K, true);
    if (r.state != ElementState::SelfTerm) {
      r.psi1 = integrals.request(i, SourceStretch::FirstHalf, K, true);
    }
    if (r.state == ElementState::SelfTerm) {
      r.pm = integrals.request(i, SourceStretch::ChargeAfter, K - 0.5, false);
    } else {
      if (r.state == ElementState::General) {
        r.pp = integrals.request(i, SourceStretch::ChargeAfter, K + 0.5, false);
        r.mm = integrals.request(i, SourceStretch::ChargeBefore, K - 0.5, false);
      }
      r.pm = integrals.request(i, SourceStretch::ChargeAfter, K - 0.5, false);
      r.mp = integrals.request(i, SourceStretch::ChargeBefore, K + 0.5, false);
    }
    rows.push_back(r);
  });
  integrals.evaluate();
  for (const RowSlots& r : rows) {
    ElementIntegrals<double> in;
    in.psi2 = integrals.result(r.psi2);
    in.psi1 = r.state == ElementState::SelfTerm ? in.psi2 : integrals.result(r.psi1);
    in.pm = integrals.result(r.pm);
    if (r.state == ElementState::SameStraightWire) {
      in.pp = in.psi1 + in.psi2;
      in.mm = in.pp;
    } else if (r.state == ElementState::General) {
      in.pp = integrals.result(r.pp);
      in.mm = integrals.result(r.mm);
    }
    if (r.state != ElementState::SelfTerm) in.mp = integrals.result(r.mp);
    store(r.row,
          rules.combineElement(j, sign, r.state, s.pulseVectors[static_cast<std::size_t>(r.row)],
                               s.waveNumber, in));
  }
}

void computeColumnVectorised(const ColumnFillSetup& s, int j, int sign, Complex* column,
                             ColumnWorkspace& workspace) {
  const FillRules& rules = s.rules;
  computeRowsVectorised(
      s, j, sign, workspace,
      [&](const auto& add) {
        for (int i = 1; i <= rules.pulseCount(); ++i) {
          if (elementSource(rules, i, j, sign, s.useCopyShortcuts) == ElementSource::Computed)
            add(i);
        }
      },
      [column](int row, const Complex& value) { column[row - 1] = value; });
}

}  // namespace

HalfIndexPoints::HalfIndexPoints(const std::vector<PointD>& points) : points_(2 * points.size()) {
  for (std::size_t n = 0; n < points.size(); ++n) {
    const PointD& p = points[n];
    points_[2 * n] = p;
    if (n + 1 < points.size()) {
      const PointD& q = points[n + 1];
      points_[2 * n + 1] = {(p.x + q.x) / 2, (p.y + q.y) / 2, (p.z + q.z) / 2};
    } else {
      points_[2 * n + 1] = p;
    }
  }
}

ColumnWorkspaces::ColumnWorkspaces(const ColumnFillSetup& setup) : setup_(setup) {}
ColumnWorkspaces::~ColumnWorkspaces() = default;

std::unique_ptr<ColumnWorkspace> ColumnWorkspaces::take() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!free_.empty()) {
      std::unique_ptr<ColumnWorkspace> w = std::move(free_.back());
      free_.pop_back();
      return w;
    }
  }
  return std::make_unique<ColumnWorkspace>(setup_);
}

void ColumnWorkspaces::give(std::unique_ptr<ColumnWorkspace> workspace) {
  const std::lock_guard<std::mutex> lock(mutex_);
  free_.push_back(std::move(workspace));
}

void computeColumn(const ColumnFillSetup& setup, int j, int sign, Complex* column,
                   ColumnWorkspaces& workspaces) {
  std::fill(column, column + setup.rules.pulseCount(), Complex{});
  if (setup.vectorKernel) {
    std::unique_ptr<ColumnWorkspace> workspace = workspaces.take();
    computeColumnVectorised(setup, j, sign, column, *workspace);
    workspaces.give(std::move(workspace));
  } else {
    computeColumnByElement(setup, j, sign, column);
  }
}

void computeColumnRows(const ColumnFillSetup& setup, int j, int sign, const std::vector<int>& rows,
                       std::complex<double>* values, ColumnWorkspaces& workspaces) {
  if (!setup.vectorKernel) {
    // The reference hands integrals from row to row: the whole column, then the rows.
    std::vector<Complex> column(static_cast<std::size_t>(setup.rules.pulseCount()));
    computeColumnByElement(setup, j, sign, column.data());
    for (std::size_t k = 0; k < rows.size(); ++k)
      values[k] = column[static_cast<std::size_t>(rows[k] - 1)];
    return;
  }
  std::unique_ptr<ColumnWorkspace> workspace = workspaces.take();
  std::size_t next = 0;
  computeRowsVectorised(
      setup, j, sign, *workspace,
      [&rows](const auto& add) {
        for (int i : rows) add(i);
      },
      [&](int, const Complex& value) { values[next++] = value; });
  workspaces.give(std::move(workspace));
}

}  // namespace tarvo::solver
