#pragma once
// The large-model program's side of the exchange files: the matrix block files of a
// stem, and the hand-over record fields it reads and sets (every other byte of the
// record stays as it was read). The files themselves are read, written and removed
// through platform::Files, as the program's own are.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace tarvo::largemodel {

// Removes every matrix block file of the stem (".ZR", ".ZI", ".ZR2", ...), whatever the
// pulse count it was written for; only regular files go (Files::remove).
void removeMatrixFiles(const platform::Files& files, const std::string& stem);

// The hand-over record as the large-model program sees it.
struct ExchangeRecord {
  std::vector<std::uint8_t> bytes;  // as read, 1028 or more
  int calcState = 4;
  float arrayCheckZ = 0;
  float closeWireConst = 0;
  float workingFrequency = 0;
};
// Nothing when the record is shorter than 1028 bytes, lacks the mark 1011, or holds a
// calculation state outside 0..4 or a frequency or close-wire constant that is not a
// positive finite number.
std::optional<ExchangeRecord> decodeExchangeRecord(std::vector<std::uint8_t> bytes);

struct RecordResult {
  int zebuReturn = 2;  // 1 carry on, 2 main menu
  int calcState = -1;  // written when 0..4, else left as it was
  std::optional<float> zCalcSeconds, iCalcSeconds, arrayCheckZ;
};
// The record bytes with the result fields set.
std::vector<std::uint8_t> encodeRecordResult(std::vector<std::uint8_t> bytes,
                                             const RecordResult& result);

}  // namespace tarvo::largemodel
