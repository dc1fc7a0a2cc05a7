/*
 * Works out group edits on plain data: it turns typed numbers into valid ranges and places, and
 * copies or moves wires while keeping sources, loads, networks and table lines in step with the
 * wire numbers. A move is a copy followed by a deletion, so the old block's numbers may shift in
 * between. For wire ends, shiftedEnds and planEndFill only compute new places from the unchanged
 * description, and moveWireEnds writes such a list. Wire numbers are 1-based, so 1 is subtracted
 * for each vector index.
 */
#include "editor/group_operations.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "description/number_text.h"
#include "editor/description_tables.h"
#include "editor/wire_list.h"

namespace tarvo::editor {

using description::AntennaDescription;
using description::Point3;
using description::Wire;

namespace {

// Any value other than 1 selects the second end.
Point3& endOf(Wire& w, int end) { return end == 1 ? w.end1 : w.end2; }
const Point3& endOf(const Wire& w, int end) { return end == 1 ? w.end1 : w.end2; }

bool finite(const Point3& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Renumbers for wires inserted at `fromWire`: with 2 wires put before wire 4, an item on wire 4
// goes to 6 and one on wire 3 stays.
template <typename Item>
void shiftWireNumbers(std::vector<Item>& items, int fromWire, int by) {
  for (Item& item : items) {
    if (item.wireNumber >= fromWire) item.wireNumber += by;
  }
}

// Copies of the items on wires of `range`, put on the copies inserted at `position`.
template <typename Item>
std::vector<Item> copiesOnRange(const std::vector<Item>& items, ItemRange range, int position) {
  std::vector<Item> copies;
  for (const Item& item : items) {
    if (!range.contains(item.wireNumber)) continue;
    copies.push_back(item);
    // The offset within the range is kept: for range 3..5 copied to position 8, an item on wire 4
    // gets a copy on wire 9.
    copies.back().wireNumber = position + (item.wireNumber - range.first);
  }
  return copies;
}

}  // namespace

// The negated comparison sends NaN to 1 as well. Large values return before the cast, which could
// not represent them as an int.
int clipItem(double value, int limit) {
  if (!(value >= 1)) return 1;
  if (value >= limit) return limit;
  return static_cast<int>(roundEven(value));
}

ItemRange typedRange(const ui::FieldsInput& fields, int count, int marker) {
  // An empty list has no item to fall back on, and the clamp below needs an upper bound of at
  // least 1.
  if (count < 1) return {};
  if (fields.hasText(0) && fields.hasText(1)) {
    int a = clipItem(fields.values[0], count);
    int b = clipItem(fields.values[1], count);
    // Swapped after clipping: 9 and 4 in a list of 6 become 6 and 4, then 4..6.
    if (a > b) std::swap(a, b);
    return {a, b};
  }
  for (int i = 0; i < 2; ++i) {
    if (fields.hasText(i)) {
      const int item = clipItem(fields.values[static_cast<std::size_t>(i)], count);
      return {item, item};
    }
  }
  const int item = std::clamp(marker, 1, count);
  return {item, item};
}

ItemRange anchoredRange(int anchor, int marker) {
  return {std::min(anchor, marker), std::max(anchor, marker)};
}

// Anything above 0 counts, so 0.4 gives place 1. With 8 items, 20 becomes 9, the place after the
// last.
int typedDestination(const std::string& text, int count) {
  const double value = numericValue(upperTrim(text));
  if (!(value > 0)) return 0;
  return clipItem(value, count + 1);
}

bool destinationAllowed(ItemRange range, int destination) {
  return destination >= 1 && !range.contains(destination);
}

// Moving 5..6 before item 2 puts the copies at 2..3 and pushes the originals to 7..8.
ItemRange movedAway(ItemRange range, int destination) {
  if (range.last < destination) return range;
  return {range.first + range.size(), range.last + range.size()};
}

void copyWires(AntennaDescription& d, TableLines& lines, ItemRange range, int position,
               bool withSourcesAndLoads, const description::UnitFactors& units) {
  const int count = static_cast<int>(d.wires.size());
  // The same bounds as in copyItemRange, tested before anything is touched. Otherwise the wires
  // could stay as they are while sources, loads and networks were renumbered.
  if (range.empty() || range.first < 1 || range.last > count || position < 1 ||
      position > count + 1)
    return;
  std::vector<description::Source> sources;
  std::vector<description::Load> loads;
  if (withSourcesAndLoads) {
    // Collected while the originals still have their old wire numbers; the copies already carry
    // their final ones.
    sources = copiesOnRange(d.sources, range, position);
    loads = copiesOnRange(d.loads, range, position);
  }
  // The line lists must match the wires in length first, since copyItemRange does nothing when the
  // range or position lies beyond a list.
  fitWireLines(lines, d.wires.size());
  copyItemRange(d.wires, range, position);
  copyItemRange(lines.wires, range, position);
  copyItemRange(lines.wireEnds, range, position);
  for (int i = position; i < position + range.size(); ++i) {
    const auto index = static_cast<std::size_t>(i - 1);
    lines.wires[index] = buildWireLine(d.wires[index], lines.wireEnds[index], units);
  }
  shiftWireNumbers(d.sources, position, range.size());
  shiftWireNumbers(d.loads, position, range.size());
  shiftNetworkEnds(d.networks, position, range.size());
  // Appended only after the renumbering above, which would otherwise shift the copies a second
  // time.
  d.sources.insert(d.sources.end(), sources.begin(), sources.end());
  d.loads.insert(d.loads.end(), loads.begin(), loads.end());
}

void moveWires(AntennaDescription& d, TableLines& lines, ItemRange range, int destination,
               const description::UnitFactors& units) {
  if (!destinationAllowed(range, destination)) return;
  const std::size_t before = d.wires.size();
  // The networks move with their wires, not copied and deleted with them.
  std::vector<description::Network> networks = std::move(d.networks);
  // A moved-from vector has no guaranteed contents, so it is emptied explicitly before the copy
  // and deletion run.
  d.networks.clear();
  copyWires(d, lines, range, destination, true, units);
  // An unchanged size means that copyWires rejected its arguments. Deleting then would lose the
  // original wires.
  if (d.wires.size() != before) {
    const ItemRange old = movedAway(range, destination);
    deleteWires(d, lines, old.first, old.last);
    // The networks were set aside throughout, so they still use the numbering from before the
    // move, and the original range and destination apply.
    moveNetworkEnds(networks, range.first, range.last, destination);
  }
  d.networks = std::move(networks);
}

void keepMediaOrdered(std::vector<description::Medium>& media) {
  if (media.empty()) return;
  media[0].height = 0;
  media[0].boundaryCoord = 0;
  for (std::size_t i = 1; i < media.size(); ++i) {
    // Running from the first medium outwards lets a raised boundary carry on: 0, 50, 30, 40
    // becomes 0, 50, 50, 50.
    media[i].boundaryCoord = std::max(media[i].boundaryCoord, media[i - 1].boundaryCoord);
  }
}

// A negative addition is refused, not treated as shrinking the list.
bool listMayGrow(long count, long added) { return added >= 0 && count + added <= kMaxListCount; }

bool wiresMayGrow(const AntennaDescription& d, long addedWires, long addedSegments) {
  return listMayGrow(static_cast<long>(d.wires.size()), addedWires) &&
         wiresAndSegments(d) + addedWires + addedSegments <= kMaxListCount;
}

// Parts of the range outside the list are ignored, and the empty range 0..0 gives 0.
long segmentsOf(const AntennaDescription& d, ItemRange range) {
  long sum = 0;
  for (int i = std::max(range.first, 1);
       i <= std::min(range.last, static_cast<int>(d.wires.size())); ++i) {
    sum += d.wires[static_cast<std::size_t>(i - 1)].segments;
  }
  return sum;
}

std::vector<int> moveWireEnds(AntennaDescription& d, int end, const std::vector<EndMove>& moves,
                              bool preserveConnections) {
  // Old places are compared in this copy, so an end moved onto another point's old place is not
  // picked up and moved again.
  const std::vector<Wire> before = d.wires;
  const int count = static_cast<int>(d.wires.size());
  std::vector<bool> changed(d.wires.size(), false);
  if (!preserveConnections) {
    for (const EndMove& m : moves) {
      if (m.wire < 1 || m.wire > count) continue;
      endOf(d.wires[static_cast<std::size_t>(m.wire - 1)], end) = m.to;
      changed[static_cast<std::size_t>(m.wire - 1)] = true;
    }
  } else {
    // Each distinct point moves once: a point shared by two wires of the range must not
    // be moved by both. (Ordered by coordinates, which compare as == does for finite
    // values.)
    std::map<std::tuple<float, float, float>, Point3> points;
    const auto key = [](const Point3& p) { return std::make_tuple(p.x, p.y, p.z); };
    std::vector<bool> edited(d.wires.size(), false);
    for (const EndMove& m : moves) {
      if (m.wire < 1 || m.wire > count) continue;
      edited[static_cast<std::size_t>(m.wire - 1)] = true;
      // emplace keeps an existing entry: if wires 2 and 5 share a point and both are listed in
      // that order, the target of wire 2 applies to both.
      points.emplace(key(endOf(before[static_cast<std::size_t>(m.wire - 1)], end)), m.to);
    }
    for (std::size_t j = 0; j < d.wires.size(); ++j) {
      for (int b = 1; b <= 2; ++b) {
        const bool isEdited = edited[j] && b == end;
        // The listed end of a listed wire moves whatever its status. Every other end, including
        // the far end of a listed wire, follows only when its wire has status Good.
        if (!isEdited && before[j].status != description::WireStatus::Good) continue;
        const auto found = points.find(key(endOf(before[j], b)));
        if (found == points.end()) continue;
        endOf(d.wires[j], b) = found->second;
        changed[j] = true;
      }
    }
  }
  std::vector<int> wires;
  for (std::size_t j = 0; j < changed.size(); ++j) {
    if (changed[j]) wires.push_back(static_cast<int>(j) + 1);
  }
  return wires;
}

std::optional<std::vector<EndMove>> shiftedEnds(const AntennaDescription& d, ItemRange range,
                                                int end, int axis, double metres) {
  std::vector<EndMove> moves;
  const int count = static_cast<int>(d.wires.size());
  for (int i = std::max(range.first, 1); i <= std::min(range.last, count); ++i) {
    Point3 p = endOf(d.wires[static_cast<std::size_t>(i - 1)], end);
    float& coordinate = axis == 0 ? p.x : axis == 1 ? p.y : p.z;
    // Added in double and then narrowed to the stored single, which can overflow; hence the check
    // that follows.
    coordinate = static_cast<float>(coordinate + metres);
    // One result that is not finite drops the whole list, so a range is never shifted in part.
    if (!finite(p)) return std::nullopt;
    moves.push_back({i, p});
  }
  return moves;
}

EndFill planEndFill(const AntennaDescription& d, ItemRange range, int end,
                    const ui::FieldsInput& fields, float coordinateFactor) {
  EndFill fill;
  // One field is taken as a command and three as coordinates; any other count is asked again.
  if (fields.count != 1 && fields.count != 3) {
    fill.askAgain = true;
    return fill;
  }
  const int count = static_cast<int>(d.wires.size());
  for (int i = std::max(range.first, 1); i <= std::min(range.last, count); ++i) {
    const EndEntryResult result =
        fields.count == 3 ? coordinatesEntry(d.wires[static_cast<std::size_t>(i - 1)], end,
                                             fields.texts, fields.values, coordinateFactor)
                          : commandEntry(d, i, end, fields.texts[0], coordinateFactor);
    switch (result.kind) {
      // A fresh result is returned so that moves already gathered for earlier wires are discarded.
      case EndEntryResult::Kind::AskAgain: return EndFill{true, {}, {}};
      case EndEntryResult::Kind::Moved: fill.moves.push_back({i, result.position}); break;
      // A wire left where it is gets no move, so moveWireEnds does not report it as changed on its
      // own account.
      case EndEntryResult::Kind::Unchanged: break;
      case EndEntryResult::Kind::NearVertical:
      case EndEntryResult::Kind::BeyondLimit: fill.refusals.push_back({i, result}); break;
    }
  }
  return fill;
}

}  // namespace tarvo::editor
