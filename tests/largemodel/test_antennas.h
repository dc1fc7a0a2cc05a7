#pragma once
// Antennas of the solver and shell tests gathered as one table, for comparing the
// large-model program with the built-in solver: free space and both grounds, thin and
// thick wires, junctions, ground pulses, loads of both forms, wire loss, both source
// types.
#include <string>
#include <vector>

#include "description/antenna_description.h"

namespace tarvo::largemodel::testing {
using namespace tarvo::solver;

struct NamedAntenna {
  std::string name;
  description::AntennaDescription description;
};

inline description::Wire wire(description::Point3 a, description::Point3 b, int segments,
                              float diameter = 0.001f) {
  description::Wire w;
  w.end1 = a;
  w.end2 = b;
  w.diameter = diameter;
  w.gauge = -1;
  w.segments = segments;
  return w;
}

inline description::Source source(int wireNumber, float position, char type = 'V',
                                  float amplitude = 1, float phaseDeg = 0) {
  description::Source s;
  s.wireNumber = wireNumber;
  s.position = position;
  s.type = type;
  s.amplitude = amplitude;
  s.phaseDeg = phaseDeg;
  return s;
}

inline description::Load load(int wireNumber, float position, float resistance, float reactance) {
  description::Load l;
  l.wireNumber = wireNumber;
  l.position = position;
  l.resistance = resistance;
  l.reactance = reactance;
  return l;
}

inline description::AntennaDescription antenna(char ground, float frequencyMHz,
                                               std::vector<description::Wire> wires,
                                               std::vector<description::Source> sources) {
  description::AntennaDescription d;
  description::setNewDescriptionDefaults(d);
  d.groundType = description::groundTypeFromLetter(ground);
  if (ground == 'F') d.media.clear();
  d.frequencyMHz = frequencyMHz;
  d.wires = std::move(wires);
  d.sources = std::move(sources);
  d.loads.clear();
  return d;
}

inline std::vector<NamedAntenna> comparisonAntennas() {
  std::vector<NamedAntenna> all;
  // The shell tests' azimuth dipole and the launcher's long vertical wire, cut to the
  // built-in solver's 127 pulses (at its 150 pulses the single-precision matrix alone
  // moves this high-impedance feed by 2e-3).
  all.push_back(
      {"azimuth dipole",
       antenna('F', 299.7925f, {wire({0, -0.24f, 0}, {0, 0.24f, 0}, 11)}, {source(1, 50)})});
  all.push_back({"long vertical wire",
                 antenna('F', 14.0f, {wire({0, 0, -7.5f}, {0, 0, 7.5f}, 101)}, {source(1, 50)})});
  // The physics tests' thin dipole and a thick one (close-wire kernel).
  all.push_back(
      {"thin dipole",
       antenna('F', 299.7925f, {wire({0, 0, 0.76f}, {0, 0, 1.24f}, 40, 1e-4f)}, {source(1, 50)})});
  all.push_back(
      {"thick dipole",
       antenna('F', 299.7925f, {wire({0, 0, 0.76f}, {0, 0, 1.24f}, 20, 0.02f)}, {source(1, 50)})});
  // A quarter-wave monopole fed at its ground pulse over perfect ground.
  all.push_back({"monopole", antenna('P', 299.7925f, {wire({0, 0, 0}, {0, 0, 0.25f}, 20, 1e-4f)},
                                     {source(1, 0)})});
  // An inverted V over real ground: two wires down from a junction (level pairs).
  all.push_back({"inverted V", antenna('R', 7.1f,
                                       {wire({-14, 0, 6}, {0, 0, 12}, 15, 0.002f),
                                        wire({0, 0, 12}, {14, 0, 6}, 15, 0.002f)},
                                       {source(1, 100)})});
  // A three-element Yagi over perfect ground with a current source on the reflector's
  // centre, R + jX loads, copper loss.
  {
    auto d = antenna('P', 28.5f,
                     {wire({-2.7f, 0, 10}, {2.7f, 0, 10}, 21, 0.012f),
                      wire({-2.55f, 1.8f, 10}, {2.55f, 1.8f, 10}, 21, 0.012f),
                      wire({-2.4f, 4.0f, 10}, {2.4f, 4.0f, 10}, 21, 0.012f)},
                     {source(2, 50), source(1, 50, 'I', 0.004f, -30)});
    d.loads = {load(3, 30, 20, -40), load(3, 70, 5, 12)};
    d.resistivity = description::kCopperResistivity;
    all.push_back({"Yagi with loads", d});
  }
  // A square loop with a Laplace load (series R-L) and a ground-mounted vertical beside it.
  {
    auto d = antenna('R', 50.0f,
                     {wire({0, 0, 1}, {1, 0, 1}, 6), wire({1, 0, 1}, {1, 0, 2}, 6),
                      wire({1, 0, 2}, {0, 0, 2}, 6), wire({0, 0, 2}, {0, 0, 1}, 6),
                      wire({3, 0, 0}, {3, 0, 1.4f}, 9, 0.004f)},
                     {source(1, 50), source(5, 0, 'V', 0.5f, 45)});
    d.loadForm = 'S';
    description::Load l = load(3, 50, 0, 0);
    l.numerator = {10, 2e-7f, 0, 0, 0, 0};
    l.denominator = {1, 0, 0, 0, 0, 0};
    d.loads = {l};
    all.push_back({"loop and vertical", d});
  }
  return all;
}

}  // namespace tarvo::largemodel::testing
