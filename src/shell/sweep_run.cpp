#include "shell/sweep_run.h"

#include <algorithm>
#include <optional>

#include "description/derived_values.h"
#include "description/number_text.h"
#include "description/sweep_frequencies.h"
#include "report/micro_smith.h"
#include "shell/pattern_commands.h"
#include "shell/plot_commands.h"
#include "shell/result_sending.h"
#include "shell/size_estimates.h"
#include "shell/sweep_menu.h"
#include "shell/sweep_summary_screen.h"
#include "shell/trace_files.h"
#include "solver/result_tables.h"
#include "ui/messages.h"
#include "ui/screen_ops.h"

namespace tarvo::shell {

namespace {

namespace fs = platform::file_status;

constexpr int kAbandoned = -1;  // <ESC> during a pattern computation
constexpr float kScaleFactor = 0.10936133f;
// Stands for both resistance and reactance when the description has no source or the solution is
// not valid, so that the step still gets its point.
constexpr float kOpenCircuit = 1e20f;

struct SweepRun {
  Program& program;
  int count = 0;      // frequencies
  int datPoints = 0;  // frequencies that go into the .DAT file
  report::MicroSmithSweep smith{};
  bool firstTable = true;
  bool datBegun = false;             // the .DAT file holds this sweep's setting block
  std::optional<float> lastSaved{};  // the last frequency whose block is in the sweep file
};

bool wanted(const Program& program, int bit) { return ui::testBit(program.state.sweep.flags, bit); }

// Plot files need the pattern by themselves; the sweep file needs it only for the pattern table or
// the analysis. Source, load and current tables alone skip the pattern computation.
bool patternWanted(const Program& program) {
  return wanted(program, kPatternPlotsBit) ||
         (wanted(program, kSweepFileBit) &&
          (wanted(program, kPatternTableBit) || wanted(program, kAnalysisBit)));
}

bool sweepFileWanted(const Program& program) {
  return wanted(program, kSweepFileBit) && (program.state.sweep.flags & kContentBits) != 0;
}

void showWriteFailure(Program& program, int status) {
  ui::Console& c = program.console;
  c.normal();
  c.screen.clear();
  ui::showFileError(c, status);
}

// Every chosen output must fit in the directory of its file (messages 140 to 142).
bool outputsFit(Program& program, int points) {
  const SweepSettings& sweep = program.state.sweep;
  struct Output {
    int bit;
    const std::string& name;
    const char* estimate;
    int message;
  };
  const Output outputs[] = {
      {kPatternPlotsBit, sweep.patternPlotName, kPatternPlotFilesOutput,
       ui::Message::kNoSpaceForSweepPlots},
      {kMicroSmithBit, sweep.microSmithName, kMicroSmithFilesOutput,
       ui::Message::kNoSpaceForSweepMicroSmith},
      {kSweepFileBit, sweep.sweepFileName, kSweepFileOutput, ui::Message::kNoSpaceForSweepOutput},
  };
  for (const Output& output : outputs) {
    if (!wanted(program, output.bit)) continue;
    const ui::SpaceCheck space =
        ui::spaceCheck(program.files, output.name, estimateSize(program, output.estimate, points));
    if (space.ok) continue;
    ui::MessageArgs args;
    args.required = space.required;
    args.available = std::max<std::int64_t>(space.available, 0);
    ui::showMessage(program.console, program.files, output.message, args);
    return false;
  }
  return true;
}

// A .DAT file the sweep did not close gets the setting block and the closing block of the
// points it holds; without a whole point no .DAT file is left. A .DAT name that is not a
// regular file (a device, a FIFO) got the data as it went and cannot be read back.
void finishDatFile(SweepRun& run) {
  const platform::Files& files = run.program.files;
  const std::string name = report::datFileName(run.program.state.sweep.microSmithName);
  if (!files.isRegularFile(name)) return;
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> finished;
  if (files.readAll(name, bytes, report::datFileMaxBytes(run.datPoints)) == fs::kOk) {
    finished = report::finishedDatLines(report::crlfLines(bytes), run.smith, run.datPoints);
  }
  if (finished.empty()) {
    files.remove(name);
  } else {
    files.writeAll(name, report::crlfBytes(finished));
  }
}

// The sweep ends early: back to the design frequency, nothing calculated is valid.
After endSweep(SweepRun& run, After after) {
  auto& s = run.program.state;
  // The summary of a sweep stopped part way says so: it lacks the frequencies from here.
  run.program.lastSweep.notes.push_back(
      "The sweep stopped at frequency " + countText(s.sweep.index) + " of " + countText(run.count) +
      " (" + standardNumberTrimmed(s.workingFrequency) + " MHz).");
  run.program.setWorkingFrequency(run.program.description.frequencyMHz);
  s.calcState = CalcState::NothingValid;
  if (run.datBegun) finishDatFile(run);
  return after;
}

// The pattern of this step: the plot (which saves the step's file), or without graphics
// the table on the screen after the step's file is saved. 0, kAbandoned, or the status
// of a failed save.
int producePattern(SweepRun& run) {
  Program& program = run.program;
  auto& s = program.state;
  const int k = s.sweep.index;
  const bool savePlots = wanted(program, kPatternPlotsBit);
  const std::string stepFile = sweepTraceFileName(s.sweep.patternPlotName, k);
  if (s.outputKind == 'P') {
    plot::SweepPlot sweep{true, k, run.count, s.sweep.start, s.sweep.step, {}, {}};
    if (savePlots) {
      // The file name is captured by value, fixed to this step; recallStep builds its name from
      // the step it is given, so it can fetch earlier steps.
      sweep.saveStep = [&program, stepFile] { return saveTrace(program, stepFile); };
      sweep.recallStep = [&program](int step) {
        const std::string name = sweepTraceFileName(program.state.sweep.patternPlotName, step);
        return recallTraceQuietly(program, name) == fs::kOk;
      };
    }
    const plot::PlotResult result = runPlotScreen(program, sweep);
    if (result.aborted) return kAbandoned;
    return result.fileStatus;
  }
  const auto lines = fieldTableLines(program);
  if (!lines) return kAbandoned;
  if (savePlots) {
    if (const int status = saveTrace(program, stepFile); status != fs::kOk) return status;
  }
  sendResult(program, *lines, fieldTableSending(program));
  return fs::kOk;
}

// The failed write of the sweep file, and how far the file holds the sweep.
void showSweepFileFailure(SweepRun& run, int status) {
  ui::Console& c = run.program.console;
  c.normal();
  c.screen.clear();
  const std::string named =
      "    Unable to save " + run.program.state.sweep.sweepFileName + " due to:";
  c.printAt(10, 1,
            named.size() <= 80 ? named : std::string("    Unable to save the sweep file due to:"));
  c.printAt(14, 1,
            run.lastSaved
                ? "    The sweep file holds the frequencies up to" +
                      standardNumber(*run.lastSaved) + " MHz."
                : std::string("    No frequency of this sweep was saved in the sweep file."));
  c.at(10, 1);
  ui::showFileError(c, status);
}

// The frequency's tables as one block of the sweep file: the first table of the sweep
// with the 4-line header, every other one after one empty line.
std::vector<std::uint8_t> sweepFileBlock(SweepRun& run,
                                         const std::vector<std::vector<std::string>>& tables) {
  Program& program = run.program;
  const ui::ResultDestination file{'F', program.state.sweep.sweepFileName};
  const ui::ResultHeaderInfo info{kVersionText, program.description.title, program.cfg.dateFormat};
  std::vector<std::string> lines;
  for (const auto& table : tables) {
    const std::vector<std::string> header =
        ui::resultHeader(program.console, file, run.firstTable && lines.empty() ? 1 : 2, info);
    lines.insert(lines.end(), header.begin(), header.end());
    lines.insert(lines.end(), table.begin(), table.end());
  }
  return report::crlfBytes(lines);
}

// The chosen tables of this frequency into the sweep file, appended as one block (the
// first frequency's replaces the file), so that the file ends with a whole frequency
// when a write fails. 0, kAbandoned, or the status of a failed write (already shown).
int writeSweepFileStep(SweepRun& run) {
  Program& program = run.program;
  const auto& d = program.description;
  const float frequency = program.state.workingFrequency;
  std::vector<std::vector<std::string>> tables;
  if (wanted(program, kPatternTableBit)) {
    auto lines = fieldTableLines(program);
    if (!lines) return kAbandoned;
    tables.push_back(std::move(*lines));
  }
  if (wanted(program, kSourceDataBit)) {
    tables.push_back(solver::sourceTableLines(d, program.solution, frequency));
  }
  if (wanted(program, kLoadDataBit)) {
    tables.push_back(solver::loadTableLines(d, program.solution, frequency));
  }
  if (wanted(program, kCurrentsBit)) {
    tables.push_back(solver::currentTableLines(d, program.layout, program.solution, frequency));
  }
  if (wanted(program, kAnalysisBit)) tables.push_back(analysisLines(program));
  if (tables.empty()) return fs::kOk;
  const std::vector<std::uint8_t> block = sweepFileBlock(run, tables);
  const std::string& name = program.state.sweep.sweepFileName;
  const int status =
      run.firstTable ? program.files.writeAll(name, block) : program.files.append(name, block);
  if (status != fs::kOk) {
    showSweepFileFailure(run, status);
    return status;
  }
  run.firstTable = false;
  run.lastSaved = frequency;
  return fs::kOk;
}

// Step 1 replaces the file and so drops the data of an earlier sweep; later steps and the closing
// block append.
int writePortion(const Program& program, const std::string& name, bool replace,
                 const std::vector<std::string>& lines) {
  const std::vector<std::uint8_t> bytes = report::crlfBytes(lines);
  return replace ? program.files.writeAll(name, bytes) : program.files.append(name, bytes);
}

// This frequency's .GAM data and, for the first frequencies, its .DAT data.
int writeMicroSmithStep(SweepRun& run) {
  Program& program = run.program;
  const auto& s = program.state;
  const auto& d = program.description;
  float resistance = kOpenCircuit, reactance = kOpenCircuit;
  if (!d.sources.empty() && program.solution.valid()) {
    const solver::PortValues port =
        solver::portValues(solver::PortKind::Source, 1, d, program.solution);
    resistance = port.resistance;
    reactance = port.reactance;
  }
  const int k = s.sweep.index;
  const std::string& base = s.sweep.microSmithName;
  const std::vector<std::string> point =
      report::reflectionLines(s.workingFrequency, resistance, reactance, run.smith.z0);

  std::vector<std::string> gam =
      k == 1 ? report::gamSettingLines(run.smith) : std::vector<std::string>{};
  gam.insert(gam.end(), point.begin(), point.end());
  if (const int status = writePortion(program, report::gamFileName(base), k == 1, gam);
      status != fs::kOk) {
    return status;
  }
  // The .DAT file stops at datPoints. With 50 frequencies and a limit of 30, steps 31 to 50 write
  // .GAM data only.
  if (k > run.datPoints) return fs::kOk;
  std::vector<std::string> dat =
      k == 1 ? report::datSettingLines(run.smith, run.datPoints) : std::vector<std::string>{};
  // A sweep of one frequency writes resistance and reactance here instead of the reflection lines
  // that the .GAM file gets.
  const std::vector<std::string> data =
      run.count == 1 ? report::impedanceLines(resistance, reactance) : point;
  dat.insert(dat.end(), data.begin(), data.end());
  // Set before the write, so that a write that fails part-way is still cleared up by endSweep.
  run.datBegun = true;
  return writePortion(program, report::datFileName(base), k == 1, dat);
}

// The values that hold for the whole sweep; its range must be one that can sweep.
SweepRun sweepRun(Program& program) {
  auto& s = program.state;
  SweepRun run{program};
  run.count = sweepFrequencyCount(s.sweep);
  run.datPoints = std::min(run.count, program.cfg.microSmithDatMax);
  if (s.sweep.microSmithZ0 == 0) s.sweep.microSmithZ0 = 50.0f;
  const float startWavelength = description::frequencyValues(s.sweep.start).wavelength;
  run.smith = {s.sweep.microSmithZ0, kScaleFactor / startWavelength, s.sweep.start, s.sweep.step};
  return run;
}

// The closing block is built from the frequency of the last point in the .DAT file, which is that
// of step 30 when 50 frequencies meet a limit of 30.
int closeDatFile(SweepRun& run) {
  const float last = report::sweepStepFrequency(run.smith.start, run.smith.step, run.datPoints);
  const std::string name = report::datFileName(run.program.state.sweep.microSmithName);
  return writePortion(run.program, name, false, report::datClosingLines(run.smith, last));
}

}  // namespace

After runSweep(Program& program) {
  auto& s = program.state;
  const auto& d = program.description;
  if (!sweepRangeRefusal(s.sweep).empty()) return After::RedrawAll;
  SweepRun run = sweepRun(program);
  program.range = description::computedRange(d.pattern);
  if (!outputsFit(program, patternPointCount(program))) return After::RedrawAll;

  const bool resuming = s.zebuReturn != 0 && s.sweep.index >= 1 && s.sweep.index <= run.count;
  if (!resuming) {
    program.setWorkingFrequency(s.sweep.start);
    s.sweep.index = 1;
    s.calcState = CalcState::NothingValid;
  }
  if (!resuming || program.lastSweep.points.empty()) {
    program.lastSweep = charts::SweepData{d.title, d.swrZ0, s.referenceLabel, {}, {}};
    // The steps before a large-model run were calculated by the program before its
    // restart; their results are in the sweep's files only.
    if (resuming && s.sweep.index > 1) {
      const int before = s.sweep.index - 1;
      program.lastSweep.notes.push_back(
          (before == 1 ? std::string("Frequency 1") : "Frequencies 1 to " + countText(before)) +
          " ran before the large-model run: see the sweep's files.");
    }
  }
  // A resumed sweep continues files begun before the large-model run.
  run.firstTable = s.sweep.index == 1;
  if (!run.firstTable) {
    // The steps before the one handed over wrote their blocks whole.
    float saved = s.sweep.start;
    for (int k = 2; k < s.sweep.index; ++k)
      saved = description::nextSweepFrequency(saved, s.sweep.step);
    run.lastSaved = saved;
  }
  run.datBegun = wanted(program, kMicroSmithBit) && s.sweep.index > 1;
  bool resumedStep = resuming;
  while (s.sweep.index <= run.count) {
    if (auto after = preparePattern(program, "")) {
      if (*after == After::HandOver) return *after;
      return endSweep(run, *after);
    }
    s.zebuReturn = 0;
    if (patternWanted(program)) {
      const int status = producePattern(run);
      if (status == kAbandoned) return endSweep(run, After::RedrawAll);
      if (status != fs::kOk) {
        showWriteFailure(program, status);
        return endSweep(run, After::RedrawAll);
      }
    }
    if (!resumedStep) {
      program.console.normal();
      program.console.screen.clear();
    }
    resumedStep = false;
    if (sweepFileWanted(program)) {
      const int status = writeSweepFileStep(run);
      if (status != fs::kOk) return endSweep(run, After::RedrawAll);
    }
    if (wanted(program, kMicroSmithBit)) {
      if (const int status = writeMicroSmithStep(run); status != fs::kOk) {
        showWriteFailure(program, status);
        return endSweep(run, After::RedrawAll);
      }
    }
    program.lastSweep.points.push_back(sweepStepPoint(program));
    program.setWorkingFrequency(description::nextSweepFrequency(s.workingFrequency, s.sweep.step));
    s.sweep.index += 1;
    s.calcState = CalcState::NothingValid;
  }
  program.setWorkingFrequency(d.frequencyMHz);
  if (run.datBegun) {
    if (const int status = closeDatFile(run); status != fs::kOk) {
      showWriteFailure(program, status);
      return endSweep(run, After::RedrawAll);
    }
  }
  s.lastRunEndTime = program.console.clock.secondsSinceMidnight();
  showSweepSummary(program, "Main Menu");
  return After::RedrawAll;
}

void endInterruptedSweep(Program& program) {
  // An unusable range skips sweepRun, whose values need a usable one; count and datPoints stay 0
  // and the .DAT file is left alone.
  const bool usable = sweepRangeRefusal(program.state.sweep).empty();
  SweepRun run = usable ? sweepRun(program) : SweepRun{program};
  // Steps before the one handed over wrote their points.
  run.datBegun = usable && wanted(program, kMicroSmithBit) && program.state.sweep.index > 1;
  endSweep(run, After::RedrawAll);
}

}  // namespace tarvo::shell
