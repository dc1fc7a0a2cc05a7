// Reading plans: a whole plan read, every refusal with the line it concerns, and the
// checks against the antenna the plan is for.
#include "optimize/plan_reader.h"

#include <gtest/gtest.h>

#include "cli/run_options.h"

namespace tarvo::optimize {
namespace {

// The parser of frequency text is an argument of readPlan; these tests hand it the one of the
// command line.
PlanReading read(const std::string& text) {
  return readPlan(std::vector<std::uint8_t>(text.begin(), text.end()), cli::parseFrequencies);
}

// Three parallel wires along y, each 10 m long, at x = 0, 1 and 2, with one source on wire 2. The
// expected messages quote these numbers: 3 wires, 1 source, a length of 10 and pattern steps of 5
// degrees. Changing them here changes the reasons expected below.
description::AntennaDescription threeWires() {
  description::AntennaDescription d;
  description::setNewDescriptionDefaults(d);
  // Emptied so that the wire numbers and counts do not depend on what the defaults put in.
  d.wires.clear();
  d.loads.clear();
  for (int k = 0; k < 3; ++k) {
    description::Wire w;
    w.end1 = {float(k), -5, 0};
    w.end2 = {float(k), 5, 0};
    w.diameter = 0.002f;
    w.segments = 11;
    d.wires.push_back(w);
  }
  description::Source s;
  s.wireNumber = 2;
  s.position = 50;
  d.sources = {s};
  d.groundType = description::GroundType::FreeSpace;
  d.pattern.plotType = description::PlotType::Azimuth;
  d.pattern.stepSize = 5;
  return d;
}

constexpr const char* kWholePlan = R"({
  // a comment
  "variables": [
    {"name": "W1.length", "min": 9, "max": 11},
    {"name": "spacing", "min": 0.5, "max": 3, "start": 1}
  ],
  "ties": ["W3E1.x = spacing", "W3E2.x = spacing"],
  "frequencies": "14.0:14.35:0.05",
  "goals": [
    {"type": "swr", "over": "mean", "z0": 50, "target": 1.5, "weight": 2},
    {"type": "gain", "angle": 0},
    {"type": "fb", "frequencies": [14.1, 14.2], "target": 20},
    {"type": "x", "frequency": 14.2, "target": 0, "source": 1}
  ],
  "constraints": [{"type": "min_spacing", "distance": 0.3, "wires": [1, 3]},
                  {"type": "max_boom", "length": 4, "axis": "y"}],
  "method": "nelder-mead", "starts": 4, "budget": 300, "seed": 7, "tolerance": 1e-5
})";

