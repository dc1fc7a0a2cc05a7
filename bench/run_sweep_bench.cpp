// `tarvo run --jobs=1` over 100 frequencies of the three-element Yagi of 57 pulses over
// real ground (280 to 319.6 MHz in steps of 0.4), in this process: reading the
// description, the fill and solution at each frequency and the source tables on
// standard output (here a string). The counter "per frequency" is one step.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench_antennas.h"
#include "cli/command_line.h"
#include "description/description_file.h"

namespace {

using namespace tarvo;

void runSweep(benchmark::State& state) {
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("tarvo_run_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(directory);
  description::AntennaDescription yagi = bench::yagi();
  const std::vector<std::uint8_t> bytes = description::encodeDescription(yagi, {});
  std::ofstream(directory / "YAGI.VD", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  const std::vector<std::string> arguments = {"run", "--jobs=1", "--freq=280:319.6:0.4", "YAGI.VD"};
  for (auto _ : state) {
    std::ostringstream out, err;
    const std::optional<int> status = cli::runCommand(arguments, directory, out, err);
    if (status != 0) state.SkipWithError(("tarvo run failed: " + err.str()).c_str());
    benchmark::DoNotOptimize(out.str());
  }
  state.counters["per frequency"] =
      benchmark::Counter(100.0 * double(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  std::filesystem::remove_all(directory);
}
BENCHMARK(runSweep)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
