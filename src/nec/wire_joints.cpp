#include "nec/wire_joints.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace tarvo::nec {

namespace {

using description::Point3;
using description::Wire;

// NEC's joining distance of a wire's ends: a thousandth of its segment length.
double reachOf(const Wire& w) {
  const double dx = double(w.end2.x) - w.end1.x, dy = double(w.end2.y) - w.end1.y,
               dz = double(w.end2.z) - w.end1.z;
  return 1e-3 * std::sqrt(dx * dx + dy * dy + dz * dz) / std::max(w.segments, 1);
}

double distance(const Point3& a, const Point3& b) {
  return std::abs(double(a.x) - b.x) + std::abs(double(a.y) - b.y) + std::abs(double(a.z) - b.z);
}

// Points in cubic cells of a given width, sorted by cell: the points within that width of
// a point lie in its own cell or the 26 around it.
class CellIndex {
 public:
  CellIndex(const std::vector<Point3>& points, double width) : width_(width) {
    cells_.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) cells_.push_back({cellOf(points[i]), i});
    std::sort(cells_.begin(), cells_.end());
  }

  // Calls `visit(i)` for every point i in the cells around `p`.
  template <typename Visit>
  void around(const Point3& p, Visit visit) const {
    const Cell centre = cellOf(p);
    for (long long dx = -1; dx <= 1; ++dx) {
      for (long long dy = -1; dy <= 1; ++dy) {
        for (long long dz = -1; dz <= 1; ++dz) {
          const Cell cell{centre[0] + dx, centre[1] + dy, centre[2] + dz};
          auto it = std::lower_bound(cells_.begin(), cells_.end(), std::pair{cell, std::size_t{0}});
          for (; it != cells_.end() && it->first == cell; ++it) visit(it->second);
        }
      }
    }
  }

 private:
  using Cell = std::array<long long, 3>;
  double width_;
  std::vector<std::pair<Cell, std::size_t>> cells_;

  Cell cellOf(const Point3& p) const {
    constexpr double kFarthestCell = 1e15;
    const float c[3] = {p.x, p.y, p.z};
    Cell cell{};
    for (std::size_t i = 0; i < 3; ++i) {
      const double index = std::floor(double(c[i]) / width_);
      cell[i] = static_cast<long long>(std::clamp(index, -kFarthestCell, kFarthestCell));
    }
    return cell;
  }
};

Point3& endOf(std::vector<Wire>& wires, int index) {
  Wire& w = wires[static_cast<std::size_t>(index / 2)];
  return index % 2 == 0 ? w.end1 : w.end2;
}

int groupOf(std::vector<int>& parent, int i) {
  while (parent[static_cast<std::size_t>(i)] != i) {
    parent[static_cast<std::size_t>(i)] =
        parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
    i = parent[static_cast<std::size_t>(i)];
  }
  return i;
}

