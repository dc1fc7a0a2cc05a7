// A stand-in for the large-model program, built for the launcher tests. It takes the
// Zebu stem as its one argument, reads the description and the hand-over record
// handed over there, calculates with the program's own solver, writes the matrix
// blocks, the currents and the excitation in the calculated-array layout, and sets the
// record's return fields. Progress lines go to standard output.
//
// What it does is chosen by the file STAND_IN.MODE in its working directory:
//   (none)   the whole exchange
//   nothing  exits at once without writing anything
//   slow     writes the matrix files, reports some progress and then waits (to be
//            stopped); it gives up after 20 seconds without touching the record
//   paced    reports the factorisation at 0.2, 0.4 and 0.6, each line once the file
//            STAND_IN.GO<k> exists (k = 1, 2, 3 for the lines after it), then exits
//            without writing anything; it gives up after 20 seconds of waiting
//   hold     waits for the file STAND_IN.GO (at most 20 seconds), then the whole exchange
//   linger   the whole exchange, then waits for STAND_IN.GO (at most 20 seconds)
//   kill     ends itself by SIGKILL, as the out-of-memory killer ends a process
// It writes its argument and working directory to STAND_IN.ARGS.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "description/calc_state.h"
#include "description/derived_values.h"
#include "description/description_file.h"
#include "shell/hand_over_record.h"
#include "solver/calculated_arrays.h"
#include "solver/current_solution.h"
#include "solver/impedance_matrix.h"
#include "solver/placement.h"
#include "solver/pulse_layout.h"

namespace {

namespace arrays = tarvo::solver::arrays;
using tarvo::description::CalcState;
using tarvo::description::storedCalcState;

std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const std::string temporary = path + ".TMP";
  {
    std::ofstream out(temporary, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  return !error;
}

void waitForGo() {
  for (int i = 0; i < 800 && !std::filesystem::exists("STAND_IN.GO"); ++i) usleep(25000);
}

void progress(const char* phase, double fraction) {
  std::printf("progress %s %.3f\n", phase, fraction);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string stem = argv[1];
  {
    std::ofstream args("STAND_IN.ARGS");
    args << argc - 1 << "\n" << stem << "\n" << std::filesystem::current_path().string() << "\n";
  }
  std::string mode;
  std::ifstream("STAND_IN.MODE") >> mode;
  if (mode == "nothing") return 0;
  if (mode == "paced") {
    for (int k = 1; k <= 3; ++k) {
      progress("factor", 0.2 * k);
      const std::string go = "STAND_IN.GO" + std::to_string(k);
      for (int waited = 0; !std::filesystem::exists(go); ++waited) {
        if (waited >= 2000) return 9;
        usleep(10000);
      }
    }
    return 0;
  }
  if (mode == "kill") kill(getpid(), SIGKILL);
  if (mode == "hold") waitForGo();

  tarvo::shell::HandOverRecord record;
  if (!tarvo::shell::decodeHandOver(readFile(stem + ".M"), record)) return 3;
  tarvo::description::AntennaDescription d;
  if (tarvo::description::decodeDescription(readFile(stem), d) !=
      tarvo::description::DecodeResult::Loaded) {
    return 4;
  }
  tarvo::solver::PulseLayout layout = tarvo::solver::buildPulseLayout(d);
  tarvo::solver::placeAll(d, layout);
  const auto frequency = tarvo::description::frequencyValues(record.workingFrequency);
  std::puts("large-model stand-in starting");  // not a progress line: ignored

  tarvo::solver::ImpedanceMatrix matrix;
  const tarvo::solver::FillInputs fill{layout, d, frequency, record.closeWireConst};
  tarvo::solver::CalcProgress fillProgress;
  fillProgress.report = [](double f) { progress("fill", f); };
  tarvo::solver::fillImpedanceMatrix(fill, matrix, fillProgress);
  const int n = matrix.size;
  for (int k = 1; k <= arrays::blockCount(n); ++k) {
    for (bool imaginary : {false, true}) {
      if (!writeFile(stem + "." + arrays::blockExtension(k, imaginary),
                     arrays::encodeMatrixBlock(matrix, k, imaginary))) {
        return 5;
      }
    }
  }
  if (mode == "slow") {
    progress("factor", 0.25);
    sleep(20);
    return 6;
  }
  progress("factor", 1.0);

  tarvo::solver::CurrentSolution solution;
  tarvo::solver::SolverWorkspace workspace;
  tarvo::solver::CalcProgress solveProgress;
  solveProgress.report = [](double f) { progress("solve", f); };
  tarvo::solver::solveCurrents({layout, matrix, frequency}, d, solution, workspace, solveProgress);
  progress("write", 0.5);
  if (!writeFile(stem + ".I", arrays::encodeVector(solution.currents, n)) ||
      !writeFile(stem + ".V", arrays::encodeVector(solution.excitation, n))) {
    return 7;
  }
  record.zebuReturn = 1;
  record.calcState = storedCalcState(CalcState::CurrentsValid);
  record.zCalcSeconds = 1.5f;
  record.iCalcSeconds = 0.5f;
  if (!writeFile(stem + ".M", tarvo::shell::encodeHandOver(record))) return 8;
  progress("write", 1.0);
  if (mode == "linger") waitForGo();
  return 0;
}
