#pragma once
// Runs the program, and between a hand-over and the restart the large-model program: a
// child started directly (never through a shell) in the program's directory with the
// Zebu stem as its one argument. Its progress lines are shown on the same backend, so
// the window stays open; <ESC> stops it.
//
// Progress lines on the child's standard output: "progress <phase> <fraction>", phase one
// of fill, factor, solve, write and fraction 0 to 1. Other lines are ignored.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/environment.h"
#include "screens/backend.h"
#include "shell/program.h"

namespace tarvo::launcher {

struct ProgressLine {
  std::string phase;
  double fraction = 0;
};
// The progress line in `line`, or nothing for any other line.
std::optional<ProgressLine> parseProgressLine(const std::string& line);

// The time left in one phase from its progress lines: the time per fraction since the
// phase's first line (which already reports part of the phase done, e.g. a factorisation
// begun before its first report) times the fraction still to go. Nothing from the first
// line, nor while the fraction or the time has not moved on from it.
class PhaseEstimate {
 public:
  // A progress line at `seconds` on any clock that runs on through the phase.
  std::optional<double> add(double fraction, double seconds);

 private:
  bool first_ = true;
  double firstFraction_ = 0;
  double firstSeconds_ = 0;
};

struct ChildRun {
  bool started = false;
  bool stopped = false;  // <ESC>: the child was sent SIGTERM
  int exitCode = -1;     // the child's exit status, -1 when it did not exit normally
  int signal = 0;        // the signal that ended the child, 0 when it exited
  std::string error;     // why it could not be started
  // The window was closed or a signal came while the child ran.
  std::optional<platform::EndRequest::Reason> endRequest;
};

// Runs `program` with `stem` as its argument in `directory`, showing its progress until
// it ends. The child's standard error goes to stem + ".LOG".
ChildRun runLargeModelProgram(platform::Backend& backend, const std::string& program,
                              const std::string& stem, const std::filesystem::path& directory);

// Runs the program in `directory`; after each hand-over runs the large-model program and
// starts the program again with "ZB", until a run ends otherwise.
shell::RunResult runSessions(platform::Backend& backend, const std::filesystem::path& directory,
                             const platform::Environment& environment,
                             shell::ProgramOptions options);

}  // namespace tarvo::launcher
