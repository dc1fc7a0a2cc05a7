#pragma once
// One column of one pass of the double-precision fill: the elements of source pulse j
// that are computed (not copied), either element by element with the kernel of one
// stretch (the reference) or all at once, their integrals gathered into the arrays of
// the vector loop (kernel_integral_points.h) and the elements assembled from them
// (FillRules::combineElement). Both give the same elements but for the last bits of
// the sines and cosines.
#include <complex>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "solver/fill_rules.h"
#include "solver/kernel_integral_points.h"
#include "solver/pulse_layout.h"

namespace tarvo::solver {

// The points at every half index of a layout's double geometry: index 2n holds point n,
// 2n + 1 the midpoint of points n and n + 1 (what the kernel's pointAt computes for each
// stretch), computed once for the whole fill.
class HalfIndexPoints {
 public:
  explicit HalfIndexPoints(const std::vector<PointD>& points);
  const PointD& at(double index) const { return points_[static_cast<std::size_t>(index * 2)]; }
  std::size_t pointCount() const { return points_.size() / 2; }

 private:
  std::vector<PointD> points_;
};

struct ColumnFillSetup {
  const FillRules& rules;
  const HalfIndexPoints& halfPoints;
  const std::vector<PulseVector<double>>& pulseVectors;  // matchPulseVector, 1-based
  double waveNumber = 0;
  double closeWireConst = 0;
  bool useCopyShortcuts = true;
  bool vectorKernel = true;  // false: element by element with the kernel of one stretch
  GaussLevel level = GaussLevel::Best;
  std::function<void(int columnsDone)> progress;  // the image pass: after each block
};

struct ColumnWorkspace;

// The working arrays of the vector kernel, one for each thread filling columns at a time,
// kept from column to column (they grow to the largest column and are not allocated
// again).
class ColumnWorkspaces {
 public:
  explicit ColumnWorkspaces(const ColumnFillSetup& setup);
  ~ColumnWorkspaces();
  ColumnWorkspaces(const ColumnWorkspaces&) = delete;
  ColumnWorkspaces& operator=(const ColumnWorkspaces&) = delete;

  // One that no other thread holds; handed back with give.
  std::unique_ptr<ColumnWorkspace> take();
  void give(std::unique_ptr<ColumnWorkspace> workspace);

 private:
  const ColumnFillSetup& setup_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<ColumnWorkspace>> free_;
};

// Zeroes column[0..n-1] and writes the element terms of pass `sign` of column j at the
// rows whose elementSource is Computed (`workspaces` from the same setup).
void computeColumn(const ColumnFillSetup& setup, int j, int sign, std::complex<double>* column,
                   ColumnWorkspaces& workspaces);

// The elements of pass `sign` of column j at `rows` (ascending, each one whose
// elementSource is Computed) into values[0..rows.size()-1], equal bit for bit to the
// same rows of computeColumn.
void computeColumnRows(const ColumnFillSetup& setup, int j, int sign, const std::vector<int>& rows,
                       std::complex<double>* values, ColumnWorkspaces& workspaces);

}  // namespace tarvo::solver
