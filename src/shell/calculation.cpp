/*
 * Brings the antenna's currents up to date by running only the stages that are stale, first the
 * matrix fill and then the solve. calculateCurrents decides this from the calculation state it
 * shares with both stages, where a lower value means more is valid. Each stage moves the state on
 * only after it has finished, so a stage that was broken off is repeated at the next call. Large
 * models go to the hand-over instead and never reach the fill or solve here. An empty result means
 * the currents can be used; otherwise the user has been told or has aborted, and the returned
 * After steers the menu.
 */
#include "shell/calculation.h"

#include <algorithm>
#include <cmath>

#include "description/number_text.h"
#include "platform/files.h"
#include "shell/wire_commands.h"
#include "shell/zebu_hand_over.h"
#include "solver/current_solution.h"
#include "solver/factorisation.h"
#include "solver/geometry.h"
#include "solver/impedance_matrix.h"
#include "solver/small_factorisation.h"
#include "ui/input.h"
#include "ui/key_prompts.h"
#include "ui/messages.h"
#include "ui/progress_screen.h"

namespace tarvo::shell {

namespace {

bool monochrome(const Program& program) { return program.cfgWorking.monoFlag == 1; }

void showFrequency(Program& program) {
  program.console.printAt(6, 25,
                          "Frequency =" + standardNumber(program.state.workingFrequency) + " MHz");
}

// The wires menu's text for a wire the fill cannot work with.
std::optional<std::string> unusableWire(const description::AntennaDescription& d) {
  // Reports one wire at a time: with several bad wires, the next one shows up only at the next
  // attempt to calculate.
  const solver::UnusableWire unusable = solver::firstUnusableWire(d);
  const std::string name = "Wire" + standardNumber(static_cast<float>(unusable.wire));
  switch (unusable.problem) {
    case solver::WireProblem::None: return std::nullopt;
    case solver::WireProblem::ZeroLength: return name + " has zero length.";
    case solver::WireProblem::Duplicate: return name + " duplicates another wire.";
    case solver::WireProblem::NoDiameter: return name + " has a diameter of 0 or less.";
  }
  return std::nullopt;
}

After sendToWiresMenu(Program& program, const std::string& problem) {
  ui::Console& c = program.console;
  c.normal();
  c.screen.clear();
  c.colour(ui::kWarningColour);
  c.printAt(10, 5, problem);
  c.normal();
  c.printAt(12, 5, "The antenna cannot be calculated until this is corrected in the wires menu.");
  c.at(16, 1);
  c.print("        ----- Press any key to go to the wires menu -----");
  ui::waitKey(c);
  // The wires menu runs inside this call, and its own result becomes the result of the calculation
  // step.
  return wiresCommand(program);
}

void showCalculationFailed(Program& program) {
  ui::Console& c = program.console;
  c.normal();
  c.screen.clear();
  c.colour(ui::kWarningColour);
  c.printAt(10, 5, "The currents of this antenna cannot be calculated: its dimensions or");
  c.printAt(11, 5, "loads lie beyond the range of the numbers the calculation uses.");
  c.normal();
  c.at(16, 1);
  ui::pressAnyKey(c, 8, ui::key_prompt::kReturnToMainMenu);
}

// OpenBLAS, which factorises every system, cannot be used (not installed, or no room
// for it under an address-space limit): said as it is, in lines of 70 columns at most.
void showSolverUnavailable(Program& program, const std::string& problem) {
  ui::Console& c = program.console;
  c.normal();
  c.screen.clear();
  c.colour(ui::kWarningColour);
  c.printAt(10, 5, "The currents of this antenna cannot be calculated:");
  int row = 11;
  std::string line;
  std::size_t at = 0;
  // Word wrap over rows 11 to 14; text that needs more rows is dropped. The last word has no space
  // after it, so the search result is capped at the text's length, and end + 1 then ends the loop.
  while (at < problem.size() && row < 15) {
    const std::size_t end = std::min(problem.find(' ', at), problem.size());
    const std::string word = problem.substr(at, end - at);
    // The 1 is the joining space: a line of 66 characters and a word of 4 would make 71, so the
    // line is printed and the word starts the next one.
    if (!line.empty() && line.size() + 1 + word.size() > 70) {
      c.printAt(row++, 5, line);
      line.clear();
    }
    // A single word longer than a line is cut at 70 characters, not split.
    line += (line.empty() ? "" : " ") + word.substr(0, 70);
    at = end + 1;
  }
  if (!line.empty() && row < 15) c.printAt(row, 5, line + ".");
  c.normal();
  c.at(16, 1);
  ui::pressAnyKey(c, 8, 3);
}

void showResultsTooLarge(Program& program, const std::string& cause) {
  ui::Console& c = program.console;
  c.normal();
  c.screen.clear();
  c.colour(ui::kWarningColour);
  c.printAt(10, 5, "The results of this antenna do not fit the numbers the calculation uses:");
  c.printAt(11, 5, cause + ".");
  c.normal();
  c.at(16, 1);
  ui::pressAnyKey(c, 8, ui::key_prompt::kReturnToMainMenu);
}

bool enoughMemoryForFill(Program& program) {
  const auto& d = program.description;
  const std::int64_t need = solver::fillMemoryNeed(
      static_cast<int>(d.wires.size()), d.pulseCount, static_cast<int>(d.sources.size()),
      d.groundType != description::GroundType::FreeSpace);
  const std::int64_t available = platform::freeMemory();
  if (available >= need) {
    // Keeps the lowest free memory seen so far, with 0 meaning that none has been noted yet.
    if (program.state.startFreeMemory == 0 || available < program.state.startFreeMemory) {
      program.state.startFreeMemory = available;
    }
    return true;
  }
  ui::MessageArgs args;
  // The message gets the shortfall, not the total: a need of 50 MB with 30 MB free gives 20 MB.
  args.required = need - available;
  ui::showMessage(program.console, program.files, ui::Message::kNoRamForAntenna, args);
  return false;
}

bool fillMatrix(Program& program) {
  ui::Console& c = program.console;
  c.normal();
  c.screen.clear();
  showFrequency(program);
  ui::ProgressScreen screen(c, monochrome(program));
  screen.begin("Calculating self and mutual Z at all pulses. . .");
  const solver::FillInputs inputs{program.layout, program.description, program.frequency,
                                  program.state.closeWireConst};
  // An abort leaves the state at NothingValid, so a partly filled matrix is never solved and the
  // next call fills it from the start.
  if (solver::fillImpedanceMatrix(inputs, program.matrix, screen.callbacks()) !=
      solver::CalcOutcome::Done) {
    return false;
  }
  program.state.zCalcSeconds = static_cast<float>(screen.elapsed());
  c.normal();
  c.printAt(1, 1, "Z Calculation time: " + ui::timeText(program.state.zCalcSeconds));
  // Set before the solve begins, so that a solve broken off later does not cost another fill.
  program.state.calcState = CalcState::MatrixValid;
  return true;
}

bool solveMatrix(Program& program, bool filledNow) {
  ui::Console& c = program.console;
  c.normal();
  c.screen.clear();
  // The screen has just been cleared, so the fill time is printed again, but only if the fill
  // belongs to this run.
  if (filledNow) {
    c.printAt(1, 1, "Z Calculation time: " + ui::timeText(program.state.zCalcSeconds));
    showFrequency(program);
  }
  ui::ProgressScreen screen(c, monochrome(program));
  screen.begin("Calculating current at each pulse. . .");
  // The interactive program's systems are small: one BLAS thread, where OpenBLAS is used.
  if (!solver::solvedWithoutBlas(program.layout.pulseCount)) solver::setBlasThreads(1);
  const solver::SolveInputs inputs{program.layout, program.matrix, program.frequency};
  if (solver::solveCurrents(inputs, program.description, program.solution, program.solverWorkspace,
                            screen.callbacks()) != solver::CalcOutcome::Done) {
    return false;
  }
  // Asked before the finite test, because a failure there sets the state to NothingValid and the
  // matrix would have to be filled again.
  if (const std::string problem = solver::factorisationProblem(program.layout.pulseCount);
      !problem.empty()) {
    // The matrix stays: only its solution is missing.
    program.solution = {};
    showSolverUnavailable(program, problem);
    return false;
  }
  if (!solver::solutionFinite(program.solution)) {
    // A singular system, or values far outside any real antenna (a diameter of 1e20 m,
    // a source of -3E38 V) that no single holds.
    program.solution = {};
    program.state.calcState = CalcState::NothingValid;
    if (const std::string cause = solver::largeSourceCause(program.description); !cause.empty()) {
      showResultsTooLarge(program, cause);
    } else {
      showCalculationFailed(program);
    }
    return false;
  }
  // Finite currents can still give results out of range, so this second test follows. Here too the
  // solution is emptied and the state reset, which keeps later steps from taking the values as
  // valid.
  if (const std::string cause = solver::solutionRangeProblem(program.description, program.solution);
      !cause.empty()) {
    program.solution = {};
    program.state.calcState = CalcState::NothingValid;
    showResultsTooLarge(program, cause);
    return false;
  }
  program.state.iCalcSeconds = static_cast<float>(screen.elapsed());
  c.normal();
  c.printAt(2, 1, "I Calculation time: " + ui::timeText(program.state.iCalcSeconds));
  // Sampled again while the matrix and the solution are both held, since free memory may now be
  // lower than before the fill.
  if (program.state.startFreeMemory == 0 ||
      platform::freeMemory() < program.state.startFreeMemory) {
    program.state.startFreeMemory = platform::freeMemory();
  }
  program.state.calcState = CalcState::CurrentsValid;
  return true;
}

}  // namespace

std::optional<After> calculateCurrents(Program& program, const std::string& command) {
  auto& s = program.state;
  // Done even when the currents are still valid and the next line returns at once.
  program.applyFrequencyAndUnits();
  if (s.calcState <= CalcState::CurrentsValid) return std::nullopt;
  if (s.zebuReturn != 0) {
    // Resumed after a large-model run that did not deliver the currents: handing over
    // again would only repeat it.
    const std::string currents = s.zebuTempBase + ".I";
    ui::MessageArgs args;
    args.text = currents;
    // A currents file that exists but did not bring the state to CurrentsValid is reported as
    // defective, a missing one as not found.
    args.status = program.files.exists(currents) == 0 ? platform::file_status::kDefective
                                                      : platform::file_status::kNotFound;
    args.alreadyChecked = true;
    ui::showMessage(program.console, program.files, ui::Message::kZebuFilesUnreadable, args);
    return After::RedrawAll;
  }
  // Comes before the wire and memory tests, which therefore apply only to models calculated in
  // memory.
  if (s.zebuInUse(program.description.pulseCount)) return handOverToZebu(program, command);
  if (auto problem = unusableWire(program.description)) return sendToWiresMenu(program, *problem);

  // A state carried over from elsewhere (a restart) without a matrix in memory.
  if (program.matrix.size != program.description.pulseCount) s.calcState = CalcState::NothingValid;
  bool filledNow = false;
  if (s.calcState == CalcState::NothingValid) {
    if (!enoughMemoryForFill(program)) return After::RedrawAll;
    if (!fillMatrix(program)) return After::RedrawAll;
    filledNow = true;
  }
  if (!solveMatrix(program, filledNow)) return After::RedrawAll;
  return std::nullopt;
}

}  // namespace tarvo::shell
