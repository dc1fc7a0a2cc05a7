// The `tarvo` command: the commands that run without a screen (run, optimize, import-nec,
// export-nec, config, --help, --version) are carried out here; anything else starts the
// interactive program `tarvo-screen` beside this executable with the same arguments,
// environment and directory. This executable does not load the screen libraries, so a
// batch run starts as fast as a small program does.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace {

std::filesystem::path screenProgram() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return (error ? std::filesystem::path(".") : self.parent_path()) / "tarvo-screen";
}

}  // namespace

int main(int argc, char** argv) {
  try {
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (const auto status = tarvo::cli::runCommand(
            arguments, error ? std::filesystem::path(".") : here, std::cout, std::cerr)) {
      return *status;
    }
  } catch (const std::bad_alloc&) {
    // A need the checks before the calculation did not foresee: a message, never an abort.
    std::cerr << "tarvo: out of memory\n";
    return 1;
  }
  const std::string program = screenProgram().string();
  execv(program.c_str(), argv);
  std::cerr << "tarvo: cannot start the interactive program " << program << ": "
            << std::strerror(errno) << "\n";
  return 1;
}
