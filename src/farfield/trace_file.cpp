/*
 * Packs one trace of the store into an in-memory image of 170-byte records and unpacks such an
 * image again. Encoding sizes a zeroed buffer from the point count and fills the header, the
 * summary and the samples at fixed offsets, so whatever is not written stays zero. Decoding checks
 * length, counts and finiteness before it returns points, and a failed check returns an error code
 * alone. Putting a decoded trace into the store is a separate step. Numbers are written low byte
 * first, whatever the host's byte order.
 */
#include "farfield/trace_file.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>

namespace tarvo::farfield {

namespace {

// Record 2 offsets.
constexpr std::size_t kTimeAt = 0, kTimeWidth = 8;
constexpr std::size_t kDateAt = 8, kDateWidth = 10;
constexpr std::size_t kSegmentsAt = 18;
constexpr std::size_t kWireLengthAt = 20;
constexpr std::size_t kLoadResistanceAt = 24;
constexpr std::size_t kLoadReactanceAt = 28;
constexpr std::size_t kPeakHeightAt = 32;
constexpr std::size_t kMaxGainAt = 36;
constexpr std::size_t kFrequencyAt = 40;
constexpr std::size_t kSourceResistanceAt = 48;
constexpr std::size_t kSourceReactanceAt = 52;
constexpr std::size_t kSwr50At = 56;
constexpr std::size_t kSwrZ0At = 60;
constexpr std::size_t kConductivityAt = 64;
constexpr std::size_t kDielectricAt = 68;
constexpr std::size_t kCoordinateUnitAt = 72, kUnitWidth = 4;
constexpr std::size_t kDiameterUnitAt = 76;
constexpr std::size_t kFirstAngleAt = 80;
constexpr std::size_t kLastAngleAt = 84;
constexpr std::size_t kPointCountAt = 88;
constexpr std::size_t kDataRecordsAt = 90;
constexpr std::size_t kFileNameAt = 92;

// The singles of record 2, for the finiteness check.
constexpr std::size_t kSummarySingles[] = {
    kWireLengthAt,  kLoadResistanceAt,   kLoadReactanceAt, kPeakHeightAt,   kMaxGainAt,
    kFrequencyAt,   kSourceResistanceAt, kSourceReactanceAt, kSwr50At,      kSwrZ0At,
    kConductivityAt, kDielectricAt,      kFirstAngleAt,    kLastAngleAt};

// Record 1: the title of the description header.
constexpr std::size_t kTitleAt = 18, kTitleWidth = 30;

constexpr std::size_t kRecord = kTraceRecordBytes;
// Samples lie field by field, not point by point: 10 angles, then 10 totals, 10 horizontals and 10
// verticals, 40 bytes each, which takes 160 of the 170 bytes.
constexpr std::size_t kFieldBlock = 4 * kTracePointsPerRecord;  // one field of 10 points

// 15 + 2 dots + 15 gives exactly the 32 characters of kStoredNameWidth, so these widths must
// change together.
constexpr std::size_t kShortPart = 15;

// Out-of-range values saturate instead of wrapping: 40000 is stored as 32767, bytes FF 7F.
void putI16(std::uint8_t* at, int value) {
  const auto word = static_cast<std::uint16_t>(static_cast<std::int16_t>(
      std::clamp(value, -32768, 32767)));
  at[0] = static_cast<std::uint8_t>(word & 0xFF);
  at[1] = static_cast<std::uint8_t>(word >> 8);
}

void putSingle(std::uint8_t* at, float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// Blank-padded to the width; a longer text keeps its first `width` characters.
void putText(std::uint8_t* at, std::size_t width, const std::string& text) {
  for (std::size_t i = 0; i < width; ++i) {
    at[i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ';
  }
}

// The step through int16_t restores the sign: FF FF reads as -1, not 65535, so a negative count is
// still recognisable in decodeTraceFile.
int getI16(const std::uint8_t* at) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | (at[1] << 8)));
}

float getSingle(const std::uint8_t* at) {
  const std::uint32_t bits = static_cast<std::uint32_t>(at[0]) |
                             (static_cast<std::uint32_t>(at[1]) << 8) |
                             (static_cast<std::uint32_t>(at[2]) << 16) |
                             (static_cast<std::uint32_t>(at[3]) << 24);
  return std::bit_cast<float>(bits);
}

std::string getText(const std::uint8_t* at, std::size_t width) {
  return std::string(reinterpret_cast<const char*>(at), width);
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  // With only blanks `first` is npos, and substr would throw on that start position.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string withoutTrailingBlanks(std::string text) {
  // For an all-blank text find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text
  // is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Expects a zeroed record, since the gaps are not written. Both counts come from `n`, not from the
// summary's own fields, so record 2 agrees with the samples encoded after it.
void writeSummary(std::uint8_t* r, const TraceSummary& s, int n) {
  putText(r + kTimeAt, kTimeWidth, s.stamp.time);
  putText(r + kDateAt, kDateWidth, s.stamp.date);
  putI16(r + kSegmentsAt, s.wire1Segments);
  putSingle(r + kWireLengthAt, s.wire1Length);
  putSingle(r + kLoadResistanceAt, s.load1Resistance);
  putSingle(r + kLoadReactanceAt, s.load1Reactance);
  putSingle(r + kPeakHeightAt, s.peakHeight);
  putSingle(r + kMaxGainAt, s.maxGain);
  putSingle(r + kFrequencyAt, s.frequencyMHz);
  // Offset 44 stays zero.
  putSingle(r + kSourceResistanceAt, s.source1Resistance);
  putSingle(r + kSourceReactanceAt, s.source1Reactance);
  putSingle(r + kSwr50At, s.swr50);
  putSingle(r + kSwrZ0At, s.swrZ0);
  putSingle(r + kConductivityAt, s.medium1Conductivity);
  putSingle(r + kDielectricAt, s.medium1Dielectric);
  putText(r + kCoordinateUnitAt, kUnitWidth, s.coordinateUnit);
  putText(r + kDiameterUnitAt, kUnitWidth, s.diameterUnit);
  putSingle(r + kFirstAngleAt, s.firstAngle);
  putSingle(r + kLastAngleAt, s.lastAngle);
  putI16(r + kPointCountAt, n);
  putI16(r + kDataRecordsAt, traceDataRecords(n));
  putText(r + kFileNameAt, kStoredNameWidth, storedTraceName(s.fileName));
  // Offsets 124-169 stay zero.
}

// Checks nothing itself: the caller must supply a full record and judge the values. The stamp
// texts keep their padding, while the units and the file name lose theirs.
TraceSummary readSummary(const std::uint8_t* r) {
  TraceSummary s;
  s.stamp.time = getText(r + kTimeAt, kTimeWidth);
  s.stamp.date = getText(r + kDateAt, kDateWidth);
  s.wire1Segments = getI16(r + kSegmentsAt);
  s.wire1Length = getSingle(r + kWireLengthAt);
  s.load1Resistance = getSingle(r + kLoadResistanceAt);
  s.load1Reactance = getSingle(r + kLoadReactanceAt);
  s.peakHeight = getSingle(r + kPeakHeightAt);
  s.maxGain = getSingle(r + kMaxGainAt);
  s.frequencyMHz = getSingle(r + kFrequencyAt);
  s.source1Resistance = getSingle(r + kSourceResistanceAt);
  s.source1Reactance = getSingle(r + kSourceReactanceAt);
  s.swr50 = getSingle(r + kSwr50At);
  s.swrZ0 = getSingle(r + kSwrZ0At);
  s.medium1Conductivity = getSingle(r + kConductivityAt);
  s.medium1Dielectric = getSingle(r + kDielectricAt);
  s.coordinateUnit = withoutTrailingBlanks(getText(r + kCoordinateUnitAt, kUnitWidth));
  s.diameterUnit = withoutTrailingBlanks(getText(r + kDiameterUnitAt, kUnitWidth));
  s.firstAngle = getSingle(r + kFirstAngleAt);
  s.lastAngle = getSingle(r + kLastAngleAt);
  s.pointCount = getI16(r + kPointCountAt);
  s.dataRecords = getI16(r + kDataRecordsAt);
  s.fileName = trimmed(getText(r + kFileNameAt, kStoredNameWidth));
  return s;
}

// Builds a fresh result, so nothing read before the failure reaches the caller.
DecodedTrace refused(TraceFileError error) {
  DecodedTrace result;
  result.error = error;
  return result;
}

}  // namespace

int traceDataRecords(int pointCount) {
  // The + 1 is needed because index 0, the header point, takes a place too: n = 9 fills one record
  // with indices 0..9, n = 10 needs a second. A negative count is treated as 0 and gives one
  // record.
  return std::max(pointCount, 0) / kTracePointsPerRecord + 1;
}

std::int64_t traceFileBytes(int pointCount) {
  // The 2 covers the header and summary records: n = 25 has 3 data records, so 5 x 170 = 850
  // bytes.
  return static_cast<std::int64_t>(kTraceRecordBytes) * (traceDataRecords(pointCount) + 2);
}

std::string storedTraceName(const std::string& name) {
  std::string upper = name;
  // toupper is undefined for negative values, which a plain char may hold, hence the cast to
  // unsigned char.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper.size() <= static_cast<std::size_t>(kStoredNameWidth)) return upper;
  // A 40-character name keeps characters 1-15 and 26-40; the 10 between them become the two dots.
  return upper.substr(0, kShortPart) + ".." + upper.substr(upper.size() - kShortPart);
}

std::vector<std::uint8_t> encodeTraceFile(const std::vector<std::uint8_t>& headerRecord,
                                          const TraceSummary& summary, const TraceStore& store,
                                          int trace) {
  const bool present = trace >= 0 && trace < store.traceCount();
  // A trace index outside the store gives n = 0 and a file of three records with an all-zero data
  // record, which decodeTraceFile refuses as BadPointCount.
  const int n = present ? std::min(store.pointCount(trace), kMaxTracePoints) : 0;
  const int records = traceDataRecords(n);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(traceFileBytes(n)), 0);
  // A shorter header leaves the rest of record 1 zero; a longer one is cut so that it cannot run
  // into the summary.
  std::copy_n(headerRecord.begin(), std::min(headerRecord.size(), kRecord), bytes.begin());
  writeSummary(bytes.data() + kRecord, summary, n);
  for (int i = 0; present && i < records; ++i) {
    // Index 13 has i = 1 and j = 3, so it goes into the fourth record, at byte 510; its field 2
    // sits at 80 + 12 = 92 within that record.
    std::uint8_t* record = bytes.data() + kRecord * static_cast<std::size_t>(i + 2);
    for (int j = 0; j < kTracePointsPerRecord; ++j) {
      const int index = i * kTracePointsPerRecord + j;
      if (index > n) break;  // the rest of the record stays 0
      for (int f = 0; f < 4; ++f) {
        putSingle(record + kFieldBlock * static_cast<std::size_t>(f) + 4 * static_cast<std::size_t>(j),
                  store.sample(index, f, trace));
      }
    }
  }
  return bytes;
}

