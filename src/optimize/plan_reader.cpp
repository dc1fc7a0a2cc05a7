/*
 * Reads a plan in two passes. readPlan parses the JSON while recording the line of each value,
 * builds the Plan through checked member access, and stops at the first fault, which is thrown as
 * a Refusal and becomes a problem with its line. checkPlan then holds the finished plan against
 * the antenna, gathers the problems it finds and fills in the starts the plan left out. It relies
 * on the line numbers that readPlan stored in the items, so it has to run second.
 */
#include "optimize/plan_reader.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "description/derived_values.h"
#include "description/number_text.h"

namespace tarvo::optimize {

namespace {

using Json = nlohmann::json;

// The plan's bytes read by nlohmann-json through an iterator that counts lines: at every
// parse event the line of the last character of the token just read.
struct LineCount {
  int line = 1;           // of the next character
  int lastTokenLine = 1;  // of the last character that was not blank
};

// Copies share one LineCount through the pointer, so the counts go on correctly whichever copy the
// parser advances. Each character must be passed once only, or its newline counts twice.
class CountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CountingIterator(const char* at, LineCount* count) : at_(at), count_(count) {}
  reference operator*() const { return *at_; }
  // A number ends only where the next character has been read. If that is a newline, `line` has
  // already moved on, while `lastTokenLine` still names the line the number stands on.
  CountingIterator& operator++() {
    const char c = *at_++;
    if (c == '\n') {
      ++count_->line;
    } else if (c != ' ' && c != '\t' && c != '\r') {
      count_->lastTokenLine = count_->line;
    }
    return *this;
  }
  CountingIterator operator++(int) {
    CountingIterator before = *this;
    ++*this;
    return before;
  }
  // Compares positions alone; the end iterator is never advanced and so leaves the counts
  // untouched.
  bool operator==(const CountingIterator& other) const { return at_ == other.at_; }
  bool operator!=(const CountingIterator& other) const { return at_ != other.at_; }

 private:
  const char* at_;
  LineCount* count_;
};

// The line of every value of the document, by its JSON pointer ("/goals/2/target").
class LineTable {
 public:
  // Must be given the same LineCount the iterators write to, and that count must outlive the
  // table.
  explicit LineTable(const LineCount& count) : count_(count) {}

  // Called by the parser right after each token, while the count still stands at it. The frames
  // mirror the containers now open: for the second object in "goals" they hold the key "goals" and
  // the index 1, which gives "/goals/1". The answer is always true, because false would make the
  // parser drop the value from the document.
  bool event(Json::parse_event_t event, const Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        // Noted before the frame is pushed, so that the path is that of the container itself and
        // not of its first child.
        note();
        frames_.push_back({event == Json::parse_event_t::array_start, 0, {}});
        break;
      case Json::parse_event_t::key:
        if (!frames_.empty() && parsed.is_string()) frames_.back().key = parsed.get<std::string>();
        // The line of the key is noted first and stays, even when the value starts on a later
        // line.
        note();
        break;
      case Json::parse_event_t::value:
        note();
        advance();
        break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        // The closed container leaves first; then its parent moves on, so the next element of an
        // array gets the next index.
        if (!frames_.empty()) frames_.pop_back();
        advance();
        break;
    }
    return true;
  }

  // The line of the value at `pointer`, or of the nearest value that holds it.
  int lineOf(std::string pointer) const {
    // Cuts one step off the end until something is known: "/goals/2/target" falls back to
    // "/goals/2", then "/goals", then the whole document under "". That gives a missing member the
    // line of the object that lacks it. 0 means no line at all.
    for (;;) {
      if (const auto found = lines_.find(pointer); found != lines_.end()) return found->second;
      const std::size_t slash = pointer.rfind('/');
      if (slash == std::string::npos) return 0;
      pointer.erase(slash);
    }
  }

 private:
  // `index` counts in an array and `key` is the latest key of an object; `array` tells which one
  // the path takes.
  struct Frame {
    bool array = false;
    int index = 0;
    std::string key;
  };

