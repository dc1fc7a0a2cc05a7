/*
 * Moves an antenna description between disk and the program, together with the companion file that
 * holds its networks. Reading decodes into program.description, or falls back to the default
 * description, and then brings the range, the layout and the tables' stale marks in line with it.
 * Writing first puts the number of array blocks and the check values of the arrays in memory into
 * the description, then encodes it. saveDescription writes the description ahead of its arrays,
 * and writes it again with a block count of 0 when the arrays fail.
 */
#include "shell/description_files.h"

#include <filesystem>
#include <vector>

#include "description/derived_values.h"
#include "description/description_file.h"
#include "records/network_file.h"
#include "shell/array_files.h"
#include "solver/calculated_arrays.h"
#include "ui/messages.h"

namespace tarvo::shell {

namespace {

// Each return of readDescriptionInto passes through here, after a failure as well, so range,
// layout and stale marks do not stay those of the previous description. The pattern and ground
// type must be set before this runs, since the full range is worked out from them.
void afterReading(Program& program) {
  program.range =
      description::applyFullRange(program.description.pattern, program.description.groundType);
  program.rebuildLayout();
  program.editor.markAllTablesStale();
}

// The check values of the arrays valid in memory; the others keep their values.
void updateCheckValues(const Program& program, description::AntennaDescription& d) {
  // The tests below rest on the order of CalcState: a lower state has more results valid, so "at
  // or below MatrixValid" also takes in the states with currents and pattern. Reordering the enum
  // would break them.
  const CalcState state = program.state.calcState;
  if (state <= CalcState::MatrixValid && program.state.zebuInUse(d.pulseCount)) {
    // The matrix of the large-model program is in its files, not in memory.
    if (const auto value = matrixFilesCheckValue(program, program.state.zebuTempBase)) {
      // When the files give no value, the old check value stays; the matrix in memory is not tried
      // instead.
      d.arrayCheckZ = *value;
    }
  } else if (state <= CalcState::MatrixValid && program.matrix.size == d.pulseCount) {
    d.arrayCheckZ = solver::arrays::matrixCheckValue(program.matrix);
  }
  if (state <= CalcState::CurrentsValid && program.solution.valid()) {
    d.arrayCheckCurrents = solver::arrays::currentsCheckValue(program.solution);
  }
  if (state <= CalcState::PatternValid && !program.traces.empty()) {
    // Points run from 0 to n inclusive, so each of the four fields needs n + 1 cells: n = 360
    // gives 4 * 361 = 1444. The cells are addressed as (field, point), the samples as (point,
    // field, trace).
    const int n = program.traces.pointCount(0);
    solver::arrays::PatternCells cells{n, std::vector<float>(4 * std::size_t(n + 1), 0.0f)};
    for (int f = 0; f < 4; ++f) {
      for (int p = 0; p <= n; ++p) cells.at(f, p) = program.traces.sample(p, f, 0);
    }
    d.arrayCheckPattern = solver::arrays::patternCheckValue(cells);
  }
}

// Reads the networks' companion beside the description file `path` into `d`; a missing
// companion leaves none. A companion that cannot be read is reported (message 125 with
// its name) and the description goes on without networks.
void readNetworkCompanion(Program& program, const std::string& path,
                          description::AntennaDescription& d) {
  // Cleared before anything can return, so that networks already in `d` do not survive a missing
  // or unreadable companion.
  d.networks.clear();
  const std::string companion = records::networkCompanionPath(path);
  // Only kNotFound counts as missing. Another error status falls through to the read, whose
  // failure is then reported.
  if (program.files.exists(companion) == platform::file_status::kNotFound) return;
  std::vector<std::uint8_t> bytes;
  int status = program.files.isStream(companion)
                   ? platform::file_status::kDefective
                   : program.files.readAll(companion, bytes, records::kMaxNetworkFileBytes);
  if (status == 0) {
    records::DecodedNetworks decoded = records::decodeNetworkFile(bytes);
    if (decoded.ok()) {
      d.networks = std::move(decoded.networks);
      return;
    }
    // The read itself gave status 0, so the message needs a status of its own for bytes that do
    // not decode.
    status = platform::file_status::kDefective;
  }
  ui::MessageArgs args;
  args.text = companion;
  args.status = status;
  args.alreadyChecked = true;
  ui::showMessage(program.console, program.files, ui::Message::kCannotReadFile, args);
}

}  // namespace

// The removal matters because readNetworkCompanion takes up whatever companion lies beside a
// description: one left from an earlier save would give its networks to a description that has
// none. With nothing to write and nothing to remove the status is 0.
int writeNetworkCompanion(const platform::Files& files, const std::string& path,
                          const description::AntennaDescription& d) {
  const std::string companion = records::networkCompanionPath(path);
  if (!d.networks.empty()) return files.writeAll(companion, records::encodeNetworkFile(d.networks));
  if (files.exists(companion) == platform::file_status::kNotFound) return 0;
  return files.remove(companion);
}

std::string directoryPart(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A dot counts as the start of an extension only after the last slash, so "A.B/LAST" with "ZR"
// gives "A.B/LAST.ZR" and not "A.ZR".
std::string withExtension(const std::string& path, const std::string& extension) {
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? path.substr(0, dot) : path) + "." + extension;
}

// Failure is decided by `status` alone: a decoder result of Truncated or Defective is turned into
// kDefective, so read errors and bad contents share one way out.
ReadOutcome readDescriptionInto(Program& program, const std::string& path) {
  auto& d = program.description;
  if (path.empty()) {
    description::setNewDescriptionDefaults(d);
    afterReading(program);
    return ReadOutcome::Defaults;
  }
  std::vector<std::uint8_t> bytes;
  // A FIFO or socket is not read: the screen would wait for its writer without end.
  int status = program.files.isStream(path)
                   ? platform::file_status::kDefective
                   : program.files.readAll(path, bytes, description::kMaxDescriptionFileBytes);
  description::DecodeResult result = description::DecodeResult::Defaults;
  if (status == 0) {
    result = description::decodeDescription(bytes, d);
    if (result == description::DecodeResult::Truncated ||
        result == description::DecodeResult::Defective) {
      status = platform::file_status::kDefective;
    }
  }
  if (status != 0) {
    // The decoder was given `d` itself and may have filled part of it before failing, so the
    // defaults are set over whatever it left.
    description::setNewDescriptionDefaults(d);
    ui::MessageArgs args;
    args.text = path;
    args.status = status;
    args.alreadyChecked = true;
    ui::showMessage(program.console, program.files, ui::Message::kCannotReadFile, args);
    afterReading(program);
    return ReadOutcome::Failed;
  }
  readNetworkCompanion(program, path, d);
  afterReading(program);
  // Defaults is also possible for a file that was read without error, when the decoder reports
  // that result; no message is shown then.
  return result == description::DecodeResult::Loaded ? ReadOutcome::Loaded : ReadOutcome::Defaults;
}

std::vector<std::uint8_t> descriptionFileBytes(const Program& program,
                                               description::AntennaDescription& d,
                                               int savedBlocks) {
  // The block count and check values are fields of the record, so they must be set before
  // encodeDescription runs.
  d.savedArrayBlocks = savedBlocks;
  updateCheckValues(program, d);
  description::EncodeContext context;
  context.arrayFormat = 4;
  context.calcState = program.state.calcState;
  context.zebuMode = program.state.zebuInUse(d.pulseCount);
  return description::encodeDescription(d, context);
}

// Each step runs only when the one before gave status 0. The old array files go last, so a failed
// write of the description leaves them in place.
int writeDescriptionFile(Program& program, const std::string& path, int savedBlocks,
                         bool removeOldArrays) {
  int status =
      program.files.writeAll(path, descriptionFileBytes(program, program.description, savedBlocks));
  if (status == 0) status = writeNetworkCompanion(program.files, path, program.description);
  if (status == 0 && removeOldArrays) deleteArrayFiles(program.files, arrayStem(path));
  return status;
}

bool saveDescription(Program& program, const std::string& path, bool withArrays) {
  const auto& d = program.description;
  const bool arrays = withArrays && arraysSavable(program);
  const int status =
      writeDescriptionFile(program, path, arrays ? solver::arrays::blockCount(d.pulseCount) : 0);
  if (status != 0) {
    program.console.normal();
    program.console.screen.clear();
    ui::showFileError(program.console, status);
    return false;
  }
  // The arrays must be saved after the description, because writeDescriptionFile deletes the array
  // files of that same name.
  if (!arrays || saveArrays(program, path)) return true;
  // The arrays could not be saved: the description must not promise them.
  writeDescriptionFile(program, path, 0);
  // The result is false even when the description itself reached the disk, so saveWithFileDialog
  // does not make this name the current one.
  return false;
}

}  // namespace tarvo::shell
