/*
 * Builds and reads calculated-array files in memory. One header table serves both directions, and
 * the singles follow it directly. The writers start from a zeroed file with a finished header,
 * while the reader takes the expected count from its caller and returns either all the values or
 * none.
 */
#include "records/array_file.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "records/field_table.h"

namespace tarvo::records::arrays {

namespace {

struct Header {
  std::uint8_t mark = kMarkByte;
  int firstAddress = 0;
  int secondAddress = 0;
  int dataBytes = 0;  // L
};

constexpr auto kHeaderFields = std::tuple{
    byte(0, &Header::mark),
    u16(1, &Header::firstAddress),
    u16(3, &Header::secondAddress),
    u16(5, &Header::dataBytes),
};

}  // namespace

std::vector<std::uint8_t> fileWithSingles(std::size_t count) {
  std::vector<std::uint8_t> bytes(kHeaderBytes + 4 * count, 0);
  Header header;
  // 16383 singles give 65532, which fits; 20000 give 80000, stored as 14464.
  header.dataBytes = static_cast<int>(static_cast<std::uint16_t>(4 * count));
  encodeFields(kHeaderFields, header, bytes);
  return bytes;
}

std::vector<std::uint8_t> encodeSingles(std::span<const float> values) {
  // Singles past the limit are dropped; one more would make 65536 bytes and wrap L to 0.
  const std::size_t count = std::min<std::size_t>(values.size(), kMaxBlockElements);
  std::vector<std::uint8_t> bytes = fileWithSingles(count);
  for (std::size_t k = 0; k < count; ++k) {
    record_bytes::putSingle(bytes, kHeaderBytes + 4 * k, values[k]);
  }
  return bytes;
}

std::optional<std::vector<float>> decodeSingles(const std::vector<std::uint8_t>& bytes,
                                                std::size_t count, const ReadRules& rules) {
  const std::size_t expected = kHeaderBytes + 4 * count;
  // For 100 singles the file needs 407 bytes. This test also guarantees that the header and every
  // single read below lie inside the buffer.
  if (bytes.size() < expected || (rules.sizeCheck && bytes.size() != expected)) return std::nullopt;
  Header header;
  decodeFields(kHeaderFields, bytes, header);
  if (header.mark != kMarkByte) return std::nullopt;
  std::vector<float> values(count);
  for (std::size_t i = 0; i < count; ++i) {
    values[i] = record_bytes::getSingle(bytes.data(), kHeaderBytes + 4 * i);
    if (!std::isfinite(values[i])) return std::nullopt;
  }
  return values;
}

std::vector<FieldExtent> arrayHeaderExtents() { return fieldExtents<Header>(kHeaderFields); }

}  // namespace tarvo::records::arrays
