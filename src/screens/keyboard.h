#pragma once
// Keys as texts: one character, or character 0 followed by the scan code of an extended
// key (Up 72, Down 80, Left 75, Right 77, PgUp 73, PgDn 81, Home 71, End 79, F1 59,
// F2 60, Ctrl+Left 115, Ctrl+Right 116, Ctrl+End 117, Ctrl+Home 119, Alt+letter the
// DOS Alt scan codes). Keys are returned as typed; upper-casing is the caller's job.
#include <string>

namespace tarvo::platform {

namespace keys {
inline const std::string kEnter = "\r";
inline const std::string kEscape = "\x1b";
inline const std::string kBackspace = "\b";
inline const std::string kTab = "\t";
inline std::string extended(int scanCode) { return std::string(1, '\0') + char(scanCode); }
inline const std::string kUp = extended(72);
inline const std::string kDown = extended(80);
inline const std::string kLeft = extended(75);
inline const std::string kRight = extended(77);
inline const std::string kPageUp = extended(73);
inline const std::string kPageDown = extended(81);
inline const std::string kHome = extended(71);
inline const std::string kEnd = extended(79);
inline const std::string kF1 = extended(59);
inline const std::string kF2 = extended(60);
inline const std::string kCtrlLeft = extended(115);
inline const std::string kCtrlRight = extended(116);
inline const std::string kCtrlEnd = extended(117);
inline const std::string kCtrlHome = extended(119);
inline const std::string kInsert = extended(82);
inline const std::string kDelete = extended(83);
// A typed character that code page 437 has no code for (a line entry refuses it).
inline const std::string kNoCodeCharacter = extended(0);
}  // namespace keys

// Thrown out of a keyboard wait or poll when the program must end now: the window was
// closed, the terminal got SIGHUP or SIGTERM, or a test script was finished. The shell
// catches it at the top of its loop.
struct EndRequest {
  enum class Reason { WindowClosed, Signal, ScriptEnded };
  Reason reason;
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Waits for one key and returns it (never empty).
  virtual std::string waitKey() = 0;
  // Returns a waiting key, or an empty text when none is waiting.
  virtual std::string pollKey() = 0;
  // Drops keys typed ahead.
  virtual void discardTypeAhead() = 0;
};

}  // namespace tarvo::platform
