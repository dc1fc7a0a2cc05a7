// One run of the large-model program on its exchange files: what it reads, what it
// writes, which record bytes it sets and which it leaves, when it takes the matrix from
// its files, and what it refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "description/description_file.h"
#include "largemodel/exchange_files.h"
#include "largemodel/large_model_run.h"
#include "largemodel/test_antennas.h"
#include "records/hand_over_record.h"
#include "solver/calculated_arrays.h"
#include "solver/current_solution.h"
#include "solver/impedance_matrix.h"
#include "solver/lapack.h"
#include "solver/parallel_for.h"
#include "solver/placement.h"
#include "solver/pulse_layout.h"
#include "solver/small_factorisation.h"
#include "support/solved_antenna.h"
#include "support/temp_directory.h"

namespace tarvo::largemodel::testing {
using namespace tarvo::solver;
namespace {

namespace arrays = solver::arrays;
using Bytes = std::vector<std::uint8_t>;

Bytes readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A hand-over as the program makes it: the description at the stem and the record.
struct HandOver {
  tarvo::testing::TempDirectory dir;
  std::string stem = dir.file("$ZBTEMP");
  records::HandOverRecord record;

  explicit HandOver(description::AntennaDescription d, int calcState = 4) {
    writeBytes(stem, description::encodeDescription(d, {}));
    record.currentFileName = "ANTENNA.VD";
    record.resumeCommand = "SD";
    record.calcState = calcState;
    record.workingFrequency = d.frequencyMHz;
    record.closeWireConst = 1.0001f;
    record.zCalcSeconds = 77;
    record.sweepFileNames = {"A", "B", "C"};
    for (std::size_t k = 600; k < record.raw.size(); ++k) record.raw[k] = std::uint8_t(k);
    writeRecord();
  }
  void writeRecord() { writeBytes(stem + ".M", records::encodeHandOver(record)); }
  records::HandOverRecord readRecord() const {
    records::HandOverRecord back;
    EXPECT_TRUE(records::decodeHandOver(readBytes(stem + ".M"), back));
    return back;
  }
  // The next hand-over after a run: the description `d` with the record as that run
  // left it, saying the matrix is valid (state 3, its check value kept).
  RunReport runWithMatrixValid(description::AntennaDescription d) {
    writeBytes(stem, description::encodeDescription(d, {}));
    record = readRecord();
    record.calcState = 3;
    record.zebuReturn = 0;
    writeRecord();
    return run();
  }
  RunReport run(RunOptions options = {}) const {
    options.threads = threadsForRun(nullptr);
    return runLargeModel(stem, options);
  }
};

description::AntennaDescription yagi() {
  for (auto& a : comparisonAntennas()) {
    if (a.name == "Yagi with loads") return a.description;
  }
  return {};
}

// The Z check value of the matrix files at the stem, as the program computes it.
float filesCheckValue(const std::string& stem, int n) {
  const int blocks = arrays::blockCount(n);
  const auto block = [&](int k, bool imaginary) {
    return *arrays::decodeSingles(readBytes(stem + "." + arrays::blockExtension(k, imaginary)),
                                  std::size_t(n) * arrays::blockColumns(n, k).count, {});
  };
  return block(1, false)[0] + block(1, true)[0] + block(blocks, false).back() +
         block(1, true)[std::size_t(n) - 1];
}

TEST(LargeModelRun, WritesTheMatrixBlocksTheVectorsAndTheFourRecordFields) {
  const auto d = yagi();
  HandOver handOver(d);
  const Bytes before = readBytes(handOver.stem + ".M");
  const RunReport report = handOver.run();
  ASSERT_EQ(report.outcome, RunOutcome::Solved) << report.message;
  const int n = report.pulseCount;
  ASSERT_EQ(n, 60);
  EXPECT_FALSE(report.matrixReused);
  // 16383 div 60 = 273 columns: one block of 60 x 60 singles.
  EXPECT_EQ(std::filesystem::file_size(handOver.stem + ".ZR"), 7u + 4u * 60 * 60);
  EXPECT_EQ(std::filesystem::file_size(handOver.stem + ".ZI"), 7u + 4u * 60 * 60);
  EXPECT_EQ(std::filesystem::file_size(handOver.stem + ".I"), 7u + 8u * 60);
  EXPECT_EQ(std::filesystem::file_size(handOver.stem + ".V"), 7u + 8u * 60);
  for (const auto& entry : std::filesystem::directory_iterator(handOver.dir.path()))
    EXPECT_NE(entry.path().filename().string()[0], '.') << "no temporary file left";

  const Bytes after = readBytes(handOver.stem + ".M");
  ASSERT_EQ(after.size(), before.size());
  const records::HandOverRecord back = handOver.readRecord();
  EXPECT_EQ(back.zebuReturn, 1);
  EXPECT_EQ(back.calcState, 2);
  EXPECT_GE(back.zCalcSeconds, 0.0f);
  EXPECT_NE(back.zCalcSeconds, 77.0f);
  EXPECT_GE(back.iCalcSeconds, 0.0f);
  EXPECT_EQ(back.arrayCheckZ, filesCheckValue(handOver.stem, n));
  // Every other byte as it was: offsets 149..160 (times, state, return) and 167..170.
  for (std::size_t k = 0; k < before.size(); ++k) {
    const bool set = (k >= 149 && k < 161) || (k >= 167 && k < 171);
    if (!set) {
      EXPECT_EQ(after[k], before[k]) << "byte " << k;
    }
  }
  // The currents read back as the program reads them.
  EXPECT_TRUE(arrays::decodeVector(readBytes(handOver.stem + ".I"), n, {}));
  EXPECT_TRUE(arrays::decodeVector(readBytes(handOver.stem + ".V"), n, {}));
}

TEST(LargeModelRun, WithTheMatrixValidItOnlySolvesAndNeverUsesAnotherAntennasFiles) {
  auto d = yagi();
  HandOver first(d);
  ASSERT_EQ(first.run().outcome, RunOutcome::Solved);
  const Bytes matrixFile = readBytes(first.stem + ".ZR");
  const Bytes currentsBefore = readBytes(first.stem + ".I");

  // A load changed: state 3 with the check value handed back; the matrix comes from the
  // files, which stay as they were.
  d.loads[0].resistance = 200;
  const RunReport again = first.runWithMatrixValid(d);
  ASSERT_EQ(again.outcome, RunOutcome::Solved) << again.message;
  EXPECT_TRUE(again.matrixReused);
  EXPECT_EQ(readBytes(first.stem + ".ZR"), matrixFile);
  EXPECT_NE(readBytes(first.stem + ".I"), currentsBefore);
  EXPECT_EQ(first.readRecord().zCalcSeconds, 0.0f) << "no fill in this run";

  // Another geometry of the same pulse count handed over with state 3 and the files'
  // own check value: elements computed afresh differ from the files, so the matrix is
  // filled again.
  d.wires[2].end1.x = -2.3f;
  d.wires[2].end2.x = 2.3f;
  const RunReport other = first.runWithMatrixValid(d);
  ASSERT_EQ(other.outcome, RunOutcome::Solved);
  EXPECT_FALSE(other.matrixReused);
  EXPECT_NE(readBytes(first.stem + ".ZR"), matrixFile);

  // Small changes leave the largest elements (the self terms) as they were but change
  // mutual elements by far more than a single's rounding: never the old matrix either.
  struct NearbyGeometry {
    const char* name;
    float dy, dz;
  };
  for (const NearbyGeometry& change : {NearbyGeometry{"director 1 cm further", 0.01f, 0},
                                       {"director 10 cm further", 0.1f, 0},
                                       {"the whole antenna 10 cm higher", 0, 0.1f}}) {
    SCOPED_TRACE(change.name);
    ASSERT_EQ(first.runWithMatrixValid(yagi()).outcome, RunOutcome::Solved);
    auto nearby = yagi();
    for (std::size_t w = 0; w < nearby.wires.size(); ++w) {
      for (description::Point3* end : {&nearby.wires[w].end1, &nearby.wires[w].end2}) {
        if (w == 2) end->y += change.dy;
        end->z += change.dz;
      }
    }
    const RunReport moved = first.runWithMatrixValid(nearby);
    ASSERT_EQ(moved.outcome, RunOutcome::Solved);
    EXPECT_FALSE(moved.matrixReused);
  }
  d = yagi();

  // Matrix files of another pulse count are refilled too, and their extra blocks go.
  writeBytes(first.stem + ".ZR7", Bytes(100, 0));
  d.wires[0].segments = 31;
  const RunReport resized = first.runWithMatrixValid(d);
  ASSERT_EQ(resized.outcome, RunOutcome::Solved);
  EXPECT_FALSE(resized.matrixReused);
  EXPECT_FALSE(std::filesystem::exists(first.stem + ".ZR7"));
}

TEST(LargeModelRun, MatrixBlocksOfALargeAntennaAreColumnsOfSingles) {
  // 200 pulses: 81 columns per block, blocks of 81, 81 and 38 columns.
  auto d = antenna('F', 14.0f, {wire({0, 0, -7.5f}, {0, 0, 7.5f}, 201)}, {source(1, 50)});
  HandOver handOver(d);
  const RunReport report = handOver.run();
  ASSERT_EQ(report.outcome, RunOutcome::Solved) << report.message;
  ASSERT_EQ(report.pulseCount, 200);
  EXPECT_EQ(std::filesystem::file_size(handOver.stem + ".ZR"), 7u + 4u * 200 * 81);
  EXPECT_EQ(std::filesystem::file_size(handOver.stem + ".ZI2"), 7u + 4u * 200 * 81);
  EXPECT_EQ(std::filesystem::file_size(handOver.stem + ".ZR3"), 7u + 4u * 200 * 38);
  EXPECT_FALSE(std::filesystem::exists(handOver.stem + ".ZR4"));
  // A straight thin wire: symmetric, and column 100 (block 2) is column 1 shifted.
  const auto re1 = *arrays::decodeSingles(readBytes(handOver.stem + ".ZR"), 200 * 81, {});
  const auto re2 = *arrays::decodeSingles(readBytes(handOver.stem + ".ZR2"), 200 * 81, {});
  const auto element = [&](int i, int j) {  // columns 1..162
    return j <= 81 ? re1[std::size_t(j - 1) * 200 + std::size_t(i - 1)]
                   : re2[std::size_t(j - 82) * 200 + std::size_t(i - 1)];
  };
  EXPECT_EQ(element(3, 150), element(150, 3));
  EXPECT_EQ(element(100, 100), element(1, 1));
  EXPECT_EQ(element(120, 101), element(20, 1));
  EXPECT_EQ(handOver.readRecord().arrayCheckZ, filesCheckValue(handOver.stem, 200));
}

// The matrix files written beside the factorisation (from a copy in singles) or before
// it: the same bytes in every file, the same record but for the times.
TEST(LargeModelRun, MatrixFilesBesideTheFactorisationAreTheSameBytes) {
  // 300 pulses over real ground: blocks of 54 columns, the last one of 30.
  auto d = antenna('R', 14.0f,
                   {wire({-5, 0, 8}, {5, 0, 8}, 151), wire({-5, 3, 8}, {5.2f, 3, 8.5f}, 151)},
                   {source(1, 50)});
  const auto files = [](const std::string& stem, int n) {
    std::vector<Bytes> all;
    for (int k = 1; k <= arrays::blockCount(n); ++k)
      for (bool imaginary : {false, true})
        all.push_back(readBytes(stem + "." + arrays::blockExtension(k, imaginary)));
    all.push_back(readBytes(stem + ".I"));
    all.push_back(readBytes(stem + ".V"));
    return all;
  };
  HandOver before(d), beside(d);
  RunOptions options;
  options.writeWhileFactorising = false;
  const RunReport first = before.run(options);
  options.writeWhileFactorising = true;
  const RunReport second = beside.run(options);
  ASSERT_EQ(first.outcome, RunOutcome::Solved) << first.message;
  ASSERT_EQ(second.outcome, RunOutcome::Solved) << second.message;
  EXPECT_FALSE(first.filesOverlapped);
  EXPECT_TRUE(second.filesOverlapped);
  ASSERT_EQ(first.pulseCount, 300);
  ASSERT_EQ(arrays::blockCount(300), 6);
  const auto a = files(before.stem, 300), b = files(beside.stem, 300);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t k = 0; k < a.size(); ++k) {
    EXPECT_GT(a[k].size(), 7u) << k;
    EXPECT_TRUE(a[k] == b[k]) << "file " << k << " differs";
  }
  const records::HandOverRecord x = before.readRecord(), y = beside.readRecord();
  EXPECT_EQ(x.arrayCheckZ, y.arrayCheckZ);
  EXPECT_EQ(y.arrayCheckZ, filesCheckValue(beside.stem, 300));
  EXPECT_EQ(x.calcState, y.calcState);
  EXPECT_EQ(x.zebuReturn, y.zebuReturn);
  for (const auto& entry : std::filesystem::directory_iterator(beside.dir.path()))
    EXPECT_NE(entry.path().filename().string()[0], '.') << "no temporary file left";
}

// A matrix file that cannot be written is refused with its name, written beside the
// factorisation or before it, and no currents are left.
TEST(LargeModelRun, AMatrixFileThatCannotBeWrittenIsRefusedEitherWay) {
  auto d = antenna('F', 14.0f, {wire({0, 0, -7.5f}, {0, 0, 7.5f}, 201)}, {source(1, 50)});
  for (bool beside : {false, true}) {
    SCOPED_TRACE(beside ? "beside the factorisation" : "before it");
    HandOver handOver(d);
    // A directory where the third block's imaginary parts go.
    std::filesystem::create_directory(handOver.stem + ".ZI3");
    std::filesystem::create_directory(handOver.stem + ".ZI3/x");
    RunOptions options;
    options.writeWhileFactorising = beside;
    const RunReport report = handOver.run(options);
    EXPECT_EQ(report.filesOverlapped, beside);
    EXPECT_EQ(report.outcome, RunOutcome::Refused);
    EXPECT_EQ(report.message, "The matrix file " + handOver.stem + ".ZI3 cannot be written.");
    EXPECT_FALSE(std::filesystem::exists(handOver.stem + ".I"));
    EXPECT_FALSE(std::filesystem::exists(handOver.stem + ".V"));
    const records::HandOverRecord back = handOver.readRecord();
    EXPECT_EQ(back.calcState, 4);
  }
}

TEST(LargeModelRun, ASmallAntennaIsSolvedWithoutLoadingOpenBlas) {
  if (solver::lapackLoaded()) GTEST_SKIP() << "OpenBLAS is loaded in this process already";
  HandOver handOver(yagi());
  const RunReport report = handOver.run();
  ASSERT_EQ(report.outcome, RunOutcome::Solved) << report.message;
  ASSERT_LE(report.pulseCount, solver::kSmallSystemSize);
  EXPECT_FALSE(solver::lapackLoaded());
  EXPECT_TRUE(arrays::decodeVector(readBytes(handOver.stem + ".I"), report.pulseCount, {}));
}

TEST(LargeModelRun, ASinglePulseIsOneElementInOneBlock) {
  HandOver handOver(antenna('F', 14.0f, {wire({0, 0, -5}, {0, 0, 5}, 2)}, {source(1, 50)}));
  const RunReport report = handOver.run();
  ASSERT_EQ(report.outcome, RunOutcome::Solved) << report.message;
  EXPECT_EQ(report.pulseCount, 1);
  EXPECT_EQ(std::filesystem::file_size(handOver.stem + ".ZR"), 11u);
  const auto z = *arrays::decodeSingles(readBytes(handOver.stem + ".ZR"), 1, {});
  const auto currents = *arrays::decodeVector(readBytes(handOver.stem + ".I"), 1, {});
  const auto voltages = *arrays::decodeVector(readBytes(handOver.stem + ".V"), 1, {});
  EXPECT_EQ(voltages[1], std::complex<float>(1, 0));
  EXPECT_GT(std::abs(currents[1]), 0.0f);
  EXPECT_EQ(handOver.readRecord().arrayCheckZ, filesCheckValue(handOver.stem, 1));
  // The one current is the voltage over the one element.
  const auto zi = *arrays::decodeSingles(readBytes(handOver.stem + ".ZI"), 1, {});
  const std::complex<double> element(z[0], zi[0]);
  EXPECT_LT(std::abs(std::complex<double>(currents[1]) * element - 1.0), 1e-5);
}

TEST(LargeModelRun, RefusesWhatItCannotCalculateAndReturnsToTheMainMenu) {
  struct Case {
    const char* name;
    description::AntennaDescription d;
    RunOptions options;
  };
  RunOptions noMemory;
  noMemory.availableMemory = 1000;
  RunOptions noDisk;
  noDisk.freeDisk = 1000;
  // Memory enough, address space not (a ulimit -v of the session): refused before the
  // matrix or OpenBLAS's threads are there.
  RunOptions noAddressSpace;
  noAddressSpace.memory =
      platform::MemoryReadings{std::int64_t(16) << 30, {}, std::int64_t(20) << 20};
  RunOptions smallCgroup;
  smallCgroup.memory = platform::MemoryReadings{std::int64_t(16) << 30, std::int64_t(1) << 20, {}};
  const Case cases[] = {
      {"more than 8191 pulses",
       antenna('F', 1.0f, {wire({0, 0, -100}, {0, 0, 100}, 8193)}, {source(1, 50)}),
       {}},
      {"a source off the antenna",
       antenna('F', 14.0f, {wire({0, 0, -1}, {0, 0, 1}, 9)}, {source(3, 50)}),
       {}},
      {"a wire without length",
       antenna('F', 14.0f, {wire({0, 0, 1}, {0, 0, 1}, 9)}, {source(1, 50)}),
       {}},
      // At 1e-35 MHz the reactance of the one pulse is beyond the singles of the files
      // (and the check value, twice its reactance, would be infinite).
      {"a matrix beyond single precision",
       antenna('F', 1e-35f, {wire({0, 0, -1}, {0, 0, 1}, 2)}, {source(1, 50)}),
       {}},
      {"too little memory", yagi(), noMemory},
      {"too little disk", yagi(), noDisk},
      {"too little address space", yagi(), noAddressSpace},
      {"too little room in the memory cgroup", yagi(), smallCgroup},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HandOver handOver(c.d);
    const RunReport report = handOver.run(c.options);
    EXPECT_EQ(report.outcome, RunOutcome::Refused);
    EXPECT_FALSE(report.message.empty());
    EXPECT_LE(report.message.size(), 72u) << report.message << ": the restart shows 72 characters";
    const records::HandOverRecord back = handOver.readRecord();
    EXPECT_EQ(back.zebuReturn, 2);
    EXPECT_EQ(back.calcState, 4);
    EXPECT_FALSE(std::filesystem::exists(handOver.stem + ".I"));
    EXPECT_FALSE(std::filesystem::exists(handOver.stem + ".ZR"));
  }
}

TEST(LargeModelRun, AMemoryRefusalGivesTheFiguresOfTheLimitThatIsShort) {
  RunOptions options;
  options.memory = platform::MemoryReadings{std::int64_t(16) << 30, {}, std::int64_t(20) << 20};
  HandOver handOver(yagi());
  const RunReport report = handOver.run(options);
  EXPECT_EQ(report.outcome, RunOutcome::Refused);
  EXPECT_EQ(report.message.find("Not enough memory: "), 0u) << report.message;
  EXPECT_NE(report.message.find(" MB needed, 20 MB left (ulimit -v)."), std::string::npos)
      << report.message;
}

// A source of -3E38 V: the currents fit singles, the power does not; nothing is taken
// back, and the reason names the source amplitude.
TEST(LargeModelRun, ResultsBeyondSinglePrecisionAreRefusedNamingTheSourceAmplitude) {
  auto d = yagi();
  d.sources[0].amplitude = -3.0e38f;
  d.sources[0].type = 'V';
  HandOver handOver(d);
  const RunReport report = handOver.run();
  EXPECT_EQ(report.outcome, RunOutcome::Refused);
  EXPECT_EQ(report.message, "The source amplitude -3E+38 V of source 1 is too large.");
  EXPECT_FALSE(std::filesystem::exists(handOver.stem + ".I"));
  EXPECT_EQ(handOver.readRecord().zebuReturn, 2);
}

TEST(LargeModelRun, RefusesADamagedOrMissingInput) {
  const auto d = yagi();
  {
    HandOver handOver(d);
    writeBytes(handOver.stem, Bytes(100, 7));  // not a description
    EXPECT_EQ(handOver.run().outcome, RunOutcome::Refused);
    EXPECT_EQ(handOver.readRecord().zebuReturn, 2);
  }
  {
    HandOver handOver(d);
    std::filesystem::remove(handOver.stem);
    EXPECT_EQ(handOver.run().outcome, RunOutcome::Refused);
    EXPECT_EQ(handOver.readRecord().zebuReturn, 2);
  }
  for (const std::size_t length : {std::size_t(0), std::size_t(1027)}) {
    HandOver handOver(d);
    Bytes record = readBytes(handOver.stem + ".M");
    record.resize(length);
    writeBytes(handOver.stem + ".M", record);
    EXPECT_EQ(handOver.run().outcome, RunOutcome::Refused);
    EXPECT_EQ(readBytes(handOver.stem + ".M"), record) << "a record it cannot read is left alone";
  }
  {
    HandOver handOver(d);
    handOver.record.mark = 1010;
    handOver.writeRecord();
    EXPECT_EQ(handOver.run().outcome, RunOutcome::Refused);
    EXPECT_FALSE(std::filesystem::exists(handOver.stem + ".ZR"));
  }
}

TEST(LargeModelRun, AStopEndsWithTheMainMenuAndTheMatrixValidWhenItsFilesAreComplete) {
  const auto d = yagi();
  std::atomic<bool> stop{false};
  {
    // Stopped during the factorisation: the matrix files are complete.
    HandOver handOver(d);
    RunOptions options;
    options.stop = &stop;
    options.progress = [&](const char* phase, double) {
      if (std::string(phase) == "factor") stop = true;
    };
    const RunReport report = handOver.run(options);
    EXPECT_EQ(report.outcome, RunOutcome::Stopped);
    const records::HandOverRecord back = handOver.readRecord();
    EXPECT_EQ(back.zebuReturn, 2);
    EXPECT_EQ(back.calcState, 3);
    EXPECT_EQ(back.arrayCheckZ, filesCheckValue(handOver.stem, report.pulseCount));
    EXPECT_FALSE(std::filesystem::exists(handOver.stem + ".I"));
  }
  {
    // Handed over with the matrix valid, but the files are another antenna's: they are
    // removed, and stopped during the new fill the state says the matrix is stale.
    HandOver handOver(d);
    ASSERT_EQ(handOver.run().outcome, RunOutcome::Solved);
    auto other = d;
    other.wires[0].end1.x = -2.5f;
    stop = false;
    RunOptions options;
    options.stop = &stop;
    options.progress = [&](const char* phase, double) {
      if (std::string(phase) == "fill") stop = true;
    };
    writeBytes(handOver.stem, description::encodeDescription(other, {}));
    handOver.record = handOver.readRecord();
    handOver.record.calcState = 3;
    handOver.writeRecord();
    EXPECT_EQ(handOver.run(options).outcome, RunOutcome::Stopped);
    EXPECT_EQ(handOver.readRecord().calcState, 4);
    EXPECT_FALSE(std::filesystem::exists(handOver.stem + ".ZR"));
  }
  {
    // Stopped at once: nothing complete, the state stays.
    stop = true;
    HandOver handOver(d);
    RunOptions options;
    options.stop = &stop;
    EXPECT_EQ(handOver.run(options).outcome, RunOutcome::Stopped);
    const records::HandOverRecord back = handOver.readRecord();
    EXPECT_EQ(back.zebuReturn, 2);
    EXPECT_EQ(back.calcState, 4);
    EXPECT_FALSE(std::filesystem::exists(handOver.stem + ".ZR"));
  }
}

// The exchange files are written as the program writes its own: a link is written
// through to its target and stays a link, a device is written as it is and never
// replaced, and a FIFO is never waited on.
TEST(LargeModelRun, ItsFilesAreWrittenThroughLinksAndADeviceIsNeverReplaced) {
  namespace fs = std::filesystem;
  HandOver handOver(yagi());
  const fs::path elsewhere = handOver.dir.path() / "elsewhere";
  fs::create_directory(elsewhere);
  fs::rename(handOver.stem + ".M", elsewhere / "RECORD");
  fs::create_symlink(elsewhere / "RECORD", handOver.stem + ".M");
  fs::create_symlink(elsewhere / "CURRENTS", handOver.stem + ".I");  // a missing target
  // A null device of the test's own in place of the excitation file.
  const bool device = ::geteuid() == 0 &&
                      ::mknod((handOver.stem + ".V").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
  const RunReport report = handOver.run();
  ASSERT_EQ(report.outcome, RunOutcome::Solved) << report.message;
  EXPECT_TRUE(fs::is_symlink(handOver.stem + ".M"));
  EXPECT_TRUE(fs::is_symlink(handOver.stem + ".I"));
  EXPECT_EQ(handOver.readRecord().zebuReturn, 1);
  const Bytes currents = readBytes((elsewhere / "CURRENTS").string());
  EXPECT_EQ(currents.size(), 7u + 8u * std::size_t(report.pulseCount));
  EXPECT_TRUE(arrays::decodeVector(currents, report.pulseCount, {}));
  if (device) {
    EXPECT_TRUE(fs::is_character_file(handOver.stem + ".V"));
  }
}

TEST(LargeModelRun, AFifoInPlaceOfTheDescriptionIsRefusedWithoutWaitingForAWriter) {
  HandOver handOver(yagi());
  std::filesystem::remove(handOver.stem);
  ASSERT_EQ(::mkfifo(handOver.stem.c_str(), 0666), 0);
  const RunReport report = handOver.run();
  EXPECT_EQ(report.outcome, RunOutcome::Refused);
  EXPECT_EQ(report.message, "The description " + handOver.stem + " cannot be read.");
  EXPECT_EQ(handOver.readRecord().zebuReturn, 2);
}

TEST(LargeModelRun, RecordFieldsAtTheirOffsets) {
  records::HandOverRecord record;
  record.calcState = 3;
  record.arrayCheckZ = 12.5f;
  record.closeWireConst = 1.1f;
  record.workingFrequency = 7.05f;
  const auto decoded = decodeExchangeRecord(records::encodeHandOver(record));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->calcState, 3);
  EXPECT_EQ(decoded->arrayCheckZ, 12.5f);
  EXPECT_EQ(decoded->closeWireConst, 1.1f);
  EXPECT_EQ(decoded->workingFrequency, 7.05f);

  RecordResult result;
  result.zebuReturn = 1;
  result.calcState = 2;
  result.zCalcSeconds = 1.5f;
  result.iCalcSeconds = 2.5f;
  result.arrayCheckZ = -3.25f;
  records::HandOverRecord back;
  ASSERT_TRUE(records::decodeHandOver(encodeRecordResult(decoded->bytes, result), back));
  EXPECT_EQ(back.zebuReturn, 1);
  EXPECT_EQ(back.calcState, 2);
  EXPECT_EQ(back.zCalcSeconds, 1.5f);
  EXPECT_EQ(back.iCalcSeconds, 2.5f);
  EXPECT_EQ(back.arrayCheckZ, -3.25f);
  EXPECT_EQ(back.workingFrequency, 7.05f);

  record.workingFrequency = 0;
  EXPECT_FALSE(decodeExchangeRecord(records::encodeHandOver(record)));
  record.workingFrequency = 7.05f;
  record.calcState = 5;
  EXPECT_FALSE(decodeExchangeRecord(records::encodeHandOver(record)));
}

TEST(LargeModelRun, ThreadsAsRequestedOrTheFreeCores) {
  EXPECT_EQ(threadsForRun("3"), 3);
  for (const char* notACount : {static_cast<const char*>(nullptr), "", "0", "-2", "4x"}) {
    const int threads = threadsForRun(notACount);
    EXPECT_GE(threads, 1);
    EXPECT_LE(threads, availableCores());
  }
}

// The calculated arrays and exchange files hold singles: a matrix read back from them and
// solved in double precision gives the currents of the fresh calculation within the
// rounding of the stored elements, and the check values are those of the stored bytes.
struct Fresh {
  description::AntennaDescription d;
  solver::PulseLayout layout;
  solver::ImpedanceMatrix matrix;
  solver::CurrentSolution solution;
};

Fresh freshCalculation(description::AntennaDescription d) {
  tarvo::testing::SolvedAntenna s =
      tarvo::testing::solveAntenna(std::move(d), {.threads = threadsForRun(nullptr)});
  EXPECT_EQ(s.fillOutcome, solver::CalcOutcome::Done);
  EXPECT_EQ(s.solveOutcome, solver::CalcOutcome::Done);
  return {std::move(s.d), std::move(s.layout), std::move(s.matrix), std::move(s.solution)};
}

// The largest difference of two current vectors, relative to the largest current.
double currentsDeviation(const std::vector<std::complex<float>>& a,
                         const std::vector<std::complex<float>>& b) {
  EXPECT_EQ(a.size(), b.size());
  double largest = 0, worst = 0;
  for (std::size_t p = 1; p < a.size() && p < b.size(); ++p) {
    largest = std::max(largest, double(std::abs(a[p])));
    worst = std::max(worst, double(std::abs(a[p] - b[p])));
  }
  return largest > 0 ? worst / largest : 1;
}

// How far currents solved from a matrix stored as singles may lie from the fresh ones,
// relative to the largest current.
constexpr double kStoredMatrixDeviation = 2e-4;

description::AntennaDescription storedArraysAntenna(int pulses) {
  if (pulses == 57) {
    // A three-element Yagi of 19 pulses per element over real ground.
    return antenna(
        'R', 14.2f,
        {wire({-5.3f, -2, 10}, {5.3f, -2, 10}, 20), wire({-5.1f, 0, 10}, {5.1f, 0, 10}, 20),
         wire({-4.8f, 2, 10}, {4.8f, 2, 10}, 20)},
        {source(2, 50)});
  }
  // A long thin wire of 400 pulses in free space, fed off centre.
  return antenna('F', 14.2f, {wire({0, 0, -30}, {0, 0, 30}, pulses + 1, 0.002f)}, {source(1, 30)});
}

TEST(StoredArrays, AMatrixReadBackFromTheArrayFilesGivesTheFreshCurrents) {
  for (const int pulses : {57, 400}) {
    SCOPED_TRACE(pulses);
    const Fresh fresh = freshCalculation(storedArraysAntenna(pulses));
    const int n = fresh.layout.pulseCount;
    ASSERT_EQ(n, pulses);
    ASSERT_TRUE(fresh.solution.valid());

    // The matrix files block by block, read back into a new matrix.
    solver::ImpedanceMatrix back;
    back.reset(n);
    std::vector<std::vector<std::uint8_t>> files;
    for (int k = 1; k <= arrays::blockCount(n); ++k) {
      for (const bool imaginary : {false, true}) {
        files.push_back(arrays::encodeMatrixBlock(fresh.matrix, k, imaginary));
        ASSERT_TRUE(arrays::decodeMatrixBlock(files.back(), k, imaginary, back, {}));
      }
    }
    // Each stored element is the double element rounded to the nearest single.
    for (int i = 1; i <= n; i += 7) {
      for (int j = 1; j <= n; j += 5) {
        const float re = static_cast<float>(fresh.matrix.re(i, j));
        const float im = static_cast<float>(fresh.matrix.im(i, j));
        EXPECT_EQ(back.re(i, j), double(re)) << i << "," << j;
        EXPECT_EQ(back.im(i, j), double(im)) << i << "," << j;
      }
    }
    // The Z check value: ZR(1,1) + ZI(1,1) + ZR(N,N) + ZI(N,1) of the stored singles.
    const auto first =
        *arrays::decodeSingles(files[0], std::size_t(n) * arrays::blockColumns(n, 1).count, {});
    const auto firstImag = *arrays::decodeSingles(files[1], first.size(), {});
    const int lastBlock = arrays::blockCount(n);
    const auto last =
        *arrays::decodeSingles(files[std::size_t(2 * lastBlock - 2)],
                               std::size_t(n) * arrays::blockColumns(n, lastBlock).count, {});
    EXPECT_EQ(arrays::matrixCheckValue(fresh.matrix),
              arrays::matrixCheckValue(first[0], firstImag[0], last.back(),
                                       firstImag[std::size_t(n) - 1]));
    EXPECT_EQ(arrays::matrixCheckValue(back), arrays::matrixCheckValue(fresh.matrix));

    // Solved again from the stored matrix, in double.
    description::AntennaDescription d = fresh.d;
    const auto frequency = description::frequencyValues(d.frequencyMHz);
    solver::CurrentSolution again;
    solver::SolverWorkspace workspace;
    ASSERT_EQ(solver::solveCurrents({fresh.layout, back, frequency}, d, again, workspace),
              solver::CalcOutcome::Done);
    ASSERT_TRUE(again.valid());
    // Rounding the elements to singles (6e-8) moves the currents by up to the system's
    // condition number times that: 4e-5 on this Yagi, 9e-5 on the long wire.
    EXPECT_LT(currentsDeviation(again.currents, fresh.solution.currents), kStoredMatrixDeviation);

    // The currents and voltages files hold the solution's singles, and their check value
    // is that of what they hold.
    solver::CurrentSolution stored;
    stored.currents =
        *arrays::decodeVector(arrays::encodeVector(fresh.solution.currents, n), n, {});
    stored.excitation =
        *arrays::decodeVector(arrays::encodeVector(fresh.solution.excitation, n), n, {});
    EXPECT_EQ(stored.currents, fresh.solution.currents);
    EXPECT_EQ(stored.excitation, fresh.solution.excitation);
    EXPECT_EQ(arrays::currentsCheckValue(stored), arrays::currentsCheckValue(fresh.solution));
  }
}

TEST(StoredArrays, TheLargeModelProgramsFilesReadBackGiveTheFreshCurrents) {
  for (const int pulses : {57, 400}) {
    SCOPED_TRACE(pulses);
    const description::AntennaDescription d = storedArraysAntenna(pulses);
    const Fresh fresh = freshCalculation(d);
    const int n = fresh.layout.pulseCount;
    HandOver handOver(d);
    ASSERT_EQ(handOver.run().outcome, RunOutcome::Solved);
    const auto written = *arrays::decodeVector(readBytes(handOver.stem + ".I"), n, {});
    EXPECT_LT(currentsDeviation(written, fresh.solution.currents), 1e-6) << "the same core";
    EXPECT_EQ(handOver.readRecord().arrayCheckZ, filesCheckValue(handOver.stem, n));
    // The program's own sum (in double) passes the check-value test against it.
    EXPECT_TRUE(arrays::checkValuePasses(handOver.readRecord().arrayCheckZ,
                                         arrays::matrixCheckValue(fresh.matrix), 1, false));

    // Only the currents stale: the matrix comes from the files, solved in double.
    const RunReport again = handOver.runWithMatrixValid(d);
    ASSERT_EQ(again.outcome, RunOutcome::Solved) << again.message;
    EXPECT_TRUE(again.matrixReused);
    const auto fromFiles = *arrays::decodeVector(readBytes(handOver.stem + ".I"), n, {});
    EXPECT_LT(currentsDeviation(fromFiles, fresh.solution.currents), kStoredMatrixDeviation);
  }
}

}  // namespace
}  // namespace tarvo::largemodel::testing
