// The pattern store: trace 0 re-created for a new pattern, traces added and removed with
// their samples and infos, the point count read from the header cell.
#include "farfield/trace_store.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace tarvo::farfield {
namespace {

// A value that tells point, field and trace apart.
float mark(int point, int field, int trace) {
  return static_cast<float>(1000 * trace + 10 * point + field) + 0.5f;
}

// Writes marks into points 1..n of trace t and a known maximum into its header.
void fillTrace(TraceStore& store, int t, const std::string& title) {
  const int n = store.pointCount(t);
  for (int p = 1; p <= n; ++p) {
    for (int f = 0; f < 4; ++f) store.sample(p, f, t) = mark(p, f, t);
  }
  store.sample(0, 1, t) = -static_cast<float>(t) - 0.25f;
  store.traceInfos[static_cast<std::size_t>(t)].title = title;
}

void expectTrace(const TraceStore& store, int t, int originalTrace, int n,
                 const std::string& title) {
  SCOPED_TRACE(testing::Message() << "trace " << t << " (was " << originalTrace << ")");
  ASSERT_LT(t, store.traceCount());
  EXPECT_EQ(store.pointCount(t), n);
  EXPECT_EQ(store.sample(0, 0, t), static_cast<float>(n));
  EXPECT_EQ(store.sample(0, 1, t), -static_cast<float>(originalTrace) - 0.25f);
  EXPECT_EQ(store.traceInfos[static_cast<std::size_t>(t)].title, title);
  EXPECT_EQ(store.traceInfos[static_cast<std::size_t>(t)].pointCountPlusOne, n + 1);
  for (int p = 1; p <= store.maxPoints(); ++p) {
    for (int f = 0; f < 4; ++f) {
      // Beyond its own points a shorter trace holds zeros.
      const float expected = p <= n ? mark(p, f, originalTrace) : 0.0f;
      EXPECT_EQ(store.sample(p, f, t), expected) << "point " << p << " field " << f;
    }
  }
}

TEST(TraceStore, RecreateLeavesOnlyAFreshTraceZero) {
  TraceStore store;
  EXPECT_TRUE(store.empty());
  EXPECT_EQ(store.addTrace(4), 0);  // the first trace of an empty store is trace 0
  fillTrace(store, 0, "old");
  EXPECT_EQ(store.addTrace(9), 1);
  fillTrace(store, 1, "recalled");
  store.traceInfos[0].frequencyMHz = 14.2f;

  store.recreate(37);
  EXPECT_FALSE(store.empty());
  EXPECT_EQ(store.traceCount(), 1);
  EXPECT_EQ(store.maxPoints(), 37);
  EXPECT_EQ(store.pointCount(0), 37);
  EXPECT_EQ(store.sample(0, 0, 0), 37.0f);
  EXPECT_EQ(store.sample(0, 1, 0), 0.0f);  // maximum not known yet
  EXPECT_EQ(store.traceInfos[0].pointCountPlusOne, 38);
  EXPECT_EQ(store.traceInfos[0].title, "");
  EXPECT_EQ(store.traceInfos[0].frequencyMHz, 0.0f);
  for (int p = 1; p <= 37; ++p) {
    for (int f = 0; f < 4; ++f) EXPECT_EQ(store.sample(p, f, 0), 0.0f);
  }
  // The last point can be written and read back.
  store.sample(37, 3, 0) = -4.5f;
  EXPECT_EQ(store.sample(37, 3, 0), -4.5f);

  store.recreate(-3);
  EXPECT_EQ(store.traceCount(), 1);
  EXPECT_EQ(store.pointCount(0), 0);
}

TEST(TraceStore, AddedTracesGrowTheStoreAndKeepTheOthers) {
  TraceStore store;
  store.recreate(5);
  fillTrace(store, 0, "current");
  ASSERT_EQ(store.addTrace(12), 1);  // longer: every trace gains points
  fillTrace(store, 1, "long");
  ASSERT_EQ(store.addTrace(3), 2);  // shorter: the store keeps its size
  fillTrace(store, 2, "short");
  EXPECT_EQ(store.traceCount(), 3);
  EXPECT_EQ(store.maxPoints(), 12);
  expectTrace(store, 0, 0, 5, "current");
  expectTrace(store, 1, 1, 12, "long");
  expectTrace(store, 2, 2, 3, "short");
  EXPECT_EQ(store.traceInfos[2].fileName, "");
}

TEST(TraceStore, RemovedTraceLetsTheTracesAboveMoveDown) {
  struct Case {
    int removed;
    std::vector<int> remaining;  // original trace numbers, in their new order
  };
  const Case cases[] = {
      {0, {1, 2, 3}}, {1, {0, 2, 3}}, {3, {0, 1, 2}}, {4, {0, 1, 2, 3}}, {-1, {0, 1, 2, 3}}};
  const int points[] = {6, 10, 2, 8};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "removing " << c.removed);
    TraceStore store;
    store.recreate(points[0]);
    fillTrace(store, 0, "t0");
    for (int t = 1; t < 4; ++t) {
      ASSERT_EQ(store.addTrace(points[t]), t);
      fillTrace(store, t, "t" + std::to_string(t));
    }
    store.removeTrace(c.removed);
    ASSERT_EQ(store.traceCount(), static_cast<int>(c.remaining.size()));
    for (std::size_t i = 0; i < c.remaining.size(); ++i) {
      const int original = c.remaining[i];
      expectTrace(store, static_cast<int>(i), original, points[original],
                  "t" + std::to_string(original));
    }
    // A trace added afterwards lands above the others and sees no stale samples.
    const int added = store.addTrace(4);
    EXPECT_EQ(added, static_cast<int>(c.remaining.size()));
    for (int p = 1; p <= store.maxPoints(); ++p) {
      for (int f = 0; f < 4; ++f) EXPECT_EQ(store.sample(p, f, added), 0.0f);
    }
  }
}

TEST(TraceStore, RemovingTheOnlyTraceEmptiesTheStore) {
  TraceStore store;
  store.recreate(7);
  store.removeTrace(0);
  EXPECT_TRUE(store.empty());
  EXPECT_EQ(store.pointCount(0), 0);
  // As at the start of TraceView, the next trace is trace 0.
  EXPECT_EQ(store.addTrace(3), 0);
  EXPECT_EQ(store.pointCount(0), 3);
  for (int p = 1; p <= store.maxPoints(); ++p) EXPECT_EQ(store.sample(p, 1, 0), 0.0f);
}

TEST(TraceStore, PointCountComesFromTheHeaderCell) {
  TraceStore store;
  store.recreate(10);
  struct Case {
    float header;
    int expected;
  };
  // Rounded half to even, never beyond the store, 0 when not positive.
  // A header read from a damaged file may hold any value at all.
  const Case cases[] = {{10, 10},
                        {4, 4},
                        {4.5f, 4},
                        {5.5f, 6},
                        {0.4f, 0},
                        {0, 0},
                        {-3, 0},
                        {25, 10},
                        {1e30f, 10},
                        {std::numeric_limits<float>::infinity(), 10},
                        {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const Case& c : cases) {
    store.sample(0, 0, 0) = c.header;
    EXPECT_EQ(store.pointCount(0), c.expected) << c.header;
  }
  EXPECT_EQ(store.pointCount(1), 0);  // no such trace
  EXPECT_EQ(store.pointCount(-1), 0);
}

}  // namespace
}  // namespace tarvo::farfield
