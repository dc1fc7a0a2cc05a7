// SDL key events to DOS keys, and which text-input events are kept.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "screens/key_translation.h"
#include "screens/keyboard.h"

namespace tarvo::platform {
namespace {

// One key press as SDL reports it, with the DOS key it must give. The key code depends on the
// keyboard layout, the scan code on the place of the key. Both are needed: on a Cyrillic layout
// the S key has the code 0x0441, and Ctrl with it must still give Ctrl+S.
struct KeyCase {
  const char* what;
  SDL_Keycode key;
  SDL_Scancode scancode;
  std::uint16_t modifiers;
  // Empty when the press gives no key by itself. For a plain letter the character then comes with
  // a text-input event; for Ctrl alone nothing follows.
  std::optional<std::string> expected;
};

constexpr std::uint16_t kNone = KMOD_NONE;
constexpr std::uint16_t kCtrl = KMOD_LCTRL;
// Left and right are separate bits in SDL's mask, so code that tests for one side would miss the
// other.
constexpr std::uint16_t kRightCtrl = KMOD_RCTRL;
constexpr std::uint16_t kAlt = KMOD_LALT;
constexpr std::uint16_t kShift = KMOD_LSHIFT;
// NumLock is a lock and not a held key, but it sits in the same mask. It has to be ignored outside
// the keypad: F2 with NumLock on is still F2.
constexpr std::uint16_t kNum = KMOD_NUM;

// none and key give both outcomes the same type, so that the tables below can be written as plain
// lists.
std::optional<std::string> none() { return std::nullopt; }
std::optional<std::string> key(const std::string& text) { return text; }

TEST(WindowKeys, KeyPressesGiveDosKeys) {
  const KeyCase cases[] = {
      {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, kNone, key(keys::kEnter)},
      {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, kNum, key(keys::kEnter)},
      {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, kNone, key(keys::kEscape)},
      {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, kNone, key(keys::kBackspace)},
      {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, kNone, key(keys::kTab)},
      {"Shift+Tab", SDLK_TAB, SDL_SCANCODE_TAB, kShift, key(keys::extended(15))},
      {"Up", SDLK_UP, SDL_SCANCODE_UP, kNone, key(keys::kUp)},
      {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, kNone, key(keys::kDown)},
      {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, kNone, key(keys::kLeft)},
      {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, kNone, key(keys::kRight)},
      {"Home", SDLK_HOME, SDL_SCANCODE_HOME, kNone, key(keys::kHome)},
      {"End", SDLK_END, SDL_SCANCODE_END, kNone, key(keys::kEnd)},
      {"PgUp", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, kNone, key(keys::kPageUp)},
      {"PgDn", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, kNone, key(keys::kPageDown)},
      {"Insert", SDLK_INSERT, SDL_SCANCODE_INSERT, kNone, key(keys::kInsert)},
      {"Delete", SDLK_DELETE, SDL_SCANCODE_DELETE, kNone, key(keys::kDelete)},
      {"Shift+Up", SDLK_UP, SDL_SCANCODE_UP, kShift, key(keys::kUp)},
      {"Ctrl+Left", SDLK_LEFT, SDL_SCANCODE_LEFT, kCtrl, key(keys::kCtrlLeft)},
      {"Ctrl+Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, kRightCtrl, key(keys::kCtrlRight)},
      {"Ctrl+Home", SDLK_HOME, SDL_SCANCODE_HOME, kCtrl, key(keys::kCtrlHome)},
      {"Ctrl+End", SDLK_END, SDL_SCANCODE_END, kCtrl, key(keys::kCtrlEnd)},
      {"Ctrl+Up", SDLK_UP, SDL_SCANCODE_UP, kCtrl, key(keys::extended(141))},
      {"Ctrl+Down", SDLK_DOWN, SDL_SCANCODE_DOWN, kCtrl, key(keys::extended(145))},
      {"F1", SDLK_F1, SDL_SCANCODE_F1, kNone, key(keys::kF1)},
      {"F2", SDLK_F2, SDL_SCANCODE_F2, kNone, key(keys::kF2)},
      {"F2 with NumLock", SDLK_F2, SDL_SCANCODE_F2, kNum, key(keys::kF2)},
      {"F12", SDLK_F12, SDL_SCANCODE_F12, kNone, key(keys::extended(134))},
      {"Ctrl+S", SDLK_s, SDL_SCANCODE_S, kCtrl, key("\x13")},
      {"Ctrl+Shift+S", SDLK_s, SDL_SCANCODE_S, kCtrl | kShift, key("\x13")},
      {"Ctrl+X", SDLK_x, SDL_SCANCODE_X, kCtrl, key("\x18")},
      {"Ctrl+Y", SDLK_y, SDL_SCANCODE_Y, kCtrl, key("\x19")},
      {"Ctrl+Z", SDLK_z, SDL_SCANCODE_Z, kCtrl, key("\x1a")},
      {"Ctrl+I is Tab", SDLK_i, SDL_SCANCODE_I, kCtrl, key(keys::kTab)},
      {"Ctrl+A", SDLK_a, SDL_SCANCODE_A, kCtrl | kNum, key("\x01")},
      {"Ctrl+S on a Cyrillic layout", 0x0441, SDL_SCANCODE_S, kCtrl, key("\x13")},
      {"Alt+X", SDLK_x, SDL_SCANCODE_X, kAlt, key(keys::extended(45))},
      {"Alt+Y", SDLK_y, SDL_SCANCODE_Y, KMOD_RALT, key(keys::extended(21))},
      {"Alt+Z", SDLK_z, SDL_SCANCODE_Z, kAlt | kNum, key(keys::extended(44))},
      {"Alt+Q", SDLK_q, SDL_SCANCODE_Q, kAlt, key(keys::extended(16))},
      {"Alt+M", SDLK_m, SDL_SCANCODE_M, kAlt, key(keys::extended(50))},
      {"Alt+1", SDLK_1, SDL_SCANCODE_1, kAlt, key(keys::extended(120))},
      {"letter alone is text", SDLK_a, SDL_SCANCODE_A, kNone, none()},
      {"Shift+letter is text", SDLK_a, SDL_SCANCODE_A, kShift, none()},
      {"digit is text", SDLK_5, SDL_SCANCODE_5, kNone, none()},
      {"space is text", SDLK_SPACE, SDL_SCANCODE_SPACE, kNone, none()},
      {"Ctrl+Alt+letter", SDLK_x, SDL_SCANCODE_X, kCtrl | kAlt, none()},
      {"Super+letter", SDLK_x, SDL_SCANCODE_X, KMOD_LGUI, none()},
      {"Ctrl alone", SDLK_LCTRL, SDL_SCANCODE_LCTRL, kCtrl, none()},
      {"NumLock key", SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, kNum, none()},
  };
  for (const KeyCase& c : cases) {
    // An empty optional and an empty string are not equal here, so a translation that returned ""
    // for no key would fail.
    EXPECT_EQ(translateSdlKey(c.key, c.scancode, c.modifiers), c.expected) << c.what;
  }
}

// A keypad digit or the point moves the cursor when NumLock and Shift are both on or both off, and
// is text when just one of them is on. So KP8 is Up with neither or with both. Ctrl overrides
// this: Ctrl+KP6 is Ctrl+Right even with NumLock on. KP5 has no movement, so with NumLock off it
// gives nothing. Plus and minus are text unless Ctrl is held.
TEST(WindowKeys, KeypadFollowsNumLock) {
  const KeyCase cases[] = {
      {"KP8 NumLock off", SDLK_KP_8, SDL_SCANCODE_KP_8, kNone, key(keys::kUp)},
      {"KP2 NumLock off", SDLK_KP_2, SDL_SCANCODE_KP_2, kNone, key(keys::kDown)},
      {"KP4 NumLock off", SDLK_KP_4, SDL_SCANCODE_KP_4, kNone, key(keys::kLeft)},
      {"KP6 NumLock off", SDLK_KP_6, SDL_SCANCODE_KP_6, kNone, key(keys::kRight)},
      {"KP7 NumLock off", SDLK_KP_7, SDL_SCANCODE_KP_7, kNone, key(keys::kHome)},
      {"KP1 NumLock off", SDLK_KP_1, SDL_SCANCODE_KP_1, kNone, key(keys::kEnd)},
      {"KP9 NumLock off", SDLK_KP_9, SDL_SCANCODE_KP_9, kNone, key(keys::kPageUp)},
      {"KP3 NumLock off", SDLK_KP_3, SDL_SCANCODE_KP_3, kNone, key(keys::kPageDown)},
      {"KP0 NumLock off", SDLK_KP_0, SDL_SCANCODE_KP_0, kNone, key(keys::kInsert)},
      {"KP. NumLock off", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, kNone, key(keys::kDelete)},
      {"KP5 NumLock off", SDLK_KP_5, SDL_SCANCODE_KP_5, kNone, none()},
      {"KP8 NumLock on is text", SDLK_KP_8, SDL_SCANCODE_KP_8, kNum, none()},
      {"KP. NumLock on is text", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, kNum, none()},
      {"Shift+KP8 NumLock on", SDLK_KP_8, SDL_SCANCODE_KP_8, kNum | kShift, key(keys::kUp)},
      {"Shift+KP8 NumLock off is text", SDLK_KP_8, SDL_SCANCODE_KP_8, kShift, none()},
      {"Ctrl+KP4 NumLock off", SDLK_KP_4, SDL_SCANCODE_KP_4, kCtrl, key(keys::kCtrlLeft)},
      {"Ctrl+KP6 NumLock on", SDLK_KP_6, SDL_SCANCODE_KP_6, kCtrl | kNum, key(keys::kCtrlRight)},
      {"Ctrl+KP7", SDLK_KP_7, SDL_SCANCODE_KP_7, kCtrl, key(keys::kCtrlHome)},
      {"Ctrl+KP1", SDLK_KP_1, SDL_SCANCODE_KP_1, kCtrl | kNum, key(keys::kCtrlEnd)},
      {"Ctrl+KP-", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, kCtrl, key(keys::extended(142))},
      {"Ctrl+KP- NumLock on", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, kCtrl | kNum,
       key(keys::extended(142))},
      {"Ctrl+KP+", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, kRightCtrl, key(keys::extended(144))},
      {"Ctrl+KP+ NumLock on", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, kCtrl | kNum,
       key(keys::extended(144))},
      {"KP+ is text", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, kNum, none()},
      {"KP- is text", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, kNone, none()},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(translateSdlKey(c.key, c.scancode, c.modifiers), c.expected) << c.what;
  }
}

// The counterpart of translateSdlKey: Ctrl+S has already given its key when the press came, so the
// letter s that may follow as text must not count as a second one.
TEST(WindowKeys, TextInputIsDroppedWhileCtrlOrAltIsHeld) {
  EXPECT_TRUE(acceptsTextInput(kNone));
  EXPECT_TRUE(acceptsTextInput(kShift));
  // Shift and the two locks shape the text but do not make it a command, so no mix of them may
  // block it.
  EXPECT_TRUE(acceptsTextInput(kNum | KMOD_CAPS | kShift));
  EXPECT_FALSE(acceptsTextInput(kCtrl));
  // A lock that is on must not hide the Ctrl held with it, so the bits have to be tested one by
  // one and the mask not compared as a whole.
  EXPECT_FALSE(acceptsTextInput(kRightCtrl | kNum));
  EXPECT_FALSE(acceptsTextInput(kAlt));
  EXPECT_FALSE(acceptsTextInput(KMOD_RALT));
}

// One event may carry several characters, and each becomes a key of its own, as a single code page
// byte.
TEST(WindowKeys, TextInputBecomesCodePageKeys) {
  using Keys = std::vector<std::string>;
  EXPECT_EQ(translateTextInput("a"), Keys{"a"});
  EXPECT_EQ(translateTextInput("+"), Keys{"+"});
  // The extra parentheses keep the preprocessor from taking the commas in the braces as separators
  // between macro arguments.
  EXPECT_EQ(translateTextInput("Ab1"), (Keys{"A", "b", "1"}));
  EXPECT_EQ(translateTextInput("\xC3\xA9"), Keys{"\x82"});  // e acute
  EXPECT_EQ(translateTextInput("\xC2\xB0"), Keys{"\xF8"});  // degree sign
  // The code page has no euro sign: a key an entry refuses.
  EXPECT_EQ(translateTextInput("x\xE2\x82\xAC"
                               "y"),
            (Keys{"x", keys::kNoCodeCharacter, "y"}));
  // Passed on from here, Tab and Enter would arrive twice, since translateSdlKey already gives
  // kTab and kEnter for the press.
  EXPECT_EQ(translateTextInput("\t\r"), Keys{});  // control keys come as keys
  // A lead byte without its second byte is no character at all, so it gives nothing, unlike the
  // euro sign above, which is valid and gives a key to refuse.
  EXPECT_EQ(translateTextInput("\xC3"), Keys{});  // broken UTF-8
}

}  // namespace
}  // namespace tarvo::platform
