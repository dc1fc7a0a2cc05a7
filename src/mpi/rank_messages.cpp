/*
 * Turns the jobs, shares and results that ranks exchange into bytes and back. MessageWriter
 * appends values one after another without names or types, and MessageReader takes them off in the
 * same order, so each writing function and its reading partner must list the same fields in the
 * same sequence and widths. Lists and texts are preceded by their count. Numbers are copied as
 * they lie in memory, which needs ranks with the same byte order and number formats. A message
 * that does not fit its reader ends in a MessageError.
 */
#include "mpi/rank_messages.h"

#include <complex>
#include <cstring>
#include <utility>

namespace tarvo::mpi {

// The fields copied below are all the fields there are: a field added to these records
// must be added to the messages too.
static_assert(sizeof(solver::PortValues) == 7 * sizeof(float));
// Exactly 4 floats also means no padding, which lets putRecord treat the record as a plain array
// of floats.
static_assert(sizeof(batch::PatternPoint) == 4 * sizeof(float));
static_assert(sizeof(farfield::PatternAnalysis) == 14 * sizeof(float));

void MessageWriter::putRaw(const void* data, std::size_t size) {
  const auto* from = static_cast<const std::uint8_t*>(data);
  bytes_.insert(bytes_.end(), from, from + size);
}
// Whole numbers, flags and counts all take 8 bytes, whatever their type in the record.
void MessageWriter::putInt(std::int64_t value) { putRaw(&value, sizeof value); }
void MessageWriter::putFloat(float value) { putRaw(&value, sizeof value); }
void MessageWriter::putDouble(double value) { putRaw(&value, sizeof value); }
void MessageWriter::putText(const std::string& text) {
  putInt(std::int64_t(text.size()));
  putRaw(text.data(), text.size());
}
void MessageWriter::putBytes(const Bytes& bytes) {
  putInt(std::int64_t(bytes.size()));
  putRaw(bytes.data(), bytes.size());
}

void MessageReader::getRaw(void* data, std::size_t size) {
  // next_ never passes the end, so the subtraction cannot wrap around. Comparing with what is left
  // also avoids next_ + size, which could overflow for a huge size.
  if (size > bytes_.size() - next_) throw MessageError("a message between ranks ends too early");
  std::memcpy(data, bytes_.data() + next_, size);
  next_ += size;
}
std::int64_t MessageReader::getInt() {
  std::int64_t value = 0;
  getRaw(&value, sizeof value);
  return value;
}
// Reads a count and checks it before the caller makes room for that many items. itemBytes is the
// least an item takes in the message: with 24 bytes left and items of 8, a count of 3 passes and 4
// is refused. Dividing what is left, rather than multiplying the count, cannot overflow; a
// negative count is refused before it is made unsigned.
std::size_t MessageReader::getCount(std::size_t itemBytes) {
  const std::int64_t count = getInt();
  const std::size_t left = bytes_.size() - next_;
  if (count < 0 || std::uint64_t(count) > left / std::max<std::size_t>(itemBytes, 1))
    throw MessageError("a message between ranks names more items than it holds");
  return std::size_t(count);
}
float MessageReader::getFloat() {
  float value = 0;
  getRaw(&value, sizeof value);
  return value;
}
double MessageReader::getDouble() {
  double value = 0;
  getRaw(&value, sizeof value);
  return value;
}
std::string MessageReader::getText() {
  // The count has been checked against what is left, so the read that follows finds all its bytes.
  std::string text(getCount(1), '\0');
  getRaw(text.data(), text.size());
  return text;
}
Bytes MessageReader::getBytes() {
  Bytes bytes(getCount(1));
  getRaw(bytes.data(), bytes.size());
  return bytes;
}

namespace {

// Bytes left over mean that writer and reader disagree about the fields, even if every single read
// succeeded.
void expectEnd(const MessageReader& reader) {
  if (!reader.atEnd()) throw MessageError("a message between ranks holds more than it should");
}

void putFloats(MessageWriter& w, const float* values, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) w.putFloat(values[k]);
}
void getFloats(MessageReader& r, float* values, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) values[k] = r.getFloat();
}

// A record of floats only (checked above), field after field.
template <typename Record>
void putRecord(MessageWriter& w, const Record& record) {
  // The record is copied into an array of floats instead of being read through a float pointer,
  // which the aliasing rules of C++ may not allow. A PortValues of 28 bytes becomes 7 floats.
  float values[sizeof(Record) / sizeof(float)];
  std::memcpy(values, &record, sizeof values);
  putFloats(w, values, sizeof(Record) / sizeof(float));
}
template <typename Record>
Record getRecord(MessageReader& r) {
  // Works only for records without pointers or members of their own that manage memory, as the
  // bytes are copied straight over the new record.
  float values[sizeof(Record) / sizeof(float)];
  getFloats(r, values, sizeof(Record) / sizeof(float));
  Record record;
  std::memcpy(&record, values, sizeof values);
  return record;
}

