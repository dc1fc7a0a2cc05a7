/*
 * Checks the message pages and the file checks behind them: error texts, file names, disk space,
 * the numbered messages and the question before overwriting. checkFile and spaceCheck yield a
 * status, and showMessage uses such a check to decide whether its message appears at all. A page
 * waits for a key, so a test queues the key before the call. Afterwards row() gives the screen as
 * it stood at that wait, while rig.screen() gives what is left when the call has returned. Most of
 * the messages are covered by a table whose rows name just the details worth comparing.
 */
#include "ui/messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "description/number_text.h"
#include "ui_rig.h"

namespace tarvo::ui {
namespace {

namespace fs = platform::file_status;
using testing::Rig;
using testing::trimmedRight;

// Reads the screen of the key wait, not the present one, because a notice may be cleared as soon
// as its key is pressed.
std::string row(const Rig& rig, int r) { return trimmedRight(rig.shownRow(r)); }

// Status 0 has an empty text, so it can be printed without a test for success. Statuses and
// variants are written as bare numbers here, which ties each text to its number and not to the
// name of a constant.
TEST(FileErrors, TextsAndPressAnyKeyVariants) {
  EXPECT_EQ(fileErrorText(0), "");
  EXPECT_EQ(fileErrorText(1), "Can't find specified file");
  EXPECT_EQ(fileErrorText(12), "Invalid path specified");
  EXPECT_EQ(fileErrorText(-1), "Defective file");
  EXPECT_EQ(pressAnyKeyText(1), "continue");
  EXPECT_EQ(pressAnyKeyText(3), "return to the main menu");
  EXPECT_EQ(pressAnyKeyText(11), "go to the wires menu");
  EXPECT_EQ(pressAnyKeyText(12), "return to Antenna View");
}

// The text goes two rows below the cursor, from row 5 to row 7. The two tones are one beep.
TEST(FileErrors, ShownOnTheirOwnWithBeepAndContinueLine) {
  Rig rig;
  rig.console.at(5, 1);
  rig.keys("x");
  showFileError(rig.console, 8);
  EXPECT_EQ(rig.backend.tones().size(), 2u);
  EXPECT_EQ(row(rig, 7), "        Diskette is write-protected.");
  // Column 9 holds the first letter, after the eight blanks of the indent.
  EXPECT_EQ(rig.keyboard.snapshots.back().attributeAt(7, 9), kWarningColour);
  EXPECT_EQ(row(rig, 16), "        ----- Press any key to continue -----");
}

// The file with the blank does exist, so kBadName shows that the name is judged before the disk is
// searched.
TEST(CheckFile, BlankOrBackslashIsAnInvalidNameEvenWhenSuchAFileExists) {
  Rig rig;
  const std::string spaced = rig.directory.write("a b.VD", "x");
  EXPECT_EQ(checkFile(rig.files, spaced, false), fs::kBadName);
  EXPECT_EQ(checkFile(rig.files, rig.directory.file("a\\b.VD"), false), fs::kBadName);
}

// The rule about blanks covers the last part of the path, not the directories in front of it.
TEST(CheckFile, ABlankInADirectoryNameIsAllowed) {
  Rig rig;
  const std::string inSpacedDirectory = rig.directory.write("My Antennas/ANT.VD", "x");
  EXPECT_EQ(checkFile(rig.files, inSpacedDirectory, true), fs::kOk);
}

TEST(CheckFile, ExistsMissingAndMissingDirectory) {
  Rig rig;
  const std::string name = rig.directory.write("ANT.VD", "data");
  EXPECT_EQ(checkFile(rig.files, name, false), fs::kOk);
  EXPECT_EQ(checkFile(rig.files, name, true), fs::kOk);
  EXPECT_EQ(checkFile(rig.files, rig.directory.file("NONE.VD"), true), fs::kNotFound);
  // A missing directory is told apart from a missing file: kBadPath here, kNotFound on the line
  // above.
  EXPECT_EQ(checkFile(rig.files, rig.directory.file("nodir/NONE.VD"), false), fs::kBadPath);
  // Wildcards search the directory.
  EXPECT_EQ(checkFile(rig.files, rig.directory.file("*.VD"), false), fs::kOk);
  // ANT.VD is in the directory, but the pattern has to fit the whole name, so "*.VDT" does not
  // find it.
  EXPECT_EQ(checkFile(rig.files, rig.directory.file("*.VDT"), false), fs::kNotFound);
}

// Space is counted in blocks of 512 bytes: 1000 becomes 1024. The 5000 bytes of the file about to
// be replaced do not lower that figure, although overwriting it would release them.
TEST(SpaceCheck, RequiredIsRoundedToBlocksAndAnOldFileIsNotCredited) {
  Rig rig;
  const std::string old = rig.directory.write("OLD.VD", std::string(5000, 'x'));
  const SpaceCheck small = spaceCheck(rig.files, old, 1000);
  EXPECT_EQ(small.required, 1024);
  EXPECT_TRUE(small.ok);
  EXPECT_GT(small.available, 0);
  EXPECT_EQ(roundToBlocks(1), 512);
  // An exact multiple stays as it is, and one byte more takes a further block, as 1025 shows with
  // 1536.
  EXPECT_EQ(roundToBlocks(512), 512);
  EXPECT_EQ(roundToBlocks(1025), 1536);
  const SpaceCheck huge = spaceCheck(rig.files, old, 2 * platform::kMaxByteCount);
  EXPECT_FALSE(huge.ok);
  // The rounding holds for a refused size too, so the figure shown to the user is still a whole
  // number of blocks.
  EXPECT_EQ(huge.required % 512, 0);
}

// More is required than is available, so the message has a reason to appear; the same two numbers
// come back in the expected rows.
MessageArgs spaceArgs(const Rig&) {
  MessageArgs args;
  args.required = 2048;
  args.available = 512;
  return args;
}

// One shown message: the arguments it is given, then what the screen and the result hold.
// "{text}" in an expected row stands for the argument text.
struct ShownMessageCase {
  std::string name{};
  int number = 0;
  // A function and not a plain value, because paths lie in the directory of a Rig that does not
  // exist until the case runs. By default a message gets empty arguments.
  std::function<MessageArgs(const Rig&)> args = [](const Rig&) { return MessageArgs{}; };
  // Pairs of a screen row and its expected text without trailing blanks. Rows that are not listed
  // are not compared.
  std::vector<std::pair<int, std::string>> rows{};
  // Left unset, this and the optional fields below are skipped, so a case states just what it is
  // about.
  std::optional<int> variant{};
  std::optional<int> status{};
  std::vector<std::pair<int, int>> warningAt{};  // cells shown in the warning colour
  std::optional<std::string> numberText{};       // row 25 from column 60
  std::optional<std::size_t> toneCount{};
  std::vector<int> toneHertz{};  // when given, the tones in order
};

// Designated initialisers must follow the order in which the struct declares its fields; a new
// field has to be placed with that in mind. A field left out keeps its default and is not
// compared.
std::vector<ShownMessageCase> shownMessageCases() {
  return {
      {.name = "PulseCountMessageJoinsNumbersWithOneBlank",
       .number = Message::kTooManyPulses,
       .args =
           [](const Rig&) {
             MessageArgs args;
             args.count = 130;
             args.maximum = 127;
             return args;
           },
       .rows = {{10, "    The antenna contains 130 pulses.  Maximum number permitted is 127."},
                {11, ""},
                {12, "    The number of wires and/or segments must be reduced. (The number of"},
                {13, "    pulses approximately equals the number of segments.)"},
                {15, "    TARVO error 3. See manual."},
                {17, "        ----- Press any key to return to the wires menu -----"}},
       .variant = 4,
       .warningAt = {{10, 5}},
       .numberText = "(Message number 107)",
       .toneCount = 2},
      {.name = "VariantCanBeGivenByTheCaller",
       .number = Message::kTooManyPulses,
       .args =
           [](const Rig&) {
             MessageArgs args;
             args.count = 200;
             // Replaces the message's own closing line. The case before uses the same message
             // without a variant and gets 4, the return to the wires menu.
             args.variant = 11;
             return args;
           },
       .rows = {{17, "        ----- Press any key to go to the wires menu -----"}},
       .variant = 11},
      {.name = "ZebuFileErrorWritesTheZbErrorNumber",
       .number = Message::kZebuFilesUnreadable,
       .args =
           [](const Rig& rig) {
             MessageArgs args;
             // The file is not created, so the check inside showMessage finds it missing and
             // supplies both the status and the reason in row 12.
             args.text = rig.directory.file("$ZBTEMP.M");
             return args;
           },
       .rows = {{10, "    Unable to read Zebu program temp temporary files due to:"},
                {12, "    Can't find specified file"},
                {14, "    Unable to recover data calculated by Zebu program."},
                {16, "    TARVO error ZB1. See manual."},
                {18, "        ----- Press any key to continue -----"}},
       .variant = 1,
       .status = fs::kNotFound,
       .warningAt = {{12, 5}}},
      {.name = "OthersBeepAndWithoutAnErrorNumberTwoBlankLinesPrecedeTheKeyLine",
       .number = Message::kTwoSourcesOnOnePulse,
       .rows = {{10, "    Two or more sources are placed at the same pulse."},
                {12, "    No more than one source is permitted at a pulse."},
                {13, ""},
                {14, "        ----- Press any key to go to the sources menu -----"}},
       .toneHertz = {600, 300}},
      {.name = "RamShortageCountBeginsTheLineWithoutABlank",
       .number = Message::kNoRamForAntenna,
       .args =
           [](const Rig&) {
             MessageArgs args;
             args.required = 40960;
             return args;
           },
       .rows = {{12, "    40960 bytes must be freed by reducing the antenna complexity."},
                {15, "    TARVO error 4. See manual."}}},
      {.name = "AccessFormForAMissingDefaultPath",
       .number = Message::kDefaultPathUnreachable,
       .args =
           [](const Rig&) {
             MessageArgs args;
             args.text = "missing/";  // relative to the program's directory
             return args;
           },
       .rows = {{10, "    Unable to access     default path {text} due to:"},
                {12, "    Invalid path specified"},
                {14, "    TARVO error 5. See manual."}},
       .status = fs::kBadPath},
      {.name = "TraceViewWithoutTracesIsAPlainMessage",
       .number = Message::kTraceDirectoryUnreadable,
       .args =
           [](const Rig& rig) {
             MessageArgs args;
             // The fresh directory holds no match for the pattern. For this message that leads to
             // a plain sentence instead of the "Unable to" form with its reason, and the key line
             // ends the program.
             args.text = rig.directory.file("*.VDT");
             return args;
           },
       .rows = {{10, "    TraceView can't run because no saved traces have been found."},
                {13, "    TARVO error 1. See manual."},
                {15, "        ----- Press any key to end program -----"}},
       .variant = 2},
      {.name = "AlreadyCheckedStatusIsShownWithoutCheckingAgain",
       .number = Message::kCannotReadFile,
       .args =
           [](const Rig& rig) {
             MessageArgs args;
             args.text = rig.directory.write("ANT.VD", "bad");  // exists: a check would pass
             // The status disagrees with the state of the disk on purpose of the case: if
             // showMessage checked again, it would find the file and show nothing.
             args.status = fs::kDefective;
             args.alreadyChecked = true;
             return args;
           },
       .rows = {{10, "    Unable to read {text} due to:"},
                {12, "    Defective file"},
                {14, "    TARVO error 9. See manual."}}},
      {.name = "SpaceFormWithItsConsequence",
       .number = Message::kNoSpaceForZebuFiles,
       .args = spaceArgs,
       .rows = {{10, "    Insufficient disk space to save temporary Zebu files."},
                {12, "    Required space = 2048 bytes"},
                {13, "    Available space = 512 bytes"},
                {15, "    Unable to run Zebu program."},
                {17, "    TARVO error ZB4. See manual."}}},
      {.name = "SweepSpaceFormNamesItsFilesAndPath",
       .number = Message::kNoSpaceForSweepMicroSmith,
       .args = spaceArgs,
       .rows = {{10,
                 "    Insufficient disk space to save freq swp MicroSmith files in MS file path."},
                {15, "    Path can be changed in the Options Menu."}}},
  };
}

// Puts the argument text in place of the first "{text}", whose length is the 6 in the call. Paths
// differ from run to run, so the table cannot spell them out. A row without the mark comes back
// unchanged.
std::string withText(std::string row, const std::string& text) {
  const std::size_t at = row.find("{text}");
  if (at != std::string::npos) row.replace(at, 6, text);
  return row;
}

TEST(Messages, ShownMessagesTable) {
  for (const ShownMessageCase& c : shownMessageCases()) {
    SCOPED_TRACE(c.name);
    // A new Rig for each case keeps tones, snapshots and files of one message out of the next.
    Rig rig;
    rig.keys("x");
    // The arguments are built with the same rig that shows the message, since they may write a
    // file into its directory. They are kept because the expected rows need their text as well.
    const MessageArgs args = c.args(rig);
    const MessageResult result = showMessage(rig.console, rig.files, c.number, args);
    EXPECT_TRUE(result.shown);
    // Must hold before the colour check below, which takes the last snapshot; calling back() on an
    // empty list is undefined.
    ASSERT_FALSE(rig.keyboard.snapshots.empty());
    for (const auto& [r, text] : c.rows) EXPECT_EQ(row(rig, r), withText(text, args.text)) << r;
    if (c.variant) {
      EXPECT_EQ(result.variant, *c.variant);
    }
    if (c.status) {
      EXPECT_EQ(result.status, *c.status);
    }
    for (const auto& [r, column] : c.warningAt) {
      EXPECT_EQ(rig.keyboard.snapshots.back().attributeAt(r, column), kWarningColour);
    }
    if (c.numberText) {
      // The 20 columns from column 60 are exactly the length of "(Message number 107)" with its
      // three digits.
      EXPECT_EQ(rig.shownText(25, 60, 20), *c.numberText);
    }
    if (c.toneCount) {
      EXPECT_EQ(rig.backend.tones().size(), *c.toneCount);
    }
    if (!c.toneHertz.empty()) {
      // The sizes are asserted first so that the loop cannot read past the recorded tones.
      ASSERT_EQ(rig.backend.tones().size(), c.toneHertz.size());
      for (std::size_t i = 0; i < c.toneHertz.size(); ++i) {
        EXPECT_EQ(rig.backend.tones()[i].hertz, c.toneHertz[i]);
      }
    }
  }
}

TEST(Messages, EveryCatalogueNumberShowsItsOwnNumber) {
  // The numbers have gaps: 116, 126 and 130 to 139 are not in the list. A message added to the
  // catalogue has to be added here to be covered.
  for (int number : {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115,
                     117, 118, 119, 120, 121, 122, 123, 124, 125, 127, 128, 129, 140, 141, 142}) {
    Rig rig;
    rig.keys("x");
    MessageArgs args;
    args.status = fs::kNotFound;
    args.alreadyChecked = true;  // shown whatever its check would find
    showMessage(rig.console, rig.files, number, args);
    ASSERT_FALSE(rig.keyboard.snapshots.empty()) << number;
    EXPECT_EQ(rig.shownText(25, 60, 20), "(Message number " + std::to_string(number) + ")");
    // A search backwards from position 0 can match only at the start, so this asks whether row 10
    // begins with the word Message. It must not; the row belongs to the message's own text.
    EXPECT_EQ(row(rig, 10).rfind("    Message ", 0), std::string::npos) << number;
  }
}

TEST(Messages, AMissingFileIsAcceptableWhereTheMessageSaysSo) {
  // The existing empty directory is acceptable for 112.
  Rig rig;
  MessageArgs args;
  // Ends in a slash like the "missing/" of the table, so the two cases differ in whether the
  // directory exists. No key is queued, because no page is expected.
  args.text = rig.directory.path().string() + "/";
  EXPECT_FALSE(showMessage(rig.console, rig.files, Message::kDefaultPathUnreachable, args).shown);
}

TEST(Messages, PassingCheckShowsNothing) {
  Rig rig;
  MessageArgs args;
  args.text = rig.directory.write("$ZBTEMP.M", "record");
  // The file is there, so the message is skipped: status kOk, no beep and no key wait.
  const MessageResult result = showMessage(rig.console, rig.files, 113, args);
  EXPECT_FALSE(result.shown);
  EXPECT_EQ(result.status, fs::kOk);
  EXPECT_TRUE(rig.backend.tones().empty());
  EXPECT_TRUE(rig.keyboard.snapshots.empty());

  // A missing file is acceptable for 125 (a new description is started).
  args.text = rig.directory.file("LAST.VD");
  EXPECT_FALSE(showMessage(rig.console, rig.files, 125, args).shown);
}

TEST(Messages, QuietMessagesMakeNoToneAndOthersBeep) {
  // The list holds the messages that must stay silent; the beeping ones are covered by the tone
  // counts in the table above.
  for (int number : {102, 105, 111}) {
    Rig rig;
    rig.keys("x");
    showMessage(rig.console, rig.files, number);
    EXPECT_TRUE(rig.backend.tones().empty()) << number;
  }
}

TEST(Messages, SaveOnAFullDiskReportsBlockRoundedRequiredAndAvailable) {
  Rig rig;
  rig.keys("x");
  MessageArgs args;
  args.text = rig.directory.file("LAST.VD");
  args.required = 3 * platform::kMaxByteCount + 1;  // more than any free space reported
  const MessageResult result = showMessage(rig.console, rig.files, 114, args);
  EXPECT_TRUE(result.shown);
  // A shortage comes back as kDefective, the same status a damaged file has, so the status alone
  // does not tell a caller which of the two happened.
  EXPECT_EQ(result.status, fs::kDefective);
  EXPECT_EQ(result.required % 512, 0);
  // Together with the line above this pins rounding upwards: a whole number of blocks that is no
  // smaller than the size asked for.
  EXPECT_GE(result.required, args.required);
  EXPECT_EQ(row(rig, 10), "    Insufficient disk space to save " + args.text + ".");
  EXPECT_EQ(row(rig, 12), "    Required space = " + std::to_string(result.required) + " bytes");
  // The free space depends on the machine, so the expected text is built from the result and not
  // from a fixed number.
  EXPECT_EQ(row(rig, 13), "    Available space = " + std::to_string(result.available) + " bytes");
  EXPECT_EQ(row(rig, 15), "    Change .VD path or exit with 'EX'.");
  EXPECT_EQ(row(rig, 17), "    TARVO error 6. See manual.");

  // Enough space: nothing is shown.
  args.required = 100;
  // 100 bytes come to a single block of 512. The queued key was used by the first message, and
  // this call needs none.
  EXPECT_FALSE(showMessage(rig.console, rig.files, 114, args).shown);
}

TEST(DiskShortage, NoticeAtTheCursorThenCleared) {
  Rig rig;
  rig.console.printAt(9, 1, "keep");
  rig.console.at(10, 1);
  rig.keys("x");
  // The notice starts two rows below the cursor and takes rows 12 and 13. Both are blank again
  // once the key is pressed, while the text in row 9 is left alone.
  reportDiskShortage(rig.console, 1536);
  EXPECT_EQ(rig.backend.tones().size(), 2u);
  EXPECT_EQ(row(rig, 12), "        Insufficient disk space.  1536  additional bytes required.");
  EXPECT_EQ(row(rig, 13), "          ----- Press any key to continue -----");
  EXPECT_EQ(trimmedRight(rig.screen().rowText(12)), "");
  EXPECT_EQ(trimmedRight(rig.screen().rowText(13)), "");
  EXPECT_EQ(trimmedRight(rig.screen().rowText(9)), "keep");
}

TEST(ConfirmOverwrite, ExistingFileAsksAndYesConfirms) {
  Rig rig;
  const std::string name = rig.directory.write("ANT.VD", "old");
  rig.keys("y");
  const OverwriteAnswer yes = confirmOverwrite(rig.console, rig.files, name, 1000);
  // Status 1 means go ahead. The confirmed flag adds that a file exists and the user agreed to
  // replace it.
  EXPECT_EQ(yes.status, 1);
  EXPECT_TRUE(yes.confirmed);
  EXPECT_EQ(row(rig, 23), "File " + name + " already exists.  Overwrite (y,n)?");
  EXPECT_EQ(rig.keyboard.snapshots.back().attributeAt(23, 1), kWarningColour);
  // After a yes the question is erased, so the check of its text above has to use the screen of
  // the key wait.
  EXPECT_EQ(trimmedRight(rig.screen().rowText(23)), "");
}

TEST(ConfirmOverwrite, AnyOtherKeyDeclinesAndTheLineStays) {
  Rig rig;
  const std::string name = rig.directory.write("ANT.VD", "old");
  rig.keys("n");
  const OverwriteAnswer no = confirmOverwrite(rig.console, rig.files, name, 1000);
  // Declining gives 0, which differs both from the go-ahead of 1 and from the error statuses in
  // the last test.
  EXPECT_EQ(no.status, 0);
  EXPECT_FALSE(no.confirmed);
  EXPECT_EQ(trimmedRight(rig.screen().rowText(23)),
            "File " + name + " already exists.  Overwrite (y,n)?");
}

// Status 1 with confirmed false marks a new file. A caller that looked at confirmed alone would
// take this for a refusal.
TEST(ConfirmOverwrite, NewFileGoesAheadWithoutAsking) {
  Rig rig;
  const OverwriteAnswer answer =
      confirmOverwrite(rig.console, rig.files, rig.directory.file("NEW.VD"), 1000);
  EXPECT_EQ(answer.status, 1);
  EXPECT_FALSE(answer.confirmed);
  EXPECT_TRUE(rig.keyboard.snapshots.empty());
}

TEST(ConfirmOverwrite, BadNameAndShortageAreReported) {
  Rig rig;
  // One key for each of the two reports, the bad name and then the shortage.
  rig.keys("xx");
  const OverwriteAnswer bad =
      confirmOverwrite(rig.console, rig.files, rig.directory.file("A B.VD"), 1000);
  EXPECT_EQ(bad.status, fs::kBadName);
  EXPECT_NE(rig.shownRow(16).find("Press any key to continue"), std::string::npos);

  // The first report has moved the cursor. Setting it to row 10 again makes the notice fall in row
  // 12, two rows below, where it is looked for.
  rig.console.at(10, 1);
  const OverwriteAnswer shortage = confirmOverwrite(
      rig.console, rig.files, rig.directory.file("NEW.VD"), 3 * platform::kMaxByteCount);
  EXPECT_EQ(shortage.status, fs::kDefective);
  EXPECT_NE(rig.shownRow(12).find("Insufficient disk space. "), std::string::npos);
}

}  // namespace
}  // namespace tarvo::ui
