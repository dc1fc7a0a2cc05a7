// The wire ends are joined by looking them up, so large decks lay out quickly: the layout's
// connections and junction owners and the geometry check's end texts and duplicates are
// those of the search over every pair of wires, on a structure with shared hubs, ends at
// -0 and +0, duplicates, a zero-length wire and ends on the ground.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "description/antenna_description.h"
#include "solver/geometry.h"
#include "solver/pulse_layout.h"

namespace tarvo::solver {
namespace {

using description::AntennaDescription;
using description::Point3;
using description::Wire;

const Point3& endOf(const Wire& w, int end) { return end == 1 ? w.end1 : w.end2; }

// The search over every earlier wire, end 1 before end 2.
struct Searched {
  std::vector<std::array<int, 2>> connection, owner;
};

Searched searchedConnections(const AntennaDescription& d) {
  const bool freeSpace = d.groundType == description::GroundType::FreeSpace;
  const int n = static_cast<int>(d.wires.size());
  Searched s;
  s.connection.assign(std::size_t(n + 1), {0, 0});
  s.owner.assign(std::size_t(n + 1), {0, 0});
  for (int e = 1; e <= n; ++e) {
    s.owner[std::size_t(e)] = {-e, -e};
    for (int f = 1; f <= 2; ++f) {
      const Point3& end = endOf(d.wires[std::size_t(e - 1)], f);
      if (!freeSpace && end.z == 0) {
        s.connection[std::size_t(e)][std::size_t(f - 1)] = -e;
        continue;
      }
      bool found = false;
      for (int g = 1; g < e && !found; ++g) {
        for (int h = 1; h <= 2 && !found; ++h) {
          if (endOf(d.wires[std::size_t(g - 1)], h) != end) continue;
          found = true;
          s.connection[std::size_t(e)][std::size_t(f - 1)] = h == f ? -g : g;
          s.owner[std::size_t(e)][std::size_t(f - 1)] = g;
          s.owner[std::size_t(g)][std::size_t(h - 1)] = g;
        }
      }
    }
  }
  return s;
}

// A hub of wires at the origin (some written at -0), a ring joining their outer ends, a
// copy of one wire, a reversed copy, a zero-length wire and, over ground, ends on it.
AntennaDescription tangle(std::mt19937& random, bool overGround) {
  AntennaDescription d;
  d.groundType = overGround ? description::GroundType::Perfect : description::GroundType::FreeSpace;
  std::uniform_int_distribution<int> coordinate(-3, 3);
  std::vector<Point3> points = {{0, 0, 1}, {-0.0f, 0, 1}, {0, -0.0f, 1}};
  for (int k = 0; k < 14; ++k) {
    points.push_back({float(coordinate(random)), float(coordinate(random)),
                      float(std::abs(coordinate(random)))});
  }
  std::uniform_int_distribution<std::size_t> pick(0, points.size() - 1);
  for (int k = 0; k < 60; ++k) {
    Wire w;
    w.end1 = points[pick(random)];
    w.end2 = points[pick(random)];
    w.segments = 3;
    w.diameter = 0.001f;
    d.wires.push_back(w);
  }
  d.wires.push_back(d.wires[5]);
  Wire reversed = d.wires[7];
  std::swap(reversed.end1, reversed.end2);
  d.wires.push_back(reversed);
  return d;
}

TEST(EndLookup, JoinsTheEndsTheSearchOverEveryWireJoins) {
  std::mt19937 random(27);
  for (int round = 0; round < 40; ++round) {
    AntennaDescription d = tangle(random, round % 2 == 1);
    const Searched expected = searchedConnections(d);
    const PulseLayout layout = buildPulseLayout(d);
    for (std::size_t e = 1; e <= d.wires.size(); ++e) {
      EXPECT_EQ(layout.connection[e], expected.connection[e]) << "round " << round << " wire " << e;
      EXPECT_EQ(layout.junctionOwner[e], expected.owner[e]) << "round " << round << " wire " << e;
    }
  }
}

TEST(EndLookup, TheGeometryCheckNamesTheEndsAndDuplicatesTheSearchFinds) {
  std::mt19937 random(72);
  for (int round = 0; round < 40; ++round) {
    AntennaDescription d = tangle(random, round % 2 == 1);
    const bool freeSpace = d.groundType == description::GroundType::FreeSpace;
    const std::vector<EndConnections> ends = checkGeometry(d);
    // The search: the first other wire's end at the point, or the text a wire of a fault
    // or the ground gives.
    for (std::size_t w = 0; w < d.wires.size(); ++w) {
      const Wire& wire = d.wires[w];
      bool duplicate = false;
      for (std::size_t g = 0; g < w; ++g)
        duplicate = duplicate || (d.wires[g].end1 == wire.end1 && d.wires[g].end2 == wire.end2);
      if (wire.end1 == wire.end2) {
        EXPECT_EQ(ends[w][0], "0 Len") << round;
        continue;
      }
      EXPECT_EQ(wire.status == description::WireStatus::Duplicate, duplicate) << round << " " << w;
      if (duplicate) {
        EXPECT_EQ(ends[w][0], " DUP ") << round;
        continue;
      }
      if (wire.status == description::WireStatus::InGroundPlane) continue;
      for (int b = 1; b <= 2; ++b) {
        const Point3& end = endOf(wire, b);
        if (!freeSpace && end.z == 0) {
          EXPECT_EQ(ends[w][std::size_t(b - 1)], "    G") << round;
          continue;
        }
        bool any = false;
        for (std::size_t o = 0; o < d.wires.size() && !any; ++o)
          for (int r = 1; r <= 2 && !any; ++r) any = o != w && endOf(d.wires[o], r) == end;
        // Joined ends name a wire end; open ones stay blank.
        EXPECT_EQ(ends[w][std::size_t(b - 1)].find('W') != std::string::npos, any)
            << round << " wire " << w + 1 << " end " << b << ": " << ends[w][std::size_t(b - 1)];
      }
    }
  }
}

}  // namespace
}  // namespace tarvo::solver
