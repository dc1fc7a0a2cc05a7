#pragma once
// What the ranks of tarvo-mpi send each other, as bytes: the job of a sweep, the results
// of its frequencies and the outcomes of an optimisation's starts. Numbers are copied bit
// for bit (the ranks run the same program on the same kind of machine), so a result read
// back is the result written. A reader never reads past the end of its bytes and throws
// MessageError on bytes that do not hold what it reads.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch/frequency_run.h"
#include "batch/parallel_runs.h"
#include "description/networks.h"
#include "optimize/search.h"

namespace tarvo::mpi {

using Bytes = std::vector<std::uint8_t>;

class MessageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class MessageWriter {
 public:
  void putInt(std::int64_t value);
  void putFloat(float value);
  void putDouble(double value);
  void putText(const std::string& text);
  void putBytes(const Bytes& bytes);
  const Bytes& bytes() const { return bytes_; }

 private:
  void putRaw(const void* data, std::size_t size);
  Bytes bytes_;
};

class MessageReader {
 public:
  explicit MessageReader(const Bytes& bytes) : bytes_(bytes) {}
  std::int64_t getInt();
  // A count of items of at least `itemBytes` bytes each that the rest of the message can hold.
  std::size_t getCount(std::size_t itemBytes);
  float getFloat();
  double getDouble();
  std::string getText();
  Bytes getBytes();
  bool atEnd() const { return next_ == bytes_.size(); }

 private:
  void getRaw(void* data, std::size_t size);
  const Bytes& bytes_;
  std::size_t next_ = 0;
};

// A sweep for every rank: the description as read (as its file holds it), the settings
// it was prepared with, every frequency, and how each rank calculates its share.
struct SweepJob {
  Bytes description;  // description::encodeDescription of the description as read
  // Its networks, which a description file's records do not hold.
  std::vector<description::Network> networks;
  batch::RunSettings settings;
  std::vector<float> frequencies;
  batch::RunShape shape;    // of rank 0; each rank plans its own share with `jobs`
  int jobs = 1;             // threads of each rank
  bool distribute = false;  // each frequency solved by all ranks together
};

Bytes sweepJobMessage(const SweepJob& job);
SweepJob readSweepJob(const Bytes& bytes);

// The results of some frequencies of a sweep with their indices, or a rank's failure.
struct SweepShare {
  std::string failure;  // "" when the share was calculated
  std::vector<int> indices;
  std::vector<batch::FrequencyResult> results;
};

void putFrequencyResult(MessageWriter& writer, const batch::FrequencyResult& result);
batch::FrequencyResult getFrequencyResult(MessageReader& reader);
Bytes sweepShareMessage(const SweepShare& share);
SweepShare readSweepShare(const Bytes& bytes);

// An optimisation for every rank: the plan's bytes, the description as read, the threads
// of each rank and the starts each rank searches.
struct OptimizeJob {
  Bytes plan;
  Bytes description;
  std::vector<description::Network> networks;  // not in the description's bytes
  int jobs = 1;
  int starts = 1;
};

Bytes optimizeJobMessage(const OptimizeJob& job);
OptimizeJob readOptimizeJob(const Bytes& bytes);

// The outcomes of some starts with their numbers, or a rank's failure.
struct StartsShare {
  std::string failure;
  std::vector<int> starts;
  std::vector<optimize::StartOutcome> outcomes;
};

Bytes startsShareMessage(const StartsShare& share);
StartsShare readStartsShare(const Bytes& bytes);

}  // namespace tarvo::mpi
