/*
 * Converts between NEC segments and pulses in both directions. placeSegment lists the candidate
 * junctions of a segment in order of preference and takes the first that yields a real pulse.
 * segmentForPulse works backwards by proposing likely segments and running each through
 * placeSegment, so a segment it returns always maps forward to the same pulse. Nothing is stored
 * between calls.
 */
#include "nec/segment_placement.h"

#include <cmath>
#include <vector>

#include "solver/placement.h"

namespace tarvo::nec {

namespace {

float junctionPercent(int junction, int segments) {
  return static_cast<float>(100.0 * junction / segments);
}

int segmentsOf(const description::AntennaDescription& d, int wire) {
  return d.wires[static_cast<std::size_t>(wire - 1)].segments;
}

}  // namespace

SegmentPlacement placeSegment(const description::AntennaDescription& d,
                              const solver::PulseLayout& layout, int wire, int segment) {
  const int n = segmentsOf(d, wire);
  auto placeAt = [&](int junction) {
    const float position = junctionPercent(junction, n);
    return SegmentPlacement{solver::placeOnPulse(d, layout, wire, position), position};
  };
  // Probing 0 and 100 percent tells whether each end is joined: an end that gets any code other
  // than kOpenWireEnd counts as joined.
  const bool end1Joined = placeAt(0).pulse != solver::kOpenWireEnd;
  const bool end2Joined = placeAt(n).pulse != solver::kOpenWireEnd;
  std::vector<int> junctions;
  if (segment == 1 && end1Joined) junctions.push_back(0);
  if (segment == n && end2Joined) junctions.push_back(n);
  const bool towardsEnd2 = end2Joined && !end1Joined;
  junctions.push_back(towardsEnd2 ? segment : segment - 1);
  junctions.push_back(towardsEnd2 ? segment - 1 : segment);
  // Keeps the result for the preferred junction, so when no candidate has a pulse the caller gets
  // that junction's placement code and position.
  SegmentPlacement first;
  for (std::size_t i = 0; i < junctions.size(); ++i) {
    const SegmentPlacement placed = placeAt(junctions[i]);
    if (placed.pulse >= 1) return placed;
    if (i == 0) first = placed;
  }
  return first;
}

int pulseSense(const solver::PulseLayout& layout, int pulse, int wire) {
  const solver::Pulse& p = layout.pulses[static_cast<std::size_t>(pulse)];
  // A ground pulse carries -wire for its image half and +wire for the real one.
  if (p.halfWire1 == wire || p.halfWire2 == wire) return 1;
  return p.halfWire1 == -wire || p.halfWire2 == -wire ? -1 : 1;
}

std::optional<WireSegment> segmentForPulse(const description::AntennaDescription& d,
                                           const solver::PulseLayout& layout, int pulse,
                                           int specifiedWire) {
  const int wireCount = static_cast<int>(d.wires.size());
  auto tryWire = [&](int wire) -> std::optional<WireSegment> {
    if (wire < 1 || wire > wireCount) return std::nullopt;
    const int n = segmentsOf(d, wire);
    std::vector<int> segments;
    const solver::ActualPlacement actual = solver::actualPlacement(d, layout, pulse, wire);
    if (actual.shown && actual.wire == wire) {
      // Rounding absorbs the float error of the percentage: 37.5 on 8 segments gives junction 3,
      // so segments 4 and 3 are tried.
      const int junction = static_cast<int>(std::nearbyint(actual.position * n / 100.0f));
      segments = {junction + 1, junction};
    }
    segments.push_back(1);
    segments.push_back(n);
    for (int segment : segments) {
      // Junction 0 or n proposes a segment outside the wire, which is dropped here.
      if (segment < 1 || segment > n) continue;
      if (placeSegment(d, layout, wire, segment).pulse == pulse) return WireSegment{wire, segment};
    }
    return std::nullopt;
  };
  if (auto found = tryWire(specifiedWire)) return found;
  const solver::ActualPlacement owner = solver::actualPlacement(d, layout, pulse, 0);
  if (owner.shown) {
    if (auto found = tryWire(owner.wire)) return found;
  }
  for (int wire = 1; wire <= wireCount; ++wire) {
    if (auto found = tryWire(wire)) return found;
  }
  return std::nullopt;
}

}  // namespace tarvo::nec