  std::string path() const {
    std::string p;
    // Keys are joined without JSON pointer escapes. Member builds its pointers the same way, and
    // the two have to agree for a lookup to succeed.
    for (const Frame& f : frames_) p += "/" + (f.array ? std::to_string(f.index) : f.key);
    return p;
  }
  // emplace keeps the first line noted for a path and ignores later ones.
  void note() { lines_.emplace(path(), count_.lastTokenLine); }
  void advance() {
    // An object needs no step here, as its next key replaces the old one.
    if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
  }

  const LineCount& count_;
  std::vector<Frame> frames_;
  std::map<std::string, int> lines_;
};

// A refusal while reading: thrown to the top of `readPlan`, which turns it into a problem.
struct Refusal {
  std::string pointer;
  std::string reason;
};

// As this never returns, the code after a check may rely on what was checked, as readTie does when
// it reads *q.
[[noreturn]] void refuse(const std::string& pointer, const std::string& reason) {
  throw Refusal{pointer, reason};
}

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

// One JSON object of the plan, with the members it may have.
class Member {
 public:
  // Refuses unknown members at once, so that a misspelt "wieght" is reported instead of leaving
  // the default in force. Keeps a reference to the value, so the document must outlive it.
  Member(const Json& value, std::string pointer, std::initializer_list<const char*> allowed)
      : value_(value), pointer_(std::move(pointer)) {
    if (!value.is_object()) refuse(pointer_, "an object {...} expected");
    for (const auto& [key, item] : value.items()) {
      bool known = false;
      for (const char* name : allowed) known = known || key == name;
      if (!known) refuse(pointer_ + "/" + key, "unknown member " + inQuotes(key));
    }
  }

  bool has(const char* name) const { return value_.contains(name); }
  // Throws when the member is absent, so ask `has` first.
  const Json& at(const char* name) const { return value_.at(name); }
  std::string pointer(const char* name) const { return pointer_ + "/" + name; }
  const std::string& pointer() const { return pointer_; }

  // A missing member is reported at the object, one of the wrong type at the member itself, so
  // that the line leads to the right place.
  double number(const char* name) const {
    if (!has(name)) refuse(pointer_, "the member " + inQuotes(name) + " is missing");
    const Json& v = at(name);
    if (!v.is_number()) refuse(pointer(name), inQuotes(name) + " must be a number");
    const double x = v.get<double>();
    if (!std::isfinite(x)) refuse(pointer(name), inQuotes(name) + " must be a finite number");
    return x;
  }
  std::optional<double> optionalNumber(const char* name) const {
    if (!has(name)) return std::nullopt;
    return number(name);
  }
  std::string text(const char* name) const {
    if (!has(name)) refuse(pointer_, "the member " + inQuotes(name) + " is missing");
    const Json& v = at(name);
    if (!v.is_string()) refuse(pointer(name), inQuotes(name) + " must be a string");
    return v.get<std::string>();
  }
  long long whole(const char* name, long long least, long long most) const {
    // Read as a double, so 200.0 and 2e2 pass as 200 and 1.5 is refused. The range is checked
    // before the conversion, which would be undefined for a value too large; the limits used here
    // are held exactly by a double.
    const double x = number(name);
    if (x != std::floor(x) || x < double(least) || x > double(most)) {
      refuse(pointer(name), inQuotes(name) + " must be a whole number from " +
                                std::to_string(least) + " to " + std::to_string(most));
    }
    return static_cast<long long>(x);
  }

 private:
  const Json& value_;
  std::string pointer_;
};

std::string lowerCase(std::string text) {
  // std::tolower is undefined for a negative char, hence the step through unsigned char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Takes the characters the expression parser takes for a name, because a free name is of use only
// when a tie can read it. "pi" is refused in any case of letters, as the parser reads it as the
// constant.
bool freeNameUsable(const std::string& name) {
  if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_'))
    return false;
  for (const char c : name) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.')) return false;
  }
  return lowerCase(name) != "pi";
}

