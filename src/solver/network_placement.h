#pragma once
// Placing the ports of the networks (transmission lines and two-ports) on pulses, and
// the checks that refuse a network that cannot be calculated: a port on a missing wire
// or on no pulse, both ports on one pulse, a port on a current source's pulse, a line of
// no or no finite characteristic impedance, a length below 0 or not finite, an
// admittance that is not a finite number.
#include <string>

#include "description/antenna_description.h"
#include "solver/pulse_layout.h"

namespace tarvo::solver {

struct NetworkProblem {
  int network = 0;     // 1-based; 0: every network can be calculated
  std::string reason;  // "port 1 is not on a current pulse of wire 7", ...
  bool found() const { return network != 0; }
};

// Places both ports of every network (their `pulse`; below 1 when not placed) and
// returns the first problem found, in network order.
NetworkProblem placeNetworks(description::AntennaDescription& d, const PulseLayout& layout);

// "network 2 (transmission line): port 1 is not on a current pulse of wire 7".
std::string networkProblemText(const description::AntennaDescription& d,
                               const NetworkProblem& problem);

}  // namespace tarvo::solver
