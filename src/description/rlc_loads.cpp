#include "description/rlc_loads.h"

#include <cmath>

namespace tarvo::description {

LaplaceCoefficients seriesCoefficients(float r, float l, float c) {
  LaplaceCoefficients k;
  if (c == 0) {
    k.numerator[0] = r;
    k.numerator[1] = l;
    k.denominator[0] = 1;
  } else {
    k.numerator[0] = 1;
    k.numerator[1] = r * c;
    k.numerator[2] = l * c;
    k.denominator[1] = c;
  }
  return k;
}

LaplaceCoefficients parallelCoefficients(float r, float l, float c) {
  LaplaceCoefficients k;
  if (r == 0 && l == 0) {
    k.numerator[0] = 1;
    k.denominator[1] = c;
  } else if (r == 0) {
    k.numerator[1] = l;
    k.denominator[0] = 1;
    k.denominator[2] = l * c;
  } else if (l == 0) {
    k.numerator[0] = r;
    k.denominator[0] = 1;
    k.denominator[1] = r * c;
  } else {
    k.numerator[1] = r * l;
    k.denominator[0] = r;
    k.denominator[1] = l;
    k.denominator[2] = r * l * c;
  }
  return k;
}

namespace {

// Bit n set when the coefficient of s^n is not zero.
unsigned powersUsed(const std::array<float, 6>& coefficients) {
  unsigned bits = 0;
  for (unsigned n = 0; n < 6; ++n) {
    if (coefficients[n] != 0) bits |= 1u << n;
  }
  return bits;
}

std::optional<RlcCircuit> checked(RlcCircuit circuit) {
  if (!std::isfinite(circuit.r) || !std::isfinite(circuit.l) || !std::isfinite(circuit.c)) {
    return std::nullopt;
  }
  if (circuit.r < 0 || circuit.l < 0 || circuit.c < 0) return std::nullopt;
  return circuit;
}

}  // namespace

std::optional<RlcCircuit> plainRlcCircuit(const Load& load) {
  const auto& n = load.numerator;
  const auto& d = load.denominator;
  const unsigned num = powersUsed(n);
  const unsigned den = powersUsed(d);
  // Series R + sL: (n0 + n1 s) / d0.
  if (den == 0b1 && (num & ~0b11u) == 0) return checked({false, n[0] / d[0], n[1] / d[0], 0});
  // Series with a capacitor: (1 + RC s + LC s^2) / (C s), up to a factor.
  if (den == 0b10 && (num & 0b1) != 0 && (num & ~0b111u) == 0) {
    const float c = d[1] / n[0];
    return checked({false, n[1] / d[1], n[2] / d[1], c});
  }
  // Parallel L and C: L s / (1 + LC s^2).
  if (num == 0b10 && den == 0b101) return checked({true, 0, n[1] / d[0], d[2] / n[1]});
  // Parallel R and C: R / (1 + RC s).
  if (num == 0b1 && den == 0b11) return checked({true, n[0] / d[0], 0, d[1] / n[0]});
  // Parallel R, L and C: RL s / (R + L s + RLC s^2); C may be absent.
  if (num == 0b10 && (den == 0b11 || den == 0b111)) {
    return checked({true, n[1] / d[1], n[1] / d[0], d[2] / n[1]});
  }
  return std::nullopt;
}

}  // namespace tarvo::description
