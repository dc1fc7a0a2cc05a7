#include "screens/key_translation.h"

#include <array>

#include "platform/cp437.h"
#include "screens/keyboard.h"

namespace tarvo::platform {

namespace {

constexpr char kEsc = '\x1b';

// ---------------------------------------------------------------------------------
// DOS codes of the extended keys, by the modifier held.

struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
  bool other = false;  // a modifier DOS has no codes for (meta, super)
};

enum class Navigation { Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete };

struct ExtendedCodes {
  int plain, ctrl, alt;
};

// Shift gives the plain codes (as on the PC with NumLock off).
constexpr std::array<ExtendedCodes, 10> kNavigationCodes = {{
    {72, 141, 152},  // Up
    {80, 145, 160},  // Down
    {75, 115, 155},  // Left
    {77, 116, 157},  // Right
    {71, 119, 151},  // Home
    {79, 117, 159},  // End
    {73, 132, 153},  // PgUp
    {81, 118, 161},  // PgDn
    {82, 146, 162},  // Insert
    {83, 147, 163},  // Delete
}};

std::optional<std::string> navigationKey(Navigation key, Modifiers mods) {
  if (mods.other || (mods.ctrl && mods.alt)) return std::nullopt;
  const ExtendedCodes& codes = kNavigationCodes[static_cast<int>(key)];
  if (mods.ctrl) return keys::extended(codes.ctrl);
  if (mods.alt) return keys::extended(codes.alt);
  return keys::extended(codes.plain);
}

// F1-F12 (number 1-12).
std::optional<std::string> functionKey(int number, Modifiers mods) {
  if (number < 1 || number > 12) return std::nullopt;
  int held = int(mods.shift) + int(mods.ctrl) + int(mods.alt);
  if (mods.other || held > 1) return std::nullopt;
  int index = number - 1;
  if (number <= 10) {
    if (mods.shift) return keys::extended(84 + index);
    if (mods.ctrl) return keys::extended(94 + index);
    if (mods.alt) return keys::extended(104 + index);
    return keys::extended(59 + index);
  }
  int high = number - 11;  // F11, F12
  if (mods.shift) return keys::extended(135 + high);
  if (mods.ctrl) return keys::extended(137 + high);
  if (mods.alt) return keys::extended(139 + high);
  return keys::extended(133 + high);
}

const std::string kShiftTab = keys::extended(15);

// DOS Alt+1 ... Alt+9, Alt+0.
std::string altDigitKey(char digit) {
  return keys::extended(digit == '0' ? 129 : 120 + (digit - '1'));
}

// ---------------------------------------------------------------------------------
// UTF-8

// Length of a UTF-8 sequence from its first byte; 0 when the byte cannot start one.
std::size_t utf8Length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

char32_t decodeUtf8(std::string_view bytes) {
  auto lead = static_cast<unsigned char>(bytes[0]);
  char32_t value = bytes.size() == 2   ? (lead & 0x1F)
                   : bytes.size() == 3 ? (lead & 0x0F)
                                       : (lead & 0x07);
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    value = (value << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
  }
  return value;
}

// The key of a decoded non-ASCII character: its code page 437 code, or the key of a
// character without a code (so that an entry can refuse it audibly).
std::optional<std::string> keyOfCharacter(char32_t character) {
  if (character < 0x80) return std::nullopt;  // overlong forms of ASCII
  if (auto code = unicodeToCp437(character)) return std::string(1, static_cast<char>(*code));
  return keys::kNoCodeCharacter;
}

// ---------------------------------------------------------------------------------
// Terminal escape sequences

// One step of the parser over the front of the input.
struct Token {
  enum class Kind { Key, Dropped, NeedMore } kind;
  std::size_t length = 0;
  std::string key;
};

Token keyToken(std::string key, std::size_t length) {
  return {Token::Kind::Key, length, std::move(key)};
}
Token droppedToken(std::size_t length) { return {Token::Kind::Dropped, length, {}}; }
Token needMoreToken() { return {Token::Kind::NeedMore, 0, {}}; }
Token optionalKeyToken(const std::optional<std::string>& key, std::size_t length) {
  return key ? keyToken(*key, length) : droppedToken(length);
}

// An unfinished sequence: wait for more, or drop it all once the timeout has expired.
Token unfinished(std::string_view in, bool timeoutExpired) {
  return timeoutExpired ? droppedToken(in.size()) : needMoreToken();
}

// Sequences longer than this without an end are garbage.
constexpr std::size_t kLongestSequence = 32;

// The xterm modifier parameter: 1 + (shift 1, alt 2, ctrl 4, meta 8).
Modifiers modifiersFromParameter(int parameter) {
  Modifiers mods;
  if (parameter < 1) return mods;
  int bits = parameter - 1;
  mods.shift = (bits & 1) != 0;
  mods.alt = (bits & 2) != 0;
  mods.ctrl = (bits & 4) != 0;
  mods.other = (bits & ~7) != 0;
  return mods;
}

// Numbers of a parameter text "1;5": an empty field is -1 (default). Sub-parameters
// after ":" are ignored.
std::vector<int> parameterNumbers(std::string_view text) {
  std::vector<int> numbers;
  int value = -1;
  bool inSubParameter = false;
  for (char c : text) {
    if (c == ';') {
      numbers.push_back(value);
      value = -1;
      inSubParameter = false;
    } else if (c == ':') {
      inSubParameter = true;
    } else if (c >= '0' && c <= '9' && !inSubParameter) {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      if (value > 9999) value = 9999;
    }
  }
  numbers.push_back(value);
  return numbers;
}

std::optional<std::string> navigationFromLetter(char final, Modifiers mods) {
  switch (final) {
    case 'A': return navigationKey(Navigation::Up, mods);
    case 'B': return navigationKey(Navigation::Down, mods);
    case 'C': return navigationKey(Navigation::Right, mods);
    case 'D': return navigationKey(Navigation::Left, mods);
    case 'H': return navigationKey(Navigation::Home, mods);
    case 'F': return navigationKey(Navigation::End, mods);
    default: return std::nullopt;
  }
}

// "ESC [ n ~" keys (also rxvt's "^", "$" and "@" endings).
std::optional<std::string> tildeKey(int number, Modifiers mods) {
  switch (number) {
    case 1:
    case 7: return navigationKey(Navigation::Home, mods);
    case 4:
    case 8: return navigationKey(Navigation::End, mods);
    case 2: return navigationKey(Navigation::Insert, mods);
    case 3: return navigationKey(Navigation::Delete, mods);
    case 5: return navigationKey(Navigation::PageUp, mods);
    case 6: return navigationKey(Navigation::PageDown, mods);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return functionKey(number - 10, mods);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return functionKey(number - 11, mods);
    case 23:
    case 24: return functionKey(number - 12, mods);
    default: return std::nullopt;
  }
}

std::optional<std::string> csiKey(std::string_view parameters, char final) {
  if (!parameters.empty() && (parameters[0] == '<' || parameters[0] == '=' ||
                              parameters[0] == '>' || parameters[0] == '?')) {
    return std::nullopt;  // private sequences (reports, mouse), not keys
  }
  std::vector<int> numbers = parameterNumbers(parameters);
  int first = numbers[0];
  Modifiers mods = numbers.size() > 1 ? modifiersFromParameter(numbers[1]) : Modifiers{};
  if (numbers.size() > 2) return std::nullopt;
  switch (final) {
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'H':
    case 'F':
      if (first > 1) return std::nullopt;
      return navigationFromLetter(final, mods);
    case 'a':
    case 'b':
    case 'c':
    case 'd':  // rxvt: Shift+arrow
      if (numbers.size() > 1 || first >= 0) return std::nullopt;
      return navigationFromLetter(static_cast<char>(final - 'a' + 'A'), Modifiers{true});
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      if (first > 1) return std::nullopt;
      return functionKey(final - 'P' + 1, mods);
    case 'Z':
      if (numbers.size() > 1 || first >= 0) return std::nullopt;
      return kShiftTab;
    case '~': return tildeKey(first, mods);
    case '^':  // rxvt: Ctrl
      if (numbers.size() > 1) return std::nullopt;
      return tildeKey(first, Modifiers{false, false, true});
    case '$':  // rxvt: Shift
      if (numbers.size() > 1) return std::nullopt;
      return tildeKey(first, Modifiers{true});
    case '@':  // rxvt: Ctrl+Shift
      if (numbers.size() > 1) return std::nullopt;
      return tildeKey(first, Modifiers{true, false, true});
    default: return std::nullopt;
  }
}

// After "ESC [".
Token parseCsi(std::string_view in, bool timeoutExpired) {
  std::size_t i = 2;
  if (i == in.size()) return unfinished(in, timeoutExpired);
  if (in[i] == '[') {  // the Linux console's F1-F5: ESC [ [ A ... E
    if (i + 1 == in.size()) return unfinished(in, timeoutExpired);
    char final = in[i + 1];
    if (final >= 'A' && final <= 'E') return keyToken(*functionKey(final - 'A' + 1, {}), 4);
    return droppedToken(in[i + 1] == kEsc ? 3 : 4);
  }
  std::size_t parametersStart = i;
  while (i < in.size() && in[i] >= 0x30 && in[i] <= 0x3F) ++i;
  std::size_t parametersEnd = i;
  bool intermediates = false;
  while (i < in.size() && in[i] >= 0x20 && in[i] <= 0x2F && in[i] != '$') {
    ++i;
    intermediates = true;
  }
  if (i == in.size()) {
    if (in.size() > kLongestSequence) return droppedToken(in.size());
    return unfinished(in, timeoutExpired);
  }
  char final = in[i];
  if (!((final >= 0x40 && final <= 0x7E) || final == '$')) {
    return droppedToken(i);  // broken sequence: drop it, go on at the byte that broke it
  }
  if (intermediates) return droppedToken(i + 1);
  std::string_view parameters = in.substr(parametersStart, parametersEnd - parametersStart);
  return optionalKeyToken(csiKey(parameters, final), i + 1);
}

std::optional<std::string> ss3Key(std::string_view parameters, char final) {
  std::vector<int> numbers = parameterNumbers(parameters);
  Modifiers mods = modifiersFromParameter(numbers.back());
  switch (final) {
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'H':
    case 'F': return navigationFromLetter(final, mods);
    case 'P':
    case 'Q':
    case 'R':
    case 'S': return functionKey(final - 'P' + 1, mods);
    case 'a': return navigationKey(Navigation::Up, Modifiers{false, false, true});  // rxvt Ctrl
    case 'b': return navigationKey(Navigation::Down, Modifiers{false, false, true});
    case 'c': return navigationKey(Navigation::Right, Modifiers{false, false, true});
    case 'd': return navigationKey(Navigation::Left, Modifiers{false, false, true});
    case 'M': return keys::kEnter;  // keypad Enter in application mode
    default: break;
  }
  // The rest of the application keypad: "*+,-./" and digits.
  static constexpr std::string_view kKeypad = "*+,-./0123456789";
  if (final >= 'j' && final <= 'y') return std::string(1, kKeypad[final - 'j']);
  return std::nullopt;
}

// After "ESC O".
Token parseSs3(std::string_view in, bool timeoutExpired) {
  std::size_t i = 2;
  if (i == in.size()) {
    // Nothing followed within the timeout: it was Alt+Shift+O.
    return timeoutExpired ? keyToken(keys::extended(altScanCode('O')), 2) : needMoreToken();
  }
  std::size_t parametersStart = i;
  while (i < in.size() && ((in[i] >= '0' && in[i] <= '9') || in[i] == ';')) ++i;
  if (i == in.size()) {
    if (in.size() > kLongestSequence) return droppedToken(in.size());
    return unfinished(in, timeoutExpired);
  }
  char final = in[i];
  if (final < 0x40 || final > 0x7E) return droppedToken(i);
  return optionalKeyToken(ss3Key(in.substr(parametersStart, i - parametersStart), final), i + 1);
}

// After ESC.
Token parseEscape(std::string_view in, bool timeoutExpired) {
  if (in.size() == 1) return timeoutExpired ? keyToken(keys::kEscape, 1) : needMoreToken();
  char next = in[1];
  if (next == '[') return parseCsi(in, timeoutExpired);
  if (next == 'O') return parseSs3(in, timeoutExpired);
  if (next == kEsc) {
    // ESC ESC [ ... or ESC ESC O ...: a key sequence with Alt held (no DOS key).
    if (in.size() == 2) return timeoutExpired ? keyToken(keys::kEscape, 1) : needMoreToken();
    if (in[2] == '[' || in[2] == 'O') {
      Token rest = parseEscape(in.substr(1), timeoutExpired);
      if (rest.kind == Token::Kind::NeedMore) return rest;
      return droppedToken(1 + rest.length);
    }
    return keyToken(keys::kEscape, 1);  // Escape pressed twice
  }
  if (int scan = altScanCode(next)) return keyToken(keys::extended(scan), 2);
  if (next >= '0' && next <= '9') return keyToken(altDigitKey(next), 2);
  // Alt with a key DOS gives no code for; a following UTF-8 tail is dropped next.
  return droppedToken(2);
}

Token parseUtf8(std::string_view in, bool timeoutExpired) {
  std::size_t length = utf8Length(static_cast<unsigned char>(in[0]));
  if (length == 0) return droppedToken(1);
  for (std::size_t i = 1; i < length; ++i) {
    if (i == in.size()) return unfinished(in, timeoutExpired);
    if (!isContinuation(static_cast<unsigned char>(in[i]))) return droppedToken(i);
  }
  return optionalKeyToken(keyOfCharacter(decodeUtf8(in.substr(0, length))), length);
}

Token parseOne(std::string_view in, bool timeoutExpired) {
  auto byte = static_cast<unsigned char>(in[0]);
  if (byte == kEsc) return parseEscape(in, timeoutExpired);
  if (byte == 0x7F) return keyToken(keys::kBackspace, 1);  // the Backspace key
  if (byte == '\n') return keyToken(keys::kEnter, 1);
  if (byte == 0) return droppedToken(1);  // Ctrl+Space: would read as an extended key
  if (byte < 0x80) return keyToken(std::string(1, static_cast<char>(byte)), 1);
  return parseUtf8(in, timeoutExpired);
}

// ---------------------------------------------------------------------------------
// SDL

Modifiers sdlModifiers(std::uint16_t modifiers) {
  Modifiers mods;
  mods.shift = (modifiers & KMOD_SHIFT) != 0;
  mods.ctrl = (modifiers & KMOD_CTRL) != 0;
  mods.alt = (modifiers & KMOD_ALT) != 0;
  mods.other = (modifiers & KMOD_GUI) != 0;
  return mods;
}

// The letter of a letter key, from the key symbol or, for layouts whose letters are not
// Latin, from the key's position; 0 when it is no letter key.
char letterOf(SDL_Keycode key, SDL_Scancode scancode) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<char>('a' + (key - SDLK_a));
  if (key >= 0x80 && !(key & SDLK_SCANCODE_MASK) && scancode >= SDL_SCANCODE_A &&
      scancode <= SDL_SCANCODE_Z) {
    return static_cast<char>('a' + (scancode - SDL_SCANCODE_A));
  }
  return 0;
}

