#pragma once
// Which graphics mode the program uses: the first of 12, 9, 3 and 2 the display can set,
// or 0 (tables only) with a notice.
#include "screens/graphics.h"
#include "ui/console.h"

namespace tarvo::plot {

// Returns the mode; shows the "unable to run a graphics plot" notice when none works
// (worded for TraceView when `traceView`).
int detectGraphicsAdapter(ui::Console& console, platform::Graphics& graphics, bool traceView);

}  // namespace tarvo::plot
