#pragma once
// The report of `tarvo run --convergence`: per frequency and source the impedance as
// given and with the segments doubled, the relative change, the change in maximum gain,
// and the verdict line, as text, CSV or JSON.
#include <string>
#include <vector>

#include "batch/segmentation_check.h"

namespace tarvo::cli {

// "converged within X %" or "not converged: Y % change".
std::string convergenceVerdict(const batch::ConvergenceReport& report);

std::string convergenceText(const batch::ConvergenceReport& report);
std::string convergenceCsv(const batch::ConvergenceReport& report);
std::string convergenceJson(const std::string& title, const batch::ConvergenceReport& report,
                            const std::vector<std::string>& notes);

}  // namespace tarvo::cli
