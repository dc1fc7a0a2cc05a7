/*
 * Drives the wires editor with scripts of keystrokes, then compares the screen, the antenna
 * description, the cached table lines and the calculation state. A script for runUntilWaiting
 * stops with the editor still waiting for a key, whereas one for run goes on until the editor is
 * left and gives its return code. Within a script a wire number opens a cell, ESC closes it and a
 * further ESC leaves, after checks that may want more keys. A rig keeps its description and state
 * from one run to the next. Unless setWires replaces them, it holds two wires of 5 segments that
 * meet at (0, 0, 0.5).
 */
#include <gtest/gtest.h>

#include <cmath>

#include "editor/wire_list.h"
#include "editor_rig.h"

namespace tarvo::editor::testing {
namespace {

using description::Point3;

// Parallel wires of 1 m and 3 segments, 1 m apart, so no ends meet. Wire n stands at x = n - 1,
// which lets a test recognise a wire after its number has changed.
std::vector<description::Wire> straightWires(int count) {
  std::vector<description::Wire> wires;
  for (int i = 0; i < count; ++i) {
    const float x = static_cast<float>(i);
    wires.push_back(wire({x, 0, 1}, {x, 1, 1}, 3));
  }
  return wires;
}

TEST(WiresScreen, TableMenuAndTotalsAtTheirPlaces) {
  EditorRig rig;
  rig.runUntilWaiting("");
  EXPECT_EQ(rig.text(1, 15, 37), "--------------- WIRES ---------------");
  EXPECT_EQ(rig.text(3, 1, 77),
            "Wire Conn. --- End 1 (x,y,z : m)   Conn. --- End 2 (x,y,z : m)   Dia(mm)  Seg");
  EXPECT_EQ(rig.text(5, 1, 77),
            "1           0.000,  0.000,  0.250  W2E1   0.000,  0.000,  0.500"
            "  5.00E-01 5  ");
  EXPECT_EQ(rig.text(6, 1, 35), "2    W1E2   0.000,  0.000,  0.500  ");
  EXPECT_EQ(rig.text(7, 65, 13), "Tot segs: 10 ");
  EXPECT_EQ(rig.text(23, 1, 56), "(number) = wire to change   (A)dd wires   (D)elete wires");
  EXPECT_EQ(rig.text(23, 59, 12), "(G)roup edit");
  EXPECT_EQ(rig.text(24, 1, 64),
            "chg ant (H)t   (R)enumber wire   (T)aper segments   chg (U)nits ");
  EXPECT_EQ(rig.text(25, 1, 40), "Preserve Connections = OFF; X to turn ON");
  EXPECT_EQ(rig.screen().attributeAt(25, 24) & 0x0F, 12) << "OFF in colour 12";
  EXPECT_EQ(rig.text(25, 54, 24), "<ESC> = ret to main menu");
  EXPECT_EQ(rig.screen().attributeAt(23, 2) & 0x0F, 14) << "keys in colour 14";
}

TEST(WiresScreen, WindowScrollsAndShowsTheTotalLine) {
  EditorRig rig;
  rig.setWires(straightWires(20));
  // Rows 5 to 16 hold 12 wires. With 20 wires the last window starts at 20 - 11 = 9, so a page
  // down from 1 stops there instead of going on to 13.
  rig.runUntilWaiting(keys::kPageDown);
  EXPECT_EQ(rig.state.topItem, 9) << "the window never starts beyond count - 11";
  EXPECT_EQ(rig.text(5, 1, 3), "9  ");
  EXPECT_EQ(rig.text(16, 1, 3), "20 ");
  EXPECT_EQ(rig.text(17, 21, 20), "---- (20 total) ----");
  EXPECT_EQ(rig.text(17, 65, 13), "Tot segs: 60 ") << "on the row of the total line";

  EditorRig small;
  small.setWires(straightWires(12));
  // Twelve wires just fill the window, as 12 - 11 = 1 leaves the first item as the only possible
  // top.
  small.runUntilWaiting(keys::kPageDown + keys::kDown);
  EXPECT_EQ(small.state.topItem, 1) << "12 wires do not scroll";
  EXPECT_EQ(small.text(17, 1, 40), std::string(40, ' ')) << "no total line";
}

TEST(WiresScreen, TableRowsAreBrightForWiresInError) {
  EditorRig rig;
  rig.setWires(
      {wire({0, 0, 1}, {0, 0, 2}), wire({0, 0, 1}, {0, 0, 2}), wire({1, 0, 1}, {1, 0, 1})});
  rig.runUntilWaiting("");
  // Only the later wire of an identical pair is marked DUP; the first one keeps the normal colour
  // 7.
  EXPECT_EQ(rig.screen().attributeAt(5, 5) & 0x0F, 7);
  EXPECT_EQ(rig.text(6, 5, 5), " DUP ");
  EXPECT_EQ(rig.screen().attributeAt(6, 5) & 0x0F, 15);
  EXPECT_EQ(rig.text(7, 5, 5), "0 Len");
  EXPECT_EQ(rig.screen().attributeAt(7, 5) & 0x0F, 15);
}

TEST(WireSelection, OneDigitUnderTenWiresANumberAndEnterFromTen) {
  EditorRig nine;
  nine.setWires(straightWires(9));
  nine.runUntilWaiting("7");
  EXPECT_EQ(nine.text(nine.state.tableBottomRow + 2, 1, 46),
            "    End 1  (x, y, z in m.; conn.; or length)? ");
  // Wire n of an unscrolled table is on row n + 4, so wire 7 is on row 11. Column 5 lies in the
  // end 1 cell and column 35 in the end 2 cell.
  EXPECT_EQ(nine.screen().attributeAt(11, 5), 0x20) << "wire 7's end 1 cell highlighted";
  EXPECT_EQ(nine.screen().attributeAt(11, 35), 0x07);

  EditorRig ten;
  ten.setWires(straightWires(10));
  // From ten wires on, a typed 1 could be the start of 10, so the number has to be closed with
  // Enter.
  ten.runUntilWaiting("1");
  EXPECT_EQ(ten.screen().attributeAt(5, 5), 0x07) << "1 alone waits for more digits";
  ten.runUntilWaiting("1" + RET);
  EXPECT_EQ(ten.screen().attributeAt(5, 5), 0x20);
}

TEST(WireSelection, CellModeMovesWithArrowsAndPagesAndScrolls) {
  EditorRig rig;
  rig.setWires(straightWires(20));
  // Wire 1 end 1; Down to wire 2; Left wraps to the segments; PgDn 12 wires down.
  rig.runUntilWaiting("1" + RET + keys::kDown + keys::kLeft + keys::kPageDown);
  // The selection goes from wire 2 to wire 14, which is 2 below the bottom item 12, so the top
  // item moves from 1 to 3.
  EXPECT_EQ(rig.state.topItem, 3) << "scrolled by the difference to the bottom item";
  EXPECT_EQ(rig.text(16, 1, 3), "14 ");
  EXPECT_EQ(rig.screen().attributeAt(16, 75), 0x20) << "wire 14's segment cell";
  EXPECT_EQ(rig.text(18, 1, 21), "    No. of Segments? ");

  EditorRig back;
  back.setWires(straightWires(20));
  // Page down leads to wire 13, Right to its end 2 and page up back to wire 1. The last Up has
  // nowhere to go and must leave both the selection and the window alone.
  back.runUntilWaiting("1" + RET + keys::kPageDown + keys::kRight + keys::kPageUp + keys::kUp);
  EXPECT_EQ(back.state.topItem, 1);
  EXPECT_EQ(back.screen().attributeAt(5, 35), 0x20) << "wire 1's end 2 cell";
  EXPECT_EQ(back.text(18, 1, 10), "    End 2 ");
}

TEST(WireEnds, CoordinatesWithBlanksForNoChange) {
  EditorRig rig;
  rig.d.units = 'F';
  rig.prepare();
  // Only the middle field is filled. Its -2 is in feet and is stored as -2 / 3.2808399, about
  // -0.61 m.
  rig.run("1" + std::string(",-2,") + RET + ESC + ESC);
  EXPECT_EQ(rig.d.wires[0].end1.x, 0.0f);
  EXPECT_FLOAT_EQ(rig.d.wires[0].end1.y, -2 / 3.2808399f);
  EXPECT_EQ(rig.d.wires[0].end1.z, 0.25f) << "a blank field keeps the coordinate";
  EXPECT_EQ(rig.calcState, CalcState::NothingValid);
}

TEST(WireEnds, ConnectionEntriesAndTheirRefusals) {
  EditorRig rig;
  rig.setWires(
      {wire({0, 0, 1}, {1, 0, 1}), wire({2, 3, 4}, {5, 6, 7}), wire({9, 9, 9}, {8, 8, 8})});
  // Each bad entry is asked again; the last good one copies end 1 of wire 2.
  rig.run("3" + std::string("W2E3\rW0E1\rWE1\rW4E1\rW2E1\r") + ESC + ESC);
  EXPECT_EQ(rig.d.wires[2].end1, (Point3{2, 3, 4}));
  EXPECT_EQ(rig.d.wires[2].end2, (Point3{8, 8, 8}));
  EXPECT_EQ(rig.d.wires[0].end1, (Point3{0, 0, 1})) << "nothing else moved";
}

TEST(WireEnds, LengthEntriesMoveTheEditedEnd) {
  struct Case {
    const char* entry;
    int end;
    Point3 end1, end2;
  };
  // The other end stays fixed. L4 typed at end 1 keeps end 2 at x = 2 and puts end 1 at 2 - 4 =
  // -2.
  const Case cases[] = {
      {"L-0.5", 2, {0, 0, 1}, {1.5f, 0, 1}},
      {"L4", 1, {-2, 0, 1}, {2, 0, 1}},
  };
  for (const Case& c : cases) {
    EditorRig rig;
    rig.setWires({wire({0, 0, 1}, {2, 0, 1})});
    std::string keys = "1";
    if (c.end == 2) keys += keys::kRight;
    rig.run(keys + c.entry + RET + ESC + ESC);
    EXPECT_EQ(rig.d.wires[0].end1, c.end1) << c.entry;
    EXPECT_EQ(rig.d.wires[0].end2, c.end2) << c.entry;
  }
  EditorRig zero;
  zero.setWires({wire({1, 1, 1}, {1, 1, 1}), wire({0, 0, 1}, {0, 0, 2})});
  // The script stops inside the editor because leaving it after an edit starts the check for
  // zero-length wires.
  zero.runUntilWaiting("1L1" + RET);
  EXPECT_EQ(zero.d.wires[0].end1, (Point3{1, 1, 1})) << "a zero-length wire is left unchanged";
}

TEST(WireEnds, RotationsInAzimuthAndElevation) {
  EditorRig rig;
  rig.setWires({wire({0, 0, 1}, {1, 0, 1})});
  rig.run("1" + keys::kRight + "RA90" + RET + ESC + ESC);
  EXPECT_NEAR(rig.d.wires[0].end2.x, 0, 1e-6);
  EXPECT_NEAR(rig.d.wires[0].end2.y, 1, 1e-6);
  EXPECT_EQ(rig.d.wires[0].end2.z, 1.0f);

  EditorRig up;
  // This wire is 5 m long in the direction (3, 4). At 30 degrees its horizontal part becomes 5 cos
  // 30 = 4.33 m and its rise 2.5 m, while y / x has to stay 4 / 3.
  up.setWires({wire({0, 0, 1}, {3, 4, 1})});
  up.run("1" + keys::kRight + "RE30" + RET + ESC + ESC);
  const Point3 e = up.d.wires[0].end2;
  EXPECT_NEAR(std::hypot(e.x, e.y), 5 * std::cos(30 * M_PI / 180), 1e-5);
  EXPECT_NEAR(e.z - 1, 5 * std::sin(30 * M_PI / 180), 1e-5);
  EXPECT_NEAR(e.y / e.x, 4.0 / 3.0, 1e-5) << "stays in the wire's vertical plane";
}

TEST(WireEnds, ElevationRefusals) {
  // A horizontal run of 1 m with a rise of tan 85 degrees makes an elevation of 85 degrees, so
  // RE10 would lead to 95, beyond the limit of 89.
  const float z85 = std::tan(85.0f * float(M_PI) / 180.0f);
  struct Case {
    Point3 end2;
    const char* message;
    const char* angle;
  };
  const Case cases[] = {
      {{1, 0, 1 + z85}, "      Can't rotate wire beyond +/- 89 deg. elevation.", " 85.000 "},
      {{0, 0, 3}, "Can't rotate a wire which is closer than 0.5 deg. to vertical.", " 90.000 "},
  };
  for (const Case& c : cases) {
    EditorRig rig;
    rig.d.groundType = description::GroundType::FreeSpace;
    rig.setWires({wire({0, 0, 1}, c.end2)});
    // The "x" answers the "Press any key" message. The first ESC then closes the cell and the
    // second leaves the editor.
    rig.run("1" + keys::kRight + "RE10" + RET + "x" + ESC + ESC);
    EXPECT_TRUE(rig.shownAt(20, 1, c.message)) << c.message;
    EXPECT_TRUE(rig.shown(std::string("Wire 1 elevation angle is") + c.angle + "degrees."));
    EXPECT_TRUE(rig.shownAt(22, 1, "     ----- Press any key to continue -----"));
    EXPECT_EQ(rig.d.wires[0].end2, c.end2) << "the wire is not rotated";
  }
}

TEST(WireEnds, PreserveConnectionsMovesCoincidentEnds) {
  for (const bool preserve : {true, false}) {
    EditorRig rig;  // wire 1 end 2 meets wire 2 end 1 at (0, 0, 0.5)
    // X turns the option on before wire 1 is chosen. The entry ",,0.75" changes z alone, and wire
    // 2 end 1 follows only if the option is on; otherwise the joint comes apart.
    rig.runUntilWaiting(std::string(preserve ? "X" : "") + "1" + keys::kRight + ",,0.75" + RET);
    EXPECT_EQ(rig.d.wires[0].end2, (Point3{0, 0, 0.75f}));
    EXPECT_EQ(rig.d.wires[1].end1, preserve ? (Point3{0, 0, 0.75f}) : (Point3{0, 0, 0.5f}));
    EXPECT_EQ(rig.state.preserveConnections, preserve ? -1 : 0);
  }
  EditorRig rig;
  rig.runUntilWaiting("X");
  EXPECT_EQ(rig.text(25, 1, 40), "Preserve Connections = ON; O to turn OFF");
  EXPECT_EQ(rig.screen().attributeAt(25, 24), 0x80 | 11) << "ON blinking light cyan";
}

TEST(WireEnds, AfterACellEditOnlyConnectionFieldsOfOtherLinesAreRewritten) {
  EditorRig rig;
  rig.setWires(
      {wire({0, 0, 1}, {1, 0, 1}), wire({1, 0, 1}, {2, 0, 1}), wire({5, 0, 1}, {6, 0, 1})});
  rig.runUntilWaiting("");  // lines built, flags cleared
  ASSERT_EQ(rig.state.wireCheckPending, 0);
  // Marks in the coordinate part of wires 2 and 3 show whether their lines were rebuilt.
  rig.state.lines.wires[1].replace(40, 3, "###");
  rig.state.lines.wires[2].replace(40, 3, "###");
  rig.runUntilWaiting("1" + keys::kRight + "3,," + RET);  // end 2 of wire 1 to x = 3
  // Wire 1 end 2 has left (1, 0, 1), so wire 2 end 1 meets nothing any more. Its connection field,
  // the first five characters of the cached line, has to become blank although wire 2 itself was
  // not edited.
  EXPECT_EQ(rig.state.lines.wires[1].substr(0, 5), "     ") << "connection rewritten";
  EXPECT_EQ(rig.state.lines.wires[1].substr(40, 3), "###") << "the rest stays";
  EXPECT_EQ(rig.state.lines.wires[2].substr(40, 3), "###");
  EXPECT_EQ(rig.text(5, 35, 14), "        3.000,") << "the edited wire's row is current";
}

TEST(WireLines, TheCachedLinesFollowTheirWiresThroughADeletion) {
  EditorRig rig;
  rig.setWires(straightWires(4));
  rig.runUntilWaiting("");  // lines built, flags cleared
  ASSERT_EQ(rig.state.lines.wires.size(), 4u);
  // A mark in the coordinate part of wire 3's line: a connection-only refresh keeps it.
  rig.state.lines.wires[2].replace(40, 3, "###");
  // The cached lines and wireEnds are matched to the wires by index, so a deletion must take the
  // same entry out of all three. Otherwise later rows would show the data of a neighbouring wire.
  rig.runUntilWaiting("D2" + RET);
  ASSERT_EQ(rig.d.wires.size(), 3u);
  ASSERT_EQ(rig.state.lines.wires.size(), 3u);
  ASSERT_EQ(rig.state.lines.wireEnds.size(), 3u);
  EXPECT_EQ(rig.state.lines.wires[1].substr(40, 3), "###") << "old wire 3's line is wire 2's";
  // The last line is compared with one built afresh, which shows that old wire 4's text and
  // connections agree with its new place.
  EXPECT_EQ(rig.state.lines.wires[2],
            buildWireLine(rig.d.wires[2], rig.state.lines.wireEnds[2], rig.units));
}

TEST(WireCells, DiameterGaugeAndSegments) {
  EditorRig rig;
  // The cells run end 1, end 2, diameter, segments, so two steps to the right of end 1 reach the
  // diameter.
  rig.run("1" + keys::kRight + keys::kRight + "#14" + RET + ESC + ESC);
  EXPECT_EQ(rig.d.wires[0].gauge, 14);
  // For gauge 14 the formula gives 0.00824992 * exp(-1.623), about 0.001628 m or 1.63 mm.
  EXPECT_NEAR(rig.d.wires[0].diameter, 0.00824992 * std::exp(-0.115932 * 14), 1e-8);
  EXPECT_EQ(rig.state.lines.wires[0].substr(60, 9), "   # 14  ");
  EXPECT_EQ(rig.calcState, CalcState::NothingValid) << "a diameter change invalidates everything";

  EditorRig bad;
  // Going left from end 1 wraps to the segments and then reaches the diameter. Each refused entry
  // leaves the same cell open, so the next text answers the same question. A gauge of -1 goes with
  // a diameter given as a plain number.
  bad.run("2" + keys::kLeft + keys::kLeft + "#-3" + RET + "0" + RET + "-1" + RET + "1E999" + RET +
          "2" + RET + ESC + ESC);
  EXPECT_EQ(bad.d.wires[1].gauge, -1);
  EXPECT_FLOAT_EQ(bad.d.wires[1].diameter, 0.002f) << "0, -1 and 1E999 asked again; 2 mm kept";

  EditorRig seg;
  seg.runUntilWaiting("1" + keys::kLeft + "1E9" + RET + "7.5" + RET);
  EXPECT_EQ(seg.d.wires[0].segments, 8) << "1E9 asked again; 7.5 rounds to even";
  // The total follows the edit at once: 8 segments for wire 1 and 5 for wire 2.
  EXPECT_EQ(seg.text(7, 65, 13), "Tot segs: 13 ");
}

TEST(WireEnds, BadTextNeverChangesTheWire) {
  EditorRig rig;
  const description::Wire before = rig.d.wires[0];
  // The entries fail in different ways: numbers too large to hold, control characters, a rotation
  // without an angle, an unknown command and too few fields. All go to the same open cell, so none
  // may end the editing or leave part of its text for the next.
  const std::string junk[] = {
      std::string(300, '9') + ",1,1", "1E999,0,0", "\x01\x02\x7f,,", "RAx", "Q5", "1,2"};
  std::string script = "1";
  for (const std::string& j : junk) script += j + RET;
  rig.runUntilWaiting(script);
  EXPECT_EQ(rig.d.wires[0].end1, before.end1);
  EXPECT_EQ(rig.d.wires[0].end2, before.end2);
  // "1,2,3,4,5" holds three fields and sets the coordinates: the last entry is taken.
  rig.runUntilWaiting("1" + std::string("1,2,3,4,5") + RET);
  EXPECT_EQ(rig.d.wires[0].end1, (Point3{1, 2, 3}));
}

TEST(WireCommands, AddAtTheTopMovesSourceWireNumbers) {
  EditorRig rig;
  // Placing after wire 0 means at the top. The three new wires push the old ones up by 3, and the
  // source on wire 2 has to follow its wire to number 5.
  rig.runUntilWaiting("A3,0" + RET);
  ASSERT_EQ(rig.d.wires.size(), 5u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rig.d.wires[i].end1, (Point3{0, 0, 0}));
    EXPECT_EQ(rig.d.wires[i].diameter, 0.001f);
    EXPECT_EQ(rig.d.wires[i].segments, 1);
  }
  EXPECT_EQ(rig.d.sources[0].wireNumber, 5);
  EXPECT_TRUE(rig.shownAt(8, 1, "    Number of wires to add [,place after wire no.] ? "));
}

TEST(WireCommands, CountsStayWithinSixteenBits) {
  // Wire 1 gets 30000 segments; 30000 more wires of as many segments are refused, and
  // so is a second wire of 30000 segments.
  EditorRig rig;
  // Sixteen signed bits reach 32767. Wire 1 already takes 30000 segments, so 30000 further wires
  // would pass that even with one segment each. The prompt stays open after the refusal, and the
  // "3" answers it.
  rig.runUntilWaiting("1" + keys::kLeft + "30000" + RET + ESC + "A30000,1" + RET + "3" + RET);
  EXPECT_EQ(rig.d.wires[0].segments, 30000);
  EXPECT_EQ(rig.d.wires.size(), 5u) << "only the 3 wires asked for next are added";
  // A second 30000 would make more than 60000 segments in all, so it is asked again and the 2 is
  // taken.
  rig.runUntilWaiting("2" + keys::kLeft + "30000" + RET + "2" + RET);
  EXPECT_EQ(rig.d.wires[1].segments, 2);
}

TEST(WireCommands, DeleteRenumbersAndWarns) {
  EditorRig rig;
  rig.setWires(straightWires(5));
  rig.d.sources[0].wireNumber = 4;
  rig.d.sources[0].position = 50;
  rig.prepare();
  // The source sits on wire 4, outside the deleted range, so no warning comes up and the script
  // needs no answer. Two wires below it go, which makes its wire number 4 - 2 = 2.
  rig.run("D2-3" + RET + ESC);
  EXPECT_EQ(rig.d.wires.size(), 3u);
  EXPECT_EQ(rig.d.sources[0].wireNumber, 2);

  EditorRig warned;
  warned.setWires(straightWires(5));
  warned.d.sources[0].wireNumber = 3;
  warned.prepare();
  // The numbers may be given in falling order, with a comma or a dash. Wire 3 carries the only
  // source, so each attempt asks for confirmation.
  warned.run("D3,2" + RET + "n" + "D3-2" + RET + "y" + ESC + ESC);
  EXPECT_TRUE(
      warned.shown("WARNING: One or more sources or loads will be deleted with this operation."));
  EXPECT_EQ(warned.d.wires.size(), 3u) << "n cancels the first, y confirms the second";
  ASSERT_EQ(warned.d.sources.size(), 1u);
  // The source list is not left empty: a source with wire number 0 and pulse -1 takes the place of
  // the deleted one.
  EXPECT_EQ(warned.d.sources[0].wireNumber, 0) << "a new, unplaced source";
  EXPECT_EQ(warned.d.sources[0].pulse, -1);

  EditorRig all;
  all.setWires(straightWires(5));
  all.d.sources[0].wireNumber = 1;
  all.prepare();
  // The range covers all five wires, but at least one has to remain. Wire 1 is kept and its source
  // with it, so the deletion needs no confirmation.
  all.run("D5-1" + RET + ESC);
  EXPECT_EQ(all.d.wires.size(), 1u) << "wire 1 stays";
  EXPECT_EQ(all.d.sources[0].wireNumber, 1);
}

TEST(WireCommands, RenumberMovesTheWireAndItsSources) {
  EditorRig rig;
  rig.setWires(straightWires(5));
  rig.d.sources[0].wireNumber = 5;
  rig.d.sources.push_back(rig.d.sources[0]);
  rig.d.sources[1].wireNumber = 1;
  rig.d.sources[1].phaseDeg = 90;
  rig.prepare();
  // Wire 5 is put after wire 1, which gives the old wires in the order 1, 5, 2, 3, 4. Their x
  // values 0, 4, 1, 2, 3 show the order.
  rig.run("R5,1" + RET + ESC);
  EXPECT_EQ(rig.d.wires.size(), 5u);
  EXPECT_EQ(rig.d.wires[1].end1.x, 4.0f) << "old wire 5 is wire 2";
  EXPECT_EQ(rig.d.wires[4].end1.x, 3.0f);
  ASSERT_EQ(rig.d.sources.size(), 2u);
  EXPECT_EQ(rig.d.sources[0].wireNumber, 1);
  EXPECT_EQ(rig.d.sources[1].wireNumber, 2) << "its source went to the end of the list";
}

TEST(WireCommands, UnitsWithAndWithoutKeepingTheNumbers) {
  EditorRig keep;
  keep.d.units = 'F';
  keep.prepare();
  // The "!" keeps the displayed numbers and changes what they mean. An end at 0.5 m, shown as 1.64
  // ft, becomes 1.64 m, and a diameter shown in inches is read as millimetres. The antenna really
  // changes size, so the calculated results lose their validity.
  keep.run("U!M" + ESC);
  EXPECT_EQ(keep.d.units, 'M');
  EXPECT_FLOAT_EQ(keep.d.wires[0].end2.z, 0.5f * 3.2808399f);
  EXPECT_FLOAT_EQ(keep.d.wires[0].diameter, 0.0005f * 39.370079f / 1000.0f);
  EXPECT_EQ(keep.calcState, CalcState::NothingValid);

  EditorRig plain;
  plain.run("UxF" + ESC + ESC);  // "x" then F is asked again; F alone is taken
  EXPECT_EQ(plain.d.units, 'M') << "xF is not an answer";
  plain.run("UF" + ESC);
  EXPECT_EQ(plain.d.units, 'F');
  EXPECT_EQ(plain.d.wires[0].end2.z, 0.5f) << "the metres stay";
  EXPECT_EQ(plain.units.coordinateLabel, "ft");
  EXPECT_EQ(plain.calcState, CalcState::AnalysisValid) << "only the display changed";
  EXPECT_TRUE(plain.state.mediaTableStale);

  EditorRig wavelengths;
  // Wavelengths apply to the coordinates only, so a second letter chooses the unit for the
  // diameters.
  wavelengths.run("UWI" + ESC);
  EXPECT_EQ(wavelengths.d.units, 'W');
  EXPECT_EQ(wavelengths.d.wavelengthDiameterUnits, 'I');
  EXPECT_EQ(wavelengths.units.diameterLabel, "in");
}

TEST(WireCommands, AntennaHeight) {
  EditorRig rig;
  rig.setWires({wire({0, 0, 0.25f}, {0, 0, 1}), wire({0, 0, 1}, {1, 0, 1})});
  // The typed height is a change added to the z of both ends of every wire: 0.25 becomes 0 and 1
  // becomes 0.75.
  rig.run("H-0.25" + RET + ESC);
  EXPECT_EQ(rig.d.wires[0].end1.z, 0.0f);
  EXPECT_EQ(rig.d.wires[1].end2.z, 0.75f);
  EXPECT_EQ(rig.calcState, CalcState::NothingValid);

  EditorRig nothing;
  // Neither a change of 0 nor a number out of range moves the antenna, so the earlier results must
  // stay valid.
  nothing.run("H0" + RET + "H1E999" + RET + ESC);
  EXPECT_EQ(nothing.d.wires[0].end1.z, 0.25f);
  EXPECT_EQ(nothing.calcState, CalcState::AnalysisValid);
}

TEST(WireCommands, TaperWarningAndSaveRequest) {
  EditorRig rig;
  EXPECT_EQ(rig.run("Ty"), "T") << "any key but n and ESC asks for the save";
  EXPECT_TRUE(
      rig.shownAt(20, 1, "WARNING: The segment tapering process will modify the antenna and it"));

  // "n" goes on to the tapering; ESC there gives the warning again at the next "T".
  EditorRig cont;
  // One ESC leaves the taper prompt and the other the editor. No wire was tapered, so the flag
  // that silences the warning stays false.
  cont.run("Tn" + ESC + ESC);
  EXPECT_TRUE(cont.shown("Wire number, short segment end (1/2/(B)oth)? "));
  EXPECT_FALSE(cont.state.taperWarningShown);
  EditorRig tapered;
  tapered.run("Tn" + std::string("1,1") + RET + RET + "y" + ESC);
  EXPECT_TRUE(tapered.state.taperWarningShown) << "a further taper asks no warning";
  EditorRig started;
  started.run(ESC + ESC, true);
  EXPECT_FALSE(started.shown("WARNING: The segment tapering"));
}

TEST(WireCommands, EditsMadeBeforeTheTaperSaveReachTheLayout) {
  // The save request leaves the editor, which starts afresh after the save: the edits
  // must already be in the layout, the placements and the calculation state.
  EditorRig rig;
  EXPECT_EQ(rig.run("1" + keys::kLeft + "7" + RET + ESC + "Ty"), "T");
  EXPECT_EQ(rig.d.wires[0].segments, 7);
  // A wire has one pulse fewer than its segments, and the joint between the two wires adds one: 6
  // + 4 + 1 = 11.
  EXPECT_EQ(rig.d.pulseCount, 11);
  EXPECT_EQ(rig.layout.pulseCount, 11);
  // The expected pulse is worked out on a copy, so that building the layout cannot alter the
  // values the editor left in rig.d.
  description::AntennaDescription copy = rig.d;
  const solver::PulseLayout fresh = solver::buildPulseLayout(copy);
  EXPECT_EQ(rig.d.sources[0].pulse, solver::placeOnPulse(copy, fresh, rig.d.sources[0].wireNumber,
                                                         rig.d.sources[0].position));
  EXPECT_EQ(rig.calcState, CalcState::NothingValid);
}

TEST(LeavingWires, ExitChecksAndReturnCodes) {
  // Too many pulses: message 107 once, then the editor may be left.
  EditorRig many;
  // The count is 199 + 4 + 1 = 204 pulses. The first ESC pair closes the cell and brings up the
  // message, "x" returns to the menu, and the last ESC leaves although the count is still too
  // high.
  many.run("1" + keys::kLeft + "200" + RET + ESC + ESC + "x" + ESC);
  EXPECT_TRUE(many.shown("The antenna contains 204 pulses.  Maximum number permitted is 127."));
  EXPECT_TRUE(many.shown("----- Press any key to return to the wires menu -----"));

  // A source left on an open wire end.
  EditorRig open;
  // Three blank fields come before the -1, which makes it a fourth field, so wire 2 end 1 stays at
  // 0.5.
  open.run("2,,,-1" + RET + ESC + ESC + "x");
  EXPECT_EQ(open.d.wires[1].end1, (Point3{0, 0, 0.5f}));
  EditorRig unplaced;
  // Moving wire 2 end 1 to z = 2 breaks the joint that the source was placed on. The editor then
  // reports an open end and returns "S" once the message has been answered.
  EXPECT_EQ(unplaced.run("2" + std::string("0,0,2") + RET + ESC + ESC + "x"), "S");
  EXPECT_TRUE(
      unplaced.shown("One or more sources are placed on a nonexistent wire or open wire end."));

  // A wire below the ground.
  EditorRig below;
  // Lowering by 1 m takes the lowest end from 0.25 to -0.75, below the ground.
  EXPECT_EQ(below.run("H-1" + RET + ESC + "x"), "M");
  EXPECT_TRUE(
      below.shown("One or more wires have negative Z coordinates or are lying on the ground."));

  // Nothing touched: the calculation state stays.
  EditorRig untouched;
  EXPECT_EQ(untouched.run(ESC), "");
  EXPECT_EQ(untouched.calcState, CalcState::AnalysisValid);
}

TEST(LeavingWires, WireErrorCheckDeletesOnD) {
  EditorRig rig;
  rig.setWires(
      {wire({0, 0, 1}, {0, 0, 2}), wire({0, 0, 1}, {0, 0, 2}), wire({1, 0, 1}, {1, 0, 1})});
  rig.d.sources[0].wireNumber = 1;
  rig.prepare();
  // Entering a cell counts as an edit; zero length is found first, then the duplicate.
  rig.run("1" + ESC + ESC + "d" + "d");
  EXPECT_TRUE(rig.shown("  Wire error.  One or more wires have zero length."));
  EXPECT_TRUE(rig.shown("  Wire error.  One or more wires are duplicates."));
  EXPECT_TRUE(rig.shown("  NOTE: If you have just copied wires, the originals rather than the"));
  ASSERT_EQ(rig.d.wires.size(), 1u);
  EXPECT_EQ(rig.d.sources[0].wireNumber, 1);

  EditorRig last;
  last.setWires({wire({1, 0, 1}, {1, 0, 1})});
  // The only wire cannot be deleted, so the script repairs it instead: ",1,2" moves end 1 to (1,
  // 1, 2), which gives the wire a length.
  last.run("1" + ESC + ESC + "d" + "y" + "x" + "1" + ",1,2" + RET + ESC + ESC);
  EXPECT_TRUE(last.shown("One wire must be left remaining."));
  EXPECT_EQ(last.d.wires.size(), 1u);
}

}  // namespace
}  // namespace tarvo::editor::testing
