/*
 * Turns a sweep range into a bounded frequency count.
 */
#include "description/sweep_frequencies.h"

#include <cmath>

#include "description/number_text.h"

namespace tarvo::description {

int sweepFrequencyCount(float start, float stop, float step) {
  if (!(step > 0) || !std::isfinite(start) || !std::isfinite(stop)) return 0;
  const float count = (stop - start) / step + 1.00001f;
  if (!(count < float(kMaxSweepFrequencies) + 0.5f)) return kMaxSweepFrequencies + 1;
  // Rounding to nearest can pass stop: 0 to 1 by 0.4 gives 3.50001, so 4 frequencies.
  return count > 0 ? int(roundEven(count)) : 0;
}

}  // namespace tarvo::description
