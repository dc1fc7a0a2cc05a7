/*
 * Turns NEC decks into description files and runs the command on them with its output captured. A
 * test typically passes the result of deckAntenna to writeAntenna and then calls runIn on the same
 * directory. NEC_TEST_DECKS, the directory of the decks, has to be defined by the build.
 */
#pragma once
// The test antennas of the run tests, as description files, and the run command called
// in-process.
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "description/description_file.h"
#include "nec/deck_import.h"

namespace tarvo::cli {

// A file that cannot be opened gives an empty string, the same as an empty file.
inline std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline description::AntennaDescription deckAntenna(const std::string& name) {
  const std::string deck = fileText(std::string(NEC_TEST_DECKS) + "/" + name);
  return nec::importDeck(deck).description;
}

// Networks need a companion file of their own, which is not written here.
inline void writeAntenna(const std::string& path, description::AntennaDescription d) {
  const std::vector<std::uint8_t> bytes = description::encodeDescription(d, {});
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

struct RunOutcome {
  // Starts as -1 so that an outcome never filled in does not pass for success.
  int status = -1;
  std::string out, err;
};

inline RunOutcome runIn(const std::filesystem::path& directory,
                        std::vector<std::string> arguments) {
  // The command's name goes first, so callers give just what follows "tarvo run".
  arguments.insert(arguments.begin(), "run");
  std::ostringstream out, err;
  RunOutcome r;
  r.status = runCommand(arguments, directory, out, err).value_or(-1);
  r.out = out.str();
  r.err = err.str();
  return r;
}

}  // namespace tarvo::cli
