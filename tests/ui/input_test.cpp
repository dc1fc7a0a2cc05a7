/*
 * Feeds scripted keys to the key, line, field and prompt readers and checks what they return, what
 * the screen shows and how often they beep. A test queues its keys on a Rig first; the reads that
 * follow take them in order, so a key left over by one read is the first key of the next. What a
 * prompt shows and then erases is looked up in the screens kept at the key waits, while the rig's
 * screen holds what is left at the end. The simple readers come first, since the field and value
 * prompts add splitting, checking and asking again to the same kind of line entry.
 */
#include "ui/input.h"

#include <gtest/gtest.h>

#include <vector>

#include "description/number_text.h"
#include "ui_rig.h"

namespace tarvo::ui {
namespace {

namespace keys = platform::keys;
using testing::Rig;
using testing::trimmedRight;

// Upper-casing works on both characters of an extended key, so a scan code that happens to be a
// lower-case letter moves down by 32: Ctrl-Left, 115 or 's', becomes 83. Code that compares an
// upper-cased key must use the moved code. Up keeps its value because its second character, 'H',
// is a capital already.
TEST(Keys, UpperCasingReachesTheSecondCharacterOfExtendedKeys) {
  EXPECT_EQ(upperKey("a"), "A");
  EXPECT_EQ(upperKey(keys::kCtrlLeft), keys::extended(83));
  EXPECT_EQ(upperKey(keys::kCtrlRight), keys::extended(84));
  EXPECT_EQ(upperKey(keys::kCtrlEnd), keys::extended(85));
  EXPECT_EQ(upperKey(keys::kCtrlHome), keys::extended(87));
  EXPECT_EQ(upperKey(keys::kUp), keys::kUp);
  // The list is one string of whole keys joined together, and comparing the string pins the order
  // as well as the members.
  EXPECT_EQ(kNavigationKeys, keys::kEscape + keys::kEnter + keys::kUp + keys::kDown +
                                 keys::kPageUp + keys::kPageDown + keys::kLeft + keys::kRight);
}

TEST(Keys, ReadKeyReturnsTheUpperCasedKey) {
  Rig rig;
  rig.keys("y");
  EXPECT_EQ(readKey(rig.console), "Y");
}

// The list comes first and the key second. A search by single characters would go wrong here,
// since the second character of an extended key can equal a plain letter.
TEST(Keys, TerminatorMatchesWholeKeysOnly) {
  const std::string upAndH = keys::kUp + "H";
  EXPECT_TRUE(isTerminator(upAndH, "H"));
  EXPECT_TRUE(isTerminator(upAndH, keys::kUp));
  // "H" is the scan code of Up: as the second character of an entry it is no key.
  EXPECT_FALSE(isTerminator(keys::kUp, "H"));
  // Up and Down are both extended keys, so agreeing in the first character is not enough for a
  // match.
  EXPECT_FALSE(isTerminator(keys::kUp, keys::kDown));
  // An empty key has to be ruled out explicitly: a plain substring search finds an empty string in
  // any list.
  EXPECT_FALSE(isTerminator(kEscapeEnter, ""));
}

// The key is upper-cased before it is looked up, so a typed 'h' finds the 'H' in the list. The key
// that ends the line does not become part of its text.
TEST(ReadLine, LetterInTheListEndsTheLineAsTheUpperCasedTerminator) {
  Rig rig;
  rig.keys("h");
  const LineInput line = readLine(rig.console, keys::kUp + "H");
  EXPECT_EQ(line.terminator, "H");
  EXPECT_EQ(line.text, "");
}

// Upper-cased, this 'h' equals the second character of Up in the list. It must still count as
// text, and the line goes on until the whole Up key arrives.
TEST(ReadLine, LetterMatchingOnlyAScanCodeIsText) {
  Rig rig;
  rig.keys("h" + keys::kUp);
  const LineInput line = readLine(rig.console, keys::kUp);
  EXPECT_EQ(line.text, "h");
  EXPECT_EQ(line.terminator, keys::kUp);
}

// The 'x' is not in the list, so it fills the length of one and ends the read with an empty
// terminator, which tells the caller that no listed key was pressed. The 'b' stays queued for the
// second read, where it matches 'B' and leaves the text empty.
TEST(ReadLine, LengthLimitOneReturnsAfterOnePrintableKey) {
  Rig rig;
  rig.keys("xb");
  const LineInput text = readLine(rig.console, "AB", 1);
  EXPECT_EQ(text.text, "x");
  EXPECT_EQ(text.terminator, "");
  const LineInput command = readLine(rig.console, "AB", 1);
  EXPECT_EQ(command.text, "");
  EXPECT_EQ(command.terminator, "B");
}

// Upper-casing serves the terminator search alone; the text and its echo keep the case typed.
TEST(ReadLine, EchoesAtTheCursorInTheCurrentColourAndKeepsCase) {
  Rig rig;
  rig.console.colour(14);
  rig.console.at(5, 10);
  rig.keys("aB\r");
  const LineInput line = readLine(rig.console, kEscapeEnter);
  EXPECT_EQ(line.text, "aB");
  EXPECT_EQ(line.terminator, "\r");
  EXPECT_EQ(rig.screen().text(5, 10, 2), "aB");
  EXPECT_EQ(rig.screen().attributeAt(5, 10), 14);
  EXPECT_TRUE(rig.screen().cursorVisible());
}

TEST(ReadLine, BackspaceErasesTheLastCharacterAndDoesNothingOnAnEmptyLine) {
  Rig rig;
  rig.console.at(5, 10);
  rig.screen().print("#");  // a character left of the entry must survive
  rig.console.at(5, 11);
  // The first backspace meets an empty line. Of the three after "ab" two erase and the third again
  // finds nothing, so 'c' lands in column 11, right behind the '#', and the cell where 'b' stood
  // is blank.
  rig.keys(
      "\b"
      "ab\b\b\b"
      "c\r");
  const LineInput line = readLine(rig.console, kEscapeEnter);
  EXPECT_EQ(line.text, "c");
  EXPECT_EQ(rig.screen().text(5, 10, 4), "#c  ");
}

TEST(ReadLine, KeysThatAreNeitherTextNorTerminatorsAreIgnored) {
  Rig rig;
  rig.console.at(3, 1);
  // F1, Delete and the tab add nothing to the text, so the backspace after the tab has the "1" as
  // its last character to erase.
  rig.keys(keys::kF1 + "1" + keys::kDelete + "\t" + "\b" + "2\r");
  const LineInput line = readLine(rig.console, kEscapeEnter);
  // The text always matches the screen: the backspace took the "1".
  EXPECT_EQ(line.text, "2");
  EXPECT_EQ(trimmedRight(rig.screen().rowText(3)), "2");
}

// The entry starts at column 60 and has 20 columns up to the frame in column 80. One of them is
// kept for the cursor, so 19 characters show at a time and the first 181 of the 200 have scrolled
// out of sight, though they stay in the returned text.
TEST(ReadLine, LongTextScrollsWithinTheFieldAndNeverLeavesItsRow) {
  Rig rig;
  rig.console.printAt(25, 1, std::string(59, '#') + std::string(20, ' ') + "#");  // a frame
  // Row 24 is filled so that a scroll would be noticed: writing past the last column of row 25
  // could push the whole screen up by a row.
  rig.console.printAt(24, 1, std::string(80, '#'));
  rig.console.at(25, 60);
  std::string typed;
  for (int i = 0; i < 330; ++i) typed += static_cast<char>('a' + i % 26);
  rig.keys(typed.substr(0, 200) + "\r");
  const LineInput line = readLine(rig.console, kEscapeEnter);
  EXPECT_EQ(line.text, typed.substr(0, 200)) << "the text is what was typed";
  // Columns 60-78 show the text's end, column 79 holds the cursor, the frame stays.
  EXPECT_EQ(rig.screen().text(25, 60, 19), typed.substr(200 - 19, 19));
  EXPECT_EQ(rig.screen().text(25, 79, 1), " ");
  EXPECT_EQ(rig.screen().text(25, 80, 1), "#");
  EXPECT_EQ(rig.screen().text(24, 1, 80), std::string(80, '#')) << "the screen never scrolls";
  EXPECT_EQ(rig.screen().text(25, 1, 59), std::string(59, '#'));

  // Backspace scrolls back: after removing all but 5 characters they stand at the start.
  Rig back;
  back.console.at(10, 70);
  // 40 characters less 35 backspaces leave 5. The check reads 11 columns from column 70, to the
  // edge of the screen, so a remainder of the scrolled text would be found.
  back.keys(typed.substr(0, 40) + std::string(35, '\b') + "\r");
  EXPECT_EQ(readLine(back.console, kEscapeEnter).text, typed.substr(0, 5));
  EXPECT_EQ(back.screen().text(10, 70, 11), typed.substr(0, 5) + std::string(6, ' '));
}

// With a limit of 4, "abcd" is taken while 'e' and 'f' are refused. The backspace then removes
// 'd', 'g' takes its place and 'h' is refused again. By then four keys, or 0.2 s, have passed
// since 'e', longer than a beep of about 0.11 s, so 'h' is heard.
TEST(ReadLine, KeysBeyondTheLimitAreRefusedWithTheBeep) {
  Rig rig;
  rig.console.at(3, 1);
  rig.keys(
      "abcdef\b"
      "gh\r");
  LineField field;
  // This limit refuses further keys and keeps the entry open until a terminator comes. The length
  // argument of readLine, 0 in the call below, is the one that ends the entry by itself.
  field.limit = 4;
  const LineInput line = readLine(rig.console, kEscapeEnter, 0, field);
  EXPECT_EQ(line.text, "abcg");
  EXPECT_EQ(line.terminator, "\r") << "the limit does not end the entry";
  // A scripted key comes 0.05 s after the one before; a beep lasts two clock ticks.
  EXPECT_EQ(rig.backend.tones().size(), 4u)
      << "e and h beep (two tones each); f comes while the beep of e still sounds";
  EXPECT_EQ(rig.screen().text(3, 1, 6), "abcg  ");
}

// Pasting far more than a full field takes: the refused keys are not held back by their
// beeps, and a beep starts only when the one before has ended.
TEST(ReadLine, RefusedKeysNeverWaitForTheirBeepsNorQueueThem) {
  Rig rig;
  rig.console.at(3, 1);
  const std::string pasted(330, 'x');
  rig.keys(pasted + "\r");
  LineField field;
  // 30 of the 330 pasted characters fit, which leaves 300 refused keys.
  field.limit = 30;
  const double before = rig.backend.fakeSeconds();
  const LineInput line = readLine(rig.console, kEscapeEnter, 0, field);
  const double elapsed = rig.backend.fakeSeconds() - before;
  EXPECT_EQ(line.text, std::string(30, 'x'));
  EXPECT_EQ(line.terminator, "\r");
  // 331 key waits of 0.05 s and a clock read per refused key; no beep's length in it
  // (one beep per refused key made it 33 s longer).
  EXPECT_LT(elapsed, 331 * 0.05 + 300 * 0.002);
  const auto& tones = rig.backend.tones();
  ASSERT_FALSE(tones.empty());
  ASSERT_EQ(tones.size() % 2, 0u) << "whole beeps";
  // Two clock ticks at 18.2 per second, about 0.11 s, or a little more than two scripted keys.
  const double beep = 2 / 18.2;
  for (std::size_t i = 0; i < tones.size(); ++i) {
    // A tone must be started without waiting for its end, otherwise the paste would stall at each
    // refused key.
    EXPECT_FALSE(tones[i].waited) << i;
    EXPECT_EQ(tones[i].hertz, i % 2 == 0 ? 600 : 300) << i;
    // A beep is a pair of tones, 600 then 300 hertz, so even indexes start a beep and i - 2 is the
    // start of the one before. The 1e-9 allows for rounding in the summed clock times.
    if (i >= 2 && i % 2 == 0) {
      EXPECT_GE(tones[i].startedAt - tones[i - 2].startedAt, beep - 1e-9)
          << "beep " << i / 2 << " started while the one before sounded";
    }
  }
  EXPECT_LT(tones.size(), 2u * 300u) << "not every refused key beeps";
}

TEST(ReadLine, CodePageCharactersOnlyInTextFields) {
  // The literal is cut after the escapes because a hex escape swallows all hex digits that follow:
  // \x8B with a 'c' directly behind it would be read as one longer number.
  const std::string typed = std::string(
                                "\x9A"
                                "n\x8B"
                                "c\x94"
                                "d\x82") +
                            " \xF1 \xE6";
  Rig title;
  title.console.at(5, 1);
  title.keys(typed + keys::kNoCodeCharacter + "\r");
  LineField text;
  text.codePageText = true;
  const LineInput line = readLine(title.console, kEscapeEnter, 0, text);
  EXPECT_EQ(line.text, typed) << "shown and kept as code page 437 bytes";
  EXPECT_EQ(title.screen().text(5, 1, 11), typed);
  EXPECT_EQ(title.backend.tones().size(), 2u) << "a character without a code beeps";

  Rig path;
  path.console.at(5, 1);
  path.keys(typed + "\r");
  // Without codePageText the six characters above 127 are refused, and "ncd" with the two blanks
  // remains. The blanks at the end show that readLine does not trim.
  EXPECT_EQ(readLine(path.console, kEscapeEnter).text, "ncd  ");
  // Six refused characters, each two keys after the one before: the first, third and fifth
  // beep, the others come while that beep still sounds.
  EXPECT_EQ(path.backend.tones().size(), 2u * 3u) << "a refused character beeps unless one sounds";
}

// A blank field between two commas still counts, so the third text stays at index 2 and does not
// move up. Its value is 0, the same as a typed 0, and hasText tells the two apart.
TEST(ReadFields, EmptyMiddleFieldKeepsItsPlace) {
  Rig rig;
  rig.keys("1, ,3\r");
  const FieldsInput f = readFields(rig.console, true, 20, 3, "Ends: ", kEscapeEnter);
  ASSERT_EQ(f.count, 3);
  EXPECT_EQ(f.texts[0], "1");
  EXPECT_EQ(f.texts[1], "");
  EXPECT_EQ(f.texts[2], "3");
  EXPECT_EQ(f.values[0], 1);
  EXPECT_EQ(f.values[1], 0);
  EXPECT_EQ(f.values[2], 3);
  EXPECT_FALSE(f.hasText(1));
  EXPECT_TRUE(f.hasText(2));
}

// The fourth field is dropped whole; it is neither an error nor joined to the third.
TEST(ReadFields, FieldsBeyondTheMaximumAreIgnored) {
  Rig rig;
  rig.keys("1,2,3,4\r");
  const FieldsInput f = readFields(rig.console, false, 20, 3, "", kEscapeEnter);
  EXPECT_EQ(f.count, 3);
  EXPECT_EQ(f.values[2], 3);
}

// The separator argument adds to the comma and does not replace it: "2,5-9" splits at both and
// gives 2, 5 and 9.
TEST(ReadFields, SeparatorAndCommaBothSplit) {
  Rig rig;
  rig.keys(
      "3-7\r"
      "2,5-9\r");
  const FieldsInput dash = readFields(rig.console, false, 20, 5, "", kEscapeEnter, "-");
  ASSERT_EQ(dash.count, 2);
  EXPECT_EQ(dash.values[0], 3);
  EXPECT_EQ(dash.values[1], 7);
  const FieldsInput mixed = readFields(rig.console, false, 20, 5, "", kEscapeEnter, "-");
  ASSERT_EQ(mixed.count, 3);
  EXPECT_EQ(mixed.values[2], 9);
}

TEST(ReadFields, MinusOfAnExponentIsNoSeparator) {
  struct Case {
    std::string entry;
    std::vector<double> values;
  };
  // A minus belongs to the number only if it follows an exponent letter that itself follows a
  // number: "5E-3-13" splits at the second minus alone. In "E-3" no digit stands before the E, so
  // the minus splits and the lone "E" has the value 0. D works as an exponent letter like E, and
  // blanks around the letter or the separator change nothing.
  const std::vector<Case> cases = {
      {"5e-3,13", {5e-3, 13}}, {"5E-3-13", {5e-3, 13}},   {"1.5d-2,4", {1.5e-2, 4}},
      {"2.e-1-7", {2e-1, 7}},  {"0-180", {0, 180}},       {"E-3", {0, 3}},
      {"3-E-2", {3, 0, 2}},    {"5 e -3,13", {5e-3, 13}}, {"7 - 9", {7, 9}},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.keys(c.entry + "\r");
    const FieldsInput f = readFields(rig.console, false, 20, 5, "", kEscapeEnter, "-");
    // The count is asserted first because the loop below indexes the fields by the expected number
    // of values.
    ASSERT_EQ(f.count, static_cast<int>(c.values.size())) << c.entry;
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      // Compared in single precision, so a difference beyond the digits of a float does not count.
      EXPECT_FLOAT_EQ(static_cast<float>(f.values[i]), static_cast<float>(c.values[i]))
          << c.entry << " field " << i;
    }
  }
}

// Blanks go from both ends of a field and letters become capitals, unlike the text of readLine,
// which comes back as typed.
TEST(ReadFields, TextsAreTrimmedAndUpperCased) {
  Rig rig;
  rig.keys("  vg , #14 \r");
  const FieldsInput f = readFields(rig.console, false, 20, 2, "", kEscapeEnter);
  ASSERT_EQ(f.count, 2);
  EXPECT_EQ(f.texts[0], "VG");
  EXPECT_EQ(f.texts[1], "#14");
}

// Escape throws away the "12" already typed. Both entries have a count of 0, so a caller has to
// look at the terminator to tell leaving from an empty Enter.
TEST(ReadFields, EscapeOrAnEmptyEntryGivesNoFields) {
  Rig rig;
  rig.keys(
      "12\x1b"
      "\r");
  const FieldsInput escaped = readFields(rig.console, false, 20, 3, "", kEscapeEnter);
  EXPECT_EQ(escaped.count, 0);
  EXPECT_EQ(escaped.terminator, "\x1b");
  const FieldsInput empty = readFields(rig.console, false, 20, 3, "", kEscapeEnter);
  EXPECT_EQ(empty.count, 0);
  EXPECT_EQ(empty.terminator, "\r");
}

TEST(ReadFields, NonFiniteValueIsAskedAgain) {
  Rig rig;
  // 1E999 is beyond a double, 3.5E38 and -1E39 only beyond a single; 3E38 still fits.
  rig.keys(
      "1,1E999\r"
      "3.5E38\r"
      "2,-1E39\r"
      "3E38,5\r");
  // One call takes all four entries. A single bad field refuses the whole entry, even with a good
  // field beside it, and the next entry starts from an empty line, which is why the script holds
  // no backspaces.
  const FieldsInput f = readFields(rig.console, false, 20, 3, "", kEscapeEnter);
  ASSERT_EQ(f.count, 2);
  // Compared exactly: the range of a single, up to about 3.4E38, limits what is accepted, but the
  // value comes back as the double that was read.
  EXPECT_EQ(f.values[0], 3e38);
  EXPECT_EQ(f.values[1], 5);
}

TEST(ReadFields, IndentedPromptRowKeepsTheBorderColumns) {
  Rig rig;
  rig.console.printAt(20, 1, std::string(80, 'X'));
  rig.keys("\r");
  readFields(rig.console, true, 20, 3, "Ends: ", kEscapeEnter);
  const std::string row = rig.screen().rowText(20);
  EXPECT_EQ(row.substr(0, 8), "X Ends: ");
  // Characters 8 to 78 of the string are columns 9 to 79. The indented form clears columns 2 to
  // 79, so the frame in columns 1 and 80 survives.
  EXPECT_EQ(row.substr(8, 71), std::string(71, ' '));
  EXPECT_EQ(row[79], 'X');

  rig.console.printAt(20, 1, std::string(80, 'X'));
  rig.keys("\r");
  // Without the indent the prompt starts in column 1 and the whole row is cleared, the last column
  // included.
  readFields(rig.console, false, 20, 3, "Go: ", kEscapeEnter);
  EXPECT_EQ(trimmedRight(rig.screen().rowText(20)), "Go:");
}

// Check 1 takes values above zero. The refused entries are not kept on the line: the text is "5"
// although the script erases nothing between the entries.
TEST(PromptValue, CheckOneAsksAgainForZeroAndNegative) {
  Rig rig;
  rig.keys(
      "0\r"
      "-2\r"
      "5\r");
  const ValueInput v = promptValue(rig.console, 24, "Radius", kNavigationKeys, "", 1);
  EXPECT_EQ(v.value, 5);
  EXPECT_EQ(v.text, "5");
  EXPECT_EQ(v.letter, 0);
  // The first snapshot is the screen at the first key wait, before anything was typed. The prompt
  // adds the four blanks and the question mark itself.
  EXPECT_EQ(trimmedRight(rig.keyboard.snapshots.front().rowText(24)), "    Radius?");
}

// Check 2 refuses -1 and takes 0; check 3 refuses .5 and takes 1. Each prompt uses up two entries
// of the script.
TEST(PromptValue, ChecksTwoAndThree) {
  Rig rig;
  rig.keys(
      "-1\r"
      "0\r"
      ".5\r"
      "1\r");
  EXPECT_EQ(promptValue(rig.console, 24, "A", kEscapeEnter, "", 2).value, 0);
  EXPECT_EQ(promptValue(rig.console, 24, "B", kEscapeEnter, "", 3).value, 1);
}

// A text that begins with one of the code letters is returned instead of being read as a number,
// and letter says which code it was. For a number letter is 0, so a caller tests it before using
// the value.
TEST(PromptValue, LetterCodeReturnsTheLetterWithTheWholeText) {
  Rig rig;
  rig.keys(
      "vg\r"
      "0\r");
  const ValueInput letter = promptValue(rig.console, 24, "Wire", kEscapeEnter, "AGPV", 0);
  EXPECT_EQ(letter.letter, 'V');
  EXPECT_EQ(letter.text, "VG");
  const ValueInput zero = promptValue(rig.console, 24, "Wire", kEscapeEnter, "AGPV", 0);
  EXPECT_EQ(zero.letter, 0);
  EXPECT_EQ(zero.value, 0);
  EXPECT_EQ(zero.text, "0");
}

// Enter is in the list of navigation keys, yet an empty or blank entry ended by it is asked again.
// Down and Escape end the prompt at once with no text, and the terminator says which key it was.
TEST(PromptValue, EmptyEnterIsAskedAgainButANavigationKeyReturns) {
  Rig rig;
  rig.keys(
      "\r"
      "  \r"
      "3\r" +
      keys::kDown + "\x1b");
  EXPECT_EQ(promptValue(rig.console, 24, "X", kNavigationKeys, "", 0).value, 3);
  const ValueInput down = promptValue(rig.console, 24, "X", kNavigationKeys, "", 0);
  EXPECT_EQ(down.terminator, keys::kDown);
  EXPECT_EQ(down.text, "");
  const ValueInput escaped = promptValue(rig.console, 24, "X", kNavigationKeys, "", 0);
  EXPECT_EQ(escaped.terminator, "\x1b");
}

TEST(PromptValue, NonFiniteValueIsAskedAgain) {
  Rig rig;
  rig.keys(
      "1E999\r"
      "-1E999\r"
      "7\r");
  EXPECT_EQ(promptValue(rig.console, 24, "X", kEscapeEnter, "", 0).value, 7);
}

TEST(PromptCoefficient, ShowsTheItemNumberAsAPrintedNumber) {
  Rig rig;
  rig.keys(
      "2.5\r"
      "\r");
  const CoefficientInput value =
      promptCoefficient(rig.console, 22, "Load", 3, "Coefficient, 'S', or 'P'", kEscapeEnter);
  // The number is printed with a blank on either side, hence the gap before the colon.
  EXPECT_EQ(trimmedRight(rig.keyboard.snapshots.front().rowText(22)),
            "    Load 3 :  Coefficient, 'S', or 'P'?");
  EXPECT_EQ(value.count, 1);
  EXPECT_EQ(value.value, 2.5);
  const CoefficientInput empty =
      promptCoefficient(rig.console, 22, "Load", 3, "Coefficient", kEscapeEnter);
  // Unlike promptValue, this prompt lets an empty Enter through and reports it as a count of 0.
  EXPECT_EQ(empty.count, 0);
}

// True when the text stood at the row and column at some key wait.
bool shownAt(const Rig& rig, int row, int column, const std::string& text) {
  // A refusal is erased before its prompt returns, so the final screen no longer has it and the
  // screens of all key waits are searched.
  for (const auto& screen : rig.keyboard.snapshots) {
    if (screen.text(row, column, int(text.size())) == text) return true;
  }
  return false;
}

// A refused text stays on the line for editing. The script therefore erases the 'x' before it
// types "5abc", then takes off "abc" with three backspaces and sends the remaining 5.
TEST(PromptValue, ATextThatIsNotANumberIsNamedAndAskedAgainAsTyped) {
  Rig rig;
  // A letter with codes given but not among them, a number with text after it, then the
  // kept entry edited.
  rig.keys(
      "x\r"
      "\b5abc\r"
      "\b\b\b\r");
  const ValueInput v =
      promptValue(rig.console, 20, "Diameter (mm) or '#--' for wire gauge", kEscapeEnter, "#", 1);
  EXPECT_EQ(v.value, 5);
  // No name is given, so the message takes it from the prompt, here without the unit in brackets.
  // It stands on the row below the prompt, while the refused text is still on the prompt's own
  // row.
  EXPECT_TRUE(shownAt(rig, 21, 5, "Diameter: 'x' is not a number  "));
  EXPECT_TRUE(shownAt(rig, 20, 1, "    Diameter (mm) or '#--' for wire gauge? x "));
  EXPECT_TRUE(shownAt(rig, 21, 5, "Diameter: '5abc' is not a number  "));
  EXPECT_TRUE(shownAt(rig, 20, 1, "    Diameter (mm) or '#--' for wire gauge? 5abc "));
  EXPECT_EQ(trimmedRight(rig.screen().rowText(21)), "") << "gone once a number is taken";
  EXPECT_EQ(rig.backend.tones().size(), 4u) << "a beep per refusal";
}

TEST(PromptValue, LetterTextsAreCheckedByTheFormsGiven) {
  Rig rig;
  rig.keys(
      "#x\r"
      "\b12\r");
  ValueForms gauge;
  gauge.name = "Gauge";
  // The function gets the whole text with its letter in front, so the first character is cut off
  // before the rest is tested as a number. For "#x" that leaves "x", which is refused; "#12"
  // leaves "12".
  gauge.takesLetterText = [](const std::string& text) { return isNumberText(text.substr(1)); };
  const ValueInput v = promptValue(rig.console, 20, "Diameter", kEscapeEnter, "#", 1, gauge);
  EXPECT_EQ(v.letter, '#');
  EXPECT_EQ(v.text, "#12");
  EXPECT_TRUE(shownAt(rig, 21, 5, "Gauge: '#x' is not a number"));
}

TEST(PromptCoefficient, ATextThatIsNotANumberIsNamedAndAskedAgain) {
  Rig rig;
  rig.keys(
      "2x\r"
      "\b\r");
  const CoefficientInput value =
      promptCoefficient(rig.console, 22, "Load", 3, "Coefficient, 'S', or 'P'", kEscapeEnter);
  EXPECT_EQ(value.count, 1);
  // The backspace turns the kept "2x" into "2", which is then read as the number.
  EXPECT_EQ(value.value, 2);
  EXPECT_TRUE(shownAt(rig, 23, 5, "Coefficient: '2x' is not a number"));
}

// The bare primitive hands every text on; a prompt that names its fields has them checked.
TEST(ReadFields, NamedFieldsAreCheckedAndTheEntryKept) {
  // Without forms, "abc" is no reason to ask again; the caller gets the upper-cased text and has
  // to judge it.
  Rig bare;
  bare.keys("1,abc\r");
  EXPECT_EQ(readFields(bare.console, false, 20, 2, "", kEscapeEnter).texts[1], "ABC");

  // The five backspaces take "abc,3" off the kept "1,abc,3" and leave "1,", so typing "2,3"
  // completes "1,2,3".
  Rig rig;
  rig.keys(
      "1,abc,3\r"
      "\b\b\b\b\b2,3\r");
  FieldForms forms({"First", "Second", "Third"});
  const FieldsInput f = readFields(rig.console, true, 20, 3, "Three? ", kEscapeEnter, ",", forms);
  ASSERT_EQ(f.count, 3);
  EXPECT_EQ(f.values[0], 1);
  EXPECT_EQ(f.values[1], 2);
  EXPECT_EQ(f.values[2], 3);
  EXPECT_TRUE(shownAt(rig, 21, 3, "Second: 'abc' is not a number    "));
  EXPECT_TRUE(shownAt(rig, 20, 3, "Three? 1,abc,3 ")) << "kept as typed";
  EXPECT_EQ(trimmedRight(rig.screen().rowText(21)), "");

  // Forms of the prompt are taken as they are; fields past the names take the last name.
  Rig other;
  other.keys(
      "W2E1\r"
      "1,2,z\r" +
      std::string(keys::kEscape));
  FieldForms command({"X", "Y"}, "End");
  // This accepts a command such as W2E1 only when it is the sole field, so the same text among
  // several fields would still be checked as a number.
  command.takes = [](const std::string& text, int, int count) {
    return count == 1 && text[0] == 'W';
  };
  EXPECT_EQ(readFields(other.console, false, 20, 3, "", kEscapeEnter, ",", command).texts[0],
            "W2E1");
  // The 'z' is the third field but there are two names, so the message uses "Y". The entry is
  // asked again, and the Escape that follows ends it with no fields.
  EXPECT_EQ(readFields(other.console, false, 20, 3, "", kEscapeEnter, ",", command).count, 0);
  EXPECT_TRUE(shownAt(other, 21, 5, "Y: 'z' is not a number"));

  // An empty field is no refusal: it keeps its value (the caller's "no change").
  Rig blank;
  blank.keys("1, ,3\r");
  const FieldsInput kept = readFields(blank.console, false, 20, 3, "", kEscapeEnter, ",", forms);
  EXPECT_EQ(kept.count, 3);
  EXPECT_EQ(kept.texts[1], "");
  // No tone means no refusal, so the empty field passed the same forms that turned down "abc"
  // above.
  EXPECT_TRUE(blank.backend.tones().empty());
}

TEST(ReadNumberLine, RefusesAtTheRowBelowAndAsksAgainInPlace) {
  Rig rig;
  rig.console.at(10, 20);
  rig.keys(
      "abc\r"
      "\b\b\b42\r");
  NumberLine number;
  number.name = "Count";
  number.messageColumn = 7;
  // The entry goes back to where the cursor stood, row 10 and column 20, and the message to the
  // row below at its own column. The three backspaces clear the kept "abc" before 42 is typed.
  const LineInput line = readNumberLine(rig.console, number);
  EXPECT_EQ(line.text, "42");
  EXPECT_TRUE(shownAt(rig, 11, 7, "Count: 'abc' is not a number"));
  EXPECT_TRUE(shownAt(rig, 10, 20, "abc "));
  EXPECT_EQ(rig.screen().text(10, 20, 4), "42  ");
  EXPECT_EQ(trimmedRight(rig.screen().rowText(11)), "");

  // With a length limit (one-key entries) the refused key is not kept.
  Rig single;
  single.console.at(10, 20);
  single.keys("x7");
  NumberLine one;
  one.name = "Destination";
  one.maxLength = 1;
  // The 'x' fills the single place and is refused at once. The '7' works without a backspace
  // because nothing was kept.
  EXPECT_EQ(readNumberLine(single.console, one).text, "7");
}

}  // namespace
}  // namespace tarvo::ui
