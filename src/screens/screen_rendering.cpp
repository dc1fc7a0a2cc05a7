/*
 * Converts text cells and graphics pages to 32-bit pixels, fits images into a window, and turns
 * text cells into terminal escape sequences. The pixel, geometry and attribute functions keep no
 * state between calls. TerminalPainter does: it remembers the cells and cursor it last sent and
 * emits the differences. Its memory must match the real terminal, so invalidate has to be called
 * when something else has disturbed the display.
 */
#include "screens/screen_rendering.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/cp437.h"

namespace tarvo::platform {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

// The mask keeps the palette index within 0 to 15.
std::uint32_t opaque(int colour) { return kOpaque | kVgaPalette[colour & 15]; }

constexpr int kGlyphWidth = 8;

// DOS colour order (black, blue, green, cyan, red, magenta, brown, grey) to ANSI order
// (black, red, green, yellow, blue, magenta, cyan, white).
constexpr std::array<int, 8> kDosToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

std::string cursorTo(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace

void renderTextScreen(const TextScreen& screen, const BitmapFont& font, bool blinkOn,
                      PixelImage& image) {
  const int cellHeight = font.height;
  image.width = kScreenColumns * kGlyphWidth;
  image.height = screen.rows() * cellHeight;
  // The cast comes first so that the product is computed as size_t. A 16-pixel font and 25 rows
  // give 640 x 400 pixels.
  image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, opaque(0));
  if (cellHeight <= 0) return;
  const bool showCursor = screen.cursorVisible();
  for (int row = 1; row <= screen.rows(); ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const ScreenCell cell = screen.cell(row, column);
      // Attribute 0x9E splits into foreground 14, background 1 and the blink bit.
      const std::uint32_t foreground = opaque(cell.attribute & 15);
      const std::uint32_t background = opaque((cell.attribute >> 4) & 7);
      const bool blinking = (cell.attribute & 0x80) != 0;
      const bool drawGlyph = !blinking || blinkOn;
      const bool cursorHere =
          showCursor && row == screen.cursorRow() && column == screen.cursorColumn();
      const std::uint8_t* glyph = font.glyph(cell.character);
      for (int y = 0; y < cellHeight; ++y) {
        // The underline does not depend on drawGlyph, so the cursor stays visible while a blinking
        // character is off.
        const bool underline = cursorHere && y >= cellHeight - 2;
        const std::uint8_t bits = drawGlyph ? glyph[y] : 0;
        // For row 2, column 3, y = 5 and height 16 the offset is (16 + 5) * 640 + 16 = 13456.
        std::uint32_t* out = image.pixels.data() +
                             static_cast<std::size_t>((row - 1) * cellHeight + y) * image.width +
                             (column - 1) * kGlyphWidth;
        for (int x = 0; x < kGlyphWidth; ++x) {
          // Bit 7 of a glyph byte is its leftmost pixel.
          const bool on = underline || (bits & (0x80 >> x)) != 0;
          out[x] = on ? foreground : background;
        }
      }
    }
  }
}

void renderGraphicsPage(const Graphics& graphics, PixelImage& image) {
  if (graphics.mode() == 0 || graphics.width() <= 0) {
    image = PixelImage{};
    return;
  }
  image.width = graphics.width();
  image.height = graphics.height();
  const std::vector<std::uint8_t>& page = graphics.page(graphics.visiblePage());
  std::array<std::uint32_t, 16> palette{};
  for (int colour = 0; colour < 16; ++colour) palette[colour] = opaque(colour);
  palette[0] = opaque(graphics.backgroundColour());
  // The page holds one byte per pixel, so the pixel count follows the page itself.
  image.pixels.resize(page.size());
  std::transform(page.begin(), page.end(), image.pixels.begin(),
                 [&](std::uint8_t colour) { return palette[colour & 15]; });
}

DisplayRect fitDisplay(int outputWidth, int outputHeight, int areaWidth, int areaHeight) {
  DisplayRect rect;
  if (outputWidth <= 0 || outputHeight <= 0 || areaWidth <= 0 || areaHeight <= 0) return rect;
  // The smaller ratio wins so that both sides fit: 640 x 480 in 1920 x 1080 has ratios 3 and 2.25,
  // giving 1440 x 1080 at x = 240.
  const double scale = std::min(static_cast<double>(outputWidth) / areaWidth,
                                static_cast<double>(outputHeight) / areaHeight);
  rect.width = std::min(outputWidth, static_cast<int>(std::lround(areaWidth * scale)));
  rect.height = std::min(outputHeight, static_cast<int>(std::lround(areaHeight * scale)));
  rect.x = (outputWidth - rect.width) / 2;
  rect.y = (outputHeight - rect.height) / 2;
  return rect;
}

