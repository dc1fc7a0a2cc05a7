/*
 * Runs the file name dialog from start to end with scripted keys, against a real test directory.
 * DialogRig fills in a request, queues the keys and calls fileDialog(); the tests then check the
 * returned name and status, the files on disk and the screens recorded at key waits. The script
 * has to fit the dialog's flow: an error message uses up one key before the entry is asked again,
 * and a y/n question takes one letter. A run that does not end in an accepted name needs an Escape
 * at the end, except where the dialog closes by itself.
 */
#include "report/file_dialog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "screens/keyboard.h"
#include "ui/ui_rig.h"

namespace tarvo::report {
namespace {

namespace keys = platform::keys;
using ui::testing::Rig;
using ui::testing::trimmedRight;

// Append this to a std::string, since two character pointers cannot be added. Written in the
// middle of a literal, the escape would also swallow hex digits that follow it, such as the "a" of
// a file name.
constexpr const char* kEsc = "\x1b";

struct DialogRig : Rig {
  // The slash at the end is needed because file names are appended to this text directly.
  std::string dir() const { return directory.path().string() + "/"; }

  // Keys are queued before the dialog starts, since the call returns only when the dialog is over.
  // The "-" stands for the rig's own directory; an empty string could not do that, as it is itself
  // a meaningful request, for the current directory.
  FileDialogResult run(char mode, const std::string& kind, const std::string& typed,
                       const std::string& defaultName = "", std::int64_t required = 0,
                       std::string where = "-") {
    FileDialogRequest request;
    request.mode = mode;
    request.kind = kind;
    request.directory = where == "-" ? dir() : where;
    request.defaultName = defaultName;
    request.requiredBytes = required;
    keys(typed);
    return fileDialog(console, files, request);
  }

