// The hand-over to the large-model program and the restart after it, with the files the
// large-model program leaves written by the tests.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>

#include "description/number_text.h"
#include "exchange_fixtures.h"
#include "fixtures.h"
#include "platform/file_lock.h"
#include "report/micro_smith.h"
#include "session.h"
#include "shell/exchange_claim.h"
#include "solver/calculated_arrays.h"

namespace tarvo::testing {
namespace {

namespace arrays = solver::arrays;

bool exists(const TempDirectory& dir, const std::string& name) {
  return std::filesystem::exists(dir.file(name));
}

// Each session of these tests starts with ZB on the command line, so that the exchange with the
// large-model program is in use.
SessionOptions withZebu() {
  SessionOptions options;
  options.commandLine = "ZB";
  return options;
}

// A record as the large-model program hands it back. In the tests a return of 1 carries on, 2 says
// that the run was stopped, 0 means that nothing was done, and a negative one reads no results.
// The state is the stored number: 2 for valid currents, 3 for the matrix alone, 4 for nothing, so
// a larger number means that less is valid. The frequency has to be above zero, or the whole
// record is refused.
shell::HandOverRecord handedBack(int zebuReturn, int state, const std::string& command = "") {
  shell::HandOverRecord record;
  record.zebuReturn = zebuReturn;
  record.calcState = state;
  record.resumeCommand = command;
  record.workingFrequency = 299.7925f;
  // Neither the temporary name nor LAST.VD, so a test can tell which source the current name was
  // taken from.
  record.currentFileName = "YAGI.VD";
  record.sweepFileNames = {"PLOTS", "SMITH", "SWEEP"};
  return record;
}

// The title differs from the default one, which shows whether a session started from the
// description handed over or from another file.
description::AntennaDescription edited() {
  auto d = defaultDescription();
  d.title = "Edited before";
  return d;
}

// A 150-pulse wire, too large for this program alone.
description::AntennaDescription largeAntenna() {
  auto d = defaultDescription();
  // Pulses sit at the junctions between segments and the free ends have none, so 151 segments give
  // 150 pulses.
  d.wires = {straightWire({0, 0, 5}, {0, 0, 15}, 151)};
  d.sources[0].wireNumber = 1;
  d.sources[0].position = 50;
  return d;
}

// Writes two files for each block, real and imaginary: 150 pulses make two blocks and so four
// files. The matrix is not filled after the reset, so tests that use these files can depend on
// their presence and size but not on calculated values.
void writeMatrixFiles(const TempDirectory& dir, int n) {
  solver::ImpedanceMatrix m;
  m.reset(n);
  for (int k = 1; k <= arrays::blockCount(n); ++k) {
    for (bool imaginary : {false, true}) {
      writeBytes(dir.file("$ZBTEMP." + arrays::blockExtension(k, imaginary)),
                 arrays::encodeMatrixBlock(m, k, imaginary));
    }
  }
}

// The state after a restart is the larger number, that is the poorer one, of the state handed back
// and the state the files support. State 2 with the matrix but no currents gives 3, and with
// neither gives 4; state 4 stays 4 even with all files there. A negative return reads no currents,
// so state 2 becomes 3 although their files exist.
TEST(LargeModelExchange, TheStateFallsOnlyAsFarAsTheFilesReadBackAllow) {
  struct Case {
    const char* name;
    int zebuReturn, handedState;
    bool matrix, currents;
    int state;
  } cases[] = {
      {"currents back", 2, 2, true, true, 2},
      {"nothing back", 2, 2, false, false, 4},
      {"matrix only", 2, 2, true, false, 3},
      {"stopped with the matrix", 2, 3, true, false, 3},
      {"negative return: no reading", -1, 2, true, true, 3},
      {"handed back above what the files give", 3, 4, true, true, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto dir = std::make_shared<TempDirectory>();
    const auto d = edited();
    writeRestartFiles(*dir, d, handedBack(c.zebuReturn, c.handedState));
    if (c.matrix) writeMatrixFiles(*dir, pulseCountOf(d));
    if (c.currents) writeCurrentFiles(*dir, "$ZBTEMP", pulseCountOf(d));
    Session s(dir, withZebu());
    EXPECT_EQ(description::storedCalcState(s.program().state.calcState), c.state);
    EXPECT_EQ(s.program().description.title, "Edited before");
    // The tables work whatever came back (the state 2 without currents used to crash).
    if (c.zebuReturn == 2) s.type(" ");  // the notice that the run was stopped
    // The antenna is small enough for this program alone, so the table command can calculate
    // whatever did not come back, and the solution must be valid afterwards in each case.
    s.type("SD");
    EXPECT_TRUE(screenHas(s, "Output to Screen, Printer, or File [S]? "));
    s.type("S");
    EXPECT_FALSE(screenHas(s, "infinite"));
    EXPECT_TRUE(s.program().solution.valid());
  }
}

TEST(LargeModelExchange, ResumedCommandWithoutCurrentsShowsMessage113Once) {
  auto dir = std::make_shared<TempDirectory>();
  // The record claims valid currents and asks for TA to be resumed, but no currents files are
  // written. With the large-model program forced, simply running TA would hand over again, and the
  // two programs could go round in a circle; the message has to break it.
  auto record = handedBack(1, 2, "TA");
  record.zebuForced = 1;  // the small antenna goes to the large-model program
  writeRestartFiles(*dir, edited(), record);
  Session s(dir, withZebu());
  EXPECT_EQ(s.program().state.calcState, CalcState::NothingValid);
  EXPECT_EQ(s.text(25, 60, 20), "(Message number 113)") << "no second hand-over";
  // The restart has used up the configuration copy; a second hand-over would have written it
  // again.
  EXPECT_FALSE(exists(*dir, "$ZBTEMP.C"));
  s.type(" ");
  EXPECT_FALSE(s.ended());
  EXPECT_EQ(s.text(22, 3, 11), "BRowse file") << "the main menu";
  EXPECT_EQ(s.program().state.zebuReturn, 0);
}

TEST(LargeModelExchange, ACarriedOnTableShowsTheCurrentsHandedBack) {
  auto dir = std::make_shared<TempDirectory>();
  const auto d = edited();
  writeRestartFiles(*dir, d, handedBack(1, 2, "CU"));
  writeCurrentFiles(*dir, "$ZBTEMP", pulseCountOf(d));
  Session s(dir, withZebu());
  EXPECT_EQ(s.program().state.calcState, CalcState::CurrentsValid);
  // The currents files hold (k, -k) mA for pulse k, counted from 1, so the real part at pulse 3 is
  // 0.003 A.
  EXPECT_FLOAT_EQ(s.program().solution.currents[3].real(), 0.003f);
  EXPECT_FALSE(screenHas(s, "Output to Screen")) << "the destination is not asked again";
}

TEST(LargeModelExchange, ANothingDoneRunBringsBackTheEditedDescriptionUnderItsName) {
  auto dir = std::make_shared<TempDirectory>();
  writeDescriptionFile(dir->file("LAST.VD"), defaultDescription());
  writeRestartFiles(*dir, edited(), handedBack(0, 4, ""));
  // The currents are complete and of the right length, so only the return of 0 can keep them from
  // being read.
  writeCurrentFiles(*dir, "$ZBTEMP", pulseCountOf(edited()));
  Session s(dir, withZebu());
  EXPECT_EQ(s.text(25, 60, 20), "(Message number 113)");
  EXPECT_EQ(s.program().description.title, "Edited before") << "the edits are kept";
  EXPECT_EQ(s.program().state.calcState, CalcState::NothingValid) << "nothing is read back";
  EXPECT_EQ(s.program().state.currentFileName, "YAGI.VD");
  EXPECT_EQ(s.program().state.sweep.sweepFileName, "SWEEP");
  // The leading blank dismisses the message; SA then opens the save dialog, which offers the
  // current name.
  s.type(" SA");
  EXPECT_TRUE(screenHas(s, "[YAGI.VD]? ")) << "never the temporary name";
}

TEST(LargeModelExchange, AnUnusableRecordIsANormalStart) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    int state;
    const char* command;
    // Each case spoils one field and leaves the other two acceptable: a state outside the stored
    // range, an unknown command, or a frequency that is zero, negative or not a number. NaN needs
    // its own case because each ordering comparison with it is false, so a test for "zero or less"
    // alone would let it pass.
    float frequency;
  } cases[] = {{5, "", 300}, {-1, "", 300}, {2, "XX", 300}, {2, "", 0}, {2, "", -3}, {2, "", nan}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.state) + " " + c.command + " " + std::to_string(c.frequency));
    auto dir = std::make_shared<TempDirectory>();
    // The fallback has a title of its own, which tells a normal start from one that took the
    // edited description in spite of the bad record.
    auto last = defaultDescription();
    last.title = "The LAST file";
    writeDescriptionFile(dir->file("LAST.VD"), last);
    auto record = handedBack(1, c.state, c.command);
    record.workingFrequency = c.frequency;
    writeRestartFiles(*dir, edited(), record);
    Session s(dir, withZebu());
    EXPECT_EQ(s.text(25, 60, 20), "(Message number 113)");
    s.type(" ");
    EXPECT_EQ(s.program().description.title, "The LAST file");
    EXPECT_EQ(s.program().state.calcState, CalcState::NothingValid);
    EXPECT_EQ(s.program().state.zebuReturn, 0);
  }
}

