#include "largemodel/large_model_run.h"

#include <cfloat>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <new>
#include <optional>
#include <thread>

#include "description/calc_state.h"
#include "description/derived_values.h"
#include "description/description_file.h"
#include "largemodel/exchange_files.h"
#include "largemodel/memory_need.h"
#include "platform/cpu_readings.h"
#include "platform/files.h"
#include "solver/calculated_arrays.h"
#include "solver/current_solution.h"
#include "solver/double_fill.h"
#include "solver/factorisation.h"
#include "solver/geometry.h"
#include "solver/placement.h"
#include "solver/pulse_layout.h"
#include "solver/small_factorisation.h"
#include "solver/system_matrix.h"
#include "solver/system_solution.h"
#include "solver/thread_policy.h"

namespace tarvo::largemodel {

namespace {

namespace arrays = solver::arrays;
using description::CalcState;
using description::storedCalcState;
using solver::Complex;
using solver::ComplexMatrix;
using solver::doubleFillBytes;
using solver::factorisationProblem;
using solver::FillControl;
using solver::fillDoubleMatrix;
using solver::sampledDeviation;
using solver::setBlasThreads;
using solver::SingleSolution;
using solver::SolveOutcome;
using solver::solveSystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kMaxDescriptionBytes = std::size_t(description::kRecordBytes) * 65536;
constexpr std::size_t kMaxRecordBytes = 65536;
// This program's matrix files of this antenna agree with elements computed afresh to
// within the rounding of singles; files of another antenna, even one with a wire moved by
// a centimetre, differ by far more. (The built-in solver's single-precision matrix of the
// same antenna differs by more too: it is filled again, in milliseconds at its sizes.)
constexpr double kFilesTolerance = 1e-5;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The files hold singles: a value beyond their range (at absurd frequencies or sizes)
// is refused, never written as an infinity or as a wrong finite number. Matrix elements
// stay within a quarter of the range, so that the check value (a sum of four) does too.
bool fitsSingle(double x, double limit = FLT_MAX) { return std::fabs(x) <= limit; }
constexpr double kMatrixLimit = FLT_MAX / 4;

std::string blockPath(const std::string& stem, int block, bool imaginary) {
  return stem + "." + arrays::blockExtension(block, imaginary);
}

// Relative stems are taken from the directory the program was started in.
std::filesystem::path startDirectory() {
  std::error_code error;
  return std::filesystem::current_path(error);
}

class Run {
 public:
  // The exchange files are named by the program, and a large antenna's matrix is
  // thousands of block files in one directory: names are taken exactly as given.
  Run(const std::string& stem, const RunOptions& options)
      : stem_(stem), options_(options), files_(startDirectory(), platform::Files::Names::Exact) {}
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;
  // A writer still running (an exception on the way out) is stopped: it uses this run.
  ~Run() {
    if (writer_.thread.joinable()) {
      writer_.abandon.store(true);
      writer_.thread.join();
    }
  }

  // An allocation the memory check did not foresee failed: the matrix goes, and the
  // restarted program is told why.
  // Why the results held as singles are no results (a value at the largest single), or
  // "" when they can be taken back.
  std::string resultsTooLarge(const std::vector<std::complex<float>>& currents,
                              const std::vector<std::complex<float>>& excitation) const {
    solver::CurrentSolution held;
    held.currents = currents;
    held.excitation = excitation;
    held.totalPower = arrays::totalPowerAtSources(description_, held);
    return solver::solutionRangeProblem(description_, held);
  }

  RunReport outOfMemory() {
    matrix_ = ComplexMatrix{};
    finishWriting(false);
    return refuse("Out of memory during the large-model calculation.");
  }

