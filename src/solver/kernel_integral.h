#pragma once
// The one integral every matrix element is built from: exp(-jkR)/R along a straight
// stretch of wire, seen from an observation point, with the thin-wire self terms and the
// close-wire (elliptic-integral) kernel for thick neighbouring stretches.
#include <complex>
#include <vector>

#include "description/antenna_description.h"

namespace tarvo::solver {

using description::Point3;

// What the kernel knows about the element being filled.
struct KernelContext {
  const std::vector<Point3>& points;  // the layout's integration points, 1-based
  float waveNumber = 0;               // k
  float closeWireConst = 1.0001f;     // CWC
  int passSign = 1;                   // +1 direct, -1 image (z mirrored in z = 0)
  bool samePulse = false;             // match pulse and source pulse are one pulse
  bool sharesJunction = false;        // S: the pulses' wires share a junction owner
};

// One kernel call. Indices are point numbers; n + 0.5 is the midpoint of n and n + 1.
struct KernelStretch {
  double observation = 0;   // p
  double from = 0, to = 0;  // q, r (r - q is 0.5 or 1)
  float segmentLength = 0;  // s of the wire carrying the stretch
  float diameter = 0;       // d of that wire
  bool wholeIndex = true;   // P: p is a whole index
  bool thin = false;        // T: d <= lambda / 5000
};

// Psi as (real, imaginary).
std::complex<float> kernelIntegral(const KernelContext& context, const KernelStretch& stretch);

// lambda / 5000 as the program computes it: 59958.5 / (f * 1e6), f in MHz.
float thinWireLimit(float frequencyMHz);

}  // namespace tarvo::solver