TEST(LargeModelExchange, TakeBackComputesLaplaceLoadsAndAZeroPower) {
  auto dir = std::make_shared<TempDirectory>();
  auto d = edited();
  d.loadForm = 'S';
  description::Load load;
  load.wireNumber = 1;
  load.position = 30;
  // Only the constant terms are set, so the load is 50 / 1 = 50 ohms with no reactance. The 999
  // values below must be replaced when the currents are taken back, since the large-model program
  // hands over no load values in these files.
  load.numerator = {50, 0, 0, 0, 0, 0};  // 50 ohms at any frequency
  load.denominator = {1, 0, 0, 0, 0, 0};
  load.resistance = 999;  // stale
  load.reactance = 999;
  d.loads = {load};
  writeRestartFiles(*dir, d, handedBack(2, 2));
  const int n = pulseCountOf(d);
  // One element more than there are pulses, because index 0 is not used.
  std::vector<std::complex<float>> zeros(std::size_t(n) + 1);
  writeBytes(dir->file("$ZBTEMP.I"), arrays::encodeVector(zeros, n));
  writeBytes(dir->file("$ZBTEMP.V"), arrays::encodeVector(zeros, n));
  Session s(dir, withZebu());
  ASSERT_EQ(s.program().state.calcState, CalcState::CurrentsValid);
  EXPECT_FLOAT_EQ(s.program().description.loads[0].resistance, 50.0f);
  EXPECT_FLOAT_EQ(s.program().description.loads[0].reactance, 0.0f);
  // Zero currents and zero excitation give a power of 0, which is replaced by 1e-10 so that a
  // later division by the power stays finite.
  EXPECT_EQ(s.program().solution.totalPower, 1e-10f);
}

