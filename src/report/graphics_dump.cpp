#include "report/graphics_dump.h"

#include <algorithm>
#include <cmath>

namespace tarvo::report {

namespace {

constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kFormFeed = 12;
constexpr int kTopMarginLines = 4;

// What each graphics mode needs for the dump.
struct ModeConstants {
  int dotsPerInch = 80;          // horizontal dots per inch of the Epson bit-image mode
  int bitImageMode = 4;          // m of ESC "*" m
  int marginBlanks = 13;         // left margin of "EPSMX"
  int rows100 = 1;               // "HPLJ" rows at 100 dpi per screen row
  int rows300 = 1;               // "HPLJ" rows at 300 dpi per screen row
  int repeat300 = 3;             // horizontal repetition at 300 dpi
  const char* position = "240";  // horizontal position of the page printers, dots
};

bool modeConstants(int mode, ModeConstants& constants) {
  switch (mode) {
    case 2: constants = {80, 4, 13, 2, 1, 3, "240"}; return true;
    case 3: constants = {90, 6, 10, 0, 3, 2, "120"}; return true;
    case 9: constants = {80, 4, 13, 1, 1, 3, "240"}; return true;
    case 12: constants = {80, 4, 13, 1, 0, 3, "240"}; return true;
    default: return false;
  }
}

// A dot-matrix printer as the dump drives it.
struct DotMatrix {
  int pins = 8;
  double verticalDpi = 72;
  std::uint8_t lineFeed = 24;  // n of ESC "J" n after a pass
  int horizontalDpi = 80;
  int marginBlanks = 0;         // blanks before each pass
  bool doubleDensityL = false;  // ESC "L" n1 n2 instead of ESC "*" m n1 n2
  int bitImageMode = 4;
};

DotMatrix dotMatrixFor(PrinterType type, bool highResolution, const ModeConstants& mode) {
  DotMatrix p;
  p.bitImageMode = mode.bitImageMode;
  p.horizontalDpi = mode.dotsPerInch;
  switch (type) {
    case PrinterType::EpsMx:
      p.horizontalDpi = 120;
      p.marginBlanks = mode.marginBlanks;
      p.doubleDensityL = true;
      break;
    case PrinterType::Eps24:
      p.lineFeed = 23;
      if (highResolution) {
        p.pins = 24;
        p.verticalDpi = 4320.0 / 23.0;
        p.horizontalDpi = 90;
        p.marginBlanks = 5;
        p.bitImageMode = 38;
      } else {
        p.verticalDpi = 1440.0 / 23.0;
      }
      break;
    default: break;
  }
  return p;
}

bool isPagePrinter(PrinterType type) {
  return type == PrinterType::Hplj || type == PrinterType::Hpdj;
}

void append(std::vector<std::uint8_t>& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
}

void append(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

std::string escape(const std::string& rest) {
  return std::string(1, static_cast<char>(kEsc)) + rest;
}

void topMargin(std::vector<std::uint8_t>& out) {
  for (int i = 0; i < kTopMarginLines; ++i) append(out, "\r\n");
}

bool pixelOn(const RasterPage& page, int x, int y) {
  return (*page.pixels)[static_cast<std::size_t>(y) * static_cast<std::size_t>(page.width) +
                        static_cast<std::size_t>(x)] != 0;
}

// One screen row as W booleans; rows outside the page are blank.
std::vector<std::uint8_t> screenRow(const RasterPage& page, int y) {
  std::vector<std::uint8_t> row(static_cast<std::size_t>(page.width), 0);
  if (y < 0 || y >= page.height) return row;
  for (int x = 0; x < page.width; ++x)
    row[static_cast<std::size_t>(x)] = pixelOn(page, x, y) ? 1 : 0;
  return row;
}

// Pixels (booleans) as bytes, most significant bit first, every pixel `repeat` times.
std::vector<std::uint8_t> packedRow(const std::vector<std::uint8_t>& pixels, int repeat) {
  const std::size_t bits = pixels.size() * static_cast<std::size_t>(repeat);
  std::vector<std::uint8_t> bytes((bits + 7) / 8, 0);
  std::size_t bit = 0;
  for (std::uint8_t on : pixels) {
    for (int i = 0; i < repeat; ++i, ++bit) {
      if (on) bytes[bit / 8] = static_cast<std::uint8_t>(bytes[bit / 8] | (0x80u >> (bit % 8)));
    }
  }
  return bytes;
}

long roundHalfEven(double x) { return static_cast<long>(std::nearbyint(x)); }

// Number of dot rows D of the printed image (its height times the vertical density).
double dotRowCount(const RasterPage& page, const DotMatrix& p) {
  const double widthInches = static_cast<double>(page.width) / p.horizontalDpi;
  return 0.75 * widthInches * p.verticalDpi;
}

int passCount(double dotRows, int pins) {
  return static_cast<int>(roundHalfEven(dotRows / pins + 0.49999));
}

// The pixels of every dot row 1..passes x pins (element k - 1 for dot row k).
// Fewer screen rows than dot rows: dot row k shows screen row round((k - 1) H / D), so
// the top screen row is printed as in the other case; a screen
// row repeated on the next dot row is thinned there by ANDing it with the screen row
// below, so a one-pixel line stays one dot thick while filled areas stay filled.
// More screen rows than dot rows: screen row r goes to dot row round(r D / H), held in
// 1..ceil(D), and the screen rows that meet on one dot row are ORed.
std::vector<std::vector<std::uint8_t>> dotRows(const RasterPage& page, double d, int total) {
  const auto width = static_cast<std::size_t>(page.width);
  std::vector<std::vector<std::uint8_t>> rows(static_cast<std::size_t>(total),
                                              std::vector<std::uint8_t>(width, 0));
  const double h = page.height;
  if (h <= d) {
    long previous = -1;
    for (int k = 1; k <= total; ++k) {
      const long s = roundHalfEven((k - 1) * h / d);
      if (s >= page.height) {
        previous = -1;
        continue;
      }
      std::vector<std::uint8_t> row = screenRow(page, static_cast<int>(s));
      if (s == previous) {
        const std::vector<std::uint8_t> below = screenRow(page, static_cast<int>(s) + 1);
        for (std::size_t x = 0; x < width; ++x) row[x] = row[x] & below[x];
      }
      rows[static_cast<std::size_t>(k - 1)] = std::move(row);
      previous = s;
    }
    return rows;
  }
  const long last = std::min<long>(static_cast<long>(std::ceil(d)), total);
  for (int r = 0; r < page.height; ++r) {
    const long k = std::clamp<long>(roundHalfEven(r * d / h), 1, last);
    std::vector<std::uint8_t>& target = rows[static_cast<std::size_t>(k - 1)];
    for (int x = 0; x < page.width; ++x) {
      if (pixelOn(page, x, r)) target[static_cast<std::size_t>(x)] = 1;
    }
  }
  return rows;
}

void dotMatrixImage(std::vector<std::uint8_t>& out, const RasterPage& page, const DotMatrix& p) {
  const double d = dotRowCount(page, p);
  const int passes = passCount(d, p.pins);
  const std::vector<std::vector<std::uint8_t>> rows = dotRows(page, d, passes * p.pins);
  const auto n1 = static_cast<std::uint8_t>(page.width & 0xFF);
  const auto n2 = static_cast<std::uint8_t>((page.width >> 8) & 0xFF);
  const int bytesPerColumn = p.pins / 8;
  for (int j = 0; j < passes; ++j) {
    std::vector<std::uint8_t> pass(static_cast<std::size_t>(p.marginBlanks), ' ');
    if (p.doubleDensityL) {
      pass.insert(pass.end(), {kEsc, 'L', n1, n2});
    } else {
      pass.insert(pass.end(), {kEsc, '*', static_cast<std::uint8_t>(p.bitImageMode), n1, n2});
    }
    for (int x = 0; x < page.width; ++x) {
      for (int b = 0; b < bytesPerColumn; ++b) {
        std::uint8_t column = 0;
        for (int bit = 0; bit < 8; ++bit) {
          const auto& row = rows[static_cast<std::size_t>(j * p.pins + b * 8 + bit)];
          if (row[static_cast<std::size_t>(x)])
            column = static_cast<std::uint8_t>(column | (0x80u >> bit));
        }
        pass.push_back(column);
      }
    }
    pass.insert(pass.end(), {kEsc, 'J', p.lineFeed, '\r'});
    append(out, pass);
  }
}

std::string rasterSetUp(const char* resolution, const ModeConstants& mode) {
  return escape("*rB") + escape("*t" + std::string(resolution) + "R") +
         escape("*p" + std::string(mode.position) + "X") + escape("*r1A");
}

std::string rowTransfer(std::size_t bytes) { return escape("*b" + std::to_string(bytes) + "W"); }

void laserJetImage(std::vector<std::uint8_t>& out, const RasterPage& page,
                   const ModeConstants& mode) {
  const std::string r100 = rasterSetUp("100", mode);
  const std::string r300 = rasterSetUp("300", mode);
  append(out, r300);
  for (int y = 0; y < page.height; ++y) {
    const std::vector<std::uint8_t> pixels = screenRow(page, y);
    const std::vector<std::uint8_t> plain = packedRow(pixels, 1);
    const std::vector<std::uint8_t> wide = packedRow(pixels, mode.repeat300);
    std::vector<std::uint8_t> block;
    append(block, r100);
    for (int i = 0; i < mode.rows100; ++i) {
      append(block, rowTransfer(plain.size()));
      append(block, plain);
    }
    append(block, r300);
    for (int i = 0; i < mode.rows300; ++i) {
      append(block, rowTransfer(wide.size()));
      append(block, wide);
    }
    append(out, block);
  }
}

void deskJetImage(std::vector<std::uint8_t>& out, const RasterPage& page,
                  const ModeConstants& mode) {
  append(out, rasterSetUp("300", mode));
  const int repeat = std::max(1, (300 * 8) / page.width);
  const long printedRows = roundHalfEven(page.width * repeat * 0.75);
  const double perScreenRow = static_cast<double>(printedRows) / page.height;
  long count = 0;
  for (int m = 0; m < page.height; ++m) {
    const std::vector<std::uint8_t> data = packBits(packedRow(screenRow(page, m), repeat));
    std::vector<std::uint8_t> block;
    append(block, escape("*b2m" + std::to_string(data.size()) + "W"));
    append(block, data);
    std::vector<std::uint8_t> rows;
    for (const long limit = roundHalfEven(m * perScreenRow + 1); count <= limit; ++count) {
      append(rows, block);
    }
    append(out, rows);
  }
}

}  // namespace

PrinterType printerTypeNamed(const std::string& name) {
  if (name == "EPS24") return PrinterType::Eps24;
  if (name == "HPLJ") return PrinterType::Hplj;
  if (name == "EPSMX") return PrinterType::EpsMx;
  if (name == "HPDJ") return PrinterType::Hpdj;
  return PrinterType::Eps8;
}

int dotMatrixPasses(int mode, PrinterType type, bool highResolution) {
  ModeConstants constants;
  if (isPagePrinter(type) || !modeConstants(mode, constants)) return 0;
  const platform::ModeSize size = platform::modeSize(mode);
  const DotMatrix p = dotMatrixFor(type, highResolution, constants);
  const RasterPage page{mode, size.width, size.height, nullptr};
  return passCount(dotRowCount(page, p), p.pins);
}

std::vector<std::uint8_t> encodeGraphicsDump(const RasterPage& page, PrinterType type,
                                             bool highResolution, bool eject) {
  ModeConstants mode;
  if (!modeConstants(page.mode, mode) || page.pixels == nullptr || page.width <= 0 ||
      page.height <= 0 ||
      page.pixels->size() <
          static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height)) {
    return {};
  }
  std::vector<std::uint8_t> out;
  if (isPagePrinter(type)) {
    append(out, escape("E"));
    topMargin(out);
    if (type == PrinterType::Hplj) {
      laserJetImage(out, page, mode);
    } else {
      deskJetImage(out, page, mode);
    }
    append(out, escape("*rB"));
  } else {
    topMargin(out);
    dotMatrixImage(out, page, dotMatrixFor(type, highResolution, mode));
  }
  if (eject) out.push_back(kFormFeed);
  return out;
}

std::vector<std::uint8_t> dumpScreen(const platform::Graphics& graphics, PrinterType type,
                                     bool highResolution, bool eject) {
  if (graphics.mode() == 0) return {};
  const RasterPage page{graphics.mode(), graphics.width(), graphics.height(),
                        &graphics.page(graphics.visiblePage())};
  return encodeGraphicsDump(page, type, highResolution, eject);
}

std::vector<std::uint8_t> packBits(const std::vector<std::uint8_t>& data) {
  constexpr std::size_t kLongestRun = 128;
  std::vector<std::uint8_t> out;
  std::size_t i = 0;
  while (i < data.size()) {
    std::size_t end = i;
    if (data[i] == 0) {
      while (end < data.size() && data[end] == 0) ++end;
      for (std::size_t left = end - i; left > 0;) {
        const std::size_t k = std::min(left, kLongestRun);
        if (k == 1) {
          out.insert(out.end(), {0, 0});
        } else {
          out.insert(out.end(), {static_cast<std::uint8_t>(257 - k), 0});
        }
        left -= k;
      }
    } else {
      while (end < data.size() && data[end] != 0 && end - i < kLongestRun) ++end;
      out.push_back(static_cast<std::uint8_t>(end - i - 1));
      out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(i),
                 data.begin() + static_cast<std::ptrdiff_t>(end));
    }
    i = end;
  }
  return out;
}

}  // namespace tarvo::report
