/*
 * Checks the PSF font reader and the font set loader with font files built byte by byte in a
 * scratch directory. The fixture makes that directory before a test and deletes it afterwards, and
 * its write helper turns a byte vector into a path for the reader. The built glyph rows are
 * computed from glyph and row number, so one wrong offset or stride shows up as a wrong byte. The
 * last test uses the installed console fonts instead and skips itself when one of the three is
 * absent.
 */
#include "platform/font.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

namespace tarvo::platform {
namespace {

namespace fs = std::filesystem;

const std::string kFontDirectory = "/usr/share/consolefonts";

bool consoleFontsInstalled() {
  for (const char* name : {"default8x16.psf.gz", "alt-8x14.psf.gz", "alt-8x8.psf.gz"}) {
    if (!fs::exists(kFontDirectory + "/" + name)) return false;
  }
  return true;
}

class FontFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test programs running at the same time out of each
    // other's files.
    directory_ = fs::temp_directory_path() /
                 ("font_test_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(directory_);
  }
  void TearDown() override { fs::remove_all(directory_); }

  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const fs::path path = directory_ / name;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path is returned. An empty vector leaves an empty file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }

  fs::path directory_;
};

// A PSF1 file of 256 glyphs of the height, glyph g row r = (g + r) & 0xFF.
std::vector<std::uint8_t> psf1(int height) {
  // The fourth header byte is the height, and with one byte a row psf1(14) comes to 4 + 256 * 14 =
  // 3588 bytes.
  std::vector<std::uint8_t> bytes = {0x36, 0x04, 0x00, static_cast<std::uint8_t>(height)};
  for (int glyph = 0; glyph < 256; ++glyph) {
    for (int row = 0; row < height; ++row) bytes.push_back(static_cast<std::uint8_t>(glyph + row));
  }
  return bytes;
}

// Appends the low byte first: 300 (0x12C) becomes 2C 01 00 00.
void put32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

TEST_F(FontFiles, ReadsPsf1PlainAndGzipped) {
  const std::optional<BitmapFont> plain = readPsfFont(write("plain.psf", psf1(14)));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->height, 14);
  ASSERT_EQ(plain->rows.size(), 256u * 14u);
  // Glyph 65 row 3 holds 65 + 3 = 68.
  EXPECT_EQ(plain->glyph(65)[3], 68);

  const std::vector<std::uint8_t> bytes = psf1(8);
  const std::string gzipped = (directory_ / "packed.psf.gz").string();
  gzFile out = gzopen(gzipped.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  gzwrite(out, bytes.data(), static_cast<unsigned>(bytes.size()));
  // Closing flushes the compressed data, so it has to come before the file is read back.
  gzclose(out);
  const std::optional<BitmapFont> packed = readPsfFont(gzipped);
  ASSERT_TRUE(packed);
  EXPECT_EQ(packed->height, 8);
  // The sum wraps as it did when the file was built: 262 becomes 6.
  EXPECT_EQ(packed->glyph(255)[7], static_cast<std::uint8_t>(255 + 7));
}

TEST_F(FontFiles, ReadsPsf2KeepingTheLeftmostEightPixels) {
  // 300 glyphs 10 pixels wide (two bytes a row), 12 rows, 32-byte header + 4 spare bytes.
  std::vector<std::uint8_t> bytes = {0x72, 0xB5, 0x4A, 0x86};
  put32(bytes, 0);    // version
  // 36 is the 32 header bytes plus the 4 spare ones; a reader that assumed 32 would start two rows
  // early.
  put32(bytes, 36);   // header size
  put32(bytes, 0);    // flags
  put32(bytes, 300);  // glyphs
  put32(bytes, 24);   // bytes per glyph
  put32(bytes, 12);   // height
  put32(bytes, 10);   // width
  put32(bytes, 0xDEADBEEF);
  for (int glyph = 0; glyph < 300; ++glyph) {
    for (int row = 0; row < 12; ++row) {
      bytes.push_back(static_cast<std::uint8_t>(glyph ^ row));
      // The second byte of a row carries pixels 9 and 10, which must not reach the result.
      bytes.push_back(0xC0);
    }
  }
  const std::optional<BitmapFont> font = readPsfFont(write("wide.psf", bytes));
  ASSERT_TRUE(font);
  EXPECT_EQ(font->height, 12);
  // Of the 300 glyphs the first 256 are kept, at one byte a row.
  ASSERT_EQ(font->rows.size(), 256u * 12u);
  // 200 ^ 5 is 205; with a stride of one byte, row 5 would read a 0xC0 instead.
  EXPECT_EQ(font->glyph(200)[5], 200 ^ 5);
}

