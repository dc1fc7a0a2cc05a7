#pragma once
// Translation of what terminals and SDL deliver into the DOS key texts of keyboard.h.
// Pure functions, so the tables can be checked without a terminal or a window.
#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo::platform {

// The DOS Alt scan code of a letter key ('a'-'z' or 'A'-'Z'): Alt+Q 16 ... Alt+M 50;
// 0 for anything else.
int altScanCode(char letter);

// How long the terminal backend waits after an unfinished escape sequence before it
// takes what it has (a lone ESC is the Escape key).
inline constexpr int kEscapeTimeoutMilliseconds = 50;

struct ParsedTerminalInput {
  std::vector<std::string> keys;  // DOS key texts, in order
  std::size_t consumed = 0;       // bytes used; the rest starts an unfinished sequence
};

// Parses the bytes a terminal has sent so far. Without `timeoutExpired`, an unfinished
// escape sequence or UTF-8 character at the end is left unconsumed for the next call;
// with it, a lone ESC becomes the Escape key and any other unfinished sequence is
// dropped. Escape sequences of keys the program does not know are dropped whole, never
// passed on as stray letters. UTF-8 characters become their code page 437 codes, or
// keys::kNoCodeCharacter when the code page has none.
ParsedTerminalInput parseTerminalInput(std::string_view bytes, bool timeoutExpired);

// The DOS key of an SDL key press, or none when the key gives nothing by itself
// (printable characters come as text input instead). `modifiers` is the SDL_Keymod
// state including NumLock.
std::optional<std::string> translateSdlKey(SDL_Keycode key, SDL_Scancode scancode,
                                           std::uint16_t modifiers);

// Text input is dropped while Ctrl or Alt is held: those presses already gave their
// key through translateSdlKey.
bool acceptsTextInput(std::uint16_t modifiers);

// The keys of an SDL text-input event (UTF-8): one key per character, its code page 437
// code or keys::kNoCodeCharacter.
std::vector<std::string> translateTextInput(std::string_view utf8);

}  // namespace tarvo::platform