TEST(LargeModelExchange, AStoppedRunSaysSoAndShowsTheMainMenu) {
  auto dir = std::make_shared<TempDirectory>();
  // The record names a command, yet a stopped run must not resume it: after the notice the main
  // menu appears instead of the table.
  writeRestartFiles(*dir, edited(), handedBack(2, 4, "TA"));
  Session s(dir, withZebu());
  EXPECT_TRUE(screenHas(s, "The large-model calculation was stopped."));
  s.type(" ");
  EXPECT_EQ(s.text(22, 3, 11), "BRowse file");
}

TEST(LargeModelExchange, ForcingTheLargeModelProgramDropsAValidMatrix) {
  auto dir = directoryWith(azimuthDipole());
  // The program file only has to exist for the hand-over to be possible; its content is a single
  // letter and the tests do not run it.
  std::ofstream(dir->file("ZEBU.EXE")) << "x";
  Session s(dir, withZebu());
  // Enter calculates and draws the pattern, Escape leaves the plot; the state must then be fully
  // valid before it is lowered step by step.
  s.type("\r\x1b");
  ASSERT_EQ(s.program().state.calcState, CalcState::PatternValid);
  s.type("WLC");  // wire loss: the matrix stays valid, the currents do not
  ASSERT_EQ(s.program().state.calcState, CalcState::MatrixValid);
  s.type("*Py");
  EXPECT_EQ(s.program().state.calcState, CalcState::NothingValid)
      << "the valid matrix is in memory, not in the files";
}

TEST(LargeModelExchange, AHandOverWritesTheExchangeFilesAndEnds) {
  auto dir = directoryWith(largeAntenna());
  std::ofstream(dir->file("ZEBU.EXE")) << "x";
  Session s(dir, withZebu());
  s.type("SD");
  // The destination is asked before the calculation, so the answer S can travel in the record and
  // need not be asked for again after the restart.
  s.type("S");
  ASSERT_TRUE(s.ended());
  // The session ends without a farewell and passes on the full path of the exchange files without
  // an extension, from which the names of the other files are formed.
  const shell::RunResult result = s.finish();
  EXPECT_TRUE(result.handOver);
  EXPECT_FALSE(result.farewell);
  EXPECT_EQ(result.zebuStem, dir->file("$ZBTEMP"));
  std::vector<std::uint8_t> bytes = s.fileBytes("$ZBTEMP.M");
  ASSERT_EQ(bytes.size(), 1028u);
  shell::HandOverRecord record;
  ASSERT_TRUE(shell::decodeHandOver(bytes, record));
  // The record goes out with the return for "nothing done". If the large-model program ends
  // without writing its own, the restart finds this 0 and shows message 113 instead of believing
  // in results.
  EXPECT_EQ(record.zebuReturn, 0);
  EXPECT_EQ(record.resumeCommand, "SD");
  EXPECT_EQ(record.calcState, 4);
  EXPECT_EQ(record.mark, 1011);
  EXPECT_EQ(record.outputDest, 'S');
  description::AntennaDescription handed;
  bytes = s.fileBytes("$ZBTEMP");
  ASSERT_EQ(description::decodeDescription(bytes, handed), description::DecodeResult::Loaded);
  // The first block takes 109 columns and the second the remaining 41.
  EXPECT_EQ(handed.savedArrayBlocks, 2) << "150 pulses: blocks of 109 columns";
  EXPECT_EQ(handed.arrayFormat, 4);
  EXPECT_TRUE(exists(*dir, "$ZBTEMP.C"));
}

