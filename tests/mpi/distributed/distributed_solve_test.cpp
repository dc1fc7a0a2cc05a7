// The distributed solve on the ranks mpirun starts (run_distributed.cmake): the currents
// against the one-process double solution, the results against runAtFrequency, the
// refusal of an antenna the ranks' memory cannot hold, and a rank killed during the fill.
// Every test is collective: each rank runs it, and its checks hold on every rank.
#include "mpi/distributed_solve.h"

#include <gtest/gtest.h>
#include <mpi.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include "largemodel/double_solve.h"
#include "largemodel/test_antennas.h"
#include "platform/memory_limits.h"

namespace tarvo::mpi {
namespace {
using largemodel::testing::antenna;
using largemodel::testing::load;
using largemodel::testing::source;
using largemodel::testing::wire;
using solver::Complex;

constexpr float kFrequencyMHz = 14.0f;

int worldRank() {
  int rank = 0;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  return rank;
}

// Three parallel dipoles, a bent wire joined to the first at its end and a loaded
// element: straight runs (shift copies), mirrors, junctions and both source types.
description::AntennaDescription freeSpaceArray(int segmentsPerWire) {
  const int s = segmentsPerWire;
  auto d = antenna('F', kFrequencyMHz,
                   {wire({0, 0, -5}, {0, 0, 5}, s), wire({2.5f, 0, -5}, {2.5f, 0, 5}, s),
                    wire({5, 0, -5}, {5, 0, 5}, s), wire({0, 0, 5}, {3, 1, 7}, s / 2)},
                   {source(1, 50), source(2, 50, 'I', 0.004f, -30)});
  d.loads.push_back(load(3, 50, 25, -40));
  return d;
}

// Two verticals on a perfect ground (ground pulses) joined by a top wire, and a
// horizontal wire above them.
description::AntennaDescription groundArray(int segmentsPerWire) {
  const int s = segmentsPerWire;
  auto d = antenna('P', kFrequencyMHz,
                   {wire({0, 0, 0}, {0, 0, 8}, s), wire({4, 0, 0}, {4, 0, 8}, s),
                    wire({0, 0, 8}, {4, 0, 8}, s / 2), wire({-3, 2, 6}, {7, 2, 6}, s)},
                   {source(1, 0), source(4, 50)});
  d.loads.push_back(load(2, 0, 10, 5));
  return d;
}

batch::PreparedAntenna prepared(const largemodel::testing::DoubleSolved& s) {
  return {s.d, s.layout};
}

// The distributed currents on every rank's call, against the one-process double
// solution on rank 0.
void expectSameCurrents(const description::AntennaDescription& d, int leastPulses) {
  const largemodel::testing::DoubleSolved reference = largemodel::testing::solveInDouble(d, false);
  ASSERT_GE(reference.layout.pulseCount, leastPulses);
  DistributedSolveSettings distributed;
  distributed.blockSize = 64;
  distributed.threadsPerRank = 1;
  const DistributedCurrents solved =
      solveCurrentsDistributed(MPI_COMM_WORLD, prepared(reference), kFrequencyMHz, {}, distributed);
  ASSERT_EQ(solved.failure, "");
  if (worldRank() != 0) return;
  ASSERT_FALSE(solved.singular);
  const auto& expected = reference.solution.currents;
  const auto& currents = solved.solution.currents;
  ASSERT_EQ(currents.size(), expected.size());
  double largest = 0, worst = 0;
  for (std::size_t p = 1; p < expected.size(); ++p)
    largest = std::max(largest, std::abs(expected[p]));
  for (std::size_t p = 1; p < expected.size(); ++p)
    worst = std::max(worst, std::abs(currents[p] - expected[p]) / largest);
  EXPECT_LT(worst, 1e-10);
  EXPECT_GT(largest, 1e-6) << "currents flow";
  EXPECT_NEAR(solved.solution.totalPower, reference.solution.totalPower,
              1e-10 * std::abs(reference.solution.totalPower));
  for (const auto& s : reference.d.sources) {
    const auto at = std::size_t(s.pulse);
    EXPECT_LT(std::abs(solved.solution.excitation[at] - reference.solution.excitation[at]),
              1e-10 * std::abs(reference.solution.excitation[at]));
  }
}

TEST(DistributedSolve, FreeSpaceAntennaOf3000PulsesHasTheOneProcessCurrents) {
  expectSameCurrents(freeSpaceArray(858), 3000);
}

TEST(DistributedSolve, AntennaOf3000PulsesOverGroundHasTheOneProcessCurrents) {
  expectSameCurrents(groundArray(858), 3000);
}

TEST(DistributedSolveSmall, FreeSpaceAntennaHasTheOneProcessCurrents) {
  expectSameCurrents(freeSpaceArray(171), 595);
}

TEST(DistributedSolveSmall, AntennaOverGroundHasTheOneProcessCurrents) {
  expectSameCurrents(groundArray(171), 598);
}

// A block size that leaves a part block at the end of every rank's rows and columns.
TEST(DistributedSolveSmall, OddBlockSizeGivesTheSameCurrents) {
  const auto reference = largemodel::testing::solveInDouble(freeSpaceArray(60), false);
  DistributedSolveSettings distributed;
  distributed.blockSize = 7;
  distributed.threadsPerRank = 2;
  const DistributedCurrents solved =
      solveCurrentsDistributed(MPI_COMM_WORLD, prepared(reference), kFrequencyMHz, {}, distributed);
  ASSERT_EQ(solved.failure, "");
  if (worldRank() != 0) return;
  for (std::size_t p = 1; p < reference.solution.currents.size(); ++p) {
    EXPECT_LT(std::abs(solved.solution.currents[p] - reference.solution.currents[p]),
              1e-10 * std::abs(reference.solution.currents[p]) + 1e-18)
        << p;
  }
}

// Rank 0 gets runAtFrequency's tables and far field from the gathered currents.
TEST(DistributedSolveSmall, ResultsOnRankZeroAreThoseOfTheOneProcessRun) {
  auto d = groundArray(40);
  d.pattern.stepSize = 5;
  batch::PreparedAntenna antenna;
  batch::RunSettings settings;
  settings.tables = {true, true, true, true};
  ASSERT_EQ(batch::prepareAntenna(d, settings, antenna), "");
  const batch::FrequencyResult expected = batch::runAtFrequency(antenna, kFrequencyMHz, settings);
  ASSERT_EQ(expected.failure, "");
  const batch::FrequencyResult result =
      runAtFrequencyDistributed(MPI_COMM_WORLD, antenna, kFrequencyMHz, settings, {16, 1});
  ASSERT_EQ(result.failure, "");
  if (worldRank() != 0) return;
  ASSERT_EQ(result.currents.size(), expected.currents.size());
  for (std::size_t p = 1; p < expected.currents.size(); ++p) {
    EXPECT_NEAR(std::abs(result.currents[p] - expected.currents[p]), 0,
                1e-6 * std::abs(expected.currents[p]));
  }
  ASSERT_EQ(result.sources.size(), expected.sources.size());
  EXPECT_NEAR(result.totalPower, expected.totalPower, 1e-6 * std::abs(expected.totalPower));
  EXPECT_EQ(result.sourceLines.size(), expected.sourceLines.size());
  EXPECT_EQ(result.fieldLines.size(), expected.fieldLines.size());
  ASSERT_EQ(result.pattern.size(), expected.pattern.size());
  ASSERT_FALSE(result.pattern.empty());
  for (std::size_t k = 0; k < expected.pattern.size(); ++k)
    EXPECT_NEAR(result.pattern[k].totalDb, expected.pattern[k].totalDb, 1e-3);
  EXPECT_EQ(result.analysisLines.size(), expected.analysisLines.size());
}

// 60000 pulses need about 58 GB over all ranks: refused on every rank before anything
// is allocated, with the figure.
TEST(DistributedSolveSmall, AntennaBeyondTheRanksMemoryIsRefusedWithTheNeed) {
  auto d = antenna('F', kFrequencyMHz, {}, {source(1, 50)});
  for (int w = 0; w < 12; ++w) {
    const auto x = static_cast<float>(w);
    d.wires.push_back(wire({x, 0, -50}, {x, 0, 50}, 5001));
  }
  solver::checkGeometry(d);
  batch::PreparedAntenna antenna{d, solver::buildPulseLayout(d)};
  solver::placeAll(antenna.description, antenna.layout);
  ASSERT_EQ(antenna.layout.pulseCount, 60000);
  int ranks = 1;
  MPI_Comm_size(MPI_COMM_WORLD, &ranks);
  const DistributedSolveSettings distributed{64, 1};
  const std::uint64_t perRank = distributedBytesPerRank(60000, false, ranks, distributed);
  EXPECT_GT(perRank * std::uint64_t(ranks), std::uint64_t(57'600'000'000));
  // A machine that holds it (every rank decides alike: they share its memory).
  const auto available = platform::readMemoryLimits().available;
  int fits = available && std::uint64_t(*available) >= perRank * std::uint64_t(ranks);
  MPI_Bcast(&fits, 1, MPI_INT, 0, MPI_COMM_WORLD);
  if (fits) GTEST_SKIP() << "this machine holds 60000 pulses";
  const std::string need = std::to_string((perRank + (1u << 20) - 1) >> 20) + " MB on each of " +
                           std::to_string(ranks) + " ranks";
  const batch::FrequencyResult result =
      runAtFrequencyDistributed(MPI_COMM_WORLD, antenna, kFrequencyMHz, {}, distributed);
  EXPECT_NE(result.failure.find("the distributed solve of 60000 pulses needs " + need),
            std::string::npos)
      << result.failure;
}

TEST(DistributedSolveSmall, NetworksAreRefusedOnEveryRank) {
  auto d = freeSpaceArray(20);
  d.networks.push_back({});
  solver::checkGeometry(d);
  batch::PreparedAntenna antenna{d, solver::buildPulseLayout(d)};
  solver::placeAll(antenna.description, antenna.layout);
  const batch::FrequencyResult result =
      runAtFrequencyDistributed(MPI_COMM_WORLD, antenna, kFrequencyMHz, {}, {});
  EXPECT_NE(result.failure.find("does not take networks"), std::string::npos) << result.failure;
}

// Run only by the kill check: rank 1 is killed while the ranks fill the matrix.
TEST(DistributedSolveKilled, RankKilledDuringTheFill) {
  const auto d = freeSpaceArray(856);
  description::AntennaDescription copy = d;
  solver::checkGeometry(copy);
  batch::PreparedAntenna antenna{copy, solver::buildPulseLayout(copy)};
  solver::placeAll(antenna.description, antenna.layout);
  if (worldRank() == 1) {
    std::thread([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      std::raise(SIGKILL);
    }).detach();
  }
  const batch::FrequencyResult result =
      runAtFrequencyDistributed(MPI_COMM_WORLD, antenna, kFrequencyMHz, {}, {64, 1});
  ADD_FAILURE() << "the solve ended although a rank was killed: " << result.failure;
}

}  // namespace
}  // namespace tarvo::mpi

// Every rank runs the tests; only rank 0 prints, and the program fails when a check
// failed on any rank.
int main(int argc, char** argv) {
  MPI_Init(&argc, &argv);
  ::testing::InitGoogleTest(&argc, argv);
  int rank = 0;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  if (rank != 0) {
    auto& listeners = ::testing::UnitTest::GetInstance()->listeners();
    delete listeners.Release(listeners.default_result_printer());
  }
  const int own = RUN_ALL_TESTS();
  int any = 0;
  MPI_Allreduce(&own, &any, 1, MPI_INT, MPI_MAX, MPI_COMM_WORLD);
  if (rank == 0 && any != own) std::fprintf(stderr, "a check failed on another rank\n");
  MPI_Finalize();
  return any;
}
