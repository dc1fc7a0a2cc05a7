/*
 * Turns the source 1 impedance of each frequency result into a reflection coefficient and prints
 * these as one-port data lines. touchstoneText does not test for infinite values, so
 * infiniteReflectionAt has to be asked first with the same z0 and results; both go through
 * reflectionCoefficient and therefore agree.
 */
#include "cli/touchstone.h"

#include <cmath>

#include "cli/file_messages.h"
#include "description/number_text.h"

namespace tarvo::cli {

namespace {

constexpr float kInfiniteImpedance = 1e15f;

}  // namespace

std::complex<double> reflectionCoefficient(float resistance, float reactance, float z0) {
  // Decided before the division, so the tables' huge value gives exactly 1 whatever the reactance
  // holds. An ordinary 25 + j0 ohms against z0 = 75 goes on to -50 / 100 = -0.5.
  if (resistance >= kInfiniteImpedance) return 1.0;
  const std::complex<double> z(resistance, reactance);
  return (z - double(z0)) / (z + double(z0));
}

std::optional<float> infiniteReflectionAt(float z0,
                                          const std::vector<batch::FrequencyResult>& results) {
  for (const batch::FrequencyResult& r : results) {
    const solver::PortValues& port = r.sources.front();
    const std::complex<double> s11 = reflectionCoefficient(port.resistance, port.reactance, z0);
    if (!std::isfinite(s11.real()) || !std::isfinite(s11.imag())) return r.frequencyMHz;
  }
  return std::nullopt;
}

namespace {

// A value computed in double from single-precision results carries the single's digits:
// its shortest single text (the double's when it does not fit a single).
std::string carriedText(double value) {
  const float single = static_cast<float>(value);
  if (!std::isfinite(single)) return exactText(value);
  // Negative zero also equals 0 here, so it is handed on as plain 0.
  return exactText(single == 0 ? 0.0f : single);
}

}  // namespace

std::string touchstoneText(const std::string& title, float z0,
                           const std::vector<batch::FrequencyResult>& results) {
  std::string out = "! TARVO: reflection coefficient of source 1";
  if (!title.empty()) out += " of " + printable(title);
  out += "\n# MHZ S RI R " + exactText(z0) + "\n";
  for (const batch::FrequencyResult& r : results) {
    const solver::PortValues& port = r.sources.front();
    const std::complex<double> s11 = reflectionCoefficient(port.resistance, port.reactance, z0);
    out += exactText(r.frequencyMHz) + " " + carriedText(s11.real()) + " " +
           carriedText(s11.imag()) + "\n";
  }
  return out;
}

}  // namespace tarvo::cli
