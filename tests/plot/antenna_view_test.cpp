/*
 * Drives the interactive antenna view with typed keys on a simulated screen and checks the text
 * cells, pixels and view state that result. A test sets up its rig first (mode, validity of
 * currents, pattern, printer, page flip setting), then calls start(), then types keys and reads
 * back what the view left. Zoom, angles, colours and toggles live in the rig's state, which
 * outlasts a visit and can be copied into another rig. Messages that vanish again are looked up in
 * the screens captured at each delay, because the current text no longer holds them.
 */
#include "plot/antenna_view.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "plot/view_rig.h"
#include "screens/font.h"
#include "screens/keyboard.h"

namespace tarvo::plot {
namespace {

namespace keys = platform::keys;
using testing::ViewRig;

// Searches the screens captured at delays for text at a 1-based row and column. Each capture is
// one string with its rows separated by line feeds, so a capture must have at least `row` rows for
// the offset to be meaningful.
bool shownDuringDelay(ViewRig& rig, int row, int column, const std::string& text) {
  for (const std::string& screen : rig.backend.screensAtDelays()) {
    std::size_t start = 0;
    // Skips row - 1 line feeds: row 1 leaves start at 0, and row 23 steps over 22 of them. Column
    // 2 then adds an offset of 1.
    for (int r = 1; r < row; ++r) start = screen.find('\n', start) + 1;
    if (screen.compare(start + std::size_t(column - 1), text.size(), text) == 0) return true;
  }
  return false;
}

TEST(AntennaView, HeaderMenuAndLegendInEachMode) {
  struct Line {
    int row, column;
    std::string text;
  };
  struct Case {
    int mode;
    std::vector<Line> present;
    std::vector<int> blankRows;  // rows whose first 20 columns are blank
  };
  // The up, right, down and left arrows of the PC character set, which has glyphs at these control
  // codes.
  const std::string arrows = "\x18\x1a\x19\x1b";
  // The menu's last rows depend on the mode. Mode 12 offers F2 in row 23 and so has <ESC> in row
  // 24, while the others have <ESC> in row 23. Row 14, the colour selection, is blank in modes 2
  // and 3.
  const Case cases[] = {
      {12,
       {{3, 1, arrows},
        {3, 9, "Rotate"},
        {4, 1, "<C>" + arrows},
        {7, 9, "Reset All"},
        {11, 1, "<C>I"},
        {11, 9, "I phase:Now OFF"},
        {14, 9, "Select cOlors"},
        {19, 9, "PaT o/solid/o"},
        {22, 1, "<A>XYZ"},
        {23, 1, "F2"},
        {23, 9, "NoFlash on/off"},
        {24, 1, "<ESC>"},
        {24, 9, "Exit Ant View"},
        {26, 2, "Origin"},
        {26, 10, "Sources"},
        {26, 19, "Loads"}},
       {}},
      {9, {{14, 1, "O"}, {23, 1, "<ESC>"}, {23, 9, "Exit Ant View"}, {25, 2, "Origin"}}, {24}},
      {3, {{13, 1, "M or F1"}, {23, 1, "<ESC>"}}, {14, 24}},
      {2, {{15, 9, "Print"}, {22, 9, "View from axis"}, {23, 1, "<ESC>"}}, {14}},
  };
  for (const Case& c : cases) {
    ViewRig rig(c.mode);
    rig.start();
    EXPECT_EQ(rig.backend.graphics().mode(), c.mode == 12 ? 12 : c.mode);
    EXPECT_EQ(rig.text(1, 1, 23), "ZOVA   TARVO 3.05N     ");
    EXPECT_EQ(rig.text(1, 59, 10), "12-22-2026");
    for (const Line& line : c.present) {
      EXPECT_EQ(rig.text(line.row, line.column, int(line.text.size())), line.text)
          << c.mode << " row " << line.row;
    }
    for (int row : c.blankRows) EXPECT_EQ(rig.text(row, 1, 20), std::string(20, ' ')) << c.mode;
    // The border in colour 15 around the drawing area.
    const ViewFrame f = rig.frame();
    const platform::Graphics& g = rig.backend.graphics();
    // The border lies one pixel outside the frame: this point is on its left side at mid height,
    // the next one is its upper right corner.
    EXPECT_EQ(g.point(f.left() - 1, f.cy), 15) << c.mode;
    EXPECT_EQ(g.point(f.right() + 1, f.top() - 1), 15) << c.mode;
    rig.type(keys::kEscape);
    EXPECT_TRUE(rig.ended());
  }
}

// A wire is probed at its projected midpoint, away from the marks that Ctrl-S puts on the ends.
// The projection is taken afresh after "M", since the wider frame moves the wires on the screen.
TEST(AntennaView, WiresInTheirColourAndTheMenuToggle) {
  ViewRig rig;
  rig.start();
  for (const auto& wire : rig.description.wires) {
    EXPECT_EQ(rig.pixelAt(rig.projected(ViewRig::midpoint(wire))), 7);
  }
  rig.type("M");  // menu off: the wider window, no border, no menu
  EXPECT_FALSE(rig.state.menuShown);
  EXPECT_EQ(rig.frame().rx, 316);
  EXPECT_EQ(rig.text(3, 1, 10), std::string(10, ' '));
  EXPECT_EQ(rig.pixelAt(rig.projected(ViewRig::midpoint(rig.description.wires[1]))), 7);
  rig.type(keys::kF1);
  EXPECT_TRUE(rig.state.menuShown);
  rig.type("\x13");  // Ctrl-S: an X on every open end, drawn last
  EXPECT_TRUE(rig.state.unconnectedEnds);
  // Both ends of each wire are expected to carry the mark, which holds only while no two wires of
  // the rig's description are joined. A connected wire added there would break this loop.
  for (const auto& wire : rig.description.wires) {
    EXPECT_EQ(rig.pixelAt(rig.projected(wire.end1)), 14);
    EXPECT_EQ(rig.pixelAt(rig.projected(wire.end2)), 14);
  }
}

TEST(AntennaView, RotationZoomAndOffsets) {
  ViewRig rig;
  rig.start();
  rig.type(keys::kRight + keys::kRight + keys::kUp);
  // Two steps right take the azimuth from 30 to 20 degrees, and one step up takes the elevation
  // from 30 to 25.
  EXPECT_NEAR(rig.state.azimuth, kThirtyDegrees - 2 * kFiveDegrees, 1e-6f);
  EXPECT_NEAR(rig.state.elevation, kThirtyDegrees - kFiveDegrees, 1e-6f);
  // A step multiplies the zoom by 1.1 (two give 1.21), so 60 steps would reach about 304. The
  // limit of 100 is met at the 49th.
  rig.type(std::string(60, '+'));
  EXPECT_EQ(rig.state.placement().zoom, 100);
  rig.type("A");
  EXPECT_EQ(rig.state.placement().zoom, 1);
  EXPECT_EQ(rig.state.azimuth, kThirtyDegrees);

  // "X" and back: exactly 0 and solid axes again (a dashed axis leaves gaps).
  const WorldWindow window = rig.window();
  rig.type("X");
  EXPECT_FLOAT_EQ(rig.state.placement().px, 2 * window.s);
  rig.type("\x18");
  // Compared exactly, not within a tolerance: a rounding remainder in px would make the axes count
  // as moved and draw them dashed.
  EXPECT_EQ(rig.state.placement().px, 0.0f);
  const Projection fixed = fixedProjection(rig.state);
  int axisPixels = 0;
  // Samples the z axis from 10/60 to 50/60 of nine tenths of the window height, clear of the
  // origin and the tip. The 41 samples must all have the axis colour, so a single gap fails the
  // test.
  for (int i = 10; i <= 50; ++i) {
    const float along = 0.9f * window.h * float(i) / 60.0f;
    axisPixels += rig.pixelAt(toPixel(rig.frame(), window, fixed({0, 0, along}))) == 12 ? 1 : 0;
  }
  EXPECT_EQ(axisPixels, 41);

  // Every component below s / zoom after a move is 0, not only the one moved: "X" at
  // zoom 1 leaves 2s, which is below s / zoom once zoomed out 8 times.
  rig.type("X--------Y");
  EXPECT_EQ(rig.state.placement().px, 0.0f);
  // Ctrl-Y takes the "Y" step back. The x component, already cleared by that step, must stay 0
  // along with z.
  rig.type("\x19");  // Ctrl-Y
  EXPECT_EQ(rig.state.placement().py, 0.0f);
  EXPECT_TRUE(rig.state.placement().px == 0 && rig.state.placement().pz == 0);
  rig.type("A");

  // The move is made before "C", so it belongs to placement 0; the centred placement then shows
  // its own offset, still 0.
  rig.type(keys::extended(116) + "C");  // Ctrl-Right, then the centred placement
  EXPECT_FLOAT_EQ(rig.state.placements[0].ox, 3 * window.s);
  EXPECT_TRUE(rig.state.centred);
  EXPECT_EQ(rig.state.placement().ox, 0);  // each placement keeps its own
  rig.type(keys::extended(44));            // Alt-Z
  // Alt-Z looks straight down the z axis, which takes both angles to fixed values whatever they
  // were before.
  EXPECT_EQ(rig.state.elevation, kNinetyDegrees);
  EXPECT_EQ(rig.state.azimuth, 0);
}

TEST(AntennaView, CurrentKeysAndTheirMessages) {
  ViewRig rig;
  // Must be set before start(), so that the view opens without currents to draw.
  rig.currentsValid = false;
  rig.start();
  rig.type("I");
  EXPECT_TRUE(shownDuringDelay(rig, 1, 10, "        Currents haven't been calculated"));
  rig.type("T");
  EXPECT_TRUE(shownDuringDelay(rig, 1, 10, "               No valid pattern available"));
  EXPECT_EQ(rig.text(1, 1, 4), "ZOVA");   // the header is back
  // Tab, "0" and the current zoom key act on drawn currents, so here they must leave the state as
  // it was.
  rig.type("\t0" + keys::extended(144));  // nothing while no currents are drawn
  EXPECT_FALSE(rig.state.phasor);
  EXPECT_EQ(rig.state.currentZoom, 1);
}

TEST(AntennaView, PhasorAndCurrentZoom) {
  ViewRig rig;
  rig.start();
  // Order matters here: "0" before Tab has no effect, and the same key after Tab turns the phase
  // indicator on.
  rig.type("0");
  EXPECT_FALSE(rig.state.phaseIndicator);  // only with the phasor display
  rig.type("\t");
  EXPECT_EQ(rig.text(11, 9, 14), "I phase:Now ON");
  rig.type("0" + keys::extended(144) + keys::extended(144));
  EXPECT_TRUE(rig.state.phaseIndicator);
  EXPECT_NEAR(rig.state.currentZoom, 1.21f, 1e-5f);
  // The keys are queued first and the empty type() lets the view read them. A thousand steps down
  // are far more than it takes to reach the lower limit, where the zoom must stop exactly.
  for (int i = 0; i < 1000; ++i) rig.backend.pushKeys(keys::extended(142));
  rig.type("");
  EXPECT_EQ(rig.state.currentZoom, kMinZoom);
  rig.type("I");
  EXPECT_FALSE(rig.state.currentsShown);
}

// Off, Solid, Spokes and Off again, one step for each "T". The pattern has to be added before the
// view starts; without one the key just reports that none is valid.
TEST(AntennaView, PatternCyclesWhenValid) {
  ViewRig rig;
  rig.addPattern(37);
  rig.start();
  rig.type("T");
  EXPECT_EQ(rig.state.pattern, PatternDisplay::Solid);
  rig.type("T");
  EXPECT_EQ(rig.state.pattern, PatternDisplay::Spokes);
  rig.type("T");
  EXPECT_EQ(rig.state.pattern, PatternDisplay::Off);
}

TEST(AntennaView, HighlightWalksThroughTheWires) {
  ViewRig rig;
  rig.start();
  rig.type("H");
  EXPECT_EQ(rig.text(3, 1, 17), "Wire number [1]? ");
  EXPECT_EQ(rig.text(4, 1, 11), "Wire info 1");
  EXPECT_EQ(rig.text(24, 1, 18), "Enter number or \x18\x19");
  EXPECT_EQ(rig.text(25, 1, 13), "<ESC> to exit");
  EXPECT_EQ(rig.text(5, 1, 10), std::string(10, ' '));  // the menu rows are cleared
  // Takes a wire number as the view shows it, from 1, and subtracts 1 for the index into the
  // description.
  const auto colourOf = [&](int w) {
    return rig.pixelAt(rig.projected(ViewRig::midpoint(rig.description.wires[std::size_t(w - 1)])));
  };
  EXPECT_EQ(colourOf(1), 14);
  rig.type(keys::kUp);
  EXPECT_EQ(colourOf(2), 14);
  EXPECT_EQ(colourOf(1), 7);
  // The highlight stands on wire 2: the first step left gives 1, the second wraps round to 3, the
  // last of the three wires.
  rig.type(keys::kLeft + keys::kLeft);  // 1, then the last
  EXPECT_EQ(colourOf(3), 14);
  rig.type("2");  // one digit with 9 wires or fewer
  EXPECT_EQ(colourOf(2), 14);
  EXPECT_EQ(rig.text(3, 1, 17), "Wire number [2]? ");
  rig.type("0");  // below 1 becomes 1
  EXPECT_EQ(colourOf(1), 14);
  rig.type(keys::kEscape);
  EXPECT_EQ(colourOf(1), 7);
  EXPECT_EQ(rig.text(3, 9, 6), "Rotate");
  // One entry for each time a wire was highlighted: 1 on "H", 2 on Up, 1 and 3 on the two Lefts, 2
  // on the digit, and 1 for the "0". Leaving with Escape adds none.
  EXPECT_EQ(rig.infoWires, (std::vector<int>{1, 2, 1, 3, 2, 1}));
}

// With the menu hidden the drawing area reaches column 2; the panels of "H" and "O" are
// still seen on the page, over the drawing. The font draws every character but the blank
// as a solid cell, so a cell of text shows as pixels of its colour.
TEST(AntennaView, PanelsAreSeenWithTheMenuHidden) {
  // Declared before the rig and so destroyed after it, since the rig's backend is given the
  // address of the fonts.
  platform::FontSet fonts;
  for (platform::BitmapFont* font : {&fonts.font16, &fonts.font14, &fonts.font8}) {
    font->height = font == &fonts.font16 ? 16 : font == &fonts.font14 ? 14 : 8;
    // A glyph takes one byte per pixel row, so 0xFF fills the 8-pixel width. The blank, character
    // 32, is then cleared: in the 16-row font that is bytes 512 to 527.
    font->rows.assign(std::size_t(256 * font->height), 0xFF);
    std::fill_n(font->rows.begin() + 32 * font->height, font->height, 0);
  }
  ViewRig rig;
  rig.backend.graphics().setFonts(&fonts);
  rig.start();
  rig.type("M");
  const platform::Graphics& g = rig.backend.graphics();
  // Reads the middle pixel of an 8 by 16 cell on the visible page. Row 3, column 2 gives y = 2 *
  // 16 + 8 = 40 and x = 8 + 4 = 12.
  const auto cellColour = [&](int row, int column) {
    return g.page(g.visiblePage())
        .at(std::size_t(((row - 1) * 16 + 8) * g.width() + (column - 1) * 8 + 4));
  };
  rig.type("H");
  EXPECT_EQ(cellColour(3, 2), 15) << "Wire number [1]?";
  EXPECT_EQ(cellColour(3, 14), 14) << "the wire number in the highlight colour";
  EXPECT_EQ(cellColour(24, 2), 15) << "Enter number or";
  rig.type(keys::kEscape + "O");
  EXPECT_EQ(cellColour(4, 6), 7) << "Wires, in its colour";
  EXPECT_EQ(cellColour(5, 6), 12) << "Axes, in its colour";
  EXPECT_EQ(cellColour(19, 2), 15) << "Make changes permanent";
  // The first Escape closes the colour panel, the second ends the view.
  rig.type(keys::kEscape + keys::kEscape);
}

TEST(AntennaView, ColourSelectionAndSave) {
  ViewRig rig;
  rig.start();
  rig.type("O");
  EXPECT_EQ(rig.text(4, 3, 7), "\x10 Wires");
  EXPECT_EQ(rig.text(14, 5, 16), "Unconnected ends");
  EXPECT_EQ(rig.text(19, 1, 22), "Make changes permanent");
  rig.type(keys::kRight);
  EXPECT_EQ(rig.state.colours[kItemWires], 8);
  EXPECT_EQ(rig.pixelAt(rig.projected(ViewRig::midpoint(rig.description.wires[0]))), 8);
  // Down goes to the axes, Left lowers their colour from 12 to 11, and the second Down leaves the
  // marker on the third item, in row 6.
  rig.type(keys::kDown + keys::kLeft + keys::kDown);
  EXPECT_EQ(rig.state.colours[kItemAxes], 11);
  EXPECT_EQ(rig.text(6, 3, 1), "\x10");
  // With the colour panel open "M" saves the colours; it toggles the menu only outside the panel.
  rig.type("M");
  ASSERT_EQ(rig.saved.size(), 1u);
  EXPECT_EQ(rig.saved[0][0], 8);
  EXPECT_TRUE(shownDuringDelay(rig, 23, 2, "Colors saved"));
  // Colours stop at 1, so 20 steps are enough from any of the 16. These keys are queued ahead of
  // the two Ups and therefore act on the third item.
  for (int i = 0; i < 20; ++i) rig.backend.pushKeys(keys::kLeft);
  rig.type(keys::kUp + keys::kUp);
  EXPECT_EQ(rig.state.colours[kItemConnections - 6], 1);  // item 3 went down to 1
  rig.saveSucceeds = false;
  rig.type("M");  // the failure has been reported elsewhere: the view comes back
  EXPECT_EQ(rig.backend.graphics().mode(), 12);
  EXPECT_EQ(rig.text(19, 1, 22), "Make changes permanent");
  rig.type(keys::kEscape);
  EXPECT_EQ(rig.text(3, 9, 6), "Rotate");
  rig.type("A");  // the full reset takes the configuration's colours, as last saved
  EXPECT_EQ(rig.state.colours[0], 8);
}

TEST(AntennaView, NoColourSelectionInMonochromeModes) {
  ViewRig rig(3);
  rig.start();
  rig.type("O");
  EXPECT_EQ(rig.text(4, 9, 4), "Move");  // still the menu
  EXPECT_EQ(rig.text(14, 1, 10), std::string(10, ' '));
  EXPECT_EQ(rig.state.colours, kMonochromeViewColours);
}

// Without printing functions "P" only shows a message. With them it asks for "y", then checks the
// printer; while that is not ready any key but Escape checks again, and Escape gives up without
// printing.
TEST(AntennaView, PrintAsksFirstWhenPrintingExists) {
  ViewRig rig;
  rig.start();
  rig.type("P");
  EXPECT_TRUE(shownDuringDelay(rig, 1, 10, "Printing the antenna view is not available"));
  rig.finish();

  ViewRig printing;
  int printed = 0;
  bool ready = false;
  // Captured by reference, so that setting ready later in the test changes what the next check by
  // the view sees.
  printing.printerReady = [&ready] { return ready; };
  printing.printScreen = [&printed] {
    ++printed;
    return 0;
  };
  printing.start();
  printing.type("P");
  EXPECT_EQ(printing.text(1, 1, 53), "          Press 'y' to confirm that you want to print");
  printing.type("n");
  EXPECT_EQ(printed, 0);
  printing.type("Py");
  EXPECT_EQ(printing.text(1, 1, 59), "Printer fault.  Press <ESC> to abort, any other to try agn.");
  printing.type("x");
  EXPECT_EQ(printing.text(1, 1, 14), "Printer fault.") << "still not ready: asked again";
  printing.type("\x1b");
  EXPECT_EQ(printed, 0) << "Escape gives up";
  EXPECT_EQ(printing.text(1, 1, 4), "ZOVA");
  printing.type("Py");
  EXPECT_EQ(printing.text(1, 1, 14), "Printer fault.");
  ready = true;
  printing.type("x");
  EXPECT_EQ(printed, 1);
  EXPECT_EQ(printing.text(1, 1, 4), "ZOVA");
}

TEST(AntennaView, PageFlippingDrawsOnTheHiddenPage) {
  for (int mode : {9, 3}) {
    ViewRig rig(mode);
    rig.start();
    EXPECT_TRUE(rig.state.noFlash) << mode;
    platform::Graphics& g = rig.backend.graphics();
    const int first = g.visiblePage();
    // A copy, not a reference: it has to keep the pixels from before the key for the comparison
    // after the flip.
    const std::vector<std::uint8_t> shown = g.page(first);
    rig.type(keys::kLeft);
    EXPECT_NE(g.visiblePage(), first) << mode;
    EXPECT_EQ(g.page(first), shown) << "the page on show was not drawn on";
    // Once the new picture is on show, drawing goes to the visible page again, so that prompts and
    // panels appear at once.
    EXPECT_EQ(g.drawingPage(), g.visiblePage());
    rig.type(keys::kF2);  // only in mode 12
    EXPECT_TRUE(rig.state.noFlash);
    rig.finish();
  }

  ViewRig vga(12);
  vga.start();
  EXPECT_FALSE(vga.state.noFlash);
  vga.type(keys::kF2);
  EXPECT_TRUE(vga.state.noFlash);
  // Without flashing the view leaves mode 12 for mode 9, where it can flip pages; a second F2 goes
  // back.
  EXPECT_EQ(vga.backend.graphics().mode(), 9);
  EXPECT_EQ(vga.text(23, 1, 2), "F2");  // still offered, to turn it off
  EXPECT_EQ(vga.text(24, 1, 5), "<ESC>");
  vga.type(keys::kF2);
  EXPECT_EQ(vga.backend.graphics().mode(), 12);
}

TEST(AntennaView, NoFlashStaysOffWhereNoPagesFlip) {
  ViewRig rig(12, {12});  // no mode 9 to flip in
  // The setting asks for page flipping, but the mode decides: neither mode 12 without a mode 9 to
  // change to nor mode 2 may turn it on.
  rig.environment.pageFlipSetting = "ON";
  rig.start();
  EXPECT_FALSE(rig.state.noFlash);
  rig.type(keys::kF2);
  EXPECT_FALSE(rig.state.noFlash);
  EXPECT_EQ(rig.backend.graphics().mode(), 12);

  ViewRig cga(2);
  cga.environment.pageFlipSetting = "ON";
  cga.start();
  EXPECT_FALSE(cga.state.noFlash);
  EXPECT_EQ(cga.text(23, 1, 5), "<ESC>");
}

TEST(AntennaView, SettingsSurviveBetweenVisitsUntilAReset) {
  ViewRig rig;
  rig.start();
  rig.type("++S" + keys::kDown);
  EXPECT_FALSE(rig.state.segmentDots);
  rig.type(keys::kEscape);
  rig.finish();
  EXPECT_FALSE(rig.resetPending);
  ViewRig again;
  again.state = rig.state;
  // Clearing the pending reset is what lets the copied state survive start(). The third rig leaves
  // it pending, so the same state returns to zoom 1 with the segment dots on.
  again.resetPending = false;
  again.start();
  EXPECT_NEAR(again.state.placement().zoom, 1.21f, 1e-5f);
  EXPECT_FALSE(again.state.segmentDots);
  again.finish();
  ViewRig loaded;  // a new description was loaded: a reset is due
  loaded.state = again.state;
  loaded.start();
  EXPECT_EQ(loaded.state.placement().zoom, 1);
  EXPECT_TRUE(loaded.state.segmentDots);
}

}  // namespace
}  // namespace tarvo::plot
