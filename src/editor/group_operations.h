#pragma once
// Group edit without the screen: the rules of the range and destination prompts, copying
// and moving a block of items to a place in its list, keeping the media in order, the
// bounds of the lists, and moving wire ends of a range of wires (fill of an end and the
// coordinate shift) with preserved connections.
#include <optional>
#include <string>
#include <vector>

#include "description/antenna_description.h"
#include "description/derived_values.h"
#include "editor/wire_end_entry.h"
#include "editor/wire_list.h"
#include "ui/input.h"

namespace tarvo::editor {

// Items first..last (1-based); 0..0 is no range.
struct ItemRange {
  int first = 0;
  int last = 0;
  int size() const { return first > 0 ? last - first + 1 : 0; }
  bool empty() const { return first <= 0; }
  bool contains(int item) const { return !empty() && item >= first && item <= last; }
  friend bool operator==(const ItemRange&, const ItemRange&) = default;
};

// A typed item number kept within 1..limit (rounded half to even).
int clipItem(double value, int limit);

// RET at the range prompt: two numbers give the range between them in increasing order,
// one number that item, nothing the marker item; all clipped to 1..count.
ItemRange typedRange(const ui::FieldsInput& fields, int count, int marker);
// The range between the anchor and the marker, in increasing order.
ItemRange anchoredRange(int anchor, int marker);

// A destination typed as text: 0 when it is no number above 0, else clipped to
// 1..count + 1 (count + 1 places the items after the last one).
int typedDestination(const std::string& text, int count);
// A destination inside the range is refused.
bool destinationAllowed(ItemRange range, int destination);
// What is deleted after the copies of a move were inserted before `destination`: the
// range itself when it lies before the destination, else the range shifted by its size.
ItemRange movedAway(ItemRange range, int destination);

// Inserts copies of items of `range` before `position` (1-based; size + 1 appends).
template <typename Item>
void copyItemRange(std::vector<Item>& items, ItemRange range, int position) {
  const int count = static_cast<int>(items.size());
  if (range.empty() || range.first < 1 || range.last > count || position < 1 ||
      position > count + 1)
    return;
  const std::vector<Item> copies(items.begin() + (range.first - 1), items.begin() + range.last);
  items.insert(items.begin() + (position - 1), copies.begin(), copies.end());
}
// Copies the range before the destination, then deletes the old range.
template <typename Item>
void moveItemRange(std::vector<Item>& items, ItemRange range, int destination) {
  if (!destinationAllowed(range, destination)) return;
  const std::size_t before = items.size();
  copyItemRange(items, range, destination);
  if (items.size() == before) return;
  const ItemRange old = movedAway(range, destination);
  items.erase(items.begin() + (old.first - 1), items.begin() + old.last);
}

// Inserts copies of wires `range` before `position`. Sources and loads on wires at or
// after the position move up; with `withSourcesAndLoads` every source and load on a
// copied wire is copied too, appended to its list on the copy.
// The table lines in `lines` follow the wires.
void copyWires(description::AntennaDescription& d, TableLines& lines, ItemRange range, int position,
               bool withSourcesAndLoads, const description::UnitFactors& units);
// Moves wires `range` before `destination` with their sources and loads, which thus end
// up at the ends of their lists.
void moveWires(description::AntennaDescription& d, TableLines& lines, ItemRange range,
               int destination, const description::UnitFactors& units);

// Medium 1 at the origin (height and boundary 0) and every boundary at least that of the
// medium inside it.
void keepMediaOrdered(std::vector<description::Medium>& media);

// True when a list of `count` items may take `added` more.
bool listMayGrow(long count, long added);
// True when the wires may take `addedWires` more wires with `addedSegments` segments in
// all (the list bound, and the wires plus segments within 32767).
bool wiresMayGrow(const description::AntennaDescription& d, long addedWires, long addedSegments);
// The segments of wires `range`.
long segmentsOf(const description::AntennaDescription& d, ItemRange range);

// --- wire ends of a range -------------------------------------------------------------

struct EndMove {
  int wire = 0;  // 1-based
  description::Point3 to;
};

// Moves end `end` (1 or 2) of each listed wire to its place. With `preserveConnections`
// each distinct old point is moved once, to the place of the first listed wire that had
// it, and the ends of the other wires of status 0 at an old point go with it. Returns the
// wires changed (1-based, increasing).
std::vector<int> moveWireEnds(description::AntennaDescription& d, int end,
                              const std::vector<EndMove>& moves, bool preserveConnections);

// The places of end `end` of wires `range` shifted by `metres` along axis 0 (x), 1 (y) or
// 2 (z); none when a result is not finite.
std::optional<std::vector<EndMove>> shiftedEnds(const description::AntennaDescription& d,
                                                ItemRange range, int end, int axis, double metres);

// A wire-end entry (the fields as typed) applied to end `end` of each wire of `range`
// separately, each from the wires as they were.
struct EndFill {
  bool askAgain = false;  // not an entry, or a result not finite: nothing changes
  std::vector<EndMove> moves;
  struct Refusal {
    int wire = 0;
    EndEntryResult result;  // NearVertical or BeyondLimit
  };
  std::vector<Refusal> refusals;  // rotations refused; the other wires go on
};
EndFill planEndFill(const description::AntennaDescription& d, ItemRange range, int end,
                    const ui::FieldsInput& fields, float coordinateFactor);

}  // namespace tarvo::editor
