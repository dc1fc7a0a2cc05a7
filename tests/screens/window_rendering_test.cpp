// What the window shows: the text screen in the bitmap font and the graphics page.
#include <gtest/gtest.h>

#include "screens/screen_rendering.h"

namespace tarvo::platform {
namespace {

constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kBlue = 0xFF0000AA;
constexpr std::uint32_t kRed = 0xFFAA0000;
constexpr std::uint32_t kGrey = 0xFFAAAAAA;
constexpr std::uint32_t kYellow = 0xFFFFFF55;
constexpr std::uint32_t kBrown = 0xFFAA5500;

// A font whose glyph for 'X' lights only the leftmost pixel of every row and whose
// other glyphs are empty, so each pixel tells which colour it got.
BitmapFont markerFont() {
  BitmapFont font;
  font.height = 16;
  font.rows.assign(256 * 16, 0);
  for (int y = 0; y < 16; ++y) font.rows['X' * 16 + y] = 0x80;
  return font;
}

std::uint32_t pixel(const PixelImage& image, int x, int y) {
  return image.pixels.at(static_cast<std::size_t>(y) * image.width + x);
}

TEST(WindowRendering, TextCellsInTheirColours) {
  TextScreen screen;
  screen.setColour(14, 1);
  screen.locate(1, 1);
  screen.print("X");
  screen.setColour(6, 4);
  screen.locate(25, 80);
  screen.print("X");
  PixelImage image;
  renderTextScreen(screen, markerFont(), true, image);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 400);
  EXPECT_EQ(pixel(image, 0, 0), kYellow);  // glyph pixel: foreground
  EXPECT_EQ(pixel(image, 1, 0), kBlue);    // the rest of the cell: background
  EXPECT_EQ(pixel(image, 0, 15), kYellow);
  EXPECT_EQ(pixel(image, 8, 0), kBlack);  // next cell, blank in 7 on 0
  EXPECT_EQ(pixel(image, 632, 384), kBrown);
  EXPECT_EQ(pixel(image, 639, 399), kRed);

  screen.setRows(30);
  renderTextScreen(screen, markerFont(), true, image);
  EXPECT_EQ(image.height, 480);
}

TEST(WindowRendering, BlinkingCellsShowTheirCharacterHalfTheTime) {
  TextScreen screen;
  screen.setColour(14 + 16, 1);  // blinking yellow on blue
  screen.print("X");
  screen.setColour(14, 1);
  screen.print("X");
  PixelImage on;
  PixelImage off;
  renderTextScreen(screen, markerFont(), true, on);
  renderTextScreen(screen, markerFont(), false, off);
  EXPECT_EQ(pixel(on, 0, 5), kYellow);
  EXPECT_EQ(pixel(off, 0, 5), kBlue);
  EXPECT_EQ(pixel(off, 8, 5), kYellow);  // a steady cell stays
}

TEST(WindowRendering, VisibleCursorIsAnUnderline) {
  TextScreen screen;
  screen.setColour(14, 1);
  screen.locate(2, 3);
  screen.print(" ");
  screen.locate(2, 3);
  PixelImage image;
  renderTextScreen(screen, markerFont(), true, image);
  EXPECT_EQ(pixel(image, 19, 31), kBlue);  // hidden cursor: nothing drawn

  screen.setCursorVisible(true);
  renderTextScreen(screen, markerFont(), true, image);
  const int left = 16;
  const int top = 16;
  for (int x = left; x < left + 8; ++x) {
    EXPECT_EQ(pixel(image, x, top + 13), kBlue) << x;
    EXPECT_EQ(pixel(image, x, top + 14), kYellow) << x;
    EXPECT_EQ(pixel(image, x, top + 15), kYellow) << x;
  }
  EXPECT_EQ(pixel(image, left + 8, top + 15), kBlack);  // only the cursor's cell
}

TEST(WindowRendering, GraphicsPageWithPaletteEntryZero) {
  Graphics graphics({2, 3, 9, 12});
  PixelImage image;
  renderGraphicsPage(graphics, image);
  EXPECT_EQ(image.width, 0);  // text mode: no page

  ASSERT_TRUE(graphics.setMode(12));
  graphics.pset(10, 20, 4);
  graphics.setBackgroundColour(1);
  renderGraphicsPage(graphics, image);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 480);
  EXPECT_EQ(pixel(image, 10, 20), kRed);
  EXPECT_EQ(pixel(image, 11, 20), kBlue);  // colour 0 shows the background colour

  ASSERT_TRUE(graphics.setMode(9));
  graphics.setDrawingPage(1);
  graphics.pset(5, 5, 7);
  renderGraphicsPage(graphics, image);
  EXPECT_EQ(image.height, 350);
  EXPECT_EQ(pixel(image, 5, 5), kBlack);  // page 0 is visible
  graphics.setVisiblePage(1);
  renderGraphicsPage(graphics, image);
  EXPECT_EQ(pixel(image, 5, 5), kGrey);
}

TEST(WindowRendering, DisplayAreaFitsTheWindow) {
  struct Case {
    int outputWidth, outputHeight, areaWidth, areaHeight;
    DisplayRect expected;
  };
  const Case cases[] = {
      {640, 400, 640, 400, {0, 0, 640, 400}},
      {1280, 800, 640, 400, {0, 0, 1280, 800}},
      {1280, 800, 640, 480, {106, 0, 1067, 800}},  // a 4:3 graphics area
      {1280, 800, 720, 540, {106, 0, 1067, 800}},  // 720 x 348 shown as 4:3
      {800, 800, 640, 400, {0, 150, 800, 500}},
      {300, 200, 640, 400, {0, 6, 300, 188}},  // smaller than scale 1
      {0, 0, 640, 400, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const DisplayRect rect = fitDisplay(c.outputWidth, c.outputHeight, c.areaWidth, c.areaHeight);
    EXPECT_EQ(rect.x, c.expected.x) << c.outputWidth << "x" << c.outputHeight;
    EXPECT_EQ(rect.y, c.expected.y) << c.outputWidth << "x" << c.outputHeight;
    EXPECT_EQ(rect.width, c.expected.width) << c.outputWidth << "x" << c.outputHeight;
    EXPECT_EQ(rect.height, c.expected.height) << c.outputWidth << "x" << c.outputHeight;
  }
}

TEST(WindowRendering, EveryScreenFillsTheSame4To3AreaAtAWholeScaleWhereItCan) {
  // The text screen (640 x 400) and the graphics modes share one area.
  for (const int width : {640, 720}) {
    const DisplayRect rect = shownArea(1280, 960, width);
    EXPECT_EQ(rect.width, 1280) << width;
    EXPECT_EQ(rect.height, 960) << width;
  }
  const DisplayRect text = shownArea(1280, 1000, 640);
  const DisplayRect plot = shownArea(1280, 1000, 640);
  EXPECT_EQ(text.y, 20);
  EXPECT_EQ(plot.height, text.height);

  struct Case {
    int width, height, scale;
  };
  const Case cases[] = {{1280, 1024, 2}, {1920, 1080, 2}, {1280, 1023, 1}, {1024, 768, 1},
                        {3840, 2160, 4}, {640, 400, 1},   {0, 0, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(windowStartScale(c.width, c.height, 64), c.scale) << c.width << "x" << c.height;
  }
}

}  // namespace
}  // namespace tarvo::platform
