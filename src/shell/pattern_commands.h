#pragma once
// The pattern: the run step (calculation, pattern sizing, plot or far-field table) and
// the pattern analysis report.
#include <optional>
#include <string>
#include <vector>

#include "farfield/field_direction.h"
#include "shell/main_menu.h"
#include "shell/result_sending.h"

namespace tarvo::shell {

// The field of the current description and currents.
farfield::FieldInputs fieldInputs(const Program& program);

// Applies frequency and units, calculates what is stale and sizes the pattern store when
// the pattern must be computed. Empty when the pattern can be produced; otherwise what
// the menu does next (after an abort, a refusal or a hand-over).
std::optional<After> preparePattern(Program& program, const std::string& command);

// preparePattern, then the pattern as `outputKind` says.
After runPatternStep(Program& program, const std::string& command);

// The lines of the far-field table, computing the pattern on the way when it is stale;
// empty after <ESC> stopped the computation.
std::optional<std::vector<std::string>> fieldTableLines(Program& program);
// How the far-field table goes out (its column heading repeats on printed pages).
ResultSending fieldTableSending(const Program& program);
// The far-field table to `outputDest`.
After showFieldTable(Program& program);

// The lines of the analysis report, analysing first when the analysis is stale
// (`PatternValid`).
std::vector<std::string> analysisLines(Program& program);
// The analysis of a computed pattern (`PatternValid`) without a word on the screen; the
// state becomes `AnalysisValid`. Nothing happens in any other state.
void analyseComputedPattern(Program& program);
// The analysis of the computed pattern (`PatternValid` or `AnalysisValid`) to `outputDest`.
After showPatternAnalysis(Program& program);
// False, after a line that says why, when the analysis resolution is below the smallest
// the AR entry takes (a value read from a file).
bool analysisResolutionUsable(Program& program);

}  // namespace tarvo::shell
