#pragma once
// Inserting, copying and deleting wires, with the wire numbers of sources and loads kept
// pointing at the same wires.
#include "description/antenna_description.h"
#include "description/derived_values.h"
#include "editor/item_editor_state.h"

namespace tarvo::editor {

// Counts are 16-bit in the description file: no list holds more items. A wire has at
// most segments + 1 pulses, so keeping the wires plus their segments within the same
// bound keeps the pulse count (and the memory of the pulse layout) within it too.
inline constexpr int kMaxListCount = 32767;

// The wires plus their segments.
long wiresAndSegments(const description::AntennaDescription& d);

// Inserts `count` wires before wire `position` (1-based; wire count + 1 appends). New
// wires have all coordinates 0 and copy diameter, gauge and segments from the wire before
// the insertion point; at position 1 they get 0.001 m, gauge -1 and 1 segment. Sources
// and loads on wires at or after the position move up by `count`. Their table lines are
// built in `lines`, which follow the wires in every function here (the lines of sources
// and loads are rebuilt after a wire edit).
void insertWires(description::AntennaDescription& d, TableLines& lines, int position, int count,
                 const description::UnitFactors& units);

// Inserts a copy of wire `from` before `position`; with `copySourcesAndLoads` every
// source and load on it is copied too, appended to its list and put on the copy (its
// networks are not copied).
void copyWire(description::AntennaDescription& d, TableLines& lines, int from, int position,
              bool copySourcesAndLoads, const description::UnitFactors& units);

// Deletes wires first..last (1-based, ordered, within the count). When the range covers
// every wire it starts at wire 2. Sources, loads and networks on deleted wires are
// deleted, those on later wires move down; when no source remains a new, unplaced source
// is created.
void deleteWires(description::AntennaDescription& d, TableLines& lines, int first, int last);

// The networks' ends follow their wires: on wires at or after `fromWire` they move up by
// `by` (a copy of a wire gets no copy of its networks).
void shiftNetworkEnds(std::vector<description::Network>& networks, int fromWire, int by);
// The ends on wires first..last moved with their wires to stand before wire `destination`
// (numbered before the move, outside first..last), the wires in between shifted.
void moveNetworkEnds(std::vector<description::Network>& networks, int first, int last,
                     int destination);

// Brings the wire lines and end texts of `lines` to the wire count (see lineOf).
void fitWireLines(TableLines& lines, std::size_t wireCount);

// True when a source or load sits on a wire numbered first..last.
bool hasSourcesOrLoadsOn(const description::AntennaDescription& d, int first, int last);

// A new source: not placed, amplitude 1, phase 0, current source.
description::Source newSource();

}  // namespace tarvo::editor
