#pragma once
// The commands of the command line that run without a screen (`run`, `import-nec`, `export-nec`,
// `config`,
// `--help`, `--version`). Anything else starts the interactive program as before.
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace tarvo::cli {

// The exit status of the command the arguments (without the program name) ask for, or
// nothing when they ask for the interactive program. Exit status 1 is bad input, 2 wrong
// usage. Relative file names are taken from `directory`.
std::optional<int> runCommand(const std::vector<std::string>& arguments,
                              const std::filesystem::path& directory, std::ostream& out,
                              std::ostream& err);

}  // namespace tarvo::cli
