#include "cli/touchstone.h"

#include <charconv>

#include "cli/file_messages.h"

namespace tarvo::cli {

namespace {

constexpr float kInfiniteImpedance = 1e15f;

template <typename Real>
std::string number(Real value) {
  char text[40];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

}  // namespace

std::complex<double> reflectionCoefficient(float resistance, float reactance, float z0) {
  if (resistance >= kInfiniteImpedance) return 1.0;
  const std::complex<double> z(resistance, reactance);
  return (z - double(z0)) / (z + double(z0));
}

std::string touchstoneText(const std::string& title, float z0,
                           const std::vector<batch::FrequencyResult>& results) {
  std::string out = "! TARVO: reflection coefficient of source 1";
  if (!title.empty()) out += " of " + printable(title);
  out += "\n# MHZ S RI R " + number(z0) + "\n";
  for (const batch::FrequencyResult& r : results) {
    const solver::PortValues& port = r.sources.front();
    const std::complex<double> s11 = reflectionCoefficient(port.resistance, port.reactance, z0);
    out += number(r.frequencyMHz) + " " + number(s11.real()) + " " + number(s11.imag()) + "\n";
  }
  return out;
}

}  // namespace tarvo::cli
