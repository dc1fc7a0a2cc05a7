#pragma once
// A change of the units a description is shown and entered in. The description holds
// metres, so a change alone leaves every length as it is; asked to keep the numbers, it
// scales the coordinates and the diameters not given by a wire gauge so that the numbers
// shown stay the same.
#include <optional>

#include "description/antenna_description.h"
#include "description/derived_values.h"

namespace tarvo::description {

struct UnitChange {
  char units = 'M';                    // "M", "L", "F", "I" or "W"
  char wavelengthDiameterUnits = 'L';  // the diameters' units with wavelengths
  bool keepNumbers = false;
};

struct ChangedUnits {
  AntennaDescription description;
  UnitFactors units;  // of the new units at the frequency given
};

// The description in the new units, from the units it was shown in (`old`). Nothing when
// keeping the numbers would take a coordinate or a diameter out of the range of a single
// (or a diameter to zero): such a change is not made.
std::optional<ChangedUnits> changeUnits(const AntennaDescription& d, const UnitFactors& old,
                                        const UnitChange& change, const FrequencyValues& frequency);

}  // namespace tarvo::description
