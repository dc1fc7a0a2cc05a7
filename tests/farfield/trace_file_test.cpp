// The trace file: sizes and offsets of what is written, the stored file name, a round
// trip bit for bit, damaged files refused, and a recalled trace added to the store.
#include "farfield/trace_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace tarvo::farfield {
namespace {

// The layout is counted in records of 170 bytes: record 1 is the description header, record 2 the
// summary, and the data records follow from offset 2 * kRecord.
constexpr std::size_t kRecord = kTraceRecordBytes;

// Comparing bits rather than values tells -0.0f from 0.0f, which == treats as equal.
std::uint32_t bitsOf(float x) { return std::bit_cast<std::uint32_t>(x); }

// Builds the single from its low byte upwards, so the check fixes the file's byte order whatever
// the host's is. The index is not checked: at + 3 must lie inside the vector.
float singleAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
  return std::bit_cast<float>(bits);
}

// The last cast brings the sign back: bytes FB FF give 0xFFFB, which reads as -5 and not 65531.
int int16At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8)));
}

// Overwrites two bytes in place, low byte first. A negative value wraps modulo 65536, so -5 is
// written as FB FF, the form int16At reads back.
void putInt16(std::vector<std::uint8_t>& bytes, std::size_t at, int value) {
  const auto word = static_cast<std::uint16_t>(value);
  bytes[at] = static_cast<std::uint8_t>(word & 0xFF);
  bytes[at + 1] = static_cast<std::uint8_t>(word >> 8);
}

void putSingle(std::vector<std::uint8_t>& bytes, std::size_t at, float value) {
  const std::uint32_t bits = bitsOf(value);
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

std::string textAt(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t width) {
  return std::string(reinterpret_cast<const char*>(bytes.data() + at), width);
}

// A value that tells point and field apart.
float mark(int point, int field) { return -0.125f * static_cast<float>(point) - 1000.0f * field; }

// Trace 0 of n points, every sample a mark; header maximum -3.5.
TraceStore storeOf(int n) {
  TraceStore store;
  // recreate also writes n into cell (0, 0, 0), which is why only fields 1 to 3 of the header are
  // set below.
  store.recreate(n);
  for (int p = 1; p <= n; ++p) {
    for (int f = 0; f < 4; ++f) store.sample(p, f, 0) = mark(p, f);
  }
  // Deliberately different from the summary's maxGain of 2.125, so a test can tell which of the
  // two maxima a decoded trace carries.
  store.sample(0, 1, 0) = -3.5f;
  store.sample(0, 2, 0) = 7.25f;
  store.sample(0, 3, 0) = -8.5f;
  return store;
}

// A description header record: a recognisable title at offset 18, distinct other bytes.
std::vector<std::uint8_t> headerRecord() {
  std::vector<std::uint8_t> record(kRecord);
  // The cast keeps the value modulo 256. As 7 is odd and the record is shorter than 256 bytes, no
  // two positions get the same byte before the title goes in, so a shifted copy would show.
  for (std::size_t i = 0; i < kRecord; ++i) record[i] = static_cast<std::uint8_t>(i * 7 + 1);
  const std::string title = "Three-element Yagi            ";
  std::memcpy(record.data() + 18, title.data(), title.size());
  return record;
}

// Leaves pointCount and dataRecords unset: the encoder has to take the counts from the store, and
// the tests look for them at offsets 88 and 90 of record 2.
TraceSummary fullSummary() {
  TraceSummary s;
  s.stamp = {"14:05:09", "12-24-2026"};
  s.wire1Segments = 11;
  s.wire1Length = 0.48f;
  s.load1Resistance = 12.5f;
  s.load1Reactance = -3.25f;
  s.peakHeight = 10.5f;
  s.maxGain = 2.125f;
  s.frequencyMHz = 14.2f;
  s.source1Resistance = 73.5f;
  s.source1Reactance = 42.25f;
  s.swr50 = 2.3125f;
  s.swrZ0 = 1.5625f;
  s.medium1Conductivity = 0.005f;
  s.medium1Dielectric = 13.0f;
  s.coordinateUnit = "m";
  s.diameterUnit = "mm";
  s.firstAngle = 0.0f;
  s.lastAngle = 360.0f;
  s.fileName = "trace1.vdt";
  return s;
}

// One point count with the data records and total bytes it must give; bytes is (dataRecords + 2) *
// 170.
struct SizeCase {
  int n;
  int dataRecords;
  std::size_t bytes;
};

TEST(TraceFile, SizesFollowThePointCount) {
  // Index 0 takes a place beside the n points and a record holds ten indices. So 9 points fill one
  // record exactly, 10 points need a second, and 361 points make 362 indices in 37 records, or 39
  // * 170 = 6630 bytes.
  const SizeCase cases[] = {
      {9, 1, 510}, {10, 2, 680}, {20, 3, 850}, {37, 4, 1020}, {361, 37, 6630}};
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(traceDataRecords(c.n), c.dataRecords);
    EXPECT_EQ(traceFileBytes(c.n), static_cast<std::int64_t>(c.bytes));
    const std::vector<std::uint8_t> bytes =
        encodeTraceFile(headerRecord(), fullSummary(), storeOf(c.n), 0);
    // Must be an ASSERT, since the reads below index into the bytes without a bounds check.
    ASSERT_EQ(bytes.size(), c.bytes);
    EXPECT_EQ(int16At(bytes, kRecord + 88), c.n);
    EXPECT_EQ(int16At(bytes, kRecord + 90), c.dataRecords);
  }
}

