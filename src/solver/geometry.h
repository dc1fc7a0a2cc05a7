#pragma once
// The geometry check: end-connection texts and status of every wire.
#include "description/antenna_description.h"

namespace tarvo::solver {

// Writes `endConnection` and `status` of every wire.
void checkGeometry(description::AntennaDescription& d);

// True when no wire lies below or on a ground plane (always true in free space).
bool groundPlaneClear(const description::AntennaDescription& d);

}  // namespace tarvo::solver
