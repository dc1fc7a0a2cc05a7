#pragma once
// Code page 437, the character set of the text screen model, and its Unicode characters.
// Codes 0-31 and 127 are the graphic symbols the PC showed for them (the screen model
// stores display characters, not control characters).
#include <cstdint>
#include <optional>
#include <string>

namespace tarvo::platform {

// The Unicode character shown for a code (code 0 shows as a blank).
char32_t cp437ToUnicode(std::uint8_t code);

// The code that shows a Unicode character, for keyboard input: printable ASCII and the
// characters of codes 128-255 (with a few look-alikes such as Greek beta for 225). The
// symbols of codes 0-31 and 127 are not mapped back, as those codes are control keys.
std::optional<std::uint8_t> unicodeToCp437(char32_t character);

// UTF-8 encoding of a Unicode character (invalid values give U+FFFD).
std::string encodeUtf8(char32_t character);

// UTF-8 text of a code's character.
std::string cp437ToUtf8(std::uint8_t code);

}  // namespace tarvo::platform
