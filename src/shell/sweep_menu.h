#pragma once
// The frequency-sweep menu (FS): the range, the three outputs and their file names, the
// contents of the sweep file, and the checks made before it returns to the main menu.
#include <string>

#include "shell/main_menu.h"

namespace tarvo::shell {

// Bits of the sweep flags.
inline constexpr int kSweepOnBit = 0;
inline constexpr int kPatternPlotsBit = 1;
inline constexpr int kPatternTableBit = 2;
inline constexpr int kSourceDataBit = 4;
inline constexpr int kLoadDataBit = 6;
inline constexpr int kCurrentsBit = 8;
inline constexpr int kAnalysisBit = 10;
inline constexpr int kSweepFileBit = 13;
inline constexpr int kMicroSmithBit = 14;
inline constexpr int kContentBits = (1 << kPatternTableBit) | (1 << kSourceDataBit) |
                                    (1 << kLoadDataBit) | (1 << kCurrentsBit) | (1 << kAnalysisBit);

// The value a sweep-menu item shows ("FO", "START", "FL", "STEP", "PN", "SN", "FN").
std::string sweepMenuValueText(const Program& program, const std::string& item);

// Why the sweep cannot be on with these values, or "" when it can: start, stop and step
// finite and above 0, and at most the largest frequency count.
std::string sweepRangeRefusal(const SweepSettings& sweep);

After sweepMenuCommand(Program& program);

}  // namespace tarvo::shell
