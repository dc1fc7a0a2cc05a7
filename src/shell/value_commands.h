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

// Smallest step size and analysis resolution the prompts accept.
inline constexpr float kMinAngleStep = description::kSmallestAngleStep;

}  // namespace tarvo::shell