TEST(TraceFile, RecordsOneAndTwoAtTheirOffsets) {
  const std::vector<std::uint8_t> header = headerRecord();
  const std::vector<std::uint8_t> bytes = encodeTraceFile(header, fullSummary(), storeOf(37), 0);
  EXPECT_TRUE(std::equal(header.begin(), header.end(), bytes.begin())) << "record 1 as given";

  const std::size_t r = kRecord;
  EXPECT_EQ(textAt(bytes, r + 0, 8), "14:05:09");
  EXPECT_EQ(textAt(bytes, r + 8, 10), "12-24-2026");
  EXPECT_EQ(int16At(bytes, r + 18), 11);
  struct SingleCase {
    std::size_t at;
    float value;
  };
  // Offset 44 has no value set in fullSummary and is expected as zero. The gaps in the list are
  // the two unit texts at 72 and 76 and the two counts at 88 and 90.
  const SingleCase singles[] = {{20, 0.48f},  {24, 12.5f},   {28, -3.25f},  {32, 10.5f},
                                {36, 2.125f}, {40, 14.2f},   {44, 0.0f},    {48, 73.5f},
                                {52, 42.25f}, {56, 2.3125f}, {60, 1.5625f}, {64, 0.005f},
                                {68, 13.0f},  {80, 0.0f},    {84, 360.0f}};
  for (const SingleCase& c : singles) {
    SCOPED_TRACE(c.at);
    EXPECT_EQ(bitsOf(singleAt(bytes, r + c.at)), bitsOf(c.value));
  }
  // Units are padded with spaces to four characters; the name below is padded to 32 in the same
  // way.
  EXPECT_EQ(textAt(bytes, r + 72, 4), "m   ");
  EXPECT_EQ(textAt(bytes, r + 76, 4), "mm  ");
  EXPECT_EQ(textAt(bytes, r + 92, 32), "TRACE1.VDT" + std::string(22, ' '));
  // The name ends at 92 + 32 = 124; the other 46 bytes of the record must be zero, not spaces.
  for (std::size_t i = 124; i < kRecord; ++i) EXPECT_EQ(bytes[r + i], 0) << "offset " << i;
}

TEST(TraceFile, BlankStampWhenNoHeaderWasDrawn) {
  TraceSummary summary = fullSummary();
  summary.stamp = {};
  const std::vector<std::uint8_t> bytes = encodeTraceFile(headerRecord(), summary, storeOf(9), 0);
  // Eight characters of time and ten of date, blank as spaces and not as zero bytes.
  EXPECT_EQ(textAt(bytes, kRecord, 18), std::string(18, ' '));
}

