/*
 * Converts the description to and from fixed-size binary records. Record 0 is the header, and
 * element record k holds the k-th medium, wire, source and load side by side, so the longest list
 * sets the number of records. Decoding reads the header into a local description, checks the mark,
 * corrects the counts, checks the byte length, sizes the lists, reads the entries and checks them
 * before it replaces the caller's description. Encoding goes the other way from the list sizes.
 * Both directions share the offset constants, so a changed offset moves the field for reading and
 * writing alike.
 */
#include "description/description_file.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "description/derived_values.h"
#include "description/record_bytes.h"

namespace tarvo::description {

namespace {

// Header record offsets.
constexpr int kRecordCountAt = 0;
constexpr int kMediaCountAt = 2;
constexpr int kBoundaryTypeAt = 4;
constexpr int kFrequencyAt = 5;
constexpr int kPlotTypeAt = 9;
constexpr int kFixedAngleAt = 10;
constexpr int kStepSizeAt = 14;
constexpr int kTitleAt = 18;
// The title fills offsets 18 to 47, directly up to the wire count at 48, so a wider title would
// overwrite the counts.
constexpr int kTitleWidth = 30;
constexpr int kWireCountAt = 48;
constexpr int kSourceCountAt = 50;
constexpr int kLoadCountAt = 52;
constexpr int kGroundTypeAt = 54;
constexpr int kRadialCountAt = 55;
constexpr int kRadialDiameterAt = 57;
constexpr int kRadialGaugeAt = 61;
constexpr int kVersionMarkAt = 63;
constexpr int kUnitsAt = 65;
constexpr int kRangeModeAt = 66;
constexpr int kFieldsToPlotAt = 67;
constexpr int kOuterRingAt = 68;
constexpr int kRangeStartAt = 72;
constexpr int kRangeStopAt = 76;
constexpr int kLoadFormAt = 80;
constexpr int kReservedBlankAt = 81;
constexpr int kAnalysisResolutionAt = 90;
constexpr int kReferenceDbAt = 94;
constexpr int kResistivityAt = 98;
constexpr int kPermeabilityAt = 102;
constexpr int kPulseCountAt = 106;
constexpr int kSavedArrayBlocksAt = 108;
constexpr int kSwrZ0At = 110;
constexpr int kArrayFormatAt = 114;
constexpr int kWavelengthDiameterUnitsAt = 116;
constexpr int kReservedBlanksAt = 117;
constexpr int kReservedBlanksWidth = 3;
constexpr int kArrayCheckZAt = 124;
constexpr int kArrayCheckCurrentsAt = 128;
constexpr int kArrayCheckPatternAt = 132;

// Element record offsets.
constexpr int kConductivityAt = 0;
constexpr int kDielectricAt = 4;
constexpr int kBoundaryCoordAt = 8;
constexpr int kMediumHeightAt = 12;
// A point is three singles of 4 bytes: end 1 takes 16 to 27, end 2 takes 28 to 39, and the
// diameter follows at 40.
constexpr int kEnd1At = 16;
constexpr int kEnd2At = 28;
constexpr int kDiameterAt = 40;
constexpr int kGaugeAt = 44;
constexpr int kSegmentsAt = 46;
constexpr int kSourceWireAt = 48;
constexpr int kSourcePositionAt = 50;
constexpr int kAmplitudeAt = 54;
constexpr int kPhaseAt = 58;
constexpr int kSourceTypeAt = 62;
constexpr int kLoadWireAt = 63;
constexpr int kLoadPositionAt = 65;
constexpr int kResistanceAt = 69;
constexpr int kReactanceAt = 73;
// Six singles, s^0 first, take 77 to 100; the denominator's six follow at 101 to 124.
constexpr int kNumeratorAt = 77;
constexpr int kDenominatorAt = 101;

constexpr int kHighestArrayFormat = 99;

// One 170-byte record, read through the bounds-checked reader: a field past the end of
// the record reads as 0 (callers have checked that the record lies inside the bytes).
class RecordReader {
 public:
  explicit RecordReader(const std::uint8_t* record)
      : reader_(std::span(record, static_cast<std::size_t>(kRecordBytes))) {}

