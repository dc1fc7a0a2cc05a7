#include "screens/font.h"

#include <zlib.h>

#include <algorithm>

#include "platform/cp437.h"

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
  const std::uint64_t end =
      static_cast<std::uint64_t>(headerSize) + static_cast<std::uint64_t>(glyphBytes) * kGlyphCount;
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

// The characters of the code-page fonts the 14- and 8-row sets are composed of: code page
// 865 differs from 437 in three codes; code page 850 in most of the upper half.
char32_t cp865Character(std::uint8_t code) {
  switch (code) {
    case 0x9B: return 0x00F8;
    case 0x9D: return 0x00D8;
    case 0xAF: return 0x00A4;
    default: return cp437ToUnicode(code);
  }
}

constexpr std::array<char32_t, 128> kCp850High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
    0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9,
    0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};

char32_t cp850Character(std::uint8_t code) {
  return code < 128 ? cp437ToUnicode(code) : kCp850High[code - 128];
}

// The code of a source font that shows a character: its own code when that shows the same
// character as in code page 437, else the first code that does.
std::optional<std::uint8_t> codeShowing(const GlyphSource& source, std::uint8_t cp437Code) {
  const char32_t character = cp437ToUnicode(cp437Code);
  if (source.character(cp437Code) == character) return cp437Code;
  for (int code = 0; code < kGlyphCount; ++code) {
    if (source.character(static_cast<std::uint8_t>(code)) == character) {
      return static_cast<std::uint8_t>(code);
    }
  }
  return std::nullopt;
}

std::optional<BitmapFont> loadOne(const std::string& directory, const std::string& name, int height,
                                  std::string& error);

// The 14- or 8-row set of code page 437 from the code-page fonts of that height (cp865,
// then cp850).
std::optional<ComposedFont> loadComposed(const std::string& directory, int height,
                                         const BitmapFont& full, std::string& error) {
  const std::string size = "8x" + std::to_string(height);
  std::optional<BitmapFont> cp865 = loadOne(directory, "cp865-" + size + ".psf.gz", height, error);
  if (!cp865) return std::nullopt;
  std::optional<BitmapFont> cp850 = loadOne(directory, "cp850-" + size + ".psf.gz", height, error);
  if (!cp850) return std::nullopt;
  return composeCodePage437({{&*cp865, cp865Character}, {&*cp850, cp850Character}}, full, height);
}

std::optional<BitmapFont> loadOne(const std::string& directory, const std::string& name, int height,
                                  std::string& error) {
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

ComposedFont composeCodePage437(const std::vector<GlyphSource>& sources, const BitmapFont& full,
                                int height) {
  ComposedFont composed;
  composed.font.height = height;
  composed.font.rows.resize(static_cast<std::size_t>(kGlyphCount) * height);
  for (int code = 0; code < kGlyphCount; ++code) {
    const auto cp437Code = static_cast<std::uint8_t>(code);
    std::uint8_t* out = composed.font.rows.data() + static_cast<std::size_t>(code) * height;
    composed.shrunk[cp437Code] = true;
    for (const GlyphSource& source : sources) {
      if (source.font == nullptr || source.font->height != height) continue;
      if (const std::optional<std::uint8_t> found = codeShowing(source, cp437Code)) {
        const std::uint8_t* glyph = source.font->glyph(*found);
        std::copy(glyph, glyph + height, out);
        composed.shrunk[cp437Code] = false;
        break;
      }
    }
    if (composed.shrunk[cp437Code]) resampleGlyph(full, cp437Code, height, out);
  }
  return composed;
}

std::optional<FontSet> loadFontSet(std::string& error, const std::string& directory) {
  std::optional<BitmapFont> full = loadOne(directory, "default8x16.psf.gz", 16, error);
  if (!full) return std::nullopt;
  std::optional<ComposedFont> font14 = loadComposed(directory, 14, *full, error);
  if (!font14) return std::nullopt;
  std::optional<ComposedFont> font8 = loadComposed(directory, 8, *full, error);
  if (!font8) return std::nullopt;
  FontSet set;
  set.font14 = std::move(font14->font);
  set.font8 = std::move(font8->font);
  set.font16 = std::move(*full);
  error.clear();
  return set;
}

}  // namespace tarvo::platform
