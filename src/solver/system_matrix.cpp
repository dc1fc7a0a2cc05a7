/*
 * Turns a filled impedance matrix into the system to be solved, and turns the solved unknowns back
 * into currents, source voltages and input power. buildSystem adds wire loss and loads to the
 * diagonal first and applies the sources after, so the self terms it saves already hold both.
 * postProcess needs those saved self terms because the factorisation done between the two calls
 * overwrites the matrix. Both walk the source list in the same order and skip the same sources,
 * which keeps each self term with its source.
 */
#include "solver/system_matrix.h"

#include <cstdlib>
#include <utility>

#include "solver/current_solution.h"

namespace tarvo::solver {

namespace {

using description::AntennaDescription;
using description::Load;
using description::Source;

// Pulse numbers index the layout directly, without the shift by one that the 0-based unknowns
// need.
const Pulse& pulseOf(const PulseLayout& layout, int p) {
  return layout.pulses[static_cast<std::size_t>(p)];
}

void addWireLoss(const PulseLayout& layout, const AntennaDescription& d, double omega, int n,
                 const DiagonalAdd& add) {
  if (d.resistivity == 0.0f) return;
  const double frequencyMHz = omega / double(description::kTwoPiMega);
  // The loss is worked out once per wire, not per pulse; slot 0 stays zero, so wire numbers can
  // index the table as they are.
  std::vector<double> segmentLoss(d.wires.size() + 1, 0.0);
  for (std::size_t w = 1; w <= d.wires.size(); ++w) {
    segmentLoss[w] = lossPerMetreDouble(d.resistivity, d.relativePermeability, frequencyMHz,
                                        d.wires[w - 1].diameter) *
                     double(layout.segmentLength[w]);
  }
  // A half's wire number may be negative, hence the abs. Each half brings half of its wire's
  // segment loss: with 0.2 and 0.4 ohms the pulse gets 0.3.
  for (int p = 1; p <= n; ++p) {
    const Pulse& pulse = pulseOf(layout, p);
    add(p, (segmentLoss[static_cast<std::size_t>(std::abs(pulse.halfWire1))] +
            segmentLoss[static_cast<std::size_t>(std::abs(pulse.halfWire2))]) /
               2.0);
  }
}

// Loads that share a pulse are handed over separately, so `add` has to accumulate and not assign.
void addLoads(const PulseLayout& layout, const AntennaDescription& d, double omega, int n,
              const DiagonalAdd& add) {
  for (const Load& load : d.loads) {
    const int p = load.pulse;
    if (p < 1 || p > n) continue;  // the program refuses these before a hand-over
    const Complex ohms = description::laplaceLoads(d) ? laplaceLoadOhms(load, omega)
                                                      : Complex(load.resistance, load.reactance);
    // A load on a ground pulse sits in the gap of the pulse and of its image.
    add(p, (isGroundPulse(pulseOf(layout, p)) ? 2.0 : 1.0) * ohms);
  }
}

}  // namespace

void addDiagonalTerms(const PulseLayout& layout, const AntennaDescription& d, double omega, int n,
                      const DiagonalAdd& add) {
  addWireLoss(layout, d, omega, n, add);
  addLoads(layout, d, omega, n, add);
}

SystemSources buildSystem(const PulseLayout& layout, const AntennaDescription& d, double omega,
                          ComplexMatrix& m) {
  addDiagonalTerms(layout, d, omega, m.size, [&m](int p, Complex ohms) { m(p, p) += ohms; });
  const int n = m.size;
  SystemSources sources;
  sources.excitation.assign(static_cast<std::size_t>(n) + 1, Complex{});
  sources.selfZ.assign(d.sources.size() + 1, Complex{});
  for (std::size_t s = 0; s < d.sources.size(); ++s) {
    const Source& source = d.sources[s];
    const int e = source.pulse;
    // A source outside 1..n is skipped but keeps its zero slot in selfZ, so s + 1 still names the
    // same source in postProcess.
    if (e < 1 || e > n) continue;
    const Complex value = sourceValueDouble(source);
    if (source.type == 'V') {
      sources.excitation[static_cast<std::size_t>(e)] +=
          (isGroundPulse(pulseOf(layout, e)) ? 2.0 : 1.0) * value;
      continue;
    }
    // A current source: its known current moves to the right-hand side and the unknown
    // at its pulse becomes minus its voltage over the self term.
    sources.selfZ[s + 1] = m(e, e);
    Complex* column = m.column(e);
    // The subtraction covers row e too and must come before the zeroing, which destroys the
    // couplings it reads. With a column of (2, 10, 4), e = 2 and a current of 0.5, the right-hand
    // side loses (1, 5, 2) and the column becomes (0, 10, 0).
    for (int f = 1; f <= n; ++f)
      sources.excitation[static_cast<std::size_t>(f)] -= value * column[f - 1];
    for (int f = 1; f <= n; ++f) {
      if (f != e) column[f - 1] = Complex{};
    }
  }
  return sources;
}

DoubleSolution postProcess(const PulseLayout& layout, const AntennaDescription& d,
                           const std::vector<Complex>& unknowns, SystemSources sources,
                           NetworkSolution networks) {
  const int n = static_cast<int>(unknowns.size());
  DoubleSolution solution;
  solution.currents.assign(static_cast<std::size_t>(n) + 1, Complex{});
  for (int p = 1; p <= n; ++p)
    solution.currents[static_cast<std::size_t>(p)] = unknowns[static_cast<std::size_t>(p - 1)];
  solution.excitation = std::move(sources.excitation);
  for (std::size_t s = 0; s < d.sources.size(); ++s) {
    const Source& source = d.sources[s];
    const int e = source.pulse;
    if (e < 1 || e > n) continue;
    const auto at = static_cast<std::size_t>(e);
    const Complex value = sourceValueDouble(source);
    if (source.type == 'V') {
      // On a ground pulse the right-hand side held twice the value; the voltage reported is the
      // source's own.
      solution.excitation[at] = value;
      continue;
    }
    // The unknown has to be read here, before the source's known current replaces it below. An
    // unknown of -0.2 with a self term of 50 gives 10 volts, or 5 on a ground pulse.
    Complex voltage = -solution.currents[at] * sources.selfZ[s + 1];
    if (isGroundPulse(pulseOf(layout, e))) voltage /= 2.0;
    solution.excitation[at] = voltage;
    solution.currents[at] = value;
  }
  // Without networks the vector is empty and its size differs from the n + 1 of the currents, so
  // it is not indexed.
  const bool withNetworks = networks.networkCurrents.size() == solution.currents.size();
  // The power needs a loop of its own, run once all source voltages and currents are final. A
  // source that absorbs power counts negative.
  for (const Source& source : d.sources) {
    const int e = source.pulse;
    if (e < 1 || e > n) continue;
    const auto at = static_cast<std::size_t>(e);
    const Complex delivered =
        solution.currents[at] + (withNetworks ? networks.networkCurrents[at] : Complex{});
    solution.totalPower += (solution.excitation[at] * std::conj(delivered)).real();
  }
  solution.networks = std::move(networks);
  return solution;
}

}  // namespace tarvo::solver
