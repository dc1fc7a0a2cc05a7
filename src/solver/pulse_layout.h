#pragma once
// The discretisation the solver works on: wires cut into segments, current pulses centred
// on segment junctions (with an extra pulse at each end joined to another wire or the
// ground), and the integration points. Wire ends are compared exactly.
#include <array>
#include <vector>

#include "description/antenna_description.h"

namespace tarvo::solver {

using description::Point3;

struct Pulse {
  int wire = 0;       // owning wire, 1-based
  int halfWire1 = 0;  // signed wire of the first half (towards lower point indices)
  int halfWire2 = 0;  // signed wire of the second half
  int kind = 0;       // 0..4, see buildPulseLayout
};

// A ground pulse: the pulse at a wire end on a ground plane, whose second half is the
// image of its first (its two halves are the same wire with opposite signs).
inline bool isGroundPulse(const Pulse& pulse) { return pulse.halfWire1 + pulse.halfWire2 == 0; }

// A point or vector of the layout computed in double precision.
struct PointD {
  double x = 0, y = 0, z = 0;
};

struct PulseLayout {
  int pulseCount = 0;
  // 1-based containers: index 0 is unused so that numbers read as in the tables.
  std::vector<Pulse> pulses;                      // 1..N
  std::vector<Point3> points;                     // 1..2*wires + sum(segments + 1)
  std::vector<Point3> unitVector;                 // per wire 1..W
  std::vector<float> segmentLength;               // per wire 1..W
  std::vector<std::array<int, 2>> endPulse;       // per wire 1..W, ends 0 (end 1), 1 (end 2)
  std::vector<std::array<int, 2>> junctionOwner;  // per wire 1..W
  // Per wire 1..W, ends 1 and 2: 0 open, -e on the ground, -g / +g joined to the same /
  // the other end of the earlier wire g.
  std::vector<std::array<int, 2>> connection;

  // Point number of the centre of pulse p.
  int centrePoint(int p) const { return 2 * pulses[p].wire + p - 1; }
};

// The layout's points, unit vectors and segment lengths computed again in double
// precision from the same wire ends (the large-model program: with thousands of segments
// single-precision points are too coarse to tell a stretch's end from its neighbourhood).
struct DoubleGeometry {
  std::vector<PointD> points;         // 1-based, as `points`
  std::vector<PointD> unitVector;     // per wire 1..W
  std::vector<double> segmentLength;  // per wire 1..W
};
DoubleGeometry doubleGeometry(const description::AntennaDescription& d, const PulseLayout& layout);

// Builds the layout for the description's ground type; sets wires with fewer than one
// segment to one segment and stores the pulse count in the description.
PulseLayout buildPulseLayout(description::AntennaDescription& d);

}  // namespace tarvo::solver
