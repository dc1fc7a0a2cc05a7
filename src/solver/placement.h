#pragma once
// Placing sources and loads on pulses, and the actual wire and percent of a pulse.
#include "description/antenna_description.h"
#include "solver/pulse_layout.h"

namespace tarvo::solver {

inline constexpr int kNoSuchPulse = -1;
inline constexpr int kOpenWireEnd = -2;
inline constexpr int kAmbiguous = -3;

// Pulse of a placement (wire number, percent or pulse number), or one of the codes above.
int placeOnPulse(const description::AntennaDescription& d, const PulseLayout& layout,
                 int wireNumber, float position);

struct PlacementFlags {
  bool sourceUnplaced = false;
  bool loadUnplaced = false;
};

// Places every source and load (their `pulse`, `actualWire`, `actualPosition`); an item
// that cannot be placed gets a pulse below 1 and keeps its previous actual placement.
PlacementFlags placeAll(description::AntennaDescription& d, const PulseLayout& layout);

struct ActualPlacement {
  bool shown = false;  // false when the pulse belongs to no wire
  int wire = 0;
  float position = 0;
};

// Not shown for a pulse outside 1..N.
ActualPlacement actualPlacement(const description::AntennaDescription& d, const PulseLayout& layout,
                                int pulse, int specifiedWire);

// Sets `duplicate` of every source that shares its pulse with an earlier source; true
// when there was any.
bool markDuplicateSources(description::AntennaDescription& d);

}  // namespace tarvo::solver
