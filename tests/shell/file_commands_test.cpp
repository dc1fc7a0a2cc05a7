/*
 * Drives the main menu's file commands through whole typed sessions and checks the screen, the
 * session's directory and the program's state. A two-letter command opens the name dialog, Enter
 * takes the typed name, and a question or a message may follow. A declined question or a refusal
 * leads back to the dialog, so a test has to leave it with Escape before the menu takes commands
 * again. Names are typed in lower case while the files looked for are in upper case, which checks
 * the conversion along the way.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fixtures.h"
#include "session.h"

namespace tarvo::testing {
namespace {

const std::string kEsc = "\x1b";

// Binary mode keeps the text as given; in text mode Windows would write a second CR before each
// LF.
void writeText(const TempDirectory& directory, const std::string& name, const std::string& text) {
  std::ofstream out(directory.file(name), std::ios::binary);
  out << text;
}

// The same literal gives both the width to read and the text to expect, so trailing blanks are
// compared too.
int width(const std::string& text) { return int(text.size()); }

bool exists(const Session& s, const std::string& name) {
  return std::filesystem::exists(s.directory().file(name));
}

TEST(FileCommands, SaveAndRecallKeepTheFileByteForByte) {
  Session s;
  s.type("TIYagi\r");
  s.type("SA");
  EXPECT_EQ(s.text(1, 1, width(".VD files in current subdirectory: ")),
            ".VD files in current subdirectory: ");
  EXPECT_EQ(s.text(20, 1, width("Name of file to save antenna in? ")),
            "Name of file to save antenna in? ");
  // The typed extension is replaced, not kept: yagi.txt is saved as YAGI.VD.
  s.type("yagi.txt\r");
  ASSERT_TRUE(exists(s, "YAGI.VD")) << "the extension VD is assigned";
  EXPECT_EQ(s.program().state.currentFileName, "YAGI.VD");
  EXPECT_EQ(s.text(13, 56, width("YAGI.VD ")), "YAGI.VD ") << "the main menu shows the saved name";
  EXPECT_EQ(s.text(22, 3, width("BRowse file")), "BRowse file");

  // The title and the current name are changed in memory first, so the values checked after the
  // recall can only have come from the file.
  s.type("TIOther\r");
  s.program().state.currentFileName.clear();
  s.type("RE");
  EXPECT_EQ(s.text(3, 1, width("YAGI.VD ")), "YAGI.VD ");
  s.type("yagi\r");
  EXPECT_EQ(s.program().description.title, "Yagi");
  EXPECT_EQ(s.program().state.currentFileName, "YAGI.VD");
  EXPECT_EQ(s.text(13, 56, width("YAGI.VD ")), "YAGI.VD ");
  EXPECT_EQ(s.program().state.calcState, CalcState::NothingValid);

  // Saving the recalled description under a second name sends it through decoding and encoding
  // again; a field lost on the way would show as a byte difference.
  s.type("SAcopy\r");
  ASSERT_TRUE(exists(s, "COPY.VD"));
  EXPECT_EQ(s.fileBytes("COPY.VD"), s.fileBytes("YAGI.VD"));
}

TEST(FileCommands, SaveOffersTheCurrentNameAndAsksBeforeOverwriting) {
  Session s;
  s.type("SAant\r");
  ASSERT_TRUE(exists(s, "ANT.VD"));
  s.type("TIChanged\r");
  s.type("SA");
  EXPECT_EQ(s.text(20, 1, width("Name of file to save antenna in [ANT.VD]? ")),
            "Name of file to save antenna in [ANT.VD]? ");
  // Enter alone takes the name offered in the brackets.
  s.type("\r");
  EXPECT_EQ(s.text(23, 1, width("File ANT.VD already exists.  Overwrite (y,n)? ")),
            "File ANT.VD already exists.  Overwrite (y,n)? ");
  s.type("n");
  EXPECT_EQ(s.text(20, 1, width("Name of file to save antenna in [ANT.VD]? ")),
            "Name of file to save antenna in [ANT.VD]? ")
      << "back in the dialog";
  s.type(kEsc);
  EXPECT_EQ(s.text(22, 3, width("BRowse file")), "BRowse file");
  description::AntennaDescription saved;
  std::vector<std::uint8_t> bytes = s.fileBytes("ANT.VD");
  ASSERT_EQ(description::decodeDescription(bytes, saved), description::DecodeResult::Loaded);
  EXPECT_EQ(saved.title, "Default") << "declining kept the old file";

  // Enter takes the offered ANT.VD and y confirms the overwrite, in one run of keys.
  s.type("SA\ry");
  bytes = s.fileBytes("ANT.VD");
  ASSERT_EQ(description::decodeDescription(bytes, saved), description::DecodeResult::Loaded);
  EXPECT_EQ(saved.title, "Changed");
}

TEST(FileCommands, RecallRefusesATraceFileAndKeepsTheDescription) {
  Session s;
  // The content is a valid description, so the refusal can only come from the extension.
  writeDescriptionFile(s.directory().file("T.F3"), defaultDescription());
  s.type("TIMine\r");
  s.type("REt.f3\r");
  EXPECT_TRUE(screenHas(s, "Extension F3 is not allowed."));
  EXPECT_TRUE(screenHas(s, "(Message number 129)"));
  s.type(" ");
  EXPECT_EQ(s.text(20, 1, width("Name of file to recall? ")), "Name of file to recall? ");
  s.type(kEsc);
  EXPECT_EQ(s.program().description.title, "Mine");
}

TEST(FileCommands, DeleteRepeatsUntilNoNameIsChosen) {
  Session s;
  writeDescriptionFile(s.directory().file("A.VD"), defaultDescription());
  writeDescriptionFile(s.directory().file("B.VD"), defaultDescription());
  // A companion file with the same stem: deleting A.VD has to take it along, whatever it holds.
  writeText(s.directory(), "A.ZR", "x");
  s.type("DEa\r");
  EXPECT_EQ(s.text(23, 1, width("Do you really want to delete this file (y,n)? ")),
            "Do you really want to delete this file (y,n)? ");
  s.type("y");
  EXPECT_FALSE(exists(s, "A.VD"));
  EXPECT_FALSE(exists(s, "A.ZR"));
  EXPECT_EQ(s.text(20, 1, width("Name of file to delete? ")), "Name of file to delete? ")
      << "asked again";
  // The list is drawn anew after the deletion, so its first row now shows the file that is left.
  EXPECT_EQ(s.text(3, 1, width("B.VD ")), "B.VD ");
  s.type("b\ry");
  EXPECT_FALSE(exists(s, "B.VD"));
  s.type(kEsc);
  EXPECT_EQ(s.text(22, 3, width("BRowse file")), "BRowse file");
}

TEST(FileCommands, BrowseShowsATextFileOfTheOutputPath) {
  Session s;
  writeText(s.directory(), "NOTES.TXT", "first line\r\nsecond line\r\n");
  s.type("BR");
  EXPECT_EQ(s.text(1, 1, width("Files in current subdirectory: ")),
            "Files in current subdirectory: ");
  s.type("notes.txt\r");
  EXPECT_EQ(s.text(1, 1, width("first line")), "first line");
  EXPECT_EQ(s.text(2, 1, width("second line")), "second line");
  s.type(kEsc);
  EXPECT_EQ(s.text(22, 3, width("BRowse file")), "BRowse file");
}

TEST(FileCommands, AShortDiskRefusesTheSaveAndTheDialogStaysOpen) {
  Session s;
  // Pretends that 100 bytes are free, too few for a description. The refusal must leave no file
  // behind and must not take BIG.VD over as the current name.
  s.program().files.simulateFreeSpace(100);
  s.type("SAbig\r");
  EXPECT_TRUE(screenHas(s, "Insufficient disk space."));
  s.type(" ");
  EXPECT_EQ(s.text(20, 1, width("Name of file to save antenna in? ")),
            "Name of file to save antenna in? ");
  s.type(kEsc);
  EXPECT_FALSE(exists(s, "BIG.VD"));
  EXPECT_EQ(s.program().state.currentFileName, "");
}

TEST(FileCommands, OutputToAFileTakesTheNameFromTheDialog) {
  Session s;
  s.type("CU");
  s.type("F");
  EXPECT_EQ(s.text(1, 1, width("Files in current subdirectory: ")),
            "Files in current subdirectory: ");
  EXPECT_EQ(s.text(20, 1, width("Name of file to save output in? ")),
            "Name of file to save output in? ");
  s.type("cu.txt\r");
  EXPECT_EQ(s.program().state.outputDest, 'F');
  EXPECT_EQ(s.program().state.outputFileName, "CU.TXT");
  s.type(kEsc);  // whatever the table left on the screen
  ASSERT_TRUE(exists(s, "CU.TXT"));
  const std::vector<std::uint8_t> bytes = s.fileBytes("CU.TXT");
  const std::string text(bytes.begin(), bytes.end());
  // 23 blanks, 17 characters of name and version and two CR LF pairs make the 44 characters
  // compared.
  EXPECT_EQ(text.substr(0, 44), std::string(23, ' ') + "TARVO  ver. 3.05N\r\n\r\n")
      << "the 4-line header";
  EXPECT_NE(text.find("\r\n         --------------- CURRENT DATA ---------------\r\n"),
            std::string::npos);
  EXPECT_EQ(text.find('\f'), std::string::npos) << "no page breaks in a file";
  // A search from the last byte succeeds only if that byte is the line feed, so the file ends with
  // a complete line.
  EXPECT_EQ(text.find('\n', text.size() - 1), text.size() - 1);
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
    ASSERT_EQ(text[at - 1], '\r') << "every line ends with CR LF";
  }
}

TEST(FileCommands, EscapeInTheOutputDialogReturnsToTheMenu) {
  Session s;
  s.type("SD");
  s.type("F");
  // F has been chosen by now, but without a name the destination must stay the screen.
  s.type(kEsc);
  EXPECT_EQ(s.text(22, 3, width("BRowse file")), "BRowse file");
  EXPECT_EQ(s.program().state.outputFileName, "SCRN:");
  EXPECT_EQ(s.program().state.outputDest, 'S');
}

}  // namespace
}  // namespace tarvo::testing