template <typename Record>
void putRecords(MessageWriter& w, const std::vector<Record>& records) {
  w.putInt(std::int64_t(records.size()));
  for (const Record& record : records) putRecord(w, record);
}
template <typename Record>
std::vector<Record> getRecords(MessageReader& r) {
  // Here the size in memory is also the size in the message, so the check of the count is exact.
  std::vector<Record> records(r.getCount(sizeof(Record)));
  for (Record& record : records) record = getRecord<Record>(r);
  return records;
}

void putLines(MessageWriter& w, const std::vector<std::string>& lines) {
  w.putInt(std::int64_t(lines.size()));
  for (const std::string& line : lines) w.putText(line);
}
std::vector<std::string> getLines(MessageReader& r) {
  // Even an empty line takes the 8 bytes of its length, which is the least the count can be
  // checked against.
  std::vector<std::string> lines(r.getCount(sizeof(std::int64_t)));
  for (std::string& line : lines) line = r.getText();
  return lines;
}

void putFloatList(MessageWriter& w, const std::vector<float>& values) {
  w.putInt(std::int64_t(values.size()));
  putFloats(w, values.data(), values.size());
}
std::vector<float> getFloatList(MessageReader& r) {
  std::vector<float> values(r.getCount(sizeof(float)));
  getFloats(r, values.data(), values.size());
  return values;
}

void putIntList(MessageWriter& w, const std::vector<int>& values) {
  w.putInt(std::int64_t(values.size()));
  for (const int v : values) w.putInt(v);
}
std::vector<int> getIntList(MessageReader& r) {
  // Each int was widened to 8 bytes by putIntList, so the check uses that size and not
  // sizeof(int).
  std::vector<int> values(r.getCount(sizeof(std::int64_t)));
  for (int& v : values) v = int(r.getInt());
  return values;
}

// Failed evaluations travel whole too, with the text, the frequency and the goal of the failure.
void putEvaluation(MessageWriter& w, const optimize::Evaluation& e) {
  w.putInt(std::int64_t(e.variables.size()));
  for (const double x : e.variables) w.putDouble(x);
  putFloatList(w, e.goals);
  w.putDouble(e.cost);
  w.putText(e.failure);
  w.putFloat(e.failedFrequencyMHz);
  w.putInt(e.failedGoal);
}
optimize::Evaluation getEvaluation(MessageReader& r) {
  optimize::Evaluation e;
  // Only the count of the variables is written here; putFloatList writes its own count for the
  // goals.
  e.variables.resize(r.getCount(sizeof(double)));
  for (double& x : e.variables) x = r.getDouble();
  e.goals = getFloatList(r);
  e.cost = r.getDouble();
  e.failure = r.getText();
  e.failedFrequencyMHz = r.getFloat();
  e.failedGoal = int(r.getInt());
  return e;
}

}  // namespace

// The result is sent with its numbers and with its finished text lines, so rank 0 gets the lines
// as the calculating rank made them. Both forms have to be kept here when a field is added to the
// result.
void putFrequencyResult(MessageWriter& w, const batch::FrequencyResult& result) {
  w.putFloat(result.frequencyMHz);
  w.putText(result.failure);
  putRecords(w, result.sources);
  putRecords(w, result.loads);
  w.putFloat(result.totalPower);
  w.putInt(result.hasNetworks ? 1 : 0);
  w.putFloat(result.networkPower);
  w.putInt(std::int64_t(result.currents.size()));
  for (const std::complex<float>& c : result.currents) {
    w.putFloat(c.real());
    w.putFloat(c.imag());
  }
  putRecords(w, result.pattern);
  putRecord(w, result.analysis);
  w.putText(result.referenceLabel);
  // The five lists carry no mark of which is which; getFrequencyResult must go through them in
  // this very order.
  for (const auto* lines : {&result.sourceLines, &result.loadLines, &result.currentLines,
                            &result.fieldLines, &result.analysisLines})
    putLines(w, *lines);
}