// One pass: ground, then groups of ends within each other's reach; true when an end moved.
bool joinOnce(std::vector<Wire>& wires, bool groundJoins, std::vector<EndMove>& moves) {
  const int ends = static_cast<int>(wires.size()) * 2;
  std::vector<double> reach(wires.size());
  for (std::size_t w = 0; w < wires.size(); ++w) reach[w] = reachOf(wires[w]);
  bool moved = false;
  if (groundJoins) {
    for (int i = 0; i < ends; ++i) {
      Point3& p = endOf(wires, i);
      if (p.z != 0 && std::abs(p.z) <= reach[static_cast<std::size_t>(i / 2)]) {
        moves.push_back({i / 2 + 1, i % 2 + 1, 0, 0, std::abs(double(p.z))});
        p.z = 0;
        moved = true;
      }
    }
  }
  std::vector<int> parent(static_cast<std::size_t>(ends));
  std::iota(parent.begin(), parent.end(), 0);
  // The group keeps the lowest-numbered end as its place.
  auto join = [&parent](int a, int b) {
    const int ga = groupOf(parent, a), gb = groupOf(parent, b);
    parent[static_cast<std::size_t>(std::max(ga, gb))] = std::min(ga, gb);
  };
  // Ends at one point join at once (a wire's two ends never lie within its reach); each
  // point keeps the largest reach of its ends.
  std::vector<int> order(static_cast<std::size_t>(ends));
  std::iota(order.begin(), order.end(), 0);
  auto coordinates = [&](int i) {
    const Point3& p = endOf(wires, i);
    return std::array<float, 3>{p.x, p.y, p.z};
  };
  std::sort(order.begin(), order.end(),
            [&](int a, int b) { return coordinates(a) < coordinates(b); });
  struct Place {
    int end = 0;
    double reach = 0;
  };
  std::vector<Place> places;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const double r = reach[static_cast<std::size_t>(order[k] / 2)];
    if (k > 0 && coordinates(order[k]) == coordinates(order[k - 1])) {
      join(places.back().end, order[k]);
      places.back().reach = std::max(places.back().reach, r);
      continue;
    }
    places.push_back({order[k], r});
  }
  // A point looks only at the points in the cells around it, as wide as the largest reach.
  const double widest = reach.empty() ? 0 : *std::max_element(reach.begin(), reach.end());
  if (widest > 0) {
    std::vector<Point3> points;
    for (const Place& place : places) points.push_back(endOf(wires, place.end));
    const CellIndex cells(points, widest);
    for (std::size_t a = 0; a < places.size(); ++a) {
      cells.around(points[a], [&](std::size_t b) {
        if (b <= a) return;
        if (distance(points[a], points[b]) <= std::min(places[a].reach, places[b].reach))
          join(places[a].end, places[b].end);
      });
    }
  }
  for (int i = 0; i < ends; ++i) {
    const int g = groupOf(parent, i);
    Point3& p = endOf(wires, i);
    const Point3 place = endOf(wires, g);
    if (g == i || p == place) continue;
    moves.push_back({i / 2 + 1, i % 2 + 1, g / 2 + 1, g % 2 + 1, distance(p, place)});
    p = place;
    moved = true;
  }
  return moved;
}

struct Junction {
  double x = 0;
  int wire = 0;  // 0-based
  int segment = 0;
  Point3 at;
};

Point3 innerJunction(const Wire& o, int k) {
  const double t = double(k) / o.segments;
  return {static_cast<float>(o.end1.x + (double(o.end2.x) - o.end1.x) * t),
          static_cast<float>(o.end1.y + (double(o.end2.y) - o.end1.y) * t),
          static_cast<float>(o.end1.z + (double(o.end2.z) - o.end1.z) * t)};
}

}  // namespace

WireJoints joinWireEnds(std::vector<Wire>& wires, bool groundJoins) {
  WireJoints result;
  // Each pass with a move joins two groups or grounds an end, so this ends.
  for (std::size_t pass = 0; pass <= 2 * wires.size() && joinOnce(wires, groundJoins, result.moves);
       ++pass) {
  }
  std::vector<double> reach(wires.size());
  for (std::size_t w = 0; w < wires.size(); ++w) reach[w] = reachOf(wires[w]);
  // The junctions inside the wires, in cells as wide as the largest reach.
  std::vector<Junction> junctions;
  std::vector<Point3> points;
  for (std::size_t w = 0; w < wires.size(); ++w) {
    for (int k = 1; k < wires[w].segments; ++k) {
      const Point3 at = innerJunction(wires[w], k);
      junctions.push_back({at.x, static_cast<int>(w), k, at});
      points.push_back(at);
    }
  }
  const double widest = reach.empty() ? 0 : *std::max_element(reach.begin(), reach.end());
  if (junctions.empty() || !(widest > 0)) return result;
  const CellIndex cells(points, widest);
  for (std::size_t a = 0; a < wires.size(); ++a) {
    for (int end = 1; end <= 2; ++end) {
      const Point3& p = end == 1 ? wires[a].end1 : wires[a].end2;
      // The lowest-numbered wire met, as one end joins one wire.
      const Junction* met = nullptr;
      cells.around(p, [&](std::size_t i) {
        const Junction& j = junctions[i];
        if (j.wire == static_cast<int>(a)) return;
        if (distance(p, j.at) > std::min(reach[a], reach[static_cast<std::size_t>(j.wire)])) return;
        if (met == nullptr || j.wire < met->wire ||
            (j.wire == met->wire && j.segment < met->segment))
          met = &j;
      });
      if (met != nullptr)
        result.innerJoints.push_back({static_cast<int>(a) + 1, end, met->wire + 1, met->segment});
    }
  }
  return result;
}

}  // namespace tarvo::nec
