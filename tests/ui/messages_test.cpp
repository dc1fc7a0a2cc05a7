/*
 * Checks file and disk-space tests, the numbered messages built on them, and the overwrite
 * question. Calls that show something wait for a key, so a test queues one key per expected wait
 * before calling. What was shown is read from the snapshots the keyboard keeps, because the screen
 * may already be cleared when the call returns. An empty snapshot list and tone list therefore
 * prove that nothing was shown. Files are created in the rig's own directory, so the outcome of a
 * check depends on what the test wrote there.
 */
#include "ui/messages.h"

#include <gtest/gtest.h>

#include "description/number_text.h"
#include "ui_rig.h"

namespace tarvo::ui {
namespace {

namespace fs = platform::file_status;
using testing::Rig;
using testing::trimmedRight;

// Reads the row as it stood while a key was awaited, not as it is now; rig.screen() gives the
// present state. Trailing blanks are dropped, so an empty row compares equal to "".
std::string row(const Rig& rig, int r) { return trimmedRight(rig.shownRow(r)); }

TEST(FileErrors, TextsAndPressAnyKeyVariants) {
  // Status 0 is success and has no text, while -1 is a status of its own and not a missing entry.
  EXPECT_EQ(fileErrorText(0), "");
  EXPECT_EQ(fileErrorText(1), "Can't find specified file");
  EXPECT_EQ(fileErrorText(12), "Invalid path specified");
  EXPECT_EQ(fileErrorText(-1), "Defective file");
  EXPECT_EQ(pressAnyKeyText(1), "continue");
  EXPECT_EQ(pressAnyKeyText(3), "return to the main menu");
  EXPECT_EQ(pressAnyKeyText(11), "go to the wires menu");
  EXPECT_EQ(pressAnyKeyText(12), "return to Antenna View");
}

TEST(FileErrors, ShownOnTheirOwnWithBeepAndContinueLine) {
  Rig rig;
  rig.console.at(5, 1);
  rig.keys("x");
  showFileError(rig.console, 8);
  EXPECT_EQ(rig.backend.tones().size(), 2u);
  // The text starts two rows below the cursor row set above, after eight blanks, which is why the
  // colour is sampled in column 9.
  EXPECT_EQ(row(rig, 7), "        Diskette is write-protected.");
  EXPECT_EQ(rig.keyboard.snapshots.back().attributeAt(7, 9), kWarningColour);
  EXPECT_EQ(row(rig, 16), "        ----- Press any key to continue -----");
}

TEST(CheckFile, BlankOrBackslashIsAnInvalidNameEvenWhenSuchAFileExists) {
  Rig rig;
  // The file really exists, so kBadName shows that the name is judged before the disk is searched.
  const std::string spaced = rig.directory.write("a b.VD", "x");
  EXPECT_EQ(checkFile(rig.files, spaced, false), fs::kBadName);
  EXPECT_EQ(checkFile(rig.files, rig.directory.file("a\\b.VD"), false), fs::kBadName);
}

TEST(CheckFile, ABlankInADirectoryNameIsAllowed) {
  Rig rig;
  // The blank rule covers only the part after the last slash; applied to the whole path it would
  // refuse this file.
  const std::string inSpacedDirectory = rig.directory.write("My Antennas/ANT.VD", "x");
  EXPECT_EQ(checkFile(rig.files, inSpacedDirectory, true), fs::kOk);
}

TEST(CheckFile, ExistsMissingAndMissingDirectory) {
  Rig rig;
  const std::string name = rig.directory.write("ANT.VD", "data");
  EXPECT_EQ(checkFile(rig.files, name, false), fs::kOk);
  EXPECT_EQ(checkFile(rig.files, name, true), fs::kOk);
  // A missing file in an existing directory and a missing directory give different statuses, and
  // the message text depends on which one comes back.
  EXPECT_EQ(checkFile(rig.files, rig.directory.file("NONE.VD"), true), fs::kNotFound);
  EXPECT_EQ(checkFile(rig.files, rig.directory.file("nodir/NONE.VD"), false), fs::kBadPath);
  // Wildcards search the directory.
  EXPECT_EQ(checkFile(rig.files, rig.directory.file("*.VD"), false), fs::kOk);
  EXPECT_EQ(checkFile(rig.files, rig.directory.file("*.VDT"), false), fs::kNotFound);
}

TEST(SpaceCheck, RequiredIsRoundedToBlocksAndAnOldFileIsNotCredited) {
  Rig rig;
  const std::string old = rig.directory.write("OLD.VD", std::string(5000, 'x'));
  // 1000 bytes take two blocks of 512, hence 1024. If the 5000 bytes of the old file were
  // credited, nothing would be required at all.
  const SpaceCheck small = spaceCheck(rig.files, old, 1000);
  EXPECT_EQ(small.required, 1024);
  EXPECT_TRUE(small.ok);
  EXPECT_GT(small.available, 0);
  EXPECT_EQ(roundToBlocks(1), 512);
  EXPECT_EQ(roundToBlocks(512), 512);
  // One byte over two blocks costs a third: 3 * 512 = 1536.
  EXPECT_EQ(roundToBlocks(1025), 1536);
  const SpaceCheck huge = spaceCheck(rig.files, old, 2 * platform::kMaxByteCount);
  EXPECT_FALSE(huge.ok);
  EXPECT_EQ(huge.required % 512, 0);
}

TEST(Messages, PulseCountMessageJoinsNumbersWithOneBlank) {
  Rig rig;
  rig.keys("x");
  MessageArgs args;
  args.count = 130;
  args.maximum = 127;
  const MessageResult result = showMessage(rig.console, rig.files, 107, args);
  EXPECT_TRUE(result.shown);
  // No variant was passed, so the message supplies its own, and that choice decides the wording of
  // the key line.
  EXPECT_EQ(result.variant, 4);
  // Numbers are joined to the text with a single blank here, whereas reportDiskShortage leaves two
  // around its number.
  EXPECT_EQ(row(rig, 10),
            "    The antenna contains 130 pulses.  Maximum number permitted is 127.");
  EXPECT_EQ(rig.keyboard.snapshots.back().attributeAt(10, 5), kWarningColour);
  EXPECT_EQ(row(rig, 11), "");
  EXPECT_EQ(row(rig, 12),
            "    The number of wires and/or segments must be reduced. (The number of");
  EXPECT_EQ(row(rig, 13), "    pulses approximately equals the number of segments.)");
  EXPECT_EQ(row(rig, 15), "    TARVO error 3. See manual.");
  EXPECT_EQ(row(rig, 17), "        ----- Press any key to return to the wires menu -----");
  EXPECT_EQ(rig.shownText(25, 60, 20), "(Message number 107)");
  EXPECT_EQ(rig.backend.tones().size(), 2u);
}

TEST(Messages, VariantCanBeGivenByTheCaller) {
  Rig rig;
  rig.keys("x");
  MessageArgs args;
  args.count = 200;
  args.variant = 11;
  // The caller's variant replaces the default 4 of this message and is also the one returned.
  EXPECT_EQ(showMessage(rig.console, rig.files, 107, args).variant, 11);
  EXPECT_EQ(row(rig, 17), "        ----- Press any key to go to the wires menu -----");
}

TEST(Messages, ZebuFileErrorWritesTheZbErrorNumber) {
  Rig rig;
  rig.keys("x");
  MessageArgs args;
  // Only the name is made and no file is written, so the check inside showMessage fails with
  // kNotFound and supplies the reason line.
  args.text = rig.directory.file("$ZBTEMP.M");
  const MessageResult result = showMessage(rig.console, rig.files, 113, args);
  EXPECT_TRUE(result.shown);
  EXPECT_EQ(result.status, fs::kNotFound);
  EXPECT_EQ(result.variant, 1);
  EXPECT_EQ(row(rig, 10), "    Unable to read Zebu program temp temporary files due to:");
  EXPECT_EQ(row(rig, 12), "    Can't find specified file");
  EXPECT_EQ(rig.keyboard.snapshots.back().attributeAt(12, 5), kWarningColour);
  EXPECT_EQ(row(rig, 14), "    Unable to recover data calculated by Zebu program.");
  EXPECT_EQ(row(rig, 16), "    TARVO error ZB1. See manual.");
  EXPECT_EQ(row(rig, 18), "        ----- Press any key to continue -----");
}

TEST(Messages, PassingCheckShowsNothing) {
  Rig rig;
  MessageArgs args;
  args.text = rig.directory.write("$ZBTEMP.M", "record");
  // No key is queued, since a passing check must return without waiting for one.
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
  for (int number : {102, 105, 111}) {
    // A fresh rig for each number keeps the tones of one message from being counted for the next.
    Rig rig;
    rig.keys("x");
    showMessage(rig.console, rig.files, number);
    EXPECT_TRUE(rig.backend.tones().empty()) << number;
  }
  Rig rig;
  rig.keys("x");
  showMessage(rig.console, rig.files, 109);
  ASSERT_EQ(rig.backend.tones().size(), 2u);
  // The beep is two tones, the higher first, which is why the tests expect two entries per beep.
  EXPECT_EQ(rig.backend.tones()[0].hertz, 600);
  EXPECT_EQ(rig.backend.tones()[1].hertz, 300);
  EXPECT_EQ(row(rig, 10), "    Two or more sources are placed at the same pulse.");
  EXPECT_EQ(row(rig, 12), "    No more than one source is permitted at a pulse.");
  // No error number: two blank lines before the key line.
  EXPECT_EQ(row(rig, 13), "");
  EXPECT_EQ(row(rig, 14), "        ----- Press any key to go to the sources menu -----");
}

TEST(Messages, RamShortageCountBeginsTheLineWithoutABlank) {
  Rig rig;
  rig.keys("x");
  MessageArgs args;
  args.required = 40960;
  showMessage(rig.console, rig.files, 108, args);
  // The number opens the line right after the four-blank margin, without the extra blank a printed
  // positive number would bring.
  EXPECT_EQ(row(rig, 12), "    40960 bytes must be freed by reducing the antenna complexity.");
  EXPECT_EQ(row(rig, 15), "    TARVO error 4. See manual.");
}

TEST(Messages, SaveOnAFullDiskReportsBlockRoundedRequiredAndAvailable) {
  Rig rig;
  rig.keys("x");
  MessageArgs args;
  args.text = rig.directory.file("LAST.VD");
  args.required = 3 * platform::kMaxByteCount + 1;  // more than any free space reported
  const MessageResult result = showMessage(rig.console, rig.files, 114, args);
  EXPECT_TRUE(result.shown);
  // A shortage has no file status of its own and is reported as kDefective.
  EXPECT_EQ(result.status, fs::kDefective);
  EXPECT_EQ(result.required % 512, 0);
  EXPECT_GE(result.required, args.required);
  EXPECT_EQ(row(rig, 10), "    Insufficient disk space to save " + args.text + ".");
  // The free space differs between machines, so the expected rows are built from the returned
  // numbers. The required figure shown is the block-rounded one, not the argument.
  EXPECT_EQ(row(rig, 12), "    Required space = " + std::to_string(result.required) + " bytes");
  EXPECT_EQ(row(rig, 13), "    Available space = " + std::to_string(result.available) + " bytes");
  EXPECT_EQ(row(rig, 15), "    Change .VD path or exit with 'EX'.");
  EXPECT_EQ(row(rig, 17), "    TARVO error 6. See manual.");

  // Enough space: nothing is shown.
  args.required = 100;
  EXPECT_FALSE(showMessage(rig.console, rig.files, 114, args).shown);
}

TEST(Messages, AccessFormForAMissingDefaultPath) {
  Rig rig;
  rig.keys("x");
  MessageArgs args;
  args.text = "missing/";  // relative to the program's directory
  const MessageResult result = showMessage(rig.console, rig.files, 112, args);
  EXPECT_EQ(result.status, fs::kBadPath);
  EXPECT_EQ(row(rig, 10), "    Unable to access     default path " + args.text + " due to:");
  EXPECT_EQ(row(rig, 12), "    Invalid path specified");
  EXPECT_EQ(row(rig, 14), "    TARVO error 5. See manual.");

  // An existing empty directory is acceptable.
  args.text = rig.directory.path().string() + "/";
  EXPECT_FALSE(showMessage(rig.console, rig.files, 112, args).shown);
}

TEST(Messages, TraceViewWithoutTracesIsAPlainMessage) {
  Rig rig;
  rig.keys("x");
  MessageArgs args;
  args.text = rig.directory.file("*.VDT");
  const MessageResult result = showMessage(rig.console, rig.files, 101, args);
  // An empty search selects another form with its own variant: no "due to" reason is shown and the
  // key line ends the program.
  EXPECT_EQ(result.variant, 2);
  EXPECT_EQ(row(rig, 10), "    TraceView can't run because no saved traces have been found.");
  EXPECT_EQ(row(rig, 13), "    TARVO error 1. See manual.");
  EXPECT_EQ(row(rig, 15), "        ----- Press any key to end program -----");
}

TEST(Messages, AlreadyCheckedStatusIsShownWithoutCheckingAgain) {
  Rig rig;
  rig.keys("x");
  MessageArgs args;
  args.text = rig.directory.write("ANT.VD", "bad");  // exists, so a check would pass
  args.status = fs::kDefective;
  // Without this flag message 125 would check the name itself, find the file and show nothing.
  args.alreadyChecked = true;
  const MessageResult result = showMessage(rig.console, rig.files, 125, args);
  EXPECT_TRUE(result.shown);
  EXPECT_EQ(row(rig, 10), "    Unable to read " + args.text + " due to:");
  EXPECT_EQ(row(rig, 12), "    Defective file");
  EXPECT_EQ(row(rig, 14), "    TARVO error 9. See manual.");
}

TEST(Messages, SpaceFormsWithTheirConsequences) {
  Rig rig;
  // Two messages are shown, and each takes one key.
  rig.keys("xx");
  MessageArgs args;
  args.required = 2048;
  // Both figures are printed as the caller gave them, so these forms neither measure the disk nor
  // round.
  args.available = 512;
  showMessage(rig.console, rig.files, 124, args);
  EXPECT_EQ(row(rig, 10), "    Insufficient disk space to save temporary Zebu files.");
  EXPECT_EQ(row(rig, 12), "    Required space = 2048 bytes");
  EXPECT_EQ(row(rig, 13), "    Available space = 512 bytes");
  EXPECT_EQ(row(rig, 15), "    Unable to run Zebu program.");
  EXPECT_EQ(row(rig, 17), "    TARVO error ZB4. See manual.");
  showMessage(rig.console, rig.files, 141, args);
  EXPECT_EQ(row(rig, 10),
            "    Insufficient disk space to save freq swp MicroSmith files in MS file path.");
  EXPECT_EQ(row(rig, 15), "    Path can be changed in the Options Menu.");
}

TEST(DiskShortage, NoticeAtTheCursorThenCleared) {
  Rig rig;
  rig.console.printAt(9, 1, "keep");
  rig.console.at(10, 1);
  rig.keys("x");
  // The notice begins two rows below the cursor, so row 10 puts it in rows 12 and 13. After the
  // key only the present screen shows them cleared; the row helper still returns the text. Row 9
  // above the cursor has to survive.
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
  EXPECT_EQ(yes.status, 1);
  EXPECT_TRUE(yes.confirmed);
  EXPECT_EQ(row(rig, 23), "File " + name + " already exists.  Overwrite (y,n)?");
  EXPECT_EQ(rig.keyboard.snapshots.back().attributeAt(23, 1), kWarningColour);
  // Yes clears the question from row 23, while any other answer leaves it standing.
  EXPECT_EQ(trimmedRight(rig.screen().rowText(23)), "");
}

TEST(ConfirmOverwrite, AnyOtherKeyDeclinesAndTheLineStays) {
  Rig rig;
  const std::string name = rig.directory.write("ANT.VD", "old");
  rig.keys("n");
  const OverwriteAnswer no = confirmOverwrite(rig.console, rig.files, name, 1000);
  // Status 0 means declined, so it has to be told apart from 1 and from the file statuses returned
  // on a failed check.
  EXPECT_EQ(no.status, 0);
  EXPECT_FALSE(no.confirmed);
  EXPECT_EQ(trimmedRight(rig.screen().rowText(23)),
            "File " + name + " already exists.  Overwrite (y,n)?");
}

TEST(ConfirmOverwrite, NewFileGoesAheadWithoutAsking) {
  Rig rig;
  const OverwriteAnswer answer =
      confirmOverwrite(rig.console, rig.files, rig.directory.file("NEW.VD"), 1000);
  EXPECT_EQ(answer.status, 1);
  // Confirmed is set only when the question was asked and answered with yes. For a new file it
  // stays false although status 1 allows the write, so status is the value to decide by.
  EXPECT_FALSE(answer.confirmed);
  EXPECT_TRUE(rig.keyboard.snapshots.empty());
}

TEST(ConfirmOverwrite, BadNameAndShortageAreReported) {
  Rig rig;
  // Each of the two reports waits for one key.
  rig.keys("xx");
  const OverwriteAnswer bad =
      confirmOverwrite(rig.console, rig.files, rig.directory.file("A B.VD"), 1000);
  EXPECT_EQ(bad.status, fs::kBadName);
  EXPECT_NE(rig.shownRow(16).find("Press any key to continue"), std::string::npos);

  // The shortage notice is placed relative to the cursor, so the cursor is set again to make row
  // 12 predictable after the first report.
  rig.console.at(10, 1);
  const OverwriteAnswer shortage = confirmOverwrite(
      rig.console, rig.files, rig.directory.file("NEW.VD"), 3 * platform::kMaxByteCount);
  EXPECT_EQ(shortage.status, fs::kDefective);
  EXPECT_NE(rig.shownRow(12).find("Insufficient disk space. "), std::string::npos);
}

}  // namespace
}  // namespace tarvo::ui
