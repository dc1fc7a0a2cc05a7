/*
 * Pins the byte layout of the hand-over record against offsets written out by hand, not taken from
 * the codec's own table. One test builds the bytes with the put helpers and decodes them, another
 * encodes a record and reads it with the get helpers, so an error made alike in both directions
 * still shows. The other tests cover the round trip, blanks in texts, inputs of the wrong length
 * and numbers that are not finite. Most start from sampleRecord(), and patternBytes() makes
 * changes to bytes outside the fields visible.
 */
#include "records/hand_over_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace tarvo::records {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first. Masking makes negative values work too: -1 is stored as FF FF.
void put16(Bytes& b, std::size_t at, int v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}
int get16(const Bytes& b, std::size_t at) {
  // The cast brings the sign back: FF FF is 65535 as an int and -1 as a 16-bit number.
  return static_cast<std::int16_t>(b[at] | (b[at + 1] << 8));
}
std::int32_t get32(const Bytes& b, std::size_t at) {
  // Each byte is widened to unsigned before the shift, as a byte of 0x80 or more moved up by 24
  // would run into the sign bit of an int.
  return static_cast<std::int32_t>(std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 |
                                   std::uint32_t(b[at + 2]) << 16 | std::uint32_t(b[at + 3]) << 24);
}
// Copied bytewise because offsets such as 145 are not aligned for a float. The bytes keep the
// order of the host.
void putFloat(Bytes& b, std::size_t at, float v) { std::memcpy(&b[at], &v, 4); }
float getFloat(const Bytes& b, std::size_t at) {
  float v;
  std::memcpy(&v, &b[at], 4);
  return v;
}
void putString(Bytes& b, std::size_t at, std::size_t width, const std::string& text) {
  // Short texts are filled with blanks and long ones cut at the width, so nothing after the field
  // is touched.
  for (std::size_t i = 0; i < width; ++i) b[at + i] = i < text.size() ? text[i] : ' ';
}
std::string getString(const Bytes& b, std::size_t at, std::size_t width) {
  return std::string(b.begin() + at, b.begin() + at + width);
}
std::string padded(std::string text, std::size_t width) {
  // resize() also cuts a text longer than the width, which matches what putString does.
  text.resize(width, ' ');
  return text;
}

// A record with a distinct value in every field.
HandOverRecord sampleRecord() {
  HandOverRecord r;
  r.zebuForced = -1;
  r.currentFileName = "/home/ham/YAGI5.VD";
  r.outputKind = 'T';
  r.outputDest = 'F';
  r.resumeCommand = "FT";
  r.outputFileName = "out/TABLE.TXT";
  r.startScreenAttr = 0x1E;
  r.otherFixedAngle = 12.5f;
  r.otherRangeStop = 270.0f;
  r.otherRangeMode = 'P';
  r.otherRangeStart = -90.0f;
  r.zCalcSeconds = 3.25f;
  r.iCalcSeconds = 0.75f;
  r.calcState = 3;
  r.zebuReturn = 1;
  // Needs all four bytes, and they differ from each other (0x77359401), so a swapped or missing
  // byte shows up.
  r.startFreeMemory = 2000000001;
  r.mark = kHandOverMark;
  r.arrayCheckZ = 123.456f;
  // The 42 bytes run from 200 to 241, so the cast loses nothing and a shift by one is seen.
  for (std::size_t i = 0; i < r.antennaView.size(); ++i) r.antennaView[i] = std::uint8_t(200 + i);
  r.closeWireConst = 1.1f;
  r.antennaViewReset = -1;
  r.antennaViewPageFlip = 2;
  r.runStartTime = 43210.5f;
  r.sweepFlags = 0x15;
  r.sweepIndex = 7;
  r.workingFrequency = 14.175f;
  r.sweepStart = 14.0f;
  r.sweepStop = 14.35f;
  r.sweepStep = 0.05f;
  r.sweepFileNames = {"plots/SWEEP", "SMITH", "/tmp/SWEEP.TXT"};
  r.sweepOption = 2;
  r.microSmithZ0 = 75.0f;
  return r;
}