TEST(LargeModelExchange, MoreThan8191PulsesAreRefusedWithTheLargeModelMaximum) {
  auto d = defaultDescription();
  // 8193 segments give 8192 pulses, one more than the large-model program takes.
  d.wires = {straightWire({0, 0, 5}, {0, 0, 500}, 8193)};
  d.sources[0].wireNumber = 1;
  d.sources[0].position = 50;
  auto dir = directoryWith(d);
  std::ofstream(dir->file("ZEBU.EXE")) << "x";
  Session s(dir, withZebu());
  // Stops here if the pulse count ever falls to the limit, since the refusal below would then have
  // no cause.
  ASSERT_GT(s.program().description.pulseCount, 8191);
  s.type("\r");
  EXPECT_EQ(s.text(25, 60, 20), "(Message number 107)");
  EXPECT_TRUE(screenHas(s, "Maximum number permitted is 8191."));
}

TEST(LargeModelExchange, ANewTemporaryPathTakesTheMatrixFilesAlong) {
  struct Case {
    bool complete;
    int state;
  } cases[] = {{true, 3}, {false, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.complete);
    auto dir = std::make_shared<TempDirectory>();
    std::filesystem::create_directory(dir->file("SUB"));
    const auto d = largeAntenna();
    // A return of -1 reads no currents, so the state depends on the matrix files alone: 3 with the
    // full set, 4 with one file gone.
    writeRestartFiles(*dir, d, handedBack(-1, 3));
    const int n = pulseCountOf(d);
    writeMatrixFiles(*dir, n);
    if (!c.complete) std::filesystem::remove(dir->file("$ZBTEMP.ZI2"));
    // The extension begins like that of an imaginary block, so a move that went by the first
    // letters only would take this file along.
    std::ofstream(dir->file("$ZBTEMP.ZIP")) << "not a matrix file";
    std::ofstream(dir->file("$ZBTEMP.LOG")) << "the large-model program's messages";
    writeCurrentFiles(*dir, "$ZBTEMP", n);
    Session s(dir, withZebu());
    ASSERT_EQ(s.program().state.calcState,
              c.complete ? CalcState::MatrixValid : CalcState::NothingValid);
    // Options, then the temporary path, with SUB as the new directory; it was created above,
    // before the session started.
    s.type("OPZESUB\r");
    EXPECT_EQ(description::storedCalcState(s.program().state.calcState), c.state);
    EXPECT_EQ(s.program().state.zebuTempBase, "SUB/$ZBTEMP");
    // A complete set moves to the new place. An incomplete one is of no use as a matrix and its
    // remaining blocks stay where they are.
    EXPECT_EQ(exists(*dir, "SUB/$ZBTEMP.ZR2"), c.complete);
    EXPECT_EQ(exists(*dir, "$ZBTEMP.ZR2"), !c.complete) << "moved, not copied";
    EXPECT_TRUE(exists(*dir, "$ZBTEMP.ZIP")) << "only matrix files move";
    // The exit clears only the new place: nothing of the exchange stays at the old one.
    for (const char* gone : {"$ZBTEMP", "$ZBTEMP.M", "$ZBTEMP.LOG", "$ZBTEMP.I", "$ZBTEMP.V"}) {
      EXPECT_FALSE(exists(*dir, gone)) << gone;
    }
  }
}