  RunReport go() {
    const auto recordBytes = readFile(stem_ + ".M", kMaxRecordBytes);
    if (!recordBytes) return refuse("The hand-over record " + stem_ + ".M cannot be read.", false);
    auto record = decodeExchangeRecord(*recordBytes);
    if (!record) return refuse("The hand-over record " + stem_ + ".M is damaged.", false);
    record_ = std::move(*record);

    if (!loadDescription()) return report_;
    report_.pulseCount = n_;
    const platform::CpuReadings cpu = platform::readCpuReadings();
    freeCores_ = solver::freeCores(cpu);
    threads_ = options_.threads > 0 ? solver::SystemThreads{options_.threads, options_.threads}
                                    : solver::threadsForSystem(n_, cpu);
    report_.fillThreads = threads_.fill;
    report_.factorThreads = threads_.factorisation;
    frequency_ = description::frequencyValues(record_.workingFrequency);
    const solver::FillInputs fill{layout_, description_, frequency_, record_.closeWireConst};

    // Before OpenBLAS is loaded: its thread pool alone reserves more address space than
    // a tight limit leaves, and it cannot report that.
    const bool overGround = description_.groundType != description::GroundType::FreeSpace;
    platform::MemoryReadings readings =
        options_.memory ? *options_.memory : platform::readMemoryLimits();
    if (options_.availableMemory >= 0) readings = {options_.availableMemory, {}, {}};
    // The policy's fill threads within the address space: each reserves its stack and
    // allocator arena.
    while (options_.threads == 0 && threads_.fill > 1 &&
           !platform::checkMemory(largeModelMemoryNeed(n_, overGround, threads_.fill, blasLoaded()),
                                  readings)
                .fits)
      --threads_.fill;
    report_.fillThreads = threads_.fill;
    const platform::MemoryNeed memoryNeed =
        largeModelMemoryNeed(n_, overGround, threads_.fill, blasLoaded());
    const platform::MemoryVerdict memory = platform::checkMemory(memoryNeed, readings);
    // Short enough for the 72 characters the restarted program shows of it.
    if (!memory.fits) return refuse(platform::memoryRefusal(memory));
    // A small system is factorised without OpenBLAS: neither loaded nor needed for it.
    if (const std::string problem = factorisationProblem(n_); !problem.empty())
      return refuse(problem + ".");
    if (!solver::solvedWithoutBlas(n_)) setBlasThreads(threads_.factorisation);
    // Only the currents are stale: the matrix comes from its files when they are this
    // antenna's.
    report_.matrixReused = record_.calcState == storedCalcState(CalcState::MatrixValid) &&
                           matrixFilesMatch() && readMatrixFiles() &&
                           sampledDeviation(fill, matrix_) <= kFilesTolerance;
    const std::int64_t vectorsNeed =
        arrays::arraySpaceNeeded(n_, storedCalcState(CalcState::CurrentsValid), 0) -
        arrays::arraySpaceNeeded(n_, storedCalcState(CalcState::MatrixValid), 0);
    const std::int64_t diskNeed =
        report_.matrixReused
            ? vectorsNeed
            : arrays::arraySpaceNeeded(n_, storedCalcState(CalcState::CurrentsValid), 0);
    const std::int64_t disk = options_.freeDisk >= 0 ? options_.freeDisk : files_.freeSpace(stem_);
    if (disk >= 0 && disk < diskNeed) {
      return refuse("Not enough disk space: " + std::to_string(diskNeed) + " bytes needed, " +
                    std::to_string(disk) + " free.");
    }

    // Results of an earlier run never pass for this one's.
    files_.remove(stem_ + ".I");
    files_.remove(stem_ + ".V");
    if (report_.matrixReused) {
      matrixComplete_ = true;
    } else {
      removeMatrixFiles(files_, stem_);
      matrixRemoved_ = true;
      const auto start = Clock::now();
      FillControl control{threads_.fill, options_.stop, [this](double f) { progress("fill", f); }};
      if (!fillDoubleMatrix(fill, control, matrix_)) return stopped();
      report_.fillSeconds = secondsSince(start);
      if (!allFinite(matrix_))
        return refuse(
            "The impedance matrix of this antenna is not finite (an impossible geometry).");
      if (!allWithin(matrix_, kMatrixLimit))
        return refuse("The impedance matrix of this antenna is beyond single precision.");
      if (writeWhileFactorising(readings, memoryNeed)) {
        startWriting();
        // The writer takes a core of its own: a BLAS thread without one would hold up
        // the others at every step.
        if (options_.threads == 0 && threads_.factorisation > 1 &&
            threads_.factorisation >= freeCores_) {
          threads_.factorisation = freeCores_ - 1;
          report_.factorThreads = threads_.factorisation;
          if (!solver::solvedWithoutBlas(n_)) setBlasThreads(threads_.factorisation);
        }
      } else {
        const auto written = Clock::now();
        std::vector<float> part;
        const WriteOutcome outcome = writeBlocks(
            [this, &part](int k, bool imaginary) -> std::vector<float>& {
              singlesOf(k, imaginary, part);
              return part;
            },
            [this] { return stopRequested(); },
            [this](int k) { progress("write", double(k) / arrays::blockCount(n_)); });
        report_.writeSeconds = secondsSince(written);
        if (!takeWriteOutcome(outcome)) return outcome.failure.empty() ? stopped() : report_;
      }
    }
    if (stopRequested()) return stopped();
    return solve();
  }

