#pragma once
// Code page 437 bitmap fonts, read at run time from the console fonts of Debian's
// console-data package.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvo::platform {

struct BitmapFont {
  int height = 0;  // rows per glyph; glyphs are 8 pixels wide
  std::vector<std::uint8_t> rows;  // 256 glyphs x height rows, bit 7 = leftmost pixel

  const std::uint8_t* glyph(std::uint8_t code) const { return rows.data() + code * height; }
};

// The fonts of the three cell heights: 16 (text screen, 480-line mode), 14 (350-line
// modes) and 8 (200-line mode).
struct FontSet {
  BitmapFont font16;
  BitmapFont font14;
  BitmapFont font8;
  const BitmapFont& forHeight(int cellHeight) const;
};

// Reads a PSF1/PSF2 font file, gzip-compressed or not. Empty on any failure.
std::optional<BitmapFont> readPsfFont(const std::string& path);

// Loads the set from a font directory (default /usr/share/consolefonts). The 14- and
// 8-row fonts take the alt-8x14/alt-8x8 glyphs where those follow code page 437 (codes
// 0-127 and 176-223) and the 8x16 glyph resampled elsewhere. On failure, `error` says
// which file is missing and which package installs it.
std::optional<FontSet> loadFontSet(std::string& error,
                                   const std::string& directory = "/usr/share/consolefonts");

}  // namespace tarvo::platform
