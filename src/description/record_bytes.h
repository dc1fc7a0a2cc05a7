#pragma once
// Little-endian fields of fixed-layout records (configuration, hand-over):
// 16- and 32-bit signed integers, IEEE singles and blank-padded texts at explicit offsets.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvo::record_bytes {

inline std::uint32_t getU32(const std::uint8_t* bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(bytes[offset]) |
         static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

inline int getI16(const std::uint8_t* bytes, std::size_t offset) {
  const auto word = static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
  return static_cast<std::int16_t>(word);
}

inline std::int32_t getI32(const std::uint8_t* bytes, std::size_t offset) {
  return static_cast<std::int32_t>(getU32(bytes, offset));
}

inline float getSingle(const std::uint8_t* bytes, std::size_t offset) {
  return std::bit_cast<float>(getU32(bytes, offset));
}

// The text exactly as stored, padding included.
inline std::string getText(const std::uint8_t* bytes, std::size_t offset, std::size_t width) {
  return std::string(reinterpret_cast<const char*>(bytes + offset), width);
}

inline std::string trimTrailingBlanks(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

inline void putU32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Values outside the 16-bit range keep their low 16 bits, as a 16-bit store does.
inline void putI16(std::vector<std::uint8_t>& bytes, std::size_t offset, int value) {
  const auto word = static_cast<std::uint16_t>(value);
  bytes[offset] = static_cast<std::uint8_t>(word);
  bytes[offset + 1] = static_cast<std::uint8_t>(word >> 8);
}

inline void putI32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value) {
  putU32(bytes, offset, static_cast<std::uint32_t>(value));
}

inline void putSingle(std::vector<std::uint8_t>& bytes, std::size_t offset, float value) {
  putU32(bytes, offset, std::bit_cast<std::uint32_t>(value));
}

// Blank-padded to the width; a longer text keeps its first `width` characters (callers
// refuse texts that do not fit before they reach a record).
inline void putText(std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t width,
                    const std::string& text) {
  for (std::size_t i = 0; i < width; ++i)
    bytes[offset + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ';
}

}  // namespace tarvo::record_bytes
