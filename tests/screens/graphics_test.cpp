/*
 * Checks the drawing surface by drawing on a page and reading single pixels back. The tests go
 * through mode changes, clipping at the viewport, line patterns, world coordinates, separate
 * pages, PNG output and text. A new Graphics starts in mode 0, which has no pixels, so a test has
 * to set a graphics mode before it draws. Stray pixels are found by counting everything that is
 * not colour 0, and images are checked by unpacking them again with zlib.
 */
#include "screens/graphics.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "screens/font.h"

namespace tarvo::platform {
namespace {

const std::set<int> kAllModes = {2, 3, 9, 12};

// Number of pixels of the drawing page outside the rectangle that are not 0.
int pixelsOutside(const Graphics& graphics, int x1, int y1, int x2, int y2) {
  int count = 0;
  for (int y = 0; y < graphics.height(); ++y) {
    for (int x = 0; x < graphics.width(); ++x) {
      // Both corners belong to the rectangle. point() takes page pixels whatever viewport or
      // window is set, so this check does not depend on the clipping it is meant to test.
      const bool inside = x >= x1 && x <= x2 && y >= y1 && y <= y2;
      if (!inside && graphics.point(x, y) != 0) ++count;
    }
  }
  return count;
}

// The rectangle from (1, 1) to (0, 0) is empty, since no x is both at least 1 and at most 0. Every
// pixel therefore counts as outside.
int pixelsSet(const Graphics& graphics) { return pixelsOutside(graphics, 1, 1, 0, 0); }

TEST(Graphics, ModeTableAndSupportedModes) {
  struct Case {
    int mode, width, height, rows, pages, cell;
  };
  // Modes 0 and 7 have text rows but no pixels. Mode 1 has a size, yet the checks below show that
  // it cannot be set.
  const Case cases[] = {{1, 320, 200, 25, 1, 8},   {2, 640, 200, 25, 1, 8},
                        {3, 720, 348, 25, 2, 14},  {9, 640, 350, 25, 2, 14},
                        {12, 640, 480, 30, 1, 16}, {0, 0, 0, 25, 1, 16},
                        {7, 0, 0, 25, 1, 16}};
  for (const Case& c : cases) {
    const ModeSize size = modeSize(c.mode);
    EXPECT_EQ(size.width, c.width) << c.mode;
    EXPECT_EQ(size.height, c.height) << c.mode;
    EXPECT_EQ(size.textRows, c.rows) << c.mode;
    EXPECT_EQ(size.pages, c.pages) << c.mode;
    EXPECT_EQ(size.cellHeight, c.cell) << c.mode;
  }
  // Modes 1 and 13 are asked for but dropped from the supported set.
  Graphics graphics({1, 2, 9, 13});
  EXPECT_EQ(graphics.supportedModes(), (std::set<int>{2, 9}));
  EXPECT_FALSE(graphics.setMode(1));
  EXPECT_FALSE(graphics.setMode(12));
  EXPECT_EQ(graphics.mode(), 0);
  ASSERT_TRUE(graphics.setMode(9));
  EXPECT_FALSE(graphics.setMode(3));  // a failed switch changes nothing
  EXPECT_EQ(graphics.mode(), 9);
  EXPECT_EQ(graphics.width(), 640);
  // A page holds one byte per pixel, and mode 9 has a second page besides page 0.
  EXPECT_EQ(graphics.page(1).size(), 640u * 350u);
}

TEST(Graphics, SetModeClearsPagesAndResets) {
  Graphics graphics(kAllModes);
  ASSERT_TRUE(graphics.setMode(12));
  graphics.setBackgroundColour(1);
  graphics.setViewport(10, 10, 20, 20);
  graphics.setWindow(0, 0, 1, 1);
  graphics.pset(0.5, 0.5, 4);
  EXPECT_EQ(pixelsSet(graphics), 1);
  // Setting the mode that is already active must clear and reset just as a change of mode does.
  ASSERT_TRUE(graphics.setMode(12));
  EXPECT_EQ(pixelsSet(graphics), 0);
  EXPECT_EQ(graphics.backgroundColour(), 0);
  // This point lies outside both the old viewport and the old window, so it would be lost if
  // either had survived.
  graphics.pset(600, 400, 4);  // no viewport, no window any more
  EXPECT_EQ(graphics.point(600, 400), 4);
}

TEST(Graphics, NothingIsWrittenOutsideTheViewportWhateverTheCoordinates) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The list goes past the range of int (3e9 is above 2147483647) and includes NaN and the
  // infinities. Converting such a double to int is undefined in C++, so coordinates have to be
  // clipped or rejected while they are still doubles.
  const double wild[] = {0, 50, -1e300, 1e300, 3e9, -3e9, nan, inf, -inf, 1e15};
  for (int mode : kAllModes) {
    for (bool window : {false, true}) {
      Graphics graphics(kAllModes);
      ASSERT_TRUE(graphics.setMode(mode));
      graphics.setViewport(30, 20, 130, 90);
      if (window) graphics.setWindow(-1, -1, 1, 1);
      for (double a : wild) {
        for (double b : wild) {
          graphics.pset(a, b, 15);
          graphics.line(a, b, b, a, 14);
          graphics.line(-a, b, a, -b, 13, 0xAAAA);
          graphics.box(a, b, -b, a, 12, false);
          graphics.box(a, -a, b, -b, 11, true);
          graphics.circle(a, b, a, 10, 0.5);
          // Uses the wild values as the aspect too, so zero, negative and NaN ratios are covered.
          graphics.circle(0, 0, b, 9, a);
        }
      }
      EXPECT_EQ(pixelsOutside(graphics, 30, 20, 130, 90), 0) << mode << " " << window;
      // Without this the test would also pass if nothing were drawn at all.
      EXPECT_GT(pixelsSet(graphics), 0);
    }
  }
}

TEST(Graphics, HugeShapesStillDrawTheirVisiblePart) {
  Graphics graphics(kAllModes);
  ASSERT_TRUE(graphics.setMode(12));
  graphics.setViewport(100, 100, 199, 199);
  // Viewport-relative pixels: row 50 of the viewport is physical row 150.
  graphics.line(-1e12, 50, 1e12, 50, 7);
  for (int x = 100; x <= 199; ++x) EXPECT_EQ(graphics.point(x, 150), 7) << x;
  EXPECT_EQ(graphics.point(99, 150), 0);
  EXPECT_EQ(graphics.point(200, 150), 0);

  graphics.clearViewport();
  // A circle far larger than the screen whose edge crosses the viewport: the centre is
  // 1e6 pixels to the left, so the outline passes through viewport column 10.
  graphics.circle(10 - 1e6, 50, 1e6, 3);
  EXPECT_EQ(graphics.point(110, 150), 3);
  EXPECT_EQ(graphics.point(120, 150), 0);

  graphics.clearViewport();
  graphics.box(-1e9, -1e9, 1e9, 1e9, 2, true);
  // The viewport corners are inclusive: 100 to 199 is 100 columns, and as many rows.
  EXPECT_EQ(pixelsSet(graphics), 100 * 100);
}

TEST(Graphics, LinePatternStartsWithBitFifteen) {
  struct Case {
    std::uint16_t pattern;
    const char* pixels;  // the first 20 pixels of a line 40 pixels long
  };
  const Case cases[] = {
      {0xFFFF, "XXXXXXXXXXXXXXXXXXXX"}, {0x8000, "X...............X..."},
      {0xF0F0, "XXXX....XXXX....XXXX"}, {0xAAAA, "X.X.X.X.X.X.X.X.X.X."},
      {0x0001, "...............X...."},
  };
  for (const Case& c : cases) {
    Graphics graphics(kAllModes);
    ASSERT_TRUE(graphics.setMode(2));
    // The 16 bits repeat along the line, so 0x8000 sets pixels 0 and 16, while 0x0001 sets only
    // pixel 15 of the first 20.
    graphics.line(0, 5, 39, 5, 1, c.pattern);
    std::string seen;
    for (int x = 0; x < 20; ++x) seen += graphics.point(x, 5) == 1 ? 'X' : '.';
    EXPECT_EQ(seen, c.pixels) << std::hex << c.pattern;
  }
  // Steep lines step along y; a reversed line starts its pattern at its own start.
  Graphics graphics(kAllModes);
  ASSERT_TRUE(graphics.setMode(12));
  // Drawn upwards from y 20, the pattern sets steps 0 and 16, which are y 20 and y 4. Had the ends
  // been swapped, y 0 and y 16 would be set instead.
  graphics.line(3, 20, 3, 0, 1, 0x8000);
  EXPECT_EQ(graphics.point(3, 20), 1);
  EXPECT_EQ(graphics.point(3, 4), 1);
  EXPECT_EQ(graphics.point(3, 19), 0);
  EXPECT_EQ(graphics.point(3, 0), 0);
}

TEST(Graphics, ClippedLineKeepsThePhaseOfItsPattern) {
  Graphics graphics(kAllModes);
  ASSERT_TRUE(graphics.setMode(12));
  graphics.setViewport(100, 0, 639, 479);
  // From physical x 0 to 300 along row 10, with the viewport starting at 100.
  graphics.line(-100, 10, 200, 10, 5, 0xFF00);
  for (int x = 100; x < 140; ++x) {
    // The pattern counts from the start of the line at page x 0, not from the visible edge. At x
    // 100 it is in phase 4, so only 100 to 103 are set before the gap; a pattern restarted at the
    // edge would run on to 107.
    const bool expected = (x % 16) < 8;
    EXPECT_EQ(graphics.point(x, 10) == 5, expected) << x;
  }
}

TEST(Graphics, WindowMapsWorldYUpOntoTheViewport) {
  Graphics graphics(kAllModes);
  ASSERT_TRUE(graphics.setMode(12));
  graphics.setViewport(100, 50, 300, 150);
  for (bool swapped : {false, true}) {
    // Without this the pixels of the first round would still be there and hide a failure with the
    // swapped corners.
    graphics.clearPage();
    if (swapped) {
      graphics.setWindow(1, 1, -1, -1);  // corners in any order, as on DOS
    } else {
      graphics.setWindow(-1, -1, 1, 1);
    }
    graphics.pset(-1, -1, 1);
    graphics.pset(1, 1, 2);
    graphics.pset(0, 0, 3);
    // x is three quarters across, 100 + 0.75 x 200 = 250. y is a quarter up from the bottom, 150 -
    // 0.25 x 100 = 125.
    graphics.pset(0.5, -0.5, 4);
    EXPECT_EQ(graphics.point(100, 150), 1);  // world y1 at the viewport bottom
    EXPECT_EQ(graphics.point(300, 50), 2);
    EXPECT_EQ(graphics.point(200, 100), 3);
    EXPECT_EQ(graphics.point(250, 125), 4);
    EXPECT_EQ(pixelsSet(graphics), 4);
  }
  // A radius is in world x units.
  graphics.clearPage();
  // Two world units span 200 pixels across, so 0.5 is 50 pixels. The height uses the same 50
  // pixels, although 0.5 world units in y would be only 25.
  graphics.circle(0, 0, 0.5, 6);
  EXPECT_EQ(graphics.point(250, 100), 6);
  EXPECT_EQ(graphics.point(150, 100), 6);
  EXPECT_EQ(graphics.point(200, 50), 6);  // aspect 1: 50 pixels up as well
  EXPECT_EQ(graphics.point(200, 100), 0);
  // Without the window the coordinates are viewport pixels.
  graphics.resetWindow();
  // The viewport stays in force after resetWindow, and y runs downwards again, so (0, 0) is the
  // top left corner of the viewport.
  graphics.pset(0, 0, 7);
  EXPECT_EQ(graphics.point(100, 50), 7);
}

TEST(Graphics, CircleIsClosedAndFollowsAspect) {
  Graphics graphics(kAllModes);
  ASSERT_TRUE(graphics.setMode(12));
  // An aspect below 1 shrinks the height: 100 x 0.5 gives 50 pixels up and down, rows 190 and 290.
  graphics.circle(320, 240, 100, 2, 0.5);
  EXPECT_EQ(graphics.point(420, 240), 2);
  EXPECT_EQ(graphics.point(220, 240), 2);
  EXPECT_EQ(graphics.point(320, 190), 2);
  EXPECT_EQ(graphics.point(320, 290), 2);
  EXPECT_EQ(graphics.point(320, 140), 0);
  // Closed: every column between the extremes has a pixel above and below the centre.
  for (int x = 221; x < 420; ++x) {
    bool above = false, below = false;
    for (int y = 180; y < 240; ++y) above = above || graphics.point(x, y) == 2;
    for (int y = 241; y < 300; ++y) below = below || graphics.point(x, y) == 2;
    EXPECT_TRUE(above && below) << x;
  }
}

TEST(Graphics, BoxesOutlineAndFilled) {
  Graphics graphics(kAllModes);
  ASSERT_TRUE(graphics.setMode(9));
  graphics.box(10, 10, 20, 15, 4, false);
  EXPECT_EQ(graphics.point(10, 10), 4);
  EXPECT_EQ(graphics.point(20, 15), 4);
  EXPECT_EQ(graphics.point(15, 10), 4);
  EXPECT_EQ(graphics.point(15, 12), 0);
  // The box is 11 wide and 6 high: two full rows of 11 and two sides of 4, so no corner is counted
  // twice.
  EXPECT_EQ(pixelsSet(graphics), 2 * 11 + 2 * 4);
  graphics.box(30, 30, 25, 25, 5, true);  // corners in any order
  // 25 to 30 is six pixels each way, which adds 36.
  EXPECT_EQ(pixelsSet(graphics), 30 + 36);
  graphics.box(630, 340, 700, 400, 6, true);  // cut at the page edge
  // Only columns 630 to 639 and rows 340 to 349 exist on the 640 x 350 page.
  EXPECT_EQ(pixelsSet(graphics), 30 + 36 + 10 * 10);
}

TEST(Graphics, PagesAreSeparate) {
  Graphics graphics(kAllModes);
  ASSERT_TRUE(graphics.setMode(9));
  graphics.setDrawingPage(1);
  graphics.pset(5, 5, 9);
  // Pixels are stored row by row, so (5, 5) is at y x width + x.
  EXPECT_EQ(graphics.page(1)[5 * 640 + 5], 9);
  EXPECT_EQ(graphics.page(0)[5 * 640 + 5], 0);
  graphics.setVisiblePage(1);
  EXPECT_EQ(graphics.visiblePage(), 1);
  // A page that the mode lacks is ignored and the drawing page stays as it was.
  graphics.setDrawingPage(2);  // mode 9 has two pages only
  EXPECT_EQ(graphics.drawingPage(), 1);
  ASSERT_TRUE(graphics.setMode(12));
  // Mode 12 has a single page, so this request is refused as well, and drawing is back on page 0
  // after the mode change.
  graphics.setDrawingPage(1);
  EXPECT_EQ(graphics.drawingPage(), 0);
}

struct DecodedPng {
  int width = 0, height = 0, bitDepth = 0, colourType = 0;
  std::vector<std::uint8_t> palette;
  std::vector<std::uint8_t> pixels;  // one index per pixel
};

// PNG stores its numbers with the highest byte first. Each byte is widened before the shift, so a
// high bit cannot overflow an int.
std::uint32_t bigEndian32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 |
         std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// Unpacks only the kind of PNG expected here: one palette index per byte and no row filters.
// Signature, checksums and data size are checked on the way, so a damaged file fails even where
// the pixels look right.
DecodedPng decodePng(const std::vector<std::uint8_t>& file) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  DecodedPng png;
  EXPECT_GE(file.size(), 8u);
  EXPECT_TRUE(std::equal(kSignature, kSignature + 8, file.begin()));
  std::vector<std::uint8_t> compressed;
  // A chunk is a four-byte length, a four-byte type, the data and a four-byte CRC, so it takes 12
  // bytes more than its data.
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t length = bigEndian32(file, at);
    const std::string type(file.begin() + at + 4, file.begin() + at + 8);
    const auto data = file.begin() + at + 8;
    // The CRC covers the type and the data but not the length, hence the start at 4 and the four
    // extra bytes.
    const uLong crc = crc32(0, file.data() + at + 4, length + 4);
    EXPECT_EQ(crc, bigEndian32(file, at + 8 + length)) << type;
    if (type == "IHDR") {
      png.width = static_cast<int>(bigEndian32(file, at + 8));
      png.height = static_cast<int>(bigEndian32(file, at + 12));
      png.bitDepth = data[8];
      png.colourType = data[9];
    } else if (type == "PLTE") {
      png.palette.assign(data, data + length);
    } else if (type == "IDAT") {
      // The pixel data is one zlib stream that may be split over several IDAT chunks, so the
      // pieces are joined before unpacking.
      compressed.insert(compressed.end(), data, data + length);
    }
    at += 12 + length;
  }
  // Each row has one filter byte in front of its pixels: 640 x 480 unpacks to 480 x 641 = 307680
  // bytes.
  uLongf rawSize = static_cast<uLongf>(png.height) * (png.width + 1);
  std::vector<std::uint8_t> raw(rawSize);
  EXPECT_EQ(uncompress(raw.data(), &rawSize, compressed.data(), compressed.size()), Z_OK);
  // uncompress() has put the true size into rawSize, so this catches an image with too little
  // data.
  EXPECT_EQ(rawSize, raw.size());
  for (int y = 0; y < png.height; ++y) {
    EXPECT_EQ(raw[y * (png.width + 1)], 0);  // no filter
    auto row = raw.begin() + y * (png.width + 1) + 1;
    png.pixels.insert(png.pixels.end(), row, row + png.width);
  }
  return png;
}

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Graphics, PngOfTheVisiblePageHasFourToThreeShape) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("graphics_png_" + std::to_string(::getpid()) + ".png");
  struct Case {
    int mode, imageWidth, imageHeight;
  };
  // The image height is three quarters of the page width, 720 x 3 / 4 = 540 in mode 3, whatever
  // the height of the page.
  for (const Case& c :
       {Case{2, 640, 480}, Case{3, 720, 540}, Case{9, 640, 480}, Case{12, 640, 480}}) {
    Graphics graphics(kAllModes);
    ASSERT_TRUE(graphics.setMode(c.mode));
    graphics.setBackgroundColour(1);
    const int pageRow = graphics.height() / 2;
    graphics.pset(10, pageRow, 4);
    graphics.pset(graphics.width() - 1, graphics.height() - 1, 15);
    ASSERT_EQ(graphics.savePng(path.string()), 0);
    const DecodedPng png = decodePng(readFile(path));
    EXPECT_EQ(png.width, c.imageWidth);
    EXPECT_EQ(png.height, c.imageHeight);
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(png.colourType, 3);
    // Sixteen colours of three bytes each.
    ASSERT_EQ(png.palette.size(), 48u);
    // Entry 0 shows the background colour (blue); the others are the VGA colours.
    EXPECT_EQ(png.palette[0], 0x00);
    EXPECT_EQ(png.palette[2], 0xAA);
    EXPECT_EQ(png.palette[3 * 14 + 0], 0xFF);
    EXPECT_EQ(png.palette[3 * 14 + 1], 0xFF);
    EXPECT_EQ(png.palette[3 * 14 + 2], 0x55);
    // Each image row shows the page row it covers.
    for (int y = 0; y < png.height; ++y) {
      // Integer division picks the page row. In mode 2, with 200 rows stretched to 480, page row
      // 100 fills image rows 240 to 242.
      const bool onMarkedRow = y * graphics.height() / png.height == pageRow;
      // Unset pixels keep index 0. The background colour changes only what palette entry 0 looks
      // like, not the pixels.
      EXPECT_EQ(png.pixels[y * png.width + 10], onMarkedRow ? 4 : 0) << c.mode << " " << y;
    }
    EXPECT_EQ(png.pixels.back(), 15);
  }
  std::filesystem::remove(path);
}