// The three forms are brought to one text, a list being joined with commas, so that the caller's
// parser applies the same rules to them all. An empty list is refused with the unknown forms.
std::vector<float> readFrequencies(const Json& value, const std::string& pointer,
                                   const FrequencyParser& parse) {
  std::string text;
  if (value.is_string()) {
    text = value.get<std::string>();
  } else if (value.is_number()) {
    text = exactText(value.get<double>());
  } else if (value.is_array() && !value.empty()) {
    for (const Json& f : value) {
      if (!f.is_number()) refuse(pointer, "every frequency must be a number (MHz)");
      text += (text.empty() ? "" : ",") + exactText(f.get<double>());
    }
  } else {
    refuse(pointer, "frequencies are \"START:STOP:STEP\", a list [F1, F2, ...] or one number");
  }
  std::string error;
  std::vector<float> frequencies = parse(text, error);
  // An empty result is refused even without an error text, so a goal always has a frequency; its
  // mean divides by their number.
  if (!error.empty() || frequencies.empty())
    refuse(pointer, "frequencies " + inQuotes(text) + ": " + error);
  return frequencies;
}

Variable readVariable(const Member& m) {
  Variable v;
  v.name = m.text("name");
  // A quantity of the antenna comes first; only a name that is none is tried as a free name.
  v.quantity = quantityNamed(v.name);
  if (!v.quantity && !freeNameUsable(v.name)) {
    refuse(m.pointer("name"), "the name " + inQuotes(v.name) +
                                  " is not usable (letters, digits, \"_\" and \".\", "
                                  "starting with a letter)");
  }
  v.lower = m.number("min");
  v.upper = m.number("max");
  // Equal bounds are refused too, as they leave nothing to vary.
  if (!(v.lower < v.upper)) refuse(m.pointer("max"), "\"max\" must be above \"min\"");
  v.start = m.optionalNumber("start");
  // A start on one of the bounds is accepted.
  if (v.start && (*v.start < v.lower || *v.start > v.upper)) {
    refuse(m.pointer("start"), "the start " + exactText(*v.start) + " of " + v.name +
                                   " lies outside its bounds " + exactText(v.lower) + " to " +
                                   exactText(v.upper));
  }
  return v;
}

Tie readTie(const Json& value, const std::string& pointer) {
  if (!value.is_string()) refuse(pointer, "a tie is a string \"NAME = EXPRESSION\"");
  Tie tie;
  tie.text = value.get<std::string>();
  // Split at the first "=", so a second one lands in the expression and is refused there.
  const std::size_t equals = tie.text.find('=');
  if (equals == std::string::npos) refuse(pointer, "a tie is \"NAME = EXPRESSION\": no \"=\"");
  std::string name = tie.text.substr(0, equals);
  // For a name of blanks alone the search gives npos, which erases the whole name; below, npos + 1
  // wraps to 0 and erases nothing more.
  name.erase(0, name.find_first_not_of(" \t"));
  name.erase(name.find_last_not_of(" \t") + 1);
  const std::optional<Quantity> q = quantityNamed(name);
  if (!q) {
    refuse(pointer, inQuotes(name) +
                        " is not a quantity of the antenna (WnEk.x, Wn.length, Wn.diameter, "
                        "Ln.R, Sn.phase, ...)");
  }
  tie.name = name;
  tie.quantity = *q;
  // The columns of an error count from just after the "=": in "W1.length = 2 *" the missing
  // operand is at column 5 of the expression.
  ParsedExpression parsed = parseExpression(tie.text.substr(equals + 1));
  if (!parsed.error.empty()) refuse(pointer, "in the expression of " + name + ": " + parsed.error);
  tie.expression = std::move(parsed.expression);
  return tie;
}

