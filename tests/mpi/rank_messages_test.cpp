/*
 * Turns the shares and jobs that ranks exchange into bytes, reads them back in the same process
 * and compares the two sides. Floats are compared without a tolerance, and NaN values through
 * their bytes or isnan. Messages that are cut, lengthened or altered must end in a MessageError.
 * The last two tests check how items and threads are divided among ranks; they take the rank
 * counts as plain numbers, so one process can play every rank.
 */
#include "mpi/rank_messages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "mpi/rank_world.h"

namespace tarvo::mpi {
namespace {

// The values are picked to show a lossy trip: 1/3 has no short decimal form, denorm_min turns to
// zero if subnormals are flushed, and the texts hold an empty line and bytes above 0x7f. loadLines
// and sidelobeGain stay at their defaults, and the round trip below relies on that.
batch::FrequencyResult sampleResult() {
  batch::FrequencyResult r;
  r.frequencyMHz = 14.2f;
  r.sources = {{73.1f, -0.25f, 1.5f, {1.0f, 0.0f}, {0.0137f, -0.2f}}};
  r.loads = {{1e20f, 3.0f, 0.0f, {2.0f, 180.0f}, {0.0f, 0.0f}},
             {5.0f, 6.0f, 7.0f, {8.0f, 9.0f}, {10.0f, 11.0f}}};
  r.totalPower = 1.5f;
  r.hasNetworks = true;
  r.networkPower = 0.125f;
  r.currents = {{0, 0}, {1.0f / 3.0f, -2.0f}, {std::numeric_limits<float>::denorm_min(), 5e30f}};
  r.pattern = {{0.0f, -3.5f, -99.0f, 2.25f}, {5.0f, 1, 2, 3}};
  r.analysis.forwardGain = 7.125f;
  r.analysis.beamwidth = 64.5f;
  r.analysis.sidelobeAngle = 180.0f;
  r.referenceLabel = "dBi";
  r.sourceLines = {"line one", "", "line \x80\xff three"};
  r.currentLines = {"a", "b"};
  r.fieldLines = {"field"};
  r.analysisLines = {"analysis"};
  return r;
}

// Every field, compared bit for bit.
void expectSameBits(const batch::FrequencyResult& a, const batch::FrequencyResult& b) {
  // Comparing the written bytes lets a NaN equal itself, which == on the floats would not. It sees
  // just what putFrequencyResult writes, so a new field also needs a check by value in a test.
  MessageWriter wa, wb;
  putFrequencyResult(wa, a);
  putFrequencyResult(wb, b);
  EXPECT_EQ(wa.bytes(), wb.bytes());
}

TEST(RankMessages, FrequencyResultsComeBackBitForBit) {
  SweepShare share;
  // Out of order on purpose: a reader that sorted the indices would part them from their results.
  share.indices = {4, 0};
  share.results = {sampleResult(), batch::FrequencyResult{}};
  share.results[1].frequencyMHz = 3.5f;
  share.results[1].failure = "cannot be calculated: the matrix is singular";
  const SweepShare back = readSweepShare(sweepShareMessage(share));
  ASSERT_EQ(back.indices, share.indices);
  ASSERT_EQ(back.results.size(), 2u);
  const batch::FrequencyResult& r = back.results[0];
  EXPECT_EQ(r.frequencyMHz, 14.2f);
  ASSERT_EQ(r.loads.size(), 2u);
  EXPECT_EQ(r.loads[1].current.phaseDeg, 11.0f);
  EXPECT_EQ(r.sources[0].voltage.magnitude, 1.0f);
  ASSERT_EQ(r.currents.size(), 3u);
  EXPECT_EQ(r.currents[1], std::complex<float>(1.0f / 3.0f, -2.0f));
  EXPECT_EQ(r.currents[2].real(), std::numeric_limits<float>::denorm_min());
  EXPECT_TRUE(r.hasNetworks);
  EXPECT_EQ(r.analysis.beamwidth, 64.5f);
  // sampleResult leaves this gain unset, so the default marker has to come through the message
  // too.
  EXPECT_EQ(r.analysis.sidelobeGain, farfield::kNoSidelobe);
  EXPECT_EQ(r.sourceLines, share.results[0].sourceLines);
  EXPECT_TRUE(r.loadLines.empty());
  EXPECT_EQ(back.results[1].failure, share.results[1].failure);
  expectSameBits(r, share.results[0]);
}

TEST(RankMessages, NotANumberKeepsItsBits) {
  batch::FrequencyResult r = sampleResult();
  // A NaN differs from itself under ==, so isnan checks the kind of value and the byte comparison
  // checks its bits.
  r.pattern[0].horizontalDb = std::numeric_limits<float>::quiet_NaN();
  SweepShare share{"", {0}, {r}};
  const SweepShare back = readSweepShare(sweepShareMessage(share));
  EXPECT_TRUE(std::isnan(back.results[0].pattern[0].horizontalDb));
  expectSameBits(back.results[0], r);
}

TEST(RankMessages, SweepJobComesBack) {
  SweepJob job;
  // The zero in the middle and the 255 show that the bytes travel by their length, with no end
  // mark and no change of sign.
  job.description = {1, 2, 3, 0, 255};
  // One false among the four flags, in second place, so flags read back shifted by one would show.
  job.settings.tables = {true, false, true, true};
  job.settings.tableUnits = 2;
  job.settings.closeWireConst = 1.5f;
  job.settings.largeModelThreads = 3;
  job.settings.maxPulses = 20000;
  job.frequencies = {28.0f, 28.1f, 28.25f};
  job.shape = {5, 2, 3, false};
  job.jobs = 7;
  job.distribute = true;
  const SweepJob back = readSweepJob(sweepJobMessage(job));
  EXPECT_EQ(back.description, job.description);
  EXPECT_TRUE(back.settings.tables.loads);
  EXPECT_FALSE(back.settings.tables.currents);
  EXPECT_TRUE(back.settings.tables.pattern);
  EXPECT_TRUE(back.settings.tables.analysis);
  EXPECT_EQ(back.settings.tableUnits, 2);
  EXPECT_EQ(back.settings.closeWireConst, 1.5f);
  EXPECT_EQ(back.settings.largeModelThreads, 3);
  EXPECT_EQ(back.settings.maxPulses, 20000);
  EXPECT_EQ(back.frequencies, job.frequencies);
  EXPECT_EQ(back.shape.concurrent, 5);
  EXPECT_EQ(back.shape.threadsEach, 2);
  EXPECT_EQ(back.shape.fillThreadsEach, 3);
  EXPECT_FALSE(back.shape.fits);
  EXPECT_EQ(back.jobs, 7);
  EXPECT_TRUE(back.distribute);
}

// Transmission lines and two-ports are not in a description's bytes: the jobs carry them.
TEST(RankMessages, NetworksTravelWithTheJobs) {
  // The kind stays at its default, which the message writes as 'T'; the damage at the end of this
  // test relies on that. The numbers differ from one another, so two fields read in the wrong
  // order would show.
  description::Network line;
  line.end1 = {1, 50.0f, 6};
  line.end2 = {2, 37.5f, 17};
  line.characteristicImpedance = -450.25;
  line.lengthMetres = 2.125;
  line.shuntAdmittance1 = {0.001, -0.002};
  line.shuntAdmittance2 = {0.003, 0.004};
  description::Network twoPort;
  twoPort.kind = description::NetworkKind::TwoPort;
  twoPort.end1 = {0, 3.0f, 3};
  twoPort.end2 = {3, 99.0f, 40};
  twoPort.y11 = {1e-3, 2e-3};
  twoPort.y12 = {-3e-3, 4e-3};
  twoPort.y22 = {5e-3, -6e-3};
  const std::vector<description::Network> networks{line, twoPort};
  // Exact equality, field by field. A field added to Network has to be added here as well, or its
  // loss in a message goes unseen.
  const auto same = [](const description::Network& a, const description::Network& b) {
    return a.kind == b.kind && a.end1.wireNumber == b.end1.wireNumber &&
           a.end1.position == b.end1.position && a.end1.pulse == b.end1.pulse &&
           a.end2.wireNumber == b.end2.wireNumber && a.end2.position == b.end2.position &&
           a.end2.pulse == b.end2.pulse && a.characteristicImpedance == b.characteristicImpedance &&
           a.lengthMetres == b.lengthMetres && a.shuntAdmittance1 == b.shuntAdmittance1 &&
           a.shuntAdmittance2 == b.shuntAdmittance2 && a.y11 == b.y11 && a.y12 == b.y12 &&
           a.y22 == b.y22;
  };
  SweepJob sweep;
  sweep.networks = networks;
  const SweepJob sweepBack = readSweepJob(sweepJobMessage(sweep));
  OptimizeJob optimize;
  optimize.networks = networks;
  const OptimizeJob optimizeBack = readOptimizeJob(optimizeJobMessage(optimize));
  for (const auto* back : {&sweepBack.networks, &optimizeBack.networks}) {
    ASSERT_EQ(back->size(), 2u);
    EXPECT_TRUE(same((*back)[0], line));
    EXPECT_TRUE(same((*back)[1], twoPort));
  }
  // A network of no known kind is refused.
  Bytes damaged = sweepJobMessage(sweep);
  // Offset of the first network's kind: an 8-byte length, the description's bytes, then the 8-byte
  // count of networks. The description is empty here, so this is 8 + 0 + 8 = 16. The assertion on
  // 'T' stops the test if the layout moves, before another byte is damaged by mistake.
  const std::size_t kindAt = 8 + sweep.description.size() + 8;
  ASSERT_EQ(damaged[kindAt], 'T');
  damaged[kindAt] = 'Q';
  EXPECT_THROW(readSweepJob(damaged), MessageError);
}

TEST(RankMessages, StartOutcomesComeBack) {
  optimize::Evaluation e;
  // 2.1 changes if it passes through a single (to about 2.0999999), so the variables must travel
  // as doubles.
  e.variables = {10.700000762939453, 2.1};
  e.goals = {1.5f, std::numeric_limits<float>::quiet_NaN()};
  e.cost = -6.5;
  e.failure = "wires cross";
  e.failedFrequencyMHz = 14.35f;
  e.failedGoal = 1;
  StartsShare share;
  share.starts = {1, 3};
  // The second outcome is empty, so the reader must cope with a start that has no evaluations.
  share.outcomes = {{{e, e}, true, "start 2: NLopt ended: bad"}, {{}, false, ""}};
  OptimizeJob job{{'{', '}'}, {9, 8}, {}, 3, 5};
  const OptimizeJob jobBack = readOptimizeJob(optimizeJobMessage(job));
  EXPECT_EQ(jobBack.plan, job.plan);
  EXPECT_EQ(jobBack.description, job.description);
  EXPECT_EQ(jobBack.jobs, 3);
  EXPECT_EQ(jobBack.starts, 5);
  const StartsShare back = readStartsShare(startsShareMessage(share));
  EXPECT_EQ(back.starts, share.starts);
  ASSERT_EQ(back.outcomes.size(), 2u);
  ASSERT_EQ(back.outcomes[0].evaluations.size(), 2u);
  const optimize::Evaluation& b = back.outcomes[0].evaluations[1];
  EXPECT_EQ(b.variables, e.variables);
  EXPECT_EQ(b.goals[0], 1.5f);
  EXPECT_TRUE(std::isnan(b.goals[1]));
  EXPECT_EQ(b.cost, -6.5);
  EXPECT_EQ(b.failure, e.failure);
  EXPECT_EQ(b.failedFrequencyMHz, 14.35f);
  EXPECT_EQ(b.failedGoal, 1);
  EXPECT_TRUE(back.outcomes[0].stopped);
  EXPECT_EQ(back.outcomes[0].note, share.outcomes[0].note);
  EXPECT_TRUE(back.outcomes[1].evaluations.empty());
}

// Every message cut short, and one with a byte too many, is refused, never read past.
TEST(RankMessages, DamagedMessagesAreRefused) {
  SweepShare share{"", {2}, {sampleResult()}};
  const Bytes whole = sweepShareMessage(share);
  // Starts at size 0, so the empty message is among the cuts.
  for (std::size_t size = 0; size < whole.size(); ++size) {
    const Bytes cut(whole.begin(), whole.begin() + std::ptrdiff_t(size));
    EXPECT_THROW(readSweepShare(cut), MessageError) << size;
  }
  Bytes longer = whole;
  longer.push_back(0);
  EXPECT_THROW(readSweepShare(longer), MessageError);
  // A count far beyond the bytes that follow.
  Bytes huge = whole;
  // The failure text is empty, so the message begins with its 8-byte length, which 2^60 now
  // replaces. The reader has to hold a count against the bytes that remain before it allocates, or
  // another exception would come instead of MessageError.
  const std::int64_t count = std::int64_t(1) << 60;
  std::memcpy(huge.data(), &count, sizeof count);  // the failure text's length
  EXPECT_THROW(readSweepShare(huge), MessageError);
  EXPECT_THROW(readSweepJob(Bytes(3, 0)), MessageError);
  // Eight 0xff bytes are -1 as a signed 64-bit count, so a negative count must be refused too.
  EXPECT_THROW(readStartsShare(Bytes(8, 0xff)), MessageError);
}

TEST(RankWorld, EveryItemOnOneRank) {
  for (const int ranks : {1, 2, 3, 4, 7}) {
    for (const int count : {0, 1, 5, 12}) {
      std::vector<int> taken(std::size_t(count), 0);
      for (int rank = 0; rank < ranks; ++rank) {
        // Below the first possible item, so that item 0 passes the check for increasing order.
        int previous = -1;
        for (const int k : shareOf(count, rank, ranks)) {
          ASSERT_GE(k, 0);
          ASSERT_LT(k, count);
          EXPECT_GT(k, previous);  // in increasing order
          previous = k;
          ++taken[std::size_t(k)];
        }
      }
      for (const int t : taken) EXPECT_EQ(t, 1) << ranks << " ranks, " << count << " items";
    }
  }
  // Items are dealt out in turn: rank 1 of 4 takes 1, 1 + 4 and 1 + 8. With more ranks than items
  // some ranks get none.
  EXPECT_EQ(shareOf(10, 1, 4), (std::vector<int>{1, 5, 9}));
}

TEST(RankWorld, ThreadsPerRank) {
  struct Case {
    int usable, machine, ranksOnNode, threads;
  };
  // The expected count is the smaller of the usable cores and the machine's cores divided by the
  // ranks on the node, at least 1. For 15 cores and 4 ranks that is 15 / 4 = 3; for 2 usable cores
  // of 16 it is min(2, 4) = 2. The row of zeros makes sure that no ranks on the node does not lead
  // to a division by zero.
  for (const Case c : {Case{16, 16, 4, 4},  // unbound: the machine shared out
                       Case{15, 15, 4, 3}, Case{2, 2, 4, 1}, Case{16, 16, 1, 16},
                       Case{2, 16, 4, 2},  // bound to 2 cores: those
                       Case{1, 16, 4, 1}, Case{0, 0, 0, 1}}) {
    EXPECT_EQ(threadsPerRank(c.usable, c.machine, c.ranksOnNode), c.threads)
        << c.usable << " " << c.machine << " " << c.ranksOnNode;
  }
}

}  // namespace
}  // namespace tarvo::mpi
