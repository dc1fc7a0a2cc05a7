// The search: the same records whatever the number of threads, for every method; Ctrl-C's
// stop; impossible antennas as penalties with their reason.
#include "optimize/search.h"

#include <gtest/gtest.h>

#include "cli/run_options.h"
#include "optimize/plan_reader.h"

namespace tarvo::optimize {
namespace {

// Reflector and driven element for 14.2 MHz in free space, the pattern an azimuth cut.
description::AntennaDescription twoElements() {
  description::AntennaDescription d;
  description::setNewDescriptionDefaults(d);
  d.groundType = description::GroundType::FreeSpace;
  d.frequencyMHz = 14.2f;
  d.pattern.plotType = description::PlotType::Azimuth;
  d.pattern.fixedAngle = 0;
  d.pattern.stepSize = 5;
  d.wires.clear();
  d.loads.clear();
  // The reflector at x = -2 is 10.8 m long, the driven element at x = 0 is 10.2 m. The plan below
  // depends on both numbers: its spacing starts at 2, and 10.8 lies within the bounds of
  // W1.length.
  for (const float x : {-2.0f, 0.0f}) {
    description::Wire w;
    w.end1 = {x, x < 0 ? -5.4f : -5.1f, 0};
    w.end2 = {x, x < 0 ? 5.4f : 5.1f, 0};
    w.diameter = 0.025f;
    w.segments = 11;
    d.wires.push_back(w);
  }
  description::Source s;
  // The second wire of the loop, the driven element, is the one fed.
  s.wireNumber = 2;
  s.position = 50;
  s.amplitude = 1;
  s.type = 'V';
  d.sources = {s};
  return d;
}

Plan plan(const std::string& method, const std::string& extra = "") {
  const std::string text = R"({"variables": [{"name": "W1.length", "min": 10.2, "max": 11.4},
      {"name": "spacing", "min": 1, "max": 3.5, "start": 2}],
    "ties": ["W1E1.x = -spacing", "W1E2.x = -spacing"],
    "frequencies": [14.1, 14.3],
    "goals": [{"type": "fb", "target": 25}, {"type": "swr", "z0": 50, "weight": 0.5}],
    "method": ")" + method +
                           "\", \"budget\": 40" + extra + "}";
  PlanReading r =
      readPlan(std::vector<std::uint8_t>(text.begin(), text.end()), cli::parseFrequencies);
  EXPECT_TRUE(r.problems.empty()) << r.problems.front().reason;
  // Needed for more than its answer: W1.length has no start in the text, and this call takes it
  // from the antenna, before an evaluator is made from the plan.
  EXPECT_TRUE(checkPlan(r.plan, twoElements()).empty());
  return r.plan;
}

SearchResult searchWith(const Plan& p, int threads) {
  // Declared before the evaluator that is given it, so it is destroyed after it.
  TaskPool pool(threads);
  const Evaluator evaluator(p, twoElements(), pool);
  SearchOptions options;
  options.threads = threads;
  return search(evaluator, options);
}

// Costs and variables are compared for equality, without tolerance, so work done in parallel may
// not change even the last bit or the order of the records. The case with four starts matters
// most, as there records of several starts have to come out in one fixed order.
TEST(Search, TheRecordsDoNotDependOnTheThreads) {
  const struct {
    const char* method;
    const char* extra;
  } cases[] = {
      {"BOBYQA", ""}, {"Nelder-Mead", ""},          {"COBYLA", ""}, {"DIRECT-L", ""}, {"CRS2", ""},
      {"ISRES", ""},  {"BOBYQA", ", \"starts\": 4"}};
  for (const auto& c : cases) {
    const Plan p = plan(c.method, c.extra);
    const SearchResult one = searchWith(p, 1), four = searchWith(p, 4);
    ASSERT_FALSE(one.records.empty()) << c.method;
    ASSERT_EQ(one.records.size(), four.records.size()) << c.method << c.extra;
    for (std::size_t k = 0; k < one.records.size(); ++k) {
      EXPECT_EQ(one.records[k].start, four.records[k].start);
      EXPECT_EQ(one.records[k].evaluation.variables, four.records[k].evaluation.variables)
          << c.method << c.extra << " " << k;
      EXPECT_EQ(one.records[k].evaluation.cost, four.records[k].evaluation.cost);
    }
    EXPECT_EQ(one.best, four.best) << c.method;
    // The best is better than the start.
    EXPECT_LT(one.records[one.best].evaluation.cost, one.records[0].evaluation.cost) << c.method;
  }
}

// A different number of records already counts as a difference; the loop runs when the sizes
// agree, so one index serves both lists.
TEST(Search, TheSeedChoosesTheRandomSearch) {
  const SearchResult a = searchWith(plan("CRS2", ", \"seed\": 1"), 2);
  const SearchResult b = searchWith(plan("CRS2", ", \"seed\": 2"), 2);
  ASSERT_FALSE(a.records.empty());
  ASSERT_FALSE(b.records.empty());
  bool differ = a.records.size() != b.records.size();
  for (std::size_t k = 0; !differ && k < a.records.size(); ++k)
    differ = a.records[k].evaluation.variables != b.records[k].evaluation.variables;
  EXPECT_TRUE(differ);
}

// The first point is the plan's own start, and the four others are drawn within the bounds. Asking
// again must give the same points, so drawing them may not use up any state kept between calls.
TEST(Search, RestartsBeginAtThePlansStartThenWithinTheBounds) {
  const Plan p = plan("BOBYQA", ", \"starts\": 5, \"seed\": 3");
  TaskPool pool(1);
  const Evaluator evaluator(p, twoElements(), pool);
  const std::vector<std::vector<double>> points = startingPoints(evaluator);
  ASSERT_EQ(points.size(), 5u);
  EXPECT_EQ(points[0], evaluator.starts());
  for (std::size_t s = 1; s < points.size(); ++s) {
    EXPECT_NE(points[s], points[0]);
    for (std::size_t k = 0; k < 2; ++k) {
      EXPECT_GE(points[s][k], p.variables[k].lower);
      EXPECT_LE(points[s][k], p.variables[k].upper);
    }
  }
  EXPECT_EQ(startingPoints(evaluator), points);
}

// The progress callback sets the flag at the fifth evaluation, and exactly five of the 40 allowed
// are expected. The flag is therefore looked at after each evaluation, and what was found so far
// is still returned with a usable best.
TEST(Search, TheStopEndsTheSearchWithWhatWasFound) {
  const Plan p = plan("DIRECT-L");
  TaskPool pool(2);
  const Evaluator evaluator(p, twoElements(), pool);
  std::atomic<bool> stop{false};
  SearchOptions options;
  options.stop = &stop;
  options.progress = [&stop](const SearchProgress& progress) {
    if (progress.evaluations >= 5) stop = true;
  };
  const SearchResult result = search(evaluator, options);
  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(result.records.size(), 5u);
  EXPECT_TRUE(result.records[result.best].evaluation.failure.empty());
}

// The values come in the order of the plan's variables: length, then spacing. A spacing of 0 and a
// length of 0 lie outside the plan's bounds, and evaluate takes them all the same; an impossible
// antenna becomes a high cost with a reason, so a search can go on past it.
TEST(Evaluation, ImpossibleAntennasArePenaltiesWithTheirReason) {
  Plan p = plan("BOBYQA");
  TaskPool pool(1);
  const Evaluator evaluator(p, twoElements(), pool);
  // The reflector moved onto the driven element.
  const Evaluation crossing = evaluator.evaluate({10.8, 0});
  EXPECT_EQ(crossing.cost, kPenaltyCost);
  EXPECT_EQ(crossing.failure, "wires 1 and 2 cross or touch (0 m apart)");
  const Evaluation fine = evaluator.evaluate({10.8, 2});
  EXPECT_EQ(fine.failure, "");
  EXPECT_LT(fine.cost, kPenaltyCost);
  // Goal values are the plain quantities in the order of the plan, not their shares of the cost.
  ASSERT_EQ(fine.goals.size(), 2u);
  EXPECT_GT(fine.goals[0], 5.0f);  // F/B in dB
  EXPECT_GT(fine.goals[1], 1.0f);  // SWR
  // Zero length.
  const Evaluation zero = evaluator.evaluate({0, 2});
  // The reason from setting the quantity is passed on with the variable's name in front.
  EXPECT_EQ(zero.failure, "W1.length: a length of 0 or less for wire 1");
}

// Both inputs round to the singles 10.8f and 2.1f, and the record must show those. Otherwise the
// reported cost would belong to an antenna slightly different from the one that can be saved.
TEST(Evaluation, TheVariablesAreEvaluatedAsTheSinglesTheFileHolds) {
  const Plan p = plan("BOBYQA");
  TaskPool pool(1);
  const Evaluator evaluator(p, twoElements(), pool);
  const Evaluation e = evaluator.evaluate({10.8000000001, 2.1000000001});
  EXPECT_EQ(e.variables, (std::vector<double>{double(10.8f), double(2.1f)}));
  EXPECT_EQ(e.cost, evaluator.evaluate({double(10.8f), double(2.1f)}).cost);
  std::string problem;
  // Building the antenna from the recorded variables applies the ties as well: a spacing of 2.1
  // puts both reflector ends at x = -2.1.
  const description::AntennaDescription d = evaluator.describe(e.variables, problem);
  EXPECT_EQ(problem, "");
  EXPECT_EQ(d.wires[0].end1.x, -2.1f);
  EXPECT_EQ(d.wires[0].end2.x, -2.1f);
}

TEST(Evaluation, ATieWithoutAValueIsAPenalty) {
  Plan p = plan("BOBYQA");
  // Replaced after the plan was checked. At a spacing of 2 this is the root of -2, which is NaN.
  // The message still quotes the tie as written, since its text is kept apart from the expression.
  p.ties[0].expression = parseExpression("sqrt(-spacing)").expression;
  TaskPool pool(1);
  const Evaluator evaluator(p, twoElements(), pool);
  EXPECT_EQ(evaluator.evaluate({10.8, 2}).failure,
            "the tie W1E1.x = -spacing gives no finite number");
}

}  // namespace
}  // namespace tarvo::optimize
