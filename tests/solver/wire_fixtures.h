/*
 * Builds an antenna description from a ground letter and a list of wire ends with segment counts,
 * so a test spells out just the geometry it is about.
 */
#pragma once
// Small descriptions built wire by wire for the geometry and layout tests.
#include <initializer_list>

#include "description/antenna_description.h"

namespace tarvo::solver::testing {

struct WireSpec {
  description::Point3 end1, end2;
  int segments;
};

inline description::AntennaDescription describeWires(char groundType,
                                                     std::initializer_list<WireSpec> wires) {
  description::AntennaDescription d;
  d.groundType = description::groundTypeFromLetter(groundType);
  for (const WireSpec& spec : wires) {
    description::Wire wire;
    wire.end1 = spec.end1;
    wire.end2 = spec.end2;
    wire.diameter = 0.001f;
    wire.segments = spec.segments;
    d.wires.push_back(wire);
  }
  // Adds one source with default values; a test that cares where it sits has to set it.
  d.sources.resize(1);
  return d;
}

}  // namespace tarvo::solver::testing
