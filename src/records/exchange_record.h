#pragma once
// The fields of the 1028-byte hand-over record that the large-model program reads and
// sets; the rest of the record is the program's own (records/hand_over_record.h). Offsets
// in bytes; integers 16-bit, reals singles, little-endian.
#include <cstddef>

namespace tarvo::records::exchange {

inline constexpr int kRecordBytes = 1028;
inline constexpr int kMark = 1011;

inline constexpr std::size_t kResumeCommand = 68;      // 2 characters
inline constexpr std::size_t kZCalcSeconds = 149;      // set: the fill time
inline constexpr std::size_t kICalcSeconds = 153;      // set: the solution time
inline constexpr std::size_t kCalcState = 157;         // read; set 2 (3: matrix files only)
inline constexpr std::size_t kZebuReturn = 159;        // set 1 (carry on) or 2 (main menu)
inline constexpr std::size_t kMarkOffset = 165;        // 1011
inline constexpr std::size_t kArrayCheckZ = 167;       // read; set to the matrix written
inline constexpr std::size_t kCloseWireConst = 287;    // read
inline constexpr std::size_t kWorkingFrequency = 309;  // read, MHz

}  // namespace tarvo::records::exchange
