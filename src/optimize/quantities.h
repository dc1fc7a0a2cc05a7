#pragma once
// The quantities of a description a plan may vary or tie, by name:
//   WnEk.x, WnEk.y, WnEk.z  a coordinate of end k (1 or 2) of wire n, metres
//   Wn.length               wire n's length along its own axis, both ends moved
//                           symmetrically about its centre, metres
//   WnEk.length             the same with end k moved and the other end kept
//   Wn.diameter             wire n's diameter, metres
//   Ln.R, Ln.X              load n's resistance and reactance (loads as R + jX), ohms
//   Ln.L, Ln.C              load n's inductance (henries) and capacitance (farads) when the
//                           loads are Laplace loads that are a plain series or parallel RLC
//   Sn.phase                source n's phase, degrees
// Names are matched without regard to case.
#include <optional>
#include <string>

#include "description/antenna_description.h"

namespace tarvo::optimize {

enum class QuantityKind { Coordinate, Length, Diameter, LoadR, LoadX, LoadL, LoadC, SourcePhase };

struct Quantity {
  QuantityKind kind = QuantityKind::Coordinate;
  int item = 0;  // the wire, load or source number (from 1)
  int end = 0;   // 1 or 2 for an end; 0 for a length moving both ends
  int axis = 0;  // 0 x, 1 y, 2 z
};

// The quantity a name denotes, or nothing when the name has the form of none.
std::optional<Quantity> quantityNamed(const std::string& name);

// Why the quantity is not one of the description ("wire 4 does not exist", "the loads are
// given as R + jX, not as Laplace loads"), or "" when it is.
std::string quantityProblem(const Quantity& q, const description::AntennaDescription& d);

// The quantity's value in the description (it must be one of the description's).
double quantityValue(const Quantity& q, const description::AntennaDescription& d);

// Sets the quantity, rounding to the single the description holds. Returns why the value
// cannot be set (a wire of zero length has no axis to lengthen along, a length of 0 or
// less, a value beyond a single's range), or "" when it was set.
std::string setQuantity(const Quantity& q, double value, description::AntennaDescription& d);

}  // namespace tarvo::optimize