// Reads the type first, since it decides which other members are allowed. Frequencies of the
// goal's own replace those of the plan and are not added to them.
Goal readGoal(const Member& m, const std::optional<std::vector<float>>& planFrequencies,
              const FrequencyParser& parse) {
  Goal g;
  const std::string type = lowerCase(m.text("type"));
  if (type == "swr") {
    g.kind = GoalKind::Swr;
  } else if (type == "gain") {
    g.kind = GoalKind::Gain;
  } else if (type == "fb") {
    g.kind = GoalKind::FrontBack;
  } else if (type == "r") {
    g.kind = GoalKind::Resistance;
  } else if (type == "x") {
    g.kind = GoalKind::Reactance;
  } else {
    refuse(m.pointer("type"), "unknown goal type " + inQuotes(type) + " (swr, gain, fb, r or x)");
  }
  const bool impedance = g.kind == GoalKind::Resistance || g.kind == GoalKind::Reactance;
  if (m.has("frequencies") && m.has("frequency"))
    refuse(m.pointer("frequency"), "give \"frequency\" or \"frequencies\", not both");
  if (m.has("frequencies")) {
    g.frequencies = readFrequencies(m.at("frequencies"), m.pointer("frequencies"), parse);
  } else if (m.has("frequency")) {
    if (!m.at("frequency").is_number())
      refuse(m.pointer("frequency"), "\"frequency\" must be a number (MHz)");
    g.frequencies = readFrequencies(m.at("frequency"), m.pointer("frequency"), parse);
  } else if (planFrequencies) {
    g.frequencies = *planFrequencies;
  } else {
    refuse(m.pointer(), "the goal has no frequencies (and the plan gives none)");
  }
  // Counted after parsing, so a range that comes out as a single frequency is accepted.
  if (impedance && g.frequencies.size() != 1) {
    refuse(m.pointer(), "an R or X goal is at one frequency; this one has " +
                            std::to_string(g.frequencies.size()));
  }
  // The default is the worst value over the band: the highest SWR, the lowest gain or F/B.
  g.over = g.kind == GoalKind::Swr ? Aggregate::Max : Aggregate::Min;
  if (m.has("over")) {
    if (impedance) refuse(m.pointer("over"), "an R or X goal is at one frequency: no \"over\"");
    const std::string over = lowerCase(m.text("over"));
    if (over == "mean") {
      g.over = Aggregate::Mean;
    } else if (over == (g.kind == GoalKind::Swr ? "max" : "min")) {
      // the default
    } else {
      refuse(m.pointer("over"), std::string("\"over\" must be \"") +
                                    (g.kind == GoalKind::Swr ? "max" : "min") + "\" or \"mean\"");
    }
  }
  g.target = m.optionalNumber("target");
  if (impedance && !g.target) refuse(m.pointer(), "an R or X goal needs a \"target\" (ohms)");
  // An SWR is never below 1, so a lower target could not be reached.
  if (g.kind == GoalKind::Swr && g.target && *g.target < 1)
    refuse(m.pointer("target"), "an SWR target must be at least 1");
  g.weight = m.optionalNumber("weight").value_or(1.0);
  // A weight of 0 would switch the goal off, and a negative one would make the search run away
  // from it.
  if (!(g.weight > 0)) refuse(m.pointer("weight"), "\"weight\" must be above 0");
  // Whether the antenna has that source is left to checkPlan, which knows the antenna.
  if (m.has("source")) g.source = int(m.whole("source", 1, 32767));
  if (m.has("z0")) {
    if (g.kind != GoalKind::Swr) refuse(m.pointer("z0"), "\"z0\" belongs to an SWR goal");
    g.z0 = m.number("z0");
    // The upper limit keeps the value within a float, to which valueAt converts it.
    if (!(*g.z0 > 0) || *g.z0 > 1e30) refuse(m.pointer("z0"), "\"z0\" must be above 0 ohms");
  }
  if (m.has("angle")) {
    if (g.kind != GoalKind::Gain) refuse(m.pointer("angle"), "\"angle\" belongs to a gain goal");
    const double angle = m.number("angle");
    if (std::fabs(angle) > 360) refuse(m.pointer("angle"), "\"angle\" must be from -360 to 360");
    // That the angle is a point of the pattern cut is checked in checkPlan.
    g.angleDeg = static_cast<float>(angle);
  }
  const char* overText =
      g.over == Aggregate::Mean ? "mean" : (g.over == Aggregate::Max ? "max" : "min");
  switch (g.kind) {
    case GoalKind::Swr: g.text = std::string("swr ") + overText; break;
    case GoalKind::Gain:
      g.text = std::string("gain ") + overText +
               (g.angleDeg ? " at " + exactText(*g.angleDeg) + " deg" : "");
      break;
    case GoalKind::FrontBack: g.text = std::string("fb ") + overText; break;
    case GoalKind::Resistance: g.text = "r"; break;
    case GoalKind::Reactance: g.text = "x"; break;
  }
  // The source is named only when it is not the first, which keeps the usual text short.
  if (g.source != 1) g.text += " of source " + std::to_string(g.source);
  return g;
}

