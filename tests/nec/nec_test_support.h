#pragma once
// What the NEC tests share: the decks written for them, TARVO's own solution of a
// description, and nec2c run on a deck.
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "description/antenna_description.h"
#include "description/derived_values.h"
#include "solver/current_solution.h"
#include "solver/impedance_matrix.h"
#include "solver/placement.h"
#include "solver/pulse_layout.h"
#include "solver/result_tables.h"
#include "support/solved_antenna.h"
#include "support/temp_directory.h"

namespace tarvo::nec::testing {

inline std::string readDeckFile(const std::string& name) {
  std::ifstream in(std::string(NEC_TEST_DECKS) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline description::Wire wire(description::Point3 a, description::Point3 b, int segments,
                              float diameter = 0.001f) {
  description::Wire w;
  w.end1 = a;
  w.end2 = b;
  w.diameter = diameter;
  w.segments = segments;
  return w;
}

// The input impedance of source 1 as the built-in solver computes it.
inline std::complex<float> tarvoImpedance(description::AntennaDescription d) {
  const tarvo::testing::SolvedAntenna s = tarvo::testing::solveAntenna(std::move(d));
  const solver::PortValues v = solver::portValues(solver::PortKind::Source, 1, s.d, s.solution);
  return {v.resistance, v.reactance};
}

// The impedance nec2c prints for the first source of the deck; nothing when nec2c fails
// or prints none.
inline std::optional<std::complex<double>> nec2cImpedance(const std::string& deck) {
  const tarvo::testing::TempDirectory dir;
  const std::string input = (dir.path() / "deck.nec").string();
  const std::string output = (dir.path() / "deck.out").string();
  std::ofstream(input) << deck;
  const std::string command = "nec2c -i" + input + " -o" + output + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return std::nullopt;
  std::ifstream out(output);
  std::string line;
  while (std::getline(out, line)) {
    if (line.find("ANTENNA INPUT PARAMETERS") == std::string::npos) continue;
    for (int skip = 0; skip < 3 && std::getline(out, line); ++skip) {
    }
    std::istringstream fields(line);
    int tag = 0, segment = 0;
    double vr = 0, vi = 0, ir = 0, ii = 0, zr = 0, zi = 0;
    if (fields >> tag >> segment >> vr >> vi >> ir >> ii >> zr >> zi)
      return std::complex<double>(zr, zi);
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace tarvo::nec::testing
