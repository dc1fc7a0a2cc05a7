/*
 * Checks how PSF console fonts are read and how complete code page 437 fonts are composed from
 * them. The FontFiles tests write small fonts into a directory of their own and read them back,
 * while the FontSet tests compose fonts built in memory or load the installed console fonts. Glyph
 * bytes in the made-up fonts are computed from the glyph number, in the file tests from the row as
 * well, so a wrong offset or a wrong choice of glyph shows as a wrong value.
 */
#include "screens/font.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/cp437.h"

namespace tarvo::platform {
namespace {

namespace fs = std::filesystem;

const std::string kFontDirectory = "/usr/share/consolefonts";

// All five files must be present; with one missing, the test that needs them is skipped instead of
// failing.
bool consoleFontsInstalled() {
  for (const char* name : {"default8x16.psf.gz", "cp865-8x14.psf.gz", "cp865-8x8.psf.gz",
                           "cp850-8x14.psf.gz", "cp850-8x8.psf.gz"}) {
    if (!fs::exists(kFontDirectory + "/" + name)) return false;
  }
  return true;
}

// Gives each test an empty directory named after the process and the test, so parallel runs do not
// overwrite each other's files. TearDown also runs after a failed ASSERT, so the directory is
// removed then too.
class FontFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = fs::temp_directory_path() /
                 ("font_test_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(directory_);
  }
  void TearDown() override { fs::remove_all(directory_); }

  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const fs::path path = directory_ / name;
    // The stream is a temporary that is closed at the end of this statement, so the file is
    // complete before its path is returned. An empty vector still creates a file, of zero length.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }

  fs::path directory_;
};

// A PSF1 file of 256 glyphs of the height, glyph g row r = (g + r) & 0xFF.
std::vector<std::uint8_t> psf1(int height) {
  // The PSF1 header: two magic bytes, a mode byte and the glyph height. Mode 0 means 256 glyphs
  // and no Unicode table, so the glyph rows follow at once.
  std::vector<std::uint8_t> bytes = {0x36, 0x04, 0x00, static_cast<std::uint8_t>(height)};
  for (int glyph = 0; glyph < 256; ++glyph) {
    for (int row = 0; row < height; ++row) bytes.push_back(static_cast<std::uint8_t>(glyph + row));
  }
  return bytes;
}

// Appends the value with its lowest byte first, the byte order of PSF2 headers: 300 becomes 2C 01
// 00 00.
void put32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

TEST_F(FontFiles, ReadsPsf1PlainAndGzipped) {
  const std::optional<BitmapFont> plain = readPsfFont(write("plain.psf", psf1(14)));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->height, 14);
  ASSERT_EQ(plain->rows.size(), 256u * 14u);
  // Glyph 65, row 3: 65 + 3 = 68.
  EXPECT_EQ(plain->glyph(65)[3], 68);

