#pragma once
// The variants of the press-any-key line ("----- Press any key to ... -----"), named by
// where the key leads. The variant also tells the caller where to go next; the message
// screen takes and returns it as this number.

namespace tarvo::ui::key_prompt {

inline constexpr int kContinue = 1;              // "continue"
inline constexpr int kEndProgram = 2;            // "end program"
inline constexpr int kReturnToMainMenu = 3;      // "return to the main menu"
inline constexpr int kReturnToWiresMenu = 4;     // "return to the wires menu"
inline constexpr int kGoToSourcesMenu = 5;       // "go to the sources menu"
inline constexpr int kGoToLoadsMenu = 6;         // "go to the loads menu"
inline constexpr int kGoToMediaMenu = 7;         // "go to the media menu"
inline constexpr int kGoToMainMenu = 8;          // "go to the main menu"
inline constexpr int kReturnToOptionsMenu = 9;   // "return to the options menu"
inline constexpr int kReturnToPlotScreen = 10;   // "return to the plot screen"
inline constexpr int kGoToWiresMenu = 11;        // "go to the wires menu"
inline constexpr int kReturnToAntennaView = 12;  // "return to Antenna View"

}  // namespace tarvo::ui::key_prompt
