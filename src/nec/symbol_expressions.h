#pragma once
// Symbolic values of a deck: SY cards define names ("SY len=10.2, h=len/2") that the
// fields of later cards may use in arithmetic expressions, as NEC-2 front ends write them.
//
// Expressions: numbers, names, + - * / ^ (power, right-associative), unary signs,
// parentheses and the functions sqrt (also sqr), sin, cos, tan, atan (also atn), asin,
// acos, abs, exp, log (natural), log10, int (towards zero), sgn. The trigonometric
// functions take and give degrees, as the front ends that write SY cards do (sin(30) is
// 0.5); atan2(y, x) gives degrees too. NEC-2 itself has no SY card (nec2c stops at one
// with a data card error), so the front ends' convention is the only one there is. Predefined
// names: pi, and the length units mm, cm, in, ft (in metres), which a deck may redefine. Names
// ignore case.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tarvo::nec {

class SymbolTable {
 public:
  SymbolTable();
  // The value of the expression, or nothing with `why` set (an unknown name, a syntax
  // fault, a result that is not finite).
  std::optional<double> evaluate(std::string_view expression, std::string& why) const;
  void define(const std::string& name, double value);
  // A name whose definition failed: using it says so.
  void markFailed(const std::string& name);
  bool userDefined() const { return userDefined_; }

 private:
  std::map<std::string, double> values_;
  std::set<std::string> failed_;
  bool userDefined_ = false;
};

// Reads the assignments of an SY card's text ("a=1, b=a*2"), defining each in turn; false
// with `why` set at the first that fails.
bool defineSymbols(std::string_view text, SymbolTable& symbols, std::string& why);

}  // namespace tarvo::nec
