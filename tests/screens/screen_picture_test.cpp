// Pictures of the screen saved by the headless backend, as the window saves them on F12:
// true pixel size, the colours shown, the numbering of the files and the failures.
#include "screens/screen_picture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/files.h"
#include "png_reader.h"
#include "screens/headless_backend.h"
#include "support/temp_directory.h"

namespace tarvo::platform {
namespace {

namespace fs = std::filesystem;
using testing::readRgbPng;
using testing::RgbPicture;
using testing::TempDirectory;

// In the 0xRRGGBB form that RgbPicture::at returns. Blue, green, red, yellow and white are what
// the tests expect for colour numbers 1, 2, 4, 14 and 15.
constexpr std::uint32_t kBlack = 0x000000, kBlue = 0x0000AA, kGreen = 0x00AA00, kRed = 0xAA0000,
                        kYellow = 0xFFFF55, kWhite = 0xFFFFFF;

// The temporary stream is destroyed at the end of the statement, which closes the file, so its
// text is there for the next call.
void writeText(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

std::string readText(const fs::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts files and subdirectories alike, without going into the subdirectories.
int entriesIn(const fs::path& directory) {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(directory)) ++count;
  return count;
}

// A pixel of a glyph of the font that is set (wanted = true) or clear, as (x, y) within
// the 8 x height cell.
std::pair<int, int> glyphPixel(const BitmapFont& font, std::uint8_t code, bool wanted) {
  for (int y = 0; y < font.height; ++y) {
    for (int x = 0; x < 8; ++x) {
      // The highest bit is the leftmost pixel: a row byte of 0x18 has its first set pixel at x = 3
      // and its first clear one at x = 0.
      if (((font.glyph(code)[y] & (0x80 >> x)) != 0) == wanted) return {x, y};
    }
  }
  // The failure is recorded but the caller goes on with (0, 0).
  ADD_FAILURE() << "glyph " << int(code) << " has no such pixel";
  return {0, 0};
}

TEST(ScreenPicture, TextScreenAtTheFontsTrueSizeWithItsColours) {
  std::string error;
  const std::optional<FontSet> fonts = loadFontSet(error);
  // The glyph pixels to look at are taken from the font itself, so without fonts there is nothing
  // to compare and the test is skipped.
  if (!fonts) GTEST_SKIP() << error;
  const BitmapFont& font = fonts->font16;
  // One set and one clear pixel of the same glyph let the test check foreground and background
  // separately, without knowing the letter's shape.
  const auto [onX, onY] = glyphPixel(font, 'A', true);
  const auto [offX, offY] = glyphPixel(font, 'A', false);

  // With cells 16 pixels high the two row counts must give pictures 400 and 480 pixels high.
  for (const int rows : {25, 30}) {
    TempDirectory directory;
    HeadlessBackend backend;
    backend.setPictureDirectory(directory.path());
    TextScreen& screen = backend.screen();
    screen.setRows(rows);
    screen.setColour(14, 1);
    screen.locate(1, 1);
    screen.print("A");
    screen.setColour(14 + 16, 1);  // blinking: a picture shows the text
    screen.locate(2, 80);
    screen.print("A");
    // A space has no set pixels, so the whole cell must show background colour 4.
    screen.setColour(7, 4);
    screen.locate(10, 40);
    screen.print(" ");

    const SavedPicture saved = backend.savePicture();
    ASSERT_EQ(saved.outcome, SavedPicture::Outcome::Written) << pictureTitle(saved);
    EXPECT_EQ(saved.file, directory.path() / "TARVO001.PNG");
    const RgbPicture picture = readRgbPng(saved.file);
    ASSERT_EQ(picture.width, 640) << rows;
    ASSERT_EQ(picture.height, rows * 16) << rows;
    EXPECT_EQ(picture.at(onX, onY), kYellow);
    EXPECT_EQ(picture.at(offX, offY), kBlue);
    // Rows and columns count from 1, so row 2, column 80 begins at pixel (632, 16).
    EXPECT_EQ(picture.at(79 * 8 + onX, 16 + onY), kYellow);
    // Row 10, column 40 begins at (312, 144); this looks at (315, 151), inside the cell.
    EXPECT_EQ(picture.at(39 * 8 + 3, 9 * 16 + 7), kRed);
    // The bottom right pixel lies in a cell nothing was printed to, so it keeps the black
    // background.
    EXPECT_EQ(picture.at(639, rows * 16 - 1), kBlack);
  }
}

TEST(ScreenPicture, GraphicsPageAtItsModeSizeShowingTheVisiblePage) {
  struct Case {
    int mode, width, height;
  };
  for (const Case& c :
       {Case{2, 640, 200}, Case{3, 720, 348}, Case{9, 640, 350}, Case{12, 640, 480}}) {
    TempDirectory directory;
    HeadlessBackend backend;
    backend.setPictureDirectory(directory.path());
    Graphics& graphics = backend.graphics();
    ASSERT_TRUE(graphics.setMode(c.mode));
    graphics.setBackgroundColour(1);
    graphics.pset(10, 20, 4);
    // The far corner shows that the picture reaches the full width and height of the mode and that
    // its rows are not shifted.
    graphics.pset(c.width - 1, c.height - 1, 15);
    // What (10, 20) must show: red from the first page, or green in modes with more pages, where
    // page 1 is made visible below.
    std::uint32_t marked = kRed;
    if (graphics.size().pages > 1) {
      // The page shown, not the one drawn on first.
      graphics.setDrawingPage(1);
      graphics.pset(10, 20, 2);
      graphics.pset(c.width - 1, c.height - 1, 15);
      graphics.setVisiblePage(1);
      marked = kGreen;
    }
    // Saved after the page switch, so in modes with several pages a picture of page 0 would show
    // red and fail.
    const SavedPicture saved = backend.savePicture();
    ASSERT_EQ(saved.outcome, SavedPicture::Outcome::Written) << pictureTitle(saved);
    const RgbPicture picture = readRgbPng(saved.file);
    ASSERT_EQ(picture.width, c.width) << c.mode;
    ASSERT_EQ(picture.height, c.height) << c.mode;
    EXPECT_EQ(picture.at(10, 20), marked) << c.mode;
    EXPECT_EQ(picture.at(10, 21), kBlue) << c.mode;  // colour 0 shows the background
    EXPECT_EQ(picture.at(0, 0), kBlue) << c.mode;
    EXPECT_EQ(picture.at(c.width - 1, c.height - 1), kWhite) << c.mode;
  }
}

TEST(ScreenPicture, NumberingTakesTheFirstFreeNumberAndNeverReplacesAFile) {
  TempDirectory directory;
  // Numbers 1, 2 and 4 are taken, the second by a lower-case name. The last two names resemble
  // number 3 but do not match the pattern, so 3 is still free.
  writeText(directory.path() / "TARVO001.PNG", "old picture");
  writeText(directory.path() / "tarvo002.png", "lower case counts too");
  writeText(directory.path() / "TARVO004.PNG", "old");
  writeText(directory.path() / "TARVO3.PNG", "not a picture number");
  writeText(directory.path() / "TARVO003.PNG.BAK", "not a picture name");
  HeadlessBackend backend;
  backend.setPictureDirectory(directory.path());
  ASSERT_TRUE(backend.graphics().setMode(12));

  const SavedPicture first = backend.savePicture();
  ASSERT_EQ(first.outcome, SavedPicture::Outcome::Written);
  EXPECT_EQ(first.file, directory.path() / "TARVO003.PNG");
  // The title must contain the full path of the file, not just its name.
  EXPECT_NE(pictureTitle(first).find(first.file.string()), std::string::npos)
      << pictureTitle(first);
  const SavedPicture second = backend.savePicture();
  ASSERT_EQ(second.outcome, SavedPicture::Outcome::Written);
  // 003 has just been written and 004 was there before, so the search moves on to 005.
  EXPECT_EQ(second.file, directory.path() / "TARVO005.PNG");
  EXPECT_EQ(readText(directory.path() / "TARVO001.PNG"), "old picture");
  EXPECT_EQ(readText(directory.path() / "TARVO004.PNG"), "old");
  // The five files written above plus the two pictures.
  EXPECT_EQ(entriesIn(directory.path()), 7);
}

TEST(ScreenPicture, WhenEveryNumberIsTakenNothingIsWritten) {
  TempDirectory directory;
  // Fills the whole range with empty files, so a picture that replaced one of them would show up
  // as content.
  for (int number = kFirstPictureNumber; number <= kLastPictureNumber; ++number) {
    writeText(directory.path() / pictureFileName(number), "");
  }
  HeadlessBackend backend;
  backend.setPictureDirectory(directory.path());
  ASSERT_TRUE(backend.graphics().setMode(9));
  const SavedPicture saved = backend.savePicture();
  EXPECT_EQ(saved.outcome, SavedPicture::Outcome::AllNumbersTaken);
  // Numbering starts at 1, so the filled directory holds as many files as the last number; one
  // more would be a stray file.
  EXPECT_EQ(entriesIn(directory.path()), kLastPictureNumber);
  EXPECT_EQ(readText(directory.path() / "TARVO999.PNG"), "");
  const std::string title = pictureTitle(saved);
  EXPECT_NE(title.find("no picture saved"), std::string::npos) << title;
  EXPECT_NE(title.find("TARVO999.PNG"), std::string::npos) << title;
}

TEST(ScreenPicture, FailuresWriteNothingAndSaySo) {
  TempDirectory directory;
  writeText(directory.path() / "PLAIN.TXT", "a file, not a directory");
  // The smallest image that tells two pixels apart. The top byte of a pixel does not reach the
  // file: 0xFF000000 reads back as 0x000000.
  PixelImage image;
  image.width = 2;
  image.height = 1;
  image.pixels = {0xFF000000u, 0xFFFFFFFFu};
  // reason is the text the title must contain for the given status, so both the code and the
  // message shown to the user are checked.
  struct Case {
    const char* what;
    fs::path target;
    PixelImage picture;
    int status;
    const char* reason;
  };
  std::vector<Case> cases = {
      {"missing directory", directory.path() / "MISSING", image, file_status::kBadPath,
       "directory not found"},
      {"a file as directory", directory.path() / "PLAIN.TXT", image, file_status::kBadPath,
       "directory not found"},
      {"empty image", directory.path(), PixelImage{}, file_status::kDeviceIo, "write error"},
  };
  const fs::path locked = directory.path() / "LOCKED";
  fs::create_directory(locked);
  // Read and execute stay allowed, so the directory can still be searched and listed; creating a
  // file in it is what fails.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  if (::geteuid() != 0) {  // root writes anyway
    cases.push_back(
        {"read-only directory", locked, image, file_status::kWriteProtected, "access denied"});
  }
  for (const Case& c : cases) {
    // Calls savePicture directly with an image and a target, because a backend would supply its
    // own screen and could not pass an empty image.
    const SavedPicture saved = savePicture(c.picture, c.target);
    EXPECT_EQ(saved.outcome, SavedPicture::Outcome::Failed) << c.what;
    EXPECT_EQ(saved.status, c.status) << c.what;
    const std::string title = pictureTitle(saved);
    EXPECT_NE(title.find("no picture saved"), std::string::npos) << title;
    EXPECT_NE(title.find(c.reason), std::string::npos) << title;
  }
  // PLAIN.TXT and LOCKED are the two entries, so a failed save left no partly written file behind.
  EXPECT_EQ(entriesIn(directory.path()), 2);
  EXPECT_EQ(entriesIn(locked), 0);
  // The same small image where it can go: 2 x 1, black and white.
  const SavedPicture saved = savePicture(image, directory.path());
  ASSERT_EQ(saved.outcome, SavedPicture::Outcome::Written);
  const RgbPicture picture = readRgbPng(saved.file);
  ASSERT_EQ(picture.pixels.size(), 2u);
  EXPECT_EQ(picture.at(0, 0), kBlack);
  EXPECT_EQ(picture.at(1, 0), kWhite);
}

}  // namespace
}  // namespace tarvo::platform
