#pragma once
// A trace of the store as a trace file and back; the file's layout is the records
// library's (records/trace_file.h), whose names are the far field's as well.
#include <cstdint>
#include <vector>

#include "farfield/trace_store.h"
#include "records/trace_file.h"

namespace tarvo::farfield {

using records::DecodedTrace;
using records::decodeTraceFile;
using records::HeaderStamp;
using records::kMaxTraceFileBytes;
using records::kMaxTracePoints;
using records::kStoredNameWidth;
using records::kTracePointsPerRecord;
using records::kTraceRecordBytes;
using records::storedTraceName;
using records::traceDataRecords;
using records::traceFileBytes;
using records::TraceFileError;
using records::TraceSummary;

// Encodes trace `trace` of the store: `headerRecord` (170 bytes, the description header)
// as record 1, the summary as record 2 (its point count, record count and file name are
// taken from the trace and `summary.fileName`, the name shortened as stored), then the
// data records; positions beyond index n are 0.
std::vector<std::uint8_t> encodeTraceFile(const std::vector<std::uint8_t>& headerRecord,
                                          const TraceSummary& summary, const TraceStore& store,
                                          int trace);

// Adds a decoded trace to the store as trace T + 1 (0 when the store is empty): its
// info (n + 1, the title of record 1, the stored file name, the frequency of record 2)
// and its samples; the point dimension grows when the trace has more points, keeping
// every sample already stored. Returns the new index.
int addDecodedTrace(TraceStore& store, const DecodedTrace& trace);

}  // namespace tarvo::farfield
