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
  int height = 0;                  // rows per glyph; glyphs are 8 pixels wide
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

// A font of another code page with the Unicode character of each of its codes.
struct GlyphSource {
  const BitmapFont* font = nullptr;
  char32_t (*character)(std::uint8_t code) = nullptr;
};

struct ComposedFont {
  BitmapFont font;
  std::array<bool, 256> shrunk{};  // codes no source font has: the 16-row glyph resampled
};

// A code page 437 font of `height` rows: each code takes the glyph of the first source
// font that has its character; only codes no source has are resampled from `full`.
ComposedFont composeCodePage437(const std::vector<GlyphSource>& sources, const BitmapFont& full,
                                int height);

// Loads the set from a font directory (default /usr/share/consolefonts): the 8x16 font
// (its index is the code page 437 code), and the 14- and 8-row fonts composed from the
// cp865 and cp850 fonts of those heights. On failure, `error` says which file is missing
// and which package installs it.
std::optional<FontSet> loadFontSet(std::string& error,
                                   const std::string& directory = "/usr/share/consolefonts");

}  // namespace tarvo::platform
