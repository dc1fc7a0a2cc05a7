// Printer jobs read back into dots (printer_readback.h) and compared with the page that
// was dumped, for every printer type in every mode.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "report/graphics_dump.h"
#include "report/printer_readback.h"

namespace tarvo::report {
namespace {

using testing::Bitmap;
using testing::Bytes;
using testing::EpsonJob;
using testing::EpsonPass;
using testing::PclJob;

// ---- test pages ----

constexpr int kRowCodeBits = 9;
int rowCodeColumn(int width, int bit) { return width - 4 - 2 * bit; }

// A page with what plots hold: rings, spokes, dotted lines, a filled box, single pixels,
// one-pixel horizontal lines, the top and bottom rows and both edge columns.
std::vector<std::uint8_t> testPage(int mode) {
  platform::Graphics graphics({2, 3, 9, 12});
  EXPECT_TRUE(graphics.setMode(mode));
  const int w = graphics.width(), h = graphics.height();
  for (int r = 20; r < h / 2; r += 37)
    graphics.circle(w / 2.0, h / 2.0, r, 1 + r % 15, 0.75 * w / h * 0.75);
  for (int a = 0; a < 360; a += 30) {
    const double t = a * 3.14159265 / 180;
    graphics.line(w / 2.0, h / 2.0, w / 2.0 + 0.4 * w * std::cos(t),
                  h / 2.0 + 0.4 * h * std::sin(t), 7, 0xCCCC);
  }
  graphics.box(10, h - 60, 90, h - 20, 4, true);
  graphics.line(0, 0, w - 1, 0, 15);
  graphics.line(0, h - 1, w - 1, h - 1, 15);
  graphics.line(0, 0, 0, h - 1, 2);
  graphics.line(w - 1, 0, w - 1, h - 1, 2);
  graphics.line(100, 5, 300, 5, 9);
  std::uint32_t seed = 12345;
  for (int n = 0; n < 400; ++n) {
    seed = seed * 1103515245u + 12345u;
    const int x = int((seed >> 8) % std::uint32_t(w));
    seed = seed * 1103515245u + 12345u;
    graphics.pset(x, int((seed >> 8) % std::uint32_t(h)), 1 + int(seed % 15));
  }
  // Every row carries its number in binary at the right, so no two rows are alike.
  for (int y = 0; y < h; ++y) {
    for (int bit = 0; bit < kRowCodeBits; ++bit) {
      graphics.pset(rowCodeColumn(w, bit), y, ((y >> bit) & 1) ? 15 : 0);
    }
  }
  return graphics.page(0);
}

struct Shape {
  int mode, width, height;
};

Shape shapeOf(int mode) {
  const platform::ModeSize size = platform::modeSize(mode);
  return {mode, size.width, size.height};
}

bool on(const std::vector<std::uint8_t>& page, const Shape& s, int x, int y) {
  return y >= 0 && y < s.height &&
         page[std::size_t(y) * std::size_t(s.width) + std::size_t(x)] != 0;
}

// ---- dot-matrix read-back ----

struct DotMatrixCase {
  PrinterType type;
  bool high;
  const char* name;
  double horizontalDpi;  // for the printed width (4:3 of it is the height)
  double verticalDpi;
  int pins;
  int lineFeed;
  int blanks;   // before every pass (-1: the mode's EPSMX margin)
  int density;  // m of ESC "*" (0: ESC "L")
};

TEST(GraphicsDumpReadBack, DotMatrixJobsPrintThePageInEveryMode) {
  const DotMatrixCase cases[] = {
      {PrinterType::Eps8, false, "EPS8", 0, 72, 8, 24, 0, -2},
      {PrinterType::EpsMx, false, "EPSMX", 120, 72, 8, 24, -1, 0},
      {PrinterType::Eps24, false, "EPS24 draft", 0, 1440.0 / 23, 8, 23, 0, -2},
      {PrinterType::Eps24, true, "EPS24 high", 90, 4320.0 / 23, 24, 23, 5, 38},
  };
  for (int mode : {2, 3, 9, 12}) {
    const Shape s = shapeOf(mode);
    const std::vector<std::uint8_t> pixels = testPage(mode);
    const RasterPage page{mode, s.width, s.height, &pixels};
    const double modeDpi = mode == 3 ? 90 : 80;
    const int modeDensity = mode == 3 ? 6 : 4;
    const int modeMargin = mode == 3 ? 10 : 13;
    for (const DotMatrixCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(mode));
      const EpsonJob job = testing::readEpson(encodeGraphicsDump(page, c.type, c.high, true));
      ASSERT_EQ(job.error, "");
      EXPECT_EQ(job.leadingLineEnds, 4);
      EXPECT_EQ(job.formFeeds, 1);
      const double hdpi = c.horizontalDpi > 0 ? c.horizontalDpi : modeDpi;
      const double d = 0.75 * s.width / hdpi * c.verticalDpi;
      ASSERT_EQ(job.passes.size(), std::size_t(std::ceil(d / c.pins)));
      for (const EpsonPass& pass : job.passes) {
        ASSERT_EQ(pass.blanks, c.blanks == -1 ? modeMargin : c.blanks);
        ASSERT_EQ(pass.command, c.density == 0 ? 'L' : '*');
        if (c.density != 0) {
          ASSERT_EQ(pass.density, c.density == -2 ? modeDensity : c.density);
        }
        ASSERT_EQ(pass.pins, c.pins);
        ASSERT_EQ(pass.columns, s.width);
        ASSERT_EQ(pass.lineFeed, c.lineFeed);
        ASSERT_TRUE(pass.carriageReturn);
      }
      const Bitmap dots = testing::epsonDots(job);
      // Screen row y lands on the dot rows (index k for dot row k + 1) around y x perRow,
      // as many as perRow when that is more than one; a dot row or so either way is
      // left to the rounding.
      const double perRow = d / s.height;
      const double reach = std::max(perRow, 1.0) / 2 + 1.01;
      const auto near = [&](int y, std::size_t k) {
        return std::fabs(y * perRow - double(k)) <= reach;
      };
      int spurious = 0, lost = 0;
      for (std::size_t k = 0; k < dots.size(); ++k) {
        for (int x = 0; x < s.width; ++x) {
          if (!dots[k][std::size_t(x)]) continue;
          // A printed dot comes from a lit pixel of a screen row that lands near it.
          bool source = false;
          for (int y = int((double(k) - reach) / perRow) - 1;
               y <= int((double(k) + reach) / perRow) + 1; ++y) {
            if (on(pixels, s, x, y) && near(y, k)) source = true;
          }
          spurious += !source;
        }
        if (k + 1 > std::size_t(std::ceil(d))) {
          for (int x = 0; x < s.width; ++x)
            EXPECT_EQ(dots[k][std::size_t(x)], 0) << "below the image, dot row " << k + 1;
        }
      }
      for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
          if (!on(pixels, s, x, y)) continue;
          // A lit pixel is printed on a dot row where its screen row lands.
          bool printed = false;
          for (int k = int(y * perRow - reach) - 1; k <= int(y * perRow + reach) + 1; ++k) {
            if (k >= 0 && std::size_t(k) < dots.size() && near(y, std::size_t(k)) &&
                dots[std::size_t(k)][std::size_t(x)])
              printed = true;
          }
          lost += !printed;
        }
      }
      EXPECT_EQ(spurious, 0);
      EXPECT_EQ(lost, 0);
      // A filled area stays filled: the inside of the box prints solid.
      const int top = int(std::ceil((s.height - 60) * perRow + reach)),
                bottom = int((s.height - 20) * perRow - reach);
      int holes = 0;
      for (int k = top; k <= bottom; ++k) {
        for (int x = 11; x < 90; ++x) holes += !dots[std::size_t(k)][std::size_t(x)];
      }
      EXPECT_EQ(holes, 0);
    }
  }
}

