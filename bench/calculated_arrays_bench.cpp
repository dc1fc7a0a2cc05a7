// Time to encode and decode every matrix block of an N x N impedance matrix (what saving
// the arrays and reading them back cost beyond the disk), for the largest matrix this
// program calculates itself and for a large-model one.
#include <benchmark/benchmark.h>

#include "solver/calculated_arrays.h"

namespace {

using namespace tarvo;
namespace arrays = solver::arrays;

void matrixBlocksRoundTrip(benchmark::State& state) {
  const int n = int(state.range(0));
  solver::ImpedanceMatrix matrix;
  matrix.reset(n);
  for (std::size_t i = 0; i < matrix.values.size(); ++i) {
    matrix.values[i] = {double(i % 977) * 0.25, -double(i % 613)};
  }
  solver::ImpedanceMatrix back;
  back.reset(n);
  for (auto _ : state) {
    for (int k = 1; k <= arrays::blockCount(n); ++k) {
      for (bool imaginary : {false, true}) {
        benchmark::DoNotOptimize(arrays::decodeMatrixBlock(
            arrays::encodeMatrixBlock(matrix, k, imaginary), k, imaginary, back, {}));
      }
    }
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * 8 * n * n);
}
BENCHMARK(matrixBlocksRoundTrip)->Arg(127)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
