/*
 * Builds a trace file in memory and takes one apart, with a single field table for the summary
 * record in both directions. The encoder lays out the header and summary records first in a zeroed
 * buffer and then drops the samples into it; a caller with its own source of samples can stop
 * after the first step. The decoder trusts no count until it has been compared with the bytes
 * present, and it checks the summary before the samples because the point count comes from there.
 * Both directions find samples through traceSampleOffset(), so the file's field-by-field order is
 * defined in one place.
 */
#include "records/trace_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <span>
#include <tuple>

#include "records/field_table.h"

namespace tarvo::records {

namespace {

constexpr std::size_t kUnitWidth = 4;

// Record 2; offset 44 and offsets 124-169 stay zero.
constexpr auto kSummaryFields = std::tuple{
    text(
        0, 8, [](auto& s) -> auto& { return s.stamp.time; }, TextForm::AsStored),
    text(
        8, 10, [](auto& s) -> auto& { return s.stamp.date; }, TextForm::AsStored),
    i16Saturated(18, &TraceSummary::wire1Segments),
    f32(20, &TraceSummary::wire1Length),
    f32(24, &TraceSummary::load1Resistance),
    f32(28, &TraceSummary::load1Reactance),
    f32(32, &TraceSummary::peakHeight),
    f32(36, &TraceSummary::maxGain),
    f32(40, &TraceSummary::frequencyMHz),
    f32(48, &TraceSummary::source1Resistance),
    f32(52, &TraceSummary::source1Reactance),
    f32(56, &TraceSummary::swr50),
    f32(60, &TraceSummary::swrZ0),
    f32(64, &TraceSummary::medium1Conductivity),
    f32(68, &TraceSummary::medium1Dielectric),
    text(72, kUnitWidth, &TraceSummary::coordinateUnit, TextForm::TrailingTrimmed),
    text(76, kUnitWidth, &TraceSummary::diameterUnit, TextForm::TrailingTrimmed),
    f32(80, &TraceSummary::firstAngle),
    f32(84, &TraceSummary::lastAngle),
    i16Saturated(88, &TraceSummary::pointCount),
    i16Saturated(90, &TraceSummary::dataRecords),
    text(92, kStoredNameWidth, &TraceSummary::fileName, TextForm::Trimmed),
};

// The fields of a data record's point: angle, total, horizontal, vertical.
constexpr std::size_t kFieldAngle = 0;
constexpr std::size_t kFieldTotal = 1;

// The record size as std::size_t, the type that std::min needs beside a vector's size.
constexpr std::size_t kRecord = kTraceRecordBytes;
// Four blocks of 40 bytes take 160 of a data record's 170 bytes; the last 10 are left at zero by
// the encoder and ignored by the decoder.
constexpr std::size_t kFieldBlock = 4 * kTracePointsPerRecord;  // one field of 10 points

// 15 + 2 dots + 15 makes 32, so this must change along with kStoredNameWidth.
constexpr std::size_t kShortPart = 15;

DecodedTrace refused(TraceFileError error) {
  DecodedTrace result;
  result.error = error;
  return result;
}

}  // namespace

// The extra record makes room for index 0: 9 points fit in one record, but 10 points use indices 0
// to 10 and need two. A negative count is treated as 0 and gives one record.
int traceDataRecords(int pointCount) { return std::max(pointCount, 0) / kTracePointsPerRecord + 1; }

// The 2 stands for the header and summary records: 360 points give 37 data records and 170 x 39 =
// 6630 bytes.
std::int64_t traceFileBytes(int pointCount) {
  return static_cast<std::int64_t>(kTraceRecordBytes) * (traceDataRecords(pointCount) + 2);
}

std::string storedTraceName(const std::string& name) {
  std::string upper = name;
  // The cast to unsigned char is required, because std::toupper is undefined for negative values
  // other than EOF.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper.size() <= static_cast<std::size_t>(kStoredNameWidth)) return upper;
  // The middle is what gets lost, so the extension at the end normally survives: a name of 40
  // characters drops its characters 16 to 25.
  return upper.substr(0, kShortPart) + ".." + upper.substr(upper.size() - kShortPart);
}

std::vector<std::uint8_t> traceFileWithoutSamples(const std::vector<std::uint8_t>& headerRecord,
                                                  const TraceSummary& summary, int pointCount) {
  const int n = pointCount;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(traceFileBytes(n)), 0);
  // A header shorter than a record leaves zeros behind it, and a longer one is cut, so it cannot
  // run into the summary.
  std::copy_n(headerRecord.begin(), std::min(headerRecord.size(), kRecord), bytes.begin());
  // The counts in the caller's summary are overwritten in this copy, which keeps record 2 in step
  // with the buffer's size.
  TraceSummary stored = summary;
  stored.pointCount = n;
  stored.dataRecords = traceDataRecords(n);
  stored.fileName = storedTraceName(summary.fileName);
  encodeFields(kSummaryFields, stored, std::span(bytes).subspan(kRecord, kRecord));
  return bytes;
}