TEST(TraceFile, DataRecordsHoldTenPointsPerFieldAndZerosBeyondN) {
  // 37 points need four records with room for indices 0 to 39, so indices 38 and 39 test the zero
  // filling.
  const int n = 37;
  const std::vector<std::uint8_t> bytes =
      encodeTraceFile(headerRecord(), fullSummary(), storeOf(n), 0);
  for (int i = 0; i < traceDataRecords(n); ++i) {
    const std::size_t record = kRecord * static_cast<std::size_t>(i + 2);
    for (int j = 0; j < 10; ++j) {
      const int index = i * 10 + j;
      for (int f = 0; f < 4; ++f) {
        // A record holds its fields one after another, ten singles or 40 bytes apiece, not point
        // by point. Index 37, field 1 has i = 3 and j = 7, so it lies at 5 * 170 + 40 + 28 = 918.
        const float stored = singleAt(
            bytes, record + 40 * static_cast<std::size_t>(f) + 4 * static_cast<std::size_t>(j));
        float expected = 0.0f;
        if (index == 0) {
          // Index 0 carries the store's header cells: the point count, then the three values
          // storeOf set.
          expected = std::array<float, 4>{37.0f, -3.5f, 7.25f, -8.5f}[static_cast<std::size_t>(f)];
        } else if (index <= n) {
          expected = mark(index, f);
        }
        EXPECT_EQ(bitsOf(stored), bitsOf(expected)) << "index " << index << " field " << f;
      }
    }
    // Four fields of 40 bytes use 160 of the 170 bytes; the last ten stay zero.
    for (std::size_t k = 160; k < kRecord; ++k) EXPECT_EQ(bytes[record + k], 0);
  }
}

struct NameCase {
  std::string entered;
  std::string stored;
};

TEST(TraceFile, StoredNameIsUpperCaseAndShortenedBeyond32Characters) {
  // A name over 32 characters keeps its first 15 and last 15 with two dots between, 15 + 2 + 15 =
  // 32, so the extension survives. A name of exactly 32 is left whole.
  const NameCase cases[] = {
      {"trace1.vdt", "TRACE1.VDT"},
      {std::string(28, 'a') + ".vdt", std::string(28, 'A') + ".VDT"},  // 32: kept
      {"abcdefghijklmnopqrstuvwxyz/0123456789.vdt",                    // 41 characters
       "ABCDEFGHIJKLMNO../0123456789.VDT"},
      {"/home/user/traces/dipole-forty.vdt", "/HOME/USER/TRAC..IPOLE-FORTY.VDT"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.entered);
    EXPECT_EQ(storedTraceName(c.entered), c.stored);
    EXPECT_LE(storedTraceName(c.entered).size(), 32u);
  }
  const std::string forty = "0123456789abcdefghijklmnopqrstuvwxyz.vdt";
  ASSERT_EQ(forty.size(), 40u);
  TraceSummary summary = fullSummary();
  summary.fileName = forty;
  const std::vector<std::uint8_t> bytes = encodeTraceFile(headerRecord(), summary, storeOf(9), 0);
  // A shortened name fills the 32 bytes exactly, leaving no padding.
  EXPECT_EQ(textAt(bytes, kRecord + 92, 32), "0123456789ABCDE..PQRSTUVWXYZ.VDT");
}