  const std::vector<std::uint8_t> bytes = psf1(8);
  const std::string gzipped = (directory_ / "packed.psf.gz").string();
  gzFile out = gzopen(gzipped.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  gzwrite(out, bytes.data(), static_cast<unsigned>(bytes.size()));
  // Closing writes out the rest of the compressed data, so it has to come before the read.
  gzclose(out);
  const std::optional<BitmapFont> packed = readPsfFont(gzipped);
  ASSERT_TRUE(packed);
  EXPECT_EQ(packed->height, 8);
  // 255 + 7 = 262 wraps to 6 in a byte, just as psf1() stored it.
  EXPECT_EQ(packed->glyph(255)[7], static_cast<std::uint8_t>(255 + 7));
}

TEST_F(FontFiles, ReadsPsf2KeepingTheLeftmostEightPixels) {
  // 300 glyphs 10 pixels wide (two bytes a row), 12 rows, 32-byte header + 4 spare bytes.
  std::vector<std::uint8_t> bytes = {0x72, 0xB5, 0x4A, 0x86};
  put32(bytes, 0);    // version
  // 32 bytes of fields plus the four spare ones. A reader that took 32 for granted instead of
  // using this field would see every glyph row shifted by four bytes.
  put32(bytes, 36);   // header size
  put32(bytes, 0);    // flags
  put32(bytes, 300);  // glyphs
  // Ten pixels need two bytes a row, and 12 rows of two bytes make 24.
  put32(bytes, 24);   // bytes per glyph
  put32(bytes, 12);   // height
  put32(bytes, 10);   // width
  put32(bytes, 0xDEADBEEF);
  for (int glyph = 0; glyph < 300; ++glyph) {
    for (int row = 0; row < 12; ++row) {
      bytes.push_back(static_cast<std::uint8_t>(glyph ^ row));
      // Sets the ninth and tenth pixels, which must not turn up in the rows that are kept.
      bytes.push_back(0xC0);
    }
  }
  const std::optional<BitmapFont> font = readPsfFont(write("wide.psf", bytes));
  ASSERT_TRUE(font);
  EXPECT_EQ(font->height, 12);
  // Of the 300 glyphs only the first 256 are kept, at one byte a row: 3072 bytes.
  ASSERT_EQ(font->rows.size(), 256u * 12u);
  EXPECT_EQ(font->glyph(200)[5], 200 ^ 5);
}

TEST_F(FontFiles, RejectsBrokenFiles) {
  std::vector<std::uint8_t> truncated = psf1(16);
  // The full file has 4 + 256 x 16 = 4100 bytes; at 4099 just the last row of the last glyph is
  // missing, and the whole file must still be refused.
  truncated.resize(truncated.size() - 1);
  EXPECT_FALSE(readPsfFont(write("short.psf", truncated)));
  EXPECT_FALSE(readPsfFont(write("text.psf", {'h', 'e', 'l', 'l', 'o'})));
  EXPECT_FALSE(readPsfFont(write("empty.psf", {})));
  EXPECT_FALSE(readPsfFont((directory_ / "missing.psf").string()));
}

TEST_F(FontFiles, MissingFontNamesTheFileAndThePackage) {
  // With this one font in the directory, the error has to name a different file, one that is
  // really absent.
  write("default8x16.psf.gz", psf1(16));
  std::string error;
  EXPECT_FALSE(loadFontSet(error, directory_.string()));
  EXPECT_NE(error.find("cp865-8x14.psf.gz"), std::string::npos) << error;
  EXPECT_NE(error.find("console-data"), std::string::npos) << error;
}

// A font of the height whose glyph g is g in every row.
BitmapFont numberedFont(int height) {
  BitmapFont font;
  font.height = height;
  for (int glyph = 0; glyph < 256; ++glyph) {
    font.rows.insert(font.rows.end(), static_cast<std::size_t>(height),
                     static_cast<std::uint8_t>(glyph));
  }
  return font;
}

// These two functions tell which character a glyph shows. U+E000 and U+E001 lie in the private use
// area, so they match no character of code page 437. Here glyph 66 shows character 65, and none
// shows character 255, since that would take a glyph 256.
char32_t shiftedByOne(std::uint8_t code) { return code == 0 ? 0xE000 : cp437ToUnicode(code - 1); }
char32_t onlyCode200(std::uint8_t code) { return code == 7 ? cp437ToUnicode(200) : 0xE001; }

TEST(FontSet, ComposesFromTheFirstFontThatHasTheCharacter) {
  const BitmapFont first = numberedFont(8);   // shows the code page 437 character of g - 1
  const BitmapFont second = numberedFont(8);  // shows only the character of 200, at 7
  BitmapFont full = numberedFont(16);
  // Glyph 255 becomes 0xF0 in every row, so the expected value holds whichever rows the resampling
  // to 8 picks.
  for (std::uint8_t& row : full.rows) row = static_cast<std::uint8_t>(row ^ 0x0F);  // unlike both
  const ComposedFont composed =
      composeCodePage437({{&first, shiftedByOne}, {&second, onlyCode200}}, full, 8);
  EXPECT_EQ(composed.font.glyph(65)[0], 66) << "first font, where it shows the character";
  EXPECT_FALSE(composed.shrunk[65]);
  EXPECT_EQ(composed.font.glyph(255)[0], 0xF0) << "in no source font: the 16-row glyph resampled";
  EXPECT_TRUE(composed.shrunk[255]);
  // Both fonts have this character, the first at 201 and the second at 7; the order of the list
  // decides.
  EXPECT_EQ(composed.font.glyph(200)[0], 201);
}

TEST(FontSet, EveryCodeHasAGlyphOfItsOwnInEachSize) {
  if (!consoleFontsInstalled()) GTEST_SKIP() << "console-data fonts are not installed";
  std::string error;
  const std::optional<FontSet> set = loadFontSet(error);
  ASSERT_TRUE(set) << error;
  EXPECT_EQ(set->font16.height, 16);
  EXPECT_EQ(set->font14.height, 14);
  EXPECT_EQ(set->font8.height, 8);
  // Addresses are compared, so forHeight must return the member itself and not a copy.
  EXPECT_EQ(&set->forHeight(16), &set->font16);
  EXPECT_EQ(&set->forHeight(14), &set->font14);
  EXPECT_EQ(&set->forHeight(8), &set->font8);

  for (const BitmapFont* font : {&set->font16, &set->font14, &set->font8}) {
    // Copies the rows into a vector, so that glyphs are compared by their bytes and not by their
    // addresses.
    const auto glyphOf = [&](int code) {
      const std::uint8_t* g = font->glyph(static_cast<std::uint8_t>(code));
      return std::vector<std::uint8_t>(g, g + font->height);
    };
    const std::vector<std::uint8_t> blank(static_cast<std::size_t>(font->height), 0);
    // Codes 0, 32 and 255 are blanks; every other code looks unlike every other (so
    // u and u umlaut, 1/2 and 1/4 differ).
    for (int a = 0; a < 256; ++a) {
      const bool blankCode = a == 0 || a == 32 || a == 255;
      EXPECT_EQ(glyphOf(a) == blank, blankCode) << "height " << font->height << " code " << a;
      if (blankCode) continue;
      // Starting at a + 1 compares each pair once.
      for (int b = a + 1; b < 256; ++b) {
        EXPECT_NE(glyphOf(a), glyphOf(b))
            << "height " << font->height << " codes " << a << ", " << b;
      }
    }
  }
  // The glyphs come from the code-page fonts of their own height, none shrunk.
  const auto cp865 = readPsfFont(kFontDirectory + "/cp865-8x8.psf.gz");
  const auto cp850 = readPsfFont(kFontDirectory + "/cp850-8x8.psf.gz");
  ASSERT_TRUE(cp865 && cp850);
  // Compares as many rows as the first font is high, so the second must be at least as high; both
  // have 8 rows here.
  const auto sameGlyph = [](const BitmapFont& a, int codeA, const BitmapFont& b, int codeB) {
    return std::equal(a.glyph(static_cast<std::uint8_t>(codeA)),
                      a.glyph(static_cast<std::uint8_t>(codeA)) + a.height,
                      b.glyph(static_cast<std::uint8_t>(codeB)));
  };
  for (int code : {int('A'), 129, 132, 148, 171, 172, 224, 230, 241, 248}) {
    EXPECT_TRUE(sameGlyph(set->font8, code, *cp865, code)) << code;
  }
  // Code page 865 has other characters at 155, 157 and 175, so these three glyphs must come from
  // the code page 850 font, which holds cent and yen at codes of its own.
  EXPECT_TRUE(sameGlyph(set->font8, 155, *cp850, 0xBD)) << "cent sign";
  EXPECT_TRUE(sameGlyph(set->font8, 157, *cp850, 0xBE)) << "yen sign";
  EXPECT_TRUE(sameGlyph(set->font8, 175, *cp850, 0xAF)) << "right guillemet";
}

}  // namespace
}  // namespace tarvo::platform