Constraint readConstraint(const Member& m) {
  Constraint c;
  const std::string type = lowerCase(m.text("type"));
  if (type == "min_spacing") {
    c.kind = ConstraintKind::MinSpacing;
    c.limit = m.number("distance");
    if (!(c.limit > 0)) refuse(m.pointer("distance"), "\"distance\" must be above 0 (metres)");
    if (m.has("axis")) refuse(m.pointer("axis"), "\"axis\" belongs to a max_boom constraint");
  } else if (type == "max_boom") {
    c.kind = ConstraintKind::MaxBoom;
    c.limit = m.number("length");
    if (!(c.limit > 0)) refuse(m.pointer("length"), "\"length\" must be above 0 (metres)");
    const std::string axis = m.has("axis") ? lowerCase(m.text("axis")) : "x";
    if (axis != "x" && axis != "y" && axis != "z")
      refuse(m.pointer("axis"), "\"axis\" must be \"x\", \"y\" or \"z\"");
    // The letters follow one another, so "x" gives 0, "y" 1 and "z" 2; the check above makes sure
    // it is one of them.
    c.axis = axis[0] - 'x';
  } else {
    refuse(m.pointer("type"),
           "unknown constraint type " + inQuotes(type) + " (min_spacing or max_boom)");
  }
  if (m.has("wires")) {
    const Json& wires = m.at("wires");
    if (!wires.is_array()) refuse(m.pointer("wires"), "\"wires\" must be a list of wire numbers");
    for (const Json& w : wires) {
      // The integer test has to come first: a conversion would cut 1.5 to 1, and throws for a
      // string.
      if (!w.is_number_integer() || w.get<long long>() < 1 || w.get<long long>() > 32767)
        refuse(m.pointer("wires"), "every wire number must be a whole number from 1 to 32767");
      c.wires.push_back(int(w.get<long long>()));
    }
  }
  return c;
}

Method readMethod(const Member& m) {
  const std::string name = lowerCase(m.text("method"));
  // Compares with the names methodName gives, in lower case, so the spelling is kept in one place.
  // A new method must join this list as well, or no plan can select it.
  for (const Method method : {Method::Bobyqa, Method::NelderMead, Method::Cobyla, Method::DirectL,
                              Method::Crs2, Method::Isres}) {
    if (name == lowerCase(methodName(method))) return method;
  }
  refuse(m.pointer("method"), "unknown method " + inQuotes(name) +
                                  " (BOBYQA, Nelder-Mead, COBYLA, DIRECT-L, CRS2 or ISRES)");
}