TEST(PlanReader, AWholePlanIsRead) {
  // Not const, because checkPlan at the end of the test writes into the plan.
  PlanReading r = read(kWholePlan);
  ASSERT_TRUE(r.problems.empty()) << r.problems.front().line << ": " << r.problems.front().reason;
  const Plan& p = r.plan;
  ASSERT_EQ(p.variables.size(), 2u);
  // W1.length names a quantity of the antenna, while spacing is a free name whose quantity stays
  // empty and which acts through the ties that read it.
  EXPECT_TRUE(p.variables[0].quantity);
  // Without a "start" in the text the value stays empty here; checkPlan takes it from the antenna
  // later.
  EXPECT_FALSE(p.variables[0].start);
  EXPECT_EQ(p.variables[0].line, 4);
  EXPECT_FALSE(p.variables[1].quantity);
  EXPECT_EQ(p.variables[1].start, 1.0);
  EXPECT_EQ(p.variables[1].line, 5);
  ASSERT_EQ(p.ties.size(), 2u);
  EXPECT_EQ(p.ties[1].name, "W3E2.x");
  EXPECT_EQ(p.ties[1].line, 7);
  ASSERT_EQ(p.goals.size(), 4u);
  // This goal gives no frequencies of its own and takes those of the plan. The range
  // 14.0:14.35:0.05 includes both ends, eight values, and each must equal the single nearest its
  // decimal text, so adding up a rounded step would not do.
  EXPECT_EQ(p.goals[0].frequencies,
            (std::vector<float>{14, 14.05f, 14.1f, 14.15f, 14.2f, 14.25f, 14.3f, 14.35f}));
  EXPECT_EQ(p.goals[0].over, Aggregate::Mean);
  EXPECT_EQ(p.goals[0].z0, 50.0);
  EXPECT_EQ(p.goals[0].weight, 2.0);
  EXPECT_EQ(p.goals[0].line, 10);
  EXPECT_EQ(p.goals[1].kind, GoalKind::Gain);
  // No "over" is written for the gain goal; for gain the default is the lowest value over the
  // frequencies.
  EXPECT_EQ(p.goals[1].over, Aggregate::Min);
  EXPECT_EQ(p.goals[1].angleDeg, 0.0f);
  EXPECT_EQ(p.goals[2].frequencies, (std::vector<float>{14.1f, 14.2f}));
  EXPECT_EQ(p.goals[3].kind, GoalKind::Reactance);
  // A single "frequency" becomes a list of one, so later code handles one form.
  EXPECT_EQ(p.goals[3].frequencies, (std::vector<float>{14.2f}));
  ASSERT_EQ(p.constraints.size(), 2u);
  EXPECT_EQ(p.constraints[0].wires, (std::vector<int>{1, 3}));
  // Axes count from 0, so "y" is 1.
  EXPECT_EQ(p.constraints[1].axis, 1);
  EXPECT_EQ(p.method, Method::NelderMead);
  EXPECT_EQ(p.starts, 4);
  EXPECT_EQ(p.budget, 300);
  EXPECT_EQ(p.seed, 7u);
  EXPECT_EQ(p.tolerance, 1e-5);
  // Checking has an effect besides its list of problems: it fills in the starts the plan left out.
  // The next line depends on this call having been made.
  EXPECT_TRUE(checkPlan(r.plan, threeWires()).empty());
  EXPECT_EQ(r.plan.variables[0].start, 10.0);  // the antenna's length
}

