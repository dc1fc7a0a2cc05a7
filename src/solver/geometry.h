#pragma once
// The geometry check: end-connection texts and status of every wire.
#include <array>
#include <string>
#include <vector>

#include "description/antenna_description.h"

namespace tarvo::solver {

// What each end of a wire touches, 5 characters: "W2E1" (end 1 of wire 2), "    G" (the
// ground), "0 Len", "In GP" or " DUP " for a faulty wire, blanks for nothing.
using EndConnections = std::array<std::string, 2>;

// Writes the `status` of every wire and returns the end connections of every wire, in
// the description's order.
std::vector<EndConnections> checkGeometry(description::AntennaDescription& d);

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
