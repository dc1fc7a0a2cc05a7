#pragma once
// Transmission lines and two-port networks connected between two points of the antenna.
// They are not part of the description file's layout; a companion file beside it holds
// them. An antenna without networks calculates exactly as before.
#include <complex>

namespace tarvo::description {

enum class NetworkKind : char { TransmissionLine = 'T', TwoPort = 'N' };

// Where one port of a network connects: a point on a wire given like a source's
// (wire number and percent from end 1; wire 0: `position` holds a pulse number). The
// port lies across the pulse nearest that point.
struct NetworkEnd {
  int wireNumber = 0;
  float position = 0;
  // Derived by placement.
  int pulse = 0;
};

struct Network {
  NetworkKind kind = NetworkKind::TransmissionLine;
  NetworkEnd end1, end2;
  // Transmission line: characteristic impedance in ohms (negative: the line is crossed,
  // the second port's terminals swapped) and its length in metres (0: the straight
  // distance between the two ports), with a shunt admittance across each port.
  double characteristicImpedance = 0;
  double lengthMetres = 0;
  std::complex<double> shuntAdmittance1{}, shuntAdmittance2{};
  // Two-port: the short-circuit admittance parameters in siemens (Y21 = Y12).
  std::complex<double> y11{}, y12{}, y22{};
};

}  // namespace tarvo::description
