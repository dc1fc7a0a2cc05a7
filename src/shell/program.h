#pragma once
// Everything that lives from start-up to exit, in one object: the backend, the files of
// the program's current directory, the description and its derived values, the pulse
// layout, the configuration and the program state.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "charts/sweep_data.h"
#include "description/antenna_description.h"
#include "description/derived_values.h"
#include "editor/item_editor_state.h"
#include "farfield/pattern_analysis.h"
#include "farfield/trace_store.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "plot/antenna_view_state.h"
#include "screens/backend.h"
#include "shell/config.h"
#include "shell/exchange_claim.h"
#include "shell/hand_over_record.h"
#include "shell/program_state.h"
#include "solver/current_solution.h"
#include "solver/impedance_matrix.h"
#include "solver/pulse_layout.h"
#include "ui/console.h"

namespace tarvo::shell {

struct ProgramOptions {
  std::string commandLine;      // the arguments after the program's own options
  bool terminalChosen = false;  // the user asked for the terminal (no graphics notice)
  // The large-model program when VDZBF is not set (main: `tarvo-zebu` beside `tarvo`).
  std::string defaultZebuProgram = "ZEBU.EXE";
  // An end request that came while the large-model program ran: the restarted program
  // takes back what it can and then ends as the request says, without waiting for keys.
  std::optional<platform::EndRequest::Reason> endAtStart{};
  // The large-model exchange, kept by the launcher from a hand-over to the restarted
  // program; a program without one keeps its own.
  std::shared_ptr<ExchangeClaim> exchange{};
};

struct Program {
  Program(platform::Backend& backend, std::filesystem::path currentDirectory,
          platform::Environment environment, ProgramOptions options);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  platform::Backend& backend;
  platform::Environment environment;
  platform::Files files;
  platform::Printer printer;
  ProgramOptions options;
  ui::Console console;

  description::AntennaDescription description;
  description::FrequencyValues frequency;
  description::UnitFactors units;
  description::ComputedRange range;
  solver::PulseLayout layout;
  solver::ImpedanceMatrix matrix;
  solver::CurrentSolution solution;
  solver::SolverWorkspace solverWorkspace;
  farfield::TraceStore traces;
  farfield::PatternAnalysis analysis;
  editor::ItemEditorState editor;
  plot::AntennaViewState antennaView;
  // What the last sweep calculated, for its summary and charts (FS menu, SU).
  charts::SweepData lastSweep;

  Cfg cfg;
  CfgWorking cfgWorking;
  StoredRecord1 storedRecord1;  // record 1 as the configuration file holds it
  HandOverRecord handOver;
  ProgramState state;
  std::shared_ptr<ExchangeClaim> exchange;

  // Applies the working frequency and the units to the derived values.
  void applyFrequencyAndUnits();
  // Every change of the working frequency goes through here, so that the wavelength, omega,
  // wave number and the wavelength unit never stay those of an earlier frequency.
  void setWorkingFrequency(float frequencyMHz);
  // Rebuilds the pulse layout and places sources and loads again.
  void rebuildLayout();
  // Takes the paths from the configuration and builds the file names made from them
  // (the LAST file, the large-model program's temporary files).
  void applyConfiguredPaths();
  // Sets the screen mode, its size and the highlight colour.
  void setScreenMode(int mode);
  // Background 0 on a monochrome monitor, else the configured one; highlight colour.
  void applyMonitorType();
};

struct RunResult {
  int exitCode = 0;
  bool farewell = false;  // the farewell line was shown: repeat it on the terminal
  // The program ended for a hand-over: run `zebuProgram` (absolute path) with the
  // absolute Zebu stem as its one argument, then start again with "ZB".
  bool handOver = false;
  std::string zebuProgram;
  std::string zebuStem;
};

// Start-up, the main loop and the end. Returns when the program ends.
RunResult runProgram(Program& program);

inline constexpr const char* kFarewell = "    Thanks for choosing TARVO! ";

}  // namespace tarvo::shell
