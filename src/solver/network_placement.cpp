/*
 * Turns each network port's wire number and position into a pulse number, then decides whether the
 * networks can be calculated. The pulses are written into the description itself, where the later
 * network solution reads them. The sources must have their pulses before this runs, because ports
 * are compared with them. The first problem found is kept as a network number and a reason, which
 * a separate step turns into the full message.
 */
#include "solver/network_placement.h"

#include <cmath>
#include <complex>

#include "solver/placement.h"

namespace tarvo::solver {

using description::AntennaDescription;
using description::Network;
using description::NetworkEnd;
using description::NetworkKind;

namespace {

bool finite(std::complex<double> value) {
  return std::isfinite(value.real()) && std::isfinite(value.imag());
}

std::string wireText(const NetworkEnd& end) {
  // Wire number 0 means that the position itself is a pulse number, so 6.6 reads as "pulse 7".
  // Rounding needs a finite value; portProblem returns earlier for any other.
  if (end.wireNumber == 0) return "pulse " + std::to_string(std::lround(end.position));
  return "wire " + std::to_string(end.wireNumber);
}

// Why one port cannot be placed, or "".
std::string portProblem(const AntennaDescription& d, const NetworkEnd& end, int port) {
  const std::string name = "port " + std::to_string(port);
  // Wire 0 passes, as it addresses a pulse directly: with 3 wires, 0 to 3 are accepted and 4 is
  // refused.
  if (end.wireNumber < 0 || end.wireNumber > static_cast<int>(d.wires.size()))
    return name + " is on wire " + std::to_string(end.wireNumber) + ", which does not exist";
  if (!std::isfinite(end.position)) return name + " has no finite position";
  if (end.pulse >= 1) return {};
  if (end.wireNumber == 0) return name + " is on " + wireText(end) + ", which does not exist";
  return name + " is not on a current pulse of " + wireText(end);
}

bool onCurrentSource(const AntennaDescription& d, int pulse) {
  for (const description::Source& source : d.sources) {
    // Every type other than 'V' counts as a current source here.
    if (source.type != 'V' && source.pulse == pulse) return true;
  }
  return false;
}

// Why the network's values cannot be calculated, or "".
std::string valueProblem(const Network& network) {
  if (network.kind == NetworkKind::TransmissionLine) {
    const double z0 = network.characteristicImpedance;
    // A negative impedance passes: applyNetworks uses its magnitude and lets the sign reverse the
    // far end.
    if (!std::isfinite(z0) || z0 == 0.0) return "its characteristic impedance is 0 or not finite";
    // Length 0 is valid and makes lineAngle use the distance between the ports.
    if (!std::isfinite(network.lengthMetres) || network.lengthMetres < 0.0)
      return "its length is below 0 or not finite";
    if (!finite(network.shuntAdmittance1) || !finite(network.shuntAdmittance2))
      return "a shunt admittance is not finite";
    return {};
  }
  if (network.kind == NetworkKind::TwoPort) {
    if (!finite(network.y11) || !finite(network.y12) || !finite(network.y22))
      return "an admittance parameter is not finite";
    return {};
  }
  return "it is of no known kind";
}

}  // namespace

NetworkProblem placeNetworks(AntennaDescription& d, const PulseLayout& layout) {
  NetworkProblem problem;
  const auto note = [&problem](std::size_t index, std::string reason) {
    // Later reasons are dropped, so the loop can go on placing the remaining ports after a
    // problem.
    if (problem.found()) return;
    problem.network = static_cast<int>(index) + 1;
    problem.reason = std::move(reason);
  };
  for (std::size_t k = 0; k < d.networks.size(); ++k) {
    Network& network = d.networks[k];
    for (NetworkEnd* end : {&network.end1, &network.end2}) {
      // Keeps a wire number out of range or a position that is not finite away from placeOnPulse.
      const bool onWire = end->wireNumber >= 0 &&
                          end->wireNumber <= static_cast<int>(d.wires.size()) &&
                          std::isfinite(end->position);
      end->pulse = onWire ? placeOnPulse(d, layout, end->wireNumber, end->position) : kNoSuchPulse;
    }
    if (std::string reason = valueProblem(network); !reason.empty()) note(k, reason);
    if (std::string reason = portProblem(d, network.end1, 1); !reason.empty()) note(k, reason);
    if (std::string reason = portProblem(d, network.end2, 2); !reason.empty()) note(k, reason);
    // Two unplaced ports share kNoSuchPulse; the test for 1 or above keeps them from being
    // reported as one pulse.
    if (network.end1.pulse >= 1 && network.end1.pulse == network.end2.pulse)
      note(k, "both ports are on pulse " + std::to_string(network.end1.pulse));
    for (int port = 1; port <= 2; ++port) {
      const int pulse = port == 1 ? network.end1.pulse : network.end2.pulse;
      if (pulse >= 1 && onCurrentSource(d, pulse)) {
        note(k, "port " + std::to_string(port) + " is on the pulse of a current source" +
                    " (only a voltage source may feed a network)");
      }
    }
  }
  return problem;
}

std::string networkProblemText(const AntennaDescription& d, const NetworkProblem& problem) {
  if (!problem.found()) return {};
  // A number beyond the description's networks is worded as a two-port instead of reading past the
  // end.
  const auto index = static_cast<std::size_t>(problem.network - 1);
  const bool line =
      index < d.networks.size() && d.networks[index].kind == NetworkKind::TransmissionLine;
  return "network " + std::to_string(problem.network) +
         (line ? " (transmission line): " : " (two-port): ") + problem.reason;
}

}  // namespace tarvo::solver
