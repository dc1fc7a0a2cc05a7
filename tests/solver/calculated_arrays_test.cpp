/*
 * Pins the byte layout of the files that hold calculated results, and the rules for saving and
 * reading them back. A file is a 7-byte header, with a mark in byte 0 and the data length as 16
 * bits at offset 5, followed by singles, low byte first. That 16-bit length shapes the rest: a
 * matrix is split into blocks of whole columns, and vectors or patterns that are too long are not
 * saved. Encoders are checked against literal offsets, decoders by round trips and damaged input.
 * Matrix, vector and pattern points count from 1.
 */
#include "solver/calculated_arrays.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace tarvo::solver::arrays {
namespace {

std::uint16_t u16At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Builds the word from its highest byte down, so the result does not depend on the byte order of
// the host.
float singleAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::uint32_t word = 0;
  for (int i = 3; i >= 0; --i) word = word << 8 | bytes[at + i];
  return std::bit_cast<float>(word);
}

// A matrix whose element (i, j) is i + j / 1000 (real) and -(i * 1000 + j) (imaginary).
ImpedanceMatrix numberedMatrix(int n) {
  ImpedanceMatrix m;
  m.reset(n);
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      // Up to n = 999 the elements all differ, so swapped indices or a block shifted by one column
      // cannot pass unnoticed.
      m.re(i, j) = float(i) + float(j) / 1000.0f;
      m.im(i, j) = -float(i * 1000 + j);
    }
  }
  return m;
}

struct LayoutCase {
  int n;
  int columns;
  int blocks;
  int lastBlockColumns;
  std::int64_t firstFileBytes;
};

// A block holds at most 16383 singles, so its columns are 16383 / n rounded down. For n = 200 that
// is 81, which gives blocks of 81, 81 and 38 columns and a first file of 7 + 4 * 200 * 81 = 64807
// bytes. 127 is the largest n that fits one block; 128 leaves one column over for a second.
const LayoutCase kLayouts[] = {
    {100, 163, 1, 100, 40007}, {200, 81, 3, 38, 64807}, {128, 127, 2, 1, 65031},
    {8191, 2, 4096, 1, 65535}, {1, 16383, 1, 1, 11},    {127, 129, 1, 127, 64523},
};

TEST(CalculatedArrays, BlockLayoutTable) {
  for (const LayoutCase& c : kLayouts) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(columnsPerBlock(c.n), c.columns);
    EXPECT_EQ(blockCount(c.n), c.blocks);
    EXPECT_EQ(blockColumns(c.n, 1).first, 1);
    EXPECT_EQ(blockColumns(c.n, c.blocks).count, c.lastBlockColumns);
    EXPECT_EQ(blockColumns(c.n, c.blocks).first, (c.blocks - 1) * c.columns + 1);
    EXPECT_EQ(blockColumns(c.n, c.blocks + 1).count, 0);
    EXPECT_EQ(matrixBlockFileBytes(c.n, 1), c.firstFileBytes);
  }
  EXPECT_EQ(blockColumns(200, 2).count, 81);
  EXPECT_EQ(blockColumns(200, 2).first, 82);
  EXPECT_EQ(vectorFileBytes(100), 807);
}

TEST(CalculatedArrays, NoLayoutBeyondTheBlockSize) {
  // One column of 16384 singles is already more than a block holds. Sizes of zero or less must
  // give 0 as well, not a division by zero.
  for (int n : {0, -5, 16384, 30000}) {
    EXPECT_EQ(columnsPerBlock(n), 0) << n;
    EXPECT_EQ(blockCount(n), 0) << n;
    EXPECT_EQ(blockColumns(n, 1).count, 0) << n;
  }
}

TEST(CalculatedArrays, BlockExtensionsKeepTheirWholeNumber) {
  EXPECT_EQ(blockExtension(1, false), "ZR");
  EXPECT_EQ(blockExtension(1, true), "ZI");
  EXPECT_EQ(blockExtension(2, false), "ZR2");
  EXPECT_EQ(blockExtension(10, true), "ZI10");
  // 4096 is the last block of a matrix of 8191 pulses.
  EXPECT_EQ(blockExtension(4096, false), "ZR4096");
}

