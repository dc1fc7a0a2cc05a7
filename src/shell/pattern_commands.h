#pragma once
// The pattern: the run step (calculation, pattern sizing, plot or far-field table) and
// the pattern analysis report.
#include <string>

#include "farfield/field_direction.h"
#include "shell/main_menu.h"

namespace tarvo::shell {

// The field of the current description and currents.
farfield::FieldInputs fieldInputs(const Program& program);

// Applies frequency and units, calculates what is stale, sizes the pattern store when
// the pattern must be computed, and produces the pattern as `outputKind` says.
After runPatternStep(Program& program, const std::string& command);

// The far-field table to `outputDest` (the pattern is computed on the way if needed).
After showFieldTable(Program& program);

// The analysis of the computed pattern (calcState 1 or 0) to `outputDest`.
After showPatternAnalysis(Program& program);
// False, after a line that says why, when the analysis resolution is below the smallest
// the AR entry takes (a value read from a file).
bool analysisResolutionUsable(Program& program);

}  // namespace tarvo::shell
