/*
 * Copies samples between the store and trace file bytes, four singles per point. Encoding lets the
 * records library lay out everything but the samples, then puts them at the offsets it gives;
 * decoding first makes room in the store, then fills it.
 */
#include "farfield/trace_file.h"

#include <algorithm>

#include "description/record_bytes.h"

namespace tarvo::farfield {

namespace {

// Record 1: the title of the description header.
constexpr std::size_t kTitleAt = 18, kTitleWidth = 30;

}  // namespace

std::vector<std::uint8_t> encodeTraceFile(const std::vector<std::uint8_t>& headerRecord,
                                          const TraceSummary& summary, const TraceStore& store,
                                          int trace) {
  // An index outside the store gives a file with a point count of 0 and no samples put in.
  const bool present = trace >= 0 && trace < store.traceCount();
  const int n = present ? std::min(store.pointCount(trace), kMaxTracePoints) : 0;
  std::vector<std::uint8_t> bytes = records::traceFileWithoutSamples(headerRecord, summary, n);
  for (int index = 0; present && index <= n; ++index) {
    for (int f = 0; f < 4; ++f) {
      record_bytes::putSingle(bytes, records::traceSampleOffset(index, f),
                              store.sample(index, f, trace));
    }
  }
  return bytes;
}

int addDecodedTrace(TraceStore& store, const DecodedTrace& trace) {
  const int n = static_cast<int>(trace.points.size()) - 1;
  const int index = store.addTrace(n);
  // Taken only after addTrace, which resizes traceInfos and could leave an earlier reference
  // dangling.
  TraceInfo& info = store.traceInfos[static_cast<std::size_t>(index)];
  info.pointCountPlusOne = n + 1;
  if (trace.headerRecord.size() >= kTitleAt + kTitleWidth) {
    info.title = record_bytes::trimTrailingBlanks(
        record_bytes::getText(trace.headerRecord.data(), kTitleAt, kTitleWidth));
  }
  info.fileName = trace.summary.fileName;
  info.frequencyMHz = trace.summary.frequencyMHz;
  // Starts at point 0, so the file's own header replaces the count addTrace stored, and pointCount
  // reads that from here on.
  for (int p = 0; p <= n; ++p) {
    for (int f = 0; f < 4; ++f) {
      store.sample(p, f, index) =
          trace.points[static_cast<std::size_t>(p)][static_cast<std::size_t>(f)];
    }
  }
  return index;
}

}  // namespace tarvo::farfield
