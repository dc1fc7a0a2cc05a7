#pragma once
// The one preparation of a description for a calculation, for every front end (the
// interactive program, the batch run, the NEC deck reader and writer, the large-model
// program): the geometry check, the pulse layout, sources and loads placed on their
// pulses, duplicate sources marked, and the checks that refuse what cannot be
// calculated, each found in one fixed order. A front end words the refusals its own way.
#include <vector>

#include "description/antenna_description.h"
#include "solver/geometry.h"
#include "solver/network_placement.h"
#include "solver/pulse_layout.h"

namespace tarvo::solver {

// The most pulses the program calculates itself; above, the large-model program (ZB).
inline constexpr int kMaxPulsesWithoutZebu = 127;
// The most pulses any calculation takes: the exchange and calculated-arrays files hold
// 16-bit lengths, and 8 N bytes fit up to 8191 pulses.
inline constexpr int kMaxPulses = 8191;

enum class Refusal {
  SourceUnplaced,    // a source is not on a current pulse of its wire
  LoadUnplaced,      // a load is not on a current pulse of its wire
  DuplicateSources,  // two sources on one pulse (the later ones are marked)
  NetworkUnusable,   // a network cannot be placed or calculated (Preparation::networkProblem)
  BelowGround,       // a wire lies on or below the ground plane
  UnusableWire,      // a wire of no length or diameter, or one repeating another
  NoPulses,
  TooManyPulses,
};

struct PreparationRules {
  int maxPulses = kMaxPulses;  // 0: no limit (a save, not a calculation)
  bool wiresChecked = true;    // refuse an unusable wire
  bool pulsesRequired = true;  // refuse an antenna without pulses
};

struct Preparation {
  std::vector<Refusal> refusals;  // in the order of the enumeration; empty: ready
  UnusableWire unusableWire;      // the first such wire, when refused for it
  NetworkProblem networkProblem;  // the first network refused, when any
  int pulseCount = 0;
  int maxPulses = 0;                     // the limit that was applied
  std::vector<EndConnections> wireEnds;  // what the geometry check found at the wire ends

  bool ready() const { return refusals.empty(); }
  bool refused(Refusal refusal) const;
};

// Checks the geometry (wire statuses and end connections), builds `layout`, places the sources
// and loads and (when all are placed) marks duplicate sources in `description`, places
// the networks' ports, then gathers the refusals.
Preparation prepareForCalculation(description::AntennaDescription& description, PulseLayout& layout,
                                  const PreparationRules& rules = {});

}  // namespace tarvo::solver
