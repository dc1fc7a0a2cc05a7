// The terminal input parser: escape sequences of the usual terminals to DOS keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/key_translation.h"
#include "screens/keyboard.h"

namespace tarvo::platform {
namespace {

using Keys = std::vector<std::string>;

// ESC stands in a literal of its own because a hex escape takes in every hex digit after it:
// "\x1b1" would be read as one oversized character, not as ESC and 1. Calls can be nested, so
// esc(esc("")) gives two ESC bytes.
std::string esc(const std::string& rest) { return "\x1b" + rest; }

// One row of a table: the raw terminal bytes and the keys they must give, in order, one string per
// key. The bytes are a std::string because a row may hold a zero byte, which a C string would end
// at.
struct SequenceCase {
  const char* what;
  std::string bytes;
  Keys keys;
};

// The timeout flag stays false here, so each sequence has to be recognised from its bytes alone,
// without waiting. Different terminals' spellings must meet in one key: ESC [H, ESC OH, ESC [1~
// and ESC [7~ all give kHome. The number after the semicolon carries the modifier: in ESC [1;2A
// the 2 leaves a plain Up, 3 gives extended(152) and 5 gives extended(141).
TEST(TerminalKeys, CompleteSequencesGiveDosKeys) {
  const SequenceCase cases[] = {
      {"Up", esc("[A"), {keys::kUp}},
      {"Down", esc("[B"), {keys::kDown}},
      {"Right", esc("[C"), {keys::kRight}},
      {"Left", esc("[D"), {keys::kLeft}},
      {"Up, application mode", esc("OA"), {keys::kUp}},
      {"Down, application mode", esc("OB"), {keys::kDown}},
      {"Right, application mode", esc("OC"), {keys::kRight}},
      {"Left, application mode", esc("OD"), {keys::kLeft}},
      {"Home", esc("[H"), {keys::kHome}},
      {"End", esc("[F"), {keys::kEnd}},
      {"Home vt", esc("[1~"), {keys::kHome}},
      {"End vt", esc("[4~"), {keys::kEnd}},
      {"Home rxvt", esc("[7~"), {keys::kHome}},
      {"End rxvt", esc("[8~"), {keys::kEnd}},
      {"Home application", esc("OH"), {keys::kHome}},
      {"End application", esc("OF"), {keys::kEnd}},
      {"PgUp", esc("[5~"), {keys::kPageUp}},
      {"PgDn", esc("[6~"), {keys::kPageDown}},
      {"Insert", esc("[2~"), {keys::kInsert}},
      {"Delete", esc("[3~"), {keys::kDelete}},
      {"F1 xterm", esc("OP"), {keys::kF1}},
      {"F2 xterm", esc("OQ"), {keys::kF2}},
      {"F1 vt", esc("[11~"), {keys::kF1}},
      {"F2 vt", esc("[12~"), {keys::kF2}},
      {"F1 console", esc("[[A"), {keys::kF1}},
      {"F2 console", esc("[[B"), {keys::kF2}},
      {"F10", esc("[21~"), {keys::extended(68)}},
      {"Ctrl+Right", esc("[1;5C"), {keys::kCtrlRight}},
      {"Ctrl+Left", esc("[1;5D"), {keys::kCtrlLeft}},
      {"Ctrl+Home", esc("[1;5H"), {keys::kCtrlHome}},
      {"Ctrl+End", esc("[1;5F"), {keys::kCtrlEnd}},
      {"Ctrl+Up", esc("[1;5A"), {keys::extended(141)}},
      {"Ctrl+Down", esc("[1;5B"), {keys::extended(145)}},
      {"Ctrl+PgUp", esc("[5;5~"), {keys::extended(132)}},
      {"Ctrl+Left rxvt", esc("Od"), {keys::kCtrlLeft}},
      {"Ctrl+Right rxvt", esc("Oc"), {keys::kCtrlRight}},
      {"Ctrl+Home rxvt", esc("[7^"), {keys::kCtrlHome}},
      {"Ctrl+End rxvt", esc("[8^"), {keys::kCtrlEnd}},
      {"Shift+Up is Up", esc("[1;2A"), {keys::kUp}},
      {"Alt+Up", esc("[1;3A"), {keys::extended(152)}},
      {"Shift+Tab", esc("[Z"), {keys::extended(15)}},
      {"Ctrl+F1", esc("[1;5P"), {keys::extended(94)}},
      {"keypad Enter, application mode", esc("OM"), {keys::kEnter}},
      {"keypad plus, application mode", esc("Ok"), {"+"}},
      {"Alt+x", esc("x"), {keys::extended(45)}},
      {"Alt+X", esc("X"), {keys::extended(45)}},
      {"Alt+y", esc("y"), {keys::extended(21)}},
      {"Alt+z", esc("z"), {keys::extended(44)}},
      {"Alt+1", esc("1"), {keys::extended(120)}},
      {"Alt+0", esc("0"), {keys::extended(129)}},
      {"DEL is Backspace", "\x7f", {keys::kBackspace}},
      {"BS is Backspace", "\b", {keys::kBackspace}},
      {"LF is Enter", "\n", {keys::kEnter}},
      {"CR is Enter", "\r", {keys::kEnter}},
      {"Tab", "\t", {keys::kTab}},
      {"Ctrl+S", "\x13", {"\x13"}},
      {"Ctrl+X", "\x18", {"\x18"}},
      {"Ctrl+Z", "\x1a", {"\x1a"}},
      {"letters", "aZ9 ", {"a", "Z", "9", " "}},
      {"keys back to back",
       esc("[A") + "q" + esc("OP") + esc("[6~"),
       {keys::kUp, "q", keys::kF1, keys::kPageDown}},
      {"e acute", "\xC3\xA9", {"\x82"}},
      {"u umlaut", "\xC3\xBC", {"\x81"}},
      {"sharp s", "\xC3\x9F", {"\xE1"}},
      {"box corner typed", "\xE2\x95\x94", {"\xC9"}},
  };
  for (const SequenceCase& c : cases) {
    const ParsedTerminalInput parsed = parseTerminalInput(c.bytes, false);
    // All rows share this one check, so the description is what tells a failing row from the
    // others.
    EXPECT_EQ(parsed.keys, c.keys) << c.what;
  }
}

// Dropping means that no key comes out and yet the bytes are used up. A sequence must not leak its
// tail as typed characters: ESC [99~ between a and b gives just those two letters. Two kinds of
// row do yield a key: a valid character that the code page lacks becomes kNoCodeCharacter, and a
// control byte that breaks off a sequence survives as a key itself.
TEST(TerminalKeys, UnknownSequencesAreDroppedWhole) {
  const SequenceCase cases[] = {
      {"unknown tilde number", esc("[99~"), {}},
      {"cursor position report", esc("[12;40R"), {}},
      {"device attributes", esc("[?1;2c"), {}},
      {"bracketed paste marks", esc("[200~") + "ab" + esc("[201~"), {"a", "b"}},
      {"Meta+Up", esc("[1;9A"), {}},
      {"Ctrl+Alt+Up", esc("[1;7A"), {}},
      {"focus report", esc("[I"), {}},
      {"intermediate byte", esc("[1 q"), {}},
      {"unknown application key", esc("OX"), {}},
      {"Alt+Up, old form", esc(esc("[A")), {}},
      {"Alt+punctuation", esc(","), {}},
      {"Alt+Enter", esc("\r"), {}},
      {"unknown between letters", "a" + esc("[99~") + "b", {"a", "b"}},
      {"Ctrl+Space", std::string(1, '\0'), {}},
      {"stray continuation byte",
       "\x80"
       "a",
       {"a"}},
      {"invalid lead byte",
       "\xFF"
       "a",
       {"a"}},
      {"broken UTF-8",
       "\xC3"
       "a",
       {"a"}},
      // A character the code page lacks is a key an entry refuses audibly.
      {"character outside the code page", "\xE2\x82\xAC", {keys::kNoCodeCharacter}},
      {"CJK character",
       "\xE6\x97\xA5"
       "a",
       {keys::kNoCodeCharacter, "a"}},
      {"sequence broken by a control byte", esc("[1") + "\x01", {"\x01"}},
  };
  for (const SequenceCase& c : cases) {
    const ParsedTerminalInput parsed = parseTerminalInput(c.bytes, false);
    EXPECT_EQ(parsed.keys, c.keys) << c.what;
    // The caller erases only what was consumed. Bytes left over here would stay at the front of
    // its buffer and be parsed again with the next input.
    EXPECT_EQ(parsed.consumed, c.bytes.size()) << c.what;
  }
}

// Bytes that may still grow into a longer sequence are held back until the caller says that the
// wait is over. ESC [A ESC [1 gives Up with 3 bytes consumed at first; with the timeout all 6 are
// consumed, and the broken second half adds no key. ESC O ends as Alt+Shift+O, since without a
// further byte it is no application key.
TEST(TerminalKeys, UnfinishedSequenceWaitsUntilTheTimeout) {
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t consumedBefore;  // without the timeout
    Keys keysBefore;
    Keys keysAfter;  // all of it, once the timeout has expired
  };
  const Case cases[] = {
      {"lone ESC", esc(""), 0, {}, {keys::kEscape}},
      {"ESC twice", esc(esc("")), 0, {}, {keys::kEscape, keys::kEscape}},
      {"ESC [", esc("["), 0, {}, {}},
      {"ESC O is Alt+Shift+O", esc("O"), 0, {}, {keys::extended(24)}},
      {"half a Ctrl+Right", esc("[1;5"), 0, {}, {}},
      {"half a console F1", esc("[["), 0, {}, {}},
      {"key, then lone ESC", "a" + esc(""), 1, {"a"}, {"a", keys::kEscape}},
      {"Up, then half a sequence", esc("[A") + esc("[1"), 3, {keys::kUp}, {keys::kUp}},
      {"half a UTF-8 character", "\xC3", 0, {}, {}},
  };
  for (const Case& c : cases) {
    const ParsedTerminalInput before = parseTerminalInput(c.bytes, false);
    EXPECT_EQ(before.consumed, c.consumedBefore) << c.what;
    EXPECT_EQ(before.keys, c.keysBefore) << c.what;
    // This call gets the whole input again, not the rest after the first call, so keysAfter
    // repeats the keys that were already complete before the timeout.
    const ParsedTerminalInput after = parseTerminalInput(c.bytes, true);
    EXPECT_EQ(after.consumed, c.bytes.size()) << c.what;
    EXPECT_EQ(after.keys, c.keysAfter) << c.what;
  }
}

// Plays the reading loop of a caller: append, parse, erase what was consumed, keep the rest. The
// first three pieces give nothing. The fourth completes ESC [1;5C, which is Ctrl+Right, and leaves
// the byte C3 behind; the fifth joins it to form an e acute.
TEST(TerminalKeys, SequenceSplitAcrossReadsIsOneKey) {
  std::string pending;
  Keys keys;
  for (const std::string& piece :
       {esc(""), std::string("[1;"), std::string("5"), std::string("C\xC3"), std::string("\xA9")}) {
    pending += piece;
    // With the timeout flag set, the first piece, a lone ESC, would become the Escape key at once
    // and the rest of the sequence would be read as typing.
    ParsedTerminalInput parsed = parseTerminalInput(pending, false);
    pending.erase(0, parsed.consumed);
    keys.insert(keys.end(), parsed.keys.begin(), parsed.keys.end());
  }
  EXPECT_EQ(keys, (Keys{keys::kCtrlRight, "\x82"}));
  EXPECT_TRUE(pending.empty());
}

// A sequence without a final byte must not be held for ever, because the keys typed after it would
// be held with it. These 42 bytes are given up without a timeout, while the 5 bytes of ESC [1;5 in
// the test above still wait. None of the ones may turn up as a typed digit.
TEST(TerminalKeys, EndlessSequenceIsDropped) {
  const std::string bytes = esc("[") + std::string(40, '1');
  const ParsedTerminalInput parsed = parseTerminalInput(bytes, false);
  EXPECT_EQ(parsed.consumed, bytes.size());
  EXPECT_TRUE(parsed.keys.empty());
}

// The codes follow the rows of the keyboard, not the alphabet: 16 to 25 for Q to P, 30 to 38 for A
// to L, 44 to 50 for Z to M. The gaps between the rows rule out a simple sum.
TEST(TerminalKeys, AltScanCodesOfAllLetters) {
  const std::string letters = "QWERTYUIOPASDFGHJKLZXCVBNM";
  // Runs parallel to the letters above, so both need the same 26 entries in the same order; index
  // 10, for example, pairs A with 30.
  const int codes[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                       33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
  for (std::size_t i = 0; i < letters.size(); ++i) {
    const char upper = letters[i];
    const char lower = static_cast<char>(upper - 'A' + 'a');
    EXPECT_EQ(altScanCode(upper), codes[i]) << upper;
    EXPECT_EQ(altScanCode(lower), codes[i]) << lower;
    // The lower-case letter goes through the parser because a capital O would not pass here:
    // without the timeout, ESC O is held as the start of an application key.
    EXPECT_EQ(parseTerminalInput(esc(std::string(1, lower)), false).keys,
              Keys{keys::extended(codes[i])})
        << lower;
  }
  // Zero means that the character is not a letter. Alt+1 is still a key for the parser,
  // extended(120), so digits get their code elsewhere. The @ is the character just before A and
  // checks the lower edge of the range.
  EXPECT_EQ(altScanCode('1'), 0);
  EXPECT_EQ(altScanCode('@'), 0);
}

}  // namespace
}  // namespace tarvo::platform
