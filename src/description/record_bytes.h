#pragma once
// The one little-endian codec of the fixed-layout files (description, configuration,
// hand-over, trace, calculated arrays): 16- and 32-bit signed integers, IEEE singles and
// doubles and blank-padded texts at explicit byte offsets.
//
// The free functions take a pointer whose bytes the caller has checked are there;
// `ByteReader` checks each read against the end of its bytes and refuses one that would
// go past it. It lives in the lowest folder because the description file uses it as
// well as the records library above it.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace tarvo::record_bytes {

// ---- reading --------------------------------------------------------------------------

// On a little-endian machine a field is one copy of its bytes; elsewhere it is put
// together byte by byte.
template <class Word>
inline Word getWord(const std::uint8_t* bytes, std::size_t offset) {
  Word value = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&value, bytes + offset, sizeof value);
  } else {
    for (std::size_t i = 0; i < sizeof value; ++i)
      value |= static_cast<Word>(static_cast<Word>(bytes[offset + i]) << (8 * i));
  }
  return value;
}

inline std::uint16_t getU16(const std::uint8_t* bytes, std::size_t offset) {
  return getWord<std::uint16_t>(bytes, offset);
}

inline std::uint32_t getU32(const std::uint8_t* bytes, std::size_t offset) {
  return getWord<std::uint32_t>(bytes, offset);
}

inline std::uint64_t getU64(const std::uint8_t* bytes, std::size_t offset) {
  return getWord<std::uint64_t>(bytes, offset);
}

inline int getI16(const std::uint8_t* bytes, std::size_t offset) {
  return static_cast<std::int16_t>(getU16(bytes, offset));
}

inline std::int32_t getI32(const std::uint8_t* bytes, std::size_t offset) {
  return static_cast<std::int32_t>(getU32(bytes, offset));
}

inline float getSingle(const std::uint8_t* bytes, std::size_t offset) {
  return std::bit_cast<float>(getU32(bytes, offset));
}

inline double getDouble(const std::uint8_t* bytes, std::size_t offset) {
  return std::bit_cast<double>(getU64(bytes, offset));
}

// The text exactly as stored, padding included.
inline std::string getText(const std::uint8_t* bytes, std::size_t offset, std::size_t width) {
  return std::string(reinterpret_cast<const char*>(bytes + offset), width);
}

inline std::string trimTrailingBlanks(std::string text) {
  const auto end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

// Without the blanks at either end.
inline std::string trimBlanks(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// ---- writing --------------------------------------------------------------------------

template <class Word>
inline void putWord(std::uint8_t* bytes, std::size_t offset, Word value) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(bytes + offset, &value, sizeof value);
  } else {
    for (std::size_t i = 0; i < sizeof value; ++i)
      bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

inline void putU16(std::uint8_t* bytes, std::size_t offset, std::uint16_t value) {
  putWord(bytes, offset, value);
}

inline void putU32(std::uint8_t* bytes, std::size_t offset, std::uint32_t value) {
  putWord(bytes, offset, value);
}

inline void putU64(std::uint8_t* bytes, std::size_t offset, std::uint64_t value) {
  putWord(bytes, offset, value);
}

// Values outside the 16-bit range keep their low 16 bits, as a 16-bit store does.
inline void putI16(std::uint8_t* bytes, std::size_t offset, int value) {
  putU16(bytes, offset, static_cast<std::uint16_t>(value));
}

// Values outside the 16-bit range are held at its nearer end.
inline void putI16Saturated(std::uint8_t* bytes, std::size_t offset, int value) {
  putI16(bytes, offset, std::clamp(value, -32768, 32767));
}

inline void putI32(std::uint8_t* bytes, std::size_t offset, std::int32_t value) {
  putU32(bytes, offset, static_cast<std::uint32_t>(value));
}

inline void putSingle(std::uint8_t* bytes, std::size_t offset, float value) {
  putU32(bytes, offset, std::bit_cast<std::uint32_t>(value));
}

inline void putDouble(std::uint8_t* bytes, std::size_t offset, double value) {
  putU64(bytes, offset, std::bit_cast<std::uint64_t>(value));
}

// Blank-padded to the width; a longer text keeps its first `width` characters (callers
// refuse texts that do not fit before they reach a record).
inline void putText(std::uint8_t* bytes, std::size_t offset, std::size_t width,
                    const std::string& text) {
  for (std::size_t i = 0; i < width; ++i)
    bytes[offset + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ';
}

// The same into a byte vector that already holds the field.
inline void putU16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint16_t value) {
  putU16(bytes.data(), offset, value);
}
inline void putU32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
  putU32(bytes.data(), offset, value);
}
inline void putI16(std::vector<std::uint8_t>& bytes, std::size_t offset, int value) {
  putI16(bytes.data(), offset, value);
}
inline void putI32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value) {
  putI32(bytes.data(), offset, value);
}
inline void putSingle(std::vector<std::uint8_t>& bytes, std::size_t offset, float value) {
  putSingle(bytes.data(), offset, value);
}
inline void putDouble(std::vector<std::uint8_t>& bytes, std::size_t offset, double value) {
  putDouble(bytes.data(), offset, value);
}
inline void putText(std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t width,
                    const std::string& text) {
  putText(bytes.data(), offset, width, text);
}

// ---- bounds-checked reading -----------------------------------------------------------

// Reads fields of a byte range. A read that would go past the end is refused: it gives
// 0 (or an empty text) and `overran()` turns true, so a caller checks once at the end.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t size() const { return bytes_.size(); }
  // Whether `width` bytes at `offset` lie inside the range.
  bool holds(std::size_t offset, std::size_t width) const {
    return offset <= bytes_.size() && width <= bytes_.size() - offset;
  }
  bool overran() const { return overran_; }

  std::uint8_t byte(std::size_t offset) const { return take(offset, 1) ? bytes_[offset] : 0; }
  int i16(std::size_t offset) const { return take(offset, 2) ? getI16(bytes_.data(), offset) : 0; }
  std::uint16_t u16(std::size_t offset) const {
    return take(offset, 2) ? getU16(bytes_.data(), offset) : 0;
  }
  std::int32_t i32(std::size_t offset) const {
    return take(offset, 4) ? getI32(bytes_.data(), offset) : 0;
  }
  float f32(std::size_t offset) const {
    return take(offset, 4) ? getSingle(bytes_.data(), offset) : 0;
  }
  double f64(std::size_t offset) const {
    return take(offset, 8) ? getDouble(bytes_.data(), offset) : 0;
  }
  // The text exactly as stored, padding included.
  std::string text(std::size_t offset, std::size_t width) const {
    return take(offset, width) ? getText(bytes_.data(), offset, width) : std::string();
  }

 private:
  bool take(std::size_t offset, std::size_t width) const {
    if (holds(offset, width)) return true;
    overran_ = true;
    return false;
  }

  std::span<const std::uint8_t> bytes_;
  mutable bool overran_ = false;  // a record of refused reads, not of the bytes
};

}  // namespace tarvo::record_bytes
