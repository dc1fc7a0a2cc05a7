/*
 * Edits the wire list of an antenna description and renumbers whatever refers to a wire by its
 * 1-based number. Inserting, copying and deleting first fit the cached table lines to the wire
 * count, then change lines, end texts and wires at the same index, and adjust sources, loads and
 * network ends to match. Number 0 stands for no wire, and since the ranges used here start at 1 it
 * passes through the renumbering unchanged.
 */
#include "editor/wire_list.h"

#include <algorithm>

#include "editor/description_tables.h"

namespace tarvo::editor {

using description::AntennaDescription;
using description::Wire;

namespace {

template <typename Item>
void shiftWireNumbers(std::vector<Item>& items, int fromWire, int by) {
  for (Item& item : items) {
    if (item.wireNumber >= fromWire) item.wireNumber += by;
  }
}

template <typename Item>
void dropAndLower(std::vector<Item>& items, int first, int last) {
  const int removed = last - first + 1;
  // Erasing comes before lowering. With wires 3..4 dropped, an item on wire 5 is lowered to 3 and
  // would be taken for a deleted one if the order were reversed.
  std::erase_if(
      items, [&](const Item& item) { return item.wireNumber >= first && item.wireNumber <= last; });
  for (Item& item : items) {
    if (item.wireNumber > last) item.wireNumber -= removed;
  }
}

// The wire numbers of a network's ends (0, a pulse number, stays).
template <typename Change>
void eachEndWire(std::vector<description::Network>& networks, Change change) {
  for (description::Network& network : networks) {
    for (description::NetworkEnd* end : {&network.end1, &network.end2}) {
      if (end->wireNumber > 0) end->wireNumber = change(end->wireNumber);
    }
  }
}

void dropAndLowerNetworks(std::vector<description::Network>& networks, int first, int last) {
  const auto on = [&](const description::NetworkEnd& end) {
    return end.wireNumber >= first && end.wireNumber <= last;
  };
  // A network needs both ends, so one end on a deleted wire is enough to remove it.
  std::erase_if(networks, [&](const description::Network& n) { return on(n.end1) || on(n.end2); });
  const int removed = last - first + 1;
  eachEndWire(networks, [&](int wire) { return wire > last ? wire - removed : wire; });
}

}  // namespace

void shiftNetworkEnds(std::vector<description::Network>& networks, int fromWire, int by) {
  eachEndWire(networks, [&](int wire) { return wire >= fromWire ? wire + by : wire; });
}

void moveNetworkEnds(std::vector<description::Network>& networks, int first, int last,
                     int destination) {
  const int size = last - first + 1;
  eachEndWire(networks, [&](int wire) {
    const bool moved = wire >= first && wire <= last;
    // Moving down: the block's own removal lowers the destination by its size. Wires 2..3 moved
    // before 6 become 4 and 5, and wires 4 and 5 become 2 and 3.
    if (destination > last) {
      if (moved) return wire - first + destination - size;
      return wire > last && wire < destination ? wire - size : wire;
    }
    // Moving up: wire 5 moved before 2 becomes 2, and wires 2 to 4 become 3 to 5.
    if (moved) return wire - first + destination;
    return wire >= destination && wire < first ? wire + size : wire;
  });
}

long wiresAndSegments(const AntennaDescription& d) {
  long sum = static_cast<long>(d.wires.size());
  for (const Wire& w : d.wires) sum += w.segments;
  return sum;
}

description::Source newSource() {
  description::Source s;
  s.wireNumber = 0;
  s.position = 0;
  s.amplitude = 1.0f;
  s.phaseDeg = 0;
  s.type = 'I';
  // Pulse -1 goes with wire 0: the source has no place on the antenna yet.
  s.pulse = -1;
  return s;
}

// Callers run this before inserting or erasing by wire index, because an index valid for the wires
// could lie beyond the end of shorter line lists.
void fitWireLines(TableLines& lines, std::size_t wireCount) {
  fitLines(lines.wires, wireCount);
  fitLines(lines.wireEnds, wireCount, uncheckedWireEnds());
}

void insertWires(AntennaDescription& d, TableLines& lines, int position, int count,
                 const description::UnitFactors& units) {
  const int wireCount = static_cast<int>(d.wires.size());
  position = std::clamp(position, 1, wireCount + 1);
  if (count < 1) return;
  Wire fresh;
  if (position > 1) {
    // The wire before a 1-based position has index position - 2: inserting at 4 copies from wire
    // 3, index 2.
    const Wire& before = d.wires[static_cast<std::size_t>(position - 2)];
    fresh.diameter = before.diameter;
    fresh.gauge = before.gauge;
    fresh.segments = before.segments;
  } else {
    fresh.diameter = 0.001f;
    fresh.gauge = -1;
    fresh.segments = 1;
  }
  fitWireLines(lines, d.wires.size());
  const auto at = static_cast<std::ptrdiff_t>(position - 1);
  const auto n = static_cast<std::size_t>(count);
  lines.wires.insert(lines.wires.begin() + at, n, buildWireLine(fresh, uncheckedWireEnds(), units));
  lines.wireEnds.insert(lines.wireEnds.begin() + at, n, uncheckedWireEnds());
  d.wires.insert(d.wires.begin() + at, n, fresh);
  shiftWireNumbers(d.sources, position, count);
  shiftWireNumbers(d.loads, position, count);
  shiftNetworkEnds(d.networks, position, count);
}

void copyWire(AntennaDescription& d, TableLines& lines, int from, int position,
              bool copySourcesAndLoads, const description::UnitFactors& units) {
  const int wireCount = static_cast<int>(d.wires.size());
  if (from < 1 || from > wireCount) return;
  position = std::clamp(position, 1, wireCount + 1);
  // Taken by value, since inserting before this wire moves it to another index.
  const Wire copy = d.wires[static_cast<std::size_t>(from - 1)];
  fitWireLines(lines, d.wires.size());
  const solver::EndConnections ends = lines.wireEnds[static_cast<std::size_t>(from - 1)];
  const auto at = static_cast<std::ptrdiff_t>(position - 1);
  lines.wires.insert(lines.wires.begin() + at, buildWireLine(copy, ends, units));
  lines.wireEnds.insert(lines.wireEnds.begin() + at, ends);
  std::vector<description::Source> sources;
  std::vector<description::Load> loads;
  // Collected before the shift, while `from` still names the original. Copying wire 3 to position
  // 2 turns the original into wire 4, so its sources go to 4 and the collected ones to 2.
  if (copySourcesAndLoads) {
    for (const auto& s : d.sources) {
      if (s.wireNumber == from) sources.push_back(s);
    }
    for (const auto& l : d.loads) {
      if (l.wireNumber == from) loads.push_back(l);
    }
  }
  d.wires.insert(d.wires.begin() + (position - 1), copy);
  shiftWireNumbers(d.sources, position, 1);
  shiftWireNumbers(d.loads, position, 1);
  shiftNetworkEnds(d.networks, position, 1);
  for (auto& s : sources) {
    s.wireNumber = position;
    d.sources.push_back(s);
  }
  for (auto& l : loads) {
    l.wireNumber = position;
    d.loads.push_back(l);
  }
}

void deleteWires(AntennaDescription& d, TableLines& lines, int first, int last) {
  const int wireCount = static_cast<int>(d.wires.size());
  first = std::max(first, 1);
  last = std::min(last, wireCount);
  // At least one wire must remain. With a single wire the range becomes 2..1, which is empty, and
  // nothing is deleted.
  if (first == 1 && last == wireCount) first = 2;
  if (first > last) return;
  fitWireLines(lines, d.wires.size());
  lines.wires.erase(lines.wires.begin() + (first - 1), lines.wires.begin() + last);
  lines.wireEnds.erase(lines.wireEnds.begin() + (first - 1), lines.wireEnds.begin() + last);
  d.wires.erase(d.wires.begin() + (first - 1), d.wires.begin() + last);
  dropAndLower(d.sources, first, last);
  dropAndLower(d.loads, first, last);
  dropAndLowerNetworks(d.networks, first, last);
  // The source list is never left empty by a deletion.
  if (d.sources.empty()) d.sources.push_back(newSource());
}

bool hasSourcesOrLoadsOn(const AntennaDescription& d, int first, int last) {
  const auto on = [&](int wire) { return wire >= first && wire <= last; };
  return std::any_of(d.sources.begin(), d.sources.end(),
                     [&](const auto& s) { return on(s.wireNumber); }) ||
         std::any_of(d.loads.begin(), d.loads.end(),
                     [&](const auto& l) { return on(l.wireNumber); });
}

}  // namespace tarvo::editor
