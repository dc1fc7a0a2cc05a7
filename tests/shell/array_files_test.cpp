// Saving the calculated arrays with a description and reading them back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "exchange_fixtures.h"
#include "fixtures.h"
#include "session.h"
#include "solver/calculated_arrays.h"

namespace tarvo::testing {
namespace {

namespace arrays = solver::arrays;
// A std::string, so that it can be joined with literals on either side by +.
const std::string kEsc = "\x1b";

// A directory counts as existing too, so this cannot tell a written store from a directory of the
// same name.
bool exists(const TempDirectory& dir, const std::string& name) {
  return std::filesystem::exists(dir.file(name));
}

// Returns 4 * (n + 1) values, because points run from 0 to n inclusive. Tests use the size to work
// out n and the length of the pattern file, so row 0 must stay in.
std::vector<float> trace0(shell::Program& program) {
  std::vector<float> samples;
  const int n = program.traces.pointCount(0);
  for (int p = 0; p <= n; ++p) {
    for (int f = 0; f < 4; ++f) samples.push_back(program.traces.sample(p, f, 0));
  }
  return samples;
}

// Uses EXPECT because ASSERT needs a function returning void. If decoding fails, the failure is
// recorded and the caller still gets a description.
description::AntennaDescription savedDescription(const Session& s, const std::string& name) {
  description::AntennaDescription d;
  std::vector<std::uint8_t> bytes = s.fileBytes(name);
  EXPECT_EQ(description::decodeDescription(bytes, d), description::DecodeResult::Loaded);
  return d;
}

// The dipole calculated with its pattern and saved as ANT with its arrays.
std::vector<float> calculateAndSave(Session& s) {
  s.type("\r");
  EXPECT_EQ(s.program().state.calcState, CalcState::PatternValid);
  // Taken before the save, so that tests can compare what is read back with what was calculated.
  const std::vector<float> pattern = trace0(s.program());
  s.type(kEsc);
  s.type("SAant\r");
  EXPECT_EQ(s.text(23, 1, 55), "Type 'y' if you also want to save the calculated arrays");
  const int n = s.program().description.pulseCount;
  // The 1 is the number of matrix blocks, so this helper suits descriptions whose matrix fits in
  // one block.
  const std::int64_t need = arrays::arraySpaceNeeded(n, 1, s.program().traces.pointCount(0));
  const std::string bytesLine = "( " + std::to_string(need) + " bytes of disk space required) ";
  EXPECT_EQ(s.text(24, 1, int(bytesLine.size())), bytesLine);
  s.type("y");
  return pattern;
}

TEST(ArrayFiles, SavedArraysComeBackAfterARestartWithoutACalculation) {
  // The directory is shared by the sessions below and outlives each of them, as a disk outlives a
  // restart.
  auto dir = directoryWith(azimuthDipole());
  std::vector<float> pattern;
  int n = 0;
  {
    Session s(dir, {});
    pattern = calculateAndSave(s);
    n = s.program().description.pulseCount;
    const float checkZ = arrays::matrixCheckValue(s.program().matrix);
    const description::AntennaDescription saved = savedDescription(s, "ANT.VD");
    EXPECT_EQ(saved.savedArrayBlocks, 1);
    EXPECT_EQ(saved.arrayCheckZ, checkZ);
    EXPECT_EQ(saved.arrayCheckCurrents, arrays::currentsCheckValue(s.program().solution));
    // Four bytes for each of the n * n elements and 7 more: 11 pulses would give 4 * 121 + 7 =
    // 491. The currents files take two singles a pulse, hence 8 * n + 7.
    EXPECT_EQ(std::filesystem::file_size(dir->file("ANT.ZR")), std::uintmax_t(4 * n * n + 7));
    EXPECT_EQ(std::filesystem::file_size(dir->file("ANT.ZI")), std::uintmax_t(4 * n * n + 7));
    EXPECT_EQ(std::filesystem::file_size(dir->file("ANT.I")), std::uintmax_t(8 * n + 7));
    EXPECT_EQ(std::filesystem::file_size(dir->file("ANT.V")), std::uintmax_t(8 * n + 7));
    EXPECT_EQ(std::filesystem::file_size(dir->file("ANT.DB")),
              std::uintmax_t(4 * pattern.size() + 7));
    s.type("EXy");
    EXPECT_TRUE(s.ended());
  }
  Session s(dir, {});
  s.type("RE");
  EXPECT_EQ(s.text(3, 1, 7), "ANT.VD\x10") << "the listing marks saved arrays";
  s.type("ant\r");
  EXPECT_EQ(s.program().state.calcState, CalcState::PatternValid);
  EXPECT_EQ(s.program().matrix.size, n);
  // Exact equality is right here, since the values are stored as singles and not as rounded text.
  EXPECT_EQ(trace0(s.program()), pattern);
  s.type("EXy");
  ASSERT_TRUE(s.ended());

  // Stored values that no calculation would give (the check-value test off) show that
  // the plot draws what was read back.
  arrays::PatternCells cells{int(pattern.size() / 4) - 1,
                             std::vector<float>(pattern.size(), -7.0f)};
  // Cell (0, 0) must name the point count, or the store is ignored. The count is the number of
  // rows less one: 292 values make 73 rows and 72 points.
  cells.at(0, 0) = float(cells.points);
  writeBytes(dir->file("ANT.DB"), arrays::encodePattern(cells));
  SessionOptions options;
  options.environment["VDCS"] = "OFF";
  Session again(dir, options);
  again.type("REant\r");
  ASSERT_EQ(again.program().state.calcState, CalcState::PatternValid);
  again.type("\r");
  EXPECT_EQ(again.program().state.calcState, CalcState::PatternValid);
  EXPECT_EQ(again.program().traces.sample(5, 1, 0), -7.0f) << "the plot calculated nothing";
}

TEST(ArrayFiles, APatternStoreOfAnotherPointCountIsIgnored) {
  auto dir = directoryWith(azimuthDipole());
  Session s(dir, {});
  const std::vector<float> pattern = calculateAndSave(s);
  // A store of the same size whose first cell names another point count.
  const int n = s.program().traces.pointCount(0);
  arrays::PatternCells cells{n, std::vector<float>(4 * std::size_t(n + 1), 1.0f)};
  // With n = 72 the store would have 73 rows but claim 71 points. Its size is right, so this cell
  // alone gives it away.
  cells.at(0, 0) = float(n - 1);
  writeBytes(dir->file("ANT.DB"), arrays::encodePattern(cells));
  s.type("REant\r");
  // Just the last stage is lost; the matrix and currents read before it stay valid.
  EXPECT_EQ(s.program().state.calcState, CalcState::CurrentsValid)
      << "matrix and currents back, not the pattern";
  s.type("\r");
  EXPECT_EQ(s.program().state.calcState, CalcState::PatternValid);
  EXPECT_EQ(trace0(s.program()), pattern) << "recomputed";
}

TEST(ArrayFiles, DamagedOrMismatchingFilesAreNotUsed) {
  struct Case {
    const char* name;
    const char* file;
    int cut;            // bytes removed from the end
    bool sizeCheckOff;  // VDCL=OFF
    // Expected state: 4 when the matrix cannot be used, 3 when it can but the currents cannot, 2
    // when just the pattern is missing. Each stage depends on the one before it, so whole files
    // after a damaged one are not used.
    int state;
  } cases[] = {
      {"short matrix", "ANT.ZI", 4, false, 4},
      {"short matrix, size check off", "ANT.ZI", 4, true, 4},
      {"short currents", "ANT.V", 1, false, 3},
      {"short currents, size check off", "ANT.I", 8, true, 3},
      {"short pattern", "ANT.DB", 4, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for each case, so that a file cut short in one does not affect the next.
    auto dir = directoryWith(azimuthDipole());
    SessionOptions options;
    // With the size check off a short file must still be rejected, so these cases expect the same
    // states.
    if (c.sizeCheckOff) options.environment["VDCL"] = "off";
    Session s(dir, options);
    calculateAndSave(s);
    std::filesystem::resize_file(dir->file(c.file),
                                 std::filesystem::file_size(dir->file(c.file)) - c.cut);
    s.type("REant\r");
    EXPECT_EQ(description::storedCalcState(s.program().state.calcState), c.state);
  }
}

TEST(ArrayFiles, AMatrixCheckValueMismatchStopsTheRecovery) {
  auto dir = directoryWith(azimuthDipole());
  {
    Session s(dir, {});
    calculateAndSave(s);
    // Another matrix element (1, 1): the stored check value no longer agrees.
    solver::ImpedanceMatrix m = s.program().matrix;
    // Changes a copy, and the file written from it keeps its size, so the check value is what
    // reveals the difference.
    m.re(1, 1) += 50.0f;
    writeBytes(dir->file("ANT.ZR"), arrays::encodeMatrixBlock(m, 1, false));
    s.type("REant\r");
    // The currents and pattern files are whole, but they are not taken without a matrix that
    // agrees.
    EXPECT_EQ(s.program().state.calcState, CalcState::NothingValid);
  }
  SessionOptions options;
  options.environment["VDCS"] = "OFF";
  Session s(dir, options);
  s.type("REant\r");
  EXPECT_EQ(s.program().state.calcState, CalcState::PatternValid) << "the check-value test is off";
}

TEST(ArrayFiles, AFailedArraySaveLeavesNoArrayFilesAndNoPromise) {
  auto dir = directoryWith(azimuthDipole());
  // The pattern store cannot be written where a directory has its name.
  std::filesystem::create_directory(dir->file("ANT.DB"));
  Session s(dir, {});
  calculateAndSave(s);
  s.type(" ");  // the file error
  // These are the other stores of the set. They must go as well, since a partial set would not
  // match the description.
  for (const char* name : {"ANT.ZR", "ANT.ZI", "ANT.I", "ANT.V"}) {
    EXPECT_FALSE(exists(*dir, name)) << name;
  }
  EXPECT_EQ(savedDescription(s, "ANT.VD").savedArrayBlocks, 0);
  s.type("RE");
  EXPECT_EQ(s.text(3, 1, 7), "ANT.VD ") << "not marked as saved with arrays";
}

TEST(ArrayFiles, TheDialogSaysWhenTheArraysDoNotFit) {
  auto dir = directoryWith(azimuthDipole());
  Session s(dir, {});
  s.type("\r" + kEsc);
  s.program().files.simulateFreeSpace(2048);  // the description fits, the arrays do not
  s.type("SAant\r");
  const int n = s.program().description.pulseCount;
  const std::int64_t need = arrays::arraySpaceNeeded(n, 1, s.program().traces.pointCount(0));
  // Guards the premise: if the arrays fitted into 2048 bytes, the refusal below would not be
  // reached.
  ASSERT_GT(need, 2048);
  s.type("y");
  EXPECT_EQ(s.text(23, 1, 53), "Insufficient disk space to save the calculated arrays");
  const std::string figures =
      "Space Required = " + std::to_string(need) + "   Space Available = 2048 bytes";
  EXPECT_EQ(s.text(24, 1, int(figures.size())), figures);
  s.type(" ");
  // The key after the refusal lets the save go on with the description, whose block count must
  // then be 0.
  EXPECT_TRUE(exists(*dir, "ANT.VD")) << "the description alone is saved";
  EXPECT_FALSE(exists(*dir, "ANT.ZR"));
  EXPECT_EQ(savedDescription(s, "ANT.VD").savedArrayBlocks, 0);
}

TEST(ArrayFiles, QuitWithTheLastFileArraysOptionStaysWhenTheArraysDoNotFit) {
  auto dir = directoryWith(azimuthDipole());
  {
    platform::Files files(dir->path());
    shell::Cfg cfg;
    shell::CfgWorking working;
    // Turns on saving the arrays with the last file. The configuration is written before the
    // Session starts, because the session reads it then.
    cfg.lastFileArrays = -1;
    ASSERT_EQ(shell::writeConfig(files, "TARVO.CFG", 0, cfg, working), 0);
  }
  Session s(dir, {});
  s.type("\r" + kEsc);
  s.program().files.simulateFreeSpace(2048);  // the description fits, the arrays do not
  s.type("QU");
  EXPECT_EQ(s.text(25, 60, 20), "(Message number 115)");
  s.type(" ");
  EXPECT_FALSE(s.ended()) << "the quit goes no further";
  // The description was already written when the quit stopped, so it must not claim arrays that
  // are not there.
  EXPECT_EQ(savedDescription(s, "LAST.VD").savedArrayBlocks, 0);
  EXPECT_FALSE(exists(*dir, "LAST.ZR"));
  // Takes the simulated limit away, so that the same command can now finish.
  s.program().files.simulateFreeSpace(std::nullopt);
  s.type("QU");
  EXPECT_TRUE(s.ended());
  EXPECT_TRUE(exists(*dir, "LAST.DB")) << "saved with the arrays when they fit";
}

TEST(ArrayFiles, OnlyArrayFilesAreDeletedWithADescription) {
  auto dir = directoryWith(azimuthDipole());
  // Names close to the array files: deleting by a pattern such as ANT.Z* would take these too.
  for (const char* other : {"ANT.ZIP", "ANT.ZOO", "ANT.Z"})
    std::ofstream(dir->file(other)) << "keep";
  Session s(dir, {});
  calculateAndSave(s);
  ASSERT_TRUE(exists(*dir, "ANT.ZR"));
  // The first answer allows overwriting, the second declines the arrays. The old array files must
  // go, as they belong to the description that was replaced.
  s.type("SAant\ryn");  // overwrite, without arrays this time
  EXPECT_FALSE(exists(*dir, "ANT.ZR"));
  EXPECT_FALSE(exists(*dir, "ANT.DB"));
  // The plot is run first, so that there is a valid pattern to save with the arrays.
  s.type("\r" + kEsc + "SAant\ryy");  // with arrays again
  ASSERT_TRUE(exists(*dir, "ANT.ZI"));
  s.type("DEant\ry" + kEsc);
  for (const char* gone : {"ANT.VD", "ANT.ZR", "ANT.ZI", "ANT.I", "ANT.V", "ANT.DB"}) {
    EXPECT_FALSE(exists(*dir, gone)) << gone;
  }
  for (const char* kept : {"ANT.ZIP", "ANT.ZOO", "ANT.Z"}) EXPECT_TRUE(exists(*dir, kept)) << kept;
}

TEST(ArrayFiles, AMatrixOfSeveralBlocksComesBackOnlyForTheLargeModelProgram) {
  auto d = defaultDescription();
  d.wires = {straightWire({0, 0, 5}, {0, 0, 15}, 151)};
  d.sources[0].wireNumber = 1;
  d.sources[0].position = 50;
  const int n = pulseCountOf(d);
  // The wire has 151 segments to push the matrix past one block; the rest of the test depends on
  // that.
  ASSERT_EQ(arrays::blockCount(n), 2);
  d.savedArrayBlocks = 2;
  for (bool zebu : {false, true}) {
    SCOPED_TRACE(zebu);
    auto dir = std::make_shared<TempDirectory>();
    writeDescriptionFile(dir->file("BIG.VD"), d);
    solver::ImpedanceMatrix m;
    m.reset(n);
    for (int k = 1; k <= 2; ++k) {
      // Each block has a real and an imaginary file, so two blocks make four files.
      for (bool imaginary : {false, true}) {
        writeBytes(dir->file("BIG." + arrays::blockExtension(k, imaginary)),
                   arrays::encodeMatrixBlock(m, k, imaginary));
      }
    }
    SessionOptions options;
    if (zebu) {
      // The one-byte file merely has to exist; together with the ZB option it makes the session
      // run as the large-model program.
      std::ofstream(dir->file("ZEBU.EXE")) << "x";
      options.commandLine = "ZB";
    }
    Session s(dir, options);
    s.type("REbig\r");
    // No currents or pattern files were written, so MatrixValid is the furthest the recovery can
    // get.
    EXPECT_EQ(s.program().state.calcState, zebu ? CalcState::MatrixValid : CalcState::NothingValid);
    EXPECT_EQ(exists(*dir, "$ZBTEMP.ZI2"), zebu) << "copied to the large-model files";
  }
}

// The large-model program's matrix files hold elements whose check sum is beyond a
// single: the stored check value (held at the largest single) is the one they give.
TEST(ArrayFiles, LargeModelMatrixFilesWhoseCheckSumExceedsASingleComeBack) {
  auto d = defaultDescription();
  d.wires = {straightWire({0, 0, 5}, {0, 0, 15}, 151)};
  d.sources[0].wireNumber = 1;
  d.sources[0].position = 50;
  const int n = pulseCountOf(d);
  ASSERT_EQ(arrays::blockCount(n), 2);
  solver::ImpedanceMatrix m;
  m.reset(n);
  const float big = std::numeric_limits<float>::max();
  // Two such elements already add up to about 6.8e38, twice the largest single, so an unlimited
  // sum would not fit the stored field.
  m.re(1, 1) = m.im(1, 1) = m.re(n, n) = m.im(n, 1) = big;
  d.savedArrayBlocks = 2;
  d.arrayCheckZ = arrays::matrixCheckValue(m);
  ASSERT_EQ(d.arrayCheckZ, big);
  auto dir = std::make_shared<TempDirectory>();
  writeDescriptionFile(dir->file("BIG.VD"), d);
  for (int k = 1; k <= 2; ++k) {
    for (bool imaginary : {false, true}) {
      writeBytes(dir->file("BIG." + arrays::blockExtension(k, imaginary)),
                 arrays::encodeMatrixBlock(m, k, imaginary));
    }
  }
  std::ofstream(dir->file("ZEBU.EXE")) << "x";
  SessionOptions options;
  options.commandLine = "ZB";
  Session s(dir, options);
  s.type("REbig\r");
  EXPECT_EQ(s.program().state.calcState, CalcState::MatrixValid);
  // Saved without arrays under a new name, to show that the limited check value also survives
  // being written and decoded again.
  s.type("SAbig2\rn");
  EXPECT_EQ(savedDescription(s, "BIG2.VD").arrayCheckZ, big) << "and saved as a readable file";
}

TEST(ArrayFiles, ArraysOfTheLastFileComeBackAtStart) {
  auto dir = std::make_shared<TempDirectory>();
  {
    platform::Files files(dir->path());
    shell::Cfg cfg;
    shell::CfgWorking working;
    cfg.lastFileArrays = -1;
    ASSERT_EQ(shell::writeConfig(files, "TARVO.CFG", 0, cfg, working), 0);
  }
  writeDescriptionFile(dir->file("LAST.VD"), azimuthDipole());
  std::vector<float> pattern;
  {
    Session s(dir, {});
    s.type("\r");
    pattern = trace0(s.program());
    // Quitting writes LAST.VD and, with the option on, its arrays; no separate save is typed.
    s.type(kEsc + "QU");
    ASSERT_TRUE(s.ended());
  }
  Session s(dir, {});
  // No key has been typed yet, so the results can only come from the files read at start.
  EXPECT_EQ(s.program().state.calcState, CalcState::PatternValid);
  EXPECT_EQ(trace0(s.program()), pattern);
}

}  // namespace
}  // namespace tarvo::testing
