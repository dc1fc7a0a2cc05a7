/*
 * Turns the matrix, the current and excitation vectors and the pattern store into file bytes and
 * back, and computes the sizes and check values that go with them. The block layout derived from
 * the pulse count is the common base: size, encoder and decoder of a matrix block take their
 * columns from the same function, so they agree on where each element lies. Decoders check
 * dimensions and bytes before they hand over a value. The functions share no mutable state and can
 * be called in any order.
 */
#include "solver/calculated_arrays.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "description/record_bytes.h"

namespace tarvo::solver::arrays {

namespace {

constexpr std::int64_t kDiskBlock = 512;
constexpr float kSmallestTotalPower = 1e-10f;

// Rounds up without adding a block to an exact multiple: 512 stays 512, 513 becomes 1024.
std::int64_t roundUpToDiskBlock(std::int64_t bytes) {
  return (bytes + kDiskBlock - 1) / kDiskBlock * kDiskBlock;
}

using record_bytes::putSingle;
using records::arrays::fileWithSingles;

// The limit is the elements of one block, since a longer column would not fit into any block. It
// is a wider limit than the kMaxPulses that savableState applies.
bool validPulseCount(int n) { return n >= 1 && n <= kMaxBlockElements; }

}  // namespace

// Blocks hold whole columns only: 200 pulses give 81 columns, so a full block has 16200 elements.
int columnsPerBlock(int pulseCount) {
  return validPulseCount(pulseCount) ? kMaxBlockElements / pulseCount : 0;
}

int blockCount(int pulseCount) {
  const int columns = columnsPerBlock(pulseCount);
  if (columns == 0) return 0;
  // Acts as a ceiling: 200 pulses with 81 columns give 2.469 + 0.49999, rounded to 3, while an
  // exact quotient of 1 stays 1. The smallest possible fraction, 1/16383, is still above the
  // 0.00001 missing from a half.
  return static_cast<int>(std::nearbyint(double(pulseCount) / columns + 0.49999));
}

BlockColumns blockColumns(int pulseCount, int block) {
  const int columns = columnsPerBlock(pulseCount);
  if (columns == 0 || block < 1 || block > blockCount(pulseCount)) return {};
  const int first = (block - 1) * columns + 1;
  // The last block may be narrower: for 200 pulses block 3 starts at column 163 and ends at 200,
  // not 243, which leaves 38 columns.
  const int last = std::min(block * columns, pulseCount);
  return {first, last - first + 1};
}

std::string blockExtension(int block, bool imaginary) {
  std::string extension = imaginary ? "ZI" : "ZR";
  if (block > 1) extension += std::to_string(block);
  return extension;
}

bool isMatrixFileExtension(const std::string& extension) {
  if (extension.size() < 2 || extension[0] != 'Z' || (extension[1] != 'R' && extension[1] != 'I')) {
    return false;
  }
  // With no characters left the loop accepts the plain "ZR" or "ZI" of block 1. Only digits are
  // required, not that the number belongs to an existing block.
  for (std::size_t i = 2; i < extension.size(); ++i) {
    if (extension[i] < '0' || extension[i] > '9') return false;
  }
  return true;
}

bool isArrayFileExtension(const std::string& extension) {
  return isMatrixFileExtension(extension) || extension == "I" || extension == "V" ||
         extension == "DB";
}

std::int64_t matrixBlockFileBytes(int pulseCount, int block) {
  const BlockColumns columns = blockColumns(pulseCount, block);
  return fileBytes(4LL * pulseCount * columns.count);
}

std::int64_t arraySpaceNeeded(int pulseCount, int state, int patternPoints) {
  // Must come before the divisions below: it turns every pulse count without a block layout into
  // state 4, so perBlock cannot be zero.
  state = savableState(pulseCount, state, patternPoints);
  if (state >= 4) return 0;
  const std::int64_t n = pulseCount;
  const std::int64_t elements = n * n;
  const std::int64_t perBlock = std::int64_t(columnsPerBlock(pulseCount)) * n;
  const std::int64_t fullBlocks = elements / perBlock;
  const std::int64_t rest = elements % perBlock;
  // The factor 2 covers the real and imaginary files. For 200 pulses the 40000 elements make 2
  // full blocks of 16200 and a rest of 7600.
  std::int64_t need = 2 * fullBlocks * roundUpToDiskBlock(4 * perBlock + kHeaderBytes) +
                      2 * roundUpToDiskBlock(4 * rest + kHeaderBytes);
  if (state < 3) need += 2 * roundUpToDiskBlock(8 * n + kHeaderBytes);
  if (state < 2) need += roundUpToDiskBlock(16LL * (patternPoints + 1) + kHeaderBytes);
  return need;
}

int savableState(int pulseCount, int state, int patternPoints) {
  if (pulseCount < 1 || pulseCount > kMaxPulses || state >= 4) return 4;
  // Only states below 2 include the pattern store, so a bad point count matters only there; the
  // vectors and the matrix can still be saved.
  if (state < 2 && !(patternPoints >= 1 && patternPoints <= kMaxPatternPoints)) return 2;
  return state < 0 ? 0 : state;
}

float storedSingle(double value) {
  const double largest = std::numeric_limits<float>::max();
  // NaN has to be caught first because clamp would pass it through. Clamping before the cast
  // matters too, as converting a double beyond the single's range is undefined.
  if (std::isnan(value)) return 0.0f;
  return static_cast<float>(std::clamp(value, -largest, largest));
}

std::vector<std::uint8_t> encodeMatrixBlock(const ImpedanceMatrix& matrix, int block,
                                            bool imaginary) {
  const int n = matrix.size;
  const BlockColumns columns = blockColumns(n, block);
  std::vector<std::uint8_t> bytes = fileWithSingles(std::size_t(n) * columns.count);
  std::size_t at = kHeaderBytes;
  // Columns form the outer loop because the file runs down each column, whatever the order in
  // memory. Element (i, j) thus lies 4 * ((j - first) * n + i - 1) bytes after the header.
  for (int j = columns.first; j < columns.first + columns.count; ++j) {
    for (int i = 1; i <= n; ++i, at += 4)
      putSingle(bytes, at, storedSingle(imaginary ? matrix.im(i, j) : matrix.re(i, j)));
  }
  return bytes;
}

// The file length depends on pulseCount alone: entries missing from a short vector are written as
// zeros, surplus ones are left out.
std::vector<std::uint8_t> encodeVector(const std::vector<std::complex<float>>& values,
                                       int pulseCount) {
  std::vector<std::uint8_t> bytes = fileWithSingles(2 * std::size_t(std::max(pulseCount, 0)));
  std::size_t at = kHeaderBytes;
  for (int i = 1; i <= pulseCount; ++i, at += 8) {
    const std::complex<float> value =
        std::size_t(i) < values.size() ? values[std::size_t(i)] : std::complex<float>{};
    putSingle(bytes, at, value.real());
    putSingle(bytes, at + 4, value.imag());
  }
  return bytes;
}

std::vector<std::uint8_t> encodePattern(const PatternCells& pattern) {
  std::vector<std::uint8_t> bytes = fileWithSingles(pattern.cells.size());
  for (std::size_t i = 0; i < pattern.cells.size(); ++i) {
    putSingle(bytes, kHeaderBytes + 4 * i, pattern.cells[i]);
  }
  return bytes;
}

bool decodeMatrixBlock(const std::vector<std::uint8_t>& bytes, int block, bool imaginary,
                       ImpedanceMatrix& matrix, const ReadRules& rules) {
  const int n = matrix.size;
  const BlockColumns columns = blockColumns(n, block);
  // All refusals happen before the first assignment, which is what keeps the matrix unchanged on
  // failure.
  if (columns.count == 0 || matrix.values.size() != std::size_t(n) * n) return false;
  const auto values = decodeSingles(bytes, std::size_t(n) * columns.count, rules);
  if (!values) return false;
  std::size_t k = 0;
  for (int j = columns.first; j < columns.first + columns.count; ++j) {
    for (int i = 1; i <= n; ++i, ++k)
      (imaginary ? matrix.im(i, j) : matrix.re(i, j)) = (*values)[k];
  }
  return true;
}

std::optional<std::vector<std::complex<float>>> decodeVector(const std::vector<std::uint8_t>& bytes,
                                                             int pulseCount,
                                                             const ReadRules& rules) {
  if (pulseCount < 1 || pulseCount > kMaxPulses) return std::nullopt;
  const auto values = decodeSingles(bytes, 2 * std::size_t(pulseCount), rules);
  if (!values) return std::nullopt;
  std::vector<std::complex<float>> vector(std::size_t(pulseCount) + 1);
  for (int i = 1; i <= pulseCount; ++i) {
    // Pulse i takes singles 2(i - 1) and 2(i - 1) + 1, so pulse 3 comes from singles 4 and 5.
    vector[std::size_t(i)] = {(*values)[2 * std::size_t(i - 1)],
                              (*values)[2 * std::size_t(i - 1) + 1]};
  }
  return vector;
}

std::optional<PatternCells> decodePattern(const std::vector<std::uint8_t>& bytes, int points,
                                          const ReadRules& rules) {
  if (points < 1 || points > kMaxPatternPoints) return std::nullopt;
  auto values = decodeSingles(bytes, 4 * (std::size_t(points) + 1), rules);
  if (!values) return std::nullopt;
  PatternCells pattern{points, std::move(*values)};
  // The exact comparison is sound because whole numbers up to 4094 have an exact single
  // representation.
  if (pattern.at(0, 0) != static_cast<float>(points)) return std::nullopt;
  return pattern;
}

namespace {

// A check value is stored as a single in the description, whose reader refuses what is
// not finite: a sum beyond the range of a single (currents of a 1e38 V source) is held at
// the largest single, so such a description stays a readable file.
float checkSum(std::initializer_list<double> terms) {
  // Summing in double keeps intermediate sums of large singles from overflowing before opposite
  // signs cancel.
  double sum = 0;
  for (const double term : terms) sum += term;
  if (std::isnan(sum)) return 0;
  const double largest = std::numeric_limits<float>::max();
  return static_cast<float>(std::clamp(sum, -largest, largest));
}

}  // namespace

// Rounding each element as the encoder does gives the same sum here as from the elements read back
// from the files. A matrix whose storage does not match its size yields 0.
float matrixCheckValue(const ImpedanceMatrix& matrix) {
  const int n = matrix.size;
  if (n < 1 || matrix.values.size() != std::size_t(n) * n) return 0;
  // From the singles the matrix files hold.
  return matrixCheckValue(storedSingle(matrix.re(1, 1)), storedSingle(matrix.im(1, 1)),
                          storedSingle(matrix.re(n, n)), storedSingle(matrix.im(n, 1)));
}

float matrixCheckValue(float re11, float im11, float reNN, float imN1) {
  return checkSum({re11, im11, reNN, imN1});
}

float currentsCheckValue(const CurrentSolution& solution) {
  const std::size_t n = solution.currents.size();
  // The size includes the unused index 0, so fewer than 2 entries means no pulse, and the last
  // pulse is n - 1. With a single pulse its values count twice.
  if (n < 2 || solution.excitation.size() != n) return 0;
  const auto& e1 = solution.excitation[1];
  const auto& eN = solution.excitation[n - 1];
  const auto& i1 = solution.currents[1];
  const auto& iN = solution.currents[n - 1];
  return checkSum(
      {e1.real(), e1.imag(), eN.real(), eN.imag(), i1.real(), i1.imag(), iN.real(), iN.imag()});
}

float patternCheckValue(const PatternCells& pattern) {
  const int n = pattern.points;
  if (n < 1 || pattern.cells.size() != 4 * (std::size_t(n) + 1)) return 0;
  return checkSum({pattern.at(1, 1), pattern.at(3, 1), pattern.at(2, n), pattern.at(3, n)});
}

bool checkValuePasses(float stored, float computed, int arrayFormat, bool testOff) {
  if (testOff) return true;
  if (std::nearbyint(stored) == 0.0f && arrayFormat == 0) return true;
  // Equality is tested first because two equal infinities would give a NaN difference and fail
  // below.
  if (stored == computed) return true;
  const double difference = std::fabs(double(stored) - double(computed));
  // A stored value near zero cannot serve as divisor, so the computed value itself is judged.
  // Otherwise stored 2 against 2.0001 gives 0.00005 and passes, while 2.001 gives 0.0005 and
  // fails.
  const double relative = std::fabs(double(stored)) <= 1e-10
                              ? std::fabs(double(computed))
                              : difference / std::fabs(double(stored));
  return relative <= 1e-4;
}

float totalPowerAtSources(const description::AntennaDescription& description,
                          const CurrentSolution& solution) {
  const int n = static_cast<int>(solution.currents.size()) - 1;
  double power = 0;
  for (const description::Source& source : description.sources) {
    const int e = source.pulse;
    // Sources whose pulse lies outside the solution add nothing; with empty currents n is -1 and
    // every source is skipped.
    if (e < 1 || e > n || std::size_t(e) >= solution.excitation.size()) continue;
    const std::complex<float> v = solution.excitation[std::size_t(e)];
    const std::complex<float> i = deliveredCurrent(solution, e);
    // Re(V conj(I)) without a factor of one half: 10 V with 0.2 - 0.1j A adds 2. The current
    // includes the network's share at that pulse.
    power += double(v.real()) * i.real() + double(v.imag()) * i.imag();
  }
  // Held within a single, as the solution holds its power.
  const double largest = std::numeric_limits<float>::max();
  const float total = static_cast<float>(std::clamp(power, -largest, largest));
  // Tested after the conversion, so a power too small for a single is replaced as well and the
  // result is never zero.
  return total == 0.0f ? kSmallestTotalPower : total;
}

}  // namespace tarvo::solver::arrays
