/*
 * Turns a wire number and a percent, or a bare pulse number, into a pulse of the layout, and turns
 * a pulse back into the wire and percent to show. A junction pulse is kept with the later of the
 * joined wires, so a position beyond an earlier wire's own pulses is looked up among the wires
 * after it, and the way back undoes this when the earlier wire was named. placeAll runs both
 * directions for sources and loads; the marking of duplicates then compares the pulses it stored.
 */
#include "solver/placement.h"

#include <cmath>

namespace tarvo::solver {

using description::AntennaDescription;

namespace {

// Wires and ends count from 1; a result of 0 means the wire has no pulse at that end.
int endPulseOf(const PulseLayout& layout, int wire, int end) {
  return layout.endPulse[static_cast<std::size_t>(wire)][static_cast<std::size_t>(end - 1)];
}

const Pulse& pulseAt(const PulseLayout& layout, int p) {
  return layout.pulses[static_cast<std::size_t>(p)];
}

int halfOf(const Pulse& pulse, int half) { return half == 1 ? pulse.halfWire1 : pulse.halfWire2; }

// First and last pulse of a wire that has any (a one-segment wire may have an end
// pulse at one end only); 0 when it has none.
int firstPulseOf(const PulseLayout& layout, int wire) {
  const int end1 = endPulseOf(layout, wire, 1);
  return end1 != 0 ? end1 : endPulseOf(layout, wire, 2);
}
int lastPulseOf(const PulseLayout& layout, int wire) {
  const int end2 = endPulseOf(layout, wire, 2);
  return end2 != 0 ? end2 : endPulseOf(layout, wire, 1);
}

// 1 when the wire's first pulse is an interior one (its first half runs along the wire).
int interiorFirstOffset(const PulseLayout& layout, int wire) {
  const int first = endPulseOf(layout, wire, 1);
  return first >= 1 && pulseAt(layout, first).halfWire1 == wire ? 1 : 0;
}

// The pulse of a later wire joined to end b of wire w.
int junctionSearch(const AntennaDescription& d, const PulseLayout& layout, int w, int b) {
  // End b of wire w can meet either end of a later wire. Where equal ends meet, the wires run
  // against each other and the joined half holds -w; where unlike ends meet, it holds w.
  const int c = 3 - b;
  const int wireCount = static_cast<int>(d.wires.size());
  int found = 0;
  int candidates = 0;
  for (int i = w + 1; i <= wireCount; ++i) {
    const int sameEnd = endPulseOf(layout, i, b);
    if (sameEnd >= 1 && halfOf(pulseAt(layout, sameEnd), b) == -w) {
      found = sameEnd;
      ++candidates;
    }
    const int otherEnd = endPulseOf(layout, i, c);
    if (otherEnd >= 1 && halfOf(pulseAt(layout, otherEnd), c) == w) {
      found = otherEnd;
      ++candidates;
    }
  }
  // With two or more matches no single pulse can be named, so a code is returned instead of the
  // last one found.
  if (candidates == 0) return kOpenWireEnd;
  if (candidates > 1) return kAmbiguous;
  return found;
}

}  // namespace

int placeOnPulse(const AntennaDescription& d, const PulseLayout& layout, int wireNumber,
                 float position) {
  const int wireCount = static_cast<int>(d.wires.size());
  if (wireNumber == 0) {
    // The negated range also refuses NaN. A position such as 0.3 passes here but rounds to 0,
    // which the check after the rounding refuses.
    if (!(position > 0 && position <= static_cast<float>(layout.pulseCount))) return kNoSuchPulse;
    const int pulse = static_cast<int>(std::nearbyint(position));
    return pulse >= 1 ? pulse : kNoSuchPulse;
  }
  const int layoutWires = static_cast<int>(layout.endPulse.size()) - 1;
  if (wireNumber < 0 || wireNumber > wireCount || wireNumber > layoutWires) return kNoSuchPulse;
  if (std::isnan(position)) return kNoSuchPulse;

  const int w = wireNumber;
  const int segments = d.wires[static_cast<std::size_t>(w - 1)].segments;
  if (segments <= 1) {
    // One segment leaves no interior pulses, so the position only chooses an end: 49 means end 1,
    // 50 means end 2.
    const int end = position < 50 ? 1 : 2;
    const int pulse = endPulseOf(layout, w, end);
    return pulse != 0 ? pulse : junctionSearch(d, layout, w, end);
  }

  // With pulses 11 to 19 on 10 segments and an interior first pulse, 50 percent gives 11 - 1 + 5 =
  // 15. 0 percent gives 10 and 100 percent gives 20, both outside the wire's own pulses, so the
  // junction at that end is searched.
  const int first = endPulseOf(layout, w, 1);
  const int last = endPulseOf(layout, w, 2);
  // Kept in floating point until known to lie on the wire, so a wild position cannot
  // overflow the conversion.
  const double pulse = std::nearbyint(
      static_cast<double>(static_cast<float>(first - interiorFirstOffset(layout, w)) +
                          static_cast<float>(segments) * position / 100.0f));
  if (pulse < first) return junctionSearch(d, layout, w, 1);
  if (pulse > last) return junctionSearch(d, layout, w, 2);
  return static_cast<int>(pulse);
}

ActualPlacement actualPlacement(const AntennaDescription& d, const PulseLayout& layout, int pulse,
                                int specifiedWire) {
  ActualPlacement actual;
  if (pulse < 1 || pulse > layout.pulseCount) return actual;
  const int wireCount = static_cast<int>(d.wires.size());
  int owner = 0;
  for (int i = 1; i <= wireCount && owner == 0; ++i) {
    const int end1 = endPulseOf(layout, i, 1);
    const int end2 = endPulseOf(layout, i, 2);
    if (end1 == pulse || end2 == pulse || (end1 < pulse && pulse < end2)) owner = i;
  }
  if (owner == 0) return actual;
  actual.shown = true;

  const int s = specifiedWire;
  if (s != 0 && s != owner) {
    // A junction pulse of the later wire, named by the earlier wire: at its end 1 (0
    // percent) or end 2 (100 percent), told by how the joined half runs.
    const bool isFirst = pulse == firstPulseOf(layout, owner);
    const bool isLast = pulse == lastPulseOf(layout, owner);
    const int half1 = pulseAt(layout, pulse).halfWire1;
    const int half2 = pulseAt(layout, pulse).halfWire2;
    // The two matches junctionSearch accepts for end 1, read backwards; the next test does the
    // same for end 2.
    if ((isFirst && half1 == -s) || (isLast && half2 == s)) {
      actual.wire = s;
      actual.position = 0;
      return actual;
    }
    if ((isFirst && half1 == s) || (isLast && half2 == -s)) {
      actual.wire = s;
      actual.position = 100;
      return actual;
    }
  }

  actual.wire = owner;
  const int end1 = endPulseOf(layout, owner, 1);
  if (end1 == 0) {
    actual.position = 100;
  } else if (endPulseOf(layout, owner, 2) == 0) {
    actual.position = 0;
  } else {
    const int segments = d.wires[static_cast<std::size_t>(owner - 1)].segments;
    // The inverse of the formula in placeOnPulse: pulse 15 on 10 segments, with an interior first
    // pulse 11, gives (4 + 1) * 100 / 10 = 50 percent.
    actual.position = static_cast<float>(pulse - end1 + interiorFirstOffset(layout, owner)) *
                      100.0f / static_cast<float>(segments);
  }
  return actual;
}

PlacementFlags placeAll(AntennaDescription& d, const PulseLayout& layout) {
  PlacementFlags flags;
  auto place = [&](auto& item) {
    item.pulse = placeOnPulse(d, layout, item.wireNumber, item.position);
    const ActualPlacement actual = actualPlacement(d, layout, item.pulse, item.wireNumber);
    if (actual.shown) {
      item.actualWire = actual.wire;
      item.actualPosition = actual.position;
    }
    return item.pulse >= 1;
  };
  for (auto& source : d.sources) {
    if (!place(source)) flags.sourceUnplaced = true;
  }
  for (auto& load : d.loads) {
    if (!place(load)) flags.loadUnplaced = true;
  }
  return flags;
}

// Needs every source placed first: only the pulse values are compared, so two sources holding the
// same failure code would count as sharing. Pulses 5, 7, 5 mark the third source.
bool markDuplicateSources(AntennaDescription& d) {
  bool any = false;
  for (std::size_t i = 1; i < d.sources.size(); ++i) {
    bool shared = false;
    for (std::size_t j = 0; j < i && !shared; ++j)
      shared = d.sources[j].pulse == d.sources[i].pulse;
    d.sources[i].duplicate = shared ? 1 : 0;
    any = any || shared;
  }
  return any;
}

}  // namespace tarvo::solver