// The order matters in places: the frequencies of the plan are read before the goals that fall
// back on them, the method before `starts`, which depends on it, and `starts` before the budget is
// compared with it.
Plan readPlanDocument(const Json& document, const FrequencyParser& parse) {
  const Member top(document, "",
                   {"variables", "ties", "frequencies", "goals", "constraints", "method", "starts",
                    "budget", "seed", "tolerance", "comment"});
  Plan plan;
  // Tested in this order because the later questions make sense only for a member that exists and
  // is a list.
  if (!top.has("variables") || !top.at("variables").is_array() || top.at("variables").empty())
    refuse(top.pointer("variables"), "the plan needs a list \"variables\" of one or more");
  const Json& variables = top.at("variables");
  for (std::size_t k = 0; k < variables.size(); ++k) {
    const Member m(variables[k], "/variables/" + std::to_string(k),
                   {"name", "min", "max", "start"});
    plan.variables.push_back(readVariable(m));
  }
  if (top.has("ties")) {
    const Json& ties = top.at("ties");
    if (!ties.is_array()) refuse(top.pointer("ties"), "\"ties\" must be a list of strings");
    for (std::size_t k = 0; k < ties.size(); ++k)
      plan.ties.push_back(readTie(ties[k], "/ties/" + std::to_string(k)));
  }
  // Stays empty when the plan gives none; readGoal then refuses a goal without its own.
  std::optional<std::vector<float>> planFrequencies;
  if (top.has("frequencies"))
    planFrequencies = readFrequencies(top.at("frequencies"), top.pointer("frequencies"), parse);
  if (!top.has("goals") || !top.at("goals").is_array() || top.at("goals").empty())
    refuse(top.pointer("goals"), "the plan needs a list \"goals\" of one or more");
  const Json& goals = top.at("goals");
  for (std::size_t k = 0; k < goals.size(); ++k) {
    const Member m(
        goals[k], "/goals/" + std::to_string(k),
        {"type", "frequencies", "frequency", "over", "target", "weight", "source", "z0", "angle"});
    plan.goals.push_back(readGoal(m, planFrequencies, parse));
  }
  if (top.has("constraints")) {
    const Json& constraints = top.at("constraints");
    if (!constraints.is_array())
      refuse(top.pointer("constraints"), "\"constraints\" must be a list of objects");
    for (std::size_t k = 0; k < constraints.size(); ++k) {
      const Member m(constraints[k], "/constraints/" + std::to_string(k),
                     {"type", "distance", "length", "axis", "wires"});
      plan.constraints.push_back(readConstraint(m));
    }
  }
  if (top.has("method")) plan.method = readMethod(top);
  if (top.has("starts")) {
    plan.starts = int(top.whole("starts", 1, 10000));
    // A global method with "starts" at 1 passes, as that is the default.
    if (plan.starts > 1 && !localMethod(plan.method))
      refuse(top.pointer("starts"),
             "restarts are for the local methods (BOBYQA, Nelder-Mead, "
             "COBYLA); a global method searches the bounds itself");
  }
  if (top.has("budget")) plan.budget = int(top.whole("budget", 1, 1000000));
  // Runs even when neither is given, with the defaults. A plan with 300 starts and no budget is
  // refused, because 200 evaluations do not reach; lacking a "budget" member, the problem gets the
  // line of the document.
  if (plan.budget < plan.starts)
    refuse(top.pointer("budget"), "the budget must give every start one evaluation at least");
  // The upper limit is the largest 32-bit unsigned number.
  if (top.has("seed")) plan.seed = unsigned(top.whole("seed", 0, 4294967295LL));
  if (top.has("tolerance")) {
    plan.tolerance = top.number("tolerance");
    if (!(plan.tolerance > 0) || plan.tolerance >= 1)
      refuse(top.pointer("tolerance"), "\"tolerance\" must be above 0 and below 1");
  }
  if (top.has("comment") && !top.at("comment").is_string())
    refuse(top.pointer("comment"), "\"comment\" must be a string");
  return plan;
}

// "syntax error while parsing ..." out of nlohmann-json's message.
std::string syntaxReason(const std::string& what) {
  // The message starts with an error code and a position; what follows the first ": " after
  // "column" is the reason. A message without that form is kept whole.
  const std::size_t column = what.find("column");
  const std::size_t colon = column == std::string::npos ? column : what.find(": ", column);
  return colon == std::string::npos ? what : what.substr(colon + 2);
}

// A number as a single, those beyond a single's range at its ends.
float single(double x) {
  // Converting a double beyond the range of a float is undefined, so a bound such as 1e300 has to
  // be clamped first.
  constexpr double most = std::numeric_limits<float>::max();
  return static_cast<float>(std::clamp(x, -most, most));
}

int lineAtByte(const std::vector<std::uint8_t>& bytes, std::size_t byte) {
  const std::size_t end = std::min(byte > 0 ? byte - 1 : 0, bytes.size());
  return 1 + int(std::count(bytes.begin(), bytes.begin() + std::ptrdiff_t(end), '\n'));
}

}  // namespace

// Decides which methods may have more than one start.
bool localMethod(Method method) {
  return method == Method::Bobyqa || method == Method::NelderMead || method == Method::Cobyla;
}

// Also the spelling readMethod accepts, so changing a name here changes the format of the plan.
const char* methodName(Method method) {
  switch (method) {
    case Method::Bobyqa: return "BOBYQA";
    case Method::NelderMead: return "Nelder-Mead";
    case Method::Cobyla: return "COBYLA";
    case Method::DirectL: return "DIRECT-L";
    case Method::Crs2: return "CRS2";
    case Method::Isres: return "ISRES";
  }
  return "";
}

