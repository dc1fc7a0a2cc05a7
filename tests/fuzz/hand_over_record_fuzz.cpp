// libFuzzer target for the hand-over record reader and the checks a restart makes on it.
// A record the restart would use has a calculation state of 0 to 4, a known command and
// a finite working frequency above 0, and encodes back to the same 1028 bytes. The same
// bytes go through the large-model program's reader of the record: what it accepts has
// usable values, and setting its result fields changes no other byte.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "largemodel/exchange_files.h"
#include "records/hand_over_record.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

void checkLargeModelReader(const std::vector<std::uint8_t>& bytes) {
  const auto record = tarvo::largemodel::decodeExchangeRecord(bytes);
  if (!record) return;
  require(bytes.size() >= std::size_t(tarvo::records::kHandOverBytes));
  require(record->calcState >= 0 && record->calcState <= 4);
  require(std::isfinite(record->workingFrequency) && record->workingFrequency > 0);
  require(std::isfinite(record->closeWireConst) && record->closeWireConst > 0);
  tarvo::largemodel::RecordResult result;
  result.zebuReturn = 1;
  result.calcState = 2;
  result.zCalcSeconds = 1.0f;
  result.iCalcSeconds = 2.0f;
  result.arrayCheckZ = 3.0f;
  const auto written = tarvo::largemodel::encodeRecordResult(record->bytes, result);
  require(written.size() == bytes.size());
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    if ((k < 149 || k >= 161) && (k < 167 || k >= 171)) require(written[k] == bytes[k]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  checkLargeModelReader(bytes);
  tarvo::records::HandOverRecord record;
  if (!tarvo::records::decodeHandOver(bytes, record)) {
    require(size < std::size_t(tarvo::records::kHandOverBytes));
    return 0;
  }
  require(size >= std::size_t(tarvo::records::kHandOverBytes));
  if (!tarvo::records::handOverUsable(record)) return 0;
  require(record.calcState >= 0 && record.calcState <= 4);
  require(std::isfinite(record.workingFrequency) && record.workingFrequency > 0);
  require(tarvo::records::resumableCommand(record.resumeCommand));
  const std::vector<std::uint8_t> encoded = tarvo::records::encodeHandOver(record);
  require(encoded.size() == std::size_t(tarvo::records::kHandOverBytes));
  // Texts are kept without their trailing blanks; everything else comes back as read.
  tarvo::records::HandOverRecord again;
  require(tarvo::records::decodeHandOver(encoded, again));
  require(again.calcState == record.calcState && again.zebuReturn == record.zebuReturn &&
          again.resumeCommand == record.resumeCommand &&
          again.currentFileName == record.currentFileName &&
          std::isfinite(again.workingFrequency) &&
          again.workingFrequency == record.workingFrequency);
  return 0;
}
