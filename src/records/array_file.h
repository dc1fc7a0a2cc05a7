#pragma once
// The layout of a calculated-array file (".ZR"/".ZI" blocks, ".I", ".V", ".DB"): the byte
// 0xFD, two address words nobody reads (written as 0), the 16-bit data length L and L
// bytes of singles. What the singles mean is the solver's (solver/calculated_arrays.h).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "records/field_extent.h"

namespace tarvo::records::arrays {

inline constexpr std::uint8_t kMarkByte = 0xFD;
inline constexpr int kHeaderBytes = 7;
inline constexpr int kMaxBlockElements = 16383;  // singles per block file (65532 bytes)
// The largest file of the layout: the header and the most data its 16-bit L counts.
inline constexpr std::size_t kMaxArrayFileBytes = kHeaderBytes + 65535;

// Bytes of the file that holds `dataBytes` bytes of data.
inline std::int64_t fileBytes(std::int64_t dataBytes) { return dataBytes + kHeaderBytes; }

// A file of `count` singles, all 0, with its header; single k lies at
// kHeaderBytes + 4 k. L keeps the low 16 bits of 4 count.
std::vector<std::uint8_t> fileWithSingles(std::size_t count);
// A file holding the given singles as its data (at most 16383 of them), for writers whose
// matrix is laid out otherwise (the large-model program's columns of doubles).
std::vector<std::uint8_t> encodeSingles(std::span<const float> values);

struct ReadRules {
  // The file must be exactly as long as its data says (the size check; VDCL "OFF" turns
  // it off, and then a longer file is accepted; a short one never is).
  bool sizeCheck = true;
};

// `count` singles of the data, or nothing when the file is short, too long (size check
// on), lacks the mark byte or holds a value that is not finite.
std::optional<std::vector<float>> decodeSingles(const std::vector<std::uint8_t>& bytes,
                                                std::size_t count, const ReadRules& rules);

// The header's fields, in their table's order.
std::vector<FieldExtent> arrayHeaderExtents();

}  // namespace tarvo::records::arrays
