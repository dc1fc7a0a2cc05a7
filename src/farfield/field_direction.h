#pragma once
// The radiated field of the solved pulse currents in one direction, as gains in dBi of
// the vertically and horizontally polarised components and of the total: free space,
// perfect ground with the images, real ground with the reflection coefficients of the
// medium under each pulse's reflection point and an optional radial screen.
//
// The sum. In the direction r = (sin theta cos phi, sin theta sin phi, cos theta)
// (theta from the zenith) every half of every pulse radiates as a short current element
// at the pulse centre c, and over a ground plane so does its image:
//
//   A = sum over passes sigma, pulses p, halves h of  I(p) e^(j psi) S u'(w)
//   psi = k (c . r) (the image: z of c mirrored),   S = tau s(w) k / 2
//
// u'(w) is the unit vector of the half's wire w: over perfect ground the image's
// horizontal components are reversed (sigma = -1) and its vertical one kept. A ground
// pulse radiates only through its upper half, doubled in z, and has no image. Over real
// ground the image of pulse p is mirrored in the surface of the medium m under its
// reflection point (psi = k (c_x r_x + c_y r_y + (2 height(m) - c_z) r_z)) and weighted by
// the plane-wave reflection coefficients of that medium:
//
//   Q = sqrt(1 - Delta^2 sin^2 theta),   Delta = 1 / sqrt(eps_c)
//   R_v = (cos theta - Delta Q) / (cos theta + Delta Q)
//   R_h = (Q - Delta cos theta) / (Q + Delta cos theta)
//
// the horizontal current across the plane of incidence with -R_h, in it with -R_v, the
// vertical current with +R_v. A radial screen on medium 1 is put in parallel with the
// ground: Delta := Delta j X / (Delta + j X), X = k rho' ln(rho' / a_N) / N, a_N = N d / 2,
// rho' = rho + a_N (N radials of diameter d, rho the reflection point's distance).
//
// The gains, with eta0 / (4 pi) = 29.979237 and the total input power P:
//
//   G_v = 29.979237 |A . theta^|^2 / P,   G_h = 29.979237 |A . phi^|^2 / P
//
// in dBi, 10 log10 G, or -99.99 when G is not above 1e-10; the total from G_v + G_h.
//
// The method's letters and the names in field_direction.cpp:
//
//   r^, theta^, phi^   d.r, d.theta, d.phi      unit vectors of the direction
//   T                  d.tanTheta               tan theta, 100000 along the horizon
//   sigma              sigma                    +1 direct pass, -1 image pass
//   c, I(p)            c, current               pulse centre and pulse current
//   psi, e^(j psi) I   psi, phasor
//   w, tau, S          w, tau, s                wire of a half, its sign, signed k s/2
//   u(w)               u
//   A                  a (Sums: x, y, z)
//   m, rho             m, choice.rho            medium under the reflection point
//   Delta, Q           delta, q
//   R_v, R_h - R_v     reflection.vertical, reflection.horizontalMinusVertical
//   R_v I.., the rest  b, across                 (R_h - R_v) e^(j psi) I S (u . phi^)
//   a_N, X             equivalentRadius, reactance
//   A . theta^, A . phi^   alongTheta, alongPhi
//   G_v, G_h, P        verticalGain, horizontalGain, power
#include <memory>

#include "description/antenna_description.h"
#include "solver/current_solution.h"
#include "solver/kernel_integral_points.h"
#include "solver/pulse_layout.h"

namespace tarvo::farfield {

inline constexpr float kNoGainDb = -99.99f;  // linear gain not above 1e-10

struct FieldGains {
  float verticalDb = kNoGainDb;
  float horizontalDb = kNoGainDb;
  float totalDb = kNoGainDb;
};

struct FieldInputs {
  const solver::PulseLayout& layout;
  const solver::CurrentSolution& solution;  // currents and totalPower
  // Ground, media (with invSqrtPermittivity computed for the working frequency when the
  // ground is real), radials, and the pattern's plot type and fixed angle.
  const description::AntennaDescription& description;
  float waveNumber = 0;  // k of the working frequency
  // The sum over pulses in vector loops: the phase factors of all pulses at once (their
  // sines and cosines with the vector build of `vectorLevel`, rounded to singles), the
  // free-space and perfect-ground sums in fixed lanes. Off: pulse by pulse (the
  // reference); the same gains within the single rounding of the phase factors.
  bool vectorSum = true;
  solver::GaussLevel vectorLevel = solver::GaussLevel::Best;
};

// The variable angle is the azimuth of an azimuth pattern ("A"; the fixed angle is the
// elevation) or the elevation of an elevation pattern ("E"; the fixed angle the azimuth).
FieldGains fieldInDirection(const FieldInputs& inputs, float variableAngleDeg);

// The same for an explicit elevation and azimuth, in degrees.
FieldGains fieldAt(const FieldInputs& inputs, float elevationDeg, float azimuthDeg);

// The field in many directions of one solution: what the sum takes of each pulse that
// does not depend on the direction (its centre, current and halves' weights) is gathered
// once, here, instead of for every direction. The gains are those of fieldInDirection and
// fieldAt, bit for bit. The currents and the layout are read when it is made: made after
// the solution and used while it stays as it is, by one thread at a time.
class FieldPattern {
 public:
  explicit FieldPattern(const FieldInputs& inputs);
  FieldPattern(const FieldPattern&) = delete;
  FieldPattern& operator=(const FieldPattern&) = delete;
  ~FieldPattern();
  FieldGains inDirection(float variableAngleDeg);
  FieldGains at(float elevationDeg, float azimuthDeg);

 private:
  struct Passes;
  FieldInputs inputs_;
  std::unique_ptr<Passes> prepared_;
};

}  // namespace tarvo::farfield