PlanReading readPlan(const std::vector<std::uint8_t>& bytes, const FrequencyParser& frequencies) {
  PlanReading reading;
  if (bytes.size() > kMaxPlanBytes) {
    reading.problems.push_back(
        {0, "the plan is larger than " + std::to_string(kMaxPlanBytes) + " bytes"});
    return reading;
  }
  const char* text = reinterpret_cast<const char*>(bytes.data());
  LineCount count;
  LineTable lines(count);
  Json document;
  try {
    // The table has to be filled during the parse, since the finished document no longer knows its
    // lines. The last two arguments ask for exceptions on errors and let comments in the JSON
    // pass.
    document = Json::parse(
        CountingIterator(text, &count), CountingIterator(text + bytes.size(), &count),
        [&lines](int, Json::parse_event_t event, Json& parsed) {
          return lines.event(event, parsed);
        },
        true, true);
  } catch (const Json::parse_error& e) {
    // This must be caught before the general exception it derives from, as only it carries the
    // byte of the error. The others take the line the reading had reached.
    reading.problems.push_back({lineAtByte(bytes, e.byte), syntaxReason(e.what())});
    return reading;
  } catch (const Json::exception& e) {
    reading.problems.push_back({count.line, syntaxReason(e.what())});
    return reading;
  }
  try {
    // The plan is assigned only when it was read to the end, so after a refusal `reading.plan` is
    // still the default one. Items are stored in the order of their lists, one for one, which is
    // why the index k finds the line.
    reading.plan = readPlanDocument(document, frequencies);
    // Where each item was, for the checks against the antenna.
    for (std::size_t k = 0; k < reading.plan.variables.size(); ++k)
      reading.plan.variables[k].line = lines.lineOf("/variables/" + std::to_string(k));
    for (std::size_t k = 0; k < reading.plan.ties.size(); ++k)
      reading.plan.ties[k].line = lines.lineOf("/ties/" + std::to_string(k));
    for (std::size_t k = 0; k < reading.plan.goals.size(); ++k)
      reading.plan.goals[k].line = lines.lineOf("/goals/" + std::to_string(k));
    for (std::size_t k = 0; k < reading.plan.constraints.size(); ++k)
      reading.plan.constraints[k].line = lines.lineOf("/constraints/" + std::to_string(k));
  } catch (const Refusal& refusal) {
    reading.problems.push_back({lines.lineOf(refusal.pointer), refusal.reason});
  } catch (const Json::exception& e) {
    reading.problems.push_back({0, e.what()});
  }
  return reading;
}

