// `tarvo optimize`'s search of a 3-element Yagi for 20 m in free space (3 x 21 segments):
// 4 variables (reflector and director lengths and their spacings, tied to both ends),
// goals of SWR (max, 50 ohms), forward gain (min) and F/B (min) over 14.0-14.35 MHz in
// 8 frequencies, 500 evaluations, on 1 job and on all the cores this process may use.
// DIRECT-L takes the whole budget, one point at a time, so the jobs share the 8
// frequencies of each evaluation; BOBYQA restarted from 10 starts runs the starts side
// by side as well. The counter "evaluations/s" is the rate of the whole search.
#include <benchmark/benchmark.h>

#include <string>

#include "batch/large_model_solve.h"
#include "batch/parallel_runs.h"
#include "cli/run_options.h"
#include "optimize/plan_reader.h"
#include "optimize/search.h"

namespace {

using namespace tarvo;

description::Wire element(float x, float halfLength) {
  description::Wire w;
  w.end1 = {x, -halfLength, 0};
  w.end2 = {x, halfLength, 0};
  w.diameter = 0.025f;
  w.segments = 21;
  return w;
}

description::AntennaDescription yagi() {
  description::AntennaDescription d;
  description::setNewDescriptionDefaults(d);
  d.groundType = description::GroundType::FreeSpace;
  d.frequencyMHz = 14.175f;
  d.pattern.plotType = description::PlotType::Azimuth;
  d.pattern.fixedAngle = 0;
  d.pattern.stepSize = 5;
  d.wires = {element(-2.1f, 5.35f), element(0, 5.1f), element(2.3f, 4.85f)};
  d.loads.clear();
  description::Source s;
  s.wireNumber = 2;
  s.position = 50;
  s.amplitude = 1;
  s.type = 'V';
  d.sources = {s};
  return d;
}

optimize::Plan plan(const std::string& method) {
  const std::string text = R"({
    "variables": [{"name": "W1.length", "min": 10.2, "max": 11.2},
                  {"name": "W3.length", "min": 9.2, "max": 10.2},
                  {"name": "reflector", "min": 1.2, "max": 3.2, "start": 2.1},
                  {"name": "director", "min": 1.2, "max": 3.2, "start": 2.3}],
    "ties": ["W1E1.x = -reflector", "W1E2.x = -reflector",
             "W3E1.x = director", "W3E2.x = director"],
    "frequencies": "14.0:14.35:0.05",
    "goals": [{"type": "swr", "over": "max", "z0": 50, "target": 1.5, "weight": 4},
              {"type": "gain", "over": "min"},
              {"type": "fb", "over": "min", "target": 20, "weight": 0.5}],
    "budget": 500, "tolerance": 1e-12, )" +
                           method + "}";
  optimize::PlanReading r = optimize::readPlan(std::vector<std::uint8_t>(text.begin(), text.end()),
                                               cli::parseFrequencies);
  optimize::checkPlan(r.plan, yagi());
  return r.plan;
}

void searchYagi(benchmark::State& state, const std::string& method) {
  const int jobs = state.range(0) > 0 ? int(state.range(0)) : batch::availableCores();
  const optimize::Plan p = plan(method);
  batch::setLargeModelBlasThreads(1);
  std::size_t evaluations = 0;
  for (auto _ : state) {
    optimize::TaskPool pool(jobs);
    const optimize::Evaluator evaluator(p, yagi(), pool);
    optimize::SearchOptions options;
    options.threads = jobs;
    const optimize::SearchResult result = optimize::search(evaluator, options);
    evaluations += result.records.size();
    benchmark::DoNotOptimize(result.best);
  }
  state.counters["jobs"] = jobs;
  state.counters["evaluations"] = double(evaluations) / double(state.iterations());
  state.counters["evaluations/s"] =
      benchmark::Counter(double(evaluations), benchmark::Counter::kIsRate);
}

void directL(benchmark::State& state) { searchYagi(state, R"("method": "DIRECT-L")"); }
void restartedBobyqa(benchmark::State& state) {
  searchYagi(state, R"("method": "BOBYQA", "starts": 10)");
}

// Argument 0: all the cores.
BENCHMARK(directL)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(restartedBobyqa)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