  int int16(int at) const { return reader_.i16(offset(at)); }
  float single(int at) const { return reader_.f32(offset(at)); }
  char letter(int at) const { return static_cast<char>(reader_.byte(offset(at))); }
  std::string text(int at, int width) const {
    return reader_.text(offset(at), static_cast<std::size_t>(width));
  }
  Point3 point(int at) const { return {single(at), single(at + 4), single(at + 8)}; }

 private:
  static std::size_t offset(int at) { return static_cast<std::size_t>(at); }
  record_bytes::ByteReader reader_;
};

// One 170-byte record; 16-bit fields are held within their range.
class RecordWriter {
 public:
  // Keeps just the pointer: the caller owns the bytes, which must be a whole record and outlive
  // the writer. letter() indexes them directly.
  explicit RecordWriter(std::uint8_t* record) : record_(record) {}

  void int16(int at, int value) { record_bytes::putI16Saturated(record_, offset(at), value); }
  void single(int at, float value) { record_bytes::putSingle(record_, offset(at), value); }
  void letter(int at, char value) { record_[at] = static_cast<std::uint8_t>(value); }
  // Blank-padded to the field width; a longer text is cut to it.
  void text(int at, int width, const std::string& value) {
    record_bytes::putText(record_, offset(at), static_cast<std::size_t>(width), value);
  }
  void point(int at, const Point3& p) {
    single(at, p.x);
    single(at + 4, p.y);
    single(at + 8, p.z);
  }