TEST(PlanReader, RefusalsNameTheLineAndTheReason) {
  // Kept free of line breaks, so that putting it into a case does not move the numbers of the
  // lines after it.
  const std::string goals = R"("goals": [{"type": "swr", "frequency": 14}])";
  const struct {
    std::string text;
    int line;
    std::string reason;
  } cases[] = {
      {"{\n\"variables\": [\n{\"name\": \"W1.length\", \"min\": 1 \"max\": 2}]}", 3,
       "syntax error while parsing object - unexpected string literal; expected '}'"},
      {"", 1,
       "syntax error while parsing value - unexpected end of input; expected '[', '{', or a "
       "literal"},
      {"{\n\"variables\": [{\"name\": \"W1.length\", \"min\": 1, \"max\": 2}],\n" + goals +
           ",\n\"budjet\": 4}",
       4, "unknown member \"budjet\""},
      {"{\"variables\": [\n{\"name\": \"W1.length\",\n\"min\": 2, \"max\": 1}],\n" + goals + "}", 3,
       "\"max\" must be above \"min\""},
      {"{\"variables\": [\n{\"name\": \"W1.length\", \"min\": 1, \"max\": 2,\n\"start\": 3}],\n" +
           goals + "}",
       3, "the start 3 of W1.length lies outside its bounds 1 to 2"},
      {"{\"variables\": [{\"name\": \"W1.length\", \"min\": 1, \"max\": 2}],\n\"goals\": [\n"
       "{\"type\": \"vswr\", \"frequency\": 14}]}",
       3, "unknown goal type \"vswr\" (swr, gain, fb, r or x)"},
      {"{\"variables\": [{\"name\": \"W1.length\", \"min\": 1, \"max\": 2}],\n\"goals\": [\n"
       "{\"type\": \"x\",\n\"frequency\": 14}]}",
       3, "an R or X goal needs a \"target\" (ohms)"},
      {"{\"variables\": [{\"name\": \"W1.length\", \"min\": 1, \"max\": 2}],\n\"goals\": [\n"
       "{\"type\": \"swr\",\n\"frequencies\": \"14:13\"}]}",
       4, "frequencies \"14:13\": expected START:STOP:STEP or a list F1,F2,..."},
      {"{\"variables\": [{\"name\": \"W1.length\", \"min\": 1, \"max\": 2}],\n\"goals\": [\n"
       "{\"type\": \"swr\",\n\"frequencies\": [14, -1]}]}",
       4, "frequencies \"14,-1\": every frequency must be a number above 0"},
      {"{\"variables\": [{\"name\": \"W1.length\", \"min\": 1, \"max\": 2}],\n" + goals +
           ",\n\"method\": \"DIRECT-L\",\n\"starts\": 3}",
       4,
       "restarts are for the local methods (BOBYQA, Nelder-Mead, COBYLA); a global method "
       "searches the bounds itself"},
      {"{\"variables\": [{\"name\": \"W1.length\", \"min\": 1, \"max\": 2}],\n" + goals +
           ",\n\"method\": \"simplex\"}",
       3, "unknown method \"simplex\" (BOBYQA, Nelder-Mead, COBYLA, DIRECT-L, CRS2 or ISRES)"},
      {"{\"variables\": [{\"name\": \"W1.length\", \"min\": 1, \"max\": 2}],\n" + goals +
           ",\n\"ties\": [\n\"W2E1.x = 2 *\"]}",
       4, "in the expression of W2E1.x: a number, a name or \"(\" expected at column 5"},
      {"{\"variables\": [{\"name\": \"W1.length\", \"min\": 1, \"max\": 2}],\n" + goals +
           ",\n\"ties\": [\n\"spacing = 2\"]}",
       4,
       "\"spacing\" is not a quantity of the antenna (WnEk.x, Wn.length, Wn.diameter, Ln.R, "
       "Sn.phase, ...)"},
      {"{\"variables\": [\n{\"name\": \"2x\", \"min\": 1, \"max\": 2}],\n" + goals + "}", 2,
       "the name \"2x\" is not usable (letters, digits, \"_\" and \".\", starting with a letter)"},
      {"{\"variables\": []}", 1, "the plan needs a list \"variables\" of one or more"},
      {"[1, 2]", 1, "an object {...} expected"},
      {"{\"variables\": [{\"name\": \"W1.length\", \"min\": 1, \"max\": 2}],\n" + goals +
           ",\n\"budget\": 1.5}",
       3, "\"budget\" must be a whole number from 1 to 1000000"},
  };
  for (const auto& c : cases) {
    const PlanReading r = read(c.text);
    // An assertion, as the next lines read the first problem and would run past the end of an
    // empty list.
    ASSERT_EQ(r.problems.size(), 1u) << c.text;
    EXPECT_EQ(r.problems[0].line, c.line) << c.text;
    // The column in a tie's reason counts from just after the equals sign, the space included: in
    // "W2E1.x = 2 *" the expression is four characters long, so the missing operand is at column
    // 5.
    EXPECT_EQ(r.problems[0].reason, c.reason) << c.text;
  }
}