// raw is left out, since two records can agree in every field and still come from different bytes.
// Numbers are compared exactly, so a NaN would not even match itself.
void expectSameFields(const HandOverRecord& a, const HandOverRecord& b) {
  EXPECT_EQ(a.zebuForced, b.zebuForced);
  EXPECT_EQ(a.currentFileName, b.currentFileName);
  EXPECT_EQ(a.outputKind, b.outputKind);
  EXPECT_EQ(a.outputDest, b.outputDest);
  EXPECT_EQ(a.resumeCommand, b.resumeCommand);
  EXPECT_EQ(a.outputFileName, b.outputFileName);
  EXPECT_EQ(a.startScreenAttr, b.startScreenAttr);
  EXPECT_EQ(a.otherFixedAngle, b.otherFixedAngle);
  EXPECT_EQ(a.otherRangeStop, b.otherRangeStop);
  EXPECT_EQ(a.otherRangeMode, b.otherRangeMode);
  EXPECT_EQ(a.otherRangeStart, b.otherRangeStart);
  EXPECT_EQ(a.zCalcSeconds, b.zCalcSeconds);
  EXPECT_EQ(a.iCalcSeconds, b.iCalcSeconds);
  EXPECT_EQ(a.calcState, b.calcState);
  EXPECT_EQ(a.zebuReturn, b.zebuReturn);
  EXPECT_EQ(a.startFreeMemory, b.startFreeMemory);
  EXPECT_EQ(a.mark, b.mark);
  EXPECT_EQ(a.arrayCheckZ, b.arrayCheckZ);
  EXPECT_EQ(a.antennaView, b.antennaView);
  EXPECT_EQ(a.closeWireConst, b.closeWireConst);
  EXPECT_EQ(a.antennaViewReset, b.antennaViewReset);
  EXPECT_EQ(a.antennaViewPageFlip, b.antennaViewPageFlip);
  EXPECT_EQ(a.runStartTime, b.runStartTime);
  EXPECT_EQ(a.sweepFlags, b.sweepFlags);
  EXPECT_EQ(a.sweepIndex, b.sweepIndex);
  EXPECT_EQ(a.workingFrequency, b.workingFrequency);
  EXPECT_EQ(a.sweepStart, b.sweepStart);
  EXPECT_EQ(a.sweepStop, b.sweepStop);
  EXPECT_EQ(a.sweepStep, b.sweepStep);
  EXPECT_EQ(a.sweepFileNames, b.sweepFileNames);
  EXPECT_EQ(a.sweepOption, b.sweepOption);
  EXPECT_EQ(a.microSmithZ0, b.microSmithZ0);
}

// The bytes of the listed fields: [offset, offset + width).
const std::vector<std::pair<std::size_t, std::size_t>> kListedFields = {
    {0, 2},    {2, 64},  {66, 1},   {67, 1},   {68, 2},   {70, 64}, {134, 2}, {136, 4}, {140, 4},
    {144, 1},  {145, 4}, {149, 4},  {153, 4},  {157, 2},  {159, 2}, {161, 4}, {165, 2}, {167, 4},
    {245, 42}, {287, 4}, {295, 2},  {299, 2},  {301, 4},  {305, 2}, {307, 2}, {309, 4}, {313, 4},
    {317, 4},  {321, 4}, {325, 64}, {389, 64}, {453, 64}, {517, 2}, {519, 4}};

Bytes patternBytes() {
  Bytes b(kHandOverBytes);
  // 37 is odd, so the sequence passes through all 256 byte values before it repeats. Byte 0 is 11,
  // byte 1 is 48, and byte 7 is 270 - 256 = 14.
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 37 + 11);
  return b;
}

