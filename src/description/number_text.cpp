#include "description/number_text.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace tarvo {

namespace {

constexpr int kMaxSignificantDigits = 7;

// Decimal digits of a single and its exponent: x = d.ddd x 10^exponent.
struct DecimalDigits {
  std::string digits;  // no trailing zeros, at least one digit
  int exponent = 0;
};

// The fewest significant digits (1 to 7) whose text reads back as the same single;
// 7 digits when none does.
DecimalDigits shortestDigits(float magnitude) {
  char buffer[32];
  for (int precision = 1; precision <= kMaxSignificantDigits; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, static_cast<double>(magnitude));
    if (std::strtof(buffer, nullptr) == magnitude || precision == kMaxSignificantDigits) break;
  }
  // buffer holds "d.dddde+XX" (or "de+XX" for one digit).
  const std::string text = buffer;
  const std::size_t ePosition = text.find('e');
  DecimalDigits result;
  for (std::size_t i = 0; i < ePosition; ++i) {
    if (text[i] != '.') result.digits.push_back(text[i]);
  }
  while (result.digits.size() > 1 && result.digits.back() == '0') result.digits.pop_back();
  result.exponent = std::atoi(text.c_str() + ePosition + 1);
  return result;
}

std::string exponentText(int exponent) {
  std::string digits = std::to_string(std::abs(exponent));
  if (digits.size() < 2) digits.insert(0, 1, '0');
  return std::string(exponent < 0 ? "-" : "+") + digits;
}

// The unsigned body of the standard number form of a finite non-zero magnitude.
std::string standardBody(float magnitude) {
  const DecimalDigits d = shortestDigits(magnitude);
  const int count = static_cast<int>(d.digits.size());
  const int e = d.exponent;
  // Digits the fixed form needs: the integer digits, or the zeros after the point.
  const int fixedDigits = e >= 0 ? std::max(count, e + 1) : (-e - 1) + count;
  if (fixedDigits <= kMaxSignificantDigits) {
    if (e >= 0) {
      std::string integerPart = d.digits.substr(0, std::min(count, e + 1));
      integerPart.append(static_cast<std::size_t>(std::max(0, e + 1 - count)), '0');
      if (count > e + 1) {
        return integerPart + "." + d.digits.substr(static_cast<std::size_t>(e) + 1);
      }
      return integerPart;
    }
    return "." + std::string(static_cast<std::size_t>(-e - 1), '0') + d.digits;
  }
  std::string mantissa = d.digits.substr(0, 1);
  if (count > 1) mantissa += "." + d.digits.substr(1);
  return mantissa + "E" + exponentText(e);
}

std::string padLeft(const std::string& text, int width) {
  if (static_cast<int>(text.size()) >= width) return text;
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

bool isBlank(char c) { return c == ' '; }

}  // namespace

std::string standardNumber(float x) {
  if (std::isnan(x)) return " NaN";
  // Infinity never belongs in a table; it is shown as the largest single.
  if (std::isinf(x)) x = std::copysign(FLT_MAX, x);
  if (x == 0.0f) return " 0";
  const std::string sign = x < 0 ? "-" : " ";
  return sign + standardBody(std::fabs(x));
}

std::string standardNumberTrimmed(float x) {
  std::string text = standardNumber(x);
  if (!text.empty() && text[0] == ' ') text.erase(0, 1);
  return text;
}

std::string standardNumberCut(float x, std::size_t width) {
  std::string text = standardNumber(x);
  if (text.size() <= width) return text;
  const std::size_t e = text.find('E');
  if (e == std::string::npos) return text.substr(0, width);
  const std::string exponent = text.substr(e);
  std::string mantissa = text.substr(0, e);
  // Keep the sign and the first digit whatever the width.
  const std::size_t room = width > exponent.size() ? width - exponent.size() : 0;
  mantissa.resize(std::max<std::size_t>(room, 2));
  if (mantissa.back() == '.') mantissa.pop_back();
  return mantissa + exponent;
}

std::string numberItem(float x) { return standardNumber(x) + " "; }

