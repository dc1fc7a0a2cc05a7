// `tarvo run` on an antenna above 127 pulses: the large-model code in this process gives
// the tables the interactive program shows after handing the antenna to the large-model
// program `tarvo-zebu`, and the same bytes for any number of jobs.
#include <gtest/gtest.h>

#include <thread>

#include "launcher/large_model_launcher.h"
#include "report/micro_smith.h"
#include "run_support.h"
#include "screens/headless_backend.h"
#include "shell/fixtures.h"

namespace tarvo::cli {
namespace {

// A dipole of 199 pulses (or segments - 1), fed at its centre, with a 37-point azimuth
// pattern.
description::AntennaDescription largeDipole(int segments = 200) {
  description::AntennaDescription d = tarvo::testing::azimuthDipole();
  d.wires = {tarvo::testing::straightWire({0, -5.1f, 0}, {0, 5.1f, 0}, segments)};
  d.wires[0].diameter = 0.004f;
  d.frequencyMHz = 14.2f;
  return d;
}

// The interactive program with the switch ZB and the large-model program: the command's
// table written to a file after the hand-over and the restart.
std::string interactiveTable(const description::AntennaDescription& d, const std::string& command) {
  auto directory = tarvo::testing::directoryWith(d);
  platform::HeadlessBackend backend;
  backend.attachDriver();
  std::thread program([&] {
    launcher::runSessions(
        backend, directory->path(),
        platform::Environment(std::map<std::string, std::string>{{"VDZBF", TARVO_ZEBU}}),
        shell::ProgramOptions{"ZB", false});
    backend.markEnded();
  });
  backend.waitUntilIdle();
  backend.type(command + "F");
  backend.type(command + ".txt\r");
  backend.type("\x1b");
  backend.finish();
  program.join();
  std::ifstream in(directory->file(command + ".TXT"), std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  const std::vector<std::string> lines = report::crlfLines(bytes);
  std::string text;
  for (std::size_t i = 4; i < lines.size(); ++i) text += lines[i] + "\n";
  return text;
}

TEST(RunLargeModel, TheSourceTableIsTheInteractiveOneAfterTheLargeModelProgram) {
  const description::AntennaDescription d = largeDipole();
  const std::string expected = interactiveTable(d, "SD");
  ASSERT_NE(expected.find("Impedance ="), std::string::npos) << expected;
  tarvo::testing::TempDirectory dir;
  writeAntenna(dir.file("BIG.VD"), d);
  const RunOutcome run = runIn(dir.path(), {"BIG.VD"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, expected);
}

TEST(RunLargeModel, ALaplaceLoadGivesTheInteractiveSourceAndLoadTables) {
  // A series RLC load off the centre of a 199-pulse dipole.
  const description::AntennaDescription d =
      nec::importDeck(
          "CM loaded dipole\nCE\nGW 1 200 0 -5.1 0 0 5.1 0 0.002\nGE 0\nEX 0 1 100 0 1 0\n"
          "LD 0 1 60 60 10 1e-6 1e-11\nFR 0 1 0 0 14.2 0\nRP 0 1 37 0 90 0 0 10\nEN\n")
          .description;
  ASSERT_EQ(d.loadForm, 'S');
  const std::string expected = interactiveTable(d, "SD") + "\n" + interactiveTable(d, "LD");
  ASSERT_NE(expected.find("Impedance ="), std::string::npos) << expected;
  tarvo::testing::TempDirectory dir;
  writeAntenna(dir.file("LOADED.VD"), d);
  const RunOutcome run = runIn(dir.path(), {"--loads", "LOADED.VD"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, expected);
}

TEST(RunLargeModel, FourJobsGiveTheBytesOfOne) {
  tarvo::testing::TempDirectory dir;
  writeAntenna(dir.file("BIG.VD"), largeDipole());
  writeAntenna(dir.file("HUGE.VD"), largeDipole(801));
  // Seven frequencies (one thread each) and one frequency of 800 pulses (four threads in
  // its fill and factorisation when the machine has them free).
  for (const char* frequencies : {"--freq=13.9:14.5:0.1", "--freq=14.2"}) {
    const std::string antenna = std::string(frequencies) == "--freq=14.2" ? "HUGE.VD" : "BIG.VD";
    SCOPED_TRACE(frequencies);
    const std::vector<std::string> common = {frequencies, "--currents", "--pattern", "--analysis"};
    std::vector<std::string> one = common, four = common;
    one.insert(one.end(), {"--jobs=1", antenna});
    four.insert(four.end(), {"--jobs=4", antenna});
    const RunOutcome a = runIn(dir.path(), one);
    const RunOutcome b = runIn(dir.path(), four);
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    std::size_t tables = 0;
    for (std::size_t at = a.out.find("SOURCE DATA"); at != std::string::npos;
         at = a.out.find("SOURCE DATA", at + 1)) {
      ++tables;
    }
    EXPECT_EQ(tables, std::string(frequencies) == "--freq=14.2" ? 1u : 7u);
  }
}

}  // namespace
}  // namespace tarvo::cli