TEST_F(FontFiles, RejectsBrokenFiles) {
  std::vector<std::uint8_t> truncated = psf1(16);
  // The header still announces 256 * 16 = 4096 glyph bytes, but 4095 follow.
  truncated.resize(truncated.size() - 1);
  EXPECT_FALSE(readPsfFont(write("short.psf", truncated)));
  EXPECT_FALSE(readPsfFont(write("text.psf", {'h', 'e', 'l', 'l', 'o'})));
  EXPECT_FALSE(readPsfFont(write("empty.psf", {})));
  EXPECT_FALSE(readPsfFont((directory_ / "missing.psf").string()));
}

TEST_F(FontFiles, MissingFontNamesTheFileAndThePackage) {
  // The first font is present, as plain bytes under its .gz name, so the error has to be about one
  // that is absent.
  write("default8x16.psf.gz", psf1(16));
  std::string error;
  EXPECT_FALSE(loadFontSet(error, directory_.string()));
  EXPECT_NE(error.find("alt-8x14.psf.gz"), std::string::npos) << error;
  EXPECT_NE(error.find("console-data"), std::string::npos) << error;
}

TEST(FontSet, CombinesTheConsoleFonts) {
  if (!consoleFontsInstalled()) GTEST_SKIP() << "console-data fonts are not installed";
  std::string error;
  const std::optional<FontSet> set = loadFontSet(error);
  ASSERT_TRUE(set) << error;
  const auto alt14 = readPsfFont(kFontDirectory + "/alt-8x14.psf.gz");
  const auto alt8 = readPsfFont(kFontDirectory + "/alt-8x8.psf.gz");
  ASSERT_TRUE(alt14 && alt8);
  EXPECT_EQ(set->font16.height, 16);
  EXPECT_EQ(set->font14.height, 14);
  EXPECT_EQ(set->font8.height, 8);
  // Comparing addresses proves that forHeight hands out the set's own font and not a copy.
  EXPECT_EQ(&set->forHeight(16), &set->font16);
  EXPECT_EQ(&set->forHeight(14), &set->font14);
  EXPECT_EQ(&set->forHeight(8), &set->font8);

  // Compares as many rows as a has, so b must be at least as tall.
  const auto same = [](const BitmapFont& a, const BitmapFont& b, int code) {
    return std::equal(a.glyph(code), a.glyph(code) + a.height, b.glyph(code));
  };
  // Where the alt fonts follow code page 437 their glyphs are taken.
  for (int code : {int('A'), int('z'), int('0'), 176, 196, 219, 223}) {
    EXPECT_TRUE(same(set->font14, *alt14, code)) << code;
    EXPECT_TRUE(same(set->font8, *alt8, code)) << code;
  }
  // Elsewhere (e.g. 224, the alpha of code page 437) the 16-row glyph is resampled: the
  // glyph is drawn, and it is not the alt font's (Cyrillic) glyph.
  for (int code : {130, 224, 227}) {
    const std::uint8_t* glyph = set->font8.glyph(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(std::any_of(glyph, glyph + 8, [](std::uint8_t row) { return row != 0; })) << code;
    // One height may match by chance; what must not happen is that both do.
    EXPECT_FALSE(same(set->font14, *alt14, code) && same(set->font8, *alt8, code)) << code;
  }
}

}  // namespace
}  // namespace tarvo::platform
