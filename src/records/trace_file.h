#pragma once
// The trace file: 170-byte records. Record 1 is a description header record (as the first
// record of a description file), record 2 the trace summary, then floor(n / 10) + 1 data
// records of 10 points each (indices 0..n of the trace: index 0 is the header point),
// each record field after field (angle, total, horizontal, vertical) of 10 singles.
// Encoding and decoding only; reading and writing files is the caller's, and taking a
// trace from the store or adding one to it is the far field's (farfield/trace_file.h).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "records/field_extent.h"

namespace tarvo::records {

inline constexpr int kTraceRecordBytes = 170;
inline constexpr int kTracePointsPerRecord = 10;
// The point count is kept as n + 1 in a 16-bit integer.
inline constexpr int kMaxTracePoints = 32766;
inline constexpr int kStoredNameWidth = 32;
// The largest trace file: two records and the data records of kMaxTracePoints points.
inline constexpr std::size_t kMaxTraceFileBytes =
    static_cast<std::size_t>(kTraceRecordBytes) * (kMaxTracePoints / kTracePointsPerRecord + 3);

// When a plot or antenna-view header was last drawn in the "Standard" style: the time
// ("hh:mm:ss") and date (configured format) that record 2 of a trace file carries. Blank
// until such a header is drawn.
struct HeaderStamp {
  std::string time;
  std::string date;
};

// Record 2 of a trace file.
struct TraceSummary {
  HeaderStamp stamp;              // offsets 0 (8 characters) and 8 (10 characters)
  int wire1Segments = 0;          // 18
  float wire1Length = 0;          // 20, metres
  float load1Resistance = 0;      // 24, ohms
  float load1Reactance = 0;       // 28
  float peakHeight = 0;           // 32, metres
  float maxGain = 0;              // 36, dBi of trace 0 (0: not known)
  float frequencyMHz = 0;         // 40, of the pattern
  float source1Resistance = 0;    // 48, ohms
  float source1Reactance = 0;     // 52
  float swr50 = 0;                // 56
  float swrZ0 = 0;                // 60
  float medium1Conductivity = 0;  // 64, S/m
  float medium1Dielectric = 0;    // 68
  std::string coordinateUnit;     // 72, 4 characters
  std::string diameterUnit;       // 76, 4 characters
  float firstAngle = 0;           // 80, degrees
  float lastAngle = 0;            // 84
  int pointCount = 0;             // 88, n
  int dataRecords = 0;            // 90
  std::string fileName;           // 92, 32 characters as stored (no padding here)
};

// floor(n / 10) + 1: enough records for indices 0..n.
int traceDataRecords(int pointCount);
// 170 x (floor(n / 10) + 3).
std::int64_t traceFileBytes(int pointCount);
// The file name as record 2 stores it: upper case, and a name longer than 32 characters
// shortened to its first 15 characters + ".." + its last 15.
std::string storedTraceName(const std::string& name);

// Encodes a trace of `pointCount` points: `headerRecord` (170 bytes, the description
// header) as record 1, the summary as record 2 (its point count, record count and file
// name are taken from `pointCount` and `summary.fileName`, the name shortened as
// stored), then the data records of `points` (indices 0..n, fields angle, total,
// horizontal, vertical); positions beyond index n, or beyond the points given, are 0.
std::vector<std::uint8_t> encodeTraceFile(const std::vector<std::uint8_t>& headerRecord,
                                          const TraceSummary& summary, int pointCount,
                                          const std::vector<std::array<float, 4>>& points);
// The same file with every sample 0, for a writer that puts the samples in itself at
// `traceSampleOffset`.
std::vector<std::uint8_t> traceFileWithoutSamples(const std::vector<std::uint8_t>& headerRecord,
                                                  const TraceSummary& summary, int pointCount);
// Where field `field` (0 angle, 1 total, 2 horizontal, 3 vertical) of point `index` lies
// in a trace file: data record index / 10, the field's block of 10 singles, the point's
// place in it.
inline std::size_t traceSampleOffset(int index, int field) {
  const auto record = static_cast<std::size_t>(index / kTracePointsPerRecord);
  const auto place = static_cast<std::size_t>(index % kTracePointsPerRecord);
  return kTraceRecordBytes * (record + 2) +
         4 * kTracePointsPerRecord * static_cast<std::size_t>(field) + 4 * place;
}

enum class TraceFileError {
  None,
  TooShort,       // fewer than 2 records
  BadPointCount,  // n below 1 or above kMaxTracePoints
  MissingPoints,  // the data records present hold fewer than the n + 1 indices
  NotFinite,      // a sample or summary value is not a finite number
};

struct DecodedTrace {
  TraceFileError error = TraceFileError::None;
  std::vector<std::uint8_t> headerRecord;  // record 1, 170 bytes
  TraceSummary summary;                    // file name without its padding
  // Indices 0..n, fields 0..3 (angle, total, horizontal, vertical); index 0 is the
  // header point with n in field 0 and the maximum gain of offset 36 in field 1.
  std::vector<std::array<float, 4>> points;
};

// Decodes a trace file; never reads past the end of `bytes`. The sizes come from record
// 2 (n at offset 88, the data-record count at 90), checked against what the file holds.
DecodedTrace decodeTraceFile(const std::vector<std::uint8_t>& bytes);

// The fields of record 2's table, in its order.
std::vector<FieldExtent> traceSummaryExtents();

}  // namespace tarvo::records
