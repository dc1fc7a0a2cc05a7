/*
 * Treats wires as straight segments along their axes and reports the first trouble found as a
 * text, empty when there is none. endJoints records which ends meet or stand on the ground in one
 * description, and lostJoint tests those same ends in another whose wires may have moved. In the
 * same way touchingWires yields pairs that wireProblem can be told to tolerate. Wire numbers start
 * at 1, so every access to the wires subtracts 1.
 */
#include "optimize/wire_checks.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "description/number_text.h"

namespace tarvo::optimize {

namespace {

using Vector = std::array<double, 3>;

Vector point(const description::Point3& p) { return {p.x, p.y, p.z}; }
Vector minus(const Vector& a, const Vector& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Vector& a, const Vector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Narrowed to float first, so lengths that differ only beyond single precision read the same.
std::string metres(double value) { return exactText(static_cast<float>(value)) + " m"; }

std::string pair(int a, int b) {
  return "wires " + std::to_string(a) + " and " + std::to_string(b);
}

// An empty wire list makes the constraint apply to every wire.
bool concerned(const Constraint& c, int wire) {
  return c.wires.empty() || std::find(c.wires.begin(), c.wires.end(), wire) != c.wires.end();
}

}  // namespace

// The closest points of two segments P0 + s u and Q0 + t v, s and t in 0..1.
double wireDistance(const description::Wire& a, const description::Wire& b) {
  const Vector p0 = point(a.end1), q0 = point(b.end1);
  const Vector u = minus(point(a.end2), p0), v = minus(point(b.end2), q0), w = minus(p0, q0);
  const double uu = dot(u, u), uv = dot(u, v), vv = dot(v, v), uw = dot(u, w), vw = dot(v, w);
  // Equals uu * vv times the squared sine of the angle between the wires, so it approaches 0 as
  // they become parallel.
  const double denominator = uu * vv - uv * uv;
  double s = 0, t = 0;
  // A wire of zero length is a point. It has no direction to divide by, so these three cases keep
  // uu and vv out of the denominators.
  if (uu <= 0 && vv <= 0) {
    s = t = 0;
  } else if (uu <= 0) {
    t = std::clamp(vw / vv, 0.0, 1.0);
  } else if (vv <= 0) {
    s = std::clamp(-uw / uu, 0.0, 1.0);
  } else {
    // For nearly parallel wires the quotient would be mostly rounding error, so s starts at 0 and
    // the steps below find t and correct s. Example: u = (2,0,0) from the origin and v = (0,2,0)
    // from (1,-1,1) give uu = vv = 4, uv = 0, uw = -2, so s = 8 / 16 = 0.5, then t = 2 / 4 = 0.5
    // and the distance is 1.
    s = denominator > 1e-12 * uu * vv ? std::clamp((uv * vw - vv * uw) / denominator, 0.0, 1.0) : 0;
    t = (uv * s + vw) / vv;
    // When the best t lies beyond an end of the second wire, that end is the closest point, and s
    // must be found again for it; keeping the old s would overstate the distance.
    if (t < 0) {
      t = 0;
      s = std::clamp(-uw / uu, 0.0, 1.0);
    } else if (t > 1) {
      t = 1;
      s = std::clamp((uv - uw) / uu, 0.0, 1.0);
    }
  }
  const Vector gap = {w[0] + s * u[0] - t * v[0], w[1] + s * u[1] - t * v[1],
                      w[2] + s * u[2] - t * v[2]};
  return std::sqrt(dot(gap, gap));
}

bool wiresJoined(const description::Wire& a, const description::Wire& b) {
  return a.end1 == b.end1 || a.end1 == b.end2 || a.end2 == b.end1 || a.end2 == b.end2;
}

std::vector<std::pair<int, int>> touchingWires(const description::AntennaDescription& d) {
  std::vector<std::pair<int, int>> pairs;
  const int count = int(d.wires.size());
  for (int i = 1; i <= count; ++i) {
    const description::Wire& a = d.wires[std::size_t(i - 1)];
    for (int j = i + 1; j <= count; ++j) {
      const description::Wire& b = d.wires[std::size_t(j - 1)];
      // Touching means the axes are closer than the sum of the radii: diameters of 0.002 and 0.004
      // touch below 0.003. Joined wires share a point, so their distance of 0 says nothing.
      if (!wiresJoined(a, b) && wireDistance(a, b) < (double(a.diameter) + b.diameter) / 2)
        pairs.emplace_back(i, j);
    }
  }
  return pairs;
}

namespace {

const description::Point3& endOf(const description::Wire& w, int end) {
  return end == 1 ? w.end1 : w.end2;
}

bool overGround(const description::AntennaDescription& d) {
  return d.groundType != description::GroundType::FreeSpace;
}

std::string endName(int wire, int end) {
  return "end " + std::to_string(end) + " of wire " + std::to_string(wire);
}

}  // namespace

std::vector<EndJoint> endJoints(const description::AntennaDescription& d) {
  std::vector<EndJoint> joints;
  const int count = int(d.wires.size());
  for (int i = 1; i <= count; ++i) {
    for (int a = 1; a <= 2; ++a) {
      const description::Point3& p = endOf(d.wires[std::size_t(i - 1)], a);
      // An end on the ground gets one record with otherWire 0 and is not paired with other ends,
      // even when one meets it there.
      if (overGround(d) && p.z == 0) {
        joints.push_back({i, a, 0, 0});
        continue;
      }
      // Starting at i + 1 records each pair once, under the lower wire number. Three ends of
      // different wires meeting above ground give three joints.
      for (int j = i + 1; j <= count; ++j) {
        for (int b = 1; b <= 2; ++b)
          if (endOf(d.wires[std::size_t(j - 1)], b) == p) joints.push_back({i, a, j, b});
      }
    }
  }
  return joints;
}

std::string lostJoint(const description::AntennaDescription& d,
                      const std::vector<EndJoint>& joints) {
  for (const EndJoint& j : joints) {
    // Joints naming a wire that this description does not have are passed over, which also keeps
    // the indexing below in range.
    if (j.wire > int(d.wires.size()) || j.otherWire > int(d.wires.size())) continue;
    const description::Point3& p = endOf(d.wires[std::size_t(j.wire - 1)], j.end);
    const std::string lengthHint = "; Wn.length moves both ends of wire n, WnEk.length only end k";
    if (j.otherWire == 0) {
      if (p.z == 0) continue;
      return endName(j.wire, j.end) + ", on the ground in the antenna as given, is " +
             metres(std::fabs(p.z)) + (p.z > 0 ? " above it" : " below it") + lengthHint;
    }
    const description::Point3& q = endOf(d.wires[std::size_t(j.otherWire - 1)], j.otherEnd);
    if (p == q) continue;
    const double dx = double(p.x) - q.x, dy = double(p.y) - q.y, dz = double(p.z) - q.z;
    return endName(j.wire, j.end) + " and " + endName(j.otherWire, j.otherEnd) +
           ", joined in the antenna as given, are " +
           metres(std::sqrt(dx * dx + dy * dy + dz * dz)) + " apart" + lengthHint;
  }
  return {};
}

std::string wireProblem(const description::AntennaDescription& d,
                        const std::vector<Constraint>& constraints,
                        const std::vector<std::pair<int, int>>& alreadyTouching, int* broken) {
  int brokenHere = -1;
  // Lets the code below write through the pointer unconditionally. A returned text with the index
  // still at -1 means touching wires, not a broken constraint.
  if (!broken) broken = &brokenHere;
  *broken = -1;
  const int count = int(d.wires.size());
  // The largest spacing limit serves as a quick filter: with limits 0.1 and 0.3, a pair 0.35 apart
  // skips the scan of the constraints, while one 0.2 apart is scanned and breaks only the 0.3 one.
  // Without spacing constraints it stays 0 and every pair is skipped.
  double leastSpacing = 0;
  for (const Constraint& c : constraints)
    if (c.kind == ConstraintKind::MinSpacing) leastSpacing = std::max(leastSpacing, c.limit);
  for (int i = 1; i <= count; ++i) {
    const description::Wire& a = d.wires[std::size_t(i - 1)];
    for (int j = i + 1; j <= count; ++j) {
      const description::Wire& b = d.wires[std::size_t(j - 1)];
      // Joined wires are exempt from the spacing constraints as well as from the touching test.
      if (wiresJoined(a, b)) continue;
      const double distance = wireDistance(a, b);
      if (distance < (double(a.diameter) + b.diameter) / 2 &&
          std::find(alreadyTouching.begin(), alreadyTouching.end(), std::pair(i, j)) ==
              alreadyTouching.end())
        return pair(i, j) + " cross or touch (" + metres(distance) + " apart)";
      if (distance >= leastSpacing) continue;
      for (std::size_t k = 0; k < constraints.size(); ++k) {
        const Constraint& c = constraints[k];
        // A spacing limit counts only when both wires of the pair are concerned, not just one of
        // them.
        if (c.kind == ConstraintKind::MinSpacing && distance < c.limit && concerned(c, i) &&
            concerned(c, j)) {
          *broken = int(k);
          return pair(i, j) + " are " + metres(distance) + " apart, less than the " +
                 metres(c.limit) + " of the min_spacing constraint";
        }
      }
    }
  }
  for (std::size_t k = 0; k < constraints.size(); ++k) {
    const Constraint& c = constraints[k];
    if (c.kind != ConstraintKind::MaxBoom) continue;
    // If no wire is concerned, high - low stays minus infinity and cannot exceed the limit.
    double low = INFINITY, high = -INFINITY;
    for (int i = 1; i <= count; ++i) {
      if (!concerned(c, i)) continue;
      const description::Wire& w = d.wires[std::size_t(i - 1)];
      // The ends suffice, as a straight wire reaches its extremes there. Ends at -1.5, 0 and 2
      // along the axis make a boom of 3.5.
      for (const description::Point3& p : {w.end1, w.end2}) {
        const double x = c.axis == 0 ? p.x : (c.axis == 1 ? p.y : p.z);
        low = std::min(low, x);
        high = std::max(high, x);
      }
    }
    if (high - low > c.limit) {
      *broken = int(k);
      return "the boom is " + metres(high - low) + " long, more than the " + metres(c.limit) +
             " of the max_boom constraint";
    }
  }
  return {};
}

}  // namespace tarvo::optimize
