#pragma once
// The service commands that begin with "*" (not shown on the menu).
#include <array>
#include <cstdint>
#include <string>

#include "shell/main_menu.h"

namespace tarvo::shell {

After closeWireCommand(Program& program);     // *C
After monitorTypeCommand(Program& program);   // *L
After memoryReportCommand(Program& program);  // *M
After zebuProgramCommand(Program& program);   // *P
After screenModeCommand(Program& program);    // *S
After timesCommand(Program& program);         // *T

// The *M figures are whole kilobytes (1024 bytes), so that the largest count, 2147483647
// bytes, ends before the next column: at most 8 characters in the 8 columns of "Stack".
inline constexpr int kMemoryTabs[6] = {1, 15, 28, 36, 49, 60};
inline constexpr const char* kMemoryUnitText = "  (in kB of 1024 bytes)";
// Row 11 of *M: the six figures at their tab positions.
std::string memoryFiguresRow(const std::array<std::int64_t, 6>& bytes);

}  // namespace tarvo::shell
