// Time of the impedance-matrix fill and of the current solution for a centre-fed
// straight half-wave dipole of N pulses, of the fill for antennas where few elements can
// be copied (a three-element beam over real ground; a helix of N pulses in free space and
// over real ground, with the vector kernel at each build this machine runs and with the
// element-by-element reference), and of the Gauss points of the kernel alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "bench_antennas.h"
#include "description/antenna_description.h"
#include "description/derived_values.h"
#include "solver/current_solution.h"
#include "solver/impedance_matrix.h"
#include "solver/kernel_integral.h"
#include "solver/kernel_integral_points.h"
#include "solver/kernel_integral_rules.h"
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

// A helix of (N + 1) / 2 straight wires of two segments each, 16 to a turn of one
// wavelength's circumference, a quarter wavelength per turn, 1 m above the ground:
// N pulses, no two neighbouring wires parallel, so nearly every element is computed.
description::AntennaDescription helix(int pulses, description::GroundType groundType) {
  description::AntennaDescription d;
  d.groundType = groundType;
  d.frequencyMHz = kFrequencyMHz;
  const int wires = (pulses + 1) / 2;
  const auto corner = [](int n) {
    const double angle = 2 * std::numbers::pi * n / 16;
    const double radius = 1 / (2 * std::numbers::pi);
    return description::Point3{float(radius * std::cos(angle)), float(radius * std::sin(angle)),
                               float(1 + 0.25 * n / 16)};
  };
  for (int w = 0; w < wires; ++w) d.wires.push_back(wire(corner(w), corner(w + 1), 2));
  d.sources = {voltageSource(1)};
  return d;
}

// Argument 1: 0 the element-by-element reference, 1 the best build, 2 plain, 3 AVX2, 4 AVX-512.
void setKernel(solver::FillInputs& inputs, int kernel) {
  constexpr solver::GaussLevel levels[] = {solver::GaussLevel::Best, solver::GaussLevel::Best,
                                           solver::GaussLevel::Plain, solver::GaussLevel::Avx2,
                                           solver::GaussLevel::Avx512};
  inputs.vectorKernel = kernel != 0;
  inputs.vectorLevel = levels[kernel];
}

bool kernelRuns(int kernel) {
  if (kernel < 2) return true;
  for (const solver::GaussLevel level : solver::supportedGaussLevels()) {
    if (int(level) + 1 == kernel) return true;
  }
  return false;
}

void fillHelix(benchmark::State& state, description::GroundType groundType) {
  const int kernel = int(state.range(1));
  if (!kernelRuns(kernel)) {
    state.SkipWithError("this machine does not run that build");
    return;
  }
  const Prepared p = prepare(helix(int(state.range(0)), groundType));
  solver::FillInputs inputs{p.layout, p.description, p.frequency};
  setKernel(inputs, kernel);
  solver::ImpedanceMatrix matrix;
  for (auto _ : state) {
    benchmark::DoNotOptimize(solver::fillImpedanceMatrix(inputs, matrix));
    benchmark::ClobberMemory();
  }
  state.counters["pulses"] = p.layout.pulseCount;
}
void fillHelixFreeSpace(benchmark::State& state) {
  fillHelix(state, description::GroundType::FreeSpace);
}
void fillHelixOverRealGround(benchmark::State& state) {
  fillHelix(state, description::GroundType::Real);
}
BENCHMARK(fillHelixFreeSpace)
    ->ArgsProduct({{129, 999, 2001}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(fillHelixOverRealGround)
    ->ArgsProduct({{129, 999}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The Gauss points alone: 4096 stretches of the 8-point rule 0.1 to 1.2 m from their
// observation points (k = 2 pi), per point. Argument: 0 the scalar loop with the
// library's sine and cosine, the kernel's inner evaluation; else the build as above.
void gaussPoints(benchmark::State& state) {
  const int kernel = int(state.range(0));
  if (!kernelRuns(kernel)) {
    state.SkipWithError("this machine does not run that build");
    return;
  }
  constexpr int kStretches = 4096;
  const double k = 2 * std::numbers::pi;
  solver::GaussStretches stretches;
  stretches.reserve(kStretches);
  for (int c = 0; c < kStretches; ++c) {
    const double angle = 0.37 * c;
    const double distance = 0.1 + 1.1 * (c % 97) / 97.0;
    stretches.add(distance * std::cos(angle), distance * std::sin(angle), 0.01 * (c % 13), 0.0, 0.0,
                  0.05, c % 3 == 0 ? 0.0 : 2.5e-7);
  }
  constexpr auto& rule = solver::kExactGauss8;
  std::vector<double> real(kStretches), imag(kStretches);
  for (auto _ : state) {
    if (kernel == 0) {
      for (int c = 0; c < kStretches; ++c) {
        const auto n = static_cast<std::size_t>(c);
        double sumReal = 0, sumImag = 0;
        for (const solver::GaussPair& pair : rule) {
          double e = 0, g = 0;
          for (const double t : {0.5 + pair.offset, 0.5 - pair.offset}) {
            const double rx = stretches.originX[n] + t * stretches.spanX[n];
            const double ry = stretches.originY[n] + t * stretches.spanY[n];
            const double rz = stretches.originZ[n] + t * stretches.spanZ[n];
            const double distance =
                std::sqrt(rx * rx + ry * ry + rz * rz + stretches.radiusSquared[n]);
            e += std::cos(k * distance) / distance;
            g -= std::sin(k * distance) / distance;
          }
          sumReal += pair.weight * e;
          sumImag += pair.weight * g;
        }
        real[n] = sumReal;
        imag[n] = sumImag;
      }
      benchmark::DoNotOptimize(real.data());
      benchmark::DoNotOptimize(imag.data());
    } else {
      solver::GaussLevel levels[] = {solver::GaussLevel::Best, solver::GaussLevel::Best,
                                     solver::GaussLevel::Plain, solver::GaussLevel::Avx2,
                                     solver::GaussLevel::Avx512};
      solver::evaluateGaussSums(levels[kernel], 4, k, stretches);
      benchmark::DoNotOptimize(stretches.sumReal.data());
    }
    benchmark::ClobberMemory();
  }
  state.counters["s/point"] =
      benchmark::Counter(double(kStretches) * 2 * rule.size() * double(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(gaussPoints)->DenseRange(0, 4);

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
