#pragma once
// The frequency sweep (<RET> while it is on): at each frequency the calculation, the
// pattern when an output needs it (the plot, or the table without graphics), the step's
// pattern-plot trace file, the chosen tables appended to the sweep file, and the
// MicroSmith data. <ESC> during a calculation or a pattern computation, or a file that
// cannot be written, ends the sweep at the design frequency.
#include "shell/main_menu.h"

namespace tarvo::shell {

After runSweep(Program& program);

// A sweep step handed to the large-model program whose run was stopped: the sweep ends
// there as after <ESC>, at the design frequency with its .DAT file closed.
void endInterruptedSweep(Program& program);

}  // namespace tarvo::shell
