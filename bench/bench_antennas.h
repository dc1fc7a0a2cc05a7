#pragma once
// Pieces of the antennas the benchmarks time: thin wires at a wavelength of 1 m, centre
// voltage feeds.
#include "description/antenna_description.h"

namespace tarvo::bench {

inline constexpr float kFrequencyMHz = 299.7925f;  // a wavelength of 1 m

inline description::Wire wire(description::Point3 end1, description::Point3 end2, int segments) {
  description::Wire w;
  w.end1 = end1;
  w.end2 = end2;
  w.diameter = 0.0001f;
  w.segments = segments;
  return w;
}

// A 1 V source at the centre of the wire.
inline description::Source voltageSource(int wireNumber) {
  description::Source s;
  s.wireNumber = wireNumber;
  s.position = 50;
  s.type = 'V';
  s.amplitude = 1;
  return s;
}

// Reflector, driven element and director 10 m over real ground: 3 x 19 pulses.
inline description::AntennaDescription yagi() {
  description::AntennaDescription d;
  description::setNewDescriptionDefaults(d);
  d.groundType = description::GroundType::Real;
  d.frequencyMHz = kFrequencyMHz;
  d.wires = {wire({-0.26f, -0.2f, 10}, {0.26f, -0.2f, 10}, 20),
             wire({-0.24f, 0, 10}, {0.24f, 0, 10}, 20),
             wire({-0.22f, 0.15f, 10}, {0.22f, 0.15f, 10}, 20)};
  d.sources = {voltageSource(2)};
  d.loads.clear();
  return d;
}

// Reflector, driven element and director 10 m over real ground with no two wires of
// equal segment length: 44 + 42 + 41 = 127 pulses, the most without the large-model
// program.
inline description::AntennaDescription beamOverGround() {
  description::AntennaDescription d = yagi();
  d.wires = {wire({-0.26f, -0.2f, 10}, {0.26f, -0.2f, 10}, 45),
             wire({-0.24f, 0, 10}, {0.24f, 0, 10}, 43),
             wire({-0.22f, 0.15f, 10}, {0.22f, 0.15f, 10}, 42)};
  return d;
}

}  // namespace tarvo::bench