std::vector<std::uint8_t> encodeTraceFile(const std::vector<std::uint8_t>& headerRecord,
                                          const TraceSummary& summary, int pointCount,
                                          const std::vector<std::array<float, 4>>& points) {
  std::vector<std::uint8_t> bytes = traceFileWithoutSamples(headerRecord, summary, pointCount);
  // This is the last index to write, not a number of points. With a pointCount of 360 and 100
  // points given it is 99, and indices 100 to 360 stay 0. The size is converted to int before the
  // subtraction, so an empty list gives -1 and the loop does not run.
  const int written = std::min(pointCount, static_cast<int>(points.size()) - 1);
  for (int index = 0; index <= written; ++index) {
    for (int f = 0; f < 4; ++f) {
      // Index 23, field 1 lies in data record 2 at place 3: 170 x 4 + 40 + 12 = byte 732.
      record_bytes::putSingle(bytes, traceSampleOffset(index, f),
                              points[static_cast<std::size_t>(index)][static_cast<std::size_t>(f)]);
    }
  }
  return bytes;
}

DecodedTrace decodeTraceFile(const std::vector<std::uint8_t>& bytes) {
  // Both the summary's subspan and the subtraction of 2 records further down depend on this test.
  if (bytes.size() < 2 * kRecord) return refused(TraceFileError::TooShort);
  DecodedTrace result;
  decodeFields(kSummaryFields, std::span(bytes).subspan(kRecord, kRecord), result.summary);
  const int n = result.summary.pointCount;
  if (n < 1 || n > kMaxTracePoints) return refused(TraceFileError::BadPointCount);
  if (!floatFieldsFinite(kSummaryFields, result.summary)) return refused(TraceFileError::NotFinite);
  // Only the data records both named in record 2 and present in the file are read.
  const std::size_t present = bytes.size() / kRecord - 2;
  // A negative stored count becomes 0 here, since the conversion to an unsigned type would turn it
  // into a huge one.
  const std::size_t named = static_cast<std::size_t>(std::max(result.summary.dataRecords, 0));
  const std::size_t usable = std::min(present, named);
  // The n + 1 covers index 0: for n = 10 one data record offers 10 places for 11 points and is
  // refused.
  if (usable * kTracePointsPerRecord < static_cast<std::size_t>(n) + 1) {
    return refused(TraceFileError::MissingPoints);
  }
  result.points.resize(static_cast<std::size_t>(n) + 1);
  for (int index = 0; index <= n; ++index) {
    const std::size_t at = traceSampleOffset(index, 0);
    for (std::size_t f = 0; f < 4; ++f) {
      const float value = record_bytes::getSingle(bytes.data(), at + kFieldBlock * f);
      // Index 0 is tested like the others, although two of its fields are replaced afterwards.
      if (!std::isfinite(value)) return refused(TraceFileError::NotFinite);
      result.points[static_cast<std::size_t>(index)][f] = value;
    }
  }
  // The header point's angle and total are taken from the summary, whatever the file holds there;
  // its horizontal and vertical values stay as read.
  result.points[0][kFieldAngle] = static_cast<float>(n);
  result.points[0][kFieldTotal] = result.summary.maxGain;
  result.headerRecord.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(kRecord));
  return result;
}

std::vector<FieldExtent> traceSummaryExtents() {
  return fieldExtents<TraceSummary>(kSummaryFields);
}

}  // namespace tarvo::records
