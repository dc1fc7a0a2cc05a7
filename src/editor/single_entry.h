#pragma once
// Value prompts whose answers are stored in single-precision fields.
#include <string>

#include "ui/console.h"
#include "ui/input.h"

namespace tarvo::editor {

// True when a typed value can be stored as a single without becoming infinite.
bool fitsSingle(double value);

// promptValue, asked again while a typed number does not fit a single (1E300) or, with
// check 1, is not above 0 as a single (1E-50); letter codes, empty entries and ESC come
// back as promptValue gives them.
ui::ValueInput promptSingle(ui::Console& console, int promptRow, const std::string& prompt,
                            const std::string& terminators, const std::string& letterCodes,
                            int check, const ui::ValueForms& forms = {});

}  // namespace tarvo::editor
