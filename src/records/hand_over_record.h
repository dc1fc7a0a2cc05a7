#pragma once
// The 1028-byte record that carries the program state across a run of the large-model
// program.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "records/exchange_record.h"
#include "records/field_extent.h"

namespace tarvo::records {

inline constexpr int kHandOverBytes = exchange::kRecordBytes;
inline constexpr int kHandOverMark = exchange::kMark;

struct HandOverRecord {
  int zebuForced = 0;
  std::string currentFileName;  // 64
  char outputKind = 'P';
  char outputDest = 'S';
  std::string resumeCommand;   // 2
  std::string outputFileName;  // 64
  int startScreenAttr = 7;
  float otherFixedAngle = 0;
  float otherRangeStop = 0;
  char otherRangeMode = 'F';
  float otherRangeStart = 0;
  float zCalcSeconds = 0;
  float iCalcSeconds = 0;
  int calcState = 4;
  int zebuReturn = 0;
  std::int32_t startFreeMemory = 0;
  int mark = kHandOverMark;
  float arrayCheckZ = 0;
  std::array<std::uint8_t, 42> antennaView{};  // antenna view settings, kept as bytes
  float closeWireConst = 1.0001f;
  int antennaViewReset = 0;
  int antennaViewPageFlip = 0;
  float runStartTime = 0;
  int sweepFlags = 0;
  int sweepIndex = 0;
  float workingFrequency = 0;
  float sweepStart = 0, sweepStop = 0, sweepStep = 0;
  std::array<std::string, 3> sweepFileNames;  // pattern plot, MicroSmith, sweep file
  int sweepOption = 0;
  // Offset 519, a byte the shell had left unused: the impedance level of the MicroSmith
  // files, so a sweep resumed after the large-model run goes on at the same level.
  float microSmithZ0 = 50.0f;
  // Bytes this program does not use, kept as read.
  std::vector<std::uint8_t> raw = std::vector<std::uint8_t>(kHandOverBytes, 0);
};

std::vector<std::uint8_t> encodeHandOver(const HandOverRecord& record);
// False when fewer than 1028 bytes are given.
bool decodeHandOver(const std::vector<std::uint8_t>& bytes, HandOverRecord& record);
// The fields of the record's table, in its order.
std::vector<FieldExtent> handOverExtents();

// The run command (empty) or one of the main menu's commands.
bool resumableCommand(const std::string& command);
// A record this program can restart from: a calculation state of 0 to 4, a command that
// is empty or a main-menu command, a working frequency above 0 that is finite, and every
// other number it carries finite. Any value of
// `zebuReturn` is usable (1 resumes, any other nonzero value goes to the main menu).
bool handOverUsable(const HandOverRecord& record);

}  // namespace tarvo::records