// These plans are well formed and read without a problem; what is wrong shows when they are held
// against an antenna. Reading and checking are therefore separate steps, and a clean reading does
// not yet mean that the plan fits.
TEST(PlanReader, TheChecksAgainstTheAntennaNameTheLine) {
  const struct {
    std::string variables, ties, goals;
    int line;
    std::string reason;
  } cases[] = {
      {R"({"name": "spacing", "min": 0, "max": 1, "start": 0.5})", "", R"({"type": "swr"})", 3,
       "unknown variable name \"spacing\": neither a quantity of the antenna (WnEk.x, Wn.length, "
       "Wn.diameter, Ln.R, Sn.phase, ...) nor a name a tie reads"},
      {R"({"name": "W9.length", "min": 1, "max": 20})", "", R"({"type": "swr"})", 3,
       "W9.length: wire 9 does not exist (the antenna has 3 wires)"},
      {R"({"name": "W1.length", "min": 11, "max": 12})", "", R"({"type": "swr"})", 3,
       "the start of W1.length (the antenna's 10) lies outside its bounds 11 to 12"},
      {R"({"name": "W1.length", "min": 9, "max": 12})", R"("W2E1.x = W1.length * spaceing")",
       R"({"type": "swr"})", 5,
       "unknown name \"spaceing\" in the tie of W2E1.x: no variable, tie or quantity of the "
       "antenna"},
      {R"({"name": "W1.length", "min": 9, "max": 12})", R"("W1.length = 2")", R"({"type": "swr"})",
       5, "W1.length is set twice (by a variable or another tie)"},
      {R"({"name": "W1.length", "min": 9, "max": 12})", "", R"({"type": "gain", "angle": 2})", 7,
       "the angle 2 deg is not a point of the antenna's pattern cut (0 to 360 deg in steps of 5)"},
      {R"({"name": "W1.length", "min": 9, "max": 12})", "", R"({"type": "swr", "source": 2})", 7,
       "source 2 does not exist (the antenna has 1 sources)"},
  };
  for (const auto& c : cases) {
    const std::string text = "{\"frequencies\": 14.2,\n\"variables\": [\n" + c.variables +
                             "],\n\"ties\": [\n" + c.ties + "],\n\"goals\": [\n" + c.goals + "]}";
    PlanReading r = read(text);
    ASSERT_TRUE(r.problems.empty()) << text << "\n" << r.problems.front().reason;
    const std::vector<PlanProblem> problems = checkPlan(r.plan, threeWires());
    // One mistake must not set off further reports, so a single problem is expected here too.
    ASSERT_EQ(problems.size(), 1u) << text;
    EXPECT_EQ(problems[0].line, c.line) << text;
    EXPECT_EQ(problems[0].reason, c.reason) << text;
  }
}

// A bound written as the antenna's value holds it: 10.7 m of ends at -5.35 and 5.35 (singles
// a little below) is within "min": 10.7, and so is 0.3 within "max": 0.3.
TEST(PlanReader, ABoundAtTheAntennasValueAsWrittenTakesItsStart) {
  description::AntennaDescription d = threeWires();
  d.wires[0].end1.y = -5.35f;
  d.wires[0].end2.y = 5.35f;
  // The single nearest 0.3 is about 0.300000012, a little above the 0.3 of the plan, so a plain
  // comparison of doubles would refuse the antenna's own value. Both ends are moved to keep the
  // wire parallel to the others.
  d.wires[1].end1.x = 0.3f;
  d.wires[1].end2.x = 0.3f;
  d.wires[2].diameter = 0.0125f;
  PlanReading r = read(R"({"frequencies": 14.2, "goals": [{"type": "swr"}], "variables": [
      {"name": "W1.length", "min": 10.7, "max": 11.2},
      {"name": "W2E1.x", "min": 0, "max": 0.3},
      {"name": "W3.diameter", "min": 0.001, "max": 0.0125}]})");
  ASSERT_TRUE(r.problems.empty());
  const std::vector<PlanProblem> problems = checkPlan(r.plan, d);
  EXPECT_TRUE(problems.empty()) << problems.front().reason;
  // Accepting the start is not enough: it has to lie within the bounds as doubles, since it is
  // where a search begins.
  for (const Variable& v : r.plan.variables) {
    ASSERT_TRUE(v.start) << v.name;
    EXPECT_GE(*v.start, v.lower) << v.name;
    EXPECT_LE(*v.start, v.upper) << v.name;
  }
  // Bringing the start inside the bounds must not change the antenna: rounded back to a single it
  // is still the value the description holds.
  EXPECT_EQ(static_cast<float>(*r.plan.variables[0].start), 10.7f);
  EXPECT_EQ(static_cast<float>(*r.plan.variables[1].start), 0.3f);
  EXPECT_EQ(static_cast<float>(*r.plan.variables[2].start), 0.0125f);
}

TEST(PlanReader, ALargerPlanThanTheLimitIsRefused) {
  const PlanReading r =
      readPlan(std::vector<std::uint8_t>(kMaxPlanBytes + 1, ' '), cli::parseFrequencies);
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_EQ(r.problems[0].line, 0);
}

}  // namespace
}  // namespace tarvo::optimize