TEST(LargeModelExchange, ArraysSavedFromTheLargeModelFilesCarryTheirOwnCheckValue) {
  auto dir = std::make_shared<TempDirectory>();
  auto d = largeAntenna();
  // The old value is put into both the description and the record, so a save that copied either
  // one would store 77 and fail the comparison with the matrix's own value.
  d.arrayCheckZ = 77.0f;  // from an earlier save of another matrix
  auto record = handedBack(3, 2);
  record.arrayCheckZ = d.arrayCheckZ;
  writeRestartFiles(*dir, d, record);
  const int n = pulseCountOf(d);
  solver::ImpedanceMatrix m;
  m.reset(n);
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      // The values depend on row and column in different ways, so exchanged indices change the
      // matrix: element (1, 2) has the real part 5 and element (2, 1) has 4.
      m.re(i, j) = float(i + 2 * j);
      m.im(i, j) = float(i - j) - 0.5f;
    }
  }
  for (int k = 1; k <= arrays::blockCount(n); ++k) {
    for (bool imaginary : {false, true}) {
      writeBytes(dir->file("$ZBTEMP." + arrays::blockExtension(k, imaginary)),
                 arrays::encodeMatrixBlock(m, k, imaginary));
    }
  }
  writeCurrentFiles(*dir, "$ZBTEMP", n);
  Session s(dir, withZebu());
  ASSERT_EQ(s.program().state.calcState, CalcState::CurrentsValid);
  // BIG.VD is new, so the y does not answer the overwrite question; the block file checked next
  // shows that the arrays were saved too.
  s.type("SAbig\ry");
  ASSERT_TRUE(exists(*dir, "BIG.ZR2"));
  description::AntennaDescription saved;
  std::vector<std::uint8_t> bytes = s.fileBytes("BIG.VD");
  ASSERT_EQ(description::decodeDescription(bytes, saved), description::DecodeResult::Loaded);
  EXPECT_EQ(saved.arrayCheckZ, arrays::matrixCheckValue(m));
  s.type("REbig\r");
  EXPECT_EQ(s.program().state.calcState, CalcState::CurrentsValid)
      << "the matrix and the currents come back";
  // The value is the matrix's own: another last element is refused.
  m.re(n, n) += 1000.0f;
  // The changed element is in the last row and column, so only the real file of the last block has
  // to be written again: BIG.ZR2 for 150 pulses.
  const int last = arrays::blockCount(n);
  writeBytes(dir->file("BIG." + arrays::blockExtension(last, false)),
             arrays::encodeMatrixBlock(m, last, false));
  s.type("REbig\r");
  // The currents are given up together with the refused matrix, although their own files did not
  // change.
  EXPECT_EQ(s.program().state.calcState, CalcState::NothingValid);
}

