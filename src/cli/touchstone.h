#pragma once
// Touchstone 1.1 one-port data: the option line "# MHZ S RI R z0", then per frequency the
// frequency and the real and imaginary part of the reflection coefficient of source 1
// referred to z0.
#include <complex>
#include <optional>
#include <string>
#include <vector>

#include "batch/frequency_run.h"

namespace tarvo::cli {

// (Z - z0) / (Z + z0) of R + jX; 1 for the tables' "infinite" impedance.
std::complex<double> reflectionCoefficient(float resistance, float reactance, float z0);

// The first frequency whose reflection coefficient is infinite (source 1's impedance is
// -z0 + j0, possible with a negative resistance): Touchstone data cannot hold it.
std::optional<float> infiniteReflectionAt(float z0,
                                          const std::vector<batch::FrequencyResult>& results);

// The file's text (LF line ends), comment lines first; every result must hold source 1.
std::string touchstoneText(const std::string& title, float z0,
                           const std::vector<batch::FrequencyResult>& results);

}  // namespace tarvo::cli