TEST(CalculatedArrays, ArrayFileExtensions) {
  for (const char* yes : {"ZR", "ZI", "ZR2", "ZI10", "ZR4096", "I", "V", "DB"}) {
    EXPECT_TRUE(isArrayFileExtension(yes)) << yes;
  }
  // Near misses: a letter after ZR or ZI, or after the digits, rules a name out, and VD belongs to
  // the description file, so matching by first letters would claim too much.
  for (const char* no : {"ZIP", "ZOO", "Z", "ZRX", "ZR2A", "VD", "VDT", "IV", "D", ""}) {
    EXPECT_FALSE(isArrayFileExtension(no)) << no;
  }
  EXPECT_TRUE(isMatrixFileExtension("ZI3"));
  EXPECT_FALSE(isMatrixFileExtension("DB"));
}

struct SpaceCase {
  int n, state, points;
  std::int64_t bytes;
};

TEST(CalculatedArrays, SpaceNeededTable) {
  // Each file counts with its size rounded up to a multiple of 512. For n = 100 a matrix file of
  // 40007 bytes takes 40448, a vector file of 807 takes 1024 and a pattern file of 7 + 16 * 38 =
  // 615 takes 1024.
  const SpaceCase cases[] = {
      {100, 1, 37, 83968},  // 2 * 40448 + 2 * 1024 + 1024
      {100, 0, 37, 83968},
      {100, 2, 37, 82944},                     // no pattern
      {100, 3, 37, 80896},                     // matrix only
      {100, 4, 37, 0},                         // nothing valid
      {200, 3, 0, 2 * 2 * 65024 + 2 * 30720},  // two full blocks of 16200 and 7600 elements
      {100, 1, 4095, 82944},  // a pattern store that does not fit: saved as state 2
      {8192, 2, 0, 0},        // beyond the 16-bit vector length: nothing
  };
  for (const SpaceCase& c : cases) {
    EXPECT_EQ(arraySpaceNeeded(c.n, c.state, c.points), c.bytes)
        << c.n << " " << c.state << " " << c.points;
  }
}

TEST(CalculatedArrays, SavableStateRespectsTheSixteenBitLengths) {
  // The data length must stay below 65536. A pattern takes 16 bytes for each of points + 1 cells:
  // 4094 points give 65520, 4095 give 65536. A vector takes 8 bytes per pulse: 8191 give 65528,
  // 8192 give 65536, and then not even the matrix is kept.
  EXPECT_EQ(savableState(100, 1, 4094), 1);
  EXPECT_EQ(savableState(100, 1, 4095), 2);
  EXPECT_EQ(savableState(100, 0, 0), 2);
  EXPECT_EQ(savableState(8191, 2, 0), 2);
  EXPECT_EQ(savableState(8192, 2, 0), 4);
  EXPECT_EQ(savableState(100, 3, 0), 3);
}

TEST(CalculatedArrays, MatrixBlocksAreColumnMajorWithHeader) {
  const ImpedanceMatrix m = numberedMatrix(200);
  const std::vector<std::uint8_t> second = encodeMatrixBlock(m, 2, false);
  ASSERT_EQ(second.size(), 7u + 4u * 200 * 81);
  EXPECT_EQ(second[0], 0xFD);
  EXPECT_EQ(u16At(second, 5), 4 * 200 * 81);
  // Block 2 starts with column 82: rows 1, 2, ... of it, then column 83.
  EXPECT_EQ(singleAt(second, 7), m.re(1, 82));
  EXPECT_EQ(singleAt(second, 11), m.re(2, 82));
  EXPECT_EQ(singleAt(second, 7 + 4 * 199), m.re(200, 82));
  EXPECT_EQ(singleAt(second, 7 + 4 * 200), m.re(1, 83));
  const std::vector<std::uint8_t> last = encodeMatrixBlock(m, 3, true);
  ASSERT_EQ(last.size(), 7u + 4u * 200 * 38);
  EXPECT_EQ(singleAt(last, last.size() - 4), m.im(200, 200));
}

TEST(CalculatedArrays, MatrixReadsBackBlockByBlock) {
  for (int n : {100, 200, 128}) {
    const ImpedanceMatrix m = numberedMatrix(n);
    ImpedanceMatrix back;
    back.reset(n);
    for (int k = 1; k <= blockCount(n); ++k) {
      for (bool imaginary : {false, true}) {
        // Each call fills only the columns of its block and one part of the numbers, so the matrix
        // is complete only after both loops.
        ASSERT_TRUE(decodeMatrixBlock(encodeMatrixBlock(m, k, imaginary), k, imaginary, back, {}));
      }
    }
    EXPECT_EQ(back.values, m.values) << n;
  }
}