// A file that cannot be opened gives an empty result, so one that was deleted in the meantime
// still differs from its earlier content.
std::vector<std::uint8_t> bytesOf(const TempDirectory& dir, const std::string& name) {
  std::ifstream in(dir.file(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The configuration copy and the record of another program's large-model run in progress
// (it holds the exchange): a normal start, and the program, even at its end, touches
// none of those files.
TEST(LargeModelExchange, AnotherProgramsRunInProgressIsNotThisProgramsRestart) {
  auto dir = std::make_shared<TempDirectory>();
  // Without the lock this would be taken for a restart that resumes SD; the lock is the only sign
  // that the files belong to a run of somebody else.
  writeRestartFiles(*dir, largeAntenna(), handedBack(1, 2, "SD"));
  writeDescriptionFile(dir->file("LAST.VD"), edited());
  // Declared outside the inner block, so the lock is held during the whole session, its end
  // included. The files are compared only after the session is gone, which also catches a clean-up
  // at the exit.
  platform::FileLock other;
  ASSERT_EQ(other.acquire(dir->file("$ZBTEMP.LCK")), platform::FileLock::Outcome::Acquired);
  const std::vector<std::string> exchange{"$ZBTEMP", "$ZBTEMP.M", "$ZBTEMP.C"};
  std::vector<std::vector<std::uint8_t>> before;
  for (const std::string& name : exchange) before.push_back(bytesOf(*dir, name));
  {
    Session s(dir, withZebu());
    EXPECT_FALSE(s.program().state.restartAfterZebu);
    EXPECT_EQ(s.program().description.title, "Edited before") << "its own LAST file";
    s.type("QU");
  }
  for (std::size_t i = 0; i < exchange.size(); ++i) {
    EXPECT_EQ(bytesOf(*dir, exchange[i]), before[i]) << exchange[i] << " untouched";
  }
}

// Recalling a description whose saved matrix has blocks copies them into the exchange:
// never into the one another program holds.
TEST(LargeModelExchange, SavedBlocksAreNotCopiedIntoAnotherProgramsExchange) {
  auto dir = std::make_shared<TempDirectory>();
  const auto d = largeAntenna();
  writeRestartFiles(*dir, d, handedBack(3, 2));
  const int n = pulseCountOf(d);
  writeMatrixFiles(*dir, n);
  writeCurrentFiles(*dir, "$ZBTEMP", n);
  // This session stays alive to the end of the test and keeps its hold on the exchange while the
  // second one tries to recall.
  Session first(dir, withZebu());
  ASSERT_EQ(first.program().state.calcState, CalcState::CurrentsValid);
  first.type("SAbig\ry");
  ASSERT_TRUE(exists(*dir, "BIG.ZR2"));
  // Another matrix in the exchange now, as the first program's next run would leave it.
  solver::ImpedanceMatrix m;
  m.reset(n);
  m.re(1, 1) = 5.0f;
  writeBytes(dir->file("$ZBTEMP.ZR2"), arrays::encodeMatrixBlock(m, 2, false));
  const auto held = bytesOf(*dir, "$ZBTEMP.ZR2");

  Session second(dir, withZebu());
  second.type("REbig\r");
  EXPECT_TRUE(screenHas(second, shell::kExchangeBusy));
  second.type(" ");
  // The saved blocks had nowhere to go, so the matrix and the currents are not taken over.
  EXPECT_EQ(second.program().state.calcState, CalcState::NothingValid) << "nothing recovered";
  EXPECT_EQ(bytesOf(*dir, "$ZBTEMP.ZR2"), held) << "the first program's files untouched";
}

TEST(LargeModelExchange, AHandedOverDescriptionThatCannotBeReadIsANormalStart) {
  for (const bool missing : {false, true}) {
    SCOPED_TRACE(missing ? "missing" : "damaged");
    auto dir = std::make_shared<TempDirectory>();
    auto last = defaultDescription();
    last.title = "The LAST file";
    writeDescriptionFile(dir->file("LAST.VD"), last);
    const auto d = largeAntenna();
    writeRestartFiles(*dir, d, handedBack(1, 2, "SD"));
    // These currents belong to the 150-pulse antenna that cannot be read. The program falls back
    // to the LAST antenna, and they must not be taken for its currents.
    writeCurrentFiles(*dir, "$ZBTEMP", pulseCountOf(d));
    if (missing) {
      std::filesystem::remove(dir->file("$ZBTEMP"));
    } else {
      // 700 bytes of one value: the file exists and is not empty, but it does not decode as a
      // description.
      writeBytes(dir->file("$ZBTEMP"), std::vector<std::uint8_t>(700, 0x41));
    }
    SessionOptions options = withZebu();
    options.environment["VDCL"] = "OFF";  // the longer currents files would pass
    Session s(dir, options);
    EXPECT_EQ(s.text(25, 60, 20), "(Message number 113)") << "SD is not carried on";
    s.type(" ");
    EXPECT_EQ(s.text(22, 3, 11), "BRowse file");
    EXPECT_EQ(s.program().description.title, "The LAST file");
    EXPECT_EQ(s.program().state.calcState, CalcState::NothingValid);
    EXPECT_EQ(s.program().state.currentFileName, "LAST.VD") << "never the name handed over";
  }
}

TEST(LargeModelExchange, TheTotalRunTimeIsShownOnlyForARunThatCarriedOn) {
  struct Case {
    // Only a return of 1 without a command counts as a run that carried on to its plot; a stopped
    // run and a resumed table have no such total.
    int zebuReturn;
    const char* command;
    bool shown;
  } cases[] = {{1, "", true}, {2, "", false}, {1, "SD", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.zebuReturn) + " '" + c.command + "'");
    auto dir = std::make_shared<TempDirectory>();
    const auto d = edited();
    auto record = handedBack(c.zebuReturn, 2, c.command);
    record.runStartTime = 35990;  // ten seconds before the clock's 10:00:00
    writeRestartFiles(*dir, d, record);
    writeCurrentFiles(*dir, "$ZBTEMP", pulseCountOf(d));
    Session s(dir, withZebu());
    // Escape leaves a plot or a table; where a notice is still waiting, the blank in the next line
    // dismisses it.
    s.type("\x1b");
    if (!screenHas(s, "BRowse file")) s.type(" ");
    ASSERT_TRUE(screenHas(s, "BRowse file"));
    s.type("*T");
    ASSERT_TRUE(screenHas(s, "I calculation time ="));
    EXPECT_EQ(screenHas(s, "Total time including plot ="), c.shown);
    for (int r = 1; r <= 25; ++r) {
      const std::string text = s.row(r);
      const auto at = text.find("Total time including plot =");
      if (at == std::string::npos) continue;
      // The label is 27 characters long, so the number starts right after it. The start lies ten
      // seconds back: more than 9 allows for rounding, and less than 100 leaves room for the clock
      // to advance but catches a time counted from midnight.
      const double seconds = std::stod(text.substr(at + 27));
      EXPECT_GT(seconds, 9);
      EXPECT_LT(seconds, 100) << text;
    }
  }
}

TEST(LargeModelExchange, AResumedCommandThatIsRefusedShowsTheMainMenu) {
  for (const char* command : {"RT", "*Z"}) {
    SCOPED_TRACE(command);
    auto dir = std::make_shared<TempDirectory>();
    const auto d = edited();
    auto record = handedBack(1, 2, command);
    record.zebuForced = 1;  // *Z is refused while the large-model program is in use
    writeRestartFiles(*dir, d, record);
    // The currents are there, so the restart itself succeeds and only the command is refused. The
    // menu must then be drawn, as no command has left anything on the screen.
    writeCurrentFiles(*dir, "$ZBTEMP", pulseCountOf(d));
    Session s(dir, withZebu());
    EXPECT_EQ(s.text(22, 3, 11), "BRowse file") << "never an empty screen";
    EXPECT_EQ(s.program().state.zebuReturn, 0);
  }
}

TEST(LargeModelExchange, AHandOverPromisesAMatrixOnlyWhenItsFilesAreThere) {
  for (const bool matrix : {true, false}) {
    SCOPED_TRACE(matrix ? "matrix files" : "currents only");
    auto dir = std::make_shared<TempDirectory>();
    const auto d = largeAntenna();
    const int n = pulseCountOf(d);
    writeRestartFiles(*dir, d, handedBack(2, 2));
    writeCurrentFiles(*dir, "$ZBTEMP", n);
    if (matrix) writeMatrixFiles(*dir, n);
    Session s(dir, withZebu());
    s.type(" ");  // the notice that the run was stopped
    ASSERT_EQ(s.program().state.calcState, CalcState::CurrentsValid);
    // Changing the wire loss drops the currents and leaves the matrix state, so the next hand-over
    // has to decide whether the matrix can be promised. With its files there the record says 3;
    // with currents only it says 4, or the other program would look for blocks that do not exist.
    s.type("WLC");  // the currents go, the matrix would stay
    s.type("SDS");
    ASSERT_TRUE(s.ended()) << "handed over";
    shell::HandOverRecord record;
    ASSERT_TRUE(shell::decodeHandOver(s.fileBytes("$ZBTEMP.M"), record));
    EXPECT_EQ(record.calcState, matrix ? 3 : 4);
  }
}

}  // namespace
}  // namespace tarvo::testing

