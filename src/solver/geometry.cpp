/*
 * Finds what the ends of each wire touch and marks wires that have no length, repeat an earlier
 * wire or lie in or under the ground. checkGeometry indexes the wire ends by point, then walks the
 * wires in order, writing statuses into the description and texts into its result.
 * firstUnusableWire reads those statuses, so it has to run after checkGeometry; groundPlaneClear
 * goes by coordinates and ground type alone.
 */
#include "solver/geometry.h"

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "solver/end_point_key.h"

namespace tarvo::solver {

using description::AntennaDescription;
using description::Point3;
using description::Wire;
using description::WireStatus;

namespace {

constexpr std::size_t kEndTextWidth = 5;

const Point3& endOf(const Wire& wire, int end) { return end == 1 ? wire.end1 : wire.end2; }

std::string& textOf(std::vector<EndConnections>& ends, std::size_t wire, int end) {
  return ends[wire][static_cast<std::size_t>(end - 1)];
}

// Below the ground, or lying in its plane.
bool inGroundPlane(const Wire& wire) {
  // A wire with one end at z = 0 and the other above is merely grounded there and does not count.
  return wire.end1.z < 0 || wire.end2.z < 0 || (wire.end1.z == 0 && wire.end2.z == 0);
}

std::string connectionText(std::size_t wireNumber, int end) {
  return "W" + std::to_string(wireNumber) + "E" + std::to_string(end);
}

// Exactly 5 characters: padded on the left, or its last 5 characters.
std::string fitEndText(const std::string& text) {
  // W2E1 gains one blank in front, W123E1 becomes 123E1, and an empty text turns into five blanks.
  if (text.size() < kEndTextWidth) return std::string(kEndTextWidth - text.size(), ' ') + text;
  return text.substr(text.size() - kEndTextWidth);
}

}  // namespace

std::vector<EndConnections> checkGeometry(AntennaDescription& d) {
  const bool freeSpace = d.groundType == description::GroundType::FreeSpace;
  std::vector<EndConnections> ends(d.wires.size(), EndConnections{"", ""});
  // Looked up rather than searched, so a deck of thousands of wires is checked quickly:
  // the ends at each point in wire then end order, and the wires seen so far by their
  // two ends.
  std::map<EndPointKey, std::vector<std::pair<std::size_t, int>>> endsAt;
  for (std::size_t o = 0; o < d.wires.size(); ++o) {
    for (int r = 1; r <= 2; ++r) {
      if (const auto key = endPointKey(endOf(d.wires[o], r))) endsAt[*key].push_back({o, r});
    }
  }
  std::set<std::pair<EndPointKey, EndPointKey>> earlierWires;

  for (std::size_t w = 0; w < d.wires.size(); ++w) {
    Wire& wire = d.wires[w];
    // Clears the fault of a previous run, so a wire whose ends were since corrected can become
    // good again.
    if (isWireFault(wire.status)) wire.status = WireStatus::Good;

    if (wire.end1 == wire.end2) {
      wire.status = WireStatus::ZeroLength;
      ends[w] = {"0 Len", "0 Len"};
    } else if (!freeSpace && inGroundPlane(wire)) {
      wire.status = WireStatus::InGroundPlane;
      ends[w] = {"In GP", "In GP"};
    }

    const auto key1 = endPointKey(wire.end1), key2 = endPointKey(wire.end2);
    // Replaces In GP but leaves a zero-length wire as it is. The lookup comes before the insert,
    // so a wire does not match itself and the first of several equal wires keeps its status.
    if (wire.status != WireStatus::ZeroLength && key1 && key2 &&
        earlierWires.count({*key1, *key2}) != 0) {
      wire.status = WireStatus::Duplicate;
      ends[w] = {" DUP ", " DUP "};
    }
    if (key1 && key2) earlierWires.insert({*key1, *key2});

    for (int b = 1; b <= 2; ++b) {
      if (!textOf(ends, w, b).empty()) continue;
      const Point3& end = endOf(wire, b);
      // Tested before the connections, so ground takes precedence over a wire meeting this end.
      if (!freeSpace && end.z == 0) {
        textOf(ends, w, b) = "    G";
        continue;
      }
      const auto key = endPointKey(end);
      if (!key) continue;
      // The first end of another wire at this point.
      for (const auto& [o, r] : endsAt[*key]) {
        if (o == w) continue;
        textOf(ends, w, b) = connectionText(o + 1, r);
        // Fills the partner too unless it already has a text. With end 1 of wires 1, 2 and 3 at
        // one point above ground, wire 1 gets W2E1, wire 2 gets W1E1 from here, and wire 3 later
        // finds W1E1.
        if (textOf(ends, o, r).empty()) textOf(ends, o, r) = connectionText(w + 1, b);
        break;
      }
    }
  }

  for (EndConnections& wireEnds : ends) {
    for (std::string& text : wireEnds) text = fitEndText(text);
  }
  return ends;
}

bool groundPlaneClear(const AntennaDescription& d) {
  if (d.groundType == description::GroundType::FreeSpace) return true;
  for (const Wire& wire : d.wires) {
    if (inGroundPlane(wire)) return false;
  }
  return true;
}

UnusableWire firstUnusableWire(const description::AntennaDescription& d) {
  for (std::size_t w = 0; w < d.wires.size(); ++w) {
    const auto& wire = d.wires[w];
    WireProblem problem = WireProblem::None;
    // The negated comparison below also catches a NaN diameter. Lying in the ground plane is not
    // by itself a problem here.
    if (wire.status == WireStatus::ZeroLength)
      problem = WireProblem::ZeroLength;
    else if (wire.status == WireStatus::Duplicate)
      problem = WireProblem::Duplicate;
    else if (!(wire.diameter > 0) || !std::isfinite(wire.diameter))
      problem = WireProblem::NoDiameter;
    if (problem != WireProblem::None) return {static_cast<int>(w + 1), problem};
  }
  return {};
}

}  // namespace tarvo::solver
