/*
 * Evaluates the arithmetic of SY cards and keeps the resulting names. defineSymbols cuts a card
 * into assignments and evaluates each against the SymbolTable before storing it, so an assignment
 * can use the names set before it. Each evaluation runs a new Parser, a recursive descent in which
 * sum, product, unary, power and primary call one another from loosest to tightest binding. They
 * share one read position and one error message, and an empty optional passes a failure up to
 * parse.
 */
#include "nec/symbol_expressions.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <set>
#include <vector>

namespace tarvo::nec {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180;
// Nesting beyond this is refused, so a hostile deck cannot exhaust the stack.
constexpr int kMaxDepth = 200;

std::string lowered(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

// The cast to unsigned char is needed because the cctype functions are undefined for negative char
// values.
bool isNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isNamePart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Holds only a view of the text and references to the table's containers, so it must not outlive
// the call that creates it.
class Parser {
 public:
  Parser(std::string_view text, const std::map<std::string, double>& values,
         const std::set<std::string>& failed)
      : text_(text), values_(values), failed_(failed) {}

  // Runs the whole grammar and then demands that the text is used up. There is no implied
  // multiplication, so "2mm" reads 2 and is refused for the remaining "mm", while "2*mm" gives
  // 0.002.
  std::optional<double> parse(std::string& why) {
    const std::optional<double> value = sum(0);
    skipBlanks();
    if (value && at_ != text_.size()) fail("unexpected \"" + std::string(text_.substr(at_)) + "\"");
    // Each empty optional comes from fail, which sets why_, so an empty why_ here means that value
    // holds a number.
    if (!why_.empty()) {
      why = why_;
      return std::nullopt;
    }
    // Catches what the operators let through, such as an overflow in 10^400 or the NaN of
    // (-8)^0.5.
    if (!std::isfinite(*value)) {
      why = "the value is not finite";
      return std::nullopt;
    }
    return value;
  }

 private:
  std::string_view text_;
  const std::map<std::string, double>& values_;
  const std::set<std::string>& failed_;
  std::size_t at_ = 0;
  std::string why_;

  // Keeps the first message only, as that is the one nearest the cause. Returning an empty
  // optional lets callers fail and return in one statement.
  std::optional<double> fail(std::string why) {
    if (why_.empty()) why_ = std::move(why);
    return std::nullopt;
  }
  void skipBlanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
  }
  // Skips blanks even when the character does not match; the read position then rests on the next
  // character that matters.
  bool take(char c) {
    skipBlanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  // Looping instead of recursing makes + and - group from the left: 10-4-3 is (10-4)-3 = 3.
  std::optional<double> sum(int depth) {
    std::optional<double> left = product(depth);
    while (left) {
      if (take('+')) {
        const auto right = product(depth);
        if (!right) return std::nullopt;
        *left += *right;
      } else if (take('-')) {
        const auto right = product(depth);
        if (!right) return std::nullopt;
        *left -= *right;
      } else {
        break;
      }
    }
    return left;
  }

  std::optional<double> product(int depth) {
    std::optional<double> left = unary(depth);
    while (left) {
      if (take('*')) {
        const auto right = unary(depth);
        if (!right) return std::nullopt;
        *left *= *right;
      } else if (take('/')) {
        const auto right = unary(depth);
        if (!right) return std::nullopt;
        if (*right == 0) return fail("division by zero");
        *left /= *right;
      } else {
        break;
      }
    }
    return left;
  }

  // Every recursive path, through parentheses, arguments, signs or exponents, comes back through
  // here with a larger depth, so this one test bounds them all. The sign is applied after power
  // has run, so -2^2 is -4.
  std::optional<double> unary(int depth) {
    if (depth > kMaxDepth) return fail("the expression is nested too deeply");
    if (take('-')) {
      const auto value = unary(depth + 1);
      return value ? std::optional<double>(-*value) : std::nullopt;
    }
    if (take('+')) return unary(depth + 1);
    return power(depth);
  }

  std::optional<double> power(int depth) {
    const std::optional<double> base = primary(depth);
    if (!base) return std::nullopt;
    if (take('^')) {
      // The exponent is read by unary, which allows a sign and takes in any further ^: 2^-1 is
      // 0.5, and 2^3^2 is 2^9 = 512.
      const auto exponent = unary(depth + 1);
      if (!exponent) return std::nullopt;
      return std::pow(*base, *exponent);
    }
    return base;
  }

  std::optional<double> primary(int depth) {
    skipBlanks();
    if (at_ >= text_.size()) return fail("a value is missing");
    const char c = text_[at_];
    if (c == '(') {
      ++at_;
      const auto value = sum(depth + 1);
      if (!value) return std::nullopt;
      if (!take(')')) return fail("a \")\" is missing");
      return value;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') return number();
    if (isNameStart(c)) return name(depth);
    return fail("unexpected \"" + std::string(text_.substr(at_)) + "\"");
  }

  std::optional<double> number() {
    // Takes the whole run of digits and dots first, so "1.2.3" is refused as one bad number
    // instead of being split after "1.2".
    std::size_t end = at_;
    while (end < text_.size() &&
           (std::isdigit(static_cast<unsigned char>(text_[end])) || text_[end] == '.'))
      ++end;
    if (end < text_.size() && (text_[end] == 'e' || text_[end] == 'E')) {
      std::size_t exponent = end + 1;
      if (exponent < text_.size() && (text_[exponent] == '+' || text_[exponent] == '-')) ++exponent;
      // An e belongs to the number only when digits follow, with or without a sign; otherwise it
      // stays in the text for the caller to meet.
      if (exponent < text_.size() && std::isdigit(static_cast<unsigned char>(text_[exponent]))) {
        end = exponent;
        while (end < text_.size() && std::isdigit(static_cast<unsigned char>(text_[end]))) ++end;
      }
    }
    double value = 0;
    const auto [ptr, error] =
        std::from_chars(text_.data() + at_, text_.data() + end, value, std::chars_format::general);
    // from_chars must succeed and use the whole token; a value out of range for a double also ends
    // here.
    if (error != std::errc() || ptr != text_.data() + end)
      return fail("\"" + std::string(text_.substr(at_, end - at_)) + "\" is not a number");
    at_ = end;
    return value;
  }

  std::optional<double> name(int depth) {
    const std::size_t start = at_;
    while (at_ < text_.size() && isNamePart(text_[at_])) ++at_;
    const std::string key = lowered(text_.substr(start, at_ - start));
    // A name followed by a parenthesis, even after blanks, is always a function call. Symbols and
    // functions therefore do not clash: a symbol called "sin" can be used beside sin(30).
    if (take('(')) return function(key, depth);
    const auto it = values_.find(key);
    if (it == values_.end()) {
      return fail("the symbol \"" + key + "\" is not defined" +
                  (failed_.count(key) != 0 ? " (its SY card was refused)" : ""));
    }
    return it->second;
  }

  std::optional<double> function(const std::string& key, int depth) {
    std::vector<double> arguments;
    // Tests for an empty list first, so "sin()" reaches the argument count check below rather than
    // failing on a missing value.
    if (!take(')')) {
      do {
        const auto value = sum(depth + 1);
        if (!value) return std::nullopt;
        arguments.push_back(*value);
      } while (take(','));
      if (!take(')')) return fail("a \")\" is missing after the arguments of " + key);
    }
    if (key == "atan2" || key == "atn2") {
      if (arguments.size() != 2) return fail(key + " takes two arguments");
      return std::atan2(arguments[0], arguments[1]) / kDegree;
    }
    if (arguments.size() != 1) return fail(key + " takes one argument");
    const double x = arguments[0];
    if (key == "sqrt" || key == "sqr") {
      if (x < 0) return fail("the square root of a negative number");
      return std::sqrt(x);
    }
    if (key == "sin") return std::sin(x * kDegree);
    if (key == "cos") return std::cos(x * kDegree);
    if (key == "tan") return std::tan(x * kDegree);
    if (key == "atan" || key == "atn") return std::atan(x) / kDegree;
    if (key == "asin" || key == "acos") {
      if (x < -1 || x > 1) return fail(key + " of a number outside -1 to 1");
      return (key == "asin" ? std::asin(x) : std::acos(x)) / kDegree;
    }
    if (key == "abs") return std::abs(x);
    if (key == "exp") return std::exp(x);
    if (key == "log" || key == "ln" || key == "log10") {
      // Written as a negated comparison so that a NaN argument is refused as well.
      if (!(x > 0)) return fail("the logarithm of a number that is not above 0");
      return key == "log10" ? std::log10(x) : std::log(x);
    }
    if (key == "int") return std::trunc(x);
    if (key == "sgn") return x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0;
    return fail("the function \"" + key + "\" is not known");
  }
};

}  // namespace

SymbolTable::SymbolTable() {
  // Filled directly and not through define, so userDefined_ stays false until a deck sets a name
  // of its own. The units work as factors: 12*in is 12 * 0.0254 = 0.3048.
  values_ = {{"pi", kPi}, {"mm", 0.001}, {"cm", 0.01}, {"in", 0.0254}, {"ft", 0.3048}};
}

std::optional<double> SymbolTable::evaluate(std::string_view expression, std::string& why) const {
  return Parser(expression, values_, failed_).parse(why);
}

void SymbolTable::define(const std::string& name, double value) {
  values_[lowered(name)] = value;
  // A successful definition clears an earlier failure mark on the same name.
  failed_.erase(lowered(name));
  userDefined_ = true;
}

void SymbolTable::markFailed(const std::string& name) { failed_.insert(lowered(name)); }

// A malformed assignment ends the card at once, while one whose expression fails is only noted and
// the rest still run. The result is true only if all succeeded, and why then comes back empty.
bool defineSymbols(std::string_view text, SymbolTable& symbols, std::string& why) {
  // Assignments are separated by commas outside parentheses.
  std::size_t at = 0;
  bool any = false;
  std::string firstFailure;
  // The bound includes text.size() so that empty text or a trailing comma yields one last empty
  // piece, which is skipped; at then passes the end and the loop stops.
  while (at <= text.size()) {
    int depth = 0;
    std::size_t end = at;
    // In "a=atan2(1,1), b=a/45" the first comma sits at depth 1 and stays in the expression, the
    // second splits. That gives a = 45 and then b = 1.
    while (end < text.size() && !(text[end] == ',' && depth == 0)) {
      if (text[end] == '(') ++depth;
      if (text[end] == ')') --depth;
      ++end;
    }
    std::string_view assignment = text.substr(at, end - at);
    at = end + 1;
    while (!assignment.empty() && (assignment.front() == ' ' || assignment.front() == '\t'))
      assignment.remove_prefix(1);
    while (!assignment.empty() && (assignment.back() == ' ' || assignment.back() == '\t'))
      assignment.remove_suffix(1);
    if (assignment.empty()) continue;
    // Splits at the first equals sign; a second one ends up in the expression, where the parser
    // refuses it.
    const std::size_t equals = assignment.find('=');
    if (equals == std::string_view::npos) {
      why = "\"" + std::string(assignment) + "\" is no assignment NAME=VALUE";
      return false;
    }
    std::string_view name = assignment.substr(0, equals);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    bool valid = !name.empty() && isNameStart(name.front());
    for (char c : name) valid = valid && isNamePart(c);
    if (!valid) {
      why = "\"" + std::string(name) + "\" is no symbol name";
      return false;
    }
    // A failed assignment leaves its name marked, so later uses say why it is missing;
    // the card's other assignments are still made.
    std::string failure;
    const auto value = symbols.evaluate(assignment.substr(equals + 1), failure);
    any = true;
    if (!value) {
      symbols.markFailed(std::string(name));
      if (firstFailure.empty()) firstFailure = std::string(name) + ": " + failure;
      continue;
    }
    symbols.define(std::string(name), *value);
  }
  if (!any) {
    why = "the card defines no symbol";
    return false;
  }
  why = firstFailure;
  return firstFailure.empty();
}

}  // namespace tarvo::nec