TEST(CalculatedArrays, VectorLayoutAndReadBack) {
  // Element 0 is unused and not written; it must read back as zero for the vectors to compare
  // equal.
  std::vector<std::complex<float>> v(101);
  for (int i = 1; i <= 100; ++i) v[std::size_t(i)] = {float(i), -0.5f * float(i)};
  const std::vector<std::uint8_t> bytes = encodeVector(v, 100);
  ASSERT_EQ(bytes.size(), 807u);
  EXPECT_EQ(u16At(bytes, 5), 800);
  EXPECT_EQ(singleAt(bytes, 7), 1.0f);
  EXPECT_EQ(singleAt(bytes, 11), -0.5f);
  EXPECT_EQ(singleAt(bytes, 7 + 8 * 99 + 4), -50.0f);
  const auto back = decodeVector(bytes, 100, {});
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, v);
}

PatternCells samplePattern(int n) {
  PatternCells p{n, std::vector<float>(4 * std::size_t(n + 1), 0.0f)};
  p.at(0, 0) = float(n);
  // Not the largest value of the field when n is 37, so the encoder has to write what the cell
  // holds.
  p.at(1, 0) = 5.5f;
  for (int i = 1; i <= n; ++i) {
    p.at(0, i) = float(i - 1) * 10;
    p.at(1, i) = float(i);
    p.at(2, i) = float(i) - 100;
    p.at(3, i) = float(i) - 200;
  }
  return p;
}

TEST(CalculatedArrays, PatternLayoutIsFieldAfterField) {
  const PatternCells p = samplePattern(37);
  const std::vector<std::uint8_t> bytes = encodePattern(p);
  ASSERT_EQ(bytes.size(), 7u + 16u * 38);
  EXPECT_EQ(u16At(bytes, 5), 16 * 38);
  EXPECT_EQ(singleAt(bytes, 7), 37.0f);          // field 0, cell 0: n
  EXPECT_EQ(singleAt(bytes, 7 + 4 * 38), 5.5f);  // field 1, cell 0: the maximum
  EXPECT_EQ(singleAt(bytes, 7 + 4 * (2 * 38 + 37)), p.at(2, 37));
  const auto back = decodePattern(bytes, 37, {});
  ASSERT_TRUE(back);
  EXPECT_EQ(back->cells, p.cells);
  // Another step gives another point count: the store is not used.
  EXPECT_FALSE(decodePattern(bytes, 36, {ReadRules{false}}));
  PatternCells wrongHeader = p;
  wrongHeader.at(0, 0) = 36;
  EXPECT_FALSE(decodePattern(encodePattern(wrongHeader), 37, {}));
}

TEST(CalculatedArrays, ReadersRefuseDamagedFiles) {
  std::vector<std::complex<float>> v(11, {1.0f, 2.0f});
  const std::vector<std::uint8_t> good = encodeVector(v, 10);
  std::vector<std::uint8_t> shortFile(good.begin(), good.end() - 1);
  std::vector<std::uint8_t> longFile = good;
  longFile.push_back(0);
  std::vector<std::uint8_t> noMark = good;
  noMark[0] = 0;
  std::vector<std::uint8_t> notFinite = good;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const auto word = std::bit_cast<std::uint32_t>(nan);
  // Offset 15 is 7 + 8, the real part of element 2.
  for (int i = 0; i < 4; ++i) notFinite[15 + i] = std::uint8_t(word >> (8 * i));
  std::vector<std::uint8_t> lyingLength = shortFile;
  // The header now claims 65535 bytes in a file of 86, so the reader has to go by the bytes it was
  // given.
  lyingLength[5] = 0xFF;
  lyingLength[6] = 0xFF;

  EXPECT_TRUE(decodeVector(good, 10, {}));
  EXPECT_FALSE(decodeVector(shortFile, 10, {}));
  EXPECT_FALSE(decodeVector(shortFile, 10, ReadRules{false}));  // never read past the end
  EXPECT_FALSE(decodeVector(lyingLength, 10, ReadRules{false}));
  EXPECT_FALSE(decodeVector(longFile, 10, {}));
  // Extra bytes at the end are the one kind of damage here that the looser rules accept.
  EXPECT_TRUE(decodeVector(longFile, 10, ReadRules{false}));
  EXPECT_FALSE(decodeVector(noMark, 10, {}));
  EXPECT_FALSE(decodeVector(notFinite, 10, ReadRules{false}));
  EXPECT_FALSE(decodeVector({}, 10, ReadRules{false}));
  EXPECT_FALSE(decodeVector(good, 0, {}));
  // Never given a size by reset, so there is no block layout to read into.
  ImpedanceMatrix unsized;
  EXPECT_FALSE(decodeMatrixBlock(good, 1, false, unsized, ReadRules{false}));
}