std::string formatSci(float x, int digits) {
  const int g = std::max(digits, 0);
  if (std::isnan(x)) return padLeft("NaN", g + 7);
  if (std::isinf(x)) x = std::copysign(FLT_MAX, x);
  if (x == 0.0f) return " 0." + std::string(static_cast<std::size_t>(g), '0') + "E+00";
  const double magnitude = std::fabs(static_cast<double>(x));
  int e = static_cast<int>(std::floor(std::log10(magnitude) + 1e-7));
  double m = std::nearbyint(magnitude * std::pow(10.0, g - e));
  // The small allowance in the exponent may overshoot just below a power of ten.
  if (m < std::pow(10.0, g)) {
    --e;
    m = std::nearbyint(magnitude * std::pow(10.0, g - e));
  }
  // Rounding up to the next power of ten adds a digit: the exponent grows by one (the
  // mantissa is then 1 followed by zeros, so its first and last g digits stay right).
  if (m >= std::pow(10.0, g + 1)) ++e;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.0f", m);
  const std::string mantissa = buffer;
  std::string text = x < 0 ? "-" : " ";
  text += mantissa.substr(0, 1);
  text += ".";
  text += mantissa.substr(mantissa.size() - static_cast<std::size_t>(g));
  text += "E" + exponentText(e);
  return text;
}

// The scientific form of x in exactly `width` characters. From 7 characters on this is
// formatSci with width - 7 digits; a narrower field drops, in turn, the sign blank, the
// decimal point and the exponent's leading zero (1E+06 -> "1.E+06", "1E+06", "1E+6"), and
// shows "*" characters when even that does not fit.
static std::string fittedSci(float x, int width) {
  if (width >= 7) return formatSci(x, width - 7);
  std::string text = formatSci(x, 0);
  const auto fits = [&] { return static_cast<int>(text.size()) <= width; };
  if (!fits() && text[0] == ' ') text.erase(0, 1);
  if (!fits()) text.erase(text.find('.'), 1);
  const std::size_t exponent = text.find('E') + 2;
  if (!fits() && text[exponent] == '0' && text.size() > exponent + 1) text.erase(exponent, 1);
  if (!fits()) return std::string(static_cast<std::size_t>(std::max(width, 0)), '*');
  return padLeft(text, width);
}

std::string formatFixed(float x, int decimals, int integerPlaces) {
  const int d = std::max(decimals, 0);
  const int width = d + integerPlaces + 1;
  // Too wide for the field: the scientific form, in the field's width.
  const auto scientific = [&] { return fittedSci(x, width); };
  if (std::isnan(x)) return padLeft("NaN", width);
  if (std::isinf(x)) x = std::copysign(FLT_MAX, x);
  if (static_cast<double>(x) >= std::pow(10.0, width)) return scientific();

  const double scaled = static_cast<double>(x) * std::pow(10.0, d);
  std::string text;
  if (std::fabs(scaled) > 2147483647.0) {
    text = standardNumberTrimmed(x);
  } else {
    const long long n = std::llround(std::nearbyint(scaled));
    std::string digits = std::to_string(n < 0 ? -n : n);
    if (static_cast<int>(digits.size()) < d + 1) {
      digits.insert(0, static_cast<std::size_t>(d + 1) - digits.size(), '0');
    }
    text = (x < 0 ? "-" : "") + digits;
    text.insert(text.size() - static_cast<std::size_t>(d), ".");
  }
  if (static_cast<int>(text.size()) > width) {
    // Cutting may drop decimals only: a text whose integer part (with its sign) or
    // exponent would be cut falls back to the scientific form instead.
    const std::size_t point = text.find('.');
    const std::size_t integerLength = point == std::string::npos ? text.size() : point;
    const bool hasExponent = text.find('E') != std::string::npos;
    if (hasExponent || static_cast<int>(integerLength) > width) return scientific();
    text.resize(static_cast<std::size_t>(width));
  }
  return padLeft(text, width);
}

std::string formatCount(int n, int width) {
  const std::string text = countText(n);
  const int length = static_cast<int>(text.size());
  if (length > width && length > 2) {
    const int keep = std::max(width - 1, 0);
    return "%" + text.substr(text.size() - static_cast<std::size_t>(keep));
  }
  if (length >= width) return text;
  return text + std::string(static_cast<std::size_t>(width - length), ' ');
}

namespace {

template <typename Real>
std::string shortestText(Real x) {
  char text[40];
  const auto result = std::to_chars(text, text + sizeof text, x);
  return std::string(text, result.ptr);
}

}  // namespace

std::string exactText(float x) { return shortestText(x); }
std::string exactText(double x) { return shortestText(x); }

