/*
 * Turns the text of an expression into a tree of nodes and finds the tree's value, asking the
 * caller's lookup for the names. The parser has a method for each level of precedence, and each
 * calls the next tighter one; they share the position in the text, the first error and the list of
 * names. A method that returns false has recorded an error, so parseExpression has only that text
 * to look at. Evaluation walks the finished tree without changing it.
 */
#include "optimize/expression.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>

namespace tarvo::optimize {

enum class NodeKind { Number, Name, Negate, Add, Subtract, Multiply, Divide, Power, Function };

// Which members count depends on the kind: the number for a Number, the name for a Name or a
// Function. Negate has one operand, the binary kinds have two with the left one first, and a
// Function has as many as kFunctions gives it.
struct ExpressionNode {
  NodeKind kind = NodeKind::Number;
  double number = 0;
  std::string name;  // a name, or the function's name
  std::vector<ExpressionNode> operands;
};

namespace {

// The deepest nesting taken: a hostile plan cannot exhaust the stack.
constexpr int kMaxDepth = 200;

struct FunctionSpec {
  const char* name;
  int arguments;
};
// The counts here are what lets evaluateNode read the second operand of min and max without a
// check. A function added to this table needs its own branch in evaluateNode too, or it parses and
// then gives NaN.
constexpr FunctionSpec kFunctions[] = {{"sqrt", 1}, {"abs", 1}, {"sin", 1}, {"cos", 1},
                                       {"tan", 1},  {"min", 2}, {"max", 2}};

// The standard functions take radians: 180 becomes pi.
double degrees(double x) { return x * std::numbers::pi / 180.0; }

double evaluateNode(const ExpressionNode& node,
                    const std::function<std::optional<double>(const std::string&)>& lookup) {
  const auto operand = [&](std::size_t k) { return evaluateNode(node.operands[k], lookup); };
  switch (node.kind) {
    case NodeKind::Number: return node.number;
    // A name without a value becomes NaN, as evaluation has no error text to report it with.
    case NodeKind::Name: return lookup(node.name).value_or(std::nan(""));
    case NodeKind::Negate: return -operand(0);
    case NodeKind::Add: return operand(0) + operand(1);
    case NodeKind::Subtract: return operand(0) - operand(1);
    case NodeKind::Multiply: return operand(0) * operand(1);
    case NodeKind::Divide: return operand(0) / operand(1);
    case NodeKind::Power: return std::pow(operand(0), operand(1));
    case NodeKind::Function:
      if (node.name == "sqrt") return std::sqrt(operand(0));
      if (node.name == "abs") return std::fabs(operand(0));
      if (node.name == "sin") return std::sin(degrees(operand(0)));
      if (node.name == "cos") return std::cos(degrees(operand(0)));
      if (node.name == "tan") return std::tan(degrees(operand(0)));
      if (node.name == "min") return std::fmin(operand(0), operand(1));
      if (node.name == "max") return std::fmax(operand(0), operand(1));
      break;
  }
  return std::nan("");
}

}  // namespace

// Keeps a reference to the text, which must outlive the parser. After a failure neither position
// nor depth is put back, so a parser serves for one text and one attempt.
struct ExpressionParser {
  explicit ExpressionParser(const std::string& source) : text(source) {}

  const std::string& text;
  std::size_t at = 0;
  std::string error;
  std::vector<std::string> names;
  int depth = 0;

  void skipBlanks() {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  }
  bool fail(const std::string& reason) {
    // The first error lies nearest to the cause, so a later one must not replace it. In "2 +" the
    // missing operand is reported at column 4.
    if (error.empty()) error = reason + " at column " + std::to_string(at + 1);
    return false;
  }
  bool accept(char c) {
    skipBlanks();
    if (at < text.size() && text[at] == c) {
      ++at;
      return true;
    }
    return false;
  }
  static bool nameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
  static bool namePart(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
  }