batch::FrequencyResult getFrequencyResult(MessageReader& r) {
  batch::FrequencyResult result;
  result.frequencyMHz = r.getFloat();
  result.failure = r.getText();
  result.sources = getRecords<solver::PortValues>(r);
  result.loads = getRecords<solver::PortValues>(r);
  result.totalPower = r.getFloat();
  result.hasNetworks = r.getInt() != 0;
  result.networkPower = r.getFloat();
  // A current takes two floats, so with 80 bytes left at most 10 of them are accepted.
  result.currents.resize(r.getCount(2 * sizeof(float)));
  for (std::complex<float>& c : result.currents) {
    const float re = r.getFloat();
    // The real part is taken first, as it was written.
    c = {re, r.getFloat()};
  }
  result.pattern = getRecords<batch::PatternPoint>(r);
  result.analysis = getRecord<farfield::PatternAnalysis>(r);
  result.referenceLabel = r.getText();
  for (auto* lines : {&result.sourceLines, &result.loadLines, &result.currentLines,
                      &result.fieldLines, &result.analysisLines})
    *lines = getLines(r);
  return result;
}

namespace {

void putComplex(MessageWriter& w, std::complex<double> value) {
  w.putDouble(value.real());
  w.putDouble(value.imag());
}
std::complex<double> getComplex(MessageReader& r) {
  const double re = r.getDouble();
  return {re, r.getDouble()};
}

void putNetworkEnd(MessageWriter& w, const description::NetworkEnd& end) {
  w.putInt(end.wireNumber);
  w.putFloat(end.position);
  w.putInt(end.pulse);
}
description::NetworkEnd getNetworkEnd(MessageReader& r) {
  description::NetworkEnd end;
  end.wireNumber = int(r.getInt());
  end.position = r.getFloat();
  end.pulse = int(r.getInt());
  return end;
}

void putNetworks(MessageWriter& w, const std::vector<description::Network>& networks) {
  w.putInt(std::int64_t(networks.size()));
  for (const description::Network& n : networks) {
    // The kind goes out as the value of its character, and getNetworks compares in the same form.
    w.putInt(static_cast<char>(n.kind));
    putNetworkEnd(w, n.end1);
    putNetworkEnd(w, n.end2);
    w.putDouble(n.characteristicImpedance);
    w.putDouble(n.lengthMetres);
    // All five values are sent for either kind of network, so the reader needs no case for the
    // kind.
    for (const std::complex<double> value :
         {n.shuntAdmittance1, n.shuntAdmittance2, n.y11, n.y12, n.y22})
      putComplex(w, value);
  }
}
std::vector<description::Network> getNetworks(MessageReader& r) {
  // A bound of one byte for each network is loose, but it keeps the count within the length of the
  // message; a message that is too short for its networks is then caught by the reads themselves.
  std::vector<description::Network> networks(r.getCount(1));
  for (description::Network& n : networks) {
    const std::int64_t kind = r.getInt();
    // The number is checked before it becomes a NetworkKind, so no value outside the two known
    // ones gets into a description. A new kind has to be added here, or its networks are refused
    // on arrival.
    if (kind != static_cast<char>(description::NetworkKind::TransmissionLine) &&
        kind != static_cast<char>(description::NetworkKind::TwoPort))
      throw MessageError("a message between ranks holds a network of no known kind");
    n.kind = description::NetworkKind(char(kind));
    n.end1 = getNetworkEnd(r);
    n.end2 = getNetworkEnd(r);
    n.characteristicImpedance = r.getDouble();
    n.lengthMetres = r.getDouble();
    for (std::complex<double>* value :
         {&n.shuntAdmittance1, &n.shuntAdmittance2, &n.y11, &n.y12, &n.y22})
      *value = getComplex(r);
  }
  return networks;
}

}  // namespace

Bytes sweepJobMessage(const SweepJob& job) {
  MessageWriter w;
  w.putBytes(job.description);
  putNetworks(w, job.networks);
  const batch::TableChoice& t = job.settings.tables;
  // The four table choices share one number, a bit for each: loads and pattern together give 1 + 4
  // = 5, and readSweepJob finds bits 1 and 4 set again.
  w.putInt((t.loads ? 1 : 0) | (t.currents ? 2 : 0) | (t.pattern ? 4 : 0) | (t.analysis ? 8 : 0));
  w.putInt(job.settings.tableUnits);
  w.putFloat(job.settings.closeWireConst);
  w.putInt(job.settings.largeModelThreads);
  w.putInt(job.settings.maxPulses);
  putFloatList(w, job.frequencies);
  w.putInt(job.shape.concurrent);
  w.putInt(job.shape.threadsEach);
  w.putInt(job.shape.fillThreadsEach);
  w.putInt(job.shape.fits ? 1 : 0);
  w.putInt(job.jobs);
  w.putInt(job.distribute ? 1 : 0);
  return w.bytes();
}

