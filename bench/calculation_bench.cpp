// The calculation step as the user runs it (matrix fill and current solution with their
// progress screens, on the headless backend), beside the bare fill and solution of the
// same antenna: a three-element Yagi of 57 pulses over real ground. The difference is
// what the screens, the keyboard polls and the memory checks cost. The step is also timed
// for a beam of 127 pulses over real ground (the most without the large-model program),
// and in a real terminal when the benchmark runs in one.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench_antennas.h"
#include "description/antenna_description.h"
#include "description/derived_values.h"
#include "screens/backend.h"
#include "screens/headless_backend.h"
#include "shell/calculation.h"
#include "shell/program.h"
#include "solver/current_solution.h"
#include "solver/impedance_matrix.h"
#include "solver/placement.h"
#include "solver/pulse_layout.h"

namespace {

using namespace tarvo;

struct Bare {
  description::AntennaDescription description = bench::yagi();
  solver::PulseLayout layout = solver::buildPulseLayout(description);
  description::FrequencyValues frequency = description::frequencyValues(bench::kFrequencyMHz);
  Bare() { solver::placeAll(description, layout); }
};

void bareFill(benchmark::State& state) {
  Bare p;
  const solver::FillInputs inputs{p.layout, p.description, p.frequency};
  solver::ImpedanceMatrix matrix;
  for (auto _ : state) {
    benchmark::DoNotOptimize(solver::fillImpedanceMatrix(inputs, matrix));
    benchmark::ClobberMemory();
  }
  state.counters["pulses"] = p.layout.pulseCount;
}
BENCHMARK(bareFill)->Unit(benchmark::kMillisecond);

void bareSolve(benchmark::State& state) {
  Bare p;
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
BENCHMARK(bareSolve)->Unit(benchmark::kMillisecond);

// The fill and the solution through the shell, as "CU" runs them with both progress
// screens, on a backend.
void calculationStep(benchmark::State& state, platform::Backend& backend,
                     const description::AntennaDescription& antenna = bench::yagi()) {
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("tarvo_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(directory);
  {
    shell::Program program(backend, directory, platform::Environment(), shell::ProgramOptions{});
    program.description = antenna;
    program.state.workingFrequency = program.description.frequencyMHz;
    program.rebuildLayout();
    for (auto _ : state) {
      program.state.calcState = description::CalcState::NothingValid;
      benchmark::DoNotOptimize(shell::calculateCurrents(program, "CU"));
      if (program.state.calcState != description::CalcState::CurrentsValid) {
        state.SkipWithError("the calculation did not finish");
      }
    }
    state.counters["pulses"] = program.description.pulseCount;
  }
  std::filesystem::remove_all(directory);
}

void calculationStepWithProgressScreens(benchmark::State& state) {
  platform::HeadlessBackend backend;
  calculationStep(state, backend);
}
BENCHMARK(calculationStepWithProgressScreens)->Unit(benchmark::kMillisecond);

void calculationStepOf127PulseBeam(benchmark::State& state) {
  platform::HeadlessBackend backend;
  calculationStep(state, backend, bench::beamOverGround());
}
BENCHMARK(calculationStepOf127PulseBeam)->Unit(benchmark::kMillisecond);

// The same in a real terminal (run the benchmark in one, e.g. tmux); skipped without one.
void calculationStepInTheTerminal(benchmark::State& state) {
  std::string error;
  const std::unique_ptr<platform::Backend> backend = platform::makeTerminalBackend(error);
  if (!backend) {
    state.SkipWithError(("no terminal: " + error).c_str());
    for (auto _ : state) {
    }
    return;
  }
  calculationStep(state, *backend);
  backend->shutdown();
}
BENCHMARK(calculationStepInTheTerminal)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
