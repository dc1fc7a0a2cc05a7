/*
 * Checks how numbers and texts are laid out as bytes in a record. The put functions write at an
 * offset into a buffer, and the results are compared with literal bytes as well as read back, so
 * that a mistake shared by writer and reader cannot cancel out. ByteReader then reads the same
 * layouts with a bound on its range and keeps a flag once a read has gone too far. The plain get
 * functions receive only a pointer and an offset, so they have no length to check against.
 */
#include "description/record_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace tarvo::record_bytes {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One value and the two bytes that each writer must leave for it; the two results differ only
// outside -32768 to 32767.
struct IntegerCase {
  int value;
  Bytes wrapped;    // putI16
  Bytes saturated;  // putI16Saturated
};

TEST(RecordBytes, SixteenBitIntegersAreLittleEndianAndWrapOrSaturate) {
  // 70000 is 0x11170: wrapping keeps the low 16 bits 0x1170, stored as 70 11, while saturating
  // stores 32767 as FF 7F. Likewise -70000 wraps to 0xEE90 but saturates to -32768.
  const IntegerCase cases[] = {
      {0, {0x00, 0x00}, {0x00, 0x00}},      {-2, {0xFE, 0xFF}, {0xFE, 0xFF}},
      {1010, {0xF2, 0x03}, {0xF2, 0x03}},   {32767, {0xFF, 0x7F}, {0xFF, 0x7F}},
      {-32768, {0x00, 0x80}, {0x00, 0x80}}, {70000, {0x70, 0x11}, {0xFF, 0x7F}},
      {-70000, {0x90, 0xEE}, {0x00, 0x80}},
  };
  for (const IntegerCase& c : cases) {
    // Writing at offset 1 of three filled bytes shows that the offset is honoured and that the
    // byte before it stays untouched.
    Bytes wrapped(3, 0xAA), saturated(3, 0xAA);
    putI16(wrapped, 1, c.value);
    putI16Saturated(saturated.data(), 1, c.value);
    EXPECT_EQ(Bytes(wrapped.begin() + 1, wrapped.end()), c.wrapped) << c.value;
    EXPECT_EQ(Bytes(saturated.begin() + 1, saturated.end()), c.saturated) << c.value;
    EXPECT_EQ(wrapped[0], 0xAA);
    EXPECT_EQ(saturated[0], 0xAA);
    EXPECT_EQ(getI16(saturated.data(), 1), std::clamp(c.value, -32768, 32767));
  }
}

