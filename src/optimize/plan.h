#pragma once
// An optimisation plan as read from its JSON file: what may change (variables with
// bounds, ties), what is wanted (goals over frequencies, constraints) and how to search
// (method, budget, seed). The reference of the format is docs/OPTIMIZE.md.
#include <optional>
#include <string>
#include <vector>

#include "optimize/expression.h"
#include "optimize/quantities.h"

namespace tarvo::optimize {

// A variable is a quantity of the description, or a free name that only ties read.
struct Variable {
  std::string name;
  std::optional<Quantity> quantity;  // nothing for a free name
  double lower = 0, upper = 0;
  std::optional<double> start;  // nothing: the description's value (a quantity's)
  int line = 0;                 // the line of the plan that names it
};

// "NAME = EXPRESSION": the quantity set from the variables and the quantities set before.
struct Tie {
  std::string name;
  Quantity quantity;
  Expression expression;
  std::string text;
  int line = 0;
};

enum class GoalKind { Swr, Gain, FrontBack, Resistance, Reactance };
enum class Aggregate { Max, Min, Mean };

struct Goal {
  GoalKind kind = GoalKind::Swr;
  std::vector<float> frequencies;  // MHz
  Aggregate over = Aggregate::Max;
  std::optional<double> target;
  double weight = 1;
  int source = 1;
  std::optional<double> z0;       // SWR reference; nothing: the description's Z0
  std::optional<float> angleDeg;  // gain in this direction of the pattern cut; nothing: the
                                  // pattern maximum
  std::string text;               // "swr max", "gain min at 0 deg", ... for the tables
  int line = 0;
};

enum class ConstraintKind { MinSpacing, MaxBoom };

struct Constraint {
  ConstraintKind kind = ConstraintKind::MinSpacing;
  double limit = 0;        // metres
  int axis = 0;            // boom: 0 x, 1 y, 2 z
  std::vector<int> wires;  // the wires concerned; empty: all
  int line = 0;
};

enum class Method { Bobyqa, NelderMead, Cobyla, DirectL, Crs2, Isres };

struct Plan {
  std::vector<Variable> variables;
  std::vector<Tie> ties;
  std::vector<Goal> goals;
  std::vector<Constraint> constraints;
  Method method = Method::Bobyqa;
  int starts = 1;    // a local method restarted from this many starts
  int budget = 200;  // evaluations in all
  unsigned seed = 1;
  double tolerance = 1e-6;  // relative change of the variables that ends a local search
};

bool localMethod(Method method);
const char* methodName(Method method);

}  // namespace tarvo::optimize
