/*
 * Turns the arguments after "run" into a RunOptions, or into a usage error at the first thing
 * found wrong. parseRunOptions walks the arguments once: it separates operands from options, looks
 * each long name up in kOptions to learn whether it takes a value, and hands name and value to
 * apply, which checks the value and stores it. Rules that involve several options wait until the
 * walk is over, so they hold in whatever order the options were given. parseFrequencies does the
 * same for the text of --freq, and refuses a sweep that is too long.
 */
#include "cli/run_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "description/sweep_frequencies.h"

namespace tarvo::cli {

namespace {

// A decimal number, the whole text (no blanks, no "inf", "nan" or hex), finite.
std::optional<float> decimal(const std::string& text) {
  if (text.empty()) return std::nullopt;
  float value = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
  // from_chars stops at the first character it cannot use, so "14MHz" converts but leaves ptr
  // short of the end and is refused. It also reads "inf" and "nan", which isfinite turns away, and
  // "1e99" sets ec because a single cannot hold it.
  if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Zero fails like a negative number, and both come back as nullopt, just as text that is no number
// does; callers give one message for all three.
std::optional<float> positive(const std::string& text) {
  const auto value = decimal(text);
  if (!value || !(*value > 0)) return std::nullopt;
  return value;
}

// The decimal places a number's text gives: the digits after its point, less its
// exponent ("0.05" 2, "14" 0, "1.5e-3" 4, "2.5e3" 0). At most 15: a double holds no more.
int decimalPlaces(const std::string& text) {
  // Without an exponent this is npos, and substr(0, npos) then takes the whole text as the
  // mantissa.
  const std::size_t exponentAt = text.find_first_of("eE");
  const std::string mantissa = text.substr(0, exponentAt);
  const std::size_t point = mantissa.find('.');
  int places = point == std::string::npos ? 0 : int(mantissa.size() - point - 1);
  if (exponentAt != std::string::npos) {
    int exponent = 0;
    const char* first = text.data() + exponentAt + 1;
    // from_chars accepts a minus sign but no plus, so the plus of "2.5e+3" has to be stepped over
    // or the exponent would stay 0.
    if (*first == '+') ++first;
    std::from_chars(first, text.data() + text.size(), exponent);
    // A negative exponent adds places: "1.5e-3" has 1 digit after the point, and 1 - (-3) = 4. The
    // clamp keeps the subtraction within int for exponents near its limits.
    places -= std::clamp(exponent, -400, 400);
  }
  // "2.5e3" arrives here as 1 - 3 = -2 and becomes 0: a whole number is not rounded to hundreds.
  return std::clamp(places, 0, 15);
}

// The k-th frequency of a range: start + k x step in double, rounded to the decimals the
// user gave, so 14:14.35:0.05 gives 14.15 and not the sum of three single additions.
float rangeFrequency(double start, double step, int k, int places) {
  // With 14:14.35:0.05 there are 2 places, so scale is 100; for k = 3 the sum near 14.15 becomes
  // 1415 and then 14.15. Each k starts again from START, so rounding errors do not pile up along
  // the sweep.
  const double scale = std::pow(10.0, places);
  const double value = start + double(k) * step;
  const double rounded = std::nearbyint(value * scale) / scale;
  return static_cast<float>(std::isfinite(rounded) ? rounded : value);
}

// Empty parts are kept: "14,,15" gives "14", "" and "15", and the caller then refuses the empty
// one. There is at least one part, even for an empty text.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    // On the last part `at` is npos; the length is then larger than what remains, and substr cuts
    // it off at the end of the text.
    parts.push_back(text.substr(start, at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

// Sets the message and gives the empty list in one expression, so parseFrequencies can return it
// directly.
std::vector<float> refuse(std::string& error, std::string reason) {
  error = std::move(reason);
  return {};
}

// OptionalValue is taken only after "=": in "--csv out" the word "out" is an operand, not the
// prefix. Value also accepts the next argument.
enum class Takes { Nothing, Value, OptionalValue };

struct OptionSpec {
  const char* name;
  Takes takes;
};

// parseRunOptions finds names here and apply acts on them, so a new option needs an entry in this
// table and a branch in apply; with the entry alone it would be accepted and do nothing.
constexpr OptionSpec kOptions[] = {
    {"loads", Takes::Nothing},     {"currents", Takes::Nothing},
    {"pattern", Takes::Nothing},   {"analysis", Takes::Nothing},
    {"csv", Takes::OptionalValue}, {"json", Takes::Nothing},
    {"freq", Takes::Value},        {"s1p", Takes::Value},
    {"z0", Takes::Value},          {"jobs", Takes::Value},
    {"help", Takes::Nothing},      {"convergence", Takes::OptionalValue},
    {"plot", Takes::Value},        {"plot-file", Takes::Value},
    {"plot-size", Takes::Value},   {"plot-grid", Takes::Value},
};

// Applies one option; the usage error or "".
std::string apply(const std::string& name, const std::optional<std::string>& value, RunOptions& o) {
  // Options entered as Takes::Value in kOptions are read below through *value without a test: the
  // caller must have supplied one.
  const std::string shown = "'" + value.value_or("") + "' for --" + name;
  if (name == "loads") o.tables.loads = true;
  if (name == "currents") o.tables.currents = true;
  if (name == "pattern") o.tables.pattern = true;
  if (name == "analysis") o.tables.analysis = true;
  if (name == "help") o.help = true;
  if (name == "json") o.format = RunFormat::Json;
  if (name == "csv") {
    o.format = RunFormat::Csv;
    o.csvPrefix = value.value_or("");
    // "--csv=" is an error, while a plain "--csv" has no value at all and leaves the prefix empty,
    // which means standard output.
    if (value && value->empty()) return "empty file prefix for --csv";
    if (o.csvPrefix == "-") o.csvPrefix.clear();  // standard output
  }
  if (name == "freq") {
    std::string error;
    o.frequencies = parseFrequencies(*value, error);
    if (!error.empty()) return "invalid argument " + shown + ": " + error;
  }
  if (name == "s1p") {
    if (value->empty()) return "empty file name for --s1p";
    o.s1pPath = *value;
  }
  if (name == "z0") {
    const auto z0 = positive(*value);
    if (!z0) return "invalid argument " + shown + ": a reference impedance above 0 ohms";
    o.z0 = *z0;
  }
  if (name == "convergence") {
    o.convergence = true;
    if (value) {
      const auto percent = positive(*value);
      if (!percent) return "invalid argument " + shown + ": a percentage above 0";
      o.convergencePercent = *percent;
    }
  }
  if (name == "plot") {
    // Repeated --plot options add up, and a kind named twice is kept once at its first place:
    // "swr,gain,swr" gives swr, gain. Other options given twice simply keep the later value.
    for (const std::string& kind : split(*value, ',')) {
      if (!validPlotKind(kind)) {
        return "invalid argument " + shown +
               ": each KIND is one of pattern, swr, impedance, gain, smith";
      }
      std::vector<std::string>& kinds = o.charts.kinds;
      if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
    }
  }
  if (name == "plot-file") {
    if (value->empty()) return "empty file name for --plot-file";
    o.charts.path = *value;
  }
  if (name == "plot-size") {
    if (!parsePlotSize(*value, o.charts.width, o.charts.height))
      return "invalid argument " + shown + ": WIDTHxHEIGHT, each from 1 to 16384";
  }
  if (name == "plot-grid") {
    if (*value != "arrl" && *value != "linear")
      return "invalid argument " + shown + ": arrl or linear";
    o.charts.gridStyle = *value == "arrl" ? charts::GridStyle::Arrl : charts::GridStyle::LinearDb;
  }
  if (name == "jobs") {
    int jobs = 0;
    const char* end = value->data() + value->size();
    const auto result = std::from_chars(value->data(), end, jobs);
    // "0", "-2" and "4x" are all refused. The 0 that stands for all cores is therefore the default
    // and cannot be typed.
    if (result.ec != std::errc() || result.ptr != end || jobs < 1) {
      return "invalid argument " + shown + ": a whole number of at least 1";
    }
    o.jobs = jobs;
  }
  return {};
}

}  // namespace

std::vector<float> parseFrequencies(const std::string& text, std::string& error) {
  error.clear();
  const std::vector<std::string> range = split(text, ':');
  if (range.size() == 3) {
    auto start = positive(range[0]), stop = positive(range[1]), step = positive(range[2]);
    if (!start || !stop || !step)
      return refuse(error, "START, STOP and STEP must be numbers above 0");
    // The texts are exchanged together with the numbers, because the start is read again from its
    // text below: 14.35:14:0.05 must begin at 14.
    std::string startText = range[0], stopText = range[1];
    if (*start > *stop) {
      std::swap(start, stop);
      std::swap(startText, stopText);
    }
    // Counted in single precision as the interactive sweep counts.
    const int count = description::sweepFrequencyCount(*start, *stop, *step);
    // Tested before the list is built, so a tiny STEP cannot fill memory first.
    if (count > description::kMaxSweepFrequencies) {
      return refuse(error, "more than " + std::to_string(description::kMaxSweepFrequencies) +
                               " frequencies: choose a larger STEP");
    }
    const int places =
        std::max({decimalPlaces(startText), decimalPlaces(stopText), decimalPlaces(range[2])});
    // Read again in double: 0.05 taken from a single would carry its error, multiplied by k, into
    // the later frequencies. These calls need no check, since positive() has already accepted the
    // same texts.
    double startValue = 0, stepValue = 0;
    std::from_chars(startText.data(), startText.data() + startText.size(), startValue);
    std::from_chars(range[2].data(), range[2].data() + range[2].size(), stepValue);
    std::vector<float> frequencies;
    for (int k = 0; k < count; ++k)
      frequencies.push_back(rangeFrequency(startValue, stepValue, k, places));
    return frequencies;
  }
  // One part means no colon, hence a list; two parts, as in "14:15", or more than three are
  // neither form.
  if (range.size() != 1) return refuse(error, "expected START:STOP:STEP or a list F1,F2,...");
  // The list keeps the user's order and repeats; only --s1p asks for more, and parseRunOptions
  // checks that.
  std::vector<float> frequencies;
  for (const std::string& item : split(text, ',')) {
    const auto frequency = positive(item);
    if (!frequency) return refuse(error, "every frequency must be a number above 0");
    frequencies.push_back(*frequency);
  }
  if (frequencies.size() > std::size_t(description::kMaxSweepFrequencies)) {
    return refuse(
        error, "more than " + std::to_string(description::kMaxSweepFrequencies) + " frequencies");
  }
  return frequencies;
}

ParsedRunOptions parseRunOptions(const std::vector<std::string>& arguments) {
  ParsedRunOptions parsed;
  RunOptions& o = parsed.options;
  std::vector<std::string> operands;
  bool optionsEnded = false;
  bool csv = false, json = false;
  // Returns a copy of `parsed` with the message set. The options read so far are still in it, so
  // usageError has to be looked at before they are used.
  const auto fail = [&parsed](std::string message) {
    parsed.usageError = std::move(message);
    return parsed;
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    // A lone "-" is an operand, not an option. Testing for an empty argument before a[0] sends it
    // to the operands too.
    if (optionsEnded || a == "-" || a.empty() || a[0] != '-') {
      operands.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    if (a.rfind("--", 0) != 0) {
      // Short options: only -j N.
      if (a[1] != 'j') return fail("invalid option -- '" + a.substr(1, 1) + "'");
      // "-j4" carries its value; for "-j 4" the next argument is taken and the index moved on, so
      // that it is not read again as an operand.
      std::string value = a.substr(2);
      if (value.empty()) {
        if (i + 1 >= arguments.size()) return fail("option requires an argument -- 'j'");
        value = arguments[++i];
      }
      if (std::string error = apply("jobs", value, o); !error.empty()) return fail(error);
      continue;
    }
    const std::size_t equals = a.find('=');
    // For "--freq=14" the "=" is at 6, so the name is the 4 characters from 2 on. Later "=" signs
    // belong to the value.
    const std::string name =
        a.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    const OptionSpec* spec = nullptr;
    // Names must match in full: an abbreviation such as "--conv" is unrecognized.
    for (const OptionSpec& option : kOptions) {
      if (name == option.name) spec = &option;
    }
    if (!spec) return fail("unrecognized option '" + a.substr(0, equals) + "'");
    std::optional<std::string> value;
    if (equals != std::string::npos) {
      if (spec->takes == Takes::Nothing)
        return fail("option '--" + name + "' doesn't allow an argument");
      value = a.substr(equals + 1);
    } else if (spec->takes == Takes::Value) {
      if (i + 1 >= arguments.size()) return fail("option '--" + name + "' requires an argument");
      value = arguments[++i];
    }
    // Noted apart from o.format, which keeps only the later of the two and could not show that
    // both were given.
    if (name == "csv") csv = true;
    if (name == "json") json = true;
    if (std::string error = apply(name, value, o); !error.empty()) return fail(error);
  }
  // Help needs no antenna, so it goes out before the operand checks. A bad option on the same line
  // has already failed in the loop, though.
  if (o.help) return parsed;
  if (csv && json) return fail("--csv and --json cannot be used together");
  if (operands.empty()) return fail("missing operand");
  if (operands.size() > 1) return fail("extra operand '" + operands[1] + "'");
  o.antennaPath = operands[0];
  // The source table is always there and counts 1, and each flag adds 0 or 1: --loads --currents
  // gives 3.
  const int tables = 1 + o.tables.loads + o.tables.currents + o.tables.pattern + o.tables.analysis;
  if (o.convergence && (tables > 1 || !o.s1pPath.empty())) {
    return fail("--convergence reports the source impedances only: no other table or --s1p");
  }
  // Comparing the two emptiness tests catches either option given without the other.
  if (o.charts.kinds.empty() != o.charts.path.empty())
    return fail("--plot and --plot-file go together");
  if (!o.charts.path.empty() && !plotFileFormatKnown(o.charts.path))
    return fail("--plot-file must end in .svg, .pdf or .png");
  if (o.convergence && !o.charts.kinds.empty()) return fail("--convergence draws no charts");
  // A prefix of "-" was cleared in apply, so "--csv=- --loads" is refused here like "--csv
  // --loads".
  if (o.format == RunFormat::Csv && o.csvPrefix.empty() && tables > 1) {
    return fail("several tables need a file each: give --csv=PREFIX");
  }
  // Touchstone data lines run in increasing frequency; a reader takes a step back as the
  // start of other data.
  for (std::size_t k = 1; k < o.frequencies.size() && !o.s1pPath.empty(); ++k) {
    // Written so that equal neighbours fail too: 14,14 is refused as well as 15,14. An empty or
    // single-entry list passes.
    if (!(o.frequencies[k] > o.frequencies[k - 1])) {
      return fail("--s1p needs each frequency once, in increasing order");
    }
  }
  return parsed;
}

}  // namespace tarvo::cli