 private:
  bool stopRequested() const { return options_.stop && options_.stop->load(); }

  void progress(const char* phase, double fraction) const {
    if (options_.progress) options_.progress(phase, fraction);
  }

  // The whole file when it is a regular file of at most `maxBytes` bytes; nothing when it
  // is missing, unreadable, longer, or anything else (a FIFO or a device is never waited
  // on or read without end).
  std::optional<std::vector<std::uint8_t>> readFile(const std::string& path,
                                                    std::size_t maxBytes) const {
    if (!files_.isRegularFile(path)) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    if (files_.readAll(path, bytes, maxBytes) != platform::file_status::kOk) return std::nullopt;
    return bytes;
  }

  // Written as the program writes its files (Files::writeAll): a regular file through a
  // temporary file renamed over it, a link through to its target, a device as it is.
  bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) const {
    return files_.writeAll(path, bytes) == platform::file_status::kOk;
  }

  bool loadDescription() {
    const auto bytes = readFile(stem_, kMaxDescriptionBytes);
    if (!bytes) {
      refuse("The description " + stem_ + " cannot be read.");
      return false;
    }
    if (description::decodeDescription(*bytes, description_) != description::DecodeResult::Loaded) {
      refuse("The description " + stem_ + " is damaged.");
      return false;
    }
    const solver::Preparation preparation = solver::prepareForCalculation(description_, layout_);
    n_ = layout_.pulseCount;
    if (preparation.ready()) return true;
    using solver::Refusal;
    switch (preparation.refusals.front()) {
      case Refusal::SourceUnplaced:
      case Refusal::LoadUnplaced:
      case Refusal::DuplicateSources:
        refuse("A source or load is not on a pulse, or two sources share one.");
        break;
      case Refusal::NetworkUnusable:
        refuse("The antenna has a network that cannot be calculated.");
        break;
      case Refusal::BelowGround: refuse("A wire lies on or below the ground plane."); break;
      case Refusal::UnusableWire:
        refuse("A wire has no length or no diameter, or repeats another.");
        break;
      case Refusal::NoPulses: refuse("The antenna has no pulses."); break;
      case Refusal::TooManyPulses:
        refuse("The antenna has " + std::to_string(n_) + " pulses; at most " +
               std::to_string(kMaxPulses) + " can be calculated.");
        break;
    }
    return false;
    return true;
  }

  arrays::ReadRules readRules() const { return arrays::ReadRules{options_.sizeCheck}; }

  std::optional<std::vector<float>> readBlock(int block, bool imaginary) const {
    const auto bytes = readFile(blockPath(stem_, block, imaginary),
                                std::size_t(arrays::matrixBlockFileBytes(n_, block)) + (1u << 20));
    if (!bytes) return std::nullopt;
    return arrays::decodeSingles(
        *bytes, std::size_t(n_) * std::size_t(arrays::blockColumns(n_, block).count), readRules());
  }

  // Complete matrix files of this pulse count whose check value is the one handed over:
  // files of another antenna are never used.
  bool matrixFilesMatch() const {
    const int blocks = arrays::blockCount(n_);
    for (int k = 1; k <= blocks; ++k) {
      for (bool imaginary : {false, true}) {
        const std::int64_t length = files_.length(blockPath(stem_, k, imaginary));
        const std::int64_t expected = arrays::matrixBlockFileBytes(n_, k);
        if (options_.sizeCheck ? length != expected : length < expected) return false;
      }
    }
    const auto re1 = readBlock(1, false);
    const auto im1 = readBlock(1, true);
    const auto reLast = blocks == 1 ? re1 : readBlock(blocks, false);
    if (!re1 || !im1 || !reLast) return false;
    const float check = (*re1)[0] + (*im1)[0] + reLast->back() + (*im1)[std::size_t(n_) - 1];
    return std::isfinite(check) && check == record_.arrayCheckZ;
  }

