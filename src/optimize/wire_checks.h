#pragma once
// The checks of a varied antenna's wires before it is calculated: wires that cross or
// touch away from their joined ends, and the plan's constraints (least spacing between
// wires, longest boom).
#include <string>
#include <utility>
#include <vector>

#include "description/antenna_description.h"
#include "optimize/plan.h"

namespace tarvo::optimize {

// The least distance between two straight wires (their axes), metres.
double wireDistance(const description::Wire& a, const description::Wire& b);

// Two wires are joined when an end of one is an end of the other.
bool wiresJoined(const description::Wire& a, const description::Wire& b);

// The pairs of wires (i < j, numbered from 1) that cross or touch away from joined ends.
std::vector<std::pair<int, int>> touchingWires(const description::AntennaDescription& d);

// An end connection of the antenna as given: an end of one wire on an end of another, or
// on the ground (`otherWire` 0) over a ground. Wires and ends are numbered from 1.
struct EndJoint {
  int wire = 0, end = 0;
  int otherWire = 0, otherEnd = 0;
};

std::vector<EndJoint> endJoints(const description::AntennaDescription& d);

// Why the varied antenna has lost a joint of the antenna as given (a variable or tie moved
// one end without the other, or lifted an end off the ground), or "" when it kept them all.
std::string lostJoint(const description::AntennaDescription& d,
                      const std::vector<EndJoint>& joints);

// Why the wires cannot be calculated or break a constraint ("wires 1 and 3 cross"), or ""
// when they can and keep every constraint. The pairs `alreadyTouching` (those of the
// antenna as it was given, which its own calculation accepts) may touch. When a
// constraint is broken, `broken` (if given) is set to its index, else to -1.
std::string wireProblem(const description::AntennaDescription& d,
                        const std::vector<Constraint>& constraints,
                        const std::vector<std::pair<int, int>>& alreadyTouching = {},
                        int* broken = nullptr);

}  // namespace tarvo::optimize
