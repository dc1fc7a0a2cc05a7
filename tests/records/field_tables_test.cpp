// The field tables: every layout's fields lie inside their record without overlapping,
// and the table machinery writes and reads each type where its offset says.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "records/array_file.h"
#include "records/config_record.h"
#include "records/exchange_record.h"
#include "records/field_table.h"
#include "records/hand_over_record.h"
#include "records/network_file.h"
#include "records/trace_file.h"
#include "records/view_settings.h"

namespace tarvo::records {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One row of the layout check. The field count is written by hand, so adding or dropping a table
// entry fails the test until the row is changed too.
struct Layout {
  const char* name;
  std::vector<FieldExtent> fields;
  std::size_t recordBytes;
  std::size_t fieldCount;
};

TEST(FieldTables, EveryFieldLiesInsideItsRecordInOffsetOrderWithoutOverlap) {
  const Layout layouts[] = {
      {"configuration record 1", configRecord1Extents(), kConfigRecordBytes, 26},
      {"configuration record 2", configRecord2Extents(), kConfigRecordBytes, 3},
      {"hand-over record", handOverExtents(), kHandOverBytes, 32},
      {"view settings", viewSettingsExtents(), kViewSettingsBytes, 6},
      {"trace summary", traceSummaryExtents(), kTraceRecordBytes, 22},
      {"array file header", arrays::arrayHeaderExtents(), arrays::kHeaderBytes, 4},
      {"network file header", networkHeaderExtents(), kNetworkHeaderBytes, 4},
      {"network record", networkRecordExtents(), kNetworkRecordBytes, 9},
  };
  for (const Layout& layout : layouts) {
    ASSERT_EQ(layout.fields.size(), layout.fieldCount) << layout.name;
    // First byte after the previous field. A field of 64 bytes at 2 moves it to 66, so the next
    // may start at 66 or later: gaps are allowed, overlaps are not.
    std::size_t end = 0;
    for (const FieldExtent& field : layout.fields) {
      // Tested on its own because a field of no width would pass the order and size checks.
      EXPECT_GT(field.bytes, 0u) << layout.name << " at " << field.offset;
      EXPECT_GE(field.offset, end) << layout.name << " at " << field.offset;
      end = field.offset + field.bytes;
      EXPECT_LE(end, layout.recordBytes) << layout.name << " at " << field.offset;
    }
  }
}

TEST(FieldTables, WholeLayoutsReachTheirLastByte) {
  // Record 1 ends with its mark, the array header with L, the view settings with the
  // other placement's zoom.
  EXPECT_EQ(configRecord1Extents().back().offset + configRecord1Extents().back().bytes, 512u);
  // One byte of mark, two addresses of two bytes and a two-byte length make 7.
  EXPECT_EQ(arrays::arrayHeaderExtents().back().offset + arrays::arrayHeaderExtents().back().bytes,
            7u);
  EXPECT_EQ(viewSettingsExtents().back().offset + viewSettingsExtents().back().bytes, 42u);
  // The trace file name is the last field of record 2: 32 characters from 92.
  EXPECT_EQ(traceSummaryExtents().back().offset, 92u);
  EXPECT_EQ(traceSummaryExtents().back().bytes, 32u);
}

TEST(FieldTables, TheExchangeFieldsAreFieldsOfTheHandOverRecord) {
  const std::vector<FieldExtent> fields = handOverExtents();
  // Pairs of offset and width. Both have to match one entry of the hand-over table, so a field
  // that is moved or widened in only one of the two places is noticed.
  const std::pair<std::size_t, std::size_t> exchanged[] = {
      {exchange::kResumeCommand, 2},   {exchange::kZCalcSeconds, 4},
      {exchange::kICalcSeconds, 4},    {exchange::kCalcState, 2},
      {exchange::kZebuReturn, 2},      {exchange::kMarkOffset, 2},
      {exchange::kArrayCheckZ, 4},     {exchange::kCloseWireConst, 4},
      {exchange::kWorkingFrequency, 4}};
  for (const auto& [offset, bytes] : exchanged) {
    bool found = false;
    for (const FieldExtent& field : fields)
      found = found || (field.offset == offset && field.bytes == bytes);
    EXPECT_TRUE(found) << offset;
  }
}

// A record of every kind of member the tables take.
struct Sample {
  int word = 0;
  int clamped = 0;
  int unsignedWord = 0;
  std::int32_t longWord = 0;
  float single = 0;
  double real = 0;
  char letter = 0;
  std::string padded;
  std::string trailing;
  std::string trimmed;
  std::array<int, 3> words{};
  std::array<std::string, 2> names;
  struct Inner {
    float value = 0;
  } inner;
};

// Packed without gaps: each entry starts where the one before ends. For arrays the width is that
// of one element, so the three words take 35 to 40 and the two names 41 to 46. The last entry
// reaches a nested member through an accessor; its auto& parameter binds to a const record for
// writing out and to a changeable one for reading in.
constexpr auto kSampleFields = std::tuple{
    i16(0, &Sample::word),
    i16Saturated(2, &Sample::clamped),
    u16(4, &Sample::unsignedWord),
    i32(6, &Sample::longWord),
    f32(10, &Sample::single),
    f64(14, &Sample::real),
    byte(22, &Sample::letter),
    text(23, 4, &Sample::padded, TextForm::AsStored),
    text(27, 4, &Sample::trailing, TextForm::TrailingTrimmed),
    text(31, 4, &Sample::trimmed, TextForm::Trimmed),
    i16(35, &Sample::words),
    text(41, 3, &Sample::names, TextForm::TrailingTrimmed),
    f32(
        47, [](auto& s) -> auto& { return s.inner.value; }),
};
// The last field starts at 47 and is 4 bytes wide.
constexpr std::size_t kSampleBytes = 51;

TEST(FieldTables, EachTypeIsWrittenAtItsOffsetAndReadBack) {
  Sample sample;
  // The same number goes into both 16-bit forms to tell them apart. 70000 is 0x11170: the plain
  // form keeps 0x1170, which reads back as 4464, while the saturated one stops at 32767.
  sample.word = 70000;
  sample.clamped = 70000;
  // Above 32767 on purpose; read as a signed word it would come back as -292.
  sample.unsignedWord = 0xFEDC;
  sample.longWord = -5;
  sample.single = 1.0f;
  sample.real = -2.0;
  sample.letter = 'R';
  sample.padded = "A";
  sample.trailing = "B";
  // The leading blank is written to the record as it is; only reading with Trimmed removes it.
  sample.trimmed = " C";
  sample.words = {1, -1, 2};
  sample.names = {"XY", "Z"};
  sample.inner.value = 0.5f;
  Bytes bytes(kSampleBytes, 0);
  encodeFields(kSampleFields, sample, bytes);

  const Bytes expected = {
      0x70, 0x11,                                      // 70000 keeps its low 16 bits
      0xFF, 0x7F,                                      // held at 32767
      0xDC, 0xFE,                                      // unsigned
      0xFB, 0xFF, 0xFF, 0xFF,                          // -5
      0x00, 0x00, 0x80, 0x3F,                          // 1.0f
      0,    0,    0,    0,    0,    0,    0x00, 0xC0,  // -2.0
      'R',                                             //
      'A',  ' ',  ' ',  ' ',  'B',  ' ',  ' ',  ' ',  ' ',
      'C',  ' ',  ' ',  0x01, 0x00, 0xFF, 0xFF, 0x02, 0x00,  // three words
      'X',  'Y',  ' ',  'Z',  ' ',  ' ',                     // two names of 3
      0x00, 0x00, 0x00, 0x3F,                                // 0.5f through the accessor
  };
  EXPECT_EQ(bytes, expected);

  Sample back;
  EXPECT_TRUE(decodeFields(kSampleFields, bytes, back));
  EXPECT_EQ(back.word, 4464);
  EXPECT_EQ(back.clamped, 32767);
  EXPECT_EQ(back.unsignedWord, 0xFEDC);
  EXPECT_EQ(back.longWord, -5);
  // Exact comparison works for the real numbers here because 1, -2 and 0.5 have exact binary
  // forms.
  EXPECT_EQ(back.single, 1.0f);
  EXPECT_EQ(back.real, -2.0);
  EXPECT_EQ(back.letter, 'R');
  // The three text forms differ only on reading: the padding stays, the trailing blanks go, or the
  // blanks at both ends go.
  EXPECT_EQ(back.padded, "A   ");
  EXPECT_EQ(back.trailing, "B");
  EXPECT_EQ(back.trimmed, "C");
  EXPECT_EQ(back.words, (std::array<int, 3>{1, -1, 2}));
  EXPECT_EQ(back.names, (std::array<std::string, 2>{"XY", "Z"}));
  EXPECT_EQ(back.inner.value, 0.5f);
}

TEST(FieldTables, ShortBytesAreNeitherReadNorWrittenPastTheirEnd) {
  Sample sample;
  sample.single = 3.0f;
  sample.inner.value = 4.0f;
  // The range ends inside the double at 14: later fields are left out, the bytes after
  // the range keep their sentinel.
  Bytes buffer(kSampleBytes, 0xAA);
  // 18 bytes hold everything up to the single at 10, but only four of the eight bytes of the
  // double.
  encodeFields(kSampleFields, sample, std::span(buffer.data(), 18));
  // Starts at 14 and not at 18: a field that does not fit is skipped whole, so even its bytes
  // inside the range stay untouched.
  for (std::size_t i = 14; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xAA) << i;
  // 3.0f is 0x40400000, stored low byte first, so its top byte is the last one written.
  EXPECT_EQ(buffer[13], 0x40);  // 3.0f ends at 13

  Sample back;
  // Values other than zero, so that a refused field left as it was would differ from one set to 0.
  back.real = 9.0;
  back.inner.value = 9.0f;
  EXPECT_FALSE(decodeFields(kSampleFields, std::span<const std::uint8_t>(buffer.data(), 18), back));
  EXPECT_EQ(back.single, 3.0f);
  EXPECT_EQ(back.real, 0.0);  // refused: read as 0
  EXPECT_EQ(back.inner.value, 0.0f);
  EXPECT_EQ(back.padded, "");
}

TEST(FieldTables, FloatFieldsFiniteLooksAtEverySingleAndDouble) {
  Sample sample;
  EXPECT_TRUE(floatFieldsFinite(kSampleFields, sample));
  // Each pass spoils one field of a fresh record, so that field alone has to cause the refusal.
  // Together the passes cover a single, a double and a value behind an accessor, with NaN and both
  // infinities.
  for (int which = 0; which < 3; ++which) {
    Sample bad;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    if (which == 0) bad.single = nan;
    if (which == 1) bad.real = std::numeric_limits<double>::infinity();
    if (which == 2) bad.inner.value = -std::numeric_limits<float>::infinity();
    EXPECT_FALSE(floatFieldsFinite(kSampleFields, bad)) << which;
  }
}

TEST(ArrayFile, TheHeaderIsTheMarkTwoZeroAddressesAndTheDataLength) {
  const std::vector<float> values = {1.0f, -2.0f};
  const Bytes file = arrays::encodeSingles(values);
  // Two singles of 4 bytes give a length of 8, low byte first, after the mark 0xFD and the four
  // zero address bytes.
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 7), (Bytes{0xFD, 0, 0, 0, 0, 8, 0}));
  const auto back = arrays::decodeSingles(file, 2, {});
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, values);
  Bytes unmarked = file;
  // Only the mark differs from the file that was just accepted, so the refusal can come from
  // nothing else.
  unmarked[0] = 0xFE;
  EXPECT_FALSE(arrays::decodeSingles(unmarked, 2, {}).has_value());
}

TEST(TraceFileRecord, PointsBeyondThoseGivenStayZero) {
  TraceSummary summary;
  summary.fileName = "a.trc";
  // Entries 0 and 1 are given while the count below is 12. The file comes back with 13 entries, 0
  // to 12, of which 2 to 12 have to be zero.
  const std::vector<std::array<float, 4>> points = {{0, 0, 0, 0}, {1, 2, 3, 4}};
  const Bytes file = encodeTraceFile({}, summary, 12, points);
  ASSERT_EQ(file.size(), 170u * 4);
  const DecodedTrace back = decodeTraceFile(file);
  ASSERT_EQ(back.error, TraceFileError::None);
  // The name went in as lower case; the trip through the file turns it into capitals.
  EXPECT_EQ(back.summary.fileName, "A.TRC");
  ASSERT_EQ(back.points.size(), 13u);
  EXPECT_EQ(back.points[1], (std::array<float, 4>{1, 2, 3, 4}));
  for (std::size_t p = 2; p <= 12; ++p) EXPECT_EQ(back.points[p], (std::array<float, 4>{})) << p;
}

}  // namespace
}  // namespace tarvo::records