  // Some screen seen at a key wait holds the text.
  bool shown(const std::string& text) const {
    // Looks through the whole history because a message is gone from the final screen once its key
    // has been pressed.
    for (const platform::TextScreen& screen : keyboard.snapshots) {
      for (int r = 1; r <= screen.rows(); ++r) {
        if (screen.rowText(r).find(text) != std::string::npos) return true;
      }
    }
    return false;
  }
  std::string lastRow(int r) const { return trimmedRight(shownRow(r)); }
  // The hint row and the row it wraps into (the test directory's name is long).
  std::string hint() const { return trimmedRight(shownRow(21) + shownRow(22)); }
  bool exists(const std::string& name) const {
    return std::filesystem::exists(directory.path() / name);
  }
};

TEST(FileDialog, ListsTheKindsFilesWithHeadingHintPromptAndArraysMark) {
  DialogRig rig;
  for (const char* name : {"BETA.VD", "alpha.vd", "BETA.ZR", "C.VDT", "D.TXT"}) {
    rig.directory.write(name, "x");
  }
  const FileDialogResult result = rig.run('R', "D", kEsc);
  EXPECT_EQ(result.name, "");
  EXPECT_EQ(rig.lastRow(1), ".VD files in " + rig.dir() + " subdirectory:");
  EXPECT_EQ(rig.lastRow(3), std::string("ALPHA.VD") + std::string(9, ' ') + "BETA.VD\x10");
  EXPECT_EQ(rig.lastRow(4), "");
  EXPECT_EQ(rig.lastRow(20), "Name of file to recall?");
  EXPECT_EQ(rig.hint(),
            " - incl. path if not in " + rig.dir() + " subdir. (Extension .VD is assumed)");
  EXPECT_EQ(rig.shownText(25, 55, 15), "<ESC> to return");
  // The low four bits of a text attribute hold the foreground colour; the mask leaves the
  // background out of the comparison.
  EXPECT_EQ(rig.keyboard.snapshots.back().attributeAt(25, 55) & 0x0F, ui::kKeyColour);
  EXPECT_FALSE(rig.shown("to scroll")) << "one screen of names needs no scrolling";
}

// The kind decides the heading, and the mode decides the prompt together with the word for what is
// saved. Passing "" as the directory gives the "current subdirectory" wording.
TEST(FileDialog, CurrentDirectoryHeadingAndTheOtherKinds) {
  struct Case {
    char mode;
    const char* kind;
    const char* heading;
    const char* prompt;
  };
  const Case cases[] = {
      {'R', "D", ".VD files in current subdirectory:", "Name of file to recall?"},
      {'S', "D", ".VD files in current subdirectory:", "Name of file to save antenna in?"},
      {'R', "T", ".VDT, .F(#) files in current subdirectory:", "Name of file to recall?"},
      {'S', "O", "Files in current subdirectory:", "Name of file to save output in?"},
      {'B', "O", "Files in current subdirectory:", "Name of file to browse?"},
      {'D', "D", ".VD files in current subdirectory:", "Name of file to delete?"},
      {'S', "FT",
       ".F(#) files in current subdirectory:", "Name of files to save freq swp traces in?"},
      {'S', "M",
       ".GAM, .DAT files in current subdirectory:", "Name of file to save MicroSmith in?"},
  };
  for (const Case& c : cases) {
    DialogRig rig;
    rig.run(c.mode, c.kind, kEsc, "", 0, "");
    EXPECT_EQ(rig.lastRow(1), c.heading) << c.kind << c.mode;
    EXPECT_EQ(rig.lastRow(20), c.prompt) << c.kind << c.mode;
  }
}

// S.F0 and S.FX look like sweep traces but have no step number above zero, so they are not listed.
// Kind T shows .VDT files together with sweep steps, while FT shows the steps alone.
TEST(FileDialog, TraceListingsShowOnlySweepStepsAboveZero) {
  DialogRig rig;
  for (const char* name : {"S.F1", "S.F12", "S.F0", "S.FX", "T.VDT", "U.VD"}) {
    rig.directory.write(name, "x");
  }
  rig.run('R', "T", kEsc);
  EXPECT_EQ(rig.lastRow(3),
            "S.F1" + std::string(13, ' ') + "S.F12" + std::string(12, ' ') + "T.VDT");
  DialogRig sweep;
  for (const char* name : {"S.F1", "S.F0", "T.VDT"}) sweep.directory.write(name, "x");
  sweep.run('R', "FT", kEsc);
  EXPECT_EQ(sweep.lastRow(3), "S.F1");
}

// When saving, kNotFound is the good outcome: no file of that name exists, so no overwrite
// question comes up.
TEST(FileDialog, SavingReplacesATypedExtensionAndUsesTheDialogsDirectory) {
  DialogRig rig;
  const FileDialogResult result = rig.run('S', "D", "ant.txt\r");
  EXPECT_EQ(result.name, rig.dir() + "ANT.VD");
  EXPECT_EQ(result.status, platform::file_status::kNotFound);
  EXPECT_FALSE(result.saveArrays);
  EXPECT_EQ(rig.hint(),
            " - incl. path if not in " + rig.dir() + " subdir. (Extension .VD will be assigned)");
}

TEST(FileDialog, EnterOnAnEmptyEntryTakesTheDefaultName) {
  DialogRig rig;
  const std::string offered = rig.dir() + "LAST.VD";
  const FileDialogResult result = rig.run('S', "D", "\r", offered);
  EXPECT_EQ(result.name, offered);
  EXPECT_EQ(rig.lastRow(20), "Name of file to save antenna in [" + offered + "]?");
  // Without a default an empty entry just asks again.
  DialogRig plain;
  EXPECT_EQ(plain.run('S', "D", std::string("\r") + kEsc).name, "");
  // Two keys give two key waits, one for Enter and one for Escape, so no message screen came
  // between them.
  EXPECT_EQ(plain.keyboard.snapshots.size(), 2u);
  EXPECT_TRUE(plain.backend.tones().empty());
}

TEST(FileDialog, OverwriteIsAskedAndOnlyYesAccepts) {
  DialogRig rig;
  rig.directory.write("OLD.VD", "x");
  // Read the script as "old", Enter, n to decline, "old" and Enter again, then y to accept. The
  // status is kOk this time because the file already exists.
  const FileDialogResult result = rig.run('S', "D", "old\rnold\ry");
  EXPECT_EQ(result.name, rig.dir() + "OLD.VD");
  EXPECT_EQ(result.status, platform::file_status::kOk);
  EXPECT_TRUE(rig.shown("File " + rig.dir() + "OLD.VD already exists.  Overwrite (y,n)? "));
  // "n" went back to the dialog: an empty entry was asked for a second time.
  int prompts = 0;
  for (const auto& screen : rig.keyboard.snapshots) {
    // An exact match skips the screens where typed letters already follow the prompt, so each
    // fresh entry is counted once.
    if (trimmedRight(screen.rowText(20)) == "Name of file to save antenna in?") ++prompts;
  }
  EXPECT_EQ(prompts, 2);
}

TEST(FileDialog, RecallRefusesTraceExtensionsWithMessage129) {
  DialogRig rig;
  rig.directory.write("T.F3", "x");
  rig.directory.write("T.F0", "x");
  rig.directory.write("T.VDT", "x");
  // The blank after each refused name answers the message and does not become part of the next
  // name. T.F0 passes because step 0 does not make a sweep trace.
  const FileDialogResult result = rig.run('R', "D", "t.f3\r t.vdt\r t.f0\r");
  EXPECT_EQ(result.name, rig.dir() + "T.F0") << "F0 is no sweep step";
  EXPECT_TRUE(rig.shown("Extension F3 is not allowed."));
  EXPECT_TRUE(rig.shown("Extension VDT is not allowed."));
  EXPECT_TRUE(
      rig.shown(".VDT or .F# are trace files and cannot be recalled as description files."));
  EXPECT_TRUE(rig.shown("(Message number 129)"));

  DialogRig traces;
  traces.directory.write("A.VD", "x");
  traces.directory.write("A.VDT", "x");
  // The refusal works in the other direction as well: .VD is no trace file. The second try, a
  // plain "a", is completed to A.VDT.
  EXPECT_EQ(traces.run('R', "T", "a.vd\r a\r").name, traces.dir() + "A.VDT");
  EXPECT_TRUE(traces.shown("Extension VD is not allowed."));
}

// Deleting a description takes along the array files with the same stem, whatever their case, as
// ant.db shows. The stem has to match as a whole, so ANTX.ZR survives. Answering n goes back to
// the entry, which is why the first script needs an Escape to finish.
TEST(FileDialog, DeleteAsksFirstAndRemovesTheCalculatedArraysToo) {
  DialogRig rig;
  for (const char* name : {"ANT.VD", "ANT.ZR", "ANT.ZI", "ANT.ZR2", "ANT.I", "ANT.V", "ant.db",
                           "ANTX.ZR", "OTHER.VD"}) {
    rig.directory.write(name, "x");
  }
  const FileDialogResult declined = rig.run('D', "D", "ant\rn\x1b");
  EXPECT_EQ(declined.name, "");
  EXPECT_TRUE(rig.exists("ANT.VD"));
  EXPECT_TRUE(rig.shown("Do you really want to delete this file (y,n)? "));

  const FileDialogResult deleted = rig.run('D', "D", "ant\ry");
  EXPECT_EQ(deleted.name, rig.dir() + "ANT.VD");
  for (const char* gone : {"ANT.VD", "ANT.ZR", "ANT.ZI", "ANT.ZR2", "ANT.I", "ANT.V", "ant.db"}) {
    EXPECT_FALSE(rig.exists(gone)) << gone;
  }
  EXPECT_TRUE(rig.exists("ANTX.ZR"));
  EXPECT_TRUE(rig.exists("OTHER.VD"));
}

TEST(FileDialog, DeletingANameWithoutExtensionRemovesOnlyItsOwnArrays) {
  DialogRig rig;
  for (const char* name : {"NOEXT", "NOEXT.ZR", "NOEX.ZR"}) rig.directory.write(name, "x");
  // The dot at the end asks for a name without extension; a plain "noext" would be completed to
  // NOEXT.VD. The stem is then the whole name, so NOEXT.ZR goes and NOEX.ZR stays.
  EXPECT_EQ(rig.run('D', "D", "noext.\ry").name, rig.dir() + "NOEXT");
  EXPECT_FALSE(rig.exists("NOEXT"));
  EXPECT_FALSE(rig.exists("NOEXT.ZR"));
  EXPECT_TRUE(rig.exists("NOEX.ZR"));
}

// A wildcard entry changes the listing and does not return a name. "a*" gets the kind's extension
// and becomes A*.VD, which leaves out AX.TXT. "a?.*" keeps its own extension, and since ? stands
// for one character it finds AX.TXT but not ALPHA.VD.
TEST(FileDialog, AWildcardPatternRelistsWithTheCompletedPattern) {
  DialogRig rig;
  for (const char* name : {"ALPHA.VD", "ABC.VD", "BETA.VD", "AX.TXT"})
    rig.directory.write(name, "x");
  const FileDialogResult result = rig.run('R', "D", std::string("a*\r") + kEsc);
  EXPECT_EQ(result.name, "");
  EXPECT_EQ(rig.lastRow(1), "Listing of " + rig.dir() + "A*.VD");
  EXPECT_EQ(rig.lastRow(3), "ABC.VD" + std::string(11, ' ') + "ALPHA.VD");

  DialogRig other;
  for (const char* name : {"ALPHA.VD", "AX.TXT"}) other.directory.write(name, "x");
  other.run('R', "D", std::string("a?.*\r") + kEsc);
  EXPECT_EQ(other.lastRow(1), "Listing of " + other.dir() + "A?.*");
  EXPECT_EQ(other.lastRow(3), "AX.TXT");
}

TEST(FileDialog, ManyNamesScrollInSixColumns) {
  DialogRig rig;
  // Counting from 1000 keeps the numbers at four digits, so sorting by text gives the same order
  // as sorting by number.
  for (int i = 0; i < 120; ++i) rig.directory.write("N" + std::to_string(1000 + i) + ".VD", "x");
  // 120 names: 6 columns, 21 rows; the last start is row 6.
  rig.run('R', "D", keys::kEnd + kEsc);
  EXPECT_EQ(rig.shownText(3, 1, 8), "N1030.VD");
  EXPECT_EQ(rig.shownText(3, 14, 8), "N1031.VD");
  const std::string hint = "\x18\x19<PU><PD> HOME END to scroll";
  EXPECT_EQ(rig.shownText(25, 10, int(hint.size())), hint);

  struct Case {
    std::string keys;
    const char* top;
  };
  // With six names to a row, list row r starts at name 1000 + 6 * (r - 1), so the last start, row
  // 6, shows N1030. Page Down followed by Up gives row 5, N1024. Page Up from row 6 would pass the
  // top and stops at row 1.
  const Case cases[] = {
      {keys::kDown, "N1006.VD"},
      {keys::kPageDown, "N1030.VD"},  // +16 is past the last start
      {keys::kPageDown + keys::kUp, "N1024.VD"},
      {keys::kEnd + keys::kPageUp, "N1000.VD"},
      {keys::kEnd + keys::kHome, "N1000.VD"},
      {keys::kUp, "N1000.VD"},
  };
  for (const Case& c : cases) {
    DialogRig scroll;
    for (int i = 0; i < 120; ++i)
      scroll.directory.write("N" + std::to_string(1000 + i) + ".VD", "x");
    scroll.run('R', "D", c.keys + kEsc);
    EXPECT_EQ(scroll.shownText(3, 1, 8), c.top);
  }
}

// A request for 5000 bytes needs 5120 free: with 1000 available the message asks for 5120 - 1000 =
// 4120 more. The second rig has exactly 5120, which is enough.
TEST(FileDialog, AShortDiskShowsTheShortageAndStaysOpen) {
  DialogRig rig;
  rig.files.simulateFreeSpace(1000);
  const FileDialogResult result = rig.run('S', "D", std::string("big\r ") + kEsc, "", 5000);
  EXPECT_EQ(result.name, "");
  EXPECT_TRUE(rig.shown("Insufficient disk space.  4120  additional bytes required."));
  EXPECT_FALSE(rig.exists("BIG.VD"));
  EXPECT_EQ(rig.lastRow(20), "Name of file to save antenna in?") << "the dialog stayed open";

  DialogRig enough;
  enough.files.simulateFreeSpace(5120);
  EXPECT_EQ(enough.run('S', "D", "big\r", "", 5000).name, enough.dir() + "BIG.VD");
}

TEST(FileDialog, AReadOnlyDirectoryIsRefusedBeforeAnythingIsWritten) {
  // Root may write in spite of the permission bits, so the refusal cannot be provoked there.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root from writing";
  DialogRig rig;
  std::filesystem::permissions(rig.directory.path(), std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::owner_exec);
  const FileDialogResult result = rig.run('S', "D", std::string("ant\r ") + kEsc);
  EXPECT_EQ(result.name, "");
  EXPECT_TRUE(rig.shown("        Diskette is write-protected."));
}

// One refused entry: the text typed before Enter, and the message without the eight blanks that
// precede it on the screen.
struct BadEntry {
  char mode;
  std::string typed;
  std::string message;
};

TEST(FileDialog, BadEntriesShowTheirMessageAndTheDialogStaysOpen) {
  const BadEntry cases[] = {
      {'S', "a b", "Invalid file name."},
      {'S', "a\\b", "Invalid file name."},
      {'R', "nodir/x", "Invalid path specified."},
      {'S', "nodir/x", "Invalid path specified."},
      {'R', "none", "Can't find specified file."},
      {'B', "none.txt", "Can't find specified file."},
      {'D', "none", "Can't find specified file."},
      {'S', std::string(70, 'A'), "Name too long: at most 64 characters with the path."},
      {'S', "sub/", "Invalid file name."},
      {'S', "..", "Invalid file name."},
      {'R', "nodir*/a*", "Invalid path specified."},
  };
  for (const BadEntry& c : cases) {
    DialogRig rig;
    const std::string kind = c.mode == 'B' ? "O" : "D";
    // Enter submits the entry, the blank answers the message and Escape closes the dialog, which
    // must still be open for it.
    const FileDialogResult result = rig.run(c.mode, kind, c.typed + "\r " + kEsc);
    EXPECT_EQ(result.name, "") << c.typed;
    EXPECT_TRUE(rig.shown("        " + c.message)) << c.typed;
    EXPECT_EQ(rig.lastRow(20).rfind("Name of file", 0), 0u) << c.typed << ": stayed open";
    // One error beep consists of two tones, so a second beep would raise this count.
    EXPECT_EQ(rig.backend.tones().size(), 2u) << c.typed << ": one error beep";
  }
}

// Unlike a bad entry, an unreachable directory ends the dialog. The single blank answers the
// message and no Escape is needed; the status tells this empty name from an ordinary cancel.
TEST(FileDialog, AMissingDialogDirectoryIsReportedAndNothingIsChosen) {
  DialogRig rig;
  const FileDialogResult result = rig.run('R', "D", " ", "", 0, rig.dir() + "missing/");
  EXPECT_EQ(result.name, "");
  EXPECT_EQ(result.status, platform::file_status::kBadPath);
  EXPECT_TRUE(rig.shown("Unable to access     default path " + rig.dir() + "missing/ due to:"));
  EXPECT_TRUE(rig.shown("Invalid path specified"));
}

TEST(FileDialog, KeysThatAreNoTextAreIgnoredByTheEntry) {
  DialogRig rig;
  // The first backspace removes the x and the second finds an empty entry and does nothing. Had
  // one of the special keys been stored as text, two backspaces would not clear the entry and the
  // name would not be Y.VD.
  const std::string typed = "x" + keys::kLeft + keys::kF1 + "\t" + keys::kCtrlEnd + "\b\by\r";
  EXPECT_EQ(rig.run('S', "D", typed).name, rig.dir() + "Y.VD");
}

// Escape drops letters already typed, and it does not fall back on the default name as Enter does.
TEST(FileDialog, EscapeReturnsAnEmptyName) {
  DialogRig rig;
  rig.directory.write("A.VD", "x");
  EXPECT_EQ(rig.run('R', "D", std::string("a") + kEsc).name, "");
  EXPECT_EQ(rig.run('S', "D", kEsc, "A.VD").name, "");
}

// The name returned is the completed upper-case one, not the spelling on disk, so on a
// case-sensitive file system it need not exist exactly as written.
TEST(FileDialog, RecallAndBrowseFindACaseVariantAndReturnTheUpperCaseName) {
  DialogRig rig;
  rig.directory.write("mixed.vd", "x");
  rig.directory.write("notes.txt", "x");
  EXPECT_EQ(rig.run('R', "D", "Mixed\r").name, rig.dir() + "MIXED.VD");
  EXPECT_EQ(rig.run('B', "O", "notes.txt\r").name, rig.dir() + "NOTES.TXT");
}

// These kinds return a name without extension, so the overwrite check has to look at the files
// that will come from it. "sw.f5" loses its extension and SW.F1 is looked for. For MicroSmith the
// .DAT file alone is enough to raise the question, even with no .GAM file there.
TEST(FileDialog, SweepAndMicroSmithSavesCheckTheFilesTheyWillWrite) {
  DialogRig rig;
  rig.directory.write("SW.F1", "x");
  const FileDialogResult sweep = rig.run('S', "FT", "sw.f5\ry");
  EXPECT_EQ(sweep.name, rig.dir() + "SW");
  EXPECT_TRUE(rig.shown("File " + rig.dir() + "SW.F1 already exists."));

  DialogRig smith;
  smith.directory.write("MS.DAT", "x");
  const FileDialogResult micro = smith.run('S', "M", "ms\rn" + std::string(kEsc));
  EXPECT_EQ(micro.name, "") << "declining the .DAT file declines the name";
  EXPECT_TRUE(smith.shown("File " + smith.dir() + "MS.DAT already exists."));
  EXPECT_EQ(smith.run('S', "M", "ms\ry").name, smith.dir() + "MS");
}

// Output files have no extension of their own, so the typed one is kept and the hint says nothing
// about extensions.
TEST(FileDialog, OutputFilesKeepTheirExtension) {
  DialogRig rig;
  const FileDialogResult result = rig.run('S', "O", "table.lst\r");
  EXPECT_EQ(result.name, rig.dir() + "TABLE.LST");
  EXPECT_EQ(rig.hint(), " - incl. path if not in " + rig.dir() + " subdir.");
}

}  // namespace
}  // namespace tarvo::report
