/*
 * Checks the fixed-width text of the wire, media, source and load tables. Stored values are
 * multiplied by the unit factors and formatted into cells, and columnLayout gives the offset and
 * width of each cell for a table's letter. A line is built whole once, after which a refresh
 * overwrites a single cell in place. This works only while every cell text has exactly its
 * column's width, so the widths are also tried with extreme values.
 */
#include "editor/description_tables.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "editor/media_table.h"
#include "editor/source_load_tables.h"
#include "editor_rig.h"

namespace tarvo::editor {
namespace {

using description::UnitFactors;
using testing::wire;

// The factors turn stored metres into shown numbers: a diameter of 0.001 is shown as 1 mm, and a
// coordinate of 1 as 3.281 ft.
const UnitFactors kMetres{1.0f, "m", 1000.0f, "mm"};
const UnitFactors kFeet{3.2808399f, "ft", 39.370079f, "in"};

TEST(WireCells, EndTextPutsConnectionAndCoordinatesInTheirColumns) {
  // The connection takes five characters and the coordinates 24, which makes 29. A blank
  // connection still fills its five, so the coordinates do not shift.
  EXPECT_EQ(wireEndText(" W2E1", {0, -0.25f, 0.5f}, kMetres), " W2E1   0.000, -0.250,  0.500");
  EXPECT_EQ(wireEndText("    G", {1, 0, 0}, kFeet), "    G   3.281,  0.000,  0.000");
  EXPECT_EQ(wireEndText("     ", {0, 0, 0}, kMetres).size(), 29u);
}

TEST(WireCells, DiameterGaugeAndSegmentColumns) {
  description::Wire w = wire({0, 0, 0}, {1, 0, 0}, 7);
  struct Case {
    float diameter;
    int gauge;
    const char* text;
  };
  // A gauge of -1 shows the diameter itself, here 0.001 m as 1.00E+00 mm. From 0 upwards the gauge
  // is shown instead, so 0 is a real gauge and must not be taken for none.
  const Case cases[] = {{0.001f, -1, " 1.00E+00"},
                        {0.0005f, -1, " 5.00E-01"},
                        {0.00163f, 14, "   # 14  "},
                        {0.008f, 0, "   # 0   "}};
  for (const Case& c : cases) {
    w.diameter = c.diameter;
    w.gauge = c.gauge;
    EXPECT_EQ(wireCellText(w, uncheckedWireEnds(), 3, kMetres), c.text)
        << c.diameter << " gauge " << c.gauge;
  }
  EXPECT_EQ(wireCellText(w, uncheckedWireEnds(), 4, kMetres), "7  ");
}

TEST(WireCells, LineHoldsEveryCellAtItsColumn) {
  description::Wire w = wire({0, 0, 0.25f}, {0, 0, 0.5f}, 5);
  const solver::EndConnections ends = {"     ", " W2E1"};
  const std::string line = buildWireLine(w, ends, kMetres);
  const ColumnLayout layout = columnLayout('G');
  ASSERT_EQ(line.size(), 73u);
  EXPECT_EQ(cellOf(line, layout, 1), "        0.000,  0.000,  0.250");
  EXPECT_EQ(cellOf(line, layout, 2), " W2E1   0.000,  0.000,  0.500");
  EXPECT_EQ(cellOf(line, layout, 3), " 1.00E+00");
  EXPECT_EQ(cellOf(line, layout, 4), "5  ");

  // Refreshing one cell leaves the others as they were.
  std::string before = line;
  std::string tableLine = line;
  w.segments = 12;
  // The wire now disagrees with the first cell on purpose: if the refresh rebuilt the whole line,
  // the 9 would show up in the first 60 characters.
  w.end1.z = 9;  // not refreshed
  refreshWireCell(w, ends, tableLine, 4, kMetres);
  EXPECT_EQ(cellOf(tableLine, layout, 4), "12 ");
  EXPECT_EQ(tableLine.substr(0, 60), before.substr(0, 60));
}

TEST(TableLayout, ColumnsOfEveryKind) {
  struct Case {
    char kind;
    int numberWidth, columns, firstRow, lineLength;
  };
  const Case cases[] = {{'G', 3, 4, 5, 73},
                        {'M', 2, 4, 5, 58},
                        {'S', 2, 4, 6, 67},
                        {'L', 2, 3, 6, 67},
                        {'P', 2, 2, 6, 67}};
  for (const Case& c : cases) {
    const ColumnLayout layout = columnLayout(c.kind);
    EXPECT_EQ(layout.numberWidth, c.numberWidth) << c.kind;
    EXPECT_EQ(layout.columnCount, c.columns) << c.kind;
    // The first row comes from its own function and is not part of the layout, so the two have to
    // be kept in step for each letter.
    EXPECT_EQ(tableFirstRow(c.kind), c.firstRow) << c.kind;
    EXPECT_EQ(layout.lineLength(), c.lineLength) << c.kind;
    // Every cell fits inside the line.
    EXPECT_LE(layout.cellOffset(c.columns) + layout.width(c.columns), c.lineLength) << c.kind;
  }
  EXPECT_EQ(totalItemsText(13), "---- (13 total) ----");
}

// The largest and smallest values an entry accepts (any finite single, of either sign),
// and values near the edges of the fixed forms.
const std::vector<float> kExtremeValues = {FLT_MAX,   -FLT_MAX,  1e30f,    -1e30f, FLT_MIN,
                                           -FLT_MIN,  0.0f,      1e6f,     -1e6f,  123456.7f,
                                           -99999.9f, 999.9996f, -0.0004f, 13.0f};

// Each value goes through every column in both unit sets. In feet FLT_MAX is multiplied by 3.28,
// which no longer fits a single, and 999.9996 rounds to 1000.000 at three decimals and so gains a
// digit. In all these cases the text must keep its width, or the cells after it would move.
TEST(CellTexts, EveryColumnOfEveryTableHasItsWidthForExtremeValues) {
  tarvo::editor::testing::EditorRig rig;
  for (const UnitFactors& units : {kMetres, kFeet}) {
    for (const float v : kExtremeValues) {
      // The ends mix v, -v and zero, so one wire tries both signs, and a minus sign takes a
      // character of its own.
      description::Wire w = wire({v, v, v}, {-v, v, 0}, 7);
      // Diameter and conductivity are tried without a sign, unlike the coordinates and the other
      // values here.
      w.diameter = std::fabs(v);
      const ColumnLayout wires = columnLayout('G');
      for (int c = 1; c <= wires.columnCount; ++c) {
        EXPECT_EQ(static_cast<int>(wireCellText(w, uncheckedWireEnds(), c, units).size()),
                  wires.width(c))
            << "wires column " << c << " value " << v;
      }
      description::Medium m;
      m.conductivity = std::fabs(v);
      m.dielectricConstant = v;
      m.boundaryCoord = v;
      m.height = v;
      const ColumnLayout media = columnLayout('M');
      for (int c = 1; c <= media.columnCount; ++c) {
        EXPECT_EQ(static_cast<int>(mediumCellText(m, 2, c, units).size()), media.width(c))
            << "media column " << c << " value " << v;
      }
      // The source is handed over by itself and is never added to the rig's description, which is
      // passed only as context along with the layout. The load below is treated the same way.
      description::Source source{};
      source.wireNumber = 1;
      source.position = v;
      source.amplitude = v;
      source.phaseDeg = v;
      source.type = 'V';
      const ColumnLayout sources = columnLayout('S');
      for (int c = 1; c <= sources.columnCount; ++c) {
        const std::string text = sourceCellText(rig.d, rig.layout, source, c);
        EXPECT_EQ(static_cast<int>(text.size()), sources.width(c))
            << "sources column " << c << " value " << v;
        // The placement keeps its closing parenthesis: nothing inside it grew.
        if (c == 1) {
          EXPECT_EQ(text.back(), ')') << text;
        }
      }
      description::Load load{};
      load.wireNumber = 1;
      load.position = v;
      load.resistance = v;
      load.reactance = v;
      const ColumnLayout loads = columnLayout('L');
      for (int c = 1; c <= loads.columnCount; ++c) {
        EXPECT_EQ(static_cast<int>(loadCellText(rig.d, rig.layout, load, 'L', c).size()),
                  loads.width(c))
            << "loads column " << c << " value " << v;
      }
    }
  }
}

TEST(CellTexts, ANarrowerValueLeavesNoDigitOfTheWiderOne) {
  // The media dielectric constant (6 columns): 1E6, then 13.
  description::Medium m;
  m.conductivity = 0.005f;
  m.dielectricConstant = 1e6f;
  std::string tableLine;
  // The line starts empty, so it has to be built whole before a single cell in it can be
  // refreshed.
  rebuildMediumLine(m, 2, tableLine, kMetres);
  const ColumnLayout media = columnLayout('M');
  EXPECT_EQ(cellOf(tableLine, media, 2), "1.E+06");
  m.dielectricConstant = 13;
  refreshMediumCell(m, 2, tableLine, 2, kMetres);
  EXPECT_EQ(cellOf(tableLine, media, 2), " 13.00");
  // The padding is what clears the old text: a bare 13.00 written over 1.E+06 would leave 13.006.
  // The seventh character lies just after the cell and must still be blank.
  EXPECT_EQ(tableLine.substr(static_cast<std::size_t>(media.cellOffset(2)), 7), " 13.00 ");
}

TEST(WireInfo, LengthAndSegmentLengthInFeet) {
  tarvo::editor::testing::EditorRig rig;
  description::Wire w = wire({0, 0, 0}, {2, 0, 0}, 4);
  // showWireInfo is given no position, so the cursor is placed before the call.
  rig.ui.console.at(1, 1);
  showWireInfo(rig.ui.console, w, uncheckedWireEnds(), kFeet);
  EXPECT_EQ(rig.text(1, 1, 12), "  End 1 (ft)");
  EXPECT_EQ(rig.text(13, 1, 14), "Diameter (in):");
  // The ends are 2 m apart, which is 6.562 ft; divided by 4 segments this gives the 1.640 checked
  // below.
  EXPECT_EQ(rig.text(16, 1, 8), "   6.562");
  EXPECT_EQ(rig.text(18, 1, 8), "   1.640");
}

}  // namespace
}  // namespace tarvo::editor
