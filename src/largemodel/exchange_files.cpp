/*
 * Finds and removes a stem's matrix files, and translates between the raw hand-over record and the
 * few fields a run needs. A decoded record keeps its bytes, and a run later passes them to
 * encodeRecordResult, so fields not set there go back unchanged.
 */
#include "largemodel/exchange_files.h"

#include <cctype>
#include <cmath>
#include <filesystem>

#include "description/record_bytes.h"
#include "solver/calculated_arrays.h"
#include "solver/exchange_record.h"

namespace tarvo::largemodel {

namespace fs = std::filesystem;
namespace exchange = solver::exchange;

void removeMatrixFiles(const platform::Files& files, const std::string& stem) {
  const fs::path stemPath = files.resolve(stem);
  const std::string prefix = stemPath.filename().string() + ".";
  // With the error code, a directory that cannot be opened gives an empty loop instead of an
  // exception.
  std::error_code error;
  std::vector<fs::path> doomed;
  for (const auto& entry : fs::directory_iterator(stemPath.parent_path(), error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    std::string extension = name.substr(prefix.size());
    // Only the extension is compared without regard to case: for the stem "ant", "ant.zr2" is
    // matched but "ANT.ZR2" is not.
    for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (solver::arrays::isMatrixFileExtension(extension)) doomed.push_back(entry.path());
  }
  // Removed after the scan, because deleting entries while a directory is being iterated may or
  // may not show in the iteration.
  for (const fs::path& path : doomed) files.remove(path.string());
}

std::optional<ExchangeRecord> decodeExchangeRecord(std::vector<std::uint8_t> bytes) {
  if (bytes.size() < static_cast<std::size_t>(exchange::kRecordBytes)) return std::nullopt;
  const std::uint8_t* data = bytes.data();
  ExchangeRecord record;
  record.calcState = record_bytes::getI16(data, exchange::kCalcState);
  record.arrayCheckZ = record_bytes::getSingle(data, exchange::kArrayCheckZ);
  record.closeWireConst = record_bytes::getSingle(data, exchange::kCloseWireConst);
  record.workingFrequency = record_bytes::getSingle(data, exchange::kWorkingFrequency);
  // The check value is not tested here: matrixFilesMatch compares it with a finite sum from the
  // files, so a NaN simply never matches.
  const bool usable = record_bytes::getI16(data, exchange::kMarkOffset) == exchange::kMark &&
                      record.calcState >= 0 && record.calcState <= 4 &&
                      std::isfinite(record.closeWireConst) && record.closeWireConst > 0 &&
                      std::isfinite(record.workingFrequency) && record.workingFrequency > 0;
  if (!usable) return std::nullopt;
  record.bytes = std::move(bytes);
  return record;
}

std::vector<std::uint8_t> encodeRecordResult(std::vector<std::uint8_t> bytes,
                                             const RecordResult& result) {
  record_bytes::putI16(bytes, exchange::kZebuReturn, result.zebuReturn);
  // The default of -1 fails this test and keeps the stored state, just as an empty optional below
  // keeps its field.
  if (result.calcState >= 0 && result.calcState <= 4)
    record_bytes::putI16(bytes, exchange::kCalcState, result.calcState);
  if (result.zCalcSeconds)
    record_bytes::putSingle(bytes, exchange::kZCalcSeconds, *result.zCalcSeconds);
  if (result.iCalcSeconds)
    record_bytes::putSingle(bytes, exchange::kICalcSeconds, *result.iCalcSeconds);
  if (result.arrayCheckZ)
    record_bytes::putSingle(bytes, exchange::kArrayCheckZ, *result.arrayCheckZ);
  return bytes;
}

}  // namespace tarvo::largemodel
