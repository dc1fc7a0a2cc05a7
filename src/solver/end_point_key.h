#pragma once
// Wire ends told apart by their coordinates for a look-up table: two ends are joined
// when their points compare equal as floats, so -0 and +0 are one key and a point with a
// NaN coordinate (equal to nothing) has none.
#include <array>
#include <cmath>
#include <optional>

#include "description/antenna_description.h"

namespace tarvo::solver {

using EndPointKey = std::array<float, 3>;

inline std::optional<EndPointKey> endPointKey(const description::Point3& p) {
  if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z)) return std::nullopt;
  // Adding +0 turns -0 into +0 and leaves every other value as it is.
  return EndPointKey{p.x + 0.0f, p.y + 0.0f, p.z + 0.0f};
}

}  // namespace tarvo::solver