 private:
  static std::size_t offset(int at) { return static_cast<std::size_t>(at); }
  std::uint8_t* record_;
};

using record_bytes::trimTrailingBlanks;

// Takes the values as stored, without judging them. The counts are returned instead of being used
// to size the lists, because at this point they may be negative or name more records than the
// bytes hold. The load form is read here since the element records are interpreted by it.
HeaderCounts readHeader(const RecordReader& header, AntennaDescription& d) {
  HeaderCounts counts;
  counts.records = header.int16(kRecordCountAt);
  counts.media = header.int16(kMediaCountAt);
  counts.wires = header.int16(kWireCountAt);
  counts.sources = header.int16(kSourceCountAt);
  counts.loads = header.int16(kLoadCountAt);

  d.boundaryType = header.letter(kBoundaryTypeAt);
  d.frequencyMHz = header.single(kFrequencyAt);
  d.pattern.plotType = plotTypeFromLetter(header.letter(kPlotTypeAt));
  d.pattern.fixedAngle = header.single(kFixedAngleAt);
  d.pattern.stepSize = header.single(kStepSizeAt);
  d.title = trimTrailingBlanks(header.text(kTitleAt, kTitleWidth));
  d.groundType = groundTypeFromLetter(header.letter(kGroundTypeAt));
  d.radials.count = header.int16(kRadialCountAt);
  d.radials.wireDiameter = header.single(kRadialDiameterAt);
  d.radials.gauge = header.int16(kRadialGaugeAt);
  d.units = header.letter(kUnitsAt);
  d.pattern.rangeMode = header.letter(kRangeModeAt);
  d.pattern.fieldsToPlot = header.letter(kFieldsToPlotAt);
  d.pattern.outerRing = header.single(kOuterRingAt);
  d.pattern.rangeStart = header.single(kRangeStartAt);
  d.pattern.rangeStop = header.single(kRangeStopAt);
  d.loadForm = header.letter(kLoadFormAt);
  d.pattern.analysisResolution = header.single(kAnalysisResolutionAt);
  d.pattern.referenceDb = header.single(kReferenceDbAt);
  d.resistivity = header.single(kResistivityAt);
  d.relativePermeability = header.single(kPermeabilityAt);
  d.pulseCount = header.int16(kPulseCountAt);
  d.savedArrayBlocks = header.int16(kSavedArrayBlocksAt);
  d.swrZ0 = header.single(kSwrZ0At);
  d.arrayFormat = header.int16(kArrayFormatAt);
  d.wavelengthDiameterUnits = header.letter(kWavelengthDiameterUnitsAt);
  d.arrayCheckZ = header.single(kArrayCheckZAt);
  d.arrayCheckCurrents = header.single(kArrayCheckCurrentsAt);
  d.arrayCheckPattern = header.single(kArrayCheckPatternAt);
  return counts;
}

// The list sizes decide which parts of the record are taken, so the lists must be resized first.
// With 1 medium, 3 wires, 1 source and no loads, index 2 fills wire 3 alone and ignores the
// repeated medium and source in the same record.
void readElementRecord(const RecordReader& record, std::size_t index, AntennaDescription& d) {
  if (index < d.media.size()) {
    Medium& medium = d.media[index];
    medium.conductivity = record.single(kConductivityAt);
    medium.dielectricConstant = record.single(kDielectricAt);
    medium.boundaryCoord = record.single(kBoundaryCoordAt);
    medium.height = record.single(kMediumHeightAt);
  }
  if (index < d.wires.size()) {
    Wire& wire = d.wires[index];
    wire.end1 = record.point(kEnd1At);
    wire.end2 = record.point(kEnd2At);
    wire.diameter = record.single(kDiameterAt);
    wire.gauge = record.int16(kGaugeAt);
    wire.segments = record.int16(kSegmentsAt);
  }
  if (index < d.sources.size()) {
    Source& source = d.sources[index];
    source.wireNumber = record.int16(kSourceWireAt);
    source.position = record.single(kSourcePositionAt);
    source.amplitude = record.single(kAmplitudeAt);
    source.phaseDeg = record.single(kPhaseAt);
    source.type = record.letter(kSourceTypeAt);
  }
  if (index < d.loads.size()) {
    Load& load = d.loads[index];
    load.wireNumber = record.int16(kLoadWireAt);
    load.position = record.single(kLoadPositionAt);
    // Depends on the load form already read from the header. The fields of the form not chosen
    // keep their zero defaults.
    if (laplaceLoads(d)) {
      for (int i = 0; i < 6; ++i) {
        // Coefficient i lies 4 * i bytes on: for i = 5 the numerator is read at 77 + 20 = 97 and
        // the denominator at 101 + 20 = 121.
        load.numerator[static_cast<std::size_t>(i)] = record.single(kNumeratorAt + 4 * i);
        load.denominator[static_cast<std::size_t>(i)] = record.single(kDenominatorAt + 4 * i);
      }
    } else {
      load.resistance = record.single(kResistanceAt);
      load.reactance = record.single(kReactanceAt);
    }
  }
}

// Steps taken after every read, whatever it found.
void finishReading(AntennaDescription& d) {
  // A stored reference of practically 0 becomes 75 ohms. The test is on the magnitude, so a
  // negative reference is kept.
  if (std::fabs(d.swrZ0) < 1e-20f) d.swrZ0 = 75.0f;
  // In mode 'F' the stored limits are replaced by those that fit the plot type and ground: 0 to
  // 180 for an elevation cut over ground, otherwise 0 to 360. The ground type and plot type must
  // therefore be read before this.
  if (d.pattern.rangeMode == 'F') applyFullRange(d.pattern, d.groundType);
}

// The defaults, keeping what they keep from the description as it was before the read.
DecodeResult refused(AntennaDescription& d, DecodeResult result) {
  // The antenna d held before the failed read is not kept; apart from the few values the defaults
  // preserve, it is replaced.
  setNewDescriptionDefaults(d);
  finishReading(d);
  return result;
}

bool finite(float value) { return std::isfinite(value); }
bool finite(const Point3& p) { return finite(p.x) && finite(p.y) && finite(p.z); }

// The header values the defaults keep from a rejected header.
bool keptValuesFinite(const AntennaDescription& d) {
  // These are the reals that setNewDescriptionDefaults carries over. If it comes to keep another
  // real, that one belongs here too, or a NaN from a rejected header could survive into the
  // defaults.
  return finite(d.radials.wireDiameter) && finite(d.arrayCheckZ) && finite(d.arrayCheckCurrents) &&
         finite(d.arrayCheckPattern);
}

// Every real the reader took into the description: the header, and each list entry the
// counts name (the loads' values of their own form only).
bool allReadValuesFinite(const AntennaDescription& d) {
  const PatternSpec& p = d.pattern;
  for (float value :
       {d.frequencyMHz, p.fixedAngle, p.stepSize, p.outerRing, p.rangeStart, p.rangeStop,
        p.analysisResolution, p.referenceDb, d.resistivity, d.relativePermeability, d.swrZ0}) {
    if (!finite(value)) return false;
  }
  if (!keptValuesFinite(d)) return false;
  for (const Medium& m : d.media) {
    if (!finite(m.conductivity) || !finite(m.dielectricConstant) || !finite(m.boundaryCoord) ||
        !finite(m.height)) {
      return false;
    }
  }
  for (const Wire& w : d.wires) {
    if (!finite(w.end1) || !finite(w.end2) || !finite(w.diameter)) return false;
  }
  for (const Source& s : d.sources) {
    if (!finite(s.position) || !finite(s.amplitude) || !finite(s.phaseDeg)) return false;
  }
  for (const Load& l : d.loads) {
    if (!finite(l.position)) return false;
    if (laplaceLoads(d)) {
      for (std::size_t i = 0; i < l.numerator.size(); ++i) {
        if (!finite(l.numerator[i]) || !finite(l.denominator[i])) return false;
      }
    } else if (!finite(l.resistance) || !finite(l.reactance)) {
      return false;
    }
  }
  return true;
}

// Wires plus segments as the pulse layout will count them (fewer than one segment
// becomes one).
long wiresPlusSegments(const AntennaDescription& d) {
  // Two wires with 5 and 0 segments count as 2 + 5 + 1 = 8. With 16-bit counts the largest sum is
  // about 1.07e9, which fits even a 32-bit long.
  long total = static_cast<long>(d.wires.size());
  for (const Wire& w : d.wires) total += std::max(w.segments, 1);
  return total;
}

void writeHeader(RecordWriter& header, const AntennaDescription& d) {
  // recordCount takes the media list as held, whatever the ground. Perfect ground with 3 media
  // gives at least 3 records but a stored media count of 0, which decoding raises to 1, so only
  // the first medium comes back.
  header.int16(kRecordCountAt, recordCount(d));
  // Only real ground has media; other grounds store 0 whatever the list holds.
  header.int16(kMediaCountAt,
               d.groundType == GroundType::Real ? static_cast<int>(d.media.size()) : 0);
  header.letter(kBoundaryTypeAt, d.boundaryType);
  header.single(kFrequencyAt, d.frequencyMHz);
  header.letter(kPlotTypeAt, plotTypeLetter(d.pattern.plotType));
  header.single(kFixedAngleAt, d.pattern.fixedAngle);
  header.single(kStepSizeAt, d.pattern.stepSize);
  header.text(kTitleAt, kTitleWidth, d.title);
  header.int16(kWireCountAt, static_cast<int>(d.wires.size()));
  header.int16(kSourceCountAt, static_cast<int>(d.sources.size()));
  header.int16(kLoadCountAt, static_cast<int>(d.loads.size()));
  header.letter(kGroundTypeAt, groundTypeLetter(d.groundType));
  header.int16(kRadialCountAt, d.radials.count);
  header.single(kRadialDiameterAt, d.radials.wireDiameter);
  header.int16(kRadialGaugeAt, d.radials.gauge);
  // Written as a constant; decodeDescription takes a header without this mark for something other
  // than a description.
  header.int16(kVersionMarkAt, kVersionMark);
  header.letter(kUnitsAt, d.units);
  header.letter(kRangeModeAt, d.pattern.rangeMode);
  header.letter(kFieldsToPlotAt, d.pattern.fieldsToPlot);
  header.single(kOuterRingAt, d.pattern.outerRing);
  header.single(kRangeStartAt, d.pattern.rangeStart);
  header.single(kRangeStopAt, d.pattern.rangeStop);
  header.letter(kLoadFormAt, d.loadForm);
  header.letter(kReservedBlankAt, ' ');
  header.single(kAnalysisResolutionAt, d.pattern.analysisResolution);
  header.single(kReferenceDbAt, d.pattern.referenceDb);
  header.single(kResistivityAt, d.resistivity);
  header.single(kPermeabilityAt, d.relativePermeability);
  header.int16(kPulseCountAt, d.pulseCount);
  header.int16(kSavedArrayBlocksAt, d.savedArrayBlocks);
  header.single(kSwrZ0At, d.swrZ0);
  header.int16(kArrayFormatAt, d.arrayFormat);
  header.letter(kWavelengthDiameterUnitsAt, d.wavelengthDiameterUnits);
  header.text(kReservedBlanksAt, kReservedBlanksWidth, "");
  header.single(kArrayCheckZAt, d.arrayCheckZ);
  header.single(kArrayCheckCurrentsAt, d.arrayCheckCurrents);
  header.single(kArrayCheckPatternAt, d.arrayCheckPattern);
  // Offsets 82-89, 120-123 and 136-169 stay zero.
}

// Element record k (1-based): a shorter list repeats its last entry; the reader ignores it.
void writeElementRecord(RecordWriter& record, int k, const AntennaDescription& d) {
  // Returns a reference into the list, without a copy. With 3 wires and 1 source, record 3 holds
  // wire 3 and source 1 again, since min(3, 1) - 1 = 0. An empty list would make the index wrap
  // below 0, which is why each use is guarded by an empty() test.
  auto entry = [k](const auto& list) -> const auto& {
    return list[std::min(static_cast<std::size_t>(k), list.size()) - 1];
  };
  if (!d.media.empty()) {
    const Medium& medium = entry(d.media);
    record.single(kConductivityAt, medium.conductivity);
    record.single(kDielectricAt, medium.dielectricConstant);
    record.single(kBoundaryCoordAt, medium.boundaryCoord);
    record.single(kMediumHeightAt, medium.height);
  }
  if (!d.wires.empty()) {
    const Wire& wire = entry(d.wires);
    record.point(kEnd1At, wire.end1);
    record.point(kEnd2At, wire.end2);
    record.single(kDiameterAt, wire.diameter);
    record.int16(kGaugeAt, wire.gauge);
    record.int16(kSegmentsAt, wire.segments);
  }
  if (!d.sources.empty()) {
    const Source& source = entry(d.sources);
    record.int16(kSourceWireAt, source.wireNumber);
    record.single(kSourcePositionAt, source.position);
    record.single(kAmplitudeAt, source.amplitude);
    record.single(kPhaseAt, source.phaseDeg);
    record.letter(kSourceTypeAt, source.type);
  }
  if (!d.loads.empty()) {
    const Load& load = entry(d.loads);
    record.int16(kLoadWireAt, load.wireNumber);
    record.single(kLoadPositionAt, load.position);
    // Writes the form in use; the bytes of the other form stay zero, so values held in memory for
    // that form are not saved.
    if (laplaceLoads(d)) {
      for (int i = 0; i < 6; ++i) {
        record.single(kNumeratorAt + 4 * i, load.numerator[static_cast<std::size_t>(i)]);
        record.single(kDenominatorAt + 4 * i, load.denominator[static_cast<std::size_t>(i)]);
      }
    } else {
      record.single(kResistanceAt, load.resistance);
      record.single(kReactanceAt, load.reactance);
    }
  }
}

}  // namespace

// Returns Loaded for a complete description, Defaults for a header that is no description,
// Truncated when bytes are missing, and Defective for non-finite reals or too many segments. In
// each case d ends up as a usable description.
DecodeResult decodeDescription(const std::vector<std::uint8_t>& bytes, AntennaDescription& d) {
  // The reader views a whole record, so this length test has to come before the first one is made.
  if (bytes.size() < static_cast<std::size_t>(kRecordBytes)) {
    return refused(d, DecodeResult::Truncated);
  }

  // Read into a local description so that d still has its own values to keep if the bytes are
  // refused later.
  AntennaDescription read;
  const RecordReader header(bytes.data());
  HeaderCounts counts = readHeader(header, read);

  const bool valid = header.int16(kVersionMarkAt) == kVersionMark && read.arrayFormat >= 0 &&
                     read.arrayFormat <= kHighestArrayFormat;
  if (!valid) {
    // Not a description: the defaults, keeping what they keep from the rejected header.
    if (!keptValuesFinite(read)) return refused(d, DecodeResult::Defective);
    setNewDescriptionDefaults(read);
    finishReading(read);
    d = std::move(read);
    return DecodeResult::Defaults;
  }

  // Files for grounds other than real store 0 media, and a 16-bit count can be negative. Raising
  // the counts here gives at least one medium, wire and source, while loads may stay at 0. The
  // record arithmetic and the resizing below rely on these corrected numbers.
  counts.media = std::max(counts.media, 1);
  counts.wires = std::max(counts.wires, 1);
  counts.sources = std::max(counts.sources, 1);
  counts.loads = std::max(counts.loads, 0);
  read.radials.count = std::max(read.radials.count, 0);

  // Every record the header names, and every record the lists need, must be present.
  const int listRecords = std::max({counts.media, counts.wires, counts.sources, counts.loads});
  // A header naming 5 records with lists that need 3 requires 5, plus one for the header: 6 * 170
  // = 1020 bytes. Just the 3 list records are then read.
  const int neededRecords = std::max(counts.records, listRecords);
  const std::size_t neededBytes =
      static_cast<std::size_t>(kRecordBytes) * static_cast<std::size_t>(neededRecords + 1);
  // Must stay ahead of the resizing and the loop, which step through the bytes by record number
  // without a further length test. Extra bytes after the needed ones are accepted.
  if (bytes.size() < neededBytes) return refused(d, DecodeResult::Truncated);

  resizeMedia(read, counts.media);
  resizeWires(read, counts.wires);
  resizeSources(read, counts.sources);
  resizeLoads(read, counts.loads);
  // Starts at 1 because record 0 is the header; record k fills list index k - 1.
  for (int k = 1; k <= listRecords; ++k) {
    const RecordReader record(bytes.data() +
                              static_cast<std::size_t>(kRecordBytes) * static_cast<std::size_t>(k));
    readElementRecord(record, static_cast<std::size_t>(k - 1), read);
  }
  // Possible only now that the entries are filled in. d is still untouched, so a refusal keeps its
  // own values.
  if (!allReadValuesFinite(read) || wiresPlusSegments(read) > kMaxWiresPlusSegments) {
    return refused(d, DecodeResult::Defective);
  }

  // Follows the checks on purpose of order: in mode 'F' it overwrites the stored range, and a
  // non-finite start or stop must be caught before that.
  finishReading(read);
  // Replaces d as a whole. The networks are not in these records, so d's list is empty afterwards
  // and has to be filled after this call.
  d = std::move(read);
  return DecodeResult::Loaded;
}

// Reads one record without testing the version mark or the reals, and hands back the mark and the
// counts as stored, so the caller must judge them; counts may be 0 or negative. The lists stay
// empty. On a record that is too short it returns false and leaves the result object unchanged.
bool decodeDescriptionHeader(const std::vector<std::uint8_t>& record, DescriptionHeader& header) {
  if (record.size() < static_cast<std::size_t>(kRecordBytes)) return false;
  const RecordReader reader(record.data());
  AntennaDescription read;
  const HeaderCounts counts = readHeader(reader, read);
  finishReading(read);
  header.description = std::move(read);
  header.versionMark = reader.int16(kVersionMarkAt);
  header.records = counts.records;
  header.media = counts.media;
  header.wires = counts.wires;
  header.sources = counts.sources;
  header.loads = counts.loads;
  return true;
}

// Overwrites the five counts in place and leaves the other bytes of the record alone. The counts
// are not compared with any list, and a record that is too short is left as it is without a
// report.
void putHeaderCounts(std::vector<std::uint8_t>& record, const HeaderCounts& counts) {
  if (record.size() < static_cast<std::size_t>(kRecordBytes)) return;
  RecordWriter header(record.data());
  header.int16(kRecordCountAt, counts.records);
  header.int16(kMediaCountAt, counts.media);
  header.int16(kWireCountAt, counts.wires);
  header.int16(kSourceCountAt, counts.sources);
  header.int16(kLoadCountAt, counts.loads);
}

// Takes d by non-const reference because the array format chosen here is stored in it as well, so
// memory and the encoded header agree.
std::vector<std::uint8_t> encodeDescription(AntennaDescription& d, const EncodeContext& context) {
  d.arrayFormat = context.arrayFormat;
  // Lower states are more complete, so the comparison holds for states 0 to 3, where the matrix is
  // valid. Together with zebuMode and a zero check value it stores format 0 instead of the
  // context's. This has to happen before the header is written.
  if (d.arrayCheckZ == 0 && context.calcState <= CalcState::MatrixValid && context.zebuMode) {
    d.arrayFormat = 0;
  }

  const int records = recordCount(d);
  // Zero-filled, so reserved offsets and fields that are not written come out as zero. The default
  // antenna with 2 wires needs 2 element records and the header: 3 * 170 = 510 bytes.
  std::vector<std::uint8_t> bytes(
      static_cast<std::size_t>(kRecordBytes) * static_cast<std::size_t>(records + 1), 0);
  RecordWriter header(bytes.data());
  writeHeader(header, d);
  for (int k = 1; k <= records; ++k) {
    RecordWriter record(bytes.data() +
                        static_cast<std::size_t>(kRecordBytes) * static_cast<std::size_t>(k));
    writeElementRecord(record, k, d);
  }
  return bytes;
}

}  // namespace tarvo::description
