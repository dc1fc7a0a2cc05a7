/*
 * Converts the hand-over record between its 1028 bytes and a structure, and decides whether a
 * restart can use it. Decoding keeps the whole image beside the named fields, and encoding lays
 * the fields over that image, so bytes without a field survive a round trip. Decoding itself
 * refuses only a short buffer; whether the contents make sense is the separate question
 * handOverUsable answers.
 */
#include "records/hand_over_record.h"

#include <cmath>
#include <cstddef>
#include <span>
#include <tuple>

#include "records/exchange_record.h"
#include "records/field_table.h"

namespace tarvo::records {

namespace {

constexpr std::size_t kNameWidth = 64;
// Trailing blanks go, so a resume command stored as two blanks reads as an empty string, which the
// command list accepts.
constexpr auto kTrimmed = TextForm::TrailingTrimmed;

// The fields this program uses; the bytes between them are kept as read (`raw`).
constexpr auto kFields = std::tuple{
    i16(0, &HandOverRecord::zebuForced),
    text(2, kNameWidth, &HandOverRecord::currentFileName, kTrimmed),
    byte(66, &HandOverRecord::outputKind),
    byte(67, &HandOverRecord::outputDest),
    text(exchange::kResumeCommand, 2, &HandOverRecord::resumeCommand, kTrimmed),
    text(70, kNameWidth, &HandOverRecord::outputFileName, kTrimmed),
    i16(134, &HandOverRecord::startScreenAttr),
    f32(136, &HandOverRecord::otherFixedAngle),
    f32(140, &HandOverRecord::otherRangeStop),
    byte(144, &HandOverRecord::otherRangeMode),
    f32(145, &HandOverRecord::otherRangeStart),
    f32(exchange::kZCalcSeconds, &HandOverRecord::zCalcSeconds),
    f32(exchange::kICalcSeconds, &HandOverRecord::iCalcSeconds),
    i16(exchange::kCalcState, &HandOverRecord::calcState),
    i16(exchange::kZebuReturn, &HandOverRecord::zebuReturn),
    i32(161, &HandOverRecord::startFreeMemory),
    i16(exchange::kMarkOffset, &HandOverRecord::mark),
    f32(exchange::kArrayCheckZ, &HandOverRecord::arrayCheckZ),
    byte(245, &HandOverRecord::antennaView),
    f32(exchange::kCloseWireConst, &HandOverRecord::closeWireConst),
    i16(295, &HandOverRecord::antennaViewReset),
    i16(299, &HandOverRecord::antennaViewPageFlip),
    f32(301, &HandOverRecord::runStartTime),
    i16(305, &HandOverRecord::sweepFlags),
    i16(307, &HandOverRecord::sweepIndex),
    f32(exchange::kWorkingFrequency, &HandOverRecord::workingFrequency),
    f32(313, &HandOverRecord::sweepStart),
    f32(317, &HandOverRecord::sweepStop),
    f32(321, &HandOverRecord::sweepStep),
    text(325, kNameWidth, &HandOverRecord::sweepFileNames, kTrimmed),
    i16(517, &HandOverRecord::sweepOption),
    f32(519, &HandOverRecord::microSmithZ0),
};

}  // namespace

std::vector<std::uint8_t> encodeHandOver(const HandOverRecord& record) {
  std::vector<std::uint8_t> bytes = record.raw;
  // A record that was never decoded may have a shorter image; it is filled up with zeros to the
  // full length.
  bytes.resize(kHandOverBytes, 0);
  // Comes after the copy, so a changed member wins over the old bytes in the image.
  encodeFields(kFields, record, bytes);
  return bytes;
}

bool decodeHandOver(const std::vector<std::uint8_t>& bytes, HandOverRecord& record) {
  // Returns before anything is assigned, so a short buffer leaves the record as it was. Bytes past
  // 1028 are accepted but not kept.
  if (bytes.size() < static_cast<std::size_t>(kHandOverBytes)) return false;
  record.raw.assign(bytes.begin(), bytes.begin() + kHandOverBytes);
  decodeFields(kFields, std::span(bytes.data(), kHandOverBytes), record);
  // A level that is not a usable impedance (a record of an earlier version holds 0 here).
  const float z0 = record.microSmithZ0;
  // 75 stays 75, while 0, a negative value, an infinity or a NaN becomes 50. The kept image still
  // has the old bytes until the next encoding writes the member over them.
  record.microSmithZ0 = std::isfinite(z0) && z0 > 0 ? z0 : 50.0f;
  return true;
}

std::vector<FieldExtent> handOverExtents() { return fieldExtents<HandOverRecord>(kFields); }

// The match is exact, including case: "FR" is accepted, "fr" is not. The empty entry lets a record
// without a pending command pass.
bool resumableCommand(const std::string& command) {
  static const char* const kCommands[] = {
      "",   "TI", "FR", "UN", "WL", "GT", "PT", "PA", "PR", "SS", "SZ", "AR", "RF", "OR",
      "FI", "OP", "QU", "EX", "TA", "AN", "CU", "SD", "LD", "*Z", "WI", "SO", "LO", "GD",
      "VA", "PD", "FS", "SA", "RE", "DE", "BR", "RT", "*C", "*L", "*M", "*P", "*S", "*T"};
  for (const char* known : kCommands) {
    if (command == known) return true;
  }
  return false;
}

bool handOverUsable(const HandOverRecord& record) {
  // Every number the restart takes over must be finite: the check value goes back into
  // the description, whose file would otherwise be written unreadable.
  for (const float value :
       {record.otherFixedAngle, record.otherRangeStop, record.otherRangeStart, record.zCalcSeconds,
        record.iCalcSeconds, record.arrayCheckZ, record.closeWireConst, record.runStartTime,
        record.sweepStart, record.sweepStop, record.sweepStep}) {
    // Only NaN and infinities fail here; zero and negative values pass. The impedance is not in
    // the list because decoding has already replaced an unusable one.
    if (!std::isfinite(value)) return false;
  }
  // The calculation state must be 0 to 4. The frequency has a stricter test than the numbers
  // above, as it must also be greater than zero.
  return record.calcState >= 0 && record.calcState <= 4 && resumableCommand(record.resumeCommand) &&
         std::isfinite(record.workingFrequency) && record.workingFrequency > 0;
}

}  // namespace tarvo::records
