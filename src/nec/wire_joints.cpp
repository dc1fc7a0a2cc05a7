#include "nec/wire_joints.h"

#include <algorithm>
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
  // Ends in x order, so only those within the largest reach in x are compared.
  std::vector<int> order(static_cast<std::size_t>(ends));
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&](int a, int b) { return endOf(wires, a).x < endOf(wires, b).x; });
  const double widest = reach.empty() ? 0 : *std::max_element(reach.begin(), reach.end());
  std::vector<int> parent(static_cast<std::size_t>(ends));
  std::iota(parent.begin(), parent.end(), 0);
  for (std::size_t a = 0; a < order.size(); ++a) {
    const Point3& p = endOf(wires, order[a]);
    for (std::size_t b = a + 1; b < order.size(); ++b) {
      const Point3& q = endOf(wires, order[b]);
      if (double(q.x) - p.x > widest) break;
      const int wa = order[a] / 2, wb = order[b] / 2;
      if (wa == wb) continue;
      const double limit =
          std::min(reach[static_cast<std::size_t>(wa)], reach[static_cast<std::size_t>(wb)]);
      if (distance(p, q) > limit) continue;
      // The group keeps the lowest-numbered end as its place.
      const int ga = groupOf(parent, order[a]), gb = groupOf(parent, order[b]);
      parent[static_cast<std::size_t>(std::max(ga, gb))] = std::min(ga, gb);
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
  // The junctions inside the wires in x order: an end looks only at those within the
  // largest reach in x.
  std::vector<Junction> junctions;
  for (std::size_t w = 0; w < wires.size(); ++w) {
    for (int k = 1; k < wires[w].segments; ++k) {
      const Point3 at = innerJunction(wires[w], k);
      junctions.push_back({at.x, static_cast<int>(w), k, at});
    }
  }
  std::sort(junctions.begin(), junctions.end(), [](const Junction& a, const Junction& b) {
    return a.x < b.x || (a.x == b.x && a.wire < b.wire);
  });
  const double widest = reach.empty() ? 0 : *std::max_element(reach.begin(), reach.end());
  for (std::size_t a = 0; a < wires.size(); ++a) {
    for (int end = 1; end <= 2; ++end) {
      const Point3& p = end == 1 ? wires[a].end1 : wires[a].end2;
      auto first = std::lower_bound(junctions.begin(), junctions.end(), double(p.x) - widest,
                                    [](const Junction& j, double x) { return j.x < x; });
      // The lowest-numbered wire met, as one end joins one wire.
      const Junction* met = nullptr;
      for (auto j = first; j != junctions.end() && j->x <= double(p.x) + widest; ++j) {
        if (j->wire == static_cast<int>(a)) continue;
        if (distance(p, j->at) > std::min(reach[a], reach[static_cast<std::size_t>(j->wire)]))
          continue;
        if (met == nullptr || j->wire < met->wire) met = &*j;
      }
      if (met != nullptr)
        result.innerJoints.push_back({static_cast<int>(a) + 1, end, met->wire + 1, met->segment});
    }
  }
  return result;
}

}  // namespace tarvo::nec
