#include "shell/start_up.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "description/description_file.h"
#include "description/number_text.h"
#include "plot/adapter_detection.h"
#include "shell/antenna_view_command.h"
#include "shell/array_files.h"
#include "shell/description_files.h"
#include "shell/exchange_claim.h"
#include "shell/pre_calc_checks.h"
#include "shell/sweep_run.h"
#include "shell/trace_view.h"
#include "shell/view_settings_record.h"
#include "ui/input.h"
#include "ui/key_prompts.h"
#include "ui/messages.h"
#include "ui/screen_ops.h"

namespace tarvo::shell {

namespace {

// The large-model program's log is a few lines; only its last one is shown.
constexpr std::size_t kMaxLargeModelLogBytes = 1u << 20;

std::string environmentValue(const Program& program, const char* name) {
  const auto value = program.environment.get(name);
  return value ? trimText(*value) : std::string();
}

bool loadConfigurationFrom(Program& program, const std::string& name) {
  LoadedConfig loaded = loadConfig(program.files, name);
  program.cfg = loaded.cfg;
  program.cfgWorking = loaded.working;
  program.storedRecord1 = {loaded.cfg, loaded.working};
  return loaded.wasValid;
}

// Reads the hand-over record after a large-model run; false (after message 113) when it
// cannot be read.
bool readHandOverRecord(Program& program) {
  ui::MessageArgs args;
  args.text = program.state.zebuStateFile;
  if (ui::showMessage(program.console, program.files, ui::Message::kZebuFilesUnreadable, args)
          .shown)
    return false;
  std::vector<std::uint8_t> bytes;
  int status = program.files.readAll(program.state.zebuStateFile, bytes, kHandOverBytes);
  if (status == 0 &&
      !(decodeHandOver(bytes, program.handOver) && handOverUsable(program.handOver))) {
    status = platform::file_status::kDefective;
  }
  if (status != 0) {
    args.status = status;
    args.alreadyChecked = true;
    ui::showMessage(program.console, program.files, ui::Message::kZebuFilesUnreadable, args);
    return false;
  }
  return true;
}

// The description handed over must come back whole: without it the record and the
// results belong to no antenna in memory. False (after message 113) when it cannot be
// read.
bool handedOverDescriptionReadable(Program& program) {
  const std::string& path = program.state.zebuTempBase;
  std::vector<std::uint8_t> bytes;
  int status = program.files.readAll(path, bytes, description::kMaxDescriptionFileBytes);
  description::AntennaDescription d;
  if (status == 0 &&
      description::decodeDescription(bytes, d) != description::DecodeResult::Loaded) {
    status = platform::file_status::kDefective;
  }
  if (status == 0) return true;
  ui::MessageArgs args;
  args.text = path;
  args.status = status;
  args.alreadyChecked = true;
  ui::showMessage(program.console, program.files, ui::Message::kZebuFilesUnreadable, args);
  return false;
}

// The description at the restart is not the one handed over (another program or the
// user replaced it during the run): results must not be taken back for it. Known only
// when this session handed over.
bool handedOverDescriptionReplaced(Program& program) {
  const auto& handedOver = program.exchange->handedOver;
  if (!handedOver) return false;
  std::vector<std::uint8_t> bytes;
  if (program.files.readAll(program.state.zebuTempBase, bytes,
                            description::kMaxDescriptionFileBytes) != platform::file_status::kOk) {
    return true;
  }
  return bytes != *handedOver;
}

// The graphics mode VDSCR asks for: 0, 2, 3, 9 or 12, else -1 (detect). Only a text of
// digits names a mode; anything else ("abc", whose numeric value is 0) means detection.
int requestedScreenMode(const Program& program) {
  const std::string text = environmentValue(program, "VDSCR");
  if (text.empty() || text.size() > 4) return -1;
  for (const char c : text) {
    if (c < '0' || c > '9') return -1;
  }
  const int value = std::stoi(text);
  for (int mode : {0, 2, 3, 9, 12}) {
    if (value == mode) return mode;
  }
  return -1;
}

int chooseScreenMode(Program& program) {
  platform::Graphics& graphics = program.backend.graphics();
  const int requested = requestedScreenMode(program);
  if (requested == 0) return 0;
  if (requested > 0 && graphics.supports(requested)) return requested;
  // Whoever chose the terminal knows it has no graphics; only an explicit request for a
  // graphics mode earns the notice there.
  if (program.options.terminalChosen && requested < 0) return 0;
  return plot::detectGraphicsAdapter(program.console, graphics, program.state.traceViewMode);
}

// The state carried across the large-model run. Besides what the resumed command needs
// by name, the record also carries the file name, the output choice (the destination
// prompt is skipped when resuming), the other plot type's values and the sweep.
void restoreFromHandOver(Program& program) {
  auto& s = program.state;
  const HandOverRecord& h = program.handOver;
  s.startFreeMemory = h.startFreeMemory;
  s.closeWireConst = h.closeWireConst;
  s.zCalcSeconds = h.zCalcSeconds;
  s.iCalcSeconds = h.iCalcSeconds;
  program.description.arrayCheckZ = h.arrayCheckZ;
  s.outputFileName = h.outputFileName;
  s.resumeCommand = h.resumeCommand;
  s.sweep.patternPlotName = h.sweepFileNames[0];
  s.sweep.microSmithName = h.sweepFileNames[1];
  s.sweep.sweepFileName = h.sweepFileNames[2];

  s.currentFileName = h.currentFileName;
  s.outputKind = h.outputKind;
  s.outputDest = h.outputDest;
  // The total time of a run spans the large-model run only when that run carries on;
  // otherwise its end is never seen.
  s.runStartTime = s.zebuReturn == 1 && trimText(h.resumeCommand).empty() ? h.runStartTime : 0;
  s.otherPlotType = {h.otherFixedAngle, h.otherRangeStop, h.otherRangeMode, h.otherRangeStart};
  s.sweep.flags = h.sweepFlags;
  s.sweep.index = h.sweepIndex;
  s.sweep.start = h.sweepStart;
  s.sweep.stop = h.sweepStop;
  s.sweep.step = h.sweepStep;
  s.sweep.option = h.sweepOption;
  s.sweep.microSmithZ0 = h.microSmithZ0;
  s.antennaViewReset = restoreViewSettings(h, program.antennaView);
  if (!s.antennaViewReset) applyRestoredViewColours(program);
}

// The state after a large-model run falls only as far as the files read back allow: to
// `CurrentsValid` when the currents were read, to `MatrixValid` when the matrix files
// are complete, else `NothingValid`.
void takeBackFromZebu(Program& program) {
  auto& s = program.state;
  const HandOverRecord& h = program.handOver;
  const CalcState handedBack = description::calcStateFromStored(h.calcState);
  CalcState achieved = matrixFilesComplete(program, s.zebuTempBase) ? CalcState::MatrixValid
                                                                    : CalcState::NothingValid;
  if (s.zebuReturn > 0 && handedBack <= CalcState::CurrentsValid && recoverZebuCurrents(program)) {
    achieved = CalcState::CurrentsValid;
  } else if (description::laplaceLoads(program.description)) {
    // The description handed over holds only the Laplace coefficients.
    solver::evaluateLaplaceLoads(program.description, program.frequency.omega);
  }
  s.calcState = raised(handedBack, achieved);
}

// The last line the large-model program wrote to its log: why it refused, if it did.
std::string largeModelReason(Program& program) {
  std::vector<std::uint8_t> bytes;
  if (program.files.readAll(program.state.zebuTempBase + ".LOG", bytes, kMaxLargeModelLogBytes) !=
      platform::file_status::kOk)
    return {};
  std::string text(bytes.begin(), bytes.end());
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  std::string line = text.substr(text.find_last_of('\n') + 1);
  for (char& ch : line) {
    if (static_cast<unsigned char>(ch) < 32 || static_cast<unsigned char>(ch) > 126) ch = ' ';
  }
  if (line == "Stopped.") return {};
  return line.size() > 72 ? line.substr(0, 72) : line;
}

// A notice on a cleared screen: a warning line, the lines under it, and a key.
void showNotice(Program& program, const std::string& warning,
                const std::vector<std::string>& lines) {
  ui::Console& c = program.console;
  c.normal();
  c.screen.clear();
  c.colour(ui::kWarningColour);
  c.printAt(10, 5, warning);
  c.normal();
  for (std::size_t i = 0; i < lines.size(); ++i) c.printAt(11 + int(i), 5, lines[i]);
  c.at(16, 1);
  ui::pressAnyKey(c, 8, ui::key_prompt::kGoToMainMenu);
}

void showDescriptionReplaced(Program& program) {
  showNotice(
      program,
      "The description " +
          program.state.zebuTempBase.substr(program.state.zebuTempBase.find_last_of('/') + 1) +
          " was replaced during the large-model run.",
      {"It is loaded; nothing calculated for the antenna handed over is kept."});
}

void showLargeModelSignalled(Program& program, int signal) {
  showNotice(program, "The large-model program " + signalEndText(signal) + ".",
             {"Nothing was calculated."});
}

void showCalculationStopped(Program& program) {
  ui::Console& c = program.console;
  const std::string reason = largeModelReason(program);
  c.normal();
  c.screen.clear();
  c.colour(ui::kWarningColour);
  c.printAt(10, 5, "The large-model calculation was stopped.");
  c.normal();
  if (!reason.empty()) c.printAt(11, 5, reason);
  c.printAt(12, 5, "The main menu shows what was completed.");
  c.at(16, 1);
  ui::pressAnyKey(c, 8, ui::key_prompt::kGoToMainMenu);
}

}  // namespace

StartUpResult startUp(Program& program) {
  auto& s = program.state;
  ui::Console& c = program.console;
  s.startFreeMemory = platform::freeMemory();
  const std::string commandLine = upperCase(program.options.commandLine);
  s.traceViewMode = commandLine.find("TV") != std::string::npos;

  s.pageFlipSetting = upperCase(environmentValue(program, "VDNF"));
  s.zebuProgram = program.options.defaultZebuProgram;
  if (const std::string name = environmentValue(program, "VDZBF"); !name.empty()) {
    s.zebuProgram = name;
  }
  const std::string vdpwc = environmentValue(program, "VDPWC");
  const double closeWire = vdpwc.empty() ? 0.0 : numericValue(vdpwc);
  s.closeWireConstOn =
      closeWire > 0 && std::isfinite(float(closeWire)) ? float(closeWire) : 1.0001f;
  s.startScreenAttr = c.screen.attributeAt(12, 40);

  program.backend.graphics().setMode(0);
  c.screen.setRows(25);

  if (commandLine.find("ZB") != std::string::npos && !s.traceViewMode) {
    s.zebuAvailable = program.files.exists(s.zebuProgram) == 0;
  }
  bool restart = false;
  if (s.zebuAvailable && program.files.exists(s.zebuConfigFile) == 0) {
    restart = loadConfigurationFrom(program, s.zebuConfigFile);
    program.applyConfiguredPaths();
    // The configuration copy of another program's large-model run in progress: this is
    // not this program's restart, and that exchange stays as it is.
    if (restart && claimExchange(program) == ClaimOutcome::Busy) {
      restart = false;
    } else {
      program.files.remove(s.zebuConfigFile);
    }
  }
  if (!restart) loadConfigurationFrom(program, kConfigFileName);
  program.applyConfiguredPaths();
  if (restart && !(readHandOverRecord(program) && handedOverDescriptionReadable(program))) {
    restart = false;
    loadConfigurationFrom(program, kConfigFileName);
    program.applyConfiguredPaths();
  }
  const bool replaced = restart && handedOverDescriptionReplaced(program);
  s.zebuReturn = restart && !replaced ? program.handOver.zebuReturn : 0;
  s.restartAfterZebu = restart;
  if (restart) s.zebuForced = program.handOver.zebuForced != 0;

  s.printerName = printerTypeName(program.cfg.printerType);
  const int port = program.cfg.printerPortNumber;
  s.printerPort = port >= 1 && port <= 9 ? "LPT" + std::to_string(port) + ":" : "LPT1:";
  s.closeWireConst = program.cfg.parallelWireCorrOff != 0 ? 1.1f : s.closeWireConstOn;
  program.applyMonitorType();

  program.setScreenMode(chooseScreenMode(program));

  if (s.zebuReturn == 0) {
    c.normal();
    c.screen.clear();
    c.screen.setCursorVisible(false);
    c.printAt(10, 10, "Please stand by. . .");
    program.backend.present();
  }

  if (s.traceViewMode) {
    if (const std::optional<After> end = startTraceView(program))
      return {false, *end, std::nullopt};
    return {};
  }

  // After a large-model run the description handed over is taken back, whatever the
  // run did: it holds the edits made before the hand-over.
  const std::string path = restart ? s.zebuTempBase : s.lastFileName;
  // Only a name that is not there at all starts the default silently; anything else of
  // that name (a directory among them) is a LAST file that cannot be read.
  const bool fileThere = program.files.canOpen(path) != platform::file_status::kNotFound;
  const ReadOutcome outcome = readDescriptionInto(program, fileThere ? path : std::string());
  s.currentFileName = fileThere && outcome != ReadOutcome::Failed ? path : std::string();
  if (restart && s.zebuReturn == 0) program.description.savedArrayBlocks = 0;
  afterDescriptionLoaded(program);
  s.startedUp = true;

  StartUpResult result;
  if (s.zebuReturn != 0) {
    restoreFromHandOver(program);
    if (s.zebuReturn == 1) result.resumeCommand = trimText(s.resumeCommand);
    // Only a sweep's step hands over while the sweep is on; not carried on, it ends.
    if (s.zebuReturn != 1 && s.sweep.on()) endInterruptedSweep(program);
    if (s.zebuReturn == 2 && !program.options.endAtStart) showCalculationStopped(program);
  } else if (replaced) {
    // Whatever was calculated belongs to the antenna handed over, not to this one.
    deleteArrayFiles(program.files, s.zebuTempBase);
    s.currentFileName.clear();
    s.calcState = CalcState::NothingValid;
    if (!program.options.endAtStart) showDescriptionReplaced(program);
  } else if (restart && program.exchange->endSignal) {
    // The large-model program was ended from outside (the out-of-memory killer, most
    // often): the edited description stays, under its name, and nothing was calculated.
    const HandOverRecord& h = program.handOver;
    s.currentFileName = h.currentFileName;
    s.sweep.patternPlotName = h.sweepFileNames[0];
    s.sweep.microSmithName = h.sweepFileNames[1];
    s.sweep.sweepFileName = h.sweepFileNames[2];
    if (!program.options.endAtStart) showLargeModelSignalled(program, *program.exchange->endSignal);
  } else if (restart) {
    // The large-model program did nothing: the edited description stays, under its name.
    const HandOverRecord& h = program.handOver;
    s.currentFileName = h.currentFileName;
    s.sweep.patternPlotName = h.sweepFileNames[0];
    s.sweep.microSmithName = h.sweepFileNames[1];
    s.sweep.sweepFileName = h.sweepFileNames[2];
    ui::MessageArgs args;
    args.text = arrayFile(s.zebuTempBase, "I");
    args.status = platform::file_status::kNotFound;
    args.alreadyChecked = true;
    ui::showMessage(c, program.files, ui::Message::kZebuFilesUnreadable, args);
  }
  return result;
}

void afterDescriptionLoaded(Program& program) {
  auto& s = program.state;
  auto& d = program.description;
  program.setWorkingFrequency(s.zebuReturn == 0 ? d.frequencyMHz
                                                : program.handOver.workingFrequency);
  s.referenceLabel = d.pattern.referenceDb != 0 ? "dBref" : "dBi";
  s.otherPlotType = OtherPlotTypeValues{};
  s.geometryCheckDone = false;
  if (s.zebuReturn != 0) {
    takeBackFromZebu(program);
    return;
  }
  s.calcState = CalcState::NothingValid;
  if (d.savedArrayBlocks != 0) recoverSavedArrays(program, s.currentFileName);
  s.antennaViewReset = true;
  s.sweep.flags = 0;
  s.sweep.start = d.frequencyMHz;
  s.sweep.stop = 0;
  s.sweep.step = 0;
}

void exitProgram(Program& program, bool removeZebuFiles) {
  auto& s = program.state;
  // The exchange files of another program's large-model run stay.
  if (removeZebuFiles && s.zebuAvailable && claimExchange(program) != ClaimOutcome::Busy) {
    const std::string directory = directoryPart(s.zebuTempBase);
    for (const std::string& name : program.files.find(s.zebuTempBase + ".*")) {
      program.files.remove(directory + name);
    }
    if (program.files.exists(s.zebuConfigFile) == 0) program.files.remove(s.zebuConfigFile);
    releaseExchange(program);
  }
  ui::Console& c = program.console;
  c.screen.setColour(s.startScreenAttr % 16, (s.startScreenAttr / 16) % 8);
  c.screen.clear();
  c.screen.setCursorVisible(false);
  c.screen.newLine();
  c.screen.newLine();
  c.screen.printLine(kFarewell);
  c.screen.newLine();
  c.screen.newLine();
  program.backend.present();
}

namespace {

// The LAST file's checks and the save; false after a message when it cannot be saved.
bool saveLastFile(Program& program) {
  auto& s = program.state;
  ui::MessageArgs args;
  args.text = s.lastFileName;
  args.required =
      std::int64_t(description::kRecordBytes) * (description::recordCount(program.description) + 1);
  if (ui::showMessage(program.console, program.files, ui::Message::kCannotSaveDescription, args)
          .shown)
    return false;
  return saveDescription(program, s.lastFileName, program.cfg.lastFileArrays != 0);
}

}  // namespace

After quitCommand(Program& program) {
  if (!program.state.traceViewMode) {
    if (auto after = checkBeforeCalculating(program, "QU")) return *after;
    if (!saveLastFile(program)) return After::RedrawAll;
  }
  exitProgram(program);
  return After::Exit;
}

After exitCommand(Program& program) {
  ui::Console& c = program.console;
  ui::clearPromptArea(c, true);
  c.printAt(22, 2, "    If you want to end the program without saving the description");
  c.printAt(23, 2, "    in the LAST file, press 'y'.");
  c.printAt(24, 2, "    Press any other key to return to the main menu.");
  if (ui::readKey(c) != "Y") return After::RedrawBar;
  exitProgram(program);
  return After::Exit;
}

After endRequested(Program& program, const platform::EndRequest& request) {
  using Reason = platform::EndRequest::Reason;
  if (request.reason == Reason::ScriptEnded) return After::ExitQuietly;
  if (program.state.traceViewMode) return After::ExitQuietly;
  if (request.reason == Reason::Signal) {
    saveLastFileSilently(program);
    return After::ExitQuietly;
  }
  if (!saveLastFile(program)) return After::RedrawAll;
  exitProgram(program);
  return After::Exit;
}

void saveLastFileSilently(Program& program) {
  if (!program.state.startedUp || program.state.traceViewMode) return;
  writeDescriptionFile(program, program.state.lastFileName);
}

RunResult runProgram(Program& program) {
  After end = After::ExitQuietly;
  try {
    StartUpResult start = startUp(program);
    if (start.run && program.options.endAtStart) {
      end = endRequested(program, platform::EndRequest{*program.options.endAtStart});
      // A LAST file that could not be written keeps the program open, as at any close.
      if (end == After::RedrawAll) end = mainLoop(program, std::nullopt);
    } else {
      end = start.run ? mainLoop(program, start.resumeCommand) : start.end;
    }
  } catch (const platform::EndRequest& request) {
    if (request.reason == platform::EndRequest::Reason::Signal) saveLastFileSilently(program);
    end = After::ExitQuietly;
  }
  RunResult result;
  result.farewell = end == After::Exit;
  if (end == After::HandOver) {
    result.handOver = true;
    result.zebuProgram = program.files.resolve(program.state.zebuProgram).string();
    result.zebuStem = program.files.resolve(program.state.zebuTempBase).string();
  }
  return result;
}

}  // namespace tarvo::shell
