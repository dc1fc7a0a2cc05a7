/*
 * Takes one antenna through two separate solvers so that a test can compare impedances and powers.
 * Small builders make wires, sources and lines for a description; runWithNetworks passes it
 * through preparation, matrix fill and solution, each stage reading what the earlier ones left.
 * The deck for nec2c is written by hand in the test and must describe the same antenna. Neither
 * path asserts anything: a test checks solved() or the optional before it uses a figure.
 */
#pragma once
// What the network tests share: an antenna prepared, filled and solved as the program
// does it (the networks placed with the sources), and nec2c run on a deck written for
// the test, with the input impedance and the power budget it prints.
#include <complex>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "description/antenna_description.h"
#include "description/derived_values.h"
#include "solver/current_solution.h"
#include "solver/impedance_matrix.h"
#include "solver/preparation.h"
#include "solver/pulse_layout.h"
#include "solver/result_tables.h"
#include "support/temp_directory.h"

namespace tarvo::solver::testing {

struct NetworkRun {
  // As preparation left it, with the pulse numbers of sources and network ends filled in.
  description::AntennaDescription d;
  PulseLayout layout;
  Preparation preparation;
  ImpedanceMatrix matrix;
  CurrentSolution solution;
  CalcOutcome fill = CalcOutcome::Aborted, solve = CalcOutcome::Aborted;
  bool solved() const { return solve == CalcOutcome::Done && solution.valid(); }
  // `source` counts from 1. The figure means something only after solved().
  std::complex<double> impedance(int source = 1) const {
    const PortValues v = portValues(PortKind::Source, source, d, solution);
    return {v.resistance, v.reactance};
  }
};

inline NetworkRun runWithNetworks(description::AntennaDescription d) {
  NetworkRun run;
  run.preparation = prepareForCalculation(d, run.layout);
  // A refused antenna leaves fill and solve at Aborted, so solved() is false and `preparation`
  // keeps the reason.
  if (run.preparation.ready()) {
    const description::FrequencyValues frequency = description::frequencyValues(d.frequencyMHz);
    run.fill = fillImpedanceMatrix(FillInputs{run.layout, d, frequency}, run.matrix);
    SolverWorkspace workspace;
    run.solve =
        solveCurrents(SolveInputs{run.layout, run.matrix, frequency}, d, run.solution, workspace);
  }
  // Moved last, because the fill and the solution still read `d`.
  run.d = std::move(d);
  return run;
}

// Takes a diameter where a GW card takes the radius: 0.001 here is 0.0005 there.
inline description::Wire straightWire(description::Point3 a, description::Point3 b, int segments,
                                      float diameter = 0.001f) {
  description::Wire w;
  w.end1 = a;
  w.end2 = b;
  w.diameter = diameter;
  w.segments = segments;
  return w;
}

// `percent` runs from end 1: 50 on a first wire of 20 segments, free at both ends, is pulse 10.
// With wire 0 it is the pulse number itself.
inline description::Source voltageSource(int wire, float percent, float volts = 1) {
  description::Source s;
  s.wireNumber = wire;
  s.position = percent;
  s.type = 'V';
  s.amplitude = volts;
  return s;
}

// A negative z0 is a crossed line. Shunt admittances keep their defaults; a test that needs one
// sets it on the result.
inline description::Network line(int wire1, float percent1, int wire2, float percent2, double z0,
                                 double lengthMetres) {
  description::Network n;
  n.kind = description::NetworkKind::TransmissionLine;
  n.end1.wireNumber = wire1;
  n.end1.position = percent1;
  n.end2.wireNumber = wire2;
  n.end2.position = percent2;
  n.characteristicImpedance = z0;
  n.lengthMetres = lengthMetres;
  return n;
}

struct Nec2cResult {
  std::complex<double> impedance;  // of the first source
  double inputPower = 0, radiatedPower = 0, networkLoss = 0;
};

// nec2c's figures for `deck`; nothing when nec2c fails or prints no input parameters.
inline std::optional<Nec2cResult> runNec2c(const std::string& deck) {
  const tarvo::testing::TempDirectory dir;
  const std::string input = dir.file("deck.nec"), output = dir.file("deck.out");
  // The temporary stream closes at the end of this statement, so the deck is complete on disk
  // before nec2c reads it.
  std::ofstream(input) << deck;
  const std::string command = "nec2c -i" + input + " -o" + output + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return std::nullopt;
  std::ifstream out(output);
  std::string line;
  std::optional<Nec2cResult> result;
  const auto valueAfter = [](const std::string& text, const std::string& label) {
    return std::stod(text.substr(text.find(label) + label.size()));
  };
  while (std::getline(out, line)) {
    if (line.find("ANTENNA INPUT PARAMETERS") != std::string::npos) {
      // The third line after the heading is the first source's row; the two before it are passed
      // over.
      for (int skip = 0; skip < 3 && std::getline(out, line); ++skip) {
      }
      std::istringstream fields(line);
      int tag = 0, segment = 0;
      double vr = 0, vi = 0, ir = 0, ii = 0, zr = 0, zi = 0;
      if (!(fields >> tag >> segment >> vr >> vi >> ir >> ii >> zr >> zi)) return std::nullopt;
      result = Nec2cResult{{zr, zi}};
    } else if (result && line.find("INPUT POWER   =") != std::string::npos) {
      // stod skips the blanks after the sign and stops at the unit behind the number.
      result->inputPower = valueAfter(line, "=");
    } else if (result && line.find("RADIATED POWER=") != std::string::npos) {
      result->radiatedPower = valueAfter(line, "=");
    } else if (result && line.find("NETWORK LOSS  =") != std::string::npos) {
      result->networkLoss = valueAfter(line, "=");
    }
  }
  return result;
}

}  // namespace tarvo::solver::testing
