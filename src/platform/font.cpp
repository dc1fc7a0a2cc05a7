#include "platform/font.h"

#include <zlib.h>

#include <algorithm>

namespace tarvo::platform {

namespace {

constexpr int kGlyphCount = 256;
// Console fonts are a few kilobytes; anything much larger is not a font.
constexpr std::size_t kMaxFontFileBytes = 1 << 22;

// The whole file, decompressed when it is gzip data (gzread passes plain files through).
std::optional<std::vector<std::uint8_t>> readMaybeGzipped(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[8192];
  for (;;) {
    const int count = gzread(file, buffer, sizeof buffer);
    if (count < 0) {
      gzclose(file);
      return std::nullopt;
    }
    if (count == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + count);
    if (bytes.size() > kMaxFontFileBytes) {
      gzclose(file);
      return std::nullopt;
    }
  }
  if (gzclose(file) != Z_OK) return std::nullopt;
  return bytes;
}

std::uint32_t littleEndian32(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(bytes[offset]) |
         static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

// PSF1: magic 36 04, mode, bytes per glyph (= height); glyphs follow at offset 4.
std::optional<BitmapFont> decodePsf1(const std::vector<std::uint8_t>& bytes) {
  const int height = bytes[3];
  if (height <= 0) return std::nullopt;
  const std::size_t size = static_cast<std::size_t>(kGlyphCount) * height;
  if (bytes.size() < 4 + size) return std::nullopt;
  BitmapFont font;
  font.height = height;
  font.rows.assign(bytes.begin() + 4, bytes.begin() + 4 + static_cast<std::ptrdiff_t>(size));
  return font;
}

// PSF2: magic 72 b5 4a 86, then version, header size, flags, glyph count, bytes per
// glyph, height and width as 32-bit little-endian numbers. Rows are (width + 7) / 8 bytes;
// the leftmost 8 pixels are kept.
std::optional<BitmapFont> decodePsf2(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 32) return std::nullopt;
  const std::uint32_t headerSize = littleEndian32(bytes, 8);
  const std::uint32_t glyphCount = littleEndian32(bytes, 16);
  const std::uint32_t glyphBytes = littleEndian32(bytes, 20);
  const std::uint32_t height = littleEndian32(bytes, 24);
  const std::uint32_t width = littleEndian32(bytes, 28);
  if (glyphCount < kGlyphCount || height == 0 || height > 64 || width == 0 || width > 64) {
    return std::nullopt;
  }
  const std::uint32_t rowBytes = (width + 7) / 8;
  if (glyphBytes < rowBytes * height) return std::nullopt;
  const std::uint64_t end = static_cast<std::uint64_t>(headerSize) +
                            static_cast<std::uint64_t>(glyphBytes) * kGlyphCount;
  if (headerSize < 32 || end > bytes.size()) return std::nullopt;
  BitmapFont font;
  font.height = static_cast<int>(height);
  font.rows.reserve(static_cast<std::size_t>(kGlyphCount) * height);
  for (int glyph = 0; glyph < kGlyphCount; ++glyph) {
    const std::size_t start = headerSize + static_cast<std::size_t>(glyph) * glyphBytes;
    for (std::uint32_t row = 0; row < height; ++row) {
      font.rows.push_back(bytes[start + row * rowBytes]);
    }
  }
  return font;
}

// A glyph of `from` brought to `height` rows: each new row takes the source row at its
// centre, or, when that row is empty, the union of the rows it covers, so that thin
// horizontal strokes are not lost.
void resampleGlyph(const BitmapFont& from, std::uint8_t code, int height, std::uint8_t* out) {
  const std::uint8_t* glyph = from.glyph(code);
  for (int row = 0; row < height; ++row) {
    const int centre = std::min((2 * row + 1) * from.height / (2 * height), from.height - 1);
    std::uint8_t bits = glyph[centre];
    if (bits == 0) {
      const int first = row * from.height / height;
      const int last = std::max(first, (row + 1) * from.height / height - 1);
      for (int source = first; source <= last && source < from.height; ++source) {
        bits |= glyph[source];
      }
    }
    out[row] = bits;
  }
}

// Codes where the alt console fonts follow code page 437.
bool altFontMatches(int code) { return code < 128 || (code >= 176 && code <= 223); }

BitmapFont combine(const BitmapFont& alt, const BitmapFont& full) {
  BitmapFont font;
  font.height = alt.height;
  font.rows.resize(static_cast<std::size_t>(kGlyphCount) * alt.height);
  for (int code = 0; code < kGlyphCount; ++code) {
    std::uint8_t* out = font.rows.data() + static_cast<std::size_t>(code) * alt.height;
    if (altFontMatches(code)) {
      const std::uint8_t* glyph = alt.glyph(static_cast<std::uint8_t>(code));
      std::copy(glyph, glyph + alt.height, out);
    } else {
      resampleGlyph(full, static_cast<std::uint8_t>(code), alt.height, out);
    }
  }
  return font;
}

std::optional<BitmapFont> loadOne(const std::string& directory, const std::string& name,
                                  int height, std::string& error) {
  const std::string path = directory + "/" + name;
  std::optional<BitmapFont> font = readPsfFont(path);
  if (!font || font->height != height) {
    error = "The font file " + path +
            " is missing or unreadable; it is installed by the package console-data "
            "(apt-get install console-data).";
    return std::nullopt;
  }
  return font;
}

}  // namespace

const BitmapFont& FontSet::forHeight(int cellHeight) const {
  if (cellHeight >= 16) return font16;
  if (cellHeight >= 14) return font14;
  return font8;
}

std::optional<BitmapFont> readPsfFont(const std::string& path) {
  const std::optional<std::vector<std::uint8_t>> bytes = readMaybeGzipped(path);
  if (!bytes || bytes->size() < 4) return std::nullopt;
  const auto& b = *bytes;
  if (b[0] == 0x36 && b[1] == 0x04) return decodePsf1(b);
  if (b[0] == 0x72 && b[1] == 0xB5 && b[2] == 0x4A && b[3] == 0x86) return decodePsf2(b);
  return std::nullopt;
}

std::optional<FontSet> loadFontSet(std::string& error, const std::string& directory) {
  std::optional<BitmapFont> full = loadOne(directory, "default8x16.psf.gz", 16, error);
  if (!full) return std::nullopt;
  std::optional<BitmapFont> alt14 = loadOne(directory, "alt-8x14.psf.gz", 14, error);
  if (!alt14) return std::nullopt;
  std::optional<BitmapFont> alt8 = loadOne(directory, "alt-8x8.psf.gz", 8, error);
  if (!alt8) return std::nullopt;
  FontSet set;
  set.font14 = combine(*alt14, *full);
  set.font8 = combine(*alt8, *full);
  set.font16 = std::move(*full);
  error.clear();
  return set;
}

}  // namespace tarvo::platform