  bool readMatrixFiles() {
    matrix_.reset(n_);
    for (int k = 1; k <= arrays::blockCount(n_); ++k) {
      const auto re = readBlock(k, false);
      const auto im = readBlock(k, true);
      if (!re || !im) return false;
      // Columns lie one after another, so a single index runs through the whole block: e = n_ is
      // the top of the block's second column.
      Complex* column = matrix_.column(arrays::blockColumns(n_, k).first);
      for (std::size_t e = 0; e < re->size(); ++e) column[e] = Complex((*re)[e], (*im)[e]);
    }
    return true;
  }

  static bool allFinite(const ComplexMatrix& matrix) {
    for (const Complex& v : matrix.values) {
      if (!std::isfinite(v.real()) || !std::isfinite(v.imag())) return false;
    }
    return true;
  }

  // A NaN fails the comparison in fitsSingle and so counts as out of range here.
  static bool allWithin(const ComplexMatrix& matrix, double limit) {
    for (const Complex& v : matrix.values) {
      if (!fitsSingle(v.real(), limit) || !fitsSingle(v.imag(), limit)) return false;
    }
    return true;
  }

  // What writing the matrix files came to.
  struct WriteOutcome {
    bool complete = false;
    bool outOfMemory = false;
    std::string failure;  // the refusal when a file cannot be written
    float checkParts[4] = {0, 0, 0, 0};
  };

  // The singles of block `k`'s real or imaginary parts, from the matrix.
  void singlesOf(int k, bool imaginary, std::vector<float>& part) const {
    const arrays::BlockColumns columns = arrays::blockColumns(n_, k);
    const Complex* first = matrix_.column(columns.first);
    const std::size_t count = std::size_t(n_) * std::size_t(columns.count);
    part.resize(count);
    for (std::size_t e = 0; e < count; ++e)
      part[e] = static_cast<float>(imaginary ? first[e].imag() : first[e].real());
  }

  // The matrix itself (no loads), block after block as singles (`part(k, imaginary)`
  // gives them); its check value is the sum of the singles written. `stop` is looked at
  // before each block, `done(k)` told after block k.
  template <class Part, class Stop, class Done>
  WriteOutcome writeBlocks(Part part, Stop stop, Done done) const {
    WriteOutcome outcome;
    const int blocks = arrays::blockCount(n_);
    for (int k = 1; k <= blocks; ++k) {
      if (stop()) return outcome;
      for (bool imaginary : {false, true}) {
        const std::vector<float>& singles = part(k, imaginary);
        if (k == 1 && !imaginary) outcome.checkParts[0] = singles[0];
        if (k == 1 && imaginary) {
          outcome.checkParts[1] = singles[0];
          outcome.checkParts[3] = singles[std::size_t(n_) - 1];
        }
        if (k == blocks && !imaginary) outcome.checkParts[2] = singles.back();
        if (!writeFile(blockPath(stem_, k, imaginary), arrays::encodeSingles(singles))) {
          outcome.failure =
              "The matrix file " + blockPath(stem_, k, imaginary) + " cannot be written.";
          return outcome;
        }
      }
      done(k);
    }
    outcome.complete = true;
    return outcome;
  }

  // Takes in what the writing came to; false when it did not complete (refused here
  // when a file could not be written or memory ran out).
  bool takeWriteOutcome(const WriteOutcome& outcome) {
    if (outcome.complete) {
      std::copy(std::begin(outcome.checkParts), std::end(outcome.checkParts), checkParts_);
      matrixComplete_ = true;
      matrixWritten_ = true;
      return true;
    }
    if (outcome.outOfMemory) {
      refuse("Out of memory during the large-model calculation.");
    } else if (!outcome.failure.empty()) {
      refuse(outcome.failure);
    }
    return false;
  }

