/*
 * Drives the program by typed keys and compares the resulting text screen, antenna description,
 * calculation state, tones and files with expected values. A test usually builds a Session, passes
 * key strings to type(), and reads cells back with text(row, column, length), where rows and
 * columns count from 1. A last description is read when a Session starts, so tests that need a
 * special antenna write LAST.VD into a shared temporary directory before constructing one. Restart
 * tests close one Session in an inner block and then open another on the same directory. Keys that
 * end a message or a prompt matter, because the next characters would otherwise go to that message
 * or prompt instead of the menu.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>

#include "description/number_text.h"
#include "fixtures.h"
#include "session.h"
#include "shell/service_commands.h"

namespace tarvo::testing {
namespace {

// Starts in an empty directory, so every value checked is a default. The configuration file must
// exist with its full 1024 bytes before a key is typed.
TEST(StartUp, FreshDirectoryShowsDefaultDescriptionAndWritesConfiguration) {
  Session s;
  EXPECT_EQ(std::filesystem::file_size(s.directory().file("TARVO.CFG")), 1024u);
  EXPECT_EQ(s.text(2, 32, 18), " TARVO  ver. 3.05N");
  struct Cell {
    int row, column;
    const char* text;
  };
  // Leading and trailing blanks are part of the expected text: they pin the exact column where a
  // value starts and show that the cell after it is empty. The rows need not be in order, since
  // each entry is looked up separately.
  const Cell cells[] = {
      {6, 3, "TI  TITLE:"},
      {6, 30, "Default "},
      {7, 29, " 299.7925 MHz. (wavelength = 1 m.)"},
      {9, 29, " 2 Wires "},
      {9, 52, "WL  WIRE LOSS:"},
      {9, 67, "Zero "},
      {10, 29, " 1 Source "},
      {10, 67, "Meters "},
      {11, 29, " 0 Loads "},
      {12, 29, " Real "},
      {13, 3, "GD  GND DESCRIPTION:"},
      {13, 29, " 1 Medium, 0 Radials"},
      {12, 56, "LAST FILE SVD/RCLD:"},
      {15, 30, "Elevation "},
      {15, 67, " 1 Deg."},
      {16, 3, "PA  AZIMUTH ANGLE:"},
      {16, 29, " 45 Deg."},
      {16, 67, " 0 dBi"},
      {17, 29, " 0 - 180 Deg. (full)"},
      {17, 67, " 75 ohms"},
      {18, 29, " 5 Deg. "},
      {19, 29, " 4 dBi "},
      {20, 30, "V, H, and Total"},
      {22, 3, "BRowse file   DElete, REcall, SAve desc   (Freq S)wp   <RET> = Plot"},
      {23, 3, "ANalyze"},
      {23, 15, "CUrrents   (Load D)ata"},
      {23, 42, "OPtions   (Print D)esc"},
      {23, 69, "(Src D)ata"},
      {24, 3, "TAble"},
      {24, 13, "(View A)ntenna"},
      {24, 35, "EXit pgm without saving desc"},
      {24, 68, "QUit"},
  };
  for (const Cell& cell : cells) {
    EXPECT_EQ(s.text(cell.row, cell.column, int(std::string(cell.text).size())), cell.text)
        << "row " << cell.row << ", column " << cell.column;
  }
  // The low four bits of an attribute are the foreground colour. Column 3 holds the command code
  // TI and column 7 the ordinary label beside it.
  EXPECT_EQ(s.screen().attributeAt(6, 3) & 0x0F, 14) << "codes in colour 14";
  EXPECT_EQ(s.screen().attributeAt(6, 7) & 0x0F, 7);
  EXPECT_EQ(s.program().state.calcState, CalcState::NothingValid);
}

// The second letter completes a command, so the prompt is up before any Enter. The prompt fills 31
// columns from column 3, which puts the first cell of the entry field at column 34.
TEST(MainMenu, TitleCommandStartsWithoutEnter) {
  Session s;
  s.type("TI");
  EXPECT_EQ(s.text(22, 3, 31), "Title (30 characters maximum): ");
  EXPECT_EQ(s.screen().attributeAt(22, 34), 0x70) << "the field is shown in reverse colours";
  s.type("Yagi for 20 metres, five elements long\r");
  // The typed title is cut after 30 characters, in the middle of "elements". Reading 31 cells also
  // shows that nothing spilled past the field.
  EXPECT_EQ(s.text(6, 30, 31), "Yagi for 20 metres, five eleme ");
  EXPECT_EQ(s.program().description.title, "Yagi for 20 metres, five eleme");
  EXPECT_EQ(s.text(22, 3, 13), "BRowse file  ") << "the command bar is back";
}

// The whole screen as text, to compare a screen before and after an entry.
std::string screenText(Session& s) {
  // Each row adds 80 characters and a newline, so row r, column c is found at (r - 1) * 81 + (c -
  // 1). Row 22, column 80 is therefore 21 * 81 + 79, the form of offset used by the tests below.
  std::string all;
  for (int r = 1; r <= 25; ++r) all += s.row(r) + "\n";
  return all;
}

TEST(MainMenu, LongEntriesNeverBreakTheFrameOrScrollTheScreen) {
  // The field starts at column 34 of row 22. Echoing 60 characters without a limit would run to
  // column 93 and wrap through the right border; 330 would pass the end of row 25 and scroll the
  // screen.
  for (const int length : {60, 330}) {
    Session s;
    const std::string before = screenText(s);
    s.type("TI");
    s.type(std::string(std::size_t(length), 'x'));
    EXPECT_EQ(s.row(1), before.substr(0, 80)) << length << ": the top border stays";
    EXPECT_EQ(s.text(22, 80, 1), before.substr(21 * 81 + 79, 1)) << length;
    EXPECT_EQ(s.text(23, 1, 1), before.substr(22 * 81, 1)) << length;
    EXPECT_EQ(s.text(22, 34, 31), std::string(30, 'x') + " ") << "keys beyond 30 beep";
    s.type("\r");
    EXPECT_EQ(s.program().description.title, std::string(30, 'x'));
    // Only the first five rows are compared after Enter, because row 6 now shows the new title.
    EXPECT_EQ(screenText(s).substr(0, 81 * 5), before.substr(0, 81 * 5)) << length;
  }
}

// The bytes above 127 must reach both the description and the screen unchanged. The literal is
// split into pieces because a hex escape takes in every hex digit after it: "\x8B" followed
// directly by "c" would be read as one longer escape.
TEST(MainMenu, TitleTakesCodePageCharacters) {
  Session s;
  // "Ünïcödé ± µ" as the keyboard delivers it: code page 437 codes.
  const std::string title =
      "\x9A"
      "n\x8B"
      "c\x94"
      "d\x82"
      " \xF1 \xE6";
  // The key without a character code is pressed after the title and must leave no trace in it: the
  // stored title equals the 11 characters typed before it.
  s.type("TI" + title + platform::keys::kNoCodeCharacter + "\r");
  EXPECT_EQ(s.program().description.title, title);
  EXPECT_EQ(s.text(6, 30, 11), title);
}

// 330 pasted characters at the 30-character title: the program took 33 s of beeps before
// it saw the Enter after them.
TEST(MainMenu, APasteIntoAFullTitleIsNotHeldBackByBeeps) {
  Session s;
  const std::string pasted(330, 'p');
  const double before = s.backend().fakeSeconds();
  s.type("TI" + pasted + "\r");
  // Time here is the backend's fake clock, so the result does not depend on the machine. The input
  // is 2 command letters, 330 characters and Enter, 333 keys in all, and the limit below comes to
  // 2 + 16.65 = 18.65 s.
  const double elapsed = s.backend().fakeSeconds() - before;
  EXPECT_EQ(s.program().description.title, std::string(30, 'p'));
  EXPECT_EQ(s.text(6, 30, 30), std::string(30, 'p')) << "the Enter was seen";
  const auto& tones = s.backend().tones();
  ASSERT_FALSE(tones.empty()) << "the refused keys beep";
  for (std::size_t i = 0; i < tones.size(); ++i) {
    EXPECT_FALSE(tones[i].waited) << "tone " << i << " held the keys back";
    // Two tones make one beep, so even indices start a beep and i - 2 is the start of the one
    // before. Starts must lie at least 2 / 18.2 s, about 0.11 s, apart; the 1e-9 absorbs rounding.
    if (i >= 2 && i % 2 == 0) {
      EXPECT_GE(tones[i].startedAt - tones[i - 2].startedAt, 2 / 18.2 - 1e-9)
          << "a second beep while beep " << i / 2 << " sounded";
    }
  }
  // The keys' own waits (0.05 s each in the fake clock) and the screen's flash of the new
  // value, without a beep's length per refused key.
  EXPECT_LT(elapsed, 40.0 * 0.05 + 333 * 0.05);
}

TEST(OptionsMenu, LongPathsScrollWithinThePromptRow) {
  Session s;
  s.type("OP");
  // The reference is taken after OP, so it shows the options menu rather than the main menu.
  const std::string before = screenText(s);
  s.type("VD" + std::string(70, 'p'));
  EXPECT_EQ(s.row(1), before.substr(0, 80)) << "the top border stays";
  EXPECT_EQ(s.text(23, 80, 1), before.substr(22 * 81 + 79, 1));
  EXPECT_EQ(s.text(24, 1, 1), before.substr(23 * 81, 1));
  // ESC abandons the long entry. Without it the letters MS would be added to the open field
  // instead of choosing the next option.
  s.type("\x1b");
  // The prompt with the least room (21 columns) still takes a 64-character path.
  const std::string path = std::string(63, 'm') + "/";
  s.type("MS" + path + "\r");
  EXPECT_EQ(s.program().cfg.microSmithPath, path);
  EXPECT_EQ(s.row(1), before.substr(0, 80));
}

// Covers both ways of leaving a prompt without a value: ESC for the title and a bare Enter for the
// step size.
TEST(MainMenu, EscapeOrEmptyEntryKeepsTheValue) {
  Session s;
  s.type("TI\x1b");
  s.type("SS\r");
  EXPECT_EQ(s.program().description.title, "Default");
  EXPECT_EQ(s.program().description.pattern.stepSize, 5.0f);
}

TEST(MainMenu, FrequencyZeroMeansOneMetreWavelength) {
  Session s;
  s.type("FR14.2\r");
  EXPECT_FLOAT_EQ(s.program().description.frequencyMHz, 14.2f);
  EXPECT_EQ(s.text(7, 29, 21), " 14.2 MHz. (wavelengt");
  s.type("FR0\r");
  EXPECT_EQ(s.program().description.frequencyMHz, 299.7925f);
  // The working frequency has to follow the entry too, not just the value kept in the description.
  EXPECT_EQ(s.program().state.workingFrequency, 299.7925f);
  s.type("FR1E999\r");  // not a number the program can hold: asked again
  EXPECT_EQ(s.text(22, 3, 6), "Freq. ");
  s.type("\x1b");
  EXPECT_EQ(s.program().description.frequencyMHz, 299.7925f);
}

// Coordinates stay in metres even when the display unit is wavelengths. 149.89625 is half of
// 299.7925, so the wavelength goes from 1 m to 2 m, and keeping the size in wavelengths turns ends
// at 0.25 and 0.5 m into 0.5 and 1.0 m.
TEST(MainMenu, FrequencyInWavelengthUnitsCanKeepTheAntennaSizeInWavelengths) {
  Session s;
  s.type("UNW\r");  // wavelengths; Enter keeps the diameter units
  EXPECT_EQ(s.text(10, 67, 11), "Wavelengths");
  s.type("FR149.89625\r");
  EXPECT_EQ(s.text(23, 3, 33), "Keep dimensions same in terms of ");
  s.type("W");
  const auto& wire = s.program().description.wires[0];
  EXPECT_NEAR(wire.end1.z, 0.5f, 1e-6) << "metres doubled at half the frequency";
  EXPECT_NEAR(wire.end2.z, 1.0f, 1e-6);
  EXPECT_EQ(s.text(7, 29, 38), " 149.8963 MHz. (wavelength = 2 m.)    ");
  // Going back to the first frequency with M leaves the end at 0.5 m. Answering W here would have
  // halved it to 0.25 m.
  s.type("FR299.7925\rM");
  EXPECT_NEAR(s.program().description.wires[0].end1.z, 0.5f, 1e-6) << "metres kept";
}

TEST(MainMenu, UnitsChangeTheWavelengthShown) {
  Session s;
  s.type("UNF");
  EXPECT_EQ(s.text(10, 67, 6), "Feet  ");
  EXPECT_EQ(s.text(7, 29, 45), " 299.7925 MHz. (wavelength = 3.28084 ft.)    ");
  s.type("UNW\x1b");  // ESC at the second question goes back to the first
  EXPECT_EQ(s.text(22, 3, 7), "Units: ");
  // Enter at the first question keeps the present unit. It must still be F: the W chosen before
  // the ESC may not have been stored already.
  s.type("\r");
  EXPECT_EQ(s.program().description.units, 'F');
}

// The calculation state after each command, starting from everything valid.
struct StateCase {
  const char* keys;
  // Stored number of the calculation state, 0 meaning everything is valid. In the cases below a
  // command raises the number to what it requires but does not lower it: SS2 takes 0 to 2 and
  // leaves 3 at 3.
  int before;
  int after;
};

class CalcStateAfterCommand : public ::testing::TestWithParam<StateCase> {};

TEST_P(CalcStateAfterCommand, MovesAsTheCommandRequires) {
  const StateCase& c = GetParam();
  Session s;
  // The state is planted directly, after start-up, so a case can begin from any stage without
  // running a calculation.
  s.program().state.calcState = description::calcStateFromStored(c.before);
  s.type(c.keys);
  EXPECT_EQ(description::storedCalcState(s.program().state.calcState), c.after) << c.keys;
}

// The pairs also separate real changes from harmless ones. GTR on ground that is already real
// keeps 0 while GTP gives 2, and WLU left by ESC keeps 0 while a completed WLU gives 3.
INSTANTIATE_TEST_SUITE_P(
    Commands, CalcStateAfterCommand,
    ::testing::Values(StateCase{"TIx\r", 0, 0}, StateCase{"FR7\r", 0, 4}, StateCase{"WLC", 0, 3},
                      StateCase{"WLC", 3, 3}, StateCase{"WLU1e-8,1\r", 1, 3},
                      StateCase{"WLU\x1b", 0, 0}, StateCase{"GTP", 0, 2}, StateCase{"GTR", 0, 0},
                      StateCase{"GTF", 0, 4}, StateCase{"PT", 0, 2}, StateCase{"PA30\r", 0, 2},
                      StateCase{"PR10,20\r", 0, 2}, StateCase{"SS2\r", 0, 2},
                      StateCase{"SS2\r", 3, 3}, StateCase{"SZ50\r", 0, 0},
                      StateCase{"AR.5\r", 0, 1}, StateCase{"AR.5\r", 2, 2},
                      StateCase{"RF3\r", 0, 0}, StateCase{"ORA\r", 0, 0}, StateCase{"FI", 0, 0},
                      StateCase{"UNL", 0, 0}),
    [](const ::testing::TestParamInfo<StateCase>& info) {
      // Test names may hold only letters, digits and underscores and must be unique, so other keys
      // are dropped and the index is added. "AR.5\r" from state 2 becomes AR5_from2_16.
      std::string name;
      for (const char* k = info.param.keys; *k != 0; ++k) {
        // The cast is needed because std::isalnum is undefined for negative values, which a plain
        // char can hold.
        if (std::isalnum(static_cast<unsigned char>(*k))) name += *k;
      }
      return name + "_from" + std::to_string(info.param.before) + "_" + std::to_string(info.index);
    });

TEST(MainMenu, WireLossNamesAndUserMaterial) {
  Session s;
  s.type("WLA");
  EXPECT_EQ(s.text(9, 67, 9), "Aluminum ");
  s.type("WLU");
  EXPECT_EQ(s.text(23, 3, 61), "Wire resistivity (ohm-m), rel. permeability [4.000E-08, 1.00]");
  s.type(",0\r");  // a permeability of 0 is asked again
  EXPECT_EQ(s.text(23, 3, 16), "Wire resistivity");
  // The refused entry left the prompt open, so this goes straight into it. The empty first field
  // keeps the resistivity at 4.0E-08 while the second sets the permeability.
  s.type(",1.5\r");
  EXPECT_EQ(s.program().description.resistivity, 4.0e-8f);
  EXPECT_EQ(s.program().description.relativePermeability, 1.5f);
  EXPECT_EQ(s.text(9, 67, 12), "User defined");
  s.type("WLC");
  // The blanks after "Copper" show that the longer "User defined" was fully overwritten.
  EXPECT_EQ(s.text(9, 67, 12), "Copper      ");
}

TEST(MainMenu, GroundTypeChangesLayoutMediaAndRange) {
  auto dir = std::make_shared<TempDirectory>();
  auto d = defaultDescription();
  // The wire starts at height 0, so it touches the ground. Ten segments have 9 inner joints, and
  // the grounded end adds a tenth pulse; in free space that end is open and the count drops to 9.
  d.wires = {straightWire({0, 0, 0}, {0, 0, 1}, 10)};
  d.sources[0].wireNumber = 1;
  d.sources[0].position = 50;
  writeDescriptionFile(dir->file("LAST.VD"), d);
  Session s(dir, {});
  EXPECT_EQ(s.program().description.pulseCount, 10) << "9 along the wire, 1 at the ground";
  s.type("GT");
  EXPECT_EQ(s.text(22, 3, 40), "Type of Ground: (P)erfect, (R)eal, (F)re");
  s.type("F");
  EXPECT_EQ(s.text(12, 29, 11), " Free Space");
  EXPECT_EQ(s.text(13, 3, 4), "    ") << "no GD row without real ground";
  EXPECT_TRUE(s.program().description.media.empty());
  EXPECT_EQ(s.text(17, 29, 20), " 0 - 360 Deg. (full)");
  EXPECT_EQ(s.program().description.pulseCount, 9) << "no ground pulse";
  // Changed between the two ground commands so that GTR must build its medium from the current
  // options. Choosing free space had emptied the media list, so the old constants cannot simply
  // reappear.
  s.program().cfgWorking.conductivity = 0.01f;
  s.type("GTR");
  ASSERT_EQ(s.program().description.media.size(), 1u);
  EXPECT_EQ(s.program().description.media[0].conductivity, 0.01f) << "options' default constants";
  EXPECT_EQ(s.text(13, 3, 20), "GD  GND DESCRIPTION:");
  EXPECT_EQ(s.text(17, 29, 20), " 0 - 180 Deg. (full)");
}

TEST(MainMenu, GroundPlaneUnderAWireIsRefusedButTheTypeStays) {
  auto dir = std::make_shared<TempDirectory>();
  auto d = defaultDescription();
  d.groundType = description::GroundType::FreeSpace;
  // The wire runs from 1 m below to 1 m above height 0. That is allowed in the free space set
  // above and conflicts only once a ground plane is chosen.
  d.wires = {straightWire({0, 0, -1}, {0, 0, 1}, 5)};
  d.sources[0].wireNumber = 1;
  d.sources[0].position = 50;
  writeDescriptionFile(dir->file("LAST.VD"), d);
  Session s(dir, {});
  s.type("GTP");
  EXPECT_TRUE(
      screenHas(s, "One or more wires have negative Z coordinates or are lying on the ground."));
  EXPECT_EQ(s.text(25, 60, 19), "(Message number 110");
  // The message waits for a key before the menu is shown again. The new ground type is kept in
  // spite of the message.
  s.type(" ");
  EXPECT_EQ(s.text(12, 29, 8), " Perfect");
}

// Each plot type remembers its own fixed angle and range. The elevation plot gets 30 degrees and
// 10 to 100, the azimuth plot starts at 0 and full range and gets 5, and switching back and forth
// must bring back 30 and then 5.
TEST(MainMenu, PlotTypeTwiceRestoresAnglesAndRange) {
  Session s;
  s.type("PA30\rPR10,100\r");
  s.type("PT");
  EXPECT_EQ(s.text(15, 30, 8), "Azimuth ");
  EXPECT_EQ(s.text(16, 3, 20), "PA  ELEVATION ANGLE:");
  EXPECT_EQ(s.text(16, 29, 7), " 0 Deg.");
  EXPECT_EQ(s.text(17, 29, 20), " 0 - 360 Deg. (full)");
  s.type("PA5\rPT");
  const auto& p = s.program().description.pattern;
  EXPECT_EQ(p.plotType, description::PlotType::Elevation);
  EXPECT_EQ(p.fixedAngle, 30.0f);
  EXPECT_EQ(p.rangeStart, 10.0f);
  EXPECT_EQ(p.rangeStop, 100.0f);
  EXPECT_EQ(p.rangeMode, 'P');
  // The label is 18 characters long and the one it replaces 20, so the three blanks read after it
  // show that no old letters remain.
  EXPECT_EQ(s.text(16, 3, 21), "PA  AZIMUTH ANGLE:   ");
  s.type("PT");
  EXPECT_EQ(s.program().description.pattern.fixedAngle, 5.0f);
}

TEST(MainMenu, AnglesAndRangeEntries) {
  Session s;
  // Negative angles are brought into range by whole turns: -90 + 360 = 270.
  s.type("PA-90\r");
  EXPECT_EQ(s.program().description.pattern.fixedAngle, 270.0f);
  s.type("PA1e30\r");  // brought into range without looping for ever
  // Singles near 1E30 lie much further apart than 360, so taking off 360 repeatedly would leave
  // the value unchanged. Just the range is checked, with 360 itself allowed, as the PA360 entry
  // below confirms.
  const float angle = s.program().description.pattern.fixedAngle;
  EXPECT_GE(angle, 0.0f);
  EXPECT_LE(angle, 360.0f);
  s.type("PA360\r");
  EXPECT_EQ(s.program().description.pattern.fixedAngle, 360.0f);
  s.type("PR20\r");  // a single field asks again
  EXPECT_EQ(s.text(22, 3, 12), "Start, stop ");
  s.type(",90\r");  // empty start keeps its value
  EXPECT_EQ(s.text(17, 29, 13), " 0 - 90 Deg. ");
  s.type("PRf");  // F ends the entry at once
  EXPECT_EQ(s.text(17, 29, 20), " 0 - 180 Deg. (full)");
}

TEST(MainMenu, StepSizeAndResolutionAreBounded) {
  Session s;
  s.type("SS0\r");
  EXPECT_EQ(s.text(22, 3, 18), "Step size (deg.)? ") << "asked again";
  EXPECT_EQ(s.text(23, 3, 20), std::string(20, ' ')) << "no reason for a step of 0";
  // Typed without SS, because the refused 0 left the prompt open. This refusal gives a reason in
  // row 23, while the step of 0 left that row blank.
  s.type("0.0001\r");
  EXPECT_EQ(s.text(22, 3, 18), "Step size (deg.)? ") << "too many pattern points";
  EXPECT_EQ(s.text(23, 3, 75),
            "The step must be at least 0.0109874 deg. (360/32765; at most 32766 points).");
  EXPECT_EQ(s.screen().attributeAt(23, 3) % 16, 15);
  // The step the message names is taken.
  const std::string reason = s.text(23, 3, 75);
  // 360/32765 is about 0.01098733, so the message has to round up. At 0.0109874 the quotient
  // 360/step is about 32764.8, but at 0.0109873 it would be about 32765.1, and the user would be
  // told a bound that is then refused.
  const std::size_t from = reason.find("least ") + 6;
  const std::string bound = reason.substr(from, reason.find(" deg.") - from);
  s.type(bound + "\r");
  EXPECT_EQ(s.program().description.pattern.stepSize, float(numericValue(bound))) << bound;
  s.type("SS2.5\r");
  EXPECT_EQ(s.program().description.pattern.stepSize, 2.5f);
  s.type("AR.01\r");
  EXPECT_EQ(s.text(22, 3, 28), "Analysis resolution (deg.)? ");
  EXPECT_EQ(s.text(23, 3, 26), "The step must be at least ");
  s.type(".0109874\r");
  EXPECT_EQ(s.program().description.pattern.analysisResolution, 0.0109874f);
  // The first value is refused and the second answers the repeated prompt. The impedance entry
  // below works the same way with 0 and then 50.
  s.type("AR-1\r.1\r");
  EXPECT_EQ(s.program().description.pattern.analysisResolution, 0.1f);
  s.type("SZ0\r50\r");
  EXPECT_EQ(s.text(17, 67, 8), " 50 ohms");
}

// Entries a double holds but a single does not (or that make a derived value overflow)
// are asked again and change nothing: each row types the entry, then ESC at the prompt.
struct RefusedEntryCase {
  // Keys typed before the snapshot is taken. The last two cases need them: the outer ring moves
  // with the reference, so 3E38 is accepted alone, but 3E38 + 3E38 exceeds the largest single,
  // about 3.4E38.
  const char* setUp;
  const char* keys;
  // Start of the prompt that must be on row 22 again after the refused Enter.
  const char* prompt;
};

TEST(MainMenu, EntriesBeyondTheSinglesAreAskedAgain) {
  const RefusedEntryCase cases[] = {
      {"", "FR1E38\r", "Freq. "},            // omega overflows
      {"", "FR1E-50\r", "Freq. "},           // zero as a single
      {"", "SZ1E-50\r", "Z0 (ohms)"},        // zero as a single
      {"", "SZ1E-30\r", "Z0 (ohms)"},        // read back as 75 ohms from the file
      {"", "PR1E40-10\r", "Start, stop "},   // start angle overflows
      {"", "PR10-1E300\r", "Start, stop "},  // stop angle overflows
      {"OR3E38\r", "RF3E38\r", "Plot/analysis"},
      {"RF3E38\r", "OR3E38\r", "dBref value"},
  };
  for (const RefusedEntryCase& c : cases) {
    Session s;
    s.type(c.setUp);
    // A copy, not a reference, since it has to keep the old values while the keys change the live
    // description.
    const description::AntennaDescription before = s.program().description;
    s.type(c.keys);
    EXPECT_EQ(s.text(22, 3, int(std::string(c.prompt).size())), c.prompt) << c.keys;
    s.type("\x1b");
    const description::AntennaDescription& after = s.program().description;
    EXPECT_EQ(after.frequencyMHz, before.frequencyMHz) << c.keys;
    EXPECT_EQ(after.swrZ0, before.swrZ0) << c.keys;
    EXPECT_EQ(after.pattern.rangeStart, before.pattern.rangeStart) << c.keys;
    EXPECT_EQ(after.pattern.rangeStop, before.pattern.rangeStop) << c.keys;
    EXPECT_EQ(after.pattern.referenceDb, before.pattern.referenceDb) << c.keys;
    EXPECT_EQ(after.pattern.outerRing, before.pattern.outerRing) << c.keys;
    // Checks a derived value as well. 1E38 fits in a single, but multiplying it by 2 pi already
    // gives about 6.3E38, which does not.
    EXPECT_TRUE(std::isfinite(s.program().frequency.omega)) << c.keys;
  }
}

TEST(MainMenu, KeepingTheSizeInWavelengthsNeverOverflowsTheLengths) {
  description::AntennaDescription d = defaultDescription();
  d.units = 'W';
  d.wires = {straightWire({0, 0, 100}, {0, 0, 200}, 5)};
  Session s(directoryWith(d), {});
  // At 1E-36 MHz the wavelength still is a single, but 200 m in wavelengths is not.
  s.type("FR1E-36\rW");
  // The wavelength would be about 3.0E38 m, just inside a single, and 200 wavelengths of it about
  // 6E40 m. The whole entry is dropped, frequency included, so the lengths and the frequency still
  // belong together.
  EXPECT_EQ(s.program().description.wires[0].end2.z, 200.0f) << "no change";
  EXPECT_EQ(s.program().description.frequencyMHz, 299.7925f);
}

// The outer ring is stored as an absolute level but shown relative to the reference. With the ring
// at 10, raising the reference from 0 to 3 stores 13, and the screen still says 10 dBref.
TEST(MainMenu, ReferenceMovesAFixedOuterRing) {
  Session s;
  s.type("OR10\r");
  EXPECT_EQ(s.program().description.pattern.outerRing, 10.0f);
  s.type("RF3\r");
  EXPECT_EQ(s.program().description.pattern.outerRing, 13.0f);
  EXPECT_EQ(s.text(19, 29, 9), " 10 dBref");
  EXPECT_EQ(s.text(16, 67, 6), " 3 dBi");
  s.type("ORA\r");
  EXPECT_EQ(s.text(19, 29, 18), " Automatic scaling");
  s.type("RF0\r");
  EXPECT_EQ(s.program().description.pattern.outerRing, 1304.0f);
  s.type("FI");
  EXPECT_EQ(s.text(20, 30, 16), "Total field only");
}

TEST(MainMenu, QuitSavesTheLastFileAndEnds) {
  auto dir = std::make_shared<TempDirectory>();
  {
    // The inner block ends the first Session before the file is measured and read. The directory
    // outlives it through the shared pointer, so the next Session recalls what this one saved.
    Session s(dir, {});
    s.type("QU");
    ASSERT_TRUE(s.ended());
    EXPECT_TRUE(s.finish().farewell);
    EXPECT_EQ(s.text(3, 1, 31), "    Thanks for choosing TARVO! ");
  }
  const auto first = std::filesystem::file_size(dir->file("LAST.VD"));
  EXPECT_EQ(first, 510u);
  std::vector<std::uint8_t> before;
  {
    std::ifstream in(dir->file("LAST.VD"), std::ios::binary);
    before.assign(std::istreambuf_iterator<char>(in), {});
  }
  {
    Session s(dir, {});
    // The name appears only because a file was recalled at start; a fresh directory leaves this
    // place blank.
    EXPECT_EQ(s.text(13, 56, 7), "LAST.VD");
    s.type("QU");
    EXPECT_EQ(s.fileBytes("LAST.VD"), before) << "nothing changed: the same bytes";
  }
}

TEST(MainMenu, SavingRemovesTheOldCalculatedArraysOnly) {
  Session s;
  // The names probe the matching rule: "last.v" must go despite its lower case, LAST.VDT must stay
  // although it begins like LAST.VD, and OTHER.ZR has the right extension but another base name.
  for (const char* name :
       {"LAST.ZR", "LAST.ZI", "last.v", "LAST.I", "LAST.dB", "LAST.VDT", "OTHER.ZR"}) {
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before QU is typed.
    std::ofstream(s.directory().file(name)) << "x";
  }
  s.type("QU");
  for (const char* gone : {"LAST.ZR", "LAST.ZI", "last.v", "LAST.I", "LAST.dB"}) {
    EXPECT_FALSE(std::filesystem::exists(s.directory().file(gone))) << gone;
  }
  EXPECT_TRUE(std::filesystem::exists(s.directory().file("LAST.VDT"))) << "a trace file stays";
  EXPECT_TRUE(std::filesystem::exists(s.directory().file("OTHER.ZR")));
}

TEST(MainMenu, ChangesSurviveQuitAndRestart) {
  auto dir = std::make_shared<TempDirectory>();
  {
    Session s(dir, {});
    s.type("TIDipole\rFR14.1\rUNI");
    s.type("QU");
  }
  Session s(dir, {});
  EXPECT_EQ(s.program().description.title, "Dipole");
  EXPECT_EQ(s.program().description.frequencyMHz, 14.1f);
  EXPECT_EQ(s.text(10, 67, 6), "Inches");
}

TEST(MainMenu, ExitAsksAndLeavesWithoutSaving) {
  Session s;
  s.type("EX");
  EXPECT_EQ(s.text(23, 2, 35), "    in the LAST file, press 'y'.   ");
  // A key other than y returns to the menu, from which EX can be given again.
  s.type("n");
  EXPECT_FALSE(s.ended());
  s.type("EXy");
  EXPECT_TRUE(s.ended());
  // The directory started empty, so a missing LAST.VD proves that leaving this way wrote no
  // description.
  EXPECT_FALSE(std::filesystem::exists(s.directory().file("LAST.VD")));
}

TEST(MainMenu, UnreadableLastFileIsReportedAndTheDefaultStarts) {
  auto dir = std::make_shared<TempDirectory>();
  auto d = defaultDescription();
  d.title = "Cut short";
  writeDescriptionFile(dir->file("LAST.VD"), d);
  // Cuts the file off after it was written correctly, so the start is readable and the rest is
  // missing. The title "Cut short" would show up later if part of the file had been taken over.
  std::filesystem::resize_file(dir->file("LAST.VD"), 300);
  Session s(dir, {});
  EXPECT_EQ(s.text(25, 60, 19), "(Message number 125");
  EXPECT_TRUE(screenHas(s, "Defective file"));
  s.type(" ");
  EXPECT_EQ(s.program().description.title, "Default");
  EXPECT_EQ(s.text(13, 56, 7), "       ") << "no file was recalled";
  EXPECT_EQ(std::filesystem::file_size(dir->file("LAST.VD")), 300u) << "left alone until saved";
}

TEST(ServiceCommands, TimesAndCloseWireConstant) {
  Session s;
  s.type("*T");
  EXPECT_TRUE(screenHas(s, "Z calculation not done."));
  // The leading blank dismisses the report of *T; only then is *C read as a command.
  s.type(" *C");
  EXPECT_TRUE(screenHas(s, "Current close wire const = 1.0001"));
  EXPECT_TRUE(screenHas(s, "Close wire correction is currently ON"));
  // Set while the prompt of *C is still open, so that the reset to NothingValid can come only from
  // entering the new constant.
  s.program().state.calcState = CalcState::CurrentsValid;
  s.type("1.05\r");
  EXPECT_EQ(s.program().state.closeWireConstOn, 1.05f);
  EXPECT_EQ(s.program().state.closeWireConst, 1.05f);
  EXPECT_EQ(s.program().state.calcState, CalcState::NothingValid);
}

TEST(ServiceCommands, MemoryFiguresEndBeforeTheNextColumn) {
  const std::int64_t largest = 2147483647;
  // The first set gives the widest figures, 2147483647 / 1024 = 2097151 kB in all six columns. The
  // second covers the rounding edge: 1023 bytes count as 0 kB and 1024 as 1, because the division
  // is done in integers.
  for (const std::array<std::int64_t, 6>& bytes :
       {std::array<std::int64_t, 6>{largest, largest, largest, largest, largest, largest},
        std::array<std::int64_t, 6>{0, 1023, 1024, 999999999, largest, 2048}}) {
    const std::string row = shell::memoryFiguresRow(bytes);
    ASSERT_LE(row.size(), 80u);
    for (int i = 0; i < 6; ++i) {
      // Tabs count from 1 and string positions from 0, hence the - 1. A cell reaches to the next
      // tab, the last one to column 80, so a figure that is too wide would be cut off here and
      // fail the comparison.
      const int start = shell::kMemoryTabs[i] - 1;
      const int end = i < 5 ? shell::kMemoryTabs[i + 1] - 1 : 80;
      const std::string cell = row.substr(std::size_t(start), std::size_t(end - start));
      // The figure's text starts at its tab and is the whole number of kilobytes.
      EXPECT_EQ(cell.substr(0, std::min(cell.size(), cell.find_last_not_of(' ') + 1)),
                standardNumber(float(bytes[std::size_t(i)] / 1024)))
          << "column " << i << " of [" << row << "]";
    }
  }
  Session s;
  s.type("*M");
  EXPECT_EQ(s.text(8, 1, 17), "Memory remaining:");
  EXPECT_TRUE(screenHas(s, "kB"));
  EXPECT_EQ(s.text(10, 28, 5), "Stack");
  // A positive figure is written with a leading blank in the sign's place, so its first digit
  // stands one column to the right of the heading.
  EXPECT_EQ(s.text(11, 28, 1), " ");
  EXPECT_NE(s.text(11, 29, 1), " ");
}

TEST(ServiceCommands, MonitorTypeSetsHighlightAndBackground) {
  Session s;
  EXPECT_EQ(s.program().state.highlightColour, 4);
  s.type("*L");
  EXPECT_TRUE(screenHas(s, "Monitor type (0 = color, 1 = mono, 2 = LCD) [0]?"));
  s.type("1\r");
  EXPECT_EQ(s.program().cfgWorking.monoFlag, 1);
  EXPECT_EQ(s.program().state.highlightColour, 7);
}

TEST(ServiceCommands, ScreenModeAcceptsOnlyModesTheDisplayCanSet) {
  SessionOptions options;
  options.graphicsModes = {9};
  options.environment["VDSCR"] = "9";
  Session s(options);
  s.type("*S");
  EXPECT_TRUE(screenHas(s, "Screen mode [9]? "));
  // The entries are a mode this display lacks, a fraction, a negative number, a value too large
  // for an integer, and 4294967305, which is 2^32 + 9 and would pass as mode 9 if it were cut to
  // 32 bits.
  for (const char* refused : {"12\r", "2.5\r", "-9\r", "1E38\r", "4294967305\r"}) {
    s.type(refused);
    EXPECT_TRUE(screenHas(s, "Screen mode [9]? ")) << refused << " is asked again";
    EXPECT_EQ(s.program().state.screenMode, 9) << refused;
  }
  // Mode 0 is taken although it is not in the list of graphics modes. Without graphics the Enter
  // key offers a table, where the command bar otherwise says Plot.
  s.type("0\r");
  EXPECT_EQ(s.program().state.screenMode, 0);
  EXPECT_EQ(s.text(22, 58, 13), "<RET> = Table");
}

TEST(ServiceCommands, ZebuProgramReport) {
  Session s;
  s.type("*P");
  EXPECT_TRUE(screenHas(s, "Zebu program absent."));
  s.type(" ");
  // One byte is enough, as the report depends on the file being there. Presence alone does not
  // make the program available: the start switch is still missing, so the second report shows both
  // lines.
  std::ofstream(s.directory().file("ZEBU.EXE")) << "x";
  s.type("*P");
  EXPECT_TRUE(screenHas(s, "Zebu program present."));
  EXPECT_TRUE(screenHas(s, "Not available (TARVO not started with 'ZB' switch)."));
}

}  // namespace
}  // namespace tarvo::testing
