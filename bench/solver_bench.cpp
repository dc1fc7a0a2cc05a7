// Time of the impedance-matrix fill and of the current solution for a centre-fed
// straight half-wave dipole of N pulses, and of the fill for an antenna where few
// elements can be copied (a three-element beam over real ground).
#include <benchmark/benchmark.h>

#include "bench_antennas.h"
#include "description/antenna_description.h"
#include "description/derived_values.h"
#include "solver/current_solution.h"
#include "solver/impedance_matrix.h"
#include "solver/placement.h"
#include "solver/pulse_layout.h"

namespace {

using namespace tarvo;

using bench::kFrequencyMHz;
using bench::voltageSource;
using bench::wire;

// A straight open wire of N + 1 segments has N pulses.
description::AntennaDescription dipole(int pulses) {
  description::AntennaDescription d;
  d.groundType = description::GroundType::FreeSpace;
  d.frequencyMHz = kFrequencyMHz;
  d.wires = {wire({0, 0, -0.24f}, {0, 0, 0.24f}, pulses + 1)};
  d.sources = {voltageSource(1)};
  return d;
}

// Reflector, driven element and director, horizontal at 10 m over real ground, about
// 127 pulses with no two wires of equal segment length.
description::AntennaDescription beamOverGround() {
  description::AntennaDescription d;
  d.groundType = description::GroundType::Real;
  d.frequencyMHz = kFrequencyMHz;
  d.wires = {wire({-0.26f, -0.2f, 10}, {0.26f, -0.2f, 10}, 45),
             wire({-0.24f, 0, 10}, {0.24f, 0, 10}, 43),
             wire({-0.22f, 0.15f, 10}, {0.22f, 0.15f, 10}, 42)};
  d.sources = {voltageSource(2)};
  return d;
}

struct Prepared {
  description::AntennaDescription description;
  solver::PulseLayout layout;
  description::FrequencyValues frequency;
};

Prepared prepare(const description::AntennaDescription& d) {
  Prepared p;
  p.description = d;
  p.layout = solver::buildPulseLayout(p.description);
  p.frequency = description::frequencyValues(d.frequencyMHz);
  solver::placeAll(p.description, p.layout);
  return p;
}

void fill(benchmark::State& state, const Prepared& p) {
  const solver::FillInputs inputs{p.layout, p.description, p.frequency};
  solver::ImpedanceMatrix matrix;
  for (auto _ : state) {
    benchmark::DoNotOptimize(solver::fillImpedanceMatrix(inputs, matrix));
    benchmark::ClobberMemory();
  }
  state.counters["pulses"] = p.layout.pulseCount;
}

void fillDipole(benchmark::State& state) { fill(state, prepare(dipole(int(state.range(0))))); }
BENCHMARK(fillDipole)
    ->Arg(32)
    ->Arg(64)
    ->Arg(127)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

void fillBeamOverGround(benchmark::State& state) { fill(state, prepare(beamOverGround())); }
BENCHMARK(fillBeamOverGround)->Unit(benchmark::kMillisecond);

void solveDipole(benchmark::State& state) {
  Prepared p = prepare(dipole(int(state.range(0))));
  solver::ImpedanceMatrix matrix;
  solver::fillImpedanceMatrix(solver::FillInputs{p.layout, p.description, p.frequency}, matrix);
  const solver::SolveInputs inputs{p.layout, matrix, p.frequency};
  solver::CurrentSolution solution;
  solver::SolverWorkspace workspace;
  for (auto _ : state) {
    benchmark::DoNotOptimize(solver::solveCurrents(inputs, p.description, solution, workspace));
    benchmark::ClobberMemory();
  }
  state.counters["pulses"] = p.layout.pulseCount;
}
BENCHMARK(solveDipole)
    ->Arg(32)
    ->Arg(64)
    ->Arg(127)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
