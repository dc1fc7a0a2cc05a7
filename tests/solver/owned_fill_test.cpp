// The fill of a part of the matrix (the blocks one rank of a distributed solve holds)
// against the whole fill: every element the same bit for bit, the copied ones included.
#include "solver/owned_fill.h"

#include <gtest/gtest.h>

#include "largemodel/test_antennas.h"
#include "solver/geometry.h"
#include "solver/placement.h"

namespace tarvo::solver {
namespace {

struct Prepared {
  description::AntennaDescription d;
  PulseLayout layout;
};

Prepared prepare(description::AntennaDescription d) {
  checkGeometry(d);
  Prepared p{d, buildPulseLayout(d)};
  placeAll(p.d, p.layout);
  return p;
}

// The rows (or columns) process `process` of `processes` holds in blocks of `block`.
std::vector<int> cyclic(int n, int block, int process, int processes) {
  std::vector<int> held;
  for (int i = 1; i <= n; ++i) {
    if (((i - 1) / block) % processes == process) held.push_back(i);
  }
  return held;
}

// Every part of a grid of rows x columns processes, against the whole matrix.
void expectPartsEqualTheWhole(const Prepared& p, bool shortcuts, bool vectorKernel, int block,
                              int gridRows, int gridColumns) {
  FillInputs inputs{p.layout, p.d,       description::frequencyValues(p.d.frequencyMHz),
                    1.0001f,  shortcuts, vectorKernel};
  ComplexMatrix whole;
  FillControl control;
  control.threads = 2;
  ASSERT_TRUE(fillDoubleMatrix(inputs, control, whole));
  const int n = whole.size;
  std::size_t compared = 0;
  for (int r = 0; r < gridRows; ++r) {
    for (int c = 0; c < gridColumns; ++c) {
      const OwnedElements owned{cyclic(n, block, r, gridRows), cyclic(n, block, c, gridColumns)};
      std::vector<Complex> part(owned.rows.size() * owned.columns.size(), Complex(-7, -7));
      ASSERT_TRUE(fillOwnedElements(inputs, owned, control, part.data()));
      for (std::size_t j = 0; j < owned.columns.size(); ++j) {
        for (std::size_t i = 0; i < owned.rows.size(); ++i) {
          const Complex expected = whole(owned.rows[i], owned.columns[j]);
          const Complex got = part[i + j * owned.rows.size()];
          ASSERT_EQ(got, expected) << "element (" << owned.rows[i] << ", " << owned.columns[j]
                                   << ") of part (" << r << ", " << c << ")";
          ++compared;
        }
      }
    }
  }
  EXPECT_EQ(compared, std::size_t(n) * std::size_t(n));
}

TEST(OwnedFill, EveryPartOfEveryComparisonAntennaEqualsTheWholeFillBitForBit) {
  for (const auto& named : largemodel::testing::comparisonAntennas()) {
    SCOPED_TRACE(named.name);
    const Prepared p = prepare(named.description);
    expectPartsEqualTheWhole(p, true, true, 5, 2, 3);
  }
}

struct FillCase {
  const char* name;
  bool shortcuts, vectorKernel;
  int block, gridRows, gridColumns;
};

TEST(OwnedFill, PartsEqualTheWholeFillForEveryKernelAndGrid) {
  using largemodel::testing::antenna;
  using largemodel::testing::source;
  using largemodel::testing::wire;
  // Long straight runs (long chains of shift copies) over a ground, with ground pulses.
  const Prepared p =
      prepare(antenna('P', 14.0f,
                      {wire({0, 0, 0}, {0, 0, 8}, 60), wire({4, 0, 0}, {4, 0, 8}, 60),
                       wire({0, 0, 8}, {4, 0, 8}, 30), wire({-3, 2, 6}, {7, 2, 6}, 50)},
                      {source(1, 0)}));
  for (const FillCase& c : {FillCase{"vector kernel, 2 x 2", true, true, 16, 2, 2},
                            FillCase{"vector kernel, 1 x 3, block 1", true, true, 1, 1, 3},
                            FillCase{"reference kernel, 3 x 1", true, false, 7, 3, 1},
                            FillCase{"no copies, 2 x 2", false, true, 9, 2, 2},
                            FillCase{"one part", true, true, 64, 1, 1}}) {
    SCOPED_TRACE(c.name);
    expectPartsEqualTheWhole(p, c.shortcuts, c.vectorKernel, c.block, c.gridRows, c.gridColumns);
  }
}

}  // namespace
}  // namespace tarvo::solver
