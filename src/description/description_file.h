#pragma once
// The .VD description file: fixed 170-byte records, a header then one element record per
// index. Encoding and decoding only; reading and writing files is the caller's.
#include <cstdint>
#include <string>
#include <vector>

#include "description/antenna_description.h"
#include "description/calc_state.h"

namespace tarvo::description {

inline constexpr int kRecordBytes = 170;
inline constexpr int kVersionMark = 1304;

enum class DecodeResult {
  Loaded,     // a valid description was read
  Defaults,   // header not valid: the default description (not an error)
  Truncated,  // file shorter than its header says: the default description
  Defective,  // a number that is not finite, or more wires and segments than the
              // editors allow: the default description
};

// Most wires plus segments a description may hold (the editors' limit; the counts are
// 16-bit numbers in the file).
inline constexpr long kMaxWiresPlusSegments = 32767;

// The largest description file: the header and the most element records its 16-bit
// record count names.
inline constexpr int kMaxElementRecords = 32767;
inline constexpr std::size_t kMaxDescriptionFileBytes =
    static_cast<std::size_t>(1 + kMaxElementRecords) * kRecordBytes;

// Replaces `d` by the file's description, or by the defaults (keeping what the defaults
// keep: from the rejected header for Defaults, from `d` as it was for Truncated and
// Defective). Never reads past the end of `bytes`, and allocates for a count only after
// the bytes it needs are there. Layout and placement are the caller's to run afterwards.
DecodeResult decodeDescription(const std::vector<std::uint8_t>& bytes, AntennaDescription& d);

// The list counts a header names (offsets 0, 2, 48, 50 and 52), before they are raised
// to their minimums.
struct HeaderCounts {
  int records = 0;
  int media = 0;
  int wires = 0;
  int sources = 0;
  int loads = 0;
};

// A description header record read on its own (the first record of a trace file).
struct DescriptionHeader {
  AntennaDescription description;  // the header's values; the lists are left empty
  int versionMark = 0;
  int records = 0, media = 0, wires = 0, sources = 0, loads = 0;  // as the header names them
};
// Reads the first 170 bytes of `record`; false when it is shorter.
bool decodeDescriptionHeader(const std::vector<std::uint8_t>& record, DescriptionHeader& header);

// Writes the counts into a header record of at least 170 bytes (a header carried over
// from another file keeps the counts that file named).
void putHeaderCounts(std::vector<std::uint8_t>& record, const HeaderCounts& counts);

// Inputs of the writer that are not in the description.
struct EncodeContext {
  int arrayFormat = 4;
  CalcState calcState = CalcState::NothingValid;
  bool zebuMode = false;
};

// Encodes the description; updates its version mark, `arrayFormat` and record count.
// The check values of the calculated arrays are the caller's to update before.
std::vector<std::uint8_t> encodeDescription(AntennaDescription& d, const EncodeContext& context);

}  // namespace tarvo::description
