#pragma once
// Five check marks in a column (rows 17-21, column 58), moved with the arrows and toggled
// with the space bar; item i is bit 2*i of the mask.
#include <functional>

#include "ui/console.h"

namespace tarvo::ui {

// `redraw` is called after every key (the caller's status screen).
void selectChecklist(Console& console, int& mask, const std::function<void()>& redraw);

}  // namespace tarvo::ui
