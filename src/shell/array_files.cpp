#include "shell/array_files.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "description/derived_values.h"
#include "description/number_text.h"
#include "shell/description_files.h"
#include "shell/exchange_claim.h"
#include "shell/size_estimates.h"
#include "solver/calculated_arrays.h"
#include "ui/messages.h"

namespace tarvo::shell {

namespace arrays = solver::arrays;

namespace {

// An unset variable does not count as off, so the tests that depend on this run unless the
// environment says OFF.
bool switchedOff(const Program& program, const char* name) {
  const auto value = program.environment.get(name);
  return value && upperTrim(*value) == "OFF";
}

arrays::ReadRules readRules(const Program& program) { return {arraySizeCheckOn(program)}; }

// A missing file, one that cannot be read and one refused for its size all give nothing; callers
// cannot tell them apart.
std::optional<std::vector<std::uint8_t>> readFile(const Program& program, const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (program.files.readAll(path, bytes, arrays::kMaxArrayFileBytes) != platform::file_status::kOk)
    return std::nullopt;
  return bytes;
}

// Upper case lets the callers compare without regard to how the name is spelled on disk: "a.b.zr"
// gives "ZR", a name without a dot gives an empty text.
std::string extensionOfName(const std::string& name) {
  const auto dot = name.find_last_of('.');
  return dot == std::string::npos ? std::string() : upperCase(name.substr(dot + 1));
}

// The file is there with the length its data needs (or at least that long when the
// size check is off).
bool lengthFits(const Program& program, const std::string& path, std::int64_t bytes) {
  const std::int64_t length = program.files.length(path);
  return arraySizeCheckOn(program) ? length == bytes : length >= bytes;
}

// Trace 0 of the pattern store as the file holds it.
arrays::PatternCells patternOf(const farfield::TraceStore& traces) {
  // Point 0 is stored besides points 1 to n, so 36 points take 4 * 37 = 148 values. Note the order
  // of the indices: cells take field then point, the trace store point then field.
  const int n = traces.empty() ? 0 : traces.pointCount(0);
  arrays::PatternCells cells{n, std::vector<float>(4 * std::size_t(n + 1), 0.0f)};
  for (int field = 0; field < 4; ++field) {
    for (int point = 0; point <= n; ++point)
      cells.at(field, point) = traces.sample(point, field, 0);
  }
  return cells;
}

void applyLaplaceLoads(Program& program) {
  if (description::laplaceLoads(program.description)) {
    solver::evaluateLaplaceLoads(program.description, program.frequency.omega);
  }
}

// Reads stem + ".I" and ".V" into a solution; nothing when either is refused.
std::optional<solver::CurrentSolution> readCurrents(const Program& program,
                                                    const std::string& stem) {
  const int n = program.description.pulseCount;
  const auto currents = readFile(program, arrayFile(stem, "I"));
  const auto excitation = readFile(program, arrayFile(stem, "V"));
  // Currents and excitation count only as a pair.
  if (!currents || !excitation) return std::nullopt;
  auto i = arrays::decodeVector(*currents, n, readRules(program));
  auto v = arrays::decodeVector(*excitation, n, readRules(program));
  if (!i || !v) return std::nullopt;
  solver::CurrentSolution solution;
  solution.currents = std::move(*i);
  solution.excitation = std::move(*v);
  // The power is in neither file and is worked out again from the description's sources, so both
  // vectors must be in place by now.
  solution.totalPower = arrays::totalPowerAtSources(program.description, solution);
  return solution;
}

// Shows the failure itself, on a cleared screen, so callers just pass the false on. Removing files
// written earlier is left to saveArrays.
bool writeFile(Program& program, const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const int status = program.files.writeAll(path, bytes);
  if (status == platform::file_status::kOk) return true;
  program.console.normal();
  program.console.screen.clear();
  ui::showFileError(program.console, status);
  return false;
}

// The matrix of one block file pair from memory.
bool writeMatrixFromMemory(Program& program, const std::string& stem) {
  const solver::ImpedanceMatrix& m = program.matrix;
  // A matrix left from another pulse count must not be saved under this description; this refusal
  // shows no message.
  if (m.size != program.description.pulseCount) return false;
  for (int k = 1; k <= arrays::blockCount(m.size); ++k) {
    for (bool imaginary : {false, true}) {
      if (!writeFile(program, arrayFile(stem, arrays::blockExtension(k, imaginary)),
                     arrays::encodeMatrixBlock(m, k, imaginary))) {
        return false;
      }
    }
  }
  return true;
}

// The state whose arrays can actually be saved (the codec works on the stored numbers).
CalcState savableState(int pulseCount, CalcState state, int patternPoints) {
  // The answer can be a lesser state than the one asked about, depending on the pulse count and
  // the pattern points, so callers must go by the result and not by calcState.
  return description::calcStateFromStored(
      arrays::savableState(pulseCount, description::storedCalcState(state), patternPoints));
}

}  // namespace

std::string arrayStem(const std::string& path) {
  // With an empty extension the name still ends in its dot. It is cut off because arrayFile puts
  // in a dot of its own.
  const std::string withDot = withExtension(path, "");
  return withDot.substr(0, withDot.size() - 1);
}

std::string arrayFile(const std::string& stem, const std::string& extension) {
  return stem + "." + extension;
}

bool arraySizeCheckOn(const Program& program) { return !switchedOff(program, "VDCL"); }
bool checkValueTestOff(const Program& program) { return switchedOff(program, "VDCS"); }

void deleteArrayFiles(const platform::Files& files, const std::string& stem) {
  const std::string directory = directoryPart(stem);
  // The pattern also finds the description and other files of the same name, so the extension
  // decides what goes. The names found carry no directory, hence the prefix.
  for (const std::string& name : files.find(stem + ".*")) {
    if (arrays::isArrayFileExtension(extensionOfName(name))) files.remove(directory + name);
  }
}

ArraySpace arraySpaceNeeded(const Program& program, const std::string& stem, CalcState state) {
  const int n = program.description.pulseCount;
  // Without a stored pattern the count comes from the planned range, so that the room can be
  // judged before anything is calculated.
  const int points =
      program.traces.empty() ? patternPointCount(program) : program.traces.pointCount(0);
  const int saved = arrays::savableState(n, description::storedCalcState(state), points);
  ArraySpace space;
  space.need = arrays::arraySpaceNeeded(n, saved, points);
  space.free = program.files.freeSpace(arrayFile(stem, "ZR"));
  // A negative figure is no usable amount, so nothing is compared and ok keeps its initial value.
  if (space.free < 0) return space;
  std::int64_t need = space.need;
  if (space.free < need) {
    // The files about to be replaced go first: their room counts.
    const std::string directory = directoryPart(stem);
    // Takes the length of the files found off the need, times over for partners not looked up: a
    // real block file stands for its imaginary one, V for I. With need 1000, free 700, a ZR of 150
    // and a V of 20, the need falls to 1000 - 300 - 40 = 660 and the save fits. space.need keeps
    // the full 1000 for the message.
    auto credit = [&](const std::string& pattern, int times) {
      for (const std::string& name : program.files.find(pattern)) {
        if (pattern.back() == '*' && !arrays::isMatrixFileExtension(extensionOfName(name)))
          continue;
        // A negative length counts as 0, or it would raise the need.
        need -= times * std::max<std::int64_t>(0, program.files.length(directory + name));
      }
    };
    credit(arrayFile(stem, "ZR*"), 2);
    credit(arrayFile(stem, "V"), 2);
    if (saved <= 1) credit(arrayFile(stem, "DB"), 1);
  }
  space.ok = space.free >= need;
  return space;
}

// Looks at the lengths only and reads no contents, so it is quick but does not notice altered
// numbers; those are for the check value.
bool matrixFilesComplete(const Program& program, const std::string& stem) {
  const int n = program.description.pulseCount;
  const int blocks = arrays::blockCount(n);
  if (blocks == 0 || n > arrays::kMaxPulses) return false;
  for (int k = 1; k <= blocks; ++k) {
    for (bool imaginary : {false, true}) {
      if (!lengthFits(program, arrayFile(stem, arrays::blockExtension(k, imaginary)),
                      arrays::matrixBlockFileBytes(n, k))) {
        return false;
      }
    }
  }
  return true;
}

std::optional<float> matrixFilesCheckValue(const Program& program, const std::string& stem) {
  const int n = program.description.pulseCount;
  const int blocks = arrays::blockCount(n);
  if (blocks == 0 || n > arrays::kMaxPulses) return std::nullopt;
  // zReal(1, 1), zImag(1, 1) and zImag(N, 1) are in block 1, zReal(N, N) in the last.
  auto block = [&](int k, bool imaginary) -> std::optional<std::vector<float>> {
    const auto bytes = readFile(program, arrayFile(stem, arrays::blockExtension(k, imaginary)));
    if (!bytes) return std::nullopt;
    // A block holds whole columns of n values, one after the other. For n = 3 in one block there
    // are 9 values: index 0 is element (1, 1), index 2 is (3, 1) and the last, index 8, is (3, 3).
    return arrays::decodeSingles(*bytes, std::size_t(n) * arrays::blockColumns(n, k).count,
                                 readRules(program));
  };
  const auto re1 = block(1, false);
  const auto im1 = block(1, true);
  // With a single block the last one is the first, so it is not read twice.
  const auto reLast = blocks == 1 ? re1 : block(blocks, false);
  if (!re1 || !im1 || !reLast) return std::nullopt;
  return arrays::matrixCheckValue((*re1)[0], (*im1)[0], reLast->back(), (*im1)[std::size_t(n) - 1]);
}

// Works in two passes, holding one block file in memory at a time so that a large matrix need not
// fit as a whole. testCheck compares the set with the check value in the description; it is left
// out for the program's own temporary files.
bool copyMatrixBlocks(Program& program, const std::string& fromStem, const std::string& toStem,
                      bool testCheck) {
  const int n = program.description.pulseCount;
  const int blocks = arrays::blockCount(n);
  if (blocks == 0 || n > arrays::kMaxPulses) return false;
  // First every block is read and tested, so a damaged set is never half copied.
  float re11 = 0, im11 = 0, imN1 = 0, reNN = 0;
  for (int k = 1; k <= blocks; ++k) {
    const std::size_t count = std::size_t(n) * arrays::blockColumns(n, k).count;
    for (bool imaginary : {false, true}) {
      const auto bytes =
          readFile(program, arrayFile(fromStem, arrays::blockExtension(k, imaginary)));
      if (!bytes) return false;
      const auto values = arrays::decodeSingles(*bytes, count, readRules(program));
      if (!values) return false;
      if (k == 1 && imaginary) {
        im11 = (*values)[0];
        imN1 = (*values)[std::size_t(n) - 1];
      } else if (k == 1) {
        re11 = (*values)[0];
      }
      if (k == blocks && !imaginary) reNN = values->back();
    }
  }
  // The check value needs corners from the first and the last block, so it can be tested only
  // after the whole first pass, and still before the target is touched.
  if (testCheck &&
      !arrays::checkValuePasses(program.description.arrayCheckZ,
                                arrays::matrixCheckValue(re11, im11, reNN, imN1),
                                program.description.arrayFormat, checkValueTestOff(program))) {
    return false;
  }
  std::vector<std::string> written;
  for (int k = 1; k <= blocks; ++k) {
    const std::int64_t length = arrays::matrixBlockFileBytes(n, k);
    for (bool imaginary : {false, true}) {
      const std::string extension = arrays::blockExtension(k, imaginary);
      auto bytes = readFile(program, arrayFile(fromStem, extension));
      // The file is read a second time and may have changed or gone since the first pass, so its
      // length is tested again.
      bool ok = bytes && std::int64_t(bytes->size()) >= length;
      if (ok) {
        // With the size check off the source may be longer than its data; the copy gets the exact
        // length.
        bytes->resize(std::size_t(length));
        ok = program.files.writeAll(arrayFile(toStem, extension), *bytes) ==
             platform::file_status::kOk;
      }
      if (!ok) {
        // The blocks copied so far would look like the start of a valid set, so they are removed
        // again.
        for (const std::string& name : written) program.files.remove(name);
        return false;
      }
      written.push_back(arrayFile(toStem, extension));
    }
  }
  return true;
}

// Judges by the state and the matrix size without looking at the disk; whether the temporary files
// are complete is tested in saveArrays.
bool arraysSavable(const Program& program) {
  const auto& s = program.state;
  const int n = program.description.pulseCount;
  const int points = program.traces.empty() ? 0 : program.traces.pointCount(0);
  if (savableState(n, s.calcState, points) == CalcState::NothingValid) return false;
  return s.zebuInUse(n) || program.matrix.size == n;
}

bool saveArrays(Program& program, const std::string& descriptionFile) {
  auto& s = program.state;
  const int n = program.description.pulseCount;
  const std::string stem = arrayStem(descriptionFile);
  const bool zebu = s.zebuInUse(n);
  const CalcState state =
      savableState(n, s.calcState, program.traces.empty() ? 0 : program.traces.pointCount(0));
  if (state == CalcState::NothingValid) return false;
  // The source files are tested before the old set is deleted, so a save refused here or for lack
  // of space leaves the earlier files as they were.
  if (zebu && !matrixFilesComplete(program, s.zebuTempBase)) {
    ui::MessageArgs args;
    args.text = arrayFile(s.zebuTempBase, "ZR");
    args.status = platform::file_status::kNotFound;
    args.alreadyChecked = true;
    ui::showMessage(program.console, program.files, ui::Message::kZebuMatrixUnreadable, args);
    return false;
  }
  const ArraySpace space = arraySpaceNeeded(program, stem, state);
  if (!space.ok) {
    ui::MessageArgs args;
    args.required = space.need;
    args.available = std::max<std::int64_t>(space.free, 0);
    ui::showMessage(program.console, program.files, ui::Message::kNoSpaceForArrays, args);
    return false;
  }
  // Overwriting would not be enough: after a set of three blocks, a new one of a single block
  // would leave the files of blocks 2 and 3 behind, and an old DB could outlive its currents.
  deleteArrayFiles(program.files, stem);
  bool ok = zebu ? copyMatrixBlocks(program, s.zebuTempBase, stem, false)
                 : writeMatrixFromMemory(program, stem);
  if (ok && state <= CalcState::CurrentsValid) {
    ok = writeFile(program, arrayFile(stem, "I"),
                   arrays::encodeVector(program.solution.currents, n)) &&
         writeFile(program, arrayFile(stem, "V"),
                   arrays::encodeVector(program.solution.excitation, n));
  }
  if (ok && state <= CalcState::PatternValid) {
    ok =
        writeFile(program, arrayFile(stem, "DB"), arrays::encodePattern(patternOf(program.traces)));
  }
  // Part of a set is not kept, or a later recovery could take it for saved results.
  if (!ok) deleteArrayFiles(program.files, stem);
  return ok;
}

// Recovers in stages and stops at the first one that fails. What was accepted before stays, and
// calcState is raised after each stage, so a damaged pattern file still leaves matrix and currents
// usable.
void recoverSavedArrays(Program& program, const std::string& descriptionFile) {
  auto& s = program.state;
  auto& d = program.description;
  const int n = d.pulseCount;
  const int blocks = d.savedArrayBlocks;
  // The block count noted in the description has to match the one its pulse count gives; otherwise
  // the files belong to another size of antenna.
  if (blocks == 0 || blocks != arrays::blockCount(n) || n > arrays::kMaxPulses) return;
  const std::string stem = arrayStem(descriptionFile);
  // A result of 0 means the file is there. A missing first pair ends the recovery without a
  // message.
  if (program.files.exists(arrayFile(stem, "ZR")) != 0 ||
      program.files.exists(arrayFile(stem, "ZI")) != 0) {
    return;
  }
  const bool testOff = checkValueTestOff(program);
  if (!s.zebuInUse(n)) {
    // The way through memory reads one block pair only.
    if (blocks != 1) return;
    const description::ComputedRange& range = program.range;
    const double patternBytes = d.pattern.stepSize > 0
                                    ? 16.0 * (double(range.stop) - range.start) / d.pattern.stepSize
                                    : 0.0;
    // Eight bytes for each complex matrix element and for each pulse in the two vectors, 16 for
    // each pattern step, and a reserve. For 10 pulses and 0 to 360 in steps of 5: 8 * 10 * 12 +
    // 1152 + 16 + 1000 = 3128. A step of 0 or a reversed range adds nothing.
    const std::int64_t need =
        8LL * n * (n + 2) + std::int64_t(std::max(patternBytes, 0.0)) + 16 + 1000;
    const std::int64_t available = platform::freeMemory();
    if (available < need) {
      ui::MessageArgs args;
      // This message gets the shortage, not the whole need as the disk space messages do.
      args.required = need - available;
      ui::showMessage(program.console, program.files, ui::Message::kNoRamForSavedArrays, args);
      return;
    }
    const auto re = readFile(program, arrayFile(stem, "ZR"));
    const auto im = readFile(program, arrayFile(stem, "ZI"));
    if (!re || !im) return;
    // Decoded into a local matrix, which replaces the program's only after both halves and the
    // check value have passed.
    solver::ImpedanceMatrix matrix;
    matrix.reset(n);
    if (!arrays::decodeMatrixBlock(*re, 1, false, matrix, readRules(program)) ||
        !arrays::decodeMatrixBlock(*im, 1, true, matrix, readRules(program))) {
      return;
    }
    if (!arrays::checkValuePasses(d.arrayCheckZ, arrays::matrixCheckValue(matrix), d.arrayFormat,
                                  testOff)) {
      return;
    }
    program.matrix = std::move(matrix);
  } else {
    if (!matrixFilesComplete(program, stem)) return;
    // The blocks go into the exchange files: never into another program's.
    if (claimExchange(program) == ClaimOutcome::Busy) {
      showExchangeBusy(program);
      return;
    }
    ui::MessageArgs args;
    args.text = program.cfg.zebuTempPath + "*.*";
    // The call makes the test as well: shown is true when the directory cannot be used, and then
    // nothing is copied.
    if (ui::showMessage(program.console, program.files, ui::Message::kZebuDirectoryUnreachable,
                        args)
            .shown)
      return;
    const ArraySpace space = arraySpaceNeeded(program, s.zebuTempBase, CalcState::MatrixValid);
    if (!space.ok) {
      args = {};
      args.required = space.need;
      args.available = std::max<std::int64_t>(space.free, 0);
      ui::showMessage(program.console, program.files, ui::Message::kNoSpaceToMoveArrays, args);
      return;
    }
    if (!copyMatrixBlocks(program, stem, s.zebuTempBase, true)) return;
  }
  // Reached from both branches with a tested matrix; the returns above leave the state unchanged.
  s.calcState = CalcState::MatrixValid;
  // The current files hold no network currents: with networks the currents are solved
  // again from the matrix.
  if (!d.networks.empty()) return;

  auto solution = readCurrents(program, stem);
  if (!solution) return;
  if (!arrays::checkValuePasses(d.arrayCheckCurrents, arrays::currentsCheckValue(*solution),
                                d.arrayFormat, testOff)) {
    return;
  }
  program.solution = std::move(*solution);
  applyLaplaceLoads(program);
  s.calcState = CalcState::CurrentsValid;

  // The count comes from the description's present range, and the file is decoded against it.
  const int points = patternPointCount(program);
  const auto bytes = readFile(program, arrayFile(stem, "DB"));
  if (!bytes) return;
  auto pattern = arrays::decodePattern(*bytes, points, readRules(program));
  if (!pattern) return;
  if (!arrays::checkValuePasses(d.arrayCheckPattern, arrays::patternCheckValue(*pattern),
                                d.arrayFormat, testOff)) {
    return;
  }
  program.traces.recreate(points);
  // Point 0 of field 1 carries the maximum gain. A zero there is taken as not filled in, and the
  // maximum is searched for: gains of -3, 2.1 and 1 give 2.1. The search starts at -100, so the
  // result is not below that.
  if (pattern->at(1, 0) == 0.0f) {
    float maximum = -100.0f;
    for (int p = 1; p <= points; ++p) maximum = std::max(maximum, pattern->at(1, p));
    pattern->at(1, 0) = maximum;
  }
  for (int field = 0; field < 4; ++field) {
    for (int point = 0; point <= points; ++point) {
      program.traces.sample(point, field, 0) = pattern->at(field, point);
    }
  }
  s.patternMaxGain = pattern->at(1, 0);
  description::computeMediaPermittivity(d, program.frequency.omega);
  s.calcState = CalcState::PatternValid;
}

// Reads the vectors from the temporary files without a check value test and leaves calcState
// alone; raising it is up to the caller. On failure the solution in memory is unchanged.
bool recoverZebuCurrents(Program& program) {
  auto solution = readCurrents(program, program.state.zebuTempBase);
  if (!solution) return false;
  program.solution = std::move(*solution);
  applyLaplaceLoads(program);
  return true;
}

// True means the new place was refused, with a message shown and the matrix files left where they
// were. False means there is no more to do, also when nothing had to be moved or the results were
// given up. zebuTempBase is not changed here, so switching to the new path is up to the caller.
bool moveZebuFiles(Program& program, const std::string& newPath) {
  auto& s = program.state;
  const std::string oldStem = s.zebuTempBase;
  // newPath is joined as it stands, so it must already end in its separator.
  const std::string newStem = newPath + "$ZBTEMP";
  // Resolved paths are compared, so two spellings of one directory count as the same place.
  const bool samePlace = program.files.resolve(oldStem) == program.files.resolve(newStem);
  // The exchange at the new place may be another program's: then nothing moves there.
  // One at the old place that another program holds is not this program's to move or
  // remove, and nothing of this program's results stands in it.
  platform::FileLock newPlace;
  bool oldPlaceMine = true;
  // A program that holds no exchange takes the old place's lock only for the move.
  struct ReleaseUnlessHeld {
    ExchangeClaim& claim;
    bool heldBefore;
    ~ReleaseUnlessHeld() {
      if (!heldBefore) claim.lock.release();
    }
  } restore{*program.exchange, program.exchange->lock.held()};
  // In the same place both locks would be one file, which this program may hold already, so none
  // is taken.
  if (!samePlace) {
    const auto taken = newPlace.acquire(program.files.resolve(exchangeLockFile(newStem)).string());
    if (taken == platform::FileLock::Outcome::Busy) {
      showExchangeBusy(program);
      return true;
    }
    oldPlaceMine = claimExchange(program) != ClaimOutcome::Busy;
    if (!oldPlaceMine) s.calcState = CalcState::NothingValid;
  }
  if (s.calcState <= CalcState::MatrixValid && s.zebuInUse(program.description.pulseCount)) {
    // An incomplete set is not worth a refusal: the results are dropped and the clearing below
    // still runs.
    if (!matrixFilesComplete(program, oldStem)) {
      s.calcState = CalcState::NothingValid;
    } else {
      ui::MessageArgs args;
      args.text = newPath + "*.*";
      if (ui::showMessage(program.console, program.files, ui::Message::kNewPathUnreachable, args)
              .shown)
        return true;
      const ArraySpace space = arraySpaceNeeded(program, newStem, CalcState::MatrixValid);
      if (!space.ok) {
        args = {};
        args.required = space.need;
        args.available = std::max<std::int64_t>(space.free, 0);
        ui::showMessage(program.console, program.files, ui::Message::kNoSpaceToMoveTemporaryFiles,
                        args);
        return true;
      }
      // The tests of path and space above are made for an unchanged place too; only copying and
      // clearing are skipped.
      if (samePlace) return false;
      if (!copyMatrixBlocks(program, oldStem, newStem, false)) {
        s.calcState = CalcState::NothingValid;
        return false;
      }
      const std::string directory = directoryPart(oldStem);
      // The originals go only after the whole copy has succeeded. The pattern may find other
      // extensions that begin with Z, hence the filter.
      for (const std::string& name : program.files.find(oldStem + ".Z*")) {
        if (arrays::isMatrixFileExtension(extensionOfName(name)))
          program.files.remove(directory + name);
      }
    }
  }
  if (samePlace) return false;
  if (oldPlaceMine) {
    // The exit clears only the new place: the description and record handed over, the
    // large-model program's log and the vectors at the old one are not used again.
    for (const char* extension : {"M", "LOG", "I", "V", "DB", "LCK"}) {
      program.files.remove(arrayFile(oldStem, extension));
    }
    program.files.remove(oldStem);
  }
  // A claim moves with the files.
  if (restore.heldBefore && newPlace.held()) program.exchange->lock = std::move(newPlace);
  return false;
}

}  // namespace tarvo::shell
