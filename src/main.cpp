// The interactive program `tarvo-screen`: picks a backend (window, or terminal), builds
// the program in the current directory and runs it, with the large-model program between
// a hand-over and the restart. `tarvo` (command_main.cpp) carries out the commands without
// a screen and starts this program for everything else.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "launcher/large_model_launcher.h"
#include "platform/environment.h"
#include "screens/backend.h"
#include "shell/program.h"

namespace {

struct CommandLine {
  bool terminal = false;
  bool window = false;
  std::string rest;  // the arguments after the program's own options, joined by blanks
};

CommandLine parseCommandLine(int argc, char** argv) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--terminal") {
      line.terminal = true;
    } else if (argument == "--window") {
      line.window = true;
    } else {
      if (!line.rest.empty()) line.rest += ' ';
      line.rest += argument;
    }
  }
  return line;
}

// The large-model program when VDZBF does not name one: `tarvo-zebu` beside this
// executable.
std::string defaultLargeModelProgram() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "tarvo-zebu";
  return (self.parent_path() / "tarvo-zebu").string();
}

bool displayAvailable() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

}  // namespace

int main(int argc, char** argv) {
  const CommandLine line = parseCommandLine(argc, argv);
  if (line.terminal && line.window) {
    std::cerr << "tarvo: choose either --terminal or --window.\n";
    return 2;
  }
  std::string error;
  std::unique_ptr<tarvo::platform::Backend> backend;
  bool terminalChosen = line.terminal;
  if (line.window || (!line.terminal && displayAvailable())) {
    backend = tarvo::platform::makeWindowBackend(error);
    if (!backend && line.window) {
      std::cerr << "tarvo: cannot open the window: " << error << "\n";
      return 1;
    }
    if (!backend) std::cerr << "tarvo: no window (" << error << "); using the terminal.\n";
  }
  if (!backend) {
    std::string terminalError;
    backend = tarvo::platform::makeTerminalBackend(terminalError);
    if (!backend) {
      std::cerr << "tarvo: " << terminalError << "\n";
      return 1;
    }
    terminalChosen = true;
  }

  std::error_code cwdError;
  const std::filesystem::path directory = std::filesystem::current_path(cwdError);
  if (cwdError) {
    std::cerr << "tarvo: cannot read the current directory: " << cwdError.message() << "\n";
    return 1;
  }
  tarvo::shell::RunResult result;
  try {
    tarvo::shell::ProgramOptions options{line.rest, terminalChosen, defaultLargeModelProgram()};
    result = tarvo::launcher::runSessions(*backend, directory,
                                          tarvo::platform::Environment::fromProcess(), options);
  } catch (const std::bad_alloc&) {
    backend->shutdown();
    std::cerr << "tarvo: out of memory\n";
    return 1;
  } catch (const std::exception& failure) {
    // An unexpected failure ends the program, but never leaves the terminal raw.
    backend->shutdown();
    std::cerr << "tarvo: " << failure.what() << "\n";
    return 1;
  }
  backend->shutdown();
  if (result.farewell) std::cout << "\n\n" << tarvo::shell::kFarewell << "\n\n\n" << std::flush;
  return result.exitCode;
}
