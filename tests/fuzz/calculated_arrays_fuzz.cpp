// libFuzzer target for the calculated-array readers. The first two bytes choose the
// pulse count N (1..512); the third chooses the reader (bits 0-1: 0 vector, 1 pattern
// store of N points, 2 or 3 matrix block), the imaginary part (bit 2), the block (bits
// 3-4, plus 1) and the size check (bit 7 set: off); the rest is the file. Whatever a reader accepts
// must be finite, must have come from a file at least as long as its data (exactly as long with the
// size check on) and must encode back to the same data bytes.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "solver/calculated_arrays.h"

namespace arrays = tarvo::solver::arrays;

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

// The data bytes of the encoding equal the file's, and the file was long enough.
void sameData(const std::vector<std::uint8_t>& file, const std::vector<std::uint8_t>& encoded,
              bool sizeCheck) {
  require(file.size() >= encoded.size());
  if (sizeCheck) require(file.size() == encoded.size());
  require(file[0] == arrays::kMarkByte);
  for (std::size_t i = arrays::kHeaderBytes; i < encoded.size(); ++i)
    require(file[i] == encoded[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int n = 1 + ((data[0] | data[1] << 8) % 512);
  const int kind = std::min(data[2] & 3, 2);
  const bool imaginary = (data[2] & 4) != 0;
  const int block = 1 + ((data[2] >> 3) & 3);
  const bool sizeCheck = (data[2] & 0x80) == 0;
  const std::vector<std::uint8_t> file(data + 3, data + size);
  const arrays::ReadRules rules{sizeCheck};

  if (kind == 0) {
    const auto vector = arrays::decodeVector(file, n, rules);
    if (!vector) return 0;
    require(vector->size() == std::size_t(n) + 1);
    for (const auto& value : *vector)
      require(std::isfinite(value.real()) && std::isfinite(value.imag()));
    sameData(file, arrays::encodeVector(*vector, n), sizeCheck);
  } else if (kind == 1) {
    const int points = n;
    const auto pattern = arrays::decodePattern(file, points, rules);
    if (!pattern) return 0;
    require(pattern->at(0, 0) == float(points));
    for (float cell : pattern->cells) require(std::isfinite(cell));
    sameData(file, arrays::encodePattern(*pattern), sizeCheck);
  } else {
    tarvo::solver::ImpedanceMatrix matrix;
    matrix.reset(n);
    if (!arrays::decodeMatrixBlock(file, block, imaginary, matrix, rules)) return 0;
    require(block <= arrays::blockCount(n));
    for (const auto& value : matrix.values)
      require(std::isfinite(value.real()) && std::isfinite(value.imag()));
    sameData(file, arrays::encodeMatrixBlock(matrix, block, imaginary), sizeCheck);
  }
  return 0;
}