// ---- page-printer read-back ----

TEST(GraphicsDumpReadBack, LaserJetJobPrintsEveryPixelAsItsBlockOfDots) {
  struct Rows {
    int mode, a, b, q, position;
  };
  for (const Rows r : {Rows{2, 2, 1, 3, 240}, Rows{3, 0, 3, 2, 120}, Rows{9, 1, 1, 3, 240},
                       Rows{12, 1, 0, 3, 240}}) {
    SCOPED_TRACE("mode " + std::to_string(r.mode));
    const Shape s = shapeOf(r.mode);
    const std::vector<std::uint8_t> pixels = testPage(r.mode);
    const PclJob job = testing::readPcl(encodeGraphicsDump(
        RasterPage{r.mode, s.width, s.height, &pixels}, PrinterType::Hplj, true, true));
    ASSERT_EQ(job.error, "");
    EXPECT_TRUE(job.reset);
    EXPECT_EQ(job.leadingLineEnds, 4);
    EXPECT_TRUE(job.endedGraphics);
    EXPECT_EQ(job.formFeeds, 1);
    EXPECT_EQ(job.rowsPerResolution[0].size(), std::size_t(r.a * s.height));
    EXPECT_EQ(job.rowsPerResolution[1].size(), std::size_t(r.b * s.height));
    const int rowDots = 3 * r.a + r.b;
    ASSERT_EQ(job.dots.size(), std::size_t(rowDots * s.height));
    int wrong = 0;
    for (int y = 0; y < s.height; ++y) {
      for (int k = 0; k < rowDots; ++k) {
        const std::vector<std::uint8_t>& dots = job.dots[std::size_t(y * rowDots + k)];
        // Columns left of the position stay blank; pixel x covers the dots of its width.
        const int pixelDots = k < 3 * r.a ? 3 : r.q;
        for (std::size_t x = 0; x < dots.size(); ++x) {
          const long px = (long(x) - r.position) / pixelDots;
          const bool expected = long(x) >= r.position && px < s.width && on(pixels, s, int(px), y);
          wrong += dots[x] != expected;
        }
        for (int x = 0; x < s.width; ++x) {
          const std::size_t at = std::size_t(r.position + (x + 1) * pixelDots - 1);
          if (on(pixels, s, x, y) && (at >= dots.size() || !dots[at])) ++wrong;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(GraphicsDumpReadBack, DeskJetJobPrintsEveryScreenRowInOrderAndKeepsTheShape) {
  for (int mode : {2, 3, 9, 12}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    const Shape s = shapeOf(mode);
    const std::vector<std::uint8_t> pixels = testPage(mode);
    const PclJob job = testing::readPcl(encodeGraphicsDump(
        RasterPage{mode, s.width, s.height, &pixels}, PrinterType::Hpdj, false, true));
    ASSERT_EQ(job.error, "");
    EXPECT_TRUE(job.reset);
    EXPECT_TRUE(job.endedGraphics);
    EXPECT_EQ(job.formFeeds, 1);
    EXPECT_TRUE(job.rowsPerResolution[0].empty());
    const int q = 3;
    const int position = mode == 3 ? 120 : 240;
    const double printed = std::nearbyint(s.width * q * 0.75);
    // The image keeps its 4:3 shape: the top row prints twice and each of the others
    // about f times, so it comes within f dot rows of round(W q 3/4).
    EXPECT_NEAR(double(job.dots.size()), printed, printed / s.height);
    // Each dot row is a screen row with every pixel three dots wide; the rows come in
    // order, every screen row at least once and about f times.
    const double f = printed / s.height;
    int y = 0;
    std::vector<int> counts(std::size_t(s.height), 0);
    for (std::size_t k = 0; k < job.dots.size(); ++k) {
      const std::vector<std::uint8_t>& dots = job.dots[k];
      const auto dotAt = [&](int x) {
        return std::size_t(position + x) < dots.size() && dots[std::size_t(position + x)] != 0;
      };
      int row = 0;
      for (int bit = 0; bit < kRowCodeBits; ++bit)
        row |= dotAt(rowCodeColumn(s.width, bit) * q + 1) << bit;
      ASSERT_TRUE(row == y || row == y + 1)
          << "dot row " << k << " shows screen row " << row << " after " << y;
      y = row;
      ASSERT_LE(dots.size(), std::size_t(position + s.width * q));
      int wrong = 0;
      for (int x = 0; x < s.width * q; ++x) wrong += dotAt(x) != on(pixels, s, x / q, y);
      ASSERT_EQ(wrong, 0) << "dot row " << k;
      ++counts[std::size_t(y)];
    }
    EXPECT_EQ(y, s.height - 1) << "the last screen row is printed";
    for (int row = 1; row < s.height; ++row) {
      EXPECT_GE(counts[std::size_t(row)], int(std::floor(f))) << row;
      EXPECT_LE(counts[std::size_t(row)], int(std::ceil(f))) << row;
    }
  }
}

}  // namespace
}  // namespace tarvo::report