  // Whether the files are written beside the factorisation: the copy in singles (8 N^2
  // bytes, freed block by block as it is written) must fit in what the memory leaves
  // beyond the calculation, with room to spare.
  bool writeWhileFactorising(const platform::MemoryReadings& readings,
                             const platform::MemoryNeed& need) const {
    if (options_.writeWhileFactorising) return *options_.writeWhileFactorising;
    const std::int64_t copy = std::int64_t(8) * n_ * n_;
    const std::int64_t spare = std::max<std::int64_t>(std::int64_t(64) << 20, copy / 8);
    // Measured before the matrix was allocated: the calculation's need comes off.
    const std::int64_t room = platform::memoryRoom(readings);
    if (room < 0) return false;
    return room - need.resident >= copy + spare;
  }

  // The singles of every block copied now, and written on a thread of their own.
  void startWriting() {
    const int blocks = arrays::blockCount(n_);
    writer_.parts.assign(std::size_t(2 * blocks), {});
    for (int k = 1; k <= blocks; ++k) {
      singlesOf(k, false, writer_.parts[std::size_t(2 * (k - 1))]);
      singlesOf(k, true, writer_.parts[std::size_t(2 * (k - 1) + 1)]);
    }
    report_.filesOverlapped = true;
    writer_.thread = std::thread([this] {
      const auto start = Clock::now();
      WriteOutcome outcome;
      try {
        outcome = writeBlocks(
            [this](int k, bool imaginary) -> std::vector<float>& {
              // The block before is written: its singles go.
              const std::size_t index = std::size_t(2 * (k - 1) + (imaginary ? 1 : 0));
              if (index > 0) std::vector<float>().swap(writer_.parts[index - 1]);
              return writer_.parts[index];
            },
            // A stop waits for the files: the matrix is kept for the next run.
            [this] { return writer_.abandon.load(); },
            [this](int k) { writer_.blocksDone.store(k); });
      } catch (const std::bad_alloc&) {
        outcome = {};
        outcome.outOfMemory = true;
      }
      writer_.parts.clear();
      writer_.outcome = outcome;
      writer_.seconds = secondsSince(start);
      writer_.finished.store(true);
    });
  }

