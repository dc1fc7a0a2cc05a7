// Far-field times of a 127-pulse antenna: a 360-point azimuth pattern (1-degree steps at
// 15 degrees elevation) over real ground of two media and in free space; the 3601-point
// pattern at 0.1-degree steps over the two media; and the analysis of a 5-degree pattern
// at a resolution of 0.1 degree, whose refinement computes fresh fields. The currents are
// solved once beforehand; only the field work is timed.
#include <benchmark/benchmark.h>

#include "bench_antennas.h"
#include "description/antenna_description.h"
#include "description/derived_values.h"
#include "farfield/field_direction.h"
#include "farfield/field_table.h"
#include "farfield/pattern_analysis.h"
#include "farfield/trace_store.h"
#include "solver/current_solution.h"
#include "solver/impedance_matrix.h"
#include "solver/placement.h"
#include "solver/pulse_layout.h"

namespace {

using namespace tarvo;

using bench::kFrequencyMHz;
using bench::voltageSource;
using bench::wire;

// Four floats in a row: the compiler does not notice swapped arguments, so keep to the order
// conductivity, dielectric constant, boundary, height.
description::Medium medium(float conductivity, float dielectric, float boundary, float height) {
  description::Medium m;
  m.conductivity = conductivity;
  m.dielectricConstant = dielectric;
  m.boundaryCoord = boundary;
  m.height = height;
  return m;
}

// Reflector, driven element and director 1.5 m up: 44 + 42 + 41 = 127 pulses.
description::AntennaDescription beam(description::GroundType groundType) {
  description::AntennaDescription d;
  d.groundType = groundType;
  d.frequencyMHz = kFrequencyMHz;
  d.wires = {wire({-0.26f, -0.2f, 1.5f}, {0.26f, -0.2f, 1.5f}, 45),
             wire({-0.24f, 0, 1.5f}, {0.24f, 0, 1.5f}, 43),
             wire({-0.22f, 0.15f, 1.5f}, {0.22f, 0.15f, 1.5f}, 42)};
  d.sources = {voltageSource(2)};
  if (groundType == description::GroundType::Real) {
    d.media = {medium(0.005f, 13, 0, 0), medium(0.03f, 20, 6, -0.5f)};
  }
  d.pattern.plotType = description::PlotType::Azimuth;
  d.pattern.fixedAngle = 15;
  return d;
}

// What the field computation needs from a solved antenna. The impedance matrix is not kept, as the
// field inputs do not take it.
struct Solved {
  description::AntennaDescription description;
  solver::PulseLayout layout;
  solver::CurrentSolution solution;
  description::FrequencyValues frequency;
};

// Runs the steps in the order of their data: the layout comes from the wires, placement needs the
// layout, the fill needs both, and the solution needs the filled matrix. The argument is a copy,
// so the caller's description is left alone.
Solved solve(description::AntennaDescription d) {
  Solved s;
  s.layout = solver::buildPulseLayout(d);
  solver::placeAll(d, s.layout);
  s.frequency = description::frequencyValues(d.frequencyMHz);
  solver::ImpedanceMatrix matrix;
  solver::fillImpedanceMatrix(solver::FillInputs{s.layout, d, s.frequency}, matrix);
  solver::SolverWorkspace workspace;
  solver::solveCurrents(solver::SolveInputs{s.layout, matrix, s.frequency}, d, s.solution,
                        workspace);
  description::computeMediaPermittivity(d, s.frequency.omega);
  // Copied last, so that the stored description includes the media permittivity computed just
  // above.
  s.description = d;
  return s;
}

void azimuthPattern(benchmark::State& state, description::GroundType groundType) {
  const Solved s = solve(beam(groundType));
  const farfield::FieldInputs inputs{s.layout, s.solution, s.description, s.frequency.waveNumber};
  for (auto _ : state) {
    for (int point = 0; point < 360; ++point) {
      benchmark::DoNotOptimize(farfield::fieldInDirection(inputs, static_cast<float>(point)));
    }
  }
  state.counters["pulses"] = s.layout.pulseCount;
  state.counters["directions/s"] = benchmark::Counter(
      360.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void azimuthPatternRealGround(benchmark::State& state) {
  azimuthPattern(state, description::GroundType::Real);
}
void azimuthPatternFreeSpace(benchmark::State& state) {
  azimuthPattern(state, description::GroundType::FreeSpace);
}
BENCHMARK(azimuthPatternRealGround)->Unit(benchmark::kMillisecond);
BENCHMARK(azimuthPatternFreeSpace)->Unit(benchmark::kMillisecond);

// A 361-point azimuth pattern (0 to 360 degrees) of the 127-pulse beam. Arguments: the
// ground (0 free space, 1 perfect, 2 real of two media) and the sum (0 pulse by pulse,
// the reference; 1 in vector loops).
void pattern361(benchmark::State& state) {
  constexpr description::GroundType grounds[] = {description::GroundType::FreeSpace,
                                                 description::GroundType::Perfect,
                                                 description::GroundType::Real};
  const Solved s = solve(beam(grounds[state.range(0)]));
  farfield::FieldInputs inputs{s.layout, s.solution, s.description, s.frequency.waveNumber};
  inputs.vectorSum = state.range(1) != 0;
  for (auto _ : state) {
    for (int point = 0; point <= 360; ++point) {
      benchmark::DoNotOptimize(farfield::fieldInDirection(inputs, static_cast<float>(point)));
    }
  }
  state.counters["pulses"] = s.layout.pulseCount;
}
BENCHMARK(pattern361)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

// The table's computation of a whole pattern into the store: 3601 directions.
void fineAzimuthPatternRealGround(benchmark::State& state) {
  Solved s = solve(beam(description::GroundType::Real));
  s.description.pattern.stepSize = 0.1f;
  s.description.pattern.rangeStart = 0;
  s.description.pattern.rangeStop = 360;
  const farfield::FieldInputs inputs{s.layout, s.solution, s.description, s.frequency.waveNumber};
  const description::ComputedRange range = description::computedRange(s.description.pattern);
  farfield::TraceStore store;
  for (auto _ : state) {
    store.recreate(3601);
    const farfield::FieldTableRequest request{
        s.description.pattern,
        range,
        0,
        kFrequencyMHz,
        true,
        [&inputs](float angle) { return farfield::fieldInDirection(inputs, angle); },
        [](float) { return true; }};
    benchmark::DoNotOptimize(farfield::buildFieldTable(request, store));
  }
  state.counters["points"] = store.pointCount(0);
}
BENCHMARK(fineAzimuthPatternRealGround)->Unit(benchmark::kMillisecond);

// Analysis of a 73-point pattern refined at 0.1 degree with fresh field values.
void analysisAtTenthDegree(benchmark::State& state) {
  Solved s = solve(beam(description::GroundType::Real));
  auto& pattern = s.description.pattern;
  pattern.stepSize = 5;
  pattern.analysisResolution = 0.1f;
  pattern.rangeStart = 0;
  pattern.rangeStop = 360;
  const farfield::FieldInputs inputs{s.layout, s.solution, s.description, s.frequency.waveNumber};
  const description::ComputedRange range = description::computedRange(pattern);
  farfield::TraceStore store;
  store.recreate(73);
  const farfield::FieldTableRequest request{
      pattern,
      range,
      0,
      kFrequencyMHz,
      true,
      [&inputs](float angle) { return farfield::fieldInDirection(inputs, angle); },
      [](float) { return true; }};
  farfield::buildFieldTable(request, store);
  int fieldCalls = 0;
  const farfield::AnalysisInputs analysisInputs{
      store, pattern, range, [&](float angle) {
        ++fieldCalls;
        return farfield::fieldInDirection(inputs, angle).totalDb;
      }};
  for (auto _ : state) {
    fieldCalls = 0;
    benchmark::DoNotOptimize(farfield::analysePattern(analysisInputs));
  }
  state.counters["fieldCalls"] = fieldCalls;
}
BENCHMARK(analysisAtTenthDegree)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
