#pragma once
// The lines of the "FAR-FIELD PATTERN DATA" table. When the pattern must be computed the
// table computes it point by point into trace 0 of the pattern store, as the plot does;
// otherwise it is generated from the stored samples.
#include <functional>
#include <string>
#include <vector>

#include "description/antenna_description.h"
#include "description/derived_values.h"
#include "farfield/field_direction.h"
#include "farfield/trace_store.h"

namespace tarvo::farfield {

// 0 dB relative to the reference, 1 mV/m for 1 kW at 1 mile, 2 the same at 1 km.
enum TableUnits { kUnitsDb = 0, kUnitsMile = 1, kUnitsKm = 2 };

// "Deg      V dB      H dB    Tot dB" or "Deg     V Fld      HFld   Tot Fld".
std::string fieldTableHeading(int tableUnits);

// Field strength in mV/m of a gain g dBi for 1 kW at 1 mile (units 1) or 1 km (units 2).
float fieldStrengthMilliVoltsPerMetre(float gainDb, int tableUnits);

struct FieldTableRequest {
  const description::PatternSpec& pattern;
  description::ComputedRange range;  // S (and E) of the computed range
  int tableUnits = 0;
  float frequencyMHz = 0;      // of the computed pattern
  bool computePattern = true;  // calculation state above 1
  // The field at an angle; used only when computePattern.
  std::function<FieldGains(float angleDeg)> field;
  // Called before each point with its angle; false abandons the table (<ESC>).
  std::function<bool(float angleDeg)> beforePoint;
};

struct FieldTable {
  bool aborted = false;
  std::vector<std::string> lines;  // n + 7 lines, line 1 first
};

// Fills trace 0 (its point count n must be in the header already) when computing, and
// stores the running maximum in the header (0 when nothing was computed here).
FieldTable buildFieldTable(const FieldTableRequest& request, TraceStore& store);

}  // namespace tarvo::farfield
