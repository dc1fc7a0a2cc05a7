#pragma once
// Laplace loads built from series or parallel R, L, C, and the way back: which loads are
// plainly such a circuit.
#include <array>
#include <optional>

#include "description/antenna_description.h"

namespace tarvo::description {

struct LaplaceCoefficients {
  std::array<float, 6> numerator{};    // s^0 .. s^5
  std::array<float, 6> denominator{};  // s^0 .. s^5
};

// A zero value means the component is absent (a short for a series R or L, no series
// capacitor, an open parallel branch).
LaplaceCoefficients seriesCoefficients(float r, float l, float c);
LaplaceCoefficients parallelCoefficients(float r, float l, float c);

struct RlcCircuit {
  bool parallel = false;
  float r = 0, l = 0, c = 0;  // ohms, henries, farads; 0 = absent as above
};

// The series or parallel circuit whose coefficients are those of the load (up to a common
// factor), with no negative component; nothing for any other ratio of polynomials.
std::optional<RlcCircuit> plainRlcCircuit(const Load& load);

}  // namespace tarvo::description