TEST(TraceFile, RoundTripRestoresEverySampleBitForBit) {
  TraceStore store = storeOf(20);
  // Values a careless conversion would change: a negative zero, a denormal that flushing would
  // turn into 0, and the largest finite single, which must not be refused as infinite.
  const float odd[] = {-0.0f, std::numeric_limits<float>::denorm_min(), -99.99f,
                       std::numeric_limits<float>::max(), 1e-30f};
  // Goes into field 2 of points 3 to 7, replacing their marks.
  for (int k = 0; k < 5; ++k) store.sample(k + 3, 2, 0) = odd[k];
  const TraceSummary summary = fullSummary();
  const DecodedTrace decoded = decodeTraceFile(encodeTraceFile(headerRecord(), summary, store, 0));
  ASSERT_EQ(decoded.error, TraceFileError::None);
  EXPECT_EQ(decoded.headerRecord, headerRecord());
  // One entry more than the points, for header index 0. The loop below indexes up to 20, so a
  // wrong size has to stop the test here.
  ASSERT_EQ(decoded.points.size(), 21u);
  for (int p = 1; p <= 20; ++p) {
    for (int f = 0; f < 4; ++f) {
      EXPECT_EQ(bitsOf(decoded.points[static_cast<std::size_t>(p)][static_cast<std::size_t>(f)]),
                bitsOf(store.sample(p, f, 0)))
          << "point " << p << " field " << f;
    }
  }
  EXPECT_EQ(decoded.points[0][0], 20.0f);
  // The data record holds -3.5 in this cell, yet decoding must give the 2.125 of record 2.
  EXPECT_EQ(decoded.points[0][1], summary.maxGain) << "the maximum of offset 36";
  const TraceSummary& s = decoded.summary;
  EXPECT_EQ(s.stamp.time, summary.stamp.time);
  EXPECT_EQ(s.stamp.date, summary.stamp.date);
  EXPECT_EQ(s.wire1Segments, 11);
  EXPECT_EQ(s.frequencyMHz, 14.2f);
  EXPECT_EQ(s.swrZ0, 1.5625f);
  EXPECT_EQ(s.coordinateUnit, "m");
  EXPECT_EQ(s.diameterUnit, "mm");
  EXPECT_EQ(s.pointCount, 20);
  EXPECT_EQ(s.dataRecords, 3);
  // The name comes back as stored, in upper case and without its padding, so it differs from the
  // name that went in.
  EXPECT_EQ(s.fileName, "TRACE1.VDT");
}

TEST(TraceFile, TruncatedFilesAreRefusedAtEveryRecordBoundary) {
  const std::vector<std::uint8_t> whole =
      encodeTraceFile(headerRecord(), fullSummary(), storeOf(37), 0);
  // Steps of half a record, 85 bytes, also cut inside records. The last cut, at 935 bytes, keeps
  // the angle of index 37 but loses its field 3, which starts at 850 + 120 + 28 = 998.
  for (std::size_t size = 0; size < whole.size(); size += kRecord / 2) {
    SCOPED_TRACE(size);
    const std::vector<std::uint8_t> cut(whole.begin(),
                                        whole.begin() + static_cast<std::ptrdiff_t>(size));
    const DecodedTrace decoded = decodeTraceFile(cut);
    EXPECT_NE(decoded.error, TraceFileError::None);
    // Below two records, 340 bytes, the summary is incomplete and the file is too short; from
    // there on the summary can be read and it is points that are missing.
    EXPECT_EQ(decoded.error,
              size < 2 * kRecord ? TraceFileError::TooShort : TraceFileError::MissingPoints);
    EXPECT_TRUE(decoded.points.empty());
  }
  EXPECT_EQ(decodeTraceFile(whole).error, TraceFileError::None);
}

// Counts written over those of a sound file of 37 points and four data records, with the result
// decoding must give.
struct DamageCase {
  const char* what;
  int pointCount;
  int dataRecords;
  TraceFileError error;
};

TEST(TraceFile, DamagedCountsAreRefused) {
  // Points need n + 1 places, and both the named and the present records must provide them. 40
  // points need 41 places, more than four records hold; 45 points fit the five records named, but
  // the file has four. Naming 30 records does no harm while the 38 places needed are there.
  const DamageCase cases[] = {
      {"no points", 0, 4, TraceFileError::BadPointCount},
      {"negative points", -5, 4, TraceFileError::BadPointCount},
      {"n + 1 beyond 16 bits", 32767, 4, TraceFileError::BadPointCount},
      {"more points than the records hold", 40, 4, TraceFileError::MissingPoints},
      {"more points than the file holds", 45, 5, TraceFileError::MissingPoints},
      {"fewer records named than needed", 37, 3, TraceFileError::MissingPoints},
      {"no records named", 37, 0, TraceFileError::MissingPoints},
      {"negative record count", 37, -1, TraceFileError::MissingPoints},
      {"more records named than present, points all there", 37, 30, TraceFileError::None},
      {"fewer points than stored", 5, 4, TraceFileError::None},
  };
  const std::vector<std::uint8_t> whole =
      encodeTraceFile(headerRecord(), fullSummary(), storeOf(37), 0);
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so that one case's damage does not reach the next.
    std::vector<std::uint8_t> bytes = whole;
    putInt16(bytes, kRecord + 88, c.pointCount);
    putInt16(bytes, kRecord + 90, c.dataRecords);
    const DecodedTrace decoded = decodeTraceFile(bytes);
    EXPECT_EQ(decoded.error, c.error);
    if (c.error == TraceFileError::None) {
      EXPECT_EQ(decoded.points.size(), static_cast<std::size_t>(c.pointCount) + 1);
    }
  }
}

