// libFuzzer target of the trace-file reader: any bytes decode without reading past their
// end, and whatever is accepted is consistent (point count within its limits, held by
// the data records present, every sample finite), adds to a pattern store, and encodes
// back to a file the reader accepts with the same samples.
// Links src/farfield/trace_file.cpp and src/farfield/trace_store.cpp.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "farfield/trace_file.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarvo::farfield;
  const std::vector<std::uint8_t> bytes(data, data + size);
  const DecodedTrace trace = decodeTraceFile(bytes);
  if (trace.error != TraceFileError::None) {
    require(trace.points.empty());
    return 0;
  }

  const int n = trace.summary.pointCount;
  require(n >= 1 && n <= kMaxTracePoints);
  require(trace.points.size() == static_cast<std::size_t>(n) + 1);
  require(trace.headerRecord.size() == static_cast<std::size_t>(kTraceRecordBytes));
  const std::size_t recordsPresent = size / kTraceRecordBytes - 2;
  require(recordsPresent * kTracePointsPerRecord >= static_cast<std::size_t>(n) + 1);
  require(trace.summary.dataRecords >= 1 &&
          static_cast<std::size_t>(trace.summary.dataRecords) * kTracePointsPerRecord >=
              static_cast<std::size_t>(n) + 1);
  for (const auto& point : trace.points) {
    for (float value : point) require(std::isfinite(value));
  }
  require(std::isfinite(trace.summary.maxGain) && std::isfinite(trace.summary.frequencyMHz));
  require(trace.summary.fileName.size() <= static_cast<std::size_t>(kStoredNameWidth));

  // Recalled over a current pattern of 37 points.
  TraceStore store;
  store.recreate(37);
  const int index = addDecodedTrace(store, trace);
  require(index == 1);
  require(store.pointCount(index) == n);
  require(store.maxPoints() >= n && store.maxPoints() >= 37);
  require(store.pointCount(0) == 37);

  // Written again, it reads back with the same samples.
  const DecodedTrace again =
      decodeTraceFile(encodeTraceFile(trace.headerRecord, trace.summary, store, index));
  require(again.error == TraceFileError::None);
  require(again.points.size() == trace.points.size());
  for (std::size_t p = 1; p < trace.points.size(); ++p) {
    for (std::size_t f = 0; f < 4; ++f) {
      require(std::memcmp(&again.points[p][f], &trace.points[p][f], sizeof(float)) == 0);
    }
  }
  return 0;
}