std::string countText(long n) { return std::to_string(n); }

std::string trimText(const std::string& text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && isBlank(text[first])) ++first;
  while (last > first && isBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

std::string upperCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::string upperTrim(const std::string& text) { return upperCase(trimText(text)); }

float roundToStep(float x, float step) {
  if (step == 0.0f || !std::isfinite(step)) return x;
  const float q = x / step;
  const float whole = std::floor(q);
  // nearbyint takes an exact half to the even neighbour, 0: a half rounds down.
  const float fraction = std::nearbyint(q - whole);
  float result = (whole + fraction) * step;
  if (std::isfinite(result) && result != 0.0f && standardNumber(result).size() > 7) {
    const double magnitude = std::fabs(static_cast<double>(result));
    const int k = 5 - static_cast<int>(std::floor(std::log10(magnitude)));
    const double scale = std::pow(10.0, k);
    result = static_cast<float>(
        std::copysign(std::nearbyint(magnitude * scale) / scale, static_cast<double>(result)));
  }
  return result;
}

std::int64_t roundUpToBlock(std::int64_t bytes) {
  const double blocks = std::nearbyint(static_cast<double>(bytes) / 512.0 + 0.49999);
  return static_cast<std::int64_t>(blocks) * 512;
}

double numericValue(const std::string& text) {
  std::string compact;
  for (char c : text) {
    if (c != ' ' && c != '\t') compact.push_back(c);
  }
  std::size_t i = 0;
  bool negative = false;
  if (i < compact.size() && (compact[i] == '+' || compact[i] == '-')) {
    negative = compact[i] == '-';
    ++i;
  }
  std::string mantissa;
  bool anyDigit = false;
  bool nonZeroDigit = false;
  bool point = false;
  for (; i < compact.size(); ++i) {
    const char c = compact[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      anyDigit = true;
      nonZeroDigit = nonZeroDigit || c != '0';
      mantissa.push_back(c);
    } else if (c == '.' && !point) {
      point = true;
      mantissa.push_back(c);
    } else {
      break;
    }
  }
  if (!anyDigit) return 0.0;

  std::string exponent;
  bool exponentNegative = false;
  if (i < compact.size() && std::string("EeDd").find(compact[i]) != std::string::npos) {
    std::size_t j = i + 1;
    std::string sign;
    if (j < compact.size() && (compact[j] == '+' || compact[j] == '-')) {
      exponentNegative = compact[j] == '-';
      sign = compact.substr(j, 1);
      ++j;
    }
    std::string digits;
    while (j < compact.size() && std::isdigit(static_cast<unsigned char>(compact[j]))) {
      digits.push_back(compact[j++]);
    }
    if (!digits.empty()) exponent = "e" + sign + digits;
  }

  const std::string number = mantissa + exponent;
  double value = 0.0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  (void)end;
  if (error == std::errc::result_out_of_range) {
    // Only an exponent far out of range gets here: overflow or underflow by its sign.
    value = (nonZeroDigit && !exponentNegative) ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (error != std::errc()) {
    value = 0.0;
  }
  return negative ? -value : value;
}

bool isNumberText(const std::string& text) {
  std::string compact;
  for (char c : text) {
    if (c != ' ' && c != '\t') compact.push_back(c);
  }
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t i = 0;
  if (i < compact.size() && (compact[i] == '+' || compact[i] == '-')) ++i;
  bool anyDigit = false;
  bool point = false;
  for (; i < compact.size(); ++i) {
    if (digit(compact[i])) {
      anyDigit = true;
    } else if (compact[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return false;
  if (i < compact.size() && std::string("EeDd").find(compact[i]) != std::string::npos) {
    ++i;
    if (i < compact.size() && (compact[i] == '+' || compact[i] == '-')) ++i;
    while (i < compact.size() && digit(compact[i])) ++i;
  }
  return i == compact.size();
}

long roundEven(double x) {
  if (std::isnan(x)) return 0;
  const double rounded = std::nearbyint(x);
  if (rounded >= static_cast<double>(std::numeric_limits<long>::max())) {
    return std::numeric_limits<long>::max();
  }
  if (rounded <= static_cast<double>(std::numeric_limits<long>::min())) {
    return std::numeric_limits<long>::min();
  }
  return static_cast<long>(rounded);
}

}  // namespace tarvo
