/*
 * Covers the text rules behind the file dialog, without a screen or a disk. fileKindRules() turns
 * a kind and the saving flag into extensions, patterns and wording, and completeName() and
 * completePattern() apply those rules to what was typed. Further tests cover the splitting of
 * names, the refusal of wrong kinds on recall, and the layout of names in columns on an 80-column
 * screen. Most tests are tables, so a new rule usually needs just another row.
 */
#include "report/file_names.h"

#include <gtest/gtest.h>

namespace tarvo::report {
namespace {

// One typed name and its completion when the dialog's directory is "dir/".
struct CompletionCase {
  const char* kind;
  bool saving;
  const char* typed;
  const char* expected;
};

// Completion first settles the directory, where a typed one replaces "dir/" and keeps its case,
// and puts the file name in upper case. Only the last extension is replaced: "a.b.txt" saved as a
// description gives A.B.VD. Saving forces the kind's extension or drops it, while recalling adds
// one only if none was typed.
TEST(FileNames, CompletionAssignsOrAssumesTheKindsExtension) {
  const CompletionCase cases[] = {
      // Saving a description: the extension is always VD.
      {"D", true, "ant.txt", "dir/ANT.VD"},
      {"D", true, "ant", "dir/ANT.VD"},
      {"D", true, "a.b.txt", "dir/A.B.VD"},
      {"D", true, "Other/ant.txt", "Other/ANT.VD"},  // a typed directory keeps its case
      {"D", true, "/abs/x", "/abs/X.VD"},
      // Recalling: VD is assumed, a typed extension is kept.
      {"D", false, "ant", "dir/ANT.VD"},
      {"D", false, "ant.txt", "dir/ANT.TXT"},
      {"D", false, "ant.", "dir/ANT"},  // a trailing dot asks for no extension
      {"T", false, "tr", "dir/TR.VDT"},
      {"T", false, "tr.f3", "dir/TR.F3"},
      {"T", true, "tr.f3", "dir/TR.VDT"},
      // Output files keep what was typed; no extension is added.
      {"O", true, "out", "dir/OUT"},
      {"O", true, "out.lst", "dir/OUT.LST"},
      {"F", true, "out.", "dir/OUT"},
      // Sweep trace sets and MicroSmith files are named without extension.
      {"FT", true, "sw.f1", "dir/SW"},
      {"FT", true, "sw", "dir/SW"},
      {"M", true, "ms.gam", "dir/MS"},
      {"FT", false, "sw.f2", "dir/SW.F2"},
  };
  for (const CompletionCase& c : cases) {
    EXPECT_EQ(completeName(c.typed, "dir/", fileKindRules(c.kind, c.saving)), c.expected)
        << c.kind << (c.saving ? " saving " : " ") << c.typed;
  }
  EXPECT_EQ(completeName("ant", "", fileKindRules("D", true)), "ANT.VD") << "current directory";
}

// Patterns are completed as names are when recalling: a typed extension or directory wins, and the
// kind's extension fills the gap. Kind O has none, so A* stays open to all extensions.
TEST(FileNames, PatternsGetTheDirectoryAndTheKindsExtension) {
  EXPECT_EQ(completePattern("a*", "dir/", fileKindRules("D", false)), "dir/A*.VD");
  EXPECT_EQ(completePattern("a*.txt", "dir/", fileKindRules("D", false)), "dir/A*.TXT");
  EXPECT_EQ(completePattern("x/?b", "dir/", fileKindRules("T", false)), "x/?B.VDT");
  EXPECT_EQ(completePattern("a*", "dir/", fileKindRules("O", true)), "dir/A*");
}

// Hints start with a blank because they are appended straight after "subdir." in the dialog's hint
// row.
struct HintCase {
  const char* kind;
  bool saving;
  const char* hint;
  const char* heading;
  const char* word;
};

TEST(FileNames, KindRulesGiveHintsHeadingsAndWords) {
  const HintCase cases[] = {
      {"D", true, " (Extension .VD will be assigned)", ".VD", "antenna"},
      {"D", false, " (Extension .VD is assumed)", ".VD", "antenna"},
      {"T", true, " (Extension .VDT will be assigned)", ".VDT", "trace"},
      {"T", false, " (Extension .VDT is assumed)", ".VDT, .F(#)", "trace"},
      {"O", true, "", "", "output"},
      {"F", false, "", "", "output"},
      {"FT", true, " (Extension .F(#) will be assigned)", ".F(#)", "freq swp traces"},
      {"FT", false, "", ".F(#)", "freq swp traces"},
      {"M", true, " (Extension .GAM, .DAT will be assigned)", ".GAM, .DAT", "MicroSmith"},
      {"M", false, "", ".GAM, .DAT", "MicroSmith"},
  };
  for (const HintCase& c : cases) {
    const FileKindRules rules = fileKindRules(c.kind, c.saving);
    EXPECT_EQ(rules.hint, c.hint) << c.kind << c.saving;
    EXPECT_EQ(rules.headingExtensions, c.heading) << c.kind << c.saving;
    EXPECT_EQ(rules.word, c.word) << c.kind;
  }
  // Recalling a trace searches two patterns, but saving only the .VDT one. "*.F*" is wider than
  // the rule for sweep steps: it also matches .F0 and .FX, which need a check of their own.
  EXPECT_EQ(fileKindRules("T", false).patterns, (std::vector<std::string>{"*.VDT", "*.F*"}));
  EXPECT_EQ(fileKindRules("T", true).patterns, (std::vector<std::string>{"*.VDT"}));
  // The suffix completes the bare name when the dialog looks for a file that would be overwritten:
  // SW becomes SW.F1. Recalling has no such check, so it is empty there.
  EXPECT_EQ(fileKindRules("FT", true).savedSuffix, ".F1");
  EXPECT_EQ(fileKindRules("M", true).savedSuffix, ".GAM");
  EXPECT_EQ(fileKindRules("M", false).savedSuffix, "");
}

// Leading zeros do not matter, so F01 counts and F00 does not. The long row of nines is too big
// for a signed 64-bit integer and must still count as above zero.
TEST(FileNames, SweepTraceExtensionIsFFollowedByANumberAboveZero) {
  const std::pair<const char*, bool> cases[] = {
      {"F1", true},
      {"F12", true},
      {"F01", true},
      {"f3", true},
      {"F0", false},
      {"F00", false},
      {"F", false},
      {"FX", false},
      {"F1A", false},
      {"VD", false},
      {"F99999999999999999999", true},
  };
  for (const auto& [extension, expected] : cases) {
    EXPECT_EQ(isSweepTraceExtension(extension), expected) << extension;
  }
}

// The extension is compared without regard to case. Unrelated extensions such as TXT pass, and so
// does F0, which is no sweep step.
TEST(FileNames, RecallRefusesTraceFilesAsDescriptionsAndTheReverse) {
  EXPECT_TRUE(recallRefused("D", "VDT"));
  EXPECT_TRUE(recallRefused("D", "F3"));
  EXPECT_TRUE(recallRefused("D", "vdt"));
  EXPECT_FALSE(recallRefused("D", "F0"));
  EXPECT_FALSE(recallRefused("D", "VD"));
  EXPECT_FALSE(recallRefused("D", "TXT"));
  EXPECT_TRUE(recallRefused("T", "VD"));
  EXPECT_FALSE(recallRefused("T", "VDT"));
  EXPECT_FALSE(recallRefused("T", "F2"));
  EXPECT_FALSE(recallRefused("O", "VD"));
}

// directoryOf() keeps the slash, so joining it with fileNameOf() gives the full name back.
// extensionOf() returns upper case without the dot, while stemOf() keeps the directory and the
// typed case.
TEST(FileNames, NameParts) {
  EXPECT_EQ(directoryOf("a/b/C.VD"), "a/b/");
  EXPECT_EQ(fileNameOf("a/b/C.VD"), "C.VD");
  EXPECT_EQ(directoryOf("C.VD"), "");
  EXPECT_EQ(extensionOf("a.b/c"), "") << "a dot in the directory is no extension";
  EXPECT_EQ(extensionOf("x/c.f3"), "F3");
  EXPECT_EQ(stemOf("x/c.f3"), "x/c");
  EXPECT_EQ(stemOf("a.b/c"), "a.b/c");
  EXPECT_EQ(stemOf("NOEXT"), "NOEXT");
}

TEST(FileNames, ListLayoutHasFiveColumnsOf17BelowEightyOneNamesElseSixOf13) {
  struct Case {
    int names, columns, width, rows;
  };
  // The row count is names / columns + 1 in whole numbers, so a full last row is followed by an
  // empty one: 5 names give 5 / 5 + 1 = 2 rows, and 84 give 84 / 6 + 1 = 15.
  const Case cases[] = {
      {0, 5, 17, 1},   {1, 5, 17, 1},   {4, 5, 17, 1},   {5, 5, 17, 2},    {6, 5, 17, 2},
      {80, 5, 17, 17}, {81, 6, 13, 14}, {84, 6, 13, 15}, {200, 6, 13, 34},
  };
  for (const Case& c : cases) {
    const ListLayout layout = listLayout(c.names);
    EXPECT_EQ(layout.columns, c.columns) << c.names;
    EXPECT_EQ(layout.width, c.width) << c.names;
    EXPECT_EQ(layout.rows, c.rows) << c.names;
  }
}

// Each name has eight characters for counts up to 9000, which the substr() checks of the listing
// rely on.
std::vector<std::string> numberedNames(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back("N" + std::to_string(1000 + i) + ".VD");
  return names;
}

// Name i stands in row i / columns, at i % columns times the width. Of 81 names in six columns,
// the last, number 80, is in row 13 at 2 * 13 = 26.
TEST(FileNames, ListRowsAreFilledRowByRowAtTheColumnStarts) {
  const std::vector<std::string> five = listRows(numberedNames(7));
  ASSERT_EQ(five.size(), 2u);
  EXPECT_EQ(five[0].substr(0, 8), "N1000.VD");
  EXPECT_EQ(five[0].substr(17, 8), "N1001.VD");
  EXPECT_EQ(five[0].substr(68, 8), "N1004.VD");
  EXPECT_EQ(five[1].substr(0, 8), "N1005.VD");
  EXPECT_EQ(five[1].substr(17, 8), "N1006.VD");

  const std::vector<std::string> six = listRows(numberedNames(81));
  ASSERT_EQ(six.size(), 14u);
  EXPECT_EQ(six[0].substr(13, 8), "N1001.VD");
  EXPECT_EQ(six[0].substr(65, 8), "N1005.VD");
  EXPECT_EQ(six[1].substr(0, 8), "N1006.VD");
  EXPECT_EQ(six[13].substr(0, 8), "N1078.VD");
  EXPECT_EQ(six[13].substr(26, 8), "N1080.VD");
  for (const std::string& row : six) EXPECT_LE(row.size(), 80u);
}

// A name is cut to 16 characters so that a blank still separates the columns. Five columns of 17
// would need 85 places, so the last one, starting at 68, has room for only 80 - 68 = 12
// characters.
TEST(FileNames, LongNamesAreCutToTheirColumnAndNoRowPassesColumn80) {
  const std::vector<std::string> names(5, std::string(40, 'L') + ".VD");
  const std::vector<std::string> rows = listRows(names);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].substr(0, 17), std::string(16, 'L') + " ");
  EXPECT_EQ(rows[0].size(), 80u);
  EXPECT_EQ(rows[0].substr(68), std::string(12, 'L'));
}

}  // namespace
}  // namespace tarvo::report
