/*
 * Repeats a value prompt until the typed number survives conversion to float, so that callers can
 * cast the result without a further range check.
 */
#include "editor/single_entry.h"

#include <cfloat>
#include <cmath>

#include "screens/keyboard.h"

namespace tarvo::editor {

bool fitsSingle(double value) { return std::isfinite(value) && std::fabs(value) <= FLT_MAX; }

ui::ValueInput promptSingle(ui::Console& console, int promptRow, const std::string& prompt,
                            const std::string& terminators, const std::string& letterCodes,
                            int check, const ui::ValueForms& forms) {
  while (true) {
    ui::ValueInput in =
        ui::promptValue(console, promptRow, prompt, terminators, letterCodes, check, forms);
    // These answers carry no number to check, so they must return before the range test, which
    // could otherwise repeat the prompt forever.
    if (in.terminator == platform::keys::kEscape || in.text.empty() || in.letter != 0) return in;
    // "Above 0" holds for the stored single too: 1E-50 would be stored as 0.
    if (fitsSingle(in.value) && (check != 1 || static_cast<float>(in.value) > 0)) return in;
  }
}

}  // namespace tarvo::editor