// Changes the plan: a quantity without a start gets the antenna's present value. The problems of
// all items are gathered in one go, and an empty list means that none was found. Names are
// compared in lower case throughout.
std::vector<PlanProblem> checkPlan(Plan& plan, const description::AntennaDescription& d) {
  std::vector<PlanProblem> problems;
  std::set<std::string> known;  // the names a tie may read, in lower case
  std::set<std::string> set;    // the quantities set so far
  std::set<std::string> read;   // the names the ties read
  // Collected before the variables are looked at, because a free name is accepted only when some
  // tie reads it.
  for (const Tie& tie : plan.ties)
    for (const std::string& name : tie.expression.names()) read.insert(lowerCase(name));
  for (Variable& v : plan.variables) {
    const std::string key = lowerCase(v.name);
    if (!set.insert(key).second) {
      problems.push_back({v.line, "the variable " + v.name + " is named twice"});
      continue;
    }
    // Entered before the checks that follow, so a variable at fault is reported once and not again
    // by each tie that reads it.
    known.insert(key);
    if (!v.quantity) {
      // A free name that nothing reads would have no effect on the antenna; often it is a misspelt
      // quantity.
      if (!read.count(key)) {
        problems.push_back({v.line, "unknown variable name " + inQuotes(v.name) +
                                        ": neither a quantity of the antenna (WnEk.x, "
                                        "Wn.length, Wn.diameter, Ln.R, Sn.phase, ...) nor a "
                                        "name a tie reads"});
      } else if (!v.start) {
        problems.push_back(
            {v.line, "the free variable " + inQuotes(v.name) + " needs a \"start\""});
      }
      continue;
    }
    if (const std::string problem = quantityProblem(*v.quantity, d); !problem.empty()) {
      problems.push_back({v.line, v.name + ": " + problem});
      continue;
    }
    const double value = quantityValue(*v.quantity, d);
    if (!v.start) {
      // The antenna holds singles: a bound written as its value ("min": 10.7 for ends at
      // -5.35 and 5.35) takes the value the single stands for.
      if (!std::isfinite(value) || single(value) < single(v.lower) ||
          single(value) > single(v.upper)) {
        problems.push_back({v.line, "the start of " + v.name + " (the antenna's " +
                                        exactText(static_cast<float>(value)) +
                                        ") lies outside its bounds " + exactText(v.lower) + " to " +
                                        exactText(v.upper)});
        continue;
      }
      // In the example above the antenna's value is about 10.6999998, which equals 10.7 as a
      // single but lies below it as a double. The clamp lifts it to 10.7, so the start stays
      // within the bounds exactly.
      v.start = std::clamp(value, v.lower, v.upper);
    }
  }
  for (const Tie& tie : plan.ties) {
    if (const std::string problem = quantityProblem(tie.quantity, d); !problem.empty()) {
      problems.push_back({tie.line, tie.name + ": " + problem});
      continue;
    }
    for (const std::string& name : tie.expression.names()) {
      const std::string key = lowerCase(name);
      // A name set by a variable or an earlier tie is accepted at once; others must be quantities
      // this antenna has.
      if (known.count(key)) continue;
      const std::optional<Quantity> q = quantityNamed(name);
      if (!q) {
        problems.push_back({tie.line, "unknown name " + inQuotes(name) + " in the tie of " +
                                          tie.name +
                                          ": no variable, tie or quantity of the antenna"});
      } else if (const std::string problem = quantityProblem(*q, d); !problem.empty()) {
        problems.push_back({tie.line, name + ": " + problem});
      }
    }
    const std::string key = lowerCase(tie.name);
    // The variables are in this set too, so a quantity that is both varied and tied is caught
    // here.
    if (!set.insert(key).second)
      problems.push_back({tie.line, tie.name + " is set twice (by a variable or another tie)"});
    known.insert(key);
  }
  for (const Goal& g : plan.goals) {
    // Applies to goals of every kind: as the default source is 1, an antenna without sources fails
    // each goal.
    if (g.source > int(d.sources.size())) {
      problems.push_back({g.line, "source " + std::to_string(g.source) +
                                      " does not exist (the antenna has " +
                                      std::to_string(d.sources.size()) + " sources)"});
    }
    const bool pattern = g.kind == GoalKind::Gain || g.kind == GoalKind::FrontBack;
    // Written as a negated comparison so that NaN counts as unusable too. It also keeps the
    // division by the step size below from being reached with a step of 0.
    if (pattern && !(d.pattern.stepSize >= description::kSmallestAngleStep &&
                     d.pattern.analysisResolution >= description::kSmallestAngleStep)) {
      problems.push_back({g.line,
                          "the antenna's pattern step size or analysis resolution is "
                          "not usable"});
    } else if (g.angleDeg) {
      // Works on a copy, as the antenna itself must keep the range it was given.
      description::PatternSpec spec = d.pattern;
      const description::ComputedRange range = description::applyFullRange(spec, d.groundType);
      // With a start of 0 and steps of 5, an angle of 15 is 3 steps and passes, while 12 is 2.4
      // steps and is refused. The tolerance of a thousandth of a step absorbs the rounding of
      // singles.
      const float steps = (*g.angleDeg - range.start) / spec.stepSize;
      if (*g.angleDeg < range.start || *g.angleDeg > range.stop ||
          std::fabs(steps - std::nearbyint(steps)) > 1e-3f) {
        problems.push_back({g.line, "the angle " + exactText(*g.angleDeg) +
                                        " deg is not a point of the antenna's pattern cut (" +
                                        exactText(range.start) + " to " + exactText(range.stop) +
                                        " deg in steps of " + exactText(spec.stepSize) + ")"});
      }
    }
  }
  for (const Constraint& c : plan.constraints) {
    for (const int w : c.wires) {
      // Wire numbers count from 1, so the number of wires is itself a valid one.
      if (w > int(d.wires.size())) {
        problems.push_back({c.line, "wire " + std::to_string(w) +
                                        " does not exist (the antenna has " +
                                        std::to_string(d.wires.size()) + " wires)"});
      }
    }
  }
  return problems;
}

}  // namespace tarvo::optimize
