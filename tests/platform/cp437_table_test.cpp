/*
 * Pins the code page 437 conversions in both directions and the UTF-8 encoder. The sweeps look for
 * duplicates or feed the output of cp437ToUnicode back into unicodeToCp437, so two swapped
 * characters would pass them; the fixed pairs tie the table to real characters. The last test
 * compares exact bytes, first for the encoder alone and then for the path from code to bytes.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/cp437.h"

namespace tarvo::platform {
namespace {

TEST(Cp437, SpotChecksAcrossTheTable) {
  struct Case {
    // An int, because a std::uint8_t would be printed as a character in the failure message.
    int code;
    char32_t character;
  };
  const Case cases[] = {
      {0, U' '},     {1, 0x263A},   {2, 0x263B},   {3, 0x2665},   {15, 0x263C},  {24, 0x2191},
      {27, 0x2190},  {31, 0x25BC},  {32, U' '},    {65, U'A'},    {126, U'~'},   {127, 0x2302},
      {128, 0x00C7}, {130, 0x00E9}, {158, 0x20A7}, {176, 0x2591}, {179, 0x2502}, {186, 0x2551},
      {187, 0x2557}, {188, 0x255D}, {196, 0x2500}, {200, 0x255A}, {201, 0x2554}, {205, 0x2550},
      {219, 0x2588}, {224, 0x03B1}, {225, 0x00DF}, {227, 0x03C0}, {230, 0x00B5}, {234, 0x03A9},
      {241, 0x00B1}, {248, 0x00B0}, {251, 0x221A}, {253, 0x00B2}, {255, 0x00A0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437ToUnicode(static_cast<std::uint8_t>(c.code)), c.character) << "code " << c.code;
  }
}

TEST(Cp437, EveryCodeShowsItsOwnCharacter) {
  // Code 0 and code 32 both show a blank; all others are distinct.
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    char32_t character = cp437ToUnicode(static_cast<std::uint8_t>(code));
    // insert() reports false for a character already seen, so the code named is the later of the
    // two.
    EXPECT_TRUE(seen.insert(character).second) << "code " << code;
    EXPECT_GE(character, 0x20u) << "code " << code << " would be a control character";
  }
}

TEST(Cp437, TypedCharactersMapBackExceptControlSymbols) {
  for (int code = 0; code < 256; ++code) {
    const auto back = unicodeToCp437(cp437ToUnicode(static_cast<std::uint8_t>(code)));
    if (code < 32 || code == 127) {
      // The symbols of control codes must not become control keys; code 0 shows a
      // blank, which is typed as code 32.
      if (code == 0) {
        EXPECT_EQ(back, std::optional<std::uint8_t>(32));
      } else {
        EXPECT_FALSE(back.has_value()) << "code " << code;
      }
    } else {
      // Code 255 shows 0x00A0, not 0x20, so it comes back as 255 and stays apart from the blank of
      // code 32.
      EXPECT_EQ(back, std::optional<std::uint8_t>(code)) << "code " << code;
    }
  }
  // The table shows 0x00DF for 225 and 0x00B5 for 230, so these two letters are accepted on the
  // way in only.
  EXPECT_EQ(unicodeToCp437(0x03B2), std::optional<std::uint8_t>(225));  // beta
  EXPECT_EQ(unicodeToCp437(0x03BC), std::optional<std::uint8_t>(230));  // mu
  EXPECT_FALSE(unicodeToCp437(0x20AC).has_value());                     // euro sign
  EXPECT_FALSE(unicodeToCp437(U'\t').has_value());
}

TEST(Cp437, Utf8Encoding) {
  EXPECT_EQ(encodeUtf8(U'A'), "A");
  EXPECT_EQ(encodeUtf8(0x00E9), "\xC3\xA9");
  // 0x07FF is the last character of two bytes and 0x0800 the first of three, so a limit off by one
  // shows here.
  EXPECT_EQ(encodeUtf8(0x07FF), "\xDF\xBF");
  EXPECT_EQ(encodeUtf8(0x0800), "\xE0\xA0\x80");
  EXPECT_EQ(encodeUtf8(0x2554), "\xE2\x95\x94");
  EXPECT_EQ(encodeUtf8(0x1F600), "\xF0\x9F\x98\x80");
  EXPECT_EQ(encodeUtf8(0xD800), "\xEF\xBF\xBD");    // surrogate
  EXPECT_EQ(encodeUtf8(0x110000), "\xEF\xBF\xBD");  // beyond Unicode
  EXPECT_EQ(cp437ToUtf8(201), "\xE2\x95\x94");
  EXPECT_EQ(cp437ToUtf8(176), "\xE2\x96\x91");
  EXPECT_EQ(cp437ToUtf8(1), "\xE2\x98\xBA");
  EXPECT_EQ(cp437ToUtf8(130), "\xC3\xA9");
  EXPECT_EQ(cp437ToUtf8('x'), "x");
}

}  // namespace
}  // namespace tarvo::platform
