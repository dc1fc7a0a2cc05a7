#pragma once
// The one integral every matrix element is built from: exp(-jkR)/R along a straight
// stretch of wire, seen from an observation point, with the thin-wire self terms and the
// close-wire (elliptic-integral) kernel for thick neighbouring stretches. Computed in the
// precision T: double for the fill; single with the constants of the single-precision
// formulation (the Gauss abscissae, weights and elliptic polynomial to the digits below;
// tested against them, no longer used by any fill).
//
// The integral. For an observation point O and a straight stretch of wire from A to B
// (length l, on a wire of segment length s and diameter d):
//
//   Psi = integral from A to B of exp(-j k R) / R dl,   R = sqrt(|rho|^2 + d^2/4)
//
// rho is the vector from O to the point of integration; the radius term is the reduced
// (thin-wire) kernel, left out on a thin wire (d <= lambda / 5000), where R = |rho|. It is
// evaluated by Gauss-Legendre quadrature on the stretch:
//
//   Psi = l * sum_n w_n * (cos(k R_n) - j sin(k R_n)) / R_n
//
// with 2, 4 or 8 points chosen by the distance measure h = (|a| + |b|) / s (a = A - O,
// b = B - O): the farther the stretch, the fewer points.
//
// Self terms of a thin wire, in closed form: a half pulse seen from its own centre,
// ln(2s/d) - j k s/2; a charge segment seen from its own midpoint, 2 ln(2s/d) - j k s.
//
// Close thick stretches (h <= CWC on wires that meet): the exact tubular-current kernel
// 2 sqrt(1 - v) K(v) / (pi d), v = rho^2 / (4 m + rho^2), m = d^2/4, K the complete
// elliptic integral of the first kind, has a logarithmic singularity ln(rho / (8 a)) /
// (pi a) (a = d/2). That part is integrated analytically, C = 2 (1 - ln(l / (4 F d))) /
// (pi d), and the quadrature takes the rest plus the dynamic part cos(kR)/R - 1/R:
//
//   Psi = l * (C + sum_n w_n * [ (2 sqrt(1 - v_n) K(v_n) + ln(rho_n^2 / (64 m))) / (pi d)
//                                 - 1/R_n + cos(k R_n)/R_n ]) - j l * sum_n w_n sin(k R_n)/R_n
//
// The points then cover only the half of the stretch from its start (direct pass) or
// end (image pass) to its centre (F = 2 per unit of r - q): the stretch is symmetric
// about the observation point. In the image pass the stretch is mirrored in z = 0.
//
// The method's letters and the names here:
//
//   p          stretch.observation  point index of O (n + 0.5: midpoint of n and n + 1)
//   q, r       stretch.from, .to    the stretch's ends as point indices (r - q: 0.5 or 1)
//   s, d       stretch.segmentLength, .diameter
//   P          stretch.wholeIndex   p is a whole index (a pulse centre)
//   T          stretch.thin         d <= lambda / 5000
//   k          context.waveNumber
//   sigma      context.passSign     +1 direct, -1 image
//   S          context.sharesJunction
//   CWC        context.closeWireConst
//   O, A, B    observation, start, end (a, b: from O to the ends)
//   m, l, h    radiusSquared, stretchLength, h
//   F, C       pointsDivisor, singularPart
//   w_n        GaussPair::weight (points at 0.5 +- GaussPair::offset of the unit interval)
//   v, K(v)    v, ellipticK(v)
//   Psi_r/l, Psi_i/l   sumReal, sumImag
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