DecodedTrace decodeTraceFile(const std::vector<std::uint8_t>& bytes) {
  // Must come first: readSummary and the header copy below rely on two full records being there.
  if (bytes.size() < 2 * kRecord) return refused(TraceFileError::TooShort);
  const std::uint8_t* summaryRecord = bytes.data() + kRecord;
  DecodedTrace result;
  result.summary = readSummary(summaryRecord);
  const int n = result.summary.pointCount;
  if (n < 1 || n > kMaxTracePoints) return refused(TraceFileError::BadPointCount);
  for (std::size_t at : kSummarySingles) {
    if (!std::isfinite(getSingle(summaryRecord + at))) return refused(TraceFileError::NotFinite);
  }
  // Only the data records both named in record 2 and present in the file are read.
  const std::size_t present = bytes.size() / kRecord - 2;
  // A negative count has to become 0 before the cast, or it would turn into a huge unsigned number
  // and the min below would pick `present`.
  const std::size_t named = static_cast<std::size_t>(std::max(result.summary.dataRecords, 0));
  const std::size_t usable = std::min(present, named);
  // For n = 25, indices 0..25 need 26 places: 3 usable records offer 30 and pass, 2 offer 20 and
  // are refused. This bound keeps the reads in the loop below inside `bytes`.
  if (usable * kTracePointsPerRecord < static_cast<std::size_t>(n) + 1) {
    return refused(TraceFileError::MissingPoints);
  }
  result.points.resize(static_cast<std::size_t>(n) + 1);
  for (int index = 0; index <= n; ++index) {
    const std::size_t i = static_cast<std::size_t>(index / kTracePointsPerRecord);
    const std::size_t j = static_cast<std::size_t>(index % kTracePointsPerRecord);
    const std::uint8_t* record = bytes.data() + kRecord * (i + 2);
    for (std::size_t f = 0; f < 4; ++f) {
      const float value = getSingle(record + kFieldBlock * f + 4 * j);
      if (!std::isfinite(value)) return refused(TraceFileError::NotFinite);
      result.points[static_cast<std::size_t>(index)][f] = value;
    }
  }
  // Record 2 decides the header point: whatever the file held in these two fields is replaced,
  // though it had to be finite to get this far.
  result.points[0][kFieldAngle] = static_cast<float>(n);
  result.points[0][kFieldTotal] = result.summary.maxGain;
  result.headerRecord.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(kRecord));
  return result;
}

int addDecodedTrace(TraceStore& store, const DecodedTrace& trace) {
  // Expects a trace decoded without error; `points` then holds the header point plus n samples.
  const int n = static_cast<int>(trace.points.size()) - 1;
  const int index = store.addTrace(n);
  // Taken only after addTrace, which resizes traceInfos and could leave an earlier reference
  // dangling.
  TraceInfo& info = store.traceInfos[static_cast<std::size_t>(index)];
  info.pointCountPlusOne = n + 1;
  // The title ends at byte 48; with a shorter header record it stays empty.
  if (trace.headerRecord.size() >= kTitleAt + kTitleWidth) {
    info.title = withoutTrailingBlanks(getText(trace.headerRecord.data() + kTitleAt, kTitleWidth));
  }
  info.fileName = trace.summary.fileName;
  info.frequencyMHz = trace.summary.frequencyMHz;
  // Starts at 0 so that the maximum gain in field 1 of the header point is copied as well.
  for (int p = 0; p <= n; ++p) {
    for (int f = 0; f < 4; ++f) {
      store.sample(p, f, index) = trace.points[static_cast<std::size_t>(p)][static_cast<std::size_t>(f)];
    }
  }
  return index;
}

}  // namespace tarvo::farfield
