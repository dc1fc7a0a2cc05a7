#pragma once
// Files of the large-model exchange as the large-model program leaves them, made with the
// program's own encoders: the description handed over, the configuration copy, the
// hand-over record and the currents.
#include <complex>
#include <fstream>
#include <string>
#include <vector>

#include "fixtures.h"
#include "platform/files.h"
#include "shell/config.h"
#include "shell/hand_over_record.h"
#include "solver/calculated_arrays.h"
#include "solver/pulse_layout.h"
#include "support/temp_directory.h"

namespace tarvo::testing {

inline int pulseCountOf(description::AntennaDescription d) {
  return solver::buildPulseLayout(d).pulseCount;
}

inline void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A restart: the program file, "$ZBTEMP", "$ZBTEMP.C" and "$ZBTEMP.M".
inline void writeRestartFiles(const TempDirectory& dir, const description::AntennaDescription& d,
                              const shell::HandOverRecord& record) {
  std::ofstream(dir.file("ZEBU.EXE")) << "x";
  writeDescriptionFile(dir.file("$ZBTEMP"), d);
  platform::Files files(dir.path());
  shell::Cfg cfg;
  shell::CfgWorking working;
  shell::writeConfig(files, "$ZBTEMP.C", 0, cfg, working);
  files.writeAll("$ZBTEMP.M", shell::encodeHandOver(record));
}

// stem.I and stem.V for n pulses: current k is (k, -k) mA, excitation 1 V at pulse 1.
inline void writeCurrentFiles(const TempDirectory& dir, const std::string& stem, int n) {
  std::vector<std::complex<float>> currents(std::size_t(n) + 1), excitation(std::size_t(n) + 1);
  for (int k = 1; k <= n; ++k) currents[std::size_t(k)] = {0.001f * float(k), -0.001f * float(k)};
  excitation[1] = {1.0f, 0.0f};
  writeBytes(dir.file(stem + ".I"), solver::arrays::encodeVector(currents, n));
  writeBytes(dir.file(stem + ".V"), solver::arrays::encodeVector(excitation, n));
}

}  // namespace tarvo::testing