  // Waits for the writer (or, with `abandon`, stops it after the block it is writing)
  // and takes in what it came to, once; false when the files were not completed. Nothing to do
  // when the files were not written beside the factorisation.
  bool finishWriting(bool abandon) {
    if (!writer_.thread.joinable()) return true;
    if (abandon) writer_.abandon.store(true);
    const int blocks = arrays::blockCount(n_);
    while (!abandon && !writer_.finished.load()) {
      progress("write", double(writer_.blocksDone.load()) / blocks);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    writer_.thread.join();
    report_.writeSeconds = writer_.seconds;
    if (writer_.outcome.complete) progress("write", 1.0);
    const WriteOutcome outcome = writer_.outcome;
    writer_.outcome = {};
    if (outcome.complete) return takeWriteOutcome(outcome);
    // Not complete: refused for a file that cannot be written, else stopped.
    if (!outcome.failure.empty() || outcome.outOfMemory) {
      takeWriteOutcome(outcome);
      writerRefused_ = true;
    }
    return false;
  }

  RunReport solve() {
    SingleSolution solution;
    const SolveOutcome outcome = solveSystem(
        layout_, description_, double(record_.workingFrequency) * double(description::kTwoPiMega),
        matrix_, options_.stop, [this](const char* phase, double f) { progress(phase, f); },
        solution);
    report_.factorSeconds = solution.factorSeconds;
    report_.solveSeconds = solution.solveSeconds;
    if (outcome == SolveOutcome::Stopped) return stopped();
    // The matrix files complete before any result is taken, as when they were written
    // before the factorisation.
    if (!finishWriting(false)) return writerRefused_ ? report_ : stopped();
    if (outcome == SolveOutcome::Singular) return refuse("The system of this antenna is singular.");
    matrix_.release();
    if (outcome == SolveOutcome::NotFinite) {
      std::string cause = solver::largeSourceCause(description_);
      if (cause.empty())
        return refuse("The currents of this antenna are not finite in single precision.");
      cause[0] = 'T';
      return refuse(cause + ".");
    }
    const std::vector<std::complex<float>>& currents = solution.currents;
    const std::vector<std::complex<float>>& excitation = solution.excitation;
    if (std::string cause = resultsTooLarge(currents, excitation); !cause.empty()) {
      cause[0] = 'T';
      return refuse(cause + ".");
    }
    if (stopRequested()) return stopped();
    if (!writeFile(stem_ + ".I", arrays::encodeVector(currents, n_)) ||
        !writeFile(stem_ + ".V", arrays::encodeVector(excitation, n_))) {
      files_.remove(stem_ + ".I");
      return refuse("The current files of " + stem_ + " cannot be written.");
    }
    RecordResult result = baseResult();
    result.zebuReturn = 1;
    result.calcState = storedCalcState(CalcState::CurrentsValid);
    result.zCalcSeconds = static_cast<float>(report_.fillSeconds + report_.writeSeconds);
    result.iCalcSeconds = static_cast<float>(report_.factorSeconds + report_.solveSeconds);
    report_.outcome = RunOutcome::Solved;
    if (!writeRecord(result)) {
      report_.outcome = RunOutcome::Refused;
      report_.message = "The hand-over record " + stem_ + ".M cannot be written.";
    }
    return report_;
  }

  // What every ending writes: the check value of a matrix written in this run, and the
  // state `MatrixValid` when the matrix files are complete.
  RecordResult baseResult() const {
    RecordResult result;
    const CalcState handedOver = description::calcStateFromStored(record_.calcState);
    if (matrixComplete_ && handedOver > CalcState::MatrixValid)
      result.calcState = storedCalcState(CalcState::MatrixValid);
    // The matrix files handed over were removed and not written again.
    if (matrixRemoved_ && !matrixComplete_ && handedOver == CalcState::MatrixValid)
      result.calcState = storedCalcState(CalcState::NothingValid);
    if (matrixWritten_)
      result.arrayCheckZ = checkParts_[0] + checkParts_[1] + checkParts_[2] + checkParts_[3];
    return result;
  }

  bool writeRecord(const RecordResult& result) {
    report_.recordWritten = writeFile(stem_ + ".M", encodeRecordResult(record_.bytes, result));
    return report_.recordWritten;
  }

  RunReport stopped() {
    finishWriting(false);
    if (writerRefused_) return report_;
    if (report_.outcome == RunOutcome::Refused && !report_.message.empty()) return report_;
    report_.outcome = RunOutcome::Stopped;
    writeRecord(baseResult());
    return report_;
  }

  // Refused: the message, and (when the record was read) a return to the main menu.
  RunReport refuse(const std::string& message, bool recordRead = true) {
    // The files complete first, as they were before the system was solved.
    if (!inRefusal_) {
      inRefusal_ = true;
      finishWriting(false);
      inRefusal_ = false;
      if (writerRefused_) return report_;
    }
    report_.outcome = RunOutcome::Refused;
    report_.message = message;
    if (recordRead) writeRecord(baseResult());
    return report_;
  }

  const std::string stem_;
  const RunOptions& options_;
  const platform::Files files_;
  RunReport report_;
  ExchangeRecord record_;
  description::AntennaDescription description_;
  solver::PulseLayout layout_;
  description::FrequencyValues frequency_;
  int n_ = 0;
  ComplexMatrix matrix_;
  bool matrixComplete_ = false;
  bool matrixRemoved_ = false;
  bool matrixWritten_ = false;
  float checkParts_[4] = {0, 0, 0, 0};
  solver::SystemThreads threads_;
  int freeCores_ = 1;
  // The matrix files written beside the factorisation.
  struct Writer {
    std::vector<std::vector<float>> parts;  // each block's real, then imaginary singles
    std::atomic<bool> abandon{false};
    std::atomic<bool> finished{false};
    std::atomic<int> blocksDone{0};
    WriteOutcome outcome;  // read once `finished`
    double seconds = 0;
    std::thread thread;
  } writer_;
  bool writerRefused_ = false;
  bool inRefusal_ = false;
};

}  // namespace

RunReport runLargeModel(const std::string& stem, const RunOptions& options) {
  Run run(stem, options);
  try {
    return run.go();
  } catch (const std::bad_alloc&) {
    return run.outOfMemory();
  }
}

}  // namespace tarvo::largemodel
