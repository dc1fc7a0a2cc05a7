/*
 * Prepares the exchange files for a run of the large-model program and can later mark such a run
 * as stopped. The hand-over first claims the exchange, then checks that files can be created and
 * will fit, and only then removes old results and writes the description, the hand-over record and
 * the configuration. A failed write removes the record and configuration again. The calculation
 * state in the record tells the other program what it may reuse, so it has to agree with the
 * matrix files on disk.
 */
#include "shell/zebu_hand_over.h"

#include "description/description_file.h"
#include "shell/array_files.h"
#include "shell/description_files.h"
#include "shell/exchange_claim.h"
#include "shell/view_settings_record.h"
#include "solver/calculated_arrays.h"
#include "solver/preparation.h"
#include "solver/pulse_layout.h"
#include "ui/messages.h"
#include "ui/screen_ops.h"

namespace tarvo::shell {

namespace {

namespace arrays = solver::arrays;
namespace fs = platform::file_status;

constexpr std::int64_t kConfigCopyBytes = 519;

// Returns true once the reason has been shown, so callers just leave.
bool cannotCreate(Program& program, const std::string& path, int message) {
  const int status = program.files.canCreate(path);
  if (status == fs::kOk) return false;
  ui::MessageArgs args;
  args.text = path;
  args.status = status;
  args.alreadyChecked = true;
  ui::showMessage(program.console, program.files, message, args);
  return true;
}

bool roomForHandOver(Program& program) {
  auto& s = program.state;
  const auto& d = program.description;
  // The arrays are counted for the CurrentsValid stage whatever the present state, so the estimate
  // covers more than what is already on disk. The description is counted with one record extra,
  // and both files are rounded up to whole blocks.
  const std::int64_t need =
      arrays::arraySpaceNeeded(d.pulseCount, storedCalcState(CalcState::CurrentsValid), 0) +
      ui::roundToBlocks(std::int64_t(description::kRecordBytes) *
                        (description::recordCount(d) + 1)) +
      ui::roundToBlocks(kHandOverBytes);
  const std::int64_t free = program.files.freeSpace(s.zebuStateFile);
  if (free < need) {
    ui::MessageArgs args;
    args.required = need;
    // A negative free space is shown to the user as 0.
    args.available = std::max<std::int64_t>(free, 0);
    ui::showMessage(program.console, program.files, ui::Message::kNoSpaceForZebuFiles, args);
    return false;
  }
  // The configuration copy goes to the current directory, so its room is tested separately; a
  // message shown means there is too little.
  ui::MessageArgs args;
  args.text = s.zebuConfigFile;
  args.required = kConfigCopyBytes;
  return !ui::showMessage(program.console, program.files, ui::Message::kNoSpaceInCurrentDirectory,
                          args)
              .shown;
}

void fillHandOverRecord(Program& program, const std::string& command) {
  const auto& s = program.state;
  HandOverRecord& h = program.handOver;
  h.zebuForced = s.zebuForced ? 1 : 0;
  h.currentFileName = s.currentFileName;
  h.outputKind = s.outputKind;
  h.outputDest = s.outputDest;
  h.resumeCommand = command;
  h.outputFileName = s.outputFileName;
  h.startScreenAttr = s.startScreenAttr;
  h.otherFixedAngle = s.otherPlotType.fixedAngle;
  h.otherRangeStop = s.otherPlotType.rangeStop;
  h.otherRangeMode = s.otherPlotType.rangeMode;
  h.otherRangeStart = s.otherPlotType.rangeStart;
  h.calcState = storedCalcState(s.calcState);
  h.zebuReturn = 0;
  // The limit is applied in 64 bits before the cast, because a larger count would not fit the
  // 32-bit field.
  h.startFreeMemory =
      static_cast<std::int32_t>(std::min<std::int64_t>(s.startFreeMemory, platform::kMaxByteCount));
  h.mark = kHandOverMark;
  h.arrayCheckZ = program.description.arrayCheckZ;
  h.closeWireConst = s.closeWireConst;
  h.runStartTime = static_cast<float>(s.runStartTime);
  h.sweepFlags = s.sweep.flags;
  h.sweepIndex = s.sweep.index;
  h.workingFrequency = s.workingFrequency;
  h.sweepStart = s.sweep.start;
  h.sweepStop = s.sweep.stop;
  h.sweepStep = s.sweep.step;
  h.sweepFileNames = {s.sweep.patternPlotName, s.sweep.microSmithName, s.sweep.sweepFileName};
  h.sweepOption = s.sweep.option;
  h.microSmithZ0 = s.sweep.microSmithZ0;
  storeViewSettings(program.antennaView, s.antennaViewReset, h);
}

// Results of an earlier run must never pass for this one's: the vectors always go, the
// matrix when it is not valid any more.
void removeStaleResults(Program& program) {
  const auto& s = program.state;
  program.files.remove(arrayFile(s.zebuTempBase, "I"));
  program.files.remove(arrayFile(s.zebuTempBase, "V"));
  // In other states the matrix files stay, as the large-model run may take the matrix from them.
  if (s.calcState == CalcState::NothingValid) deleteArrayFiles(program.files, s.zebuTempBase);
}

// Removes the record and configuration so that a half-written hand-over is not left behind, then
// clears the screen for the error message.
After failed(Program& program, int status) {
  auto& s = program.state;
  program.files.remove(s.zebuStateFile);
  program.files.remove(s.zebuConfigFile);
  program.console.normal();
  program.console.screen.clear();
  ui::showFileError(program.console, status);
  return After::RedrawAll;
}

}  // namespace

After handOverToZebu(Program& program, const std::string& command) {
  auto& s = program.state;
  // The large-model program reads no networks: it would calculate another antenna.
  if (!program.description.networks.empty()) {
    ui::MessageArgs args;
    args.maximum = solver::kMaxPulsesWithoutZebu;
    ui::showMessage(program.console, program.files, ui::Message::kZebuTakesNoNetworks, args);
    return After::RedrawAll;
  }
  // First of all: an exchange another program holds is not touched, not even checked.
  switch (claimExchange(program)) {
    case ClaimOutcome::Busy: showExchangeBusy(program); return After::RedrawAll;
    case ClaimOutcome::Failed:
      if (cannotCreate(program, exchangeLockFile(s.zebuTempBase),
                       ui::Message::kZebuPathUnreachable))
        return After::RedrawAll;
      break;  // a file system without locks: the exchange is used unguarded
    case ClaimOutcome::Held: break;
  }
  // Traces of an earlier exchange are dropped now, so that a hand-over that fails below cannot be
  // matched with old data.
  program.exchange->handedOver.reset();
  program.exchange->endSignal.reset();
  // These checks come before the removal of old results, so a refusal here leaves those files in
  // place.
  if (cannotCreate(program, s.zebuStateFile, ui::Message::kZebuPathUnreachable))
    return After::RedrawAll;
  if (cannotCreate(program, s.zebuConfigFile, ui::Message::kCurrentDirectoryUnreachable))
    return After::RedrawAll;
  if (!roomForHandOver(program)) return After::RedrawAll;

  // `MatrixValid` tells the large-model program to take the matrix from its files: a
  // take-back may have brought the currents without them.
  if (s.calcState == CalcState::MatrixValid && !matrixFilesComplete(program, s.zebuTempBase)) {
    s.calcState = CalcState::NothingValid;
  }
  // Has to follow the correction above: once the state is NothingValid, an incomplete set of
  // matrix files is deleted too.
  removeStaleResults(program);
  const int blocks = arrays::blockCount(program.description.pulseCount);
  int status = writeDescriptionFile(program, s.zebuTempBase, blocks, false);
  if (status != fs::kOk) return failed(program, status);
  // What was handed over, to know it again at the take-back.
  std::vector<std::uint8_t> handedOver;
  // The file is read back, so the later comparison uses the bytes actually on disk.
  status = program.files.readAll(s.zebuTempBase, handedOver, description::kMaxDescriptionFileBytes);
  if (status != fs::kOk) return failed(program, status);
  fillHandOverRecord(program, command);
  status = program.files.writeAll(s.zebuStateFile, encodeHandOver(program.handOver));
  if (status != fs::kOk) return failed(program, status);
  status = writeConfig(program.files, s.zebuConfigFile, 0, program.cfg, program.cfgWorking);
  if (status != fs::kOk) return failed(program, status);
  // Kept only after all three files are written; after a failure it stays empty.
  program.exchange->handedOver = std::move(handedOver);
  return After::HandOver;
}

// Rewrites the stored record with return code 2 and, when the matrix files are complete, limits
// its state to MatrixValid. The result is a file status: a record that cannot be decoded gives
// kDefective and is not rewritten.
int markLargeModelRunStopped(const platform::Files& files, const std::string& zebuTempBase,
                             bool sizeCheck) {
  const std::string stateFile = zebuTempBase + ".M";
  std::vector<std::uint8_t> bytes;
  int status = files.readAll(stateFile, bytes, kHandOverBytes);
  if (status != fs::kOk) return status;
  HandOverRecord record;
  if (!decodeHandOver(bytes, record)) return fs::kDefective;
  record.zebuReturn = 2;

  std::vector<std::uint8_t> descriptionBytes;
  description::AntennaDescription d;
  // An unreadable description only skips the matrix test; the stop mark is still written.
  if (files.readAll(zebuTempBase, descriptionBytes, description::kMaxDescriptionFileBytes) ==
          fs::kOk &&
      description::decodeDescription(descriptionBytes, d) == description::DecodeResult::Loaded) {
    const int n = solver::buildPulseLayout(d).pulseCount;
    const int blocks = arrays::blockCount(n);
    // Without the test for zero blocks the loop would not run and the matrix would count as
    // complete.
    bool complete = blocks > 0 && n <= arrays::kMaxPulses;
    // Each block has a real and an imaginary file, so 2 blocks mean 4 lengths to test.
    for (int k = 1; complete && k <= blocks; ++k) {
      for (bool imaginary : {false, true}) {
        const std::int64_t length =
            files.length(arrayFile(zebuTempBase, arrays::blockExtension(k, imaginary)));
        const std::int64_t expected = arrays::matrixBlockFileBytes(n, k);
        // With sizeCheck the length must match exactly; without it a longer file also passes, but
        // a shorter one fails either way.
        if (sizeCheck ? length != expected : length < expected) complete = false;
      }
    }
    const int matrixValid = storedCalcState(CalcState::MatrixValid);
    // The state is only ever lowered here: a record already at or below MatrixValid keeps its
    // value.
    if (complete && record.calcState > matrixValid) record.calcState = matrixValid;
  }
  return files.writeAll(stateFile, encodeHandOver(record));
}

}  // namespace tarvo::shell
