// The launcher with the stand-in large-model program: hand-over, the child's progress,
// <ESC>, and the restart that carries on.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "../shell/exchange_fixtures.h"
#include "../shell/fixtures.h"
#include "description/derived_values.h"
#include "description/description_file.h"
#include "launcher/large_model_launcher.h"
#include "screens/headless_backend.h"
#include "solver/calculated_arrays.h"
#include "solver/current_solution.h"
#include "solver/placement.h"
#include "solver/result_tables.h"
#include "support/solved_antenna.h"
#include "support/temp_directory.h"

namespace tarvo::testing {
namespace {

// Both ways of sending a key take a string: type() for a prompt that waits, pushPollKey() for a
// key polled while the child runs.
const std::string kEsc = "\x1b";

// The launcher on the headless backend in a directory, driven like a session.
class LauncherRun {
 public:
  // runSessions returns only when the program ends, while a test has to type and read the screen
  // in between, so the session gets its own thread. The driver is attached before that thread
  // starts, and the constructor returns only once the backend is idle, so a test's first keys meet
  // a program that is waiting for them.
  LauncherRun(std::shared_ptr<TempDirectory> directory, const std::string& program)
      : directory_(std::move(directory)) {
    std::map<std::string, std::string> variables{{"VDZBF", program}};
    backend_.attachDriver();
    thread_ = std::thread([this, variables] {
      // Written on the session's thread without a lock, so it may be read only after the join, as
      // finish() does.
      result_ =
          launcher::runSessions(backend_, directory_->path(), platform::Environment(variables),
                                shell::ProgramOptions{"ZB", false});
      backend_.markEnded();
    });
    backend_.waitUntilIdle();
  }
  // A failed ASSERT leaves a test before finish(), so the destructor ends the session as well:
  // destroying a std::thread that is still joinable terminates the whole test program. The backend
  // is finished before the join, because a session still waiting for a key would block the join.
  ~LauncherRun() {
    backend_.finish();
    if (thread_.joinable()) thread_.join();
  }
  void type(const std::string& keys) { backend_.type(keys); }
  platform::HeadlessBackend& backend() { return backend_; }
  // Rows count from 1 and are searched one by one, so a text broken over two rows is not found.
  bool screenHas(const std::string& text) {
    for (int r = 1; r <= 25; ++r) {
      if (backend_.screen().rowText(r).find(text) != std::string::npos) return true;
    }
    return false;
  }
  // Joining before result_ is read makes the session's write visible here. It also means that
  // files saved or removed at exit can be checked after this call.
  shell::RunResult finish() {
    backend_.finish();
    if (thread_.joinable()) thread_.join();
    return result_;
  }

