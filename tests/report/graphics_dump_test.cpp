#include "report/graphics_dump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvo::report {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Page {
  explicit Page(int mode) : mode(mode) {
    const platform::ModeSize size = platform::modeSize(mode);
    width = size.width;
    height = size.height;
    pixels.assign(static_cast<std::size_t>(width * height), 0);
  }
  void set(int x, int y, int colour = 15) {
    pixels[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>(colour);
  }
  RasterPage raster() const { return RasterPage{mode, width, height, &pixels}; }
  int mode, width, height;
  std::vector<std::uint8_t> pixels;
};

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

bool startsWith(const Bytes& bytes, std::size_t at, const Bytes& expected) {
  return at + expected.size() <= bytes.size() &&
         std::equal(expected.begin(), expected.end(),
                    bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

const Bytes kTopMargin = bytesOf("\r\n\r\n\r\n\r\n");

// Pass counts and whole-job lengths of a blank page, worked out by hand from the printed
// size (4:3 of the width), the densities and the layout of one pass or row.
struct SizeCase {
  PrinterType type;
  bool high;
  int mode;
  int passes;
  std::size_t bytes;
};

TEST(GraphicsDump, PassCountsAndJobLengthsOfABlankPageInEveryMode) {
  const SizeCase cases[] = {
      // EPS8: 8 x 6 inches at 72 dpi, 432 dot rows in 54 passes of 5 + W + 4 bytes.
      {PrinterType::Eps8, false, 2, 54, 8 + 54 * 649 + 1},
      {PrinterType::Eps8, false, 3, 54, 8 + 54 * 729 + 1},
      {PrinterType::Eps8, false, 9, 54, 8 + 54 * 649 + 1},
      {PrinterType::Eps8, false, 12, 54, 8 + 54 * 649 + 1},
      // EPSMX at 120 dpi: 288 dot rows (36 passes) or 324 (40.5, so 41); 13 or 10 blanks.
      {PrinterType::EpsMx, false, 12, 36, 8 + 36 * (13 + 4 + 640 + 4) + 1},
      {PrinterType::EpsMx, false, 3, 41, 8 + 41 * (10 + 4 + 720 + 4) + 1},
      // EPS24 draft: 6 inches at 1440/23 dpi = 375.65 dot rows, 47 passes.
      {PrinterType::Eps24, false, 9, 47, 8 + 47 * 649 + 1},
      {PrinterType::Eps24, false, 3, 47, 8 + 47 * 729 + 1},
      // EPS24 high: 90 dpi wide, 4320/23 high, 24 pins, 3 bytes a column, 5 blanks.
      {PrinterType::Eps24, true, 12, 42, 8 + 42 * (5 + 5 + 3 * 640 + 4) + 1},
      {PrinterType::Eps24, true, 3, 47, 8 + 47 * (5 + 5 + 3 * 720 + 4) + 1},
      // HPLJ: reset, margin, R300, per row R100 + a rows + R300 + b rows, end, form feed.
      {PrinterType::Hplj, false, 12, 0, 2 + 8 + 23 + 480 * (23 + 86 + 23) + 4 + 1},
      {PrinterType::Hplj, false, 9, 0, 2 + 8 + 23 + 350 * (23 + 86 + 23 + 247) + 4 + 1},
      {PrinterType::Hplj, false, 2, 0, 2 + 8 + 23 + 200 * (23 + 2 * 86 + 23 + 247) + 4 + 1},
      {PrinterType::Hplj, false, 3, 0, 2 + 8 + 23 + 348 * (23 + 23 + 3 * 187) + 4 + 1},
      // HPDJ: a blank row is 11 bytes (13 in mode 3), sent round((H-1) f + 1) + 1 times.
      {PrinterType::Hpdj, false, 12, 0, 33 + 1439 * 11 + 5},
      {PrinterType::Hpdj, false, 9, 0, 33 + 1438 * 11 + 5},
      {PrinterType::Hpdj, false, 2, 0, 33 + 1435 * 11 + 5},
      {PrinterType::Hpdj, false, 3, 0, 33 + 1617 * 13 + 5},
  };
  for (const SizeCase& c : cases) {
    const Page page(c.mode);
    const Bytes job = encodeGraphicsDump(page.raster(), c.type, c.high, true);
    EXPECT_EQ(dotMatrixPasses(c.mode, c.type, c.high), c.passes)
        << int(c.type) << " mode " << c.mode;
    EXPECT_EQ(job.size(), c.bytes) << int(c.type) << " mode " << c.mode;
    ASSERT_FALSE(job.empty());
    EXPECT_EQ(job.back(), 12) << "the form feed ends the page";
    const Bytes withoutEject = encodeGraphicsDump(page.raster(), c.type, c.high, false);
    EXPECT_EQ(withoutEject.size() + 1, job.size());
  }
}

TEST(GraphicsDump, EveryDotMatrixPassHasItsCommandAndLineFeed) {
  struct PassCase {
    PrinterType type;
    bool high;
    int mode;
    Bytes lead;      // margin and bit-image command
    Bytes lineFeed;  // ESC J n and CR
    int columnBytes;
  };
  const PassCase cases[] = {
      {PrinterType::Eps8, false, 9, {27, 42, 4, 128, 2}, {27, 74, 24, 13}, 1},
      {PrinterType::Eps8, false, 3, {27, 42, 6, 208, 2}, {27, 74, 24, 13}, 1},
      {PrinterType::EpsMx, false, 12, Bytes(13, ' '), {27, 74, 24, 13}, 1},
      {PrinterType::Eps24, false, 2, {27, 42, 4, 128, 2}, {27, 74, 23, 13}, 1},
      {PrinterType::Eps24,
       true,
       12,
       {' ', ' ', ' ', ' ', ' ', 27, 42, 38, 128, 2},
       {27, 74, 23, 13},
       3},
  };
  for (const PassCase& c : cases) {
    const Page page(c.mode);
    const Bytes job = encodeGraphicsDump(page.raster(), c.type, c.high, false);
    ASSERT_TRUE(startsWith(job, 0, kTopMargin));
    Bytes lead = c.lead;
    if (c.type == PrinterType::EpsMx) lead.insert(lead.end(), {27, 'L', 128, 2});
    const std::size_t passLength = lead.size() + std::size_t(c.columnBytes * page.width) + 4;
    const int passes = dotMatrixPasses(c.mode, c.type, c.high);
    ASSERT_EQ(job.size(), 8 + passes * passLength);
    for (int j = 0; j < passes; ++j) {
      const std::size_t at = 8 + std::size_t(j) * passLength;
      ASSERT_TRUE(startsWith(job, at, lead)) << "pass " << j;
      ASSERT_TRUE(startsWith(job, at + passLength - 4, c.lineFeed)) << "pass " << j;
    }
  }
}

// The column byte of a dot-matrix dump: pass j, screen column x, byte b of the column.
std::uint8_t columnByte(const Bytes& job, std::size_t lead, std::size_t passLength, int perColumn,
                        int j, int x, int b = 0) {
  return job.at(8 + std::size_t(j) * passLength + lead + std::size_t(x * perColumn + b));
}

TEST(GraphicsDump, MoreScreenRowsThanDotRowsStayInsideTheirPassAndAreOred) {
  // EPS8 in mode 12: 480 screen rows onto 432 dot rows (0.9 each).
  Page page(12);
  page.set(0, 0);      // round(0) would be pin 0: held at dot row 1
  page.set(2, 9);      // 8.1 -> dot row 8, the last pin of pass 0, not a pin 0 of pass 1
  page.set(5, 479);    // 431.1 -> dot row 431: pass 53, pin 7
  page.set(7, 20);     // 18 -> dot row 18 ...
  page.set(7, 21, 3);  // 18.9 -> dot row 19; and 19.8 (row 22) also meets dot row 20
  page.set(9, 21);
  page.set(9, 22);  // rows 21 and 22 fall on dot rows 19 and 20
  const Bytes job = encodeGraphicsDump(page.raster(), PrinterType::Eps8, false, false);
  const std::size_t passLength = 5 + 640 + 4;
  EXPECT_EQ(columnByte(job, 5, passLength, 1, 0, 0), 0x80);
  EXPECT_EQ(columnByte(job, 5, passLength, 1, 0, 2), 0x01);
  EXPECT_EQ(columnByte(job, 5, passLength, 1, 1, 2), 0x00);
  EXPECT_EQ(columnByte(job, 5, passLength, 1, 53, 5), 0x02);
  EXPECT_EQ(columnByte(job, 5, passLength, 1, 2, 7), 0x40 | 0x20) << "dot rows 18 and 19";
  EXPECT_EQ(columnByte(job, 5, passLength, 1, 2, 9), 0x20 | 0x10) << "dot rows 19 and 20";
  for (int x : {1, 3, 4, 6, 8}) EXPECT_EQ(columnByte(job, 5, passLength, 1, 0, x), 0) << x;

  // Two screen rows that round to one dot row are ORed: rows 4 (3.6) and 5 (4.5 -> 4).
  Page ored(12);
  ored.set(11, 4);
  ored.set(12, 5);
  const Bytes both = encodeGraphicsDump(ored.raster(), PrinterType::Eps8, false, false);
  EXPECT_EQ(columnByte(both, 5, passLength, 1, 0, 11), 0x10);
  EXPECT_EQ(columnByte(both, 5, passLength, 1, 0, 12), 0x10);
}

TEST(GraphicsDump, FewerScreenRowsThanDotRowsRepeatRowsAndThinLines) {
  // EPS8 in mode 2: dot row k shows screen row round((k - 1) x 200 / 432); screen row 0
  // is dot row 1, screen row 10 falls on dot rows 22 and 23 (pass 2, pins 6 and 7).
  Page page(2);
  page.set(1, 0);
  page.set(3, 10);  // a one-pixel line: printed once
  page.set(4, 10);
  page.set(4, 11);   // two rows high: both dot rows of row 10 print
  page.set(6, 199);  // the last row falls on dot rows 430 and 431 (pass 53, pins 6, 7)
  const Bytes job = encodeGraphicsDump(page.raster(), PrinterType::Eps8, false, false);
  const std::size_t passLength = 5 + 640 + 4;
  EXPECT_EQ(columnByte(job, 5, passLength, 1, 0, 1), 0x80) << "the top row is printed";
  EXPECT_EQ(columnByte(job, 5, passLength, 1, 2, 3), 0x04);
  EXPECT_EQ(columnByte(job, 5, passLength, 1, 2, 4), 0x04 | 0x02 | 0x01) << "rows 10, 10, 11";
  EXPECT_EQ(columnByte(job, 5, passLength, 1, 53, 6), 0x04) << "dot row 430; 431 is thinned";
  EXPECT_EQ(columnByte(job, 5, passLength, 1, 53, 7), 0x00);

  // EPS24 high in mode 12: 3 bytes a column, the top pin in the first byte's high bit.
  Page high(12);
  high.set(0, 0);   // dot rows 1 and 2: printed on pin 1
  high.set(1, 20);  // dot rows 42 and 43 (pass 1, pins 18, 19): printed on pin 18
  const Bytes hi = encodeGraphicsDump(high.raster(), PrinterType::Eps24, true, false);
  const std::size_t hiPass = 10 + 3 * 640 + 4;
  EXPECT_EQ(columnByte(hi, 10, hiPass, 3, 0, 0, 0), 0x80);
  EXPECT_EQ(columnByte(hi, 10, hiPass, 3, 0, 0, 1), 0x00);
  EXPECT_EQ(columnByte(hi, 10, hiPass, 3, 1, 1, 2), 0x40);
  EXPECT_EQ(columnByte(hi, 10, hiPass, 3, 1, 1, 0), 0x00);
}

TEST(GraphicsDump, LaserJetRowsAtOneHundredAndThreeHundredDotsPerInch) {
  const std::string esc(1, '\x1b');
  const std::string r100 = esc + "*rB" + esc + "*t100R" + esc + "*p240X" + esc + "*r1A";
  const std::string r300 = esc + "*rB" + esc + "*t300R" + esc + "*p240X" + esc + "*r1A";
  Page page(9);
  page.set(0, 0);
  page.set(9, 0, 1);
  const Bytes job = encodeGraphicsDump(page.raster(), PrinterType::Hplj, false, true);
  Bytes expected = bytesOf(esc + "E\r\n\r\n\r\n\r\n" + r300 + r100 + esc + "*b80W");
  Bytes row(80, 0);
  row[0] = 0x80;
  row[1] = 0x40;
  expected.insert(expected.end(), row.begin(), row.end());
  const Bytes wide = bytesOf(r300 + esc + "*b240W");
  expected.insert(expected.end(), wide.begin(), wide.end());
  Bytes tripled(240, 0);
  tripled[0] = 0xE0;  // pixel 0 as three dots
  tripled[3] = 0x1C;  // pixel 9 as dots 27..29
  expected.insert(expected.end(), tripled.begin(), tripled.end());
  ASSERT_TRUE(startsWith(job, 0, expected));
  const Bytes end = bytesOf(esc + "*rB\f");
  EXPECT_TRUE(startsWith(job, job.size() - end.size(), end));

  // Mode 3 has no 100-dpi rows and puts the image at 120 dots, mode 12 no 300-dpi rows.
  const Bytes hercules = encodeGraphicsDump(Page(3).raster(), PrinterType::Hplj, false, false);
  const std::string r100at120 = esc + "*rB" + esc + "*t100R" + esc + "*p120X" + esc + "*r1A";
  const std::string r300at120 = esc + "*rB" + esc + "*t300R" + esc + "*p120X" + esc + "*r1A";
  EXPECT_TRUE(
      startsWith(hercules, 10, bytesOf(r300at120 + r100at120 + r300at120 + esc + "*b180W")));
  const Bytes vga = encodeGraphicsDump(Page(12).raster(), PrinterType::Hplj, false, false);
  EXPECT_TRUE(startsWith(vga, 10 + 23 + 23 + 86, bytesOf(r300 + r100)));
}

TEST(GraphicsDump, DeskJetRowsArePackBitsCompressed) {
  const std::string esc(1, '\x1b');
  Page page(12);
  for (int x = 0; x < 8; ++x) page.set(x, 0);
  const Bytes job = encodeGraphicsDump(page.raster(), PrinterType::Hpdj, false, true);
  const std::string r300 = esc + "*rB" + esc + "*t300R" + esc + "*p240X" + esc + "*r1A";
  ASSERT_TRUE(startsWith(job, 0, bytesOf(esc + "E\r\n\r\n\r\n\r\n" + r300)));
  // Row 0: 24 dots on (3 bytes 0xFF as a literal), then 237 zeros (128 + 109); twice.
  const Bytes first = {27, '*', 'b', '2', 'm', '8', 'W', 2, 0xFF, 0xFF, 0xFF, 129, 0, 257 - 109, 0};
  ASSERT_TRUE(startsWith(job, 33, first));
  ASSERT_TRUE(startsWith(job, 33 + first.size(), first));
  // A blank row: zero runs only.
  const Bytes blank = {27, '*', 'b', '2', 'm', '4', 'W', 129, 0, 145, 0};
  EXPECT_TRUE(startsWith(job, 33 + 2 * first.size(), blank));
  EXPECT_EQ(job.size(), 33 + 2 * first.size() + 1437 * blank.size() + 5);
}

// PackBits as any reader decodes it: n < 128 copies n + 1 bytes, n > 128 repeats the
// next byte 257 - n times, 128 does nothing.
Bytes unpack(const Bytes& packed) {
  Bytes out;
  for (std::size_t i = 0; i < packed.size();) {
    const int n = packed[i++];
    if (n < 128) {
      for (int k = 0; k <= n && i < packed.size(); ++k) out.push_back(packed[i++]);
    } else if (n > 128 && i < packed.size()) {
      out.insert(out.end(), std::size_t(257 - n), packed[i++]);
    }
  }
  return out;
}

TEST(GraphicsDump, PackBitsRoundTripsAndKeepsItsRunLimits) {
  std::vector<Bytes> cases;
  cases.push_back({});
  cases.push_back({0});
  cases.push_back({0, 0});
  cases.push_back(Bytes(128, 0));
  cases.push_back(Bytes(129, 0));
  cases.push_back(Bytes(300, 0));
  cases.push_back(Bytes(128, 7));
  cases.push_back(Bytes(300, 0xA5));
  Bytes mixed;
  for (int i = 0; i < 1000; ++i)
    mixed.push_back(static_cast<std::uint8_t>((i * 37) % 7 == 0 ? 0 : i * 13));
  cases.push_back(mixed);
  Bytes runs = {1, 0, 2, 0, 0, 3};
  runs.insert(runs.end(), 200, 0);
  runs.push_back(9);
  cases.push_back(runs);
  for (const Bytes& data : cases) {
    const Bytes packed = packBits(data);
    EXPECT_EQ(unpack(packed), data) << data.size();
    for (std::size_t i = 0; i < packed.size();) {
      const int n = packed[i];
      ASSERT_NE(n, 128);
      if (n < 128) {
        // Only a literal of one byte may hold a zero (a single zero); longer ones never.
        if (n > 0) {
          for (std::size_t k = 1; k <= std::size_t(n) + 1; ++k) ASSERT_NE(packed[i + k], 0);
        }
        i += std::size_t(n) + 2;
      } else {
        EXPECT_EQ(packed[i + 1], 0) << "only zeros repeat";
        i += 2;
      }
    }
  }
  EXPECT_EQ(packBits(Bytes(300, 0)), (Bytes{129, 0, 129, 0, 213, 0}));
  EXPECT_EQ(packBits(Bytes(129, 0)), (Bytes{129, 0, 0, 0}));
  EXPECT_EQ(packBits({5, 0, 6}), (Bytes{0, 5, 0, 0, 0, 6}));
  Bytes literal(130, 1);
  Bytes expected = {127};
  expected.insert(expected.end(), 128, 1);
  expected.insert(expected.end(), {1, 1, 1});
  EXPECT_EQ(packBits(literal), expected);
}

TEST(GraphicsDump, ReadsTheVisiblePageOfTheGraphicsSurface) {
  platform::Graphics graphics({2, 3, 9, 12});
  EXPECT_TRUE(dumpScreen(graphics, PrinterType::Eps8, false, true).empty()) << "text mode";
  ASSERT_TRUE(graphics.setMode(9));
  graphics.setDrawingPage(1);
  graphics.pset(0, 0, 14);
  const std::size_t passLength = 5 + 640 + 4;
  Bytes job = dumpScreen(graphics, PrinterType::Eps8, false, true);
  EXPECT_EQ(columnByte(job, 5, passLength, 1, 0, 0), 0) << "page 1 is not shown";
  graphics.setVisiblePage(1);
  job = dumpScreen(graphics, PrinterType::Eps8, false, true);
  EXPECT_EQ(columnByte(job, 5, passLength, 1, 0, 0), 0x80);
  EXPECT_EQ(printerTypeNamed("EPS24"), PrinterType::Eps24);
  EXPECT_EQ(printerTypeNamed("HPDJ"), PrinterType::Hpdj);
  EXPECT_EQ(printerTypeNamed("HPLJ"), PrinterType::Hplj);
  EXPECT_EQ(printerTypeNamed("EPSMX"), PrinterType::EpsMx);
  EXPECT_EQ(printerTypeNamed("anything"), PrinterType::Eps8);
}

}  // namespace
}  // namespace tarvo::report
