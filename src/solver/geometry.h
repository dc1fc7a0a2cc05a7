#pragma once
// The geometry check: end-connection texts and status of every wire.
#include "description/antenna_description.h"

namespace tarvo::solver {

// Writes `endConnection` and `status` of every wire.
void checkGeometry(description::AntennaDescription& d);

// True when no wire lies below or on a ground plane (always true in free space).
bool groundPlaneClear(const description::AntennaDescription& d);

// A wire the matrix fill cannot work with (it would divide by its zero length or
// diameter); a file may hold wires the wires editor would have refused.
enum class WireProblem { None, ZeroLength, Duplicate, NoDiameter };
struct UnusableWire {
  int wire = 0;  // 1-based; 0 with WireProblem::None
  WireProblem problem = WireProblem::None;
};
// The first such wire, from the statuses `checkGeometry` wrote and the diameters.
UnusableWire firstUnusableWire(const description::AntennaDescription& d);

}  // namespace tarvo::solver