namespace tarvo::testing {
namespace {

// The record of a sweep with MicroSmith files MS from 14 MHz in steps of 0.05 MHz,
// handed over at step k.
shell::HandOverRecord sweepHandedBack(int zebuReturn, int state, int k, float stop) {
  shell::HandOverRecord record = handedBack(zebuReturn, state);
  record.sweepFlags = (1 << 0) | (1 << 14);
  record.sweepIndex = k;
  record.sweepStart = 14.0f;
  record.sweepStop = stop;
  record.sweepStep = 0.05f;
  // Steps count from 1: step 1 is 14 MHz, step 2 is 14.05, step 3 is 14.1. Using the program's own
  // step function gives the same float, so tests can compare frequencies exactly.
  record.workingFrequency = report::sweepStepFrequency(14, 0.05f, k);
  record.sweepFileNames = {"", "MS", ""};
  return record;
}

TEST(LargeModelExchange, ASweepCarriesOnAtTheStepItHandedOverAndHandsOverTheNext) {
  auto dir = std::make_shared<TempDirectory>();
  // From 14 to 14.1 MHz there are three steps. The currents handed back belong to step 2: the
  // session writes that point, moves on to step 3 and hands over again, all without a key typed.
  const auto d = largeAntenna();
  shell::HandOverRecord record = sweepHandedBack(1, 2, 2, 14.1f);
  record.microSmithZ0 = 75.0f;
  writeRestartFiles(*dir, d, record);
  writeCurrentFiles(*dir, "$ZBTEMP", pulseCountOf(d));
  // What the first step wrote before the hand-over.
  const report::MicroSmithSweep smith{50, 0, 14, 0.05f};
  std::vector<std::string> gam = report::gamSettingLines(smith);
  std::vector<std::string> dat = report::datSettingLines(smith, 3);
  for (auto* lines : {&gam, &dat}) {
    const auto point = report::reflectionLines(14, 60, 5, 50);
    lines->insert(lines->end(), point.begin(), point.end());
  }
  writeBytes(dir->file("MS.GAM"), report::crlfBytes(gam));
  writeBytes(dir->file("MS.DAT"), report::crlfBytes(dat));

  Session s(dir, withZebu());
  ASSERT_TRUE(s.ended()) << "step 3 needs the large-model program again";
  EXPECT_TRUE(s.finish().handOver);
  const std::vector<std::string> written = report::crlfLines(s.fileBytes("MS.GAM"));
  // One setting line and three lines for each of two points. The second point starts at index 1 +
  // 3 = 4, where its frequency is.
  ASSERT_EQ(written.size(), 7u);
  EXPECT_EQ(written[4], " 14.05") << "step 2 at its own frequency";
  // 35 setting lines and two points of three lines; the closing block is not there yet because
  // step 3 is still to come.
  EXPECT_EQ(report::crlfLines(s.fileBytes("MS.DAT")).size(), 35u + 6);
  shell::HandOverRecord next;
  ASSERT_TRUE(shell::decodeHandOver(s.fileBytes("$ZBTEMP.M"), next));
  EXPECT_EQ(next.sweepIndex, 3);
  EXPECT_EQ(next.workingFrequency, report::sweepStepFrequency(14, 0.05f, 3));
  // A sweep goes on by its index and its flags, so no command is named for the restart.
  EXPECT_EQ(next.resumeCommand, "");
  EXPECT_EQ(next.sweepFlags, record.sweepFlags);
  EXPECT_EQ(next.microSmithZ0, 75.0f) << "the impedance level goes on too";
}

// The restarted program holds only the steps from the one handed over: its summary says
// where the earlier ones are.
TEST(LargeModelExchange, TheSummaryOfASweepFinishedAfterTheRestartNamesTheEarlierSteps) {
  auto dir = std::make_shared<TempDirectory>();
  const auto d = largeAntenna();
  // With the stop at 14.05 MHz step 2 is the last one, so the session finishes the sweep itself
  // and shows the summary without another hand-over.
  writeRestartFiles(*dir, d, sweepHandedBack(1, 2, 2, 14.05f));
  writeCurrentFiles(*dir, "$ZBTEMP", pulseCountOf(d));
  Session s(dir, withZebu());
  ASSERT_FALSE(s.ended());
  ASSERT_NE(s.row(1).find("SWEEP SUMMARY"), std::string::npos) << "the last step was done";
  EXPECT_EQ(s.program().lastSweep.points.size(), 1u);
  EXPECT_EQ(s.program().lastSweep.points[0].frequencyMHz, report::sweepStepFrequency(14, 0.05f, 2));
  EXPECT_TRUE(screenHas(s, "Frequency 1 ran before the large-model run: see the sweep's files."));
}

TEST(LargeModelExchange, ASweepWhoseLargeModelRunWasStoppedEndsWithItsDatFileClosed) {
  auto dir = std::make_shared<TempDirectory>();
  // From 14 to 14.35 MHz there are eight steps, and the run was stopped in the third.
  writeRestartFiles(*dir, largeAntenna(), sweepHandedBack(2, 3, 3, 14.35f));
  writeMatrixFiles(*dir, pulseCountOf(largeAntenna()));
  // Steps 1 and 2 were written before the hand-over at step 3.
  const report::MicroSmithSweep smith{50, 0, 14, 0.05f};
  std::vector<std::string> dat = report::datSettingLines(smith, 8);
  for (int k = 1; k <= 2; ++k) {
    const float frequency = report::sweepStepFrequency(14, 0.05f, k);
    const auto point = report::reflectionLines(frequency, 60, 5, 50);
    dat.insert(dat.end(), point.begin(), point.end());
  }
  writeBytes(dir->file("MS.DAT"), report::crlfBytes(dat));

  Session s(dir, withZebu());
  ASSERT_TRUE(screenHas(s, "The large-model calculation was stopped."));
  s.type(" ");
  const auto& state = s.program().state;
  // The sweep had set the working frequency to 14.1 MHz; it must return to the description's own,
  // which the matrix from step 3 does not fit.
  EXPECT_EQ(state.workingFrequency, s.program().description.frequencyMHz);
  EXPECT_EQ(state.calcState, CalcState::NothingValid)
      << "the matrix handed back is of the abandoned step";
  EXPECT_TRUE(state.sweep.on());
  const std::vector<std::string> closed = report::crlfLines(s.fileBytes("MS.DAT"));
  // 35 setting lines, two points of three lines and seven closing lines make 48.
  ASSERT_EQ(closed.size(), 35u + 6 + 7) << "the two points and the closing block";
  // The last setting line now gives the two points written, although the settings were made for
  // eight.
  EXPECT_EQ(closed[34], " 2");
  // The closing block starts at index 35 + 6 = 41. Its third line holds the last frequency
  // written, that of step 2, not that of the abandoned step 3.
  EXPECT_EQ(closed[41], "6");
  EXPECT_EQ(closed[43], standardNumber(report::sweepStepFrequency(14, 0.05f, 2)));
}

}  // namespace
}  // namespace tarvo::testing