TEST(Graphics, PngShowsTheVisiblePageAndReportsBadPaths) {
  Graphics graphics(kAllModes);
  EXPECT_NE(graphics.savePng("/nonexistent-dir/x.png"), 0);  // text mode: nothing to save
  ASSERT_TRUE(graphics.setMode(9));
  graphics.setDrawingPage(1);
  // Page 0 stays empty, so finding this pixel in the image proves that it was taken from the
  // visible page.
  graphics.pset(0, 0, 2);
  graphics.setVisiblePage(1);
  const DecodedPng png = decodePng(graphics.visiblePagePng());
  EXPECT_EQ(png.pixels[0], 2);
  EXPECT_EQ(graphics.savePng("/nonexistent-dir/x.png"), 12);
}

TEST(Graphics, DrawTextUsesTheModeFontAndIgnoresTheViewport) {
  std::string error;
  const std::optional<FontSet> fonts = loadFontSet(error);
  if (!fonts) GTEST_SKIP() << error;
  struct Case {
    int mode, cellWidth, cellHeight;
  };
  // A row has 80 cells, so the 720 pixels of mode 3 give cells 9 wide and the 640 of the others
  // cells 8 wide.
  for (const Case& c : {Case{2, 8, 8}, Case{3, 9, 14}, Case{9, 8, 14}, Case{12, 8, 16}}) {
    Graphics graphics(kAllModes);
    ASSERT_TRUE(graphics.setMode(c.mode));
    graphics.drawText(2, 3, "A", 14);
    EXPECT_EQ(pixelsSet(graphics), 0);  // no fonts yet
    graphics.setFonts(&*fonts);
    graphics.setViewport(300, 100, 400, 150);
    // The text below lies left of and above this viewport, so it would vanish if drawText clipped
    // to it.
    graphics.box(0, 0, 1000, 1000, 1, true);  // fills the viewport only
    // Row and column count from 1: row 2, column 3 starts at x = 2 cell widths and y = 1 cell
    // height, which is (18, 14) in mode 3.
    graphics.drawText(2, 3, "A\xC4", 14);
    const BitmapFont& font = fonts->forHeight(c.cellHeight);
    ASSERT_EQ(font.height, c.cellHeight);
    const std::uint8_t* glyph = font.glyph('A');
    for (int r = 0; r < c.cellHeight; ++r) {
      for (int col = 0; col < 8; ++col) {
        // The highest bit of a glyph row is its leftmost pixel.
        const bool on = glyph[r] & (0x80 >> col);
        EXPECT_EQ(graphics.point(2 * c.cellWidth + col, c.cellHeight + r), on ? 14 : 0);
      }
    }
    // The box-drawing line joins up across the ninth pixel column of the 9-pixel cells.
    const std::uint8_t* line = font.glyph(0xC4);
    for (int r = 0; r < c.cellHeight; ++r) {
      const bool on = line[r] & 0x01;
      // This is the last pixel column of the cell at column 4. In 9-pixel cells it must repeat the
      // glyph's eighth pixel (bit 0), or there would be a gap between neighbouring line
      // characters; in 8-pixel cells it is that pixel itself.
      EXPECT_EQ(graphics.point(4 * c.cellWidth - 1, c.cellHeight + r), on ? 14 : 0);
    }
    // The last column and row are inside the page; nothing beyond is drawn.
    graphics.drawText(graphics.size().textRows, 80, "\xDB\xDB", 15);
    graphics.drawText(1000, -5, "xyz", 15);
    EXPECT_EQ(graphics.point(graphics.width() - 1, (graphics.size().textRows - 1) * c.cellHeight),
              15);
  }
}

}  // namespace
}  // namespace tarvo::platform
