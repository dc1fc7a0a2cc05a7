/*
 * Checks the printed antenna description character by character, through a printer whose LPT1 port
 * is redirected to an ordinary file. Each test edits the description held by an editor rig, prints
 * it and compares the resulting lines with expected text. The raw job comes from printed();
 * linesOf() checks the line ends and the closing form feed and strips them, and concat() joins the
 * shared blocks with those special to a test. Blanks at the end of a line count, because whole
 * strings are compared.
 */
#include "report/printed_description.h"

#include <gtest/gtest.h>

#include <fstream>

#include "editor/editor_rig.h"
#include "platform/environment.h"

namespace tarvo::report {
namespace {

using editor::testing::EditorRig;
using Lines = std::vector<std::string>;

// Prints the rig's description on a file printer and returns the job.
std::string printed(EditorRig& rig) {
  const std::string paper = rig.ui.directory.file("paper.prn");
  // One test may print several times from the same rig. Removing the old job first means each call
  // reads only its own output, and a print that wrote nothing shows up as an empty job in linesOf.
  // Removing a file that does not exist is no error, so the first call works too.
  std::filesystem::remove(paper);
  // The variable points the port at the file, so nothing here needs a real printer.
  const platform::Environment environment({{"TARVO_LPT1", paper}});
  const platform::Printer printer(environment, rig.ui.files);
  EXPECT_EQ(printDescription(rig.context, printer, "LPT1:", {"3.05N", rig.d.title, 0}, 14.1f), 0);
  // The printer object is still alive at this point, so the whole job must be in the file by the
  // time printDescription returns. Binary mode keeps the CR LF pairs as they were written.
  std::ifstream in(paper, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The job as lines: every line must end with CR LF, and the job with one form feed.
Lines linesOf(const std::string& job) {
  EXPECT_FALSE(job.empty());
  // EXPECT does not stop the function. Without this return, back() would be called on an empty
  // string and job.size() - 1 would wrap round to a huge number.
  if (job.empty()) return {};
  EXPECT_EQ(job.back(), '\f');
  EXPECT_EQ(std::count(job.begin(), job.end(), '\f'), 1);
  Lines lines;
  std::size_t start = 0;
  // Index of the form feed, which is left out of the lines. For "A\r\nB\r\n\f" end is 6: the line
  // "A" moves start to 3, "B" moves it to 6, and the loop ends with start equal to end.
  const std::size_t end = job.size() - 1;
  while (start < end) {
    const std::size_t cr = job.find("\r\n", start);
    EXPECT_NE(cr, std::string::npos) << "a line without CR LF";
    // Going on would set start to npos + 2, which wraps to 1, and the loop would read the same
    // text again without end.
    if (cr == std::string::npos) break;
    lines.push_back(job.substr(start, cr - start));
    start = cr + 2;
  }
  EXPECT_EQ(start, end) << "nothing between the last line end and the form feed";
  return lines;
}

// Four lines, a count that StaleLinesAreRebuiltBeforePrinting relies on when it indexes into the
// job. The date and time are fixed text, so the rig has to supply a clock that stands still.
const Lines kHeader = {std::string(23, ' ') + "TARVO  ver. 3.05N", "",
                       "Default" + std::string(23 + 15, ' ') + "12-22-2026     10:00:00", ""};

// End 2 of wire 1 and end 1 of wire 2 share the point (0, 0, 0.5), hence the entries W2E1 and
// W1E2. The row of wire 1 is the fifth line of this block, which the last test also relies on.
const Lines kWiresAndSources = {
    "              --------------- WIRES ---------------",
    "",
    "Wire Conn. --- End 1 (x,y,z : m)   Conn. --- End 2 (x,y,z : m)   Dia(mm)  Seg",
    "",
    "1           0.000,  0.000,  0.250  W2E1   0.000,  0.000,  0.500  5.00E-01 5  ",
    "2    W1E2   0.000,  0.000,  0.500         0.000, -0.250,  0.500  5.00E-01 5  ",
    "",
    "              -------------- SOURCES --------------",
    "",
    "Source    Pulse     Wire #/Pct From End 1    Ampl.(V, A)  Phase(Deg.)  Type",
    "                   Actual      (Specified)",
    "",
    "1         5     2   /  0.00   (2   /  0.00)      1.000       0.000       I   ",
    "",
};

Lines concat(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// With a real ground the radials section is printed even when there are no radials, with zeros for
// the count and the wire diameter.
TEST(PrintedDescription, DefaultAntennaLineByLine) {
  EditorRig rig;
  const Lines expected =
      concat({kHeader,
              {"", "Frequency = 14.1  MHz.", "", "Wire Loss: Zero", ""},
              kWiresAndSources,
              {"No loads specified", "", "Ground type is Real", "",
               "              --------------- RADIALS ---------------", "",
               "Number of Radials = 0      Wire Dia. = 0 mm.", "",
               "              --------------- MEDIA ---------------", "",
               "Medium          Conductivity(S/m)   Dielectric Const.    Ht(m)    R Coord(m)", "",
               "1                   5.000E-03            13.00           0 (def)     0 (def) "}});
  EXPECT_EQ(linesOf(printed(rig)), expected);
  // The message has 13 characters, the length asked for here, and is still on the screen after the
  // job has ended.
  EXPECT_EQ(rig.ui.screen().text(10, 10, 13), "Printing. . .");
}

TEST(PrintedDescription, LaplaceLoadsUserResistivityRadialsAndTwoMedia) {
  EditorRig rig;
  rig.d.loadForm = 'S';
  rig.d.resistivity = 2e-8f;
  rig.d.loads.resize(2);
  rig.d.loads[0].wireNumber = 1;
  rig.d.loads[0].position = 50;
  // Six coefficients, for s^0 up to s^5, in the order of the printed columns.
  rig.d.loads[0].numerator = {50, 1e-6f, 0, 0, 0, 0};
  rig.d.loads[0].denominator = {1, 0, 0, 0, 0, 0};
  rig.d.loads[1].wireNumber = 2;
  rig.d.loads[1].position = 10;
  // The numerator of this load is left as resize() made it, and the expected text shows it as six
  // zeros.
  rig.d.loads[1].denominator = {1, 2, 0, 0, 0, 0};
  rig.d.media.resize(2);
  rig.d.media[1].conductivity = 0.01f;
  rig.d.media[1].dielectricConstant = 20;
  rig.d.media[1].height = -1;
  rig.d.media[1].boundaryCoord = 10;
  rig.d.radials.count = 8;
  // Held in metres but printed in millimetres: 0.002 becomes "2 mm."
  rig.d.radials.wireDiameter = 0.002f;
  rig.prepare();
  // The columns s^2 to s^5, which are zero in all four coefficient rows; only the first two
  // columns are spelled out in each row.
  const std::string zeros = "   0.000E+00   0.000E+00   0.000E+00   0.000E+00";
  // A user-defined loss is followed by two blank lines, where "Zero" has one. The load rows show
  // the actual place beside the specified one: with five segments a wire, 50 percent of wire 1 is
  // printed as 40.00 at pulse 2, and 10 percent of wire 2 as 20.00 at pulse 6.
  const Lines expected =
      concat({kHeader,
              {"", "Frequency = 14.1  MHz.", "",
               "Wire Loss: User defined -- Resistivity = 2E-08 ohm-m, Rel. Perm. = 1 ", "", ""},
              kWiresAndSources,
              {"                --------------- LOADS ---------------",
               "",
               "Load      Pulse     Wire #/Pct From End 1       Laplace Coefficients",
               "                   Actual      (Specified)",
               "",
               "1         2     1   / 40.00   (1   / 50.00)   Coefficients listed below      ",
               "2         6     2   / 20.00   (2   / 10.00)   Coefficients listed below      ",
               "",
               "Load 1   s^0         s^1         s^2         s^3         s^4         s^5",
               "Num   5.000E+01   1.000E-06" + zeros,
               "Den   1.000E+00   0.000E+00" + zeros,
               "",
               "",
               "Load 2   s^0         s^1         s^2         s^3         s^4         s^5",
               "Num   0.000E+00   0.000E+00" + zeros,
               "Den   1.000E+00   2.000E+00" + zeros,
               "",
               "",
               "Ground type is Real",
               "",
               "              --------------- RADIALS ---------------",
               "",
               "Number of Radials = 8      Wire Dia. = 2 mm.",
               "",
               "              --------------- MEDIA ---------------",
               "",
               "Medium          Conductivity(S/m)   Dielectric Const.    Ht(m)    R Coord(m)",
               "",
               "1                   5.000E-03            13.00           0 (def)     0 (def) ",
               "2                   1.000E-02            20.00            -1.000      10.000 "}});
  EXPECT_EQ(linesOf(printed(rig)), expected);
}

TEST(PrintedDescription, ResistanceReactanceLoadsAndTheOtherGrounds) {
  EditorRig rig;
  rig.d.loadForm = 'Z';
  rig.d.loads.resize(1);
  rig.d.loads[0].wireNumber = 1;
  rig.d.loads[0].position = 50;
  rig.d.loads[0].resistance = 50;
  rig.d.loads[0].reactance = -25.5f;
  rig.d.groundType = description::GroundType::FreeSpace;
  rig.prepare();
  Lines lines = linesOf(printed(rig));
  const Lines tail = {
      "                --------------- LOADS ---------------",
      "",
      "Load      Pulse     Wire #/Pct From End 1      R (Ohms)       X(Ohms)",
      "                   Actual      (Specified)",
      "",
      "1         2     1   / 40.00   (1   / 50.00)      50.000       -25.500        ",
      "",
      "Ground type is Free Space"};
  // Stops the test before lines.end() - tail.size() could point in front of the first line.
  ASSERT_GE(lines.size(), tail.size());
  // Comparing the end of the job also shows that nothing follows the ground line in free space,
  // neither radials nor media.
  EXPECT_EQ(Lines(lines.end() - std::ptrdiff_t(tail.size()), lines.end()), tail);

  // Perfect ground: neither the radials nor the media; the boundary type does not matter.
  rig.d.groundType = description::GroundType::Perfect;
  rig.d.boundaryType = 'X';
  lines = linesOf(printed(rig));
  EXPECT_EQ(lines.back(), "Ground type is Perfect");
  // Real ground with straight boundaries: the media table without the radials.
  rig.d.groundType = description::GroundType::Real;
  // The boundary type was changed directly in the description, so the test marks the media table
  // stale itself. The heading must then read "X Coord" where the other tests expect "R Coord".
  rig.state.mediaTableStale = true;
  lines = linesOf(printed(rig));
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "              --------------- RADIALS ---------------"),
            0);
  // The indexes below are unsigned, so a shorter job would make the subtraction wrap.
  ASSERT_GE(lines.size(), 7u);
  // Counted from the end: the one medium is last, its heading third from last, the MEDIA title
  // fifth and the ground line seventh, with blank lines between them. A radials section would push
  // the ground line further up.
  EXPECT_EQ(lines[lines.size() - 7], "Ground type is Real");
  EXPECT_EQ(lines[lines.size() - 3],
            "Medium          Conductivity(S/m)   Dielectric Const.    Ht(m)    X Coord(m)");
}

TEST(PrintedDescription, StaleLinesAreRebuiltBeforePrinting) {
  EditorRig rig;
  // The first print is made only for its effect on the cached lines; its text is dropped.
  printed(rig);
  rig.d.wires[0].segments = 7;  // as an edit would, without touching the cached line
  // Emptying the cached text stands for the invalidation that a real edit brings. The print below
  // must then show 7 segments instead of 5.
  rig.state.lines.wires[0].clear();
  rig.state.requestWireCheck(2);
  const Lines lines = linesOf(printed(rig));
  // Four header lines, five lines from the blank one before the frequency to the one after the
  // wire loss, then four lines of the wire table before wire 1. at() throws if the job is too
  // short.
  EXPECT_EQ(lines.at(4 + 5 + 4),
            "1           0.000,  0.000,  0.250  W2E1   0.000,  0.000,  0.500  5.00E-01 7  ");
}

}  // namespace
}  // namespace tarvo::report