TEST(CalculatedArrays, CheckValues) {
  const ImpedanceMatrix m = numberedMatrix(3);
  EXPECT_FLOAT_EQ(matrixCheckValue(m), m.re(1, 1) + m.im(1, 1) + m.re(3, 3) + m.im(3, 1));
  CurrentSolution s;
  s.currents = {{0, 0}, {1, 2}, {0, 0}, {3, 4}};
  s.excitation = {{0, 0}, {10, 20}, {0, 0}, {30, 40}};
  EXPECT_EQ(currentsCheckValue(s), 110.0f);
  const PatternCells p = samplePattern(5);
  // With n = 5 the terms are 1 - 199 - 95 - 195 = -488.
  EXPECT_EQ(patternCheckValue(p), p.at(1, 1) + p.at(3, 1) + p.at(2, 5) + p.at(3, 5));

  // Currents as large as a single holds: the sum is held at the largest single, never
  // infinite (the description that records it must stay readable).
  const float big = std::numeric_limits<float>::max();
  s.currents = {{0, 0}, {big, big}, {0, 0}, {big, big}};
  s.excitation = {{0, 0}, {big, 0}, {0, 0}, {big, 0}};
  EXPECT_EQ(currentsCheckValue(s), big);
  s.currents = {{0, 0}, {-big, -big}, {0, 0}, {-big, -big}};
  s.excitation = {{0, 0}, {-big, 0}, {0, 0}, {-big, 0}};
  EXPECT_EQ(currentsCheckValue(s), -big);
}

// The tolerance scales with the value: 100 against 100.009 passes, against 100.02 fails. For a
// stored 0 it is absolute: 5e-5 passes, 1e-3 fails. A NaN on either side fails, even against
// another NaN.
TEST(CalculatedArrays, CheckValueTest) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float stored, computed;
    int format;
    bool off, passes;
  } cases[] = {
      {12.5f, 12.5f, 4, false, true},     {100.0f, 100.009f, 4, false, true},
      {100.0f, 100.02f, 4, false, false}, {0.0f, 5e-5f, 4, false, true},
      {0.0f, 1e-3f, 4, false, false},     {0.2f, 99.0f, 0, false, true},  // rounds to 0, format 0
      {0.2f, 99.0f, 4, false, false},     {nan, 1.0f, 4, false, false},
      {1.0f, nan, 4, false, false},       {nan, nan, 4, false, false},
      {1.0f, 50.0f, 4, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(checkValuePasses(c.stored, c.computed, c.format, c.off), c.passes)
        << c.stored << " " << c.computed;
  }
}

TEST(CalculatedArrays, TotalPowerAtSourcePulses) {
  description::AntennaDescription d;
  d.sources.resize(2);
  d.sources[0].pulse = 1;
  d.sources[1].pulse = 3;
  CurrentSolution s;
  s.currents = {{0, 0}, {1, 2}, {9, 9}, {3, -1}};
  s.excitation = {{0, 0}, {10, 1}, {0, 0}, {2, 5}};
  // Real part of voltage times conjugate current: 10 * 1 + 1 * 2 at pulse 1 and 2 * 3 + 5 * -1 at
  // pulse 3, together 13.
  EXPECT_EQ(totalPowerAtSources(d, s), 10.0f + 2.0f + 6.0f - 5.0f);
  s.excitation = std::vector<std::complex<float>>(4);
  // A sum of zero comes back as 1e-10, so the power is not zero even without excitation.
  EXPECT_EQ(totalPowerAtSources(d, s), 1e-10f);

  // Currents read back as large as a single holds: the power is held at the largest
  // single, as the solution gives it, never infinite.
  const float big = std::numeric_limits<float>::max();
  s.currents = {{0, 0}, {big, 0}, {0, 0}, {big, 0}};
  s.excitation = {{0, 0}, {big, 0}, {0, 0}, {big, 0}};
  EXPECT_EQ(totalPowerAtSources(d, s), big);
  s.excitation = {{0, 0}, {-big, 0}, {0, 0}, {-big, 0}};
  EXPECT_EQ(totalPowerAtSources(d, s), -big);
}

}  // namespace
}  // namespace tarvo::solver::arrays