SweepJob readSweepJob(const Bytes& bytes) {
  MessageReader r(bytes);
  SweepJob job;
  job.description = r.getBytes();
  job.networks = getNetworks(r);
  const std::int64_t tables = r.getInt();
  // The values are given by position, so they must stand in the order in which TableChoice
  // declares its fields.
  job.settings.tables = {(tables & 1) != 0, (tables & 2) != 0, (tables & 4) != 0,
                         (tables & 8) != 0};
  job.settings.tableUnits = int(r.getInt());
  job.settings.closeWireConst = r.getFloat();
  job.settings.largeModelThreads = int(r.getInt());
  job.settings.maxPulses = int(r.getInt());
  job.frequencies = getFloatList(r);
  job.shape.concurrent = int(r.getInt());
  job.shape.threadsEach = int(r.getInt());
  job.shape.fillThreadsEach = int(r.getInt());
  job.shape.fits = r.getInt() != 0;
  job.jobs = int(r.getInt());
  job.distribute = r.getInt() != 0;
  expectEnd(r);
  return job;
}

// The failure comes first and is empty for a share that went well. Indices and results are two
// lists in step: the result at place k belongs to the index at place k.
Bytes sweepShareMessage(const SweepShare& share) {
  MessageWriter w;
  w.putText(share.failure);
  putIntList(w, share.indices);
  w.putInt(std::int64_t(share.results.size()));
  for (const batch::FrequencyResult& result : share.results) putFrequencyResult(w, result);
  return w.bytes();
}

SweepShare readSweepShare(const Bytes& bytes) {
  MessageReader r(bytes);
  SweepShare share;
  share.failure = r.getText();
  share.indices = getIntList(r);
  // A result is much longer than one byte, so this only limits the count roughly. Results are
  // added one at a time, and a count that is too high ends at the first read past the end.
  const std::size_t count = r.getCount(1);
  for (std::size_t k = 0; k < count; ++k) share.results.push_back(getFrequencyResult(r));
  // sweepOverRanks walks over the indices and takes the result at the same place, so with fewer
  // results it would read past the end of the list.
  if (share.results.size() != share.indices.size())
    throw MessageError("a message between ranks holds results other than it names");
  expectEnd(r);
  return share;
}

// Carries what serveOptimize needs to rebuild the evaluator of rank 0: the bytes of the plan, the
// encoded description and the networks. The starts are sent as a number only, from which each rank
// works out its own.
Bytes optimizeJobMessage(const OptimizeJob& job) {
  MessageWriter w;
  w.putBytes(job.plan);
  w.putBytes(job.description);
  putNetworks(w, job.networks);
  w.putInt(job.jobs);
  w.putInt(job.starts);
  return w.bytes();
}

OptimizeJob readOptimizeJob(const Bytes& bytes) {
  MessageReader r(bytes);
  OptimizeJob job;
  job.plan = r.getBytes();
  job.description = r.getBytes();
  job.networks = getNetworks(r);
  job.jobs = int(r.getInt());
  job.starts = int(r.getInt());
  // Reached only when all fields were read; a plan or description that was cut short has already
  // thrown.
  expectEnd(r);
  return job;
}

Bytes startsShareMessage(const StartsShare& share) {
  MessageWriter w;
  w.putText(share.failure);
  putIntList(w, share.starts);
  w.putInt(std::int64_t(share.outcomes.size()));
  // Each outcome carries all its evaluations, not just the best, so the counts are nested: one for
  // the outcomes and one inside each for its evaluations.
  for (const optimize::StartOutcome& outcome : share.outcomes) {
    w.putInt(std::int64_t(outcome.evaluations.size()));
    for (const optimize::Evaluation& e : outcome.evaluations) putEvaluation(w, e);
    w.putInt(outcome.stopped ? 1 : 0);
    w.putText(outcome.note);
  }
  return w.bytes();
}

StartsShare readStartsShare(const Bytes& bytes) {
  MessageReader r(bytes);
  StartsShare share;
  share.failure = r.getText();
  share.starts = getIntList(r);
  const std::size_t count = r.getCount(1);
  for (std::size_t k = 0; k < count; ++k) {
    optimize::StartOutcome outcome;
    // This count is again only roughly limited; getEvaluation checks the real length as it reads.
    const std::size_t evaluations = r.getCount(1);
    for (std::size_t e = 0; e < evaluations; ++e) outcome.evaluations.push_back(getEvaluation(r));
    outcome.stopped = r.getInt() != 0;
    outcome.note = r.getText();
    share.outcomes.push_back(std::move(outcome));
  }
  // startsOverRanks pairs starts and outcomes by their place in the two lists, so the lists must
  // be of one length.
  if (share.outcomes.size() != share.starts.size())
    throw MessageError("a message between ranks holds outcomes other than it names");
  expectEnd(r);
  return share;
}

}  // namespace tarvo::mpi
