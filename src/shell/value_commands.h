#pragma once
// The main-menu commands that change one value of the description.
#include "shell/main_menu.h"

namespace tarvo::shell {

After editTitle(Program& program);
After editFrequency(Program& program);
After editUnits(Program& program);
After editWireLoss(Program& program);
After editGroundType(Program& program);
After togglePlotType(Program& program);
After editFixedAngle(Program& program);
After editRange(Program& program);
After editStepSize(Program& program);
After editSwrZ0(Program& program);
After editAnalysisResolution(Program& program);
After editReference(Program& program);
After editOuterRing(Program& program);
After toggleFields(Program& program);

// Smallest step size and analysis resolution: a full circle then has at most 32766
// pattern points, and the analysis loops end.
inline constexpr float kMinAngleStep = description::kSmallestAngleStep;
// The bound is shown rounded up, so that the step it names is taken (0.0109873 is below it).
inline constexpr const char* kAngleStepBoundText =
    "The step must be at least 0.0109874 deg. (360/32765; at most 32766 points).";

}  // namespace tarvo::shell