 private:
  std::shared_ptr<TempDirectory> directory_;
  platform::HeadlessBackend backend_;
  shell::RunResult result_;
  std::thread thread_;
};

description::AntennaDescription largeAntenna() {
  auto d = defaultDescription();
  d.groundType = description::GroundType::FreeSpace;
  d.media.clear();
  d.wires = {straightWire({0, 0, -7.5f}, {0, 0, 7.5f}, 151)};
  d.sources[0].wireNumber = 1;
  d.sources[0].position = 50;
  return d;
}

// The impedance line of the source table of a placed description and its currents.
std::string impedanceLine(const description::AntennaDescription& d,
                          const solver::CurrentSolution& solution) {
  // Only the first impedance line counts, and the text before "Impedance =" is cut off so that a
  // comparison does not depend on what precedes it in the row.
  for (const std::string& line : solver::sourceTableLines(d, solution, d.frequencyMHz)) {
    if (line.find("Impedance =") != std::string::npos) return line.substr(line.find("Impedance ="));
  }
  // A text that no table contains makes a later screenHas() fail; an empty string would be found
  // in the first row and let the test pass.
  return "no impedance line";
}

// The impedance line of the source table, from the built-in solver.
std::string expectedImpedanceLine(description::AntennaDescription d) {
  const tarvo::testing::SolvedAntenna s = tarvo::testing::solveAntenna(std::move(d));
  return impedanceLine(s.d, s.solution);
}

std::string readText(const std::string& path) {
  // A file that is missing reads as an empty string, so a comparison fails with a readable
  // message.
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The fraction must lie from 0 to 1 with 1 included, the word and phase must match in case, and
// nothing may follow the number. Other output of the child, such as "starting", gives no value
// instead of an error. NaN is listed because it fails every ordered comparison and could slip
// through a range check written the wrong way round.
TEST(Launcher, ProgressLines) {
  const auto line = launcher::parseProgressLine("progress fill 0.25");
  ASSERT_TRUE(line);
  EXPECT_EQ(line->phase, "fill");
  EXPECT_EQ(line->fraction, 0.25);
  EXPECT_TRUE(launcher::parseProgressLine("progress write 1"));
  for (const char* other :
       {"progress", "progress fill", "progress mix 0.5", "progress fill 1.5", "progress fill -0.1",
        "progress fill nan", "progress fill 0.5 extra", "Progress fill 0.5", "starting", ""}) {
    EXPECT_FALSE(launcher::parseProgressLine(other)) << other;
  }
}

TEST(Launcher, ThePhaseEstimateCountsFromThePhasesFirstLine) {
  launcher::PhaseEstimate estimate;
  // A factorisation first reported at 0.176 done: timing starts there.
  EXPECT_FALSE(estimate.add(0.176, 0.0)) << "nothing from the first line";
  EXPECT_FALSE(estimate.add(0.176, 1.0)) << "nor while the fraction stands still";
  const auto second = estimate.add(0.376, 4.0);  // 0.2 in 4 s
  ASSERT_TRUE(second);
  EXPECT_NEAR(*second, 0.624 / 0.2 * 4.0, 1e-9);
  const auto third = estimate.add(0.576, 8.0);
  ASSERT_TRUE(third);
  EXPECT_NEAR(*third, 0.424 / 0.4 * 8.0, 1e-9);
  EXPECT_NEAR(*estimate.add(1.0, 10.0), 0.0, 1e-12);
}

// The first progress line of a phase is its start: the remaining time of a phase already
// 20 % done at that line was 0:00 for the whole phase.
TEST(Launcher, TheRemainingTimeFollowsTheProgressLinesOfThePhase) {
  auto dir = directoryWith(largeAntenna());
  std::ofstream(dir->file("STAND_IN.MODE")) << "paced";
  LauncherRun run(dir, ZEBU_STAND_IN);
  run.backend().pushKeys("\r");  // the run hands over; the launcher shows the progress
  // The progress row of the last screen presented that shows `percent`.
  const auto progressRow = [&](const std::string& percent) -> std::string {
    for (int i = 0; i < 2000; ++i) {
      const std::vector<std::string> screens = run.backend().screensAtPresents();
      for (auto it = screens.rbegin(); it != screens.rend(); ++it) {
        std::size_t start = 0;
        for (int r = 1; r < 11; ++r) start = it->find('\n', start) + 1;
        const std::string row = it->substr(start, it->find('\n', start) - start);
        if (row.find(percent + " % complete") != std::string::npos) return row;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "not shown: " + percent;
  };
  const auto go = [&](int k) { std::ofstream(dir->file("STAND_IN.GO" + std::to_string(k))) << k; };
  const std::string first = progressRow(" 20");
  EXPECT_EQ(first.find("time remaining"), std::string::npos) << first;
  run.backend().advanceClock(10);
  go(1);
  const std::string second = progressRow(" 40");
  // 0.2 in 10 s (and the few hundredths the launcher's own clock reads add): 0.6 to go.
  EXPECT_NE(second.find(" 40 % complete - ref. time remaining 0:30"), std::string::npos) << second;
  run.backend().advanceClock(10);
  go(2);
  const std::string third = progressRow(" 60");
  EXPECT_NE(third.find(" 60 % complete - ref. time remaining 0:20"), std::string::npos) << third;
  go(3);
  run.backend().waitUntilIdle();
  EXPECT_TRUE(run.screenHas("(Message number 113)")) << "the stand-in wrote nothing";
  run.type(" ");
  run.type("QU");
  EXPECT_TRUE(run.finish().farewell);
}

// One session goes through hand-over, save, reload and exit. The child's working directory is
// compared in canonical form, because a temporary path may contain symbolic links that the child
// reports resolved.
TEST(Launcher, ALargeAntennaIsCalculatedByTheLargeModelProgramAndTheTableFollows) {
  const auto d = largeAntenna();
  auto dir = directoryWith(d);
  LauncherRun run(dir, ZEBU_STAND_IN);
  run.type("SD");
  run.type("S");
  // The child ran in the program's directory with the absolute stem as its argument.
  EXPECT_EQ(readText(dir->file("STAND_IN.ARGS")),
            "1\n" + dir->file("$ZBTEMP") + "\n" + std::filesystem::canonical(dir->path()).string() +
                "\n");
  EXPECT_TRUE(run.screenHas("SOURCE DATA")) << "SD carried on after the restart";
  EXPECT_TRUE(run.screenHas(expectedImpedanceLine(d))) << expectedImpedanceLine(d);
  run.type(kEsc);
  // The space is sent only if <ESC> has not yet led back to the main menu; at the menu it would
  // count as input.
  if (!run.screenHas("BRowse file")) run.type(" ");
  // Saved with its arrays, the matrix comes from the large-model files.
  run.type("SAbig\ry");
  for (const char* saved : {"BIG.ZR", "BIG.ZI", "BIG.ZR2", "BIG.ZI2", "BIG.I", "BIG.V"}) {
    EXPECT_TRUE(std::filesystem::exists(dir->file(saved))) << saved;
  }
  EXPECT_EQ(std::filesystem::file_size(dir->file("BIG.ZR2")),
            std::filesystem::file_size(dir->file("$ZBTEMP.ZR2")));
  std::filesystem::remove(dir->file("$ZBTEMP.ZR2"));
  std::filesystem::remove(dir->file("STAND_IN.ARGS"));
  run.type("REbig\r");
  EXPECT_TRUE(std::filesystem::exists(dir->file("$ZBTEMP.ZR2"))) << "blocks copied back for use";
  run.type("SDS");
  EXPECT_TRUE(run.screenHas(expectedImpedanceLine(d))) << "currents read back";
  EXPECT_FALSE(std::filesystem::exists(dir->file("STAND_IN.ARGS"))) << "nothing handed over";
  run.type(kEsc);
  if (!run.screenHas("BRowse file")) run.type(" ");
  run.type("QU");
  const shell::RunResult result = run.finish();
  EXPECT_TRUE(result.farewell);
  EXPECT_FALSE(result.handOver);
  for (const char* gone :
       {"$ZBTEMP", "$ZBTEMP.M", "$ZBTEMP.I", "$ZBTEMP.ZR2", "$ZBTEMP.C", "$ZBTEMP.LOG"}) {
    EXPECT_FALSE(std::filesystem::exists(dir->file(gone))) << gone << " removed at exit";
  }
}

// Four parallel dipoles of 100 pulses: 400 pulses, beyond the built-in solver.
description::AntennaDescription fourHundredPulses() {
  auto d = defaultDescription();
  d.groundType = description::GroundType::FreeSpace;
  d.media.clear();
  d.frequencyMHz = 14.0f;
  d.wires.clear();
  for (int k = 0; k < 4; ++k) {
    const float x = 3.0f * float(k);
    d.wires.push_back(straightWire({x, 0, -5.1f}, {x, 0, 5.1f}, 101));
  }
  d.sources[0].wireNumber = 2;
  d.sources[0].position = 50;
  return d;
}

TEST(Launcher, TheRealLargeModelProgramCalculatesAndTheSourceDataAndFarFieldFollow) {
  const auto d = fourHundredPulses();
  ASSERT_EQ(pulseCountOf(d), 400);
  auto dir = directoryWith(d);
  LauncherRun run(dir, TARVO_ZEBU);
  run.type("SD");
  run.type("S");
  EXPECT_TRUE(run.screenHas("SOURCE DATA")) << "SD carried on after the restart";
  // The source table of the currents the large-model program left.
  std::vector<std::uint8_t> bytes;
  platform::Files files(dir->path());
  ASSERT_EQ(files.readAll("$ZBTEMP.I", bytes, solver::arrays::kMaxArrayFileBytes), 0);
  solver::CurrentSolution solution;
  solution.currents = *solver::arrays::decodeVector(bytes, 400, {});
  ASSERT_EQ(files.readAll("$ZBTEMP.V", bytes, solver::arrays::kMaxArrayFileBytes), 0);
  solution.excitation = *solver::arrays::decodeVector(bytes, 400, {});
  auto placed = d;
  solver::PulseLayout layout = solver::buildPulseLayout(placed);
  solver::placeAll(placed, layout);
  solution.totalPower = solver::arrays::totalPowerAtSources(placed, solution);
  const std::string impedance = impedanceLine(placed, solution);
  EXPECT_TRUE(run.screenHas(impedance)) << impedance;
  shell::HandOverRecord record;
  ASSERT_EQ(files.readAll("$ZBTEMP.M", bytes, shell::kHandOverBytes), 0);
  ASSERT_TRUE(shell::decodeHandOver(bytes, record));
  EXPECT_EQ(record.zebuReturn, 1);
  EXPECT_EQ(record.calcState, 2);
  EXPECT_EQ(readText(dir->file("$ZBTEMP.LOG")).find("400 pulses on "), 0u)
      << readText(dir->file("$ZBTEMP.LOG"));
  run.type(kEsc);
  if (!run.screenHas("BRowse file")) run.type(" ");
  // The far-field table of the large antenna from the currents read back.
  run.type("TA");
  run.type("S");
  EXPECT_TRUE(run.screenHas("FAR-FIELD PATTERN DATA"));
  run.type(kEsc);
  if (!run.screenHas("BRowse file")) run.type(" ");
  run.type("QU");
  EXPECT_TRUE(run.finish().farewell);
}

// A large-model program that refuses: its reason (the last line of its log) is shown
// with the notice that the calculation stopped.
TEST(Launcher, WhatTheLargeModelProgramRefusesIsSaidAfterTheRestart) {
  auto dir = directoryWith(largeAntenna());
  const std::string refusing = dir->file("REFUSING");
  // The script changes two bytes of the hand-over record in place; without conv=notrunc, dd would
  // cut the file off behind them. The messages of dd are discarded so that the echoed reason stays
  // the last line of the log.
  std::ofstream(refusing)
      << "#!/bin/sh\n"
         "echo 'Not enough memory: 900 bytes are needed, 100 are available.' >&2\n"
         "printf '\\002\\000' | dd of=\"$1.M\" bs=1 seek=159 conv=notrunc 2>/dev/null\n";
  // The permission is added, not set, because the shell that runs the script must still be able to
  // read it.
  std::filesystem::permissions(refusing, std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  LauncherRun run(dir, refusing);
  run.type("SD");
  run.type("S");
  EXPECT_TRUE(run.screenHas("The large-model calculation was stopped."));
  EXPECT_TRUE(run.screenHas("Not enough memory: 900 bytes are needed, 100 are available."));
  run.type(" ");
  EXPECT_TRUE(run.screenHas("BRowse file")) << "the main menu";
  run.type("EXy");
  run.finish();
}

// In this mode the child leaves without a result. The session must then neither start it again nor
// lose the new title, which has to survive the restart through the hand-over.
TEST(Launcher, APartnerThatDoesNothingBringsBackTheEditsAndMessage113) {
  auto dir = directoryWith(largeAntenna());
  std::ofstream(dir->file("STAND_IN.MODE")) << "nothing";
  LauncherRun run(dir, ZEBU_STAND_IN);
  run.type("TIEdited\r");
  run.type("\r");
  EXPECT_TRUE(run.screenHas("(Message number 113)")) << "after one run, no loop";
  run.type(" ");
  EXPECT_TRUE(run.screenHas("Edited")) << "the edited description is back";
  EXPECT_TRUE(run.screenHas("BRowse file"));
  run.type("QU");
  EXPECT_TRUE(run.finish().farewell);
}

TEST(Launcher, EscapeStopsThePartnerAndKeepsTheMatrix) {
  auto dir = directoryWith(largeAntenna());
  std::ofstream(dir->file("STAND_IN.MODE")) << "slow";
  LauncherRun run(dir, ZEBU_STAND_IN);
  run.type("SD");
  // <ESC> once the child has written its matrix files (it then waits to be stopped).
  std::thread escape([&] {
    const std::string last = dir->file("$ZBTEMP.ZI2");
    for (int i = 0; i < 400 && !std::filesystem::exists(last); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    run.backend().pushPollKey(kEsc, 1);
  });
  run.type("S");
  escape.join();
  EXPECT_TRUE(run.screenHas("The large-model calculation was stopped."));
  run.type(" ");
  EXPECT_TRUE(run.screenHas("BRowse file")) << "the main menu";
  std::vector<std::uint8_t> bytes;
  platform::Files files(dir->path());
  ASSERT_EQ(files.readAll("$ZBTEMP.M", bytes, shell::kHandOverBytes), 0);
  shell::HandOverRecord record;
  ASSERT_TRUE(shell::decodeHandOver(bytes, record));
  EXPECT_EQ(record.zebuReturn, 2);
  EXPECT_EQ(record.calcState, 3) << "the matrix files were complete";
  run.type("EXy");
  run.finish();
}

// Closing the window while the large-model program runs stops it and ends the program
// as a close does at the menu: the LAST file holds the antenna handed over, nothing waits
// for a key in a window that is gone.
TEST(Launcher, ClosingTheWindowDuringTheRunEndsTheProgramWithTheLastFileSaved) {
  auto dir = directoryWith(largeAntenna());
  std::ofstream(dir->file("STAND_IN.MODE")) << "slow";
  LauncherRun run(dir, ZEBU_STAND_IN);
  run.type("SD");
  std::thread close([&] {
    const std::string last = dir->file("$ZBTEMP.ZI2");
    for (int i = 0; i < 400 && !std::filesystem::exists(last); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    std::filesystem::remove(dir->file("LAST.VD"));
    run.backend().pushPollEndRequest(platform::EndRequest::Reason::WindowClosed, 1);
  });
  run.type("S");
  close.join();
  const shell::RunResult result = run.finish();
  EXPECT_TRUE(result.farewell) << "ended as a close at the menu ends";
  EXPECT_FALSE(result.handOver);
  std::vector<std::uint8_t> bytes;
  ASSERT_EQ(
      platform::Files(dir->path()).readAll("LAST.VD", bytes, description::kMaxDescriptionFileBytes),
      0);
  description::AntennaDescription saved;
  ASSERT_EQ(description::decodeDescription(bytes, saved), description::DecodeResult::Loaded);
  ASSERT_EQ(saved.wires.size(), 1u);
  EXPECT_EQ(saved.wires[0].segments, 151);
}

std::vector<char> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void waitFor(const std::string& path) {
  for (int i = 0; i < 800 && !std::filesystem::exists(path); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
}

// Another antenna of more than 127 pulses, with its own title.
description::AntennaDescription otherLargeAntenna() {
  auto d = largeAntenna();
  d.title = "Other antenna";
  d.wires = {straightWire({0, 0, -6.0f}, {0, 0, 6.0f}, 141)};
  d.sources[0].position = 30;
  return d;
}

// Two programs in one directory: while the first one's large-model run holds the
// exchange, the second starts normally (the configuration copy there is not its
// restart), is told when it wants to hand over, and touches nothing of the first one's
// files, not even when it ends; the first takes back its own antenna's results.
TEST(Launcher, TheExchangeBelongsToTheProgramThatHandedOver) {
  const auto first = largeAntenna();
  const auto second = otherLargeAntenna();
  ASSERT_NE(expectedImpedanceLine(first), expectedImpedanceLine(second));
  auto dir = directoryWith(first);
  std::ofstream(dir->file("STAND_IN.MODE")) << "hold";
  LauncherRun runA(dir, ZEBU_STAND_IN);
  std::thread handOver([&] { runA.type("SDS"); });
  waitFor(dir->file("STAND_IN.ARGS"));
  ASSERT_TRUE(std::filesystem::exists(dir->file("$ZBTEMP.C")));
  const std::vector<std::string> exchange{"$ZBTEMP", "$ZBTEMP.M", "$ZBTEMP.C"};
  std::vector<std::vector<char>> before;
  for (const std::string& name : exchange) before.push_back(fileBytes(dir->file(name)));

  writeDescriptionFile(dir->file("LAST.VD"), second);
  {
    LauncherRun runB(dir, ZEBU_STAND_IN);
    EXPECT_TRUE(runB.screenHas("Other antenna")) << "a normal start with its own LAST file";
    EXPECT_FALSE(runB.screenHas("(Message number 113)"));
    runB.type("SD");
    runB.type("S");
    EXPECT_TRUE(runB.screenHas(shell::kExchangeBusy));
    runB.type(" ");
    EXPECT_TRUE(runB.screenHas("BRowse file")) << "back at the main menu";
    runB.type("QU");
    EXPECT_TRUE(runB.finish().farewell);
  }
  for (std::size_t i = 0; i < exchange.size(); ++i) {
    EXPECT_EQ(fileBytes(dir->file(exchange[i])), before[i]) << exchange[i] << " untouched";
  }

  std::ofstream(dir->file("STAND_IN.GO")) << "go";
  handOver.join();
  EXPECT_TRUE(runA.screenHas("SOURCE DATA")) << "the first one's command carried on";
  EXPECT_TRUE(runA.screenHas(expectedImpedanceLine(first))) << expectedImpedanceLine(first);
  runA.type(kEsc);
  if (!runA.screenHas("BRowse file")) runA.type(" ");
  EXPECT_TRUE(runA.screenHas(first.title));
  runA.type("EXy");
  runA.finish();
}

// "$ZBTEMP" replaced while the large-model program ran: the restart says so, loads the
// description found there and keeps nothing calculated for the antenna handed over.
TEST(Launcher, ResultsAreTakenBackOnlyForTheDescriptionHandedOver) {
  auto dir = directoryWith(largeAntenna());
  std::ofstream(dir->file("STAND_IN.MODE")) << "linger";
  LauncherRun run(dir, ZEBU_STAND_IN);
  std::thread replace([&] {
    waitFor(dir->file("$ZBTEMP.I"));
    writeDescriptionFile(dir->file("$ZBTEMP"), otherLargeAntenna());
    std::ofstream(dir->file("STAND_IN.GO")) << "go";
  });
  run.type("SD");
  run.type("S");
  replace.join();
  EXPECT_TRUE(run.screenHas("The description $ZBTEMP was replaced during the large-model run."));
  EXPECT_FALSE(run.screenHas("SOURCE DATA")) << "the command was not carried on";
  run.type(" ");
  EXPECT_TRUE(run.screenHas("BRowse file"));
  EXPECT_TRUE(run.screenHas("Other antenna")) << "the description found is loaded";
  for (const char* gone : {"$ZBTEMP.I", "$ZBTEMP.V", "$ZBTEMP.ZR", "$ZBTEMP.ZI2"}) {
    EXPECT_FALSE(std::filesystem::exists(dir->file(gone))) << gone << ": nothing calculated kept";
  }
  // Nothing calculated: the source data needs a new large-model run.
  std::filesystem::remove(dir->file("STAND_IN.ARGS"));
  std::filesystem::remove(dir->file("STAND_IN.MODE"));
  run.type("SD");
  run.type("S");
  EXPECT_TRUE(std::filesystem::exists(dir->file("STAND_IN.ARGS"))) << "handed over again";
  EXPECT_TRUE(run.screenHas(expectedImpedanceLine(otherLargeAntenna())));
  run.type(kEsc);
  if (!run.screenHas("BRowse file")) run.type(" ");
  run.type("EXy");
  run.finish();
}

// A large-model program ended by a signal from outside: the restart names it.
TEST(Launcher, ALargeModelProgramEndedByASignalIsNamedAtTheRestart) {
  auto dir = directoryWith(largeAntenna());
  std::ofstream(dir->file("STAND_IN.MODE")) << "kill";
  LauncherRun run(dir, ZEBU_STAND_IN);
  run.type("SD");
  run.type("S");
  EXPECT_TRUE(run.screenHas("The large-model program ended by signal 9 (killed; out of memory?)."));
  EXPECT_FALSE(run.screenHas("(Message number 113)"));
  run.type(" ");
  EXPECT_TRUE(run.screenHas("BRowse file"));
  run.type("EXy");
  run.finish();
}

// tarvo-zebu under an address-space limit of 1.5 GB on an 8191-pulse dipole: it refuses
// with the figures before it allocates or loads OpenBLAS (whose threads alone would not
// fit), exits 1 without a signal, and the restarted program shows the reason.
TEST(Launcher, TheLargeModelProgramRefusesAnAddressSpaceLimitWithTheFigures) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers reserve more address space than any limit tried here";
#endif
  if (std::system("command -v prlimit >/dev/null") != 0) GTEST_SKIP() << "no prlimit";
  auto d = largeAntenna();
  d.wires = {straightWire({0, 0, -5.1f}, {0, 0, 5.1f}, 8192)};
  auto dir = directoryWith(d);
  const std::string limited = dir->file("LIMITED");
  std::ofstream(limited) << "#!/bin/sh\n"
                            "prlimit --as=1500000000 '" TARVO_ZEBU
                            "' \"$1\"\n"
                            "echo $? > \"$1.STATUS\"\n";
  std::filesystem::permissions(limited, std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  LauncherRun run(dir, limited);
  run.type("SD");
  run.type("S");
  EXPECT_TRUE(run.screenHas("The large-model calculation was stopped."));
  bool figures = false;
  for (int r = 1; r <= 25; ++r) {
    const std::string row = run.backend().screen().rowText(r);
    if (row.find("Not enough memory: ") == std::string::npos) continue;
    figures = row.find(" MB needed, ") != std::string::npos &&
              row.find(" MB left (ulimit -v).") != std::string::npos;
    std::cout << "shown: " << row << "\n";
  }
  EXPECT_TRUE(figures) << "the reason with the figures";
  run.type(" ");
  EXPECT_TRUE(run.screenHas("BRowse file"));
  EXPECT_EQ(readText(dir->file("$ZBTEMP.STATUS")), "1\n") << "exit 1, not a signal";
  run.type("EXy");
  run.finish();
}

// The file has no execute permission and names an interpreter that does not exist, so the start
// itself fails. Two notices follow, the reason first and then message 113.
TEST(Launcher, AProgramThatCannotStartIsReportedAndTheSessionGoesOn) {
  auto dir = directoryWith(largeAntenna());
  const std::string notExecutable = dir->file("NOTAPROGRAM");
  std::ofstream(notExecutable) << "#!/bin/nowhere\n";
  LauncherRun run(dir, notExecutable);
  run.type("\r");
  EXPECT_TRUE(run.screenHas("The large-model program could not be started:"));
  run.type(" ");
  EXPECT_TRUE(run.screenHas("(Message number 113)"));
  // The leading space dismisses the message; QU then reaches the main menu.
  run.type(" QU");
  EXPECT_TRUE(run.finish().farewell);
}

}  // namespace
}  // namespace tarvo::testing