DisplayRect shownArea(int outputWidth, int outputHeight, int imageWidth) {
  // The image height plays no part: widths 640 and 320 become 640 x 480 and 320 x 240, which fit
  // to the same rectangle.
  return fitDisplay(outputWidth, outputHeight, imageWidth, imageWidth * 3 / 4);
}

int windowStartScale(int usableWidth, int usableHeight, int frameAllowance) {
  int scale = 1;
  // Tests the next scale before taking it. With 1920 x 1080 usable and an allowance of 40, scale 2
  // needs 1000 rows and fits, while 3 needs 1480 and does not.
  while (640 * (scale + 1) <= usableWidth && 480 * (scale + 1) + frameAllowance <= usableHeight) {
    ++scale;
  }
  return scale;
}

std::string ansiAttribute(std::uint8_t attribute) {
  const int foreground = attribute & 15;
  const int background = (attribute >> 4) & 7;
  // Colours 8 to 15 use the bright codes from 90. Attribute 0x1E gives 90 + 3 = 93 on 40 + 4 = 44.
  const int foregroundCode = (foreground >= 8 ? 90 : 30) + kDosToAnsi[foreground & 7];
  const int backgroundCode = 40 + kDosToAnsi[background];
  // The leading 0 clears the previous attribute, so an earlier blink does not carry over.
  std::string sgr = "\x1b[0;";
  if (attribute & 0x80) sgr += "5;";
  sgr += std::to_string(foregroundCode) + ";" + std::to_string(backgroundCode) + "m";
  return sgr;
}

void TerminalPainter::invalidate() { valid_ = false; }

std::string TerminalPainter::paint(const TextScreen& screen, int terminalRows) {
  const int rows = terminalRows > 0 ? std::min(screen.rows(), terminalRows) : screen.rows();
  std::string out;
  // shown_ is sized for shownRows_ rows, so a different row count also forces a full paint.
  const bool full = !valid_ || rows != shownRows_;
  if (full) {
    shown_.assign(static_cast<std::size_t>(rows) * kScreenColumns, ScreenCell{});
    shownRows_ = rows;
    // Reset colours first so the cleared area outside the 80 x 25 screen is the
    // terminal's own colour.
    out += "\x1b[0m\x1b[2J";
  }

  int attribute = -1;  // the attribute selected on the terminal; -1 unknown
  int atRow = 0;       // where the terminal's cursor is; 0 unknown
  int atColumn = 0;
  bool painted = false;
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const ScreenCell cell = screen.cell(row, column);
      ScreenCell& shown = shown_[static_cast<std::size_t>(row - 1) * kScreenColumns + column - 1];
      // On a full paint shown_ holds default cells that may equal the screen's, so the comparison
      // must not skip them.
      if (!full && cell.character == shown.character && cell.attribute == shown.attribute) {
        continue;
      }
      if (!painted && cursorShown_) out += "\x1b[?25l";  // no cursor flying over the paint
      painted = true;
      // A move is sent just where a run starts: changes in columns 5, 6 and 9 of a row need moves
      // to 5 and 9.
      if (atRow != row || atColumn != column) out += cursorTo(row, column);
      if (attribute != cell.attribute) {
        out += ansiAttribute(cell.attribute);
        attribute = cell.attribute;
      }
      out += cp437ToUtf8(cell.character);
      shown = cell;
      atRow = row;
      // Autowrap is off: after the last column the cursor stays where it is.
      atColumn = column < kScreenColumns ? column + 1 : 0;
    }
  }
  valid_ = true;
  if (painted) cursorShown_ = false;

  const bool visible = screen.cursorVisible() && screen.cursorRow() <= rows;
  if (visible) {
    // Painting moves the terminal's cursor, so it is placed again even when its position in the
    // model is unchanged.
    if (painted || !cursorShown_ || cursorRow_ != screen.cursorRow() ||
        cursorColumn_ != screen.cursorColumn()) {
      out += cursorTo(screen.cursorRow(), screen.cursorColumn());
      out += "\x1b[?25h";
    }
    cursorRow_ = screen.cursorRow();
    cursorColumn_ = screen.cursorColumn();
    cursorShown_ = true;
  } else if (cursorShown_ || full) {
    // A full paint sends this even if the cursor is recorded as hidden, since the terminal's state
    // may be unknown.
    out += "\x1b[?25l";
    cursorShown_ = false;
  }
  return out;
}

}  // namespace tarvo::platform
