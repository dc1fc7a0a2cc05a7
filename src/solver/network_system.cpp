/*
 * Adds the effect of transmission lines and two-ports to antenna currents already solved for the
 * sources alone. Each distinct port pulse contributes one unknown voltage and each network two
 * unknown currents, and a small dense system ties them together. The antenna's side of that system
 * comes from unit-voltage solutions with the existing factors, so the large matrix is not
 * factorised again. The port voltages then scale those same solutions into the currents, and the
 * network currents and power are recorded.
 */
#include "solver/network_system.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "solver/current_solution.h"

namespace tarvo::solver {

using description::AntennaDescription;
using description::Network;
using description::NetworkKind;

namespace {

// A small dense system, row after row, solved by Gaussian elimination with partial
// pivoting.
struct SmallSystem {
  // Fill a and b through at() and b, then call solve() once: it overwrites the matrix and leaves
  // the solution in b.
  int size = 0;
  std::vector<Complex> a;  // size x size, row-major
  std::vector<Complex> b;
  explicit SmallSystem(int n)
      : size(n),
        a(static_cast<std::size_t>(n) * static_cast<std::size_t>(n)),
        b(static_cast<std::size_t>(n)) {}
  Complex& at(int row, int column) {
    return a[static_cast<std::size_t>(row) * static_cast<std::size_t>(size) +
             static_cast<std::size_t>(column)];
  }
  // False when a pivot is exactly 0.
  bool solve() {
    for (int k = 0; k < size; ++k) {
      // Row exchanges are needed even for well-behaved networks: the first row of a line has no
      // I_a term, so its diagonal entry starts at 0.
      int pivot = k;
      for (int r = k + 1; r < size; ++r) {
        if (std::abs(at(r, k)) > std::abs(at(pivot, k))) pivot = r;
      }
      if (at(pivot, k) == Complex{}) return false;
      if (pivot != k) {
        for (int c = 0; c < size; ++c) std::swap(at(k, c), at(pivot, c));
        std::swap(b[static_cast<std::size_t>(k)], b[static_cast<std::size_t>(pivot)]);
      }
      for (int r = k + 1; r < size; ++r) {
        const Complex factor = at(r, k) / at(k, k);
        if (factor == Complex{}) continue;
        // Columns left of k are already 0 in both rows, so the update starts at k.
        for (int c = k; c < size; ++c) at(r, c) -= factor * at(k, c);
        b[static_cast<std::size_t>(r)] -= factor * b[static_cast<std::size_t>(k)];
      }
    }
    // Back substitution runs upwards because row k needs the finished values of the rows below it.
    for (int k = size - 1; k >= 0; --k) {
      Complex sum = b[static_cast<std::size_t>(k)];
      for (int c = k + 1; c < size; ++c) sum -= at(k, c) * b[static_cast<std::size_t>(c)];
      b[static_cast<std::size_t>(k)] = sum / at(k, k);
    }
    return true;
  }
};

PointD centreOf(const PulseLayout& layout, int pulse) {
  const description::Point3& p = layout.points[static_cast<std::size_t>(layout.centrePoint(pulse))];
  return {double(p.x), double(p.y), double(p.z)};
}

// The voltage source on `pulse`, or nullptr.
const description::Source* voltageSourceAt(const AntennaDescription& d, int pulse) {
  for (const description::Source& source : d.sources) {
    if (source.type == 'V' && source.pulse == pulse) return &source;
  }
  return nullptr;
}

}  // namespace

// Phase along the line in radians, at the speed of light: a quarter wavelength gives pi / 2. A
// length of 0 stands for the straight distance between the centres of the two port pulses, so both
// must be placed before the call.
double lineAngle(const Network& network, const PulseLayout& layout, double omega) {
  double length = network.lengthMetres;
  if (length == 0.0) {
    const PointD a = centreOf(layout, network.end1.pulse);
    const PointD b = centreOf(layout, network.end2.pulse);
    length = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                       (a.z - b.z) * (a.z - b.z));
  }
  return omega * length / double(description::kSpeedOfLight);
}

