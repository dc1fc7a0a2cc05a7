#pragma once
// The one integral every matrix element is built from: exp(-jkR)/R along a straight
// stretch of wire, seen from an observation point, with the thin-wire self terms and the
// close-wire (elliptic-integral) kernel for thick neighbouring stretches. Computed in the
// precision T: double for the fill; single with the method's stated constants (tested
// against them, no longer used by any fill).
#include <complex>
#include <type_traits>
#include <vector>

#include "description/antenna_description.h"
#include "solver/pulse_layout.h"

namespace tarvo::solver {

using description::Point3;

// The layout's points in the precision T: the layout's own singles, or its double geometry.
template <class T>
using LayoutPoint = std::conditional_t<std::is_same_v<T, float>, Point3, PointD>;

// What the kernel knows about the element being filled.
template <class T>
struct BasicKernelContext {
  const std::vector<LayoutPoint<T>>& points;  // the layout's integration points, 1-based
  T waveNumber = 0;                           // k
  T closeWireConst = T(1.0001);               // CWC
  int passSign = 1;                           // +1 direct, -1 image (z mirrored in z = 0)
  bool samePulse = false;                     // match pulse and source pulse are one pulse
  bool sharesJunction = false;                // S: the pulses' wires share a junction owner
};
using KernelContext = BasicKernelContext<float>;

// One kernel call. Indices are point numbers; n + 0.5 is the midpoint of n and n + 1.
template <class T>
struct BasicKernelStretch {
  double observation = 0;   // p
  double from = 0, to = 0;  // q, r (r - q is 0.5 or 1)
  T segmentLength = 0;      // s of the wire carrying the stretch
  T diameter = 0;           // d of that wire
  bool wholeIndex = true;   // P: p is a whole index
  bool thin = false;        // T: d <= lambda / 5000
};
using KernelStretch = BasicKernelStretch<float>;

// Psi as (real, imaginary).
template <class T>
std::complex<T> kernelIntegral(const BasicKernelContext<T>& context,
                               const BasicKernelStretch<T>& stretch);

extern template std::complex<float> kernelIntegral(const BasicKernelContext<float>&,
                                                   const BasicKernelStretch<float>&);
extern template std::complex<double> kernelIntegral(const BasicKernelContext<double>&,
                                                    const BasicKernelStretch<double>&);

// lambda / 5000 as the program computes it: 59958.5 / (f * 1e6), f in MHz.
float thinWireLimit(float frequencyMHz);

}  // namespace tarvo::solver