TEST(TraceFile, NonFiniteValuesAreRefused) {
  const std::vector<std::uint8_t> whole =
      encodeTraceFile(headerRecord(), fullSummary(), storeOf(37), 0);
  const std::size_t data = 2 * kRecord;
  // Reaches three data records and two summary values. Index 19 is the last place of the second
  // data record: 3 * 170, plus 120 for field 3, plus 4 * 9.
  const std::size_t places[] = {
      data + 40 + 4 * 5,          // total of index 5
      3 * kRecord + 120 + 4 * 9,  // vertical of index 19
      5 * kRecord + 0 + 4 * 7,    // angle of index 37, the last
      kRecord + 36,               // maximum gain
      kRecord + 40,               // frequency
  };
  for (std::size_t at : places) {
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
      SCOPED_TRACE(at);
      std::vector<std::uint8_t> bytes = whole;
      putSingle(bytes, at, bad);
      EXPECT_EQ(decodeTraceFile(bytes).error, TraceFileError::NotFinite);
    }
  }
  // Beyond index n nothing is read: a NaN there does not matter.
  std::vector<std::uint8_t> bytes = whole;
  // Place 8 of the fourth data record is index 38, the first beyond n = 37.
  putSingle(bytes, 5 * kRecord + 4 * 8, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(decodeTraceFile(bytes).error, TraceFileError::None);
}

TEST(TraceFile, RecallOfMorePointsEnlargesTheStoreAndKeepsTheCurrentSamples) {
  TraceStore current = storeOf(37);
  // A copy taken before the store grows, to compare the old samples with afterwards.
  const TraceStore before = current;
  TraceSummary summary = fullSummary();
  summary.fileName = "long.vdt";
  TraceStore longer = storeOf(73);
  // mark gives the same values in both stores, so field 1 is replaced by 101 to 173 to tell the
  // recalled trace from the current one.
  for (int p = 1; p <= 73; ++p) longer.sample(p, 1, 0) = 100.0f + static_cast<float>(p);
  const DecodedTrace decoded = decodeTraceFile(encodeTraceFile(headerRecord(), summary, longer, 0));
  ASSERT_EQ(decoded.error, TraceFileError::None);

  const int index = addDecodedTrace(current, decoded);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(current.maxPoints(), 73);
  EXPECT_EQ(current.pointCount(0), 37);
  EXPECT_EQ(current.pointCount(1), 73);
  for (int p = 0; p <= 73; ++p) {
    for (int f = 0; f < 4; ++f) {
      // Starts at p = 0, so the header of trace 0 must survive the growth too. Points 38 to 73,
      // which trace 0 gains from the longer trace, must be zero.
      EXPECT_EQ(current.sample(p, f, 0), p <= 37 ? before.sample(p, f, 0) : 0.0f) << p << "," << f;
      if (p >= 1) {
        EXPECT_EQ(current.sample(p, f, 1), longer.sample(p, f, 0));
      }
    }
  }
  EXPECT_EQ(current.sample(0, 1, 1), 2.125f) << "the maximum of offset 36";
  const TraceInfo& info = current.traceInfos[1];
  EXPECT_EQ(info.pointCountPlusOne, 74);
  // Taken from offset 18 of the header record, with the trailing spaces gone.
  EXPECT_EQ(info.title, "Three-element Yagi");
  EXPECT_EQ(info.fileName, "LONG.VDT");
  EXPECT_EQ(info.frequencyMHz, 14.2f);

  TraceStore empty;
  EXPECT_EQ(addDecodedTrace(empty, decoded), 0) << "an empty store gets trace 0";
  EXPECT_EQ(empty.pointCount(0), 73);
}

}  // namespace
}  // namespace tarvo::farfield
