#pragma once
// The large-model program's side of the exchange files: reading a file whole (as long as
// it really is, up to a limit), writing through a temporary file and a rename, the
// matrix block files of a stem, and the hand-over record fields it reads and sets (every
// other byte of the record stays as it was read).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvo::largemodel {

// The whole file, or nothing when it is missing, unreadable or longer than `maxBytes`.
std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string& path,
                                                       std::size_t maxBytes);
// Writes a hidden temporary file beside `path` and renames it over `path`; false (and no
// temporary left) on any failure.
bool writeFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Length of the file, -1 when it does not exist.
std::int64_t fileLength(const std::string& path);
// Removes every matrix block file of the stem (".ZR", ".ZI", ".ZR2", ...), whatever the
// pulse count it was written for.
void removeMatrixFiles(const std::string& stem);
void removeFile(const std::string& path);

// Free bytes of the file system that holds `path`'s directory; -1 when unknown.
std::int64_t freeDiskBytes(const std::string& path);
// The machine's available memory in bytes; -1 when unknown.
std::int64_t availableMemoryBytes();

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
