// Time to rebuild the pulse layout and place the sources, as after every wire edit, and
// to encode and decode a description file, for a large antenna of many connected wires.
#include <benchmark/benchmark.h>

#include "description/antenna_description.h"
#include "description/description_file.h"
#include "solver/placement.h"
#include "solver/pulse_layout.h"

namespace {

using namespace tarvo;

// A zig-zag of `wires` connected wires of 5 segments over real ground.
description::AntennaDescription zigZag(int wires) {
  description::AntennaDescription d;
  description::setNewDescriptionDefaults(d);
  d.wires.clear();
  for (int i = 0; i < wires; ++i) {
    description::Wire w;
    w.end1 = {float(i), 0, 1 + float(i % 2)};
    w.end2 = {float(i + 1), 0, 1 + float((i + 1) % 2)};
    w.diameter = 0.001f;
    w.segments = 5;
    d.wires.push_back(w);
  }
  d.sources[0].wireNumber = 1;
  d.sources[0].position = 50;
  return d;
}

void layoutAndPlacement(benchmark::State& state) {
  description::AntennaDescription d = zigZag(int(state.range(0)));
  for (auto _ : state) {
    solver::PulseLayout layout = solver::buildPulseLayout(d);
    benchmark::DoNotOptimize(solver::placeAll(d, layout));
  }
}
BENCHMARK(layoutAndPlacement)->Arg(25)->Arg(200);

void descriptionFileRoundTrip(benchmark::State& state) {
  description::AntennaDescription d = zigZag(int(state.range(0)));
  for (auto _ : state) {
    const auto bytes = description::encodeDescription(d, {});
    description::AntennaDescription read = d;
    benchmark::DoNotOptimize(description::decodeDescription(bytes, read));
  }
}
BENCHMARK(descriptionFileRoundTrip)->Arg(25)->Arg(200);

}  // namespace

BENCHMARK_MAIN();