std::optional<Navigation> keypadNavigation(SDL_Keycode key) {
  switch (key) {
    case SDLK_KP_8: return Navigation::Up;
    case SDLK_KP_2: return Navigation::Down;
    case SDLK_KP_4: return Navigation::Left;
    case SDLK_KP_6: return Navigation::Right;
    case SDLK_KP_7: return Navigation::Home;
    case SDLK_KP_1: return Navigation::End;
    case SDLK_KP_9: return Navigation::PageUp;
    case SDLK_KP_3: return Navigation::PageDown;
    case SDLK_KP_0: return Navigation::Insert;
    case SDLK_KP_PERIOD: return Navigation::Delete;
    default: return std::nullopt;
  }
}

bool isKeypadDigitKey(SDL_Keycode key) {
  return (key >= SDLK_KP_1 && key <= SDLK_KP_0) || key == SDLK_KP_PERIOD;
}

}  // namespace

int altScanCode(char letter) {
  // Scan codes of the letter keys A-Z on the PC keyboard.
  static constexpr std::array<int, 26> kScanCodes = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                     36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                     31, 20, 22, 47, 17, 45, 21, 44};
  if (letter >= 'a' && letter <= 'z') return kScanCodes[letter - 'a'];
  if (letter >= 'A' && letter <= 'Z') return kScanCodes[letter - 'A'];
  return 0;
}

