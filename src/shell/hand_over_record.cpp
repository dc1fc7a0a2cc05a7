/*
 * Translates the program state to and from a fixed byte image and judges whether a decoded image
 * can be restarted from. Encoding and decoding share one table of offsets, so a field added to one
 * must be added to the other. Decoding keeps the whole image in raw and encoding starts from it,
 * which carries bytes without a field through unchanged. Decoding checks little beyond the length,
 * so handOverUsable has to be asked before the values are relied on.
 */
#include "shell/hand_over_record.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "description/record_bytes.h"
#include "solver/exchange_record.h"

namespace tarvo::shell {

namespace {

using namespace record_bytes;
namespace exchange = solver::exchange;

// Width of every file name field; the offsets depend on it. The current name at 2 ends where
// kOutputKind starts, 2 + 64 = 66, and the output name at 70 ends at 134.
constexpr std::size_t kNameWidth = 64;

// Byte offsets from the start of the record. Fields are packed without alignment, such as the
// single at 145 behind the one-byte mode at 144, so they are reached through the get and put
// helpers and not by casting to a struct.
constexpr std::size_t kZebuForced = 0;
constexpr std::size_t kCurrentFileName = 2;
constexpr std::size_t kOutputKind = 66;
constexpr std::size_t kOutputDest = 67;
// Offsets taken from the exchange header are defined there once, so this table cannot drift from
// it.
constexpr std::size_t kResumeCommand = exchange::kResumeCommand;
constexpr std::size_t kResumeCommandWidth = 2;
constexpr std::size_t kOutputFileName = 70;
constexpr std::size_t kStartScreenAttr = 134;
constexpr std::size_t kOtherFixedAngle = 136;
constexpr std::size_t kOtherRangeStop = 140;
constexpr std::size_t kOtherRangeMode = 144;
constexpr std::size_t kOtherRangeStart = 145;
constexpr std::size_t kZCalcSeconds = exchange::kZCalcSeconds;
constexpr std::size_t kICalcSeconds = exchange::kICalcSeconds;
constexpr std::size_t kCalcState = exchange::kCalcState;
constexpr std::size_t kZebuReturn = exchange::kZebuReturn;
constexpr std::size_t kStartFreeMemory = 161;
constexpr std::size_t kMark = exchange::kMarkOffset;
constexpr std::size_t kArrayCheckZ = exchange::kArrayCheckZ;
// Covers 42 bytes, 245 to 286, the length coming from the size of the antennaView array.
constexpr std::size_t kAntennaView = 245;
constexpr std::size_t kCloseWireConst = exchange::kCloseWireConst;
constexpr std::size_t kAntennaViewReset = 295;
constexpr std::size_t kAntennaViewPageFlip = 299;
constexpr std::size_t kRunStartTime = 301;
constexpr std::size_t kSweepFlags = 305;
constexpr std::size_t kSweepIndex = 307;
constexpr std::size_t kWorkingFrequency = exchange::kWorkingFrequency;
constexpr std::size_t kSweepStart = 313;
constexpr std::size_t kSweepStop = 317;
constexpr std::size_t kSweepStep = 321;
// Three names in a row at 325, 389 and 453, ending at 517 where kSweepOption begins.
constexpr std::size_t kSweepFileNames = 325;
constexpr std::size_t kSweepOption = 517;
constexpr std::size_t kMicroSmithZ0 = 519;

}  // namespace

std::vector<std::uint8_t> encodeHandOver(const HandOverRecord& record) {
  // Starting from raw must come before the puts, which then overlay the known fields. The resize
  // brings a raw of any length to exactly the record size, filling with zeros, so the direct
  // writes by index below stay inside the vector.
  std::vector<std::uint8_t> bytes = record.raw;
  bytes.resize(kHandOverBytes, 0);

  putI16(bytes, kZebuForced, record.zebuForced);
  putText(bytes, kCurrentFileName, kNameWidth, record.currentFileName);
  bytes[kOutputKind] = static_cast<std::uint8_t>(record.outputKind);
  bytes[kOutputDest] = static_cast<std::uint8_t>(record.outputDest);
  putText(bytes, kResumeCommand, kResumeCommandWidth, record.resumeCommand);
  putText(bytes, kOutputFileName, kNameWidth, record.outputFileName);
  putI16(bytes, kStartScreenAttr, record.startScreenAttr);
  putSingle(bytes, kOtherFixedAngle, record.otherFixedAngle);
  putSingle(bytes, kOtherRangeStop, record.otherRangeStop);
  bytes[kOtherRangeMode] = static_cast<std::uint8_t>(record.otherRangeMode);
  putSingle(bytes, kOtherRangeStart, record.otherRangeStart);
  putSingle(bytes, kZCalcSeconds, record.zCalcSeconds);
  putSingle(bytes, kICalcSeconds, record.iCalcSeconds);
  putI16(bytes, kCalcState, record.calcState);
  putI16(bytes, kZebuReturn, record.zebuReturn);
  putI32(bytes, kStartFreeMemory, record.startFreeMemory);
  putI16(bytes, kMark, record.mark);
  putSingle(bytes, kArrayCheckZ, record.arrayCheckZ);
  // Copied byte for byte with no interpretation, so the view settings return exactly as they were.
  std::copy(record.antennaView.begin(), record.antennaView.end(), bytes.begin() + kAntennaView);
  putSingle(bytes, kCloseWireConst, record.closeWireConst);
  putI16(bytes, kAntennaViewReset, record.antennaViewReset);
  putI16(bytes, kAntennaViewPageFlip, record.antennaViewPageFlip);
  putSingle(bytes, kRunStartTime, record.runStartTime);
  putI16(bytes, kSweepFlags, record.sweepFlags);
  putI16(bytes, kSweepIndex, record.sweepIndex);
  putSingle(bytes, kWorkingFrequency, record.workingFrequency);
  putSingle(bytes, kSweepStart, record.sweepStart);
  putSingle(bytes, kSweepStop, record.sweepStop);
  putSingle(bytes, kSweepStep, record.sweepStep);
  for (std::size_t i = 0; i < record.sweepFileNames.size(); ++i)
    putText(bytes, kSweepFileNames + kNameWidth * i, kNameWidth, record.sweepFileNames[i]);
  putI16(bytes, kSweepOption, record.sweepOption);
  putSingle(bytes, kMicroSmithZ0, record.microSmithZ0);
  return bytes;
}

bool decodeHandOver(const std::vector<std::uint8_t>& bytes, HandOverRecord& record) {
  // Checked before anything is assigned, so a short input leaves the record as it was. A longer
  // one is accepted and its excess ignored.
  if (bytes.size() < static_cast<std::size_t>(kHandOverBytes)) return false;
  const std::uint8_t* data = bytes.data();

  record.raw.assign(bytes.begin(), bytes.begin() + kHandOverBytes);
  record.zebuForced = getI16(data, kZebuForced);
  // Text fields have a fixed width, so trailing blanks are taken as padding; a name that really
  // ended in a blank comes back shorter.
  record.currentFileName = trimTrailingBlanks(getText(data, kCurrentFileName, kNameWidth));
  record.outputKind = static_cast<char>(data[kOutputKind]);
  record.outputDest = static_cast<char>(data[kOutputDest]);
  // Two blanks become an empty string here, which resumableCommand accepts as the run command.
  record.resumeCommand = trimTrailingBlanks(getText(data, kResumeCommand, kResumeCommandWidth));
  record.outputFileName = trimTrailingBlanks(getText(data, kOutputFileName, kNameWidth));
  record.startScreenAttr = getI16(data, kStartScreenAttr);
  record.otherFixedAngle = getSingle(data, kOtherFixedAngle);
  record.otherRangeStop = getSingle(data, kOtherRangeStop);
  record.otherRangeMode = static_cast<char>(data[kOtherRangeMode]);
  record.otherRangeStart = getSingle(data, kOtherRangeStart);
  record.zCalcSeconds = getSingle(data, kZCalcSeconds);
  record.iCalcSeconds = getSingle(data, kICalcSeconds);
  record.calcState = getI16(data, kCalcState);
  record.zebuReturn = getI16(data, kZebuReturn);
  record.startFreeMemory = getI32(data, kStartFreeMemory);
  record.mark = getI16(data, kMark);
  record.arrayCheckZ = getSingle(data, kArrayCheckZ);
  std::copy(data + kAntennaView, data + kAntennaView + record.antennaView.size(),
            record.antennaView.begin());
  record.closeWireConst = getSingle(data, kCloseWireConst);
  record.antennaViewReset = getI16(data, kAntennaViewReset);
  record.antennaViewPageFlip = getI16(data, kAntennaViewPageFlip);
  record.runStartTime = getSingle(data, kRunStartTime);
  record.sweepFlags = getI16(data, kSweepFlags);
  record.sweepIndex = getI16(data, kSweepIndex);
  record.workingFrequency = getSingle(data, kWorkingFrequency);
  record.sweepStart = getSingle(data, kSweepStart);
  record.sweepStop = getSingle(data, kSweepStop);
  record.sweepStep = getSingle(data, kSweepStep);
  for (std::size_t i = 0; i < record.sweepFileNames.size(); ++i)
    record.sweepFileNames[i] =
        trimTrailingBlanks(getText(data, kSweepFileNames + kNameWidth * i, kNameWidth));
  record.sweepOption = getI16(data, kSweepOption);
  // A level that is not a usable impedance (a record of an earlier version holds 0 here).
  const float z0 = getSingle(data, kMicroSmithZ0);
  // 75 is kept, while 0, -50, infinity and NaN all become 50. Because the value is put right here,
  // handOverUsable does not test it.
  record.microSmithZ0 = std::isfinite(z0) && z0 > 0 ? z0 : 50.0f;
  return true;
}

// The match is exact, in case and length: "SA" passes, "sa" and "SA " do not. A new main-menu
// command that can be resumed has to be added to this list, or a record naming it is refused.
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
       {record.otherFixedAngle, record.otherRangeStop, record.otherRangeStart,
        record.zCalcSeconds, record.iCalcSeconds, record.arrayCheckZ, record.closeWireConst,
        record.runStartTime, record.sweepStart, record.sweepStop, record.sweepStep}) {
    // One infinite or NaN value rejects the whole record. The working frequency is left to the
    // final test because it must also be above 0.
    if (!std::isfinite(value)) return false;
  }
  // The state bounds matter because other code compares with "less than": a state of -1 would pass
  // each of those tests and make every array look valid, while 5 lies beyond the state in which
  // none is.
  return record.calcState >= 0 && record.calcState <= 4 &&
         resumableCommand(record.resumeCommand) && std::isfinite(record.workingFrequency) &&
         record.workingFrequency > 0;
}

}  // namespace tarvo::shell
