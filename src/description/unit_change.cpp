/*
 * Switches a copy of the description to the requested units and, when the shown numbers must stay,
 * rescales its stored lengths; the caller's description stays untouched even when the change is
 * refused.
 */
#include "description/unit_change.h"

#include <cmath>

namespace tarvo::description {

namespace {

bool finite(const Point3& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

std::optional<ChangedUnits> changeUnits(const AntennaDescription& d, const UnitFactors& old,
                                        const UnitChange& change,
                                        const FrequencyValues& frequency) {
  ChangedUnits result{d, {}};
  AntennaDescription& changed = result.description;
  changed.units = change.units;
  changed.wavelengthDiameterUnits = change.wavelengthDiameterUnits;
  result.units = unitFactors(changed, frequency);
  if (!change.keepNumbers) return result;
  // A shown number is metres times factor: from factor 1 to factor 1000, 5 m becomes 0.005 m and
  // still reads 5.
  const float coordinateRatio = old.coordinate / result.units.coordinate;
  const float diameterRatio = old.diameter / result.units.diameter;
  for (Wire& w : changed.wires) {
    for (Point3* p : {&w.end1, &w.end2}) {
      p->x *= coordinateRatio;
      p->y *= coordinateRatio;
      p->z *= coordinateRatio;
    }
    // Noted before scaling, so a positive diameter that underflows to zero is refused while one
    // already zero passes.
    const bool hadDiameter = w.diameter > 0;
    if (w.gauge < 0) w.diameter *= diameterRatio;
    if (!finite(w.end1) || !finite(w.end2) || !std::isfinite(w.diameter) ||
        (hadDiameter && !(w.diameter > 0))) {
      return std::nullopt;
    }
  }
  return result;
}

}  // namespace tarvo::description