TEST(RecordBytes, WiderNumbersAreLittleEndian) {
  Bytes bytes(24, 0);
  putI32(bytes, 0, -2);
  putSingle(bytes, 4, 1.0f);
  putDouble(bytes, 8, 1.0);
  putU16(bytes, 16, 0xFEDC);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Bytes(bytes.begin() + 4, bytes.begin() + 8), (Bytes{0x00, 0x00, 0x80, 0x3F}));
  EXPECT_EQ(Bytes(bytes.begin() + 8, bytes.begin() + 16), (Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
  EXPECT_EQ(Bytes(bytes.begin() + 16, bytes.begin() + 18), (Bytes{0xDC, 0xFE}));
  EXPECT_EQ(getI32(bytes.data(), 0), -2);
  EXPECT_EQ(getSingle(bytes.data(), 4), 1.0f);
  EXPECT_EQ(getDouble(bytes.data(), 8), 1.0);
  EXPECT_EQ(getU16(bytes.data(), 16), 0xFEDC);
  // 1.0 has six zero bytes, so a value with a sign, a large exponent and a long mantissa gives the
  // round trip more to lose.
  putDouble(bytes, 8, -1234.5678e100);
  EXPECT_EQ(getDouble(bytes.data(), 8), -1234.5678e100);
}

TEST(RecordBytes, TextsArePaddedWithBlanksAndCutToTheirWidth) {
  Bytes bytes(8, 0);
  putText(bytes, 1, 4, "AB");
  // Six bytes are read around the four-byte field, so its neighbours are checked too. The length
  // is passed to std::string because the literal starts with a zero byte, which would otherwise
  // end it.
  EXPECT_EQ(getText(bytes.data(), 0, 6), std::string("\0AB  \0", 6));
  putText(bytes, 1, 4, "ABCDEFG");
  EXPECT_EQ(getText(bytes.data(), 0, 6), std::string("\0ABCD\0", 6));
  EXPECT_EQ(trimTrailingBlanks("  A B  "), "  A B");
  EXPECT_EQ(trimTrailingBlanks("    "), "");
  EXPECT_EQ(trimBlanks("  A B  "), "A B");
  EXPECT_EQ(trimBlanks("    "), "");
}

TEST(RecordBytes, TheReaderReadsInsideItsBytes) {
  Bytes bytes(16, 0);
  // The fields lie back to back at 0, 2, 6 and 10, so the four-byte numbers start at offsets that
  // are not multiples of four.
  putI16(bytes, 0, -3);
  putI32(bytes, 2, 123456789);
  putSingle(bytes, 6, 2.5f);
  putText(bytes, 10, 6, "XY");
  const ByteReader reader(bytes);
  EXPECT_EQ(reader.i16(0), -3);
  EXPECT_EQ(reader.u16(0), 0xFFFD);
  EXPECT_EQ(reader.i32(2), 123456789);
  EXPECT_EQ(reader.f32(6), 2.5f);
  EXPECT_EQ(reader.text(10, 6), "XY    ");
  EXPECT_EQ(reader.byte(15), ' ');
  EXPECT_FALSE(reader.overran());
}

// A read that reaches past the end gives nothing and is remembered; the bytes beyond the
// range (here the rest of a larger buffer) are never looked at.
TEST(RecordBytes, TheReaderRefusesReadingPastTheEnd) {
  // The filler is not zero, so a result of zero can only come from a refusal and not from the
  // bytes beyond the range.
  const Bytes buffer(16, 0x7F);
  struct Case {
    const char* read;
    std::size_t size;
    bool (*refused)(const ByteReader&);
  };
  // In the last case the offset plus two bytes wraps round to 0, so a bound check that simply adds
  // offset and size would let it through.
  const Case cases[] = {
      {"i16 at the last byte", 5, [](const ByteReader& r) { return r.i16(4) == 0; }},
      {"i32 one byte short", 7, [](const ByteReader& r) { return r.i32(4) == 0; }},
      {"f32 past the end", 3, [](const ByteReader& r) { return r.f32(0) == 0; }},
      {"f64 one byte short", 7, [](const ByteReader& r) { return r.f64(0) == 0; }},
      {"byte at the end", 4, [](const ByteReader& r) { return r.byte(4) == 0; }},
      {"text one byte long", 6, [](const ByteReader& r) { return r.text(2, 5).empty(); }},
      {"offset far beyond", 6,
       [](const ByteReader& r) { return r.i16(std::numeric_limits<std::size_t>::max() - 1) == 0; }},
  };
  for (const Case& c : cases) {
    // Each case needs its own reader, because the overrun flag stays set after the first refused
    // read.
    const ByteReader reader(std::span(buffer.data(), c.size));
    EXPECT_FALSE(reader.overran()) << c.read;
    EXPECT_TRUE(c.refused(reader)) << c.read;
    EXPECT_TRUE(reader.overran()) << c.read;
  }
  const ByteReader whole(std::span(buffer.data(), 8));
  EXPECT_TRUE(whole.holds(0, 8));
  EXPECT_FALSE(whole.holds(1, 8));
  // An offset beyond the end is refused even for zero bytes. Asking with holds does not count as
  // an overrun, as the last check of this test shows.
  EXPECT_FALSE(whole.holds(9, 0));
  EXPECT_NE(whole.f64(0), 0.0);
  EXPECT_FALSE(whole.overran());
}

}  // namespace
}  // namespace tarvo::record_bytes