TEST(HandOverCodec, DecodesEveryFieldAtItsOffset) {
  const HandOverRecord want = sampleRecord();
  // Starting from the pattern instead of zeros lets a field read from the wrong place return
  // something odd rather than a harmless 0.
  Bytes b = patternBytes();
  put16(b, 0, want.zebuForced);
  putString(b, 2, 64, want.currentFileName);
  b[66] = 'T';
  b[67] = 'F';
  putString(b, 68, 2, want.resumeCommand);
  putString(b, 70, 64, want.outputFileName);
  put16(b, 134, want.startScreenAttr);
  putFloat(b, 136, want.otherFixedAngle);
  putFloat(b, 140, want.otherRangeStop);
  b[144] = 'P';
  putFloat(b, 145, want.otherRangeStart);
  putFloat(b, 149, want.zCalcSeconds);
  putFloat(b, 153, want.iCalcSeconds);
  put16(b, 157, want.calcState);
  put16(b, 159, want.zebuReturn);
  b[161] = 0x01;  // 2000000001 = 0x77359401
  b[162] = 0x94;
  b[163] = 0x35;
  b[164] = 0x77;
  // Written as a number and not as kHandOverMark, so a changed constant fails here.
  put16(b, 165, 1011);
  putFloat(b, 167, want.arrayCheckZ);
  for (std::size_t i = 0; i < 42; ++i) b[245 + i] = want.antennaView[i];
  putFloat(b, 287, want.closeWireConst);
  put16(b, 295, want.antennaViewReset);
  put16(b, 299, want.antennaViewPageFlip);
  putFloat(b, 301, want.runStartTime);
  put16(b, 305, want.sweepFlags);
  put16(b, 307, want.sweepIndex);
  putFloat(b, 309, want.workingFrequency);
  putFloat(b, 313, want.sweepStart);
  putFloat(b, 317, want.sweepStop);
  putFloat(b, 321, want.sweepStep);
  // The three names lie at 325, 389 and 453.
  for (std::size_t i = 0; i < 3; ++i) putString(b, 325 + 64 * i, 64, want.sweepFileNames[i]);
  put16(b, 517, want.sweepOption);
  putFloat(b, 519, want.microSmithZ0);

  HandOverRecord got;
  ASSERT_TRUE(decodeHandOver(b, got));
  expectSameFields(got, want);
  // raw keeps the complete input, the bytes of the fields included.
  EXPECT_EQ(got.raw, b);
}

TEST(HandOverCodec, EncodesEveryFieldAtItsOffsetAndKeepsOtherBytes) {
  HandOverRecord r = sampleRecord();
  // The encoder starts from raw and writes the fields over it, which is what the loop at the end
  // of the test relies on.
  r.raw = patternBytes();
  const Bytes b = encodeHandOver(r);
  ASSERT_EQ(b.size(), std::size_t(kHandOverBytes));

  EXPECT_EQ(get16(b, 0), -1);
  EXPECT_EQ(getString(b, 2, 64), padded(r.currentFileName, 64));
  EXPECT_EQ(b[66], 'T');
  EXPECT_EQ(b[67], 'F');
  EXPECT_EQ(getString(b, 68, 2), "FT");
  EXPECT_EQ(getString(b, 70, 64), padded(r.outputFileName, 64));
  EXPECT_EQ(get16(b, 134), 0x1E);
  EXPECT_EQ(getFloat(b, 136), 12.5f);
  EXPECT_EQ(getFloat(b, 140), 270.0f);
  EXPECT_EQ(b[144], 'P');
  EXPECT_EQ(getFloat(b, 145), -90.0f);
  EXPECT_EQ(getFloat(b, 149), 3.25f);
  EXPECT_EQ(getFloat(b, 153), 0.75f);
  EXPECT_EQ(get16(b, 157), 3);
  EXPECT_EQ(get16(b, 159), 1);
  EXPECT_EQ(get32(b, 161), 2000000001);
  EXPECT_EQ(get16(b, 165), 1011);
  EXPECT_EQ(getFloat(b, 167), 123.456f);
  for (std::size_t i = 0; i < 42; ++i) EXPECT_EQ(b[245 + i], r.antennaView[i]);
  EXPECT_EQ(getFloat(b, 287), 1.1f);
  EXPECT_EQ(get16(b, 295), -1);
  EXPECT_EQ(get16(b, 299), 2);
  EXPECT_EQ(getFloat(b, 301), 43210.5f);
  EXPECT_EQ(get16(b, 305), 0x15);
  EXPECT_EQ(get16(b, 307), 7);
  EXPECT_EQ(getFloat(b, 309), 14.175f);
  EXPECT_EQ(getFloat(b, 313), 14.0f);
  EXPECT_EQ(getFloat(b, 317), 14.35f);
  EXPECT_EQ(getFloat(b, 321), 0.05f);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(getString(b, 325 + 64 * i, 64), padded(r.sweepFileNames[i], 64));
  EXPECT_EQ(get16(b, 517), 2);
  EXPECT_EQ(getFloat(b, 519), 75.0f);

  // Collects every byte that belongs to a field. The rest, such as 171 to 244 or 523 to the end,
  // has to come out exactly as it stood in raw.
  std::set<std::size_t> listed;
  for (const auto& [offset, width] : kListedFields)
    for (std::size_t i = 0; i < width; ++i) listed.insert(offset + i);
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (listed.count(i) == 0) {
      EXPECT_EQ(b[i], r.raw[i]) << "unlisted byte " << i;
    }
  }
}

