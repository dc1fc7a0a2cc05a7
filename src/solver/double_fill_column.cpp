#include "solver/double_fill_column.h"

#include <algorithm>
#include <array>
#include <cmath>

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

// One kernel call of the column.
struct Request {
  int row = 0;  // a row that needs it (for the kernel's context)
  SourceStretch which = SourceStretch::SecondHalf;
  double observation = 0;
};

// The integrals of one column and pass: the requests of the computed rows, each distinct
// integral once, evaluated in bins by rule and assembled into elements.
class ColumnIntegrals {
 public:
  ColumnIntegrals(const ColumnFillSetup& setup, int j, int sign)
      : s_(setup), j_(j), sign_(sign), halfSlot_(2 * setup.halfPoints.pointCount(), -1) {}

  // The slot of Psi(observation; stretch `which`) for row i, requested once.
  int request(int i, SourceStretch which, double observation, bool whole) {
    int* shared = nullptr;
    if (!whole) {
      // A midpoint is seen from the rows on either side of it, which lie on one wire.
      const auto key = 2 * static_cast<std::size_t>(std::floor(observation)) +
                       (which == SourceStretch::ChargeAfter ? 0 : 1);
      shared = &halfSlot_[key];
      if (*shared >= 0) return *shared;
    }
    const int slot = static_cast<int>(requests_.size());
    requests_.push_back({i, which, observation});
    if (shared) *shared = slot;
    return slot;
  }

  // Evaluates every request: the closed forms, the close thick stretches and any that
  // reach beyond the vector sine with the kernel of one stretch, the rest in the bins.
  void evaluate() {
    results_.assign(requests_.size(), Complex{});
    for (std::size_t r = 0; r < requests_.size(); ++r) place(static_cast<int>(r));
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
  Complex oneStretch(const Request& q, const BasicKernelStretch<double>& stretch) const {
    const BasicKernelContext<double> context = s_.rules.kernelContext<double>(
        q.row, j_, sign_, s_.rules.sharesJunction(q.row, j_), s_.waveNumber, s_.closeWireConst);
    return kernelIntegral(context, stretch);
  }

  // What kernelIntegral does up to its loop over the points, on the half-index points.
  void place(int slot) {
    const Request& q = requests_[static_cast<std::size_t>(slot)];
    const BasicKernelStretch<double> stretch =
        s_.rules.sourceStretch<double>(j_, q.which, q.observation);
    const bool direct = sign_ > 0;
    const auto out = static_cast<std::size_t>(slot);
    if (direct && stretch.thin &&
        ((stretch.wholeIndex && q.row == j_) ||
         (!stretch.wholeIndex && stretch.observation - 0.5 == stretch.from))) {
      results_[out] = oneStretch(q, stretch);
      return;
    }
    const PointD& o = s_.halfPoints.at(stretch.observation);
    PointD start = s_.halfPoints.at(stretch.from);
    PointD end = s_.halfPoints.at(stretch.to);
    if (!direct) {
      start.z = -start.z;
      end.z = -end.z;
    }
    const PointD a{start.x - o.x, start.y - o.y, start.z - o.z};
    const PointD b{end.x - o.x, end.y - o.y, end.z - o.z};
    const double s = stretch.segmentLength;
    const double d = stretch.diameter;
    const double lengthA = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    const double lengthB = std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z);
    const double h = (lengthA + lengthB) / s;
    const bool close = h <= s_.closeWireConst && s_.rules.sharesJunction(q.row, j_);
    if (close || !(s_.waveNumber * (lengthA + lengthB + d) < kLargestVectorPhase)) {
      results_[out] = oneStretch(q, stretch);
      return;
    }
    const std::size_t bin = h > kTwoPointsBeyond ? 0 : h > kFourPointsBeyond ? 1 : 2;
    const PointD& origin = direct ? a : b;
    const PointD span =
        direct ? PointD{b.x - a.x, b.y - a.y, b.z - a.z} : PointD{a.x - b.x, a.y - b.y, a.z - b.z};
    bins_[bin].add(origin.x, origin.y, origin.z, span.x, span.y, span.z,
                   stretch.thin ? 0.0 : d * d / 4);
    binSlot_[bin].push_back(slot);
    binLength_[bin].push_back(static_cast<double>(stretch.to - stretch.from) * s);
  }

  const ColumnFillSetup& s_;
  int j_;
  int sign_;
  std::vector<int> halfSlot_;  // per midpoint and charge stretch, -1 until requested
  std::vector<Request> requests_;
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

void computeColumnVectorised(const ColumnFillSetup& s, int j, int sign, Complex* column) {
  const FillRules& rules = s.rules;
  ColumnIntegrals integrals(s, j, sign);
  std::vector<RowSlots> rows;
  for (int i = 1; i <= rules.pulseCount(); ++i) {
    if (elementSource(rules, i, j, sign, s.useCopyShortcuts) != ElementSource::Computed) continue;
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
  }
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
    column[r.row - 1] = rules.combineElement(
        j, sign, r.state, s.pulseVectors[static_cast<std::size_t>(r.row)], s.waveNumber, in);
  }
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

void computeColumn(const ColumnFillSetup& setup, int j, int sign, Complex* column) {
  std::fill(column, column + setup.rules.pulseCount(), Complex{});
  if (setup.vectorKernel) {
    computeColumnVectorised(setup, j, sign, column);
  } else {
    computeColumnByElement(setup, j, sign, column);
  }
}

}  // namespace tarvo::solver