ParsedTerminalInput parseTerminalInput(std::string_view bytes, bool timeoutExpired) {
  ParsedTerminalInput result;
  std::size_t position = 0;
  while (position < bytes.size()) {
    Token token = parseOne(bytes.substr(position), timeoutExpired);
    if (token.kind == Token::Kind::NeedMore) break;
    if (token.kind == Token::Kind::Key) result.keys.push_back(std::move(token.key));
    position += token.length;
  }
  result.consumed = position;
  return result;
}

std::optional<std::string> translateSdlKey(SDL_Keycode key, SDL_Scancode scancode,
                                           std::uint16_t modifiers) {
  Modifiers mods = sdlModifiers(modifiers);
  switch (key) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return keys::kEnter;
    case SDLK_ESCAPE: return keys::kEscape;
    case SDLK_BACKSPACE: return keys::kBackspace;
    case SDLK_TAB: return mods.shift ? kShiftTab : keys::kTab;
    case SDLK_UP: return navigationKey(Navigation::Up, mods);
    case SDLK_DOWN: return navigationKey(Navigation::Down, mods);
    case SDLK_LEFT: return navigationKey(Navigation::Left, mods);
    case SDLK_RIGHT: return navigationKey(Navigation::Right, mods);
    case SDLK_HOME: return navigationKey(Navigation::Home, mods);
    case SDLK_END: return navigationKey(Navigation::End, mods);
    case SDLK_PAGEUP: return navigationKey(Navigation::PageUp, mods);
    case SDLK_PAGEDOWN: return navigationKey(Navigation::PageDown, mods);
    case SDLK_INSERT: return navigationKey(Navigation::Insert, mods);
    case SDLK_DELETE: return navigationKey(Navigation::Delete, mods);
    // Ctrl with the keypad operators gives extended codes on the PC; without Ctrl the
    // operators come as text.
    case SDLK_KP_MINUS: return mods.ctrl ? std::optional(keys::extended(142)) : std::nullopt;
    case SDLK_KP_PLUS: return mods.ctrl ? std::optional(keys::extended(144)) : std::nullopt;
    case SDLK_KP_DIVIDE: return mods.ctrl ? std::optional(keys::extended(149)) : std::nullopt;
    case SDLK_KP_MULTIPLY: return mods.ctrl ? std::optional(keys::extended(150)) : std::nullopt;
    default: break;
  }
  if (key >= SDLK_F1 && key <= SDLK_F12) return functionKey(key - SDLK_F1 + 1, mods);
  if (isKeypadDigitKey(key)) {
    // Shift turns NumLock round for the keypad, as on the PC. Digits are text input;
    // Ctrl makes them navigation keys whatever the NumLock state.
    bool digits = ((modifiers & KMOD_NUM) != 0) != mods.shift;
    if (digits && !mods.ctrl) return std::nullopt;
    std::optional<Navigation> navigation = keypadNavigation(key);
    if (!navigation) return std::nullopt;  // keypad 5
    return navigationKey(*navigation, Modifiers{false, mods.alt, mods.ctrl, mods.other});
  }
  if (char letter = letterOf(key, scancode)) {
    if (mods.other || mods.ctrl == mods.alt) return std::nullopt;  // plain: text input
    if (mods.ctrl) return std::string(1, static_cast<char>(letter - 'a' + 1));
    return keys::extended(altScanCode(letter));
  }
  if (key >= SDLK_0 && key <= SDLK_9 && mods.alt && !mods.ctrl && !mods.other) {
    return altDigitKey(static_cast<char>(key));
  }
  return std::nullopt;
}

bool acceptsTextInput(std::uint16_t modifiers) { return (modifiers & (KMOD_CTRL | KMOD_ALT)) == 0; }

std::vector<std::string> translateTextInput(std::string_view utf8) {
  std::vector<std::string> result;
  std::size_t position = 0;
  while (position < utf8.size()) {
    auto byte = static_cast<unsigned char>(utf8[position]);
    if (byte < 0x80) {
      if (byte >= 0x20 && byte < 0x7F) result.emplace_back(1, static_cast<char>(byte));
      ++position;
      continue;
    }
    Token token = parseUtf8(utf8.substr(position), true);
    if (token.kind == Token::Kind::Key) result.push_back(std::move(token.key));
    position += token.length;
  }
  return result;
}

}  // namespace tarvo::platform
