#include "largemodel/exchange_files.h"

#include <sys/statvfs.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "description/record_bytes.h"
#include "platform/memory_limits.h"
#include "solver/calculated_arrays.h"
#include "solver/exchange_record.h"

namespace tarvo::largemodel {

namespace fs = std::filesystem;
namespace exchange = solver::exchange;

std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string& path,
                                                       std::size_t maxBytes) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  if (error || size > maxBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that shrank meanwhile gives what it holds now, never more.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

bool writeFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // Hidden beside the target, as the program's own writes do: never listed, never taken
  // for one of the exchange files.
  const fs::path target(path);
  const std::string temporary =
      (target.parent_path() / ("." + target.filename().string() + ".tmp")).string();
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

std::int64_t fileLength(const std::string& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  return error ? -1 : static_cast<std::int64_t>(size);
}

void removeFile(const std::string& path) {
  std::error_code error;
  fs::remove(path, error);
}

void removeMatrixFiles(const std::string& stem) {
  const fs::path stemPath(stem);
  const fs::path directory = stemPath.has_parent_path() ? stemPath.parent_path() : fs::path(".");
  const std::string prefix = stemPath.filename().string() + ".";
  std::error_code error;
  std::vector<fs::path> doomed;
  for (const auto& entry : fs::directory_iterator(directory, error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    std::string extension = name.substr(prefix.size());
    for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (solver::arrays::isMatrixFileExtension(extension)) doomed.push_back(entry.path());
  }
  for (const fs::path& path : doomed) fs::remove(path, error);
}

std::int64_t freeDiskBytes(const std::string& path) {
  const fs::path p(path);
  const std::string directory = p.has_parent_path() ? p.parent_path().string() : ".";
  struct statvfs stats {};
  if (statvfs(directory.c_str(), &stats) != 0) return -1;
  return static_cast<std::int64_t>(stats.f_bavail) * static_cast<std::int64_t>(stats.f_frsize);
}

std::int64_t availableMemoryBytes() {
  // The memory this process may touch: the machine's and its cgroup's room.
  platform::MemoryReadings readings = platform::readMemoryLimits();
  readings.addressLeft.reset();
  return platform::memoryRoom(readings);
}

std::optional<ExchangeRecord> decodeExchangeRecord(std::vector<std::uint8_t> bytes) {
  if (bytes.size() < static_cast<std::size_t>(exchange::kRecordBytes)) return std::nullopt;
  const std::uint8_t* data = bytes.data();
  ExchangeRecord record;
  record.calcState = record_bytes::getI16(data, exchange::kCalcState);
  record.arrayCheckZ = record_bytes::getSingle(data, exchange::kArrayCheckZ);
  record.closeWireConst = record_bytes::getSingle(data, exchange::kCloseWireConst);
  record.workingFrequency = record_bytes::getSingle(data, exchange::kWorkingFrequency);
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