TEST(HandOverCodec, RoundTrip) {
  HandOverRecord r = sampleRecord();
  r.raw = patternBytes();
  HandOverRecord back;
  ASSERT_TRUE(decodeHandOver(encodeHandOver(r), back));
  expectSameFields(back, r);
  // Comparing the encoded bytes also covers the ones outside the fields, which expectSameFields
  // does not look at.
  EXPECT_EQ(encodeHandOver(back), encodeHandOver(r));

  // A fresh record (all raw bytes zero) also survives the trip.
  const HandOverRecord fresh;
  HandOverRecord freshBack;
  ASSERT_TRUE(decodeHandOver(encodeHandOver(fresh), freshBack));
  expectSameFields(freshBack, fresh);
}

TEST(HandOverCodec, TextsLoseOnlyTrailingBlanks) {
  // A default record gives a buffer of full length, in which only the three texts are then
  // replaced.
  Bytes b = encodeHandOver(HandOverRecord{});
  putString(b, 2, 64, "  LEADING KEPT.VD");
  putString(b, 68, 2, "T");
  putString(b, 70, 64, std::string(64, ' '));
  HandOverRecord r;
  ASSERT_TRUE(decodeHandOver(b, r));
  EXPECT_EQ(r.currentFileName, "  LEADING KEPT.VD");
  EXPECT_EQ(r.resumeCommand, "T");
  EXPECT_EQ(r.outputFileName, "");
}

TEST(HandOverCodec, ShortInputIsRefusedAndLongerInputKeepsItsFirst1028Bytes) {
  HandOverRecord r = sampleRecord();
  const HandOverRecord before = r;
  // One byte too few. The record has to stay as it was, not filled up to the point where the input
  // ends.
  EXPECT_FALSE(decodeHandOver(Bytes(kHandOverBytes - 1, 0), r));
  expectSameFields(r, before);

  Bytes longer = encodeHandOver(before);
  // Grows the input from 1028 to 1128 bytes; the added ones must not end up in raw.
  longer.resize(kHandOverBytes + 100, 0xEE);
  HandOverRecord back;
  ASSERT_TRUE(decodeHandOver(longer, back));
  EXPECT_EQ(back.raw.size(), std::size_t(kHandOverBytes));
  expectSameFields(back, before);
}

TEST(HandOverCodec, ARecordWithANumberThatIsNotFiniteIsNotUsable) {
  HandOverRecord usable = sampleRecord();
  usable.resumeCommand = "TA";
  // Makes sure the base record is accepted, so each refusal below is due to the one number that
  // was spoiled.
  ASSERT_TRUE(handOverUsable(usable));
  // Pointers to members let one loop spoil a different field in each pass: twelve fields with
  // three bad values give 36 cases.
  float HandOverRecord::*const fields[] = {
      &HandOverRecord::otherFixedAngle, &HandOverRecord::otherRangeStop,
      &HandOverRecord::otherRangeStart, &HandOverRecord::zCalcSeconds,
      &HandOverRecord::iCalcSeconds,    &HandOverRecord::arrayCheckZ,
      &HandOverRecord::closeWireConst,  &HandOverRecord::runStartTime,
      &HandOverRecord::sweepStart,      &HandOverRecord::sweepStop,
      &HandOverRecord::sweepStep,       &HandOverRecord::workingFrequency};
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    for (const float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity()}) {
      SCOPED_TRACE(std::to_string(i) + " " + std::to_string(bad));
      // A fresh copy for each case, so no bad value from an earlier one is left over.
      HandOverRecord r = usable;
      r.*fields[i] = bad;
      HandOverRecord back;
      // Decoding succeeds even with a bad number, as it checks the length and not the values;
      // turning the record down is left to handOverUsable().
      ASSERT_TRUE(decodeHandOver(encodeHandOver(r), back));
      EXPECT_FALSE(handOverUsable(back));
    }
  }
}

}  // namespace
}  // namespace tarvo::records
