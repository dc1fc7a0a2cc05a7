/*
 * Opens the antenna view by typing keys into a Session and checks the screen mode, text rows, page
 * pixels, printer output and configuration bytes that result. Where wires or the pattern are
 * checked by pixel, sceneOf builds the scene again from the session's program state and pixel
 * looks up a scene point on the graphics page. A scene fits the screen just until a key changes
 * the view, so it must be built again after such a key.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "fixtures.h"
#include "plot/antenna_view_geometry.h"
#include "plot/antenna_view_scene.h"
#include "screens/font.h"
#include "screens/keyboard.h"
#include "session.h"
#include "shell/hand_over_record.h"
#include "shell/view_settings_record.h"
#include "shell/zebu_hand_over.h"

namespace tarvo::testing {
namespace {

namespace keys = platform::keys;

// A three-element Yagi for a wavelength of 1 m in free space, elements along y, the
// director towards +x; an azimuth pattern in 5-degree steps.
description::AntennaDescription yagi() {
  auto d = defaultDescription();
  d.groundType = description::GroundType::FreeSpace;
  d.media.clear();
  // At this frequency a metre is one wavelength, so the element lengths 0.51, 0.474 and 0.44 are
  // also lengths in wavelengths.
  d.frequencyMHz = 299.7925f;
  d.wires = {straightWire({-0.2f, -0.255f, 0}, {-0.2f, 0.255f, 0}, 11),
             straightWire({0, -0.237f, 0}, {0, 0.237f, 0}, 11),
             straightWire({0.15f, -0.22f, 0}, {0.15f, 0.22f, 0}, 11)};
  d.sources[0].wireNumber = 2;
  d.sources[0].position = 50;
  d.pattern.plotType = description::PlotType::Azimuth;
  d.pattern.fixedAngle = 0;
  d.pattern.rangeMode = 'F';
  d.pattern.rangeStart = 0;
  // With both ends counted, 0 to 360 in steps of 5 gives 360 / 5 + 1 = 73 points, the size the
  // Yagi test expects of the drawn pattern.
  d.pattern.rangeStop = 360;
  d.pattern.stepSize = 5;
  d.pattern.outerRing = description::kAutomaticOuterRing;
  return d;
}

// What the view shows of the program's antenna, computed from the same inputs.
plot::ViewScene sceneOf(Session& s) {
  shell::Program& p = s.program();
  const plot::AntennaViewState& state = p.antennaView;
  // Calculation states compare lower as more results are valid: below MatrixValid the currents
  // exist, at PatternValid or below the traces do too. A null pointer keeps results that are no
  // longer valid out of the scene.
  const bool currents = p.state.calcState < CalcState::MatrixValid;
  const plot::SceneInputs inputs{
      p.description,
      p.layout,
      currents ? &p.solution.currents : nullptr,
      p.state.calcState <= CalcState::PatternValid ? &p.traces : nullptr,
      plot::GridStyle::Arrl,
      state,
      plot::viewFrame(12, state.menuShown),
      plot::worldWindow(p.description.wires, state.centred, state.menuShown)};
  return plot::buildViewScene(inputs);
}

// Scene points count from the corner of the view frame, so its left and top are added to get page
// coordinates. The frame depends on whether the menu is shown and is therefore worked out on each
// call.
int pixel(Session& s, plot::Pixel at) {
  const plot::ViewFrame f = plot::viewFrame(12, s.program().antennaView.menuShown);
  return s.backend().graphics().point(f.left() + at.x, f.top() + at.y);
}

// Integer division drops the half pixel: ends at x = 10 and x = 15 give 12.
plot::Pixel middle(const plot::Segment& wire) {
  return {(wire.from.x + wire.to.x) / 2, (wire.from.y + wire.to.y) / 2};
}

// Counts over the whole visible page, menu and texts included, so a result suits a lower bound
// better than an exact number.
int pixelsOf(Session& s, int colour) {
  const auto& page = s.backend().graphics().page(s.backend().graphics().visiblePage());
  return static_cast<int>(std::count(page.begin(), page.end(), std::uint8_t(colour)));
}

TEST(AntennaViewSession, DefaultAntennaFromTheMainMenu) {
  Session s;
  // Makes sure that the check seen as done further down was run by "VA" and not before it.
  ASSERT_FALSE(s.program().state.geometryCheckDone);
  s.type("VA");
  ASSERT_EQ(s.backend().graphics().mode(), 12);
  // The geometry check ran first: the default antenna's junction is known.
  EXPECT_TRUE(s.program().state.geometryCheckDone);
  EXPECT_EQ(s.program().editor.lines.wireEnds.at(0)[1], " W2E1");
  EXPECT_EQ(s.text(1, 1, 12), "ZOVA   TARVO");
  EXPECT_EQ(s.text(24, 9, 13), "Exit Ant View");
  const plot::ViewScene scene = sceneOf(s);
  ASSERT_EQ(scene.wires.size(), s.program().description.wires.size());
  for (const plot::Segment& wire : scene.wires) EXPECT_EQ(pixel(s, middle(wire)), 7);
  s.type("I");  // nothing calculated yet
  EXPECT_TRUE(shownDuringDelayAt(s, 1, 10, "        Currents haven't been calculated"));
  s.type(keys::kEscape);
  EXPECT_EQ(s.backend().graphics().mode(), 0);
  EXPECT_TRUE(screenHas(s, " TARVO  ver. 3.05N")) << "the main menu";
}

// "P" then "y" dumps the visible page of the view to the printer with a page eject and
// the short beep; the top row then says where it went.
TEST(AntennaViewSession, PrintDumpsTheViewWithAPageEject) {
  auto dir = std::make_shared<TempDirectory>();
  SessionOptions options;
  // Sends the printer port to a file in the test directory, where the job can be read back.
  options.environment["TARVO_LPT1"] = dir->file("PAPER.PRN");
  Session s(dir, options);
  std::string error;
  // Without a font set the header check below is skipped; the job size, page eject and beep are
  // still checked.
  const std::optional<platform::FontSet> fonts = platform::loadFontSet(error);
  if (fonts) s.backend().graphics().setFonts(&*fonts);  // the texts reach the pixels
  s.type("VA");
  ASSERT_EQ(s.backend().graphics().mode(), 12);
  s.type("P");
  EXPECT_EQ(s.text(1, 11, 43), "Press 'y' to confirm that you want to print");
  const std::size_t tonesBefore = s.backend().tones().size();
  s.type("y");
  const std::vector<std::uint8_t> job = s.fileBytes("PAPER.PRN");
  // That is 35055 bytes: 8 before the first pass, 54 passes of 649, and one last byte, the form
  // feed (12) that ejects the page.
  ASSERT_EQ(job.size(), 8u + 54u * 649u + 1u) << "an EPS8 dump of the 640 x 480 page";
  EXPECT_EQ(job.back(), 12);
  if (fonts) {
    // The first pass holds the header's "ZOVA" in columns 1-4, where the question had
    // 10 blanks: the page was printed with its header.
    int header = 0;
    // The column bytes of the first pass start 5 bytes into it, at byte 13; four characters of 8
    // dots take 32 of them. Blanks would leave the count at 0.
    for (std::size_t x = 0; x < 32; ++x) header += job.at(8 + 5 + x) != 0;
    EXPECT_GT(header, 5);
  }
  ASSERT_EQ(s.backend().tones().size(), tonesBefore + 1);
  EXPECT_EQ(s.backend().tones().back().hertz, 500);
  EXPECT_TRUE(
      shownDuringDelayAt(s, 1, 1, "Printed to " + dir->file("PAPER.PRN") + " as Epson 8-pin"));
  EXPECT_EQ(s.text(1, 1, 12), "ZOVA   TARVO") << "the view is drawn again";
  s.type(keys::kEscape);
}

// The view's settings travel in the hand-over record, so a large-model run keeps them.
TEST(AntennaViewSession, TheHandOverRecordCarriesTheViewSettings) {
  Session s;
  s.type("VA");
  s.type("++");
  s.type(keys::kLeft);
  s.type(keys::kEscape);
  // A copy taken before the hand-over. Its zoom must differ from the starting value 1, or the
  // comparison with the restored state would prove little.
  const plot::AntennaViewState shown = s.program().antennaView;
  ASSERT_GT(shown.placement().zoom, 1.2f);
  ASSERT_EQ(shell::handOverToZebu(s.program(), "SD"), shell::After::HandOver);
  shell::HandOverRecord record;
  ASSERT_TRUE(shell::decodeHandOver(s.fileBytes("$ZBTEMP.M"), record));
  plot::AntennaViewState restored;
  ASSERT_FALSE(shell::restoreViewSettings(record, restored)) << "no reset due";
  EXPECT_EQ(restored.placement().zoom, shown.placement().zoom);
  EXPECT_EQ(restored.azimuth, shown.azimuth);
  s.type("EX");
}

TEST(AntennaViewSession, YagiWithCurrentsAndPattern) {
  Session s(directoryWith(yagi()), {});
  s.type("\r");  // the plot computes currents and pattern
  ASSERT_EQ(s.program().state.calcState, CalcState::PatternValid);
  s.type(keys::kEscape);
  s.type("VA");
  ASSERT_EQ(s.backend().graphics().mode(), 12);
  EXPECT_GT(pixelsOf(s, 5), 100) << "the current curves in the Currents colour";
  s.type("T");
  EXPECT_EQ(s.program().antennaView.pattern, plot::PatternDisplay::Solid);
  s.type(keys::kLeft + "++");
  // Built after the turn and the zoom, because positions from before them would miss the wires.
  plot::ViewScene scene = sceneOf(s);
  ASSERT_EQ(scene.wires.size(), 3u);
  for (const plot::Segment& wire : scene.wires) EXPECT_EQ(pixel(s, middle(wire)), 7);
  // The forward lobe's tip, beyond the director, in the Pattern colour.
  ASSERT_EQ(scene.pattern.size(), 73u);
  // The first point is azimuth 0, towards +x, where the director stands.
  EXPECT_EQ(pixel(s, scene.pattern.front()), 15);
  EXPECT_EQ(scene.currentCurves.size(), 3u);

  s.type("H" + keys::kUp);  // wire 2
  scene = sceneOf(s);
  EXPECT_EQ(pixel(s, middle(scene.wires[1])), 14);
  EXPECT_EQ(pixel(s, middle(scene.wires[0])), 7);
  EXPECT_EQ(s.text(3, 1, 17), "Wire number [2]? ");
  EXPECT_EQ(s.text(4, 1, 12), "  End 1 (m):");
  // Wire 2 runs from y = -0.237 to 0.237 at x = 0, which gives the length 0.474 checked below.
  EXPECT_EQ(s.text(5, 1, 9), "X   0.000");
  EXPECT_EQ(s.text(6, 1, 9), "Y  -0.237");
  EXPECT_EQ(s.text(18, 1, 11), "Length (m):");
  EXPECT_EQ(s.text(19, 1, 8), "   0.474");
  s.type(keys::kEscape + keys::kEscape);
  EXPECT_EQ(s.backend().graphics().mode(), 0);
  EXPECT_TRUE(screenHas(s, " TARVO  ver. 3.05N")) << "the main menu";
  EXPECT_EQ(s.program().state.calcState, CalcState::PatternValid) << "viewing changes no result";
}

TEST(AntennaViewSession, WiresEditorViewReturnsToTheEditor) {
  Session s;
  s.type("WIV");
  ASSERT_EQ(s.backend().graphics().mode(), 12);
  s.type(keys::kEscape);
  EXPECT_EQ(s.backend().graphics().mode(), 0);
  EXPECT_EQ(s.text(1, 15, 21), "--------------- WIRES");
}

std::vector<std::uint8_t> configBytes(Session& s) { return s.fileBytes("TARVO.CFG"); }
// Reads a signed 16-bit number, low byte first: bytes F2 03 give 1010 and FF FF give -1. A
// position past the end throws through at().
int word(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::int16_t>(b.at(at) | (b.at(at + 1) << 8));
}

TEST(AntennaViewSession, ColourSaveWritesTheColoursOnly) {
  Session s;
  s.type("OPGS");  // grid style for this run only
  s.type(keys::kEscape);
  // The style is now 1 in memory, so a 0 in the file later shows that the colour save did not
  // write the working settings.
  ASSERT_EQ(s.program().cfg.gridStyle, 1);
  s.type("VAO" + keys::kRight + "M");
  EXPECT_TRUE(shownDuringDelayAt(s, 23, 2, "Colors saved"));
  std::vector<std::uint8_t> bytes = configBytes(s);
  ASSERT_EQ(bytes.size(), 1024u);
  EXPECT_EQ(word(bytes, 512), 8) << "the Wires colour";
  EXPECT_EQ(word(bytes, 514), 12);
  EXPECT_EQ(word(bytes, 166), 0) << "the grid style was not made permanent";

  // The file gone: record 1 as it was read comes with the colours.
  std::filesystem::remove(s.directory().file("TARVO.CFG"));
  // The next step takes the Wires colour from 8 to 9. The save has to create the file anew, with
  // both its colours and the settings before byte 512.
  s.type(keys::kRight + "M");
  bytes = configBytes(s);
  ASSERT_EQ(bytes.size(), 1024u);
  EXPECT_EQ(word(bytes, 512), 9);
  EXPECT_EQ(word(bytes, 510), 1010);
  EXPECT_EQ(word(bytes, 166), 0);
  EXPECT_EQ(word(bytes, 180), 1011);
  s.type(keys::kEscape + keys::kEscape);
  EXPECT_EQ(s.program().cfg.viewColours[0], 9);
}

TEST(AntennaViewSession, AFailedColourSaveShowsMessage117) {
  Session s;
  std::filesystem::remove(s.directory().file("TARVO.CFG"));
  // A directory under the file's name makes the write fail whatever rights the test runs with.
  std::filesystem::create_directory(s.directory().file("TARVO.CFG"));
  s.type("VAO" + keys::kRight + "M");
  EXPECT_EQ(s.backend().graphics().mode(), 0);
  EXPECT_TRUE(screenHas(s, "TARVO.CFG"));
  EXPECT_TRUE(screenHas(s, "(Message number 117)"));
  EXPECT_TRUE(screenHas(s, "----- Press any key to return to Antenna View -----"));
  s.type(" ");
  EXPECT_EQ(s.backend().graphics().mode(), 12) << "back in the view";
  EXPECT_EQ(s.text(19, 1, 22), "Make changes permanent");
  // The key had moved the colour on from 7, but the configuration takes the new value only once
  // the save succeeds.
  EXPECT_EQ(s.program().cfg.viewColours[0], 7) << "not saved";
  s.type(keys::kEscape + keys::kEscape);
}

TEST(AntennaViewSession, NewDescriptionResetsTheView) {
  Session s;
  s.type("VA++S" + keys::kEscape);
  EXPECT_FALSE(s.program().antennaView.segmentDots);
  s.type("VA");
  EXPECT_FALSE(s.program().antennaView.segmentDots) << "kept between visits";
  s.type(keys::kEscape);
  s.type("FR14\r");
  // Set by hand, so no second description file is needed; the next "VA" acts on it and brings back
  // the dots and zoom 1.
  s.program().state.antennaViewReset = true;  // as a recall does
  s.type("VA");
  EXPECT_TRUE(s.program().antennaView.segmentDots);
  EXPECT_EQ(s.program().antennaView.placement().zoom, 1);
  s.type(keys::kEscape);
}

}  // namespace
}  // namespace tarvo::testing
