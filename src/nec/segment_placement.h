#pragma once
// Where a NEC segment goes in TARVO's pulse layout, and back. A NEC source or load sits at
// the centre of a segment; TARVO's pulses are centred on the segment junctions, so a
// segment centre lies exactly between two pulses. The rule that picks one:
// - a segment touching a wire end that is joined to another wire or to the ground takes
//   the pulse at that end (end 1 first);
// - any other segment takes the pulse at its junction towards end 1, or towards end 2
//   when only end 2 of the wire is joined;
// - when that junction is an open wire end, the segment's other junction.
// The position stored is the junction's percent from end 1 (segment j of n: 100 j / n).
#include <optional>

#include "description/antenna_description.h"
#include "solver/pulse_layout.h"

namespace tarvo::nec {

struct SegmentPlacement {
  int pulse = 0;       // the pulse, or a placement code (below 1) when none fits
  float position = 0;  // percent from end 1 of the wire
};

// Wire 1-based, segment 1..segments of that wire.
SegmentPlacement placeSegment(const description::AntennaDescription& d,
                              const solver::PulseLayout& layout, int wire, int segment);

// +1 when the current of the pulse runs along the wire (end 1 to end 2) where it crosses
// it, -1 when against it: a junction pulse of two wires that meet end 1 to end 1 or end 2
// to end 2 runs along the later wire, which owns it, so against the earlier one. A source
// NEC puts on that wire's segment drives the pulse with the opposite sign.
int pulseSense(const solver::PulseLayout& layout, int pulse, int wire);

struct WireSegment {
  int wire = 0;     // 1-based
  int segment = 0;  // 1-based within the wire
};

// The wire and segment whose placement is `pulse`, looked for on `specifiedWire` first,
// then on the wire that owns the pulse, then at the ends of every wire; nothing when no
// segment maps onto that pulse (a pulse one junction from the end of a wire joined at
// both ends).
std::optional<WireSegment> segmentForPulse(const description::AntennaDescription& d,
                                           const solver::PulseLayout& layout, int pulse,
                                           int specifiedWire);

}  // namespace tarvo::nec
