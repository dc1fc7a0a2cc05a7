#pragma once
// A small arithmetic expression of the plan's ties ("-W3E1.y", "spacing / 2 + 0.1"): numbers,
// names, + - * / ^, unary minus, parentheses and a few functions (sqrt, abs, sin, cos, tan
// in degrees, min, max). Parsed once by recursive descent, evaluated many times.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvo::optimize {

struct ExpressionNode;
struct ParsedExpression;
ParsedExpression parseExpression(const std::string& text);

class Expression {
 public:
  Expression();
  ~Expression();
  Expression(Expression&&) noexcept;
  Expression& operator=(Expression&&) noexcept;
  Expression(const Expression&);
  Expression& operator=(const Expression&);

  // The value with every name given by `lookup`; not finite when a name has no value or
  // the arithmetic leaves the reals (a square root of a negative number, 1 / 0).
  double evaluate(const std::function<std::optional<double>(const std::string&)>& lookup) const;
  // The names the expression reads, each once, in the order they first appear.
  const std::vector<std::string>& names() const { return names_; }

 private:
  friend ParsedExpression parseExpression(const std::string& text);
  std::unique_ptr<ExpressionNode> root_;
  std::vector<std::string> names_;
};

struct ParsedExpression {
  Expression expression;
  std::string error;  // "" when parsed; else the reason and the column (from 1)
};

// A name is a letter or "_" followed by letters, digits, "_" and ".".
ParsedExpression parseExpression(const std::string& text);

}  // namespace tarvo::optimize