// On entry unknowns holds the currents due to the sources alone, and factors belong to factorised.
// On success the network contribution is added in place, so a second call on the same vector would
// count it twice. When it returns false, unknowns and solution are unchanged.
bool applyNetworks(const PulseLayout& layout, const AntennaDescription& d, double omega,
                   const ComplexMatrix& factorised, const Factors& factors,
                   std::vector<Complex>& unknowns, NetworkSolution& solution) {
  const int n = factorised.size;
  // The distinct port pulses, and which one each port is on.
  std::vector<int> portPulses;
  std::vector<std::pair<int, int>> portIndex;  // per network: index into portPulses
  // Ports on one pulse share an index and so one voltage. Networks between pulses 4 and 9 and
  // between 9 and 12 give portPulses 4, 9, 12 and index pairs (0, 1) and (1, 2): 3 voltages and 4
  // currents.
  const auto indexOf = [&portPulses](int pulse) {
    for (std::size_t i = 0; i < portPulses.size(); ++i) {
      if (portPulses[i] == pulse) return static_cast<int>(i);
    }
    portPulses.push_back(pulse);
    return static_cast<int>(portPulses.size()) - 1;
  };
  for (const Network& network : d.networks) {
    if (network.end1.pulse < 1 || network.end1.pulse > n || network.end2.pulse < 1 ||
        network.end2.pulse > n)
      return false;  // refused before a calculation
    const int a = indexOf(network.end1.pulse);
    const int b = indexOf(network.end2.pulse);
    portIndex.emplace_back(a, b);
  }
  const int m = static_cast<int>(portPulses.size());
  const int lines = static_cast<int>(d.networks.size());

  // g_m = Z'^-1 J_m e(p_m) for the port pulses without a source.
  std::vector<const description::Source*> source(static_cast<std::size_t>(m));
  std::vector<std::vector<Complex>> response(static_cast<std::size_t>(m));
  for (int i = 0; i < m; ++i) {
    const int p = portPulses[static_cast<std::size_t>(i)];
    source[static_cast<std::size_t>(i)] = voltageSourceAt(d, p);
    // A source already fixes this port's voltage, so its response stays empty and the loops below
    // must skip it.
    if (source[static_cast<std::size_t>(i)] != nullptr) continue;
    std::vector<Complex>& g = response[static_cast<std::size_t>(i)];
    g.assign(static_cast<std::size_t>(n), Complex{});
    // Pulses count from 1 and unknowns from 0, hence p - 1. A ground pulse takes twice the unit
    // excitation.
    g[static_cast<std::size_t>(p - 1)] =
        isGroundPulse(layout.pulses[static_cast<std::size_t>(p)]) ? 2.0 : 1.0;
    solveFactorised(factorised, factors, g);
  }

  // Unknowns: V_0 .. V_{m-1}, then I_a, I_b of each network.
  SmallSystem system(m + 2 * lines);
  // With m = 3, the currents of network 1 are in columns 5 and 6.
  const auto currentColumn = [m](int network, int port) { return m + 2 * network + port; };
  for (int i = 0; i < m; ++i) {
    if (const description::Source* s = source[static_cast<std::size_t>(i)]; s != nullptr) {
      // The row says only that V_i equals the source's value.
      system.at(i, i) = 1.0;
      system.b[static_cast<std::size_t>(i)] = sourceValueDouble(*s);
      continue;
    }
    const auto row = static_cast<std::size_t>(portPulses[static_cast<std::size_t>(i)] - 1);
    for (int j = 0; j < m; ++j) {
      // A source port's effect is already in unknowns; a term for it here would count it twice.
      if (source[static_cast<std::size_t>(j)] == nullptr)
        system.at(i, j) = response[static_cast<std::size_t>(j)][row];
    }
    for (int k = 0; k < lines; ++k) {
      // Added, not assigned, because several networks may meet at one pulse.
      if (portIndex[static_cast<std::size_t>(k)].first == i)
        system.at(i, currentColumn(k, 0)) += 1.0;
      if (portIndex[static_cast<std::size_t>(k)].second == i)
        system.at(i, currentColumn(k, 1)) += 1.0;
    }
    // The row states that the antenna current at the pulse, x + sum_j V_j g_j, and the currents
    // into the networks there sum to 0; the known part x moves to the right.
    system.b[static_cast<std::size_t>(i)] = -unknowns[row];
  }
  const Complex j(0.0, 1.0);
  for (int k = 0; k < lines; ++k) {
    const Network& network = d.networks[static_cast<std::size_t>(k)];
    const int va = portIndex[static_cast<std::size_t>(k)].first;
    const int vb = portIndex[static_cast<std::size_t>(k)].second;
    const int ia = currentColumn(k, 0), ib = currentColumn(k, 1);
    const int row1 = m + 2 * k, row2 = row1 + 1;
    if (network.kind == NetworkKind::TwoPort) {
      // I_a = y11 V_a + y12 V_b and I_b = y12 V_a + y22 V_b: y12 serves both directions, so the
      // two-port is reciprocal.
      system.at(row1, ia) = 1.0;
      system.at(row1, va) -= network.y11;
      system.at(row1, vb) -= network.y12;
      system.at(row2, ib) = 1.0;
      system.at(row2, va) -= network.y12;
      system.at(row2, vb) -= network.y22;
      continue;
    }
    const double z = std::fabs(network.characteristicImpedance);
    // The sign of the impedance multiplies every far-end term, so -50 is a 50 ohm line with its
    // far end reversed.
    const double s = network.characteristicImpedance < 0 ? -1.0 : 1.0;
    const double theta = lineAngle(network, layout, omega);
    // The equations below never divide by the sine, so a half-wave line stays solvable: with theta
    // = pi the first row reduces to V_a + s V_b = 0.
    const double c = std::cos(theta), sn = std::sin(theta);
    const Complex y1 = network.shuntAdmittance1, y2 = network.shuntAdmittance2;
    // V_a - c s V_b + j Z sn s (I_b - Y2 V_b) = 0
    system.at(row1, va) += 1.0;
    system.at(row1, vb) += -c * s - j * z * sn * s * y2;
    system.at(row1, ib) += j * z * sn * s;
    // Z (I_a - Y1 V_a) - j sn s V_b + Z c s (I_b - Y2 V_b) = 0  (the current row times Z)
    system.at(row2, ia) += z;
    system.at(row2, va) += -z * y1;
    system.at(row2, vb) += -j * sn * s - z * c * s * y2;
    system.at(row2, ib) += z * c * s;
  }
  if (!system.solve()) return false;

  for (int i = 0; i < m; ++i) {
    if (source[static_cast<std::size_t>(i)] != nullptr) continue;
    const Complex v = system.b[static_cast<std::size_t>(i)];
    const std::vector<Complex>& g = response[static_cast<std::size_t>(i)];
    // Each solved voltage scales the unit response of its port, by superposition.
    for (std::size_t q = 0; q < static_cast<std::size_t>(n); ++q) unknowns[q] += v * g[q];
  }
  // Indexed by pulse number from 1, hence n + 1 entries with entry 0 left at zero.
  solution.networkCurrents.assign(static_cast<std::size_t>(n) + 1, Complex{});
  solution.networkPower = 0;
  for (int k = 0; k < lines; ++k) {
    for (int port = 0; port < 2; ++port) {
      const int v = port == 0 ? portIndex[static_cast<std::size_t>(k)].first
                              : portIndex[static_cast<std::size_t>(k)].second;
      const Complex current = system.b[static_cast<std::size_t>(currentColumn(k, port))];
      const Complex voltage = system.b[static_cast<std::size_t>(v)];
      solution.networkCurrents[static_cast<std::size_t>(portPulses[static_cast<std::size_t>(v)])] +=
          current;
      // Positive power flows into the network. A lossless line takes in at one port what it gives
      // out at the other, so its two terms cancel up to rounding.
      solution.networkPower += (voltage * std::conj(current)).real();
    }
  }
  return true;
}

}  // namespace tarvo::solver