  // sum := product (("+" | "-") product)*
  bool sum(ExpressionNode& out) {
    // The recursion always comes back through sum or unary, so counting in these two bounds it. A
    // pair of parentheses costs one of each: 99 nested pairs around a number reach 200 and pass,
    // one more is refused.
    if (++depth > kMaxDepth) return fail("the expression nests too deeply");
    if (!product(out)) return false;
    for (;;) {
      NodeKind kind;
      if (accept('+')) {
        kind = NodeKind::Add;
      } else if (accept('-')) {
        kind = NodeKind::Subtract;
      } else {
        break;
      }
      ExpressionNode right;
      if (!product(right)) return false;
      // What was read so far becomes the left operand, which groups from the left: 8 - 3 - 2 is (8
      // - 3) - 2 = 3.
      out = ExpressionNode{kind, 0, {}, {std::move(out), std::move(right)}};
    }
    --depth;
    return true;
  }
  // product := unary (("*" | "/") unary)*
  bool product(ExpressionNode& out) {
    if (!unary(out)) return false;
    for (;;) {
      NodeKind kind;
      if (accept('*')) {
        kind = NodeKind::Multiply;
      } else if (accept('/')) {
        kind = NodeKind::Divide;
      } else {
        break;
      }
      ExpressionNode right;
      if (!unary(right)) return false;
      out = ExpressionNode{kind, 0, {}, {std::move(out), std::move(right)}};
    }
    return true;
  }
  // unary := ("-" | "+") unary | power
  bool unary(ExpressionNode& out) {
    if (++depth > kMaxDepth) return fail("the expression nests too deeply");
    bool ok;
    if (accept('-')) {
      ExpressionNode inner;
      ok = unary(inner);
      out = ExpressionNode{NodeKind::Negate, 0, {}, {}};
      out.operands.push_back(std::move(inner));
    } else if (accept('+')) {
      ok = unary(out);
    } else {
      ok = power(out);
    }
    --depth;
    return ok;
  }
  // power := primary ("^" unary)?   (right-associative: 2^3^2 is 2^9; -2^2 is -4)
  bool power(ExpressionNode& out) {
    if (!primary(out)) return false;
    if (!accept('^')) return true;
    ExpressionNode exponent;
    // The exponent is read as a unary, so 2^-1 needs no parentheses and gives 0.5.
    if (!unary(exponent)) return false;
    out = ExpressionNode{NodeKind::Power, 0, {}, {std::move(out), std::move(exponent)}};
    return true;
  }
  // primary := number | name | function "(" sum ("," sum)* ")" | "(" sum ")"
  bool primary(ExpressionNode& out) {
    skipBlanks();
    if (at >= text.size()) return fail("a number, a name or \"(\" expected");
    if (accept('(')) {
      if (!sum(out)) return false;
      if (!accept(')')) return fail("\")\" expected");
      return true;
    }
    const char c = text[at];
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') return number(out);
    if (!nameStart(c)) return fail(std::string("unexpected \"") + c + "\"");
    const std::size_t start = at;
    while (at < text.size() && namePart(text[at])) ++at;
    std::string name = text.substr(start, at - start);
    skipBlanks();
    // Blanks before the parenthesis do not matter: "sin (30)" is a call, and "spacing (2)" an
    // unknown function.
    if (at < text.size() && text[at] == '(') return function(name, out);
    // Compared as written, so "Pi" goes on as an ordinary name.
    if (name == "pi") {
      out = ExpressionNode{NodeKind::Number, std::numbers::pi, {}, {}};
      return true;
    }
    bool known = false;
    for (const std::string& n : names) known = known || n == name;
    if (!known) names.push_back(name);
    out = ExpressionNode{NodeKind::Name, 0, std::move(name), {}};
    return true;
  }
  bool number(ExpressionNode& out) {
    const std::size_t start = at;
    double value = 0;
    const auto result = std::from_chars(text.data() + at, text.data() + text.size(), value,
                                        std::chars_format::general);
    if (result.ec != std::errc() || !std::isfinite(value)) return fail("a number is not usable");
    at = std::size_t(result.ptr - text.data());
    // from_chars stops at the first character it cannot use, so "2x" yields 2 and leaves the "x".
    // The position goes back so that the column shows where the number starts.
    if (at < text.size() && nameStart(text[at])) {
      at = start;
      return fail("a number runs into a name");
    }
    out = ExpressionNode{NodeKind::Number, value, {}, {}};
    return true;
  }
  bool function(const std::string& name, ExpressionNode& out) {
    const FunctionSpec* spec = nullptr;
    for (const FunctionSpec& f : kFunctions) spec = name == f.name ? &f : spec;
    if (spec == nullptr) return fail("unknown function \"" + name + "\"");
    accept('(');
    out = ExpressionNode{NodeKind::Function, 0, name, {}};
    for (int k = 0; k < spec->arguments; ++k) {
      // Too few arguments end here, as in min(1); too many, as in sqrt(4, 9), fail at the closing
      // parenthesis below.
      if (k > 0 && !accept(','))
        return fail("\"" + name + "\" takes " + std::to_string(spec->arguments) + " arguments");
      ExpressionNode argument;
      if (!sum(argument)) return false;
      out.operands.push_back(std::move(argument));
    }
    if (!accept(')')) return fail("\")\" expected after the arguments of \"" + name + "\"");
    return true;
  }
};

// Defaulted here and not in the header, because a unique_ptr can delete its node only where
// ExpressionNode is a complete type.
Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;
// The tree has a single owner, so a copy clones the nodes and shares none with its source.
Expression::Expression(const Expression& other)
    : root_(other.root_ ? std::make_unique<ExpressionNode>(*other.root_) : nullptr),
      names_(other.names_) {}
Expression& Expression::operator=(const Expression& other) {
  // The copy is complete before it is moved in, so an allocation that fails leaves this expression
  // as it was.
  if (this != &other) *this = Expression(other);
  return *this;
}

double Expression::evaluate(
    const std::function<std::optional<double>(const std::string&)>& lookup) const {
  return root_ ? evaluateNode(*root_, lookup) : std::nan("");
}

// "spacing / 2 + 0.1" becomes Add(Divide(spacing, 2), 0.1), which is 0.25 for a spacing of 0.3.
// After an error the expression returned has no tree and evaluates to NaN.
ParsedExpression parseExpression(const std::string& text) {
  ParsedExpression parsed;
  ExpressionParser parser(text);
  ExpressionNode root;
  if (parser.sum(root)) {
    parser.skipBlanks();
    // sum stops without an error at a character it has no use for: in "1 2" it returns after the
    // 1, and the rest is refused here.
    if (parser.at < text.size()) {
      parser.fail(std::string("unexpected \"") + text[parser.at] + "\"");
    }
  }
  if (!parser.error.empty()) {
    parsed.error = parser.error;
    return parsed;
  }
  parsed.expression.root_ = std::make_unique<ExpressionNode>(std::move(root));
  parsed.expression.names_ = std::move(parser.names);
  return parsed;
}

}  // namespace tarvo::optimize
