#pragma once
// Pictures of the screen as PNG files: what the display shows at its true pixel size (the
// text screen in the window's font, or the visible graphics page at its mode size),
// written to the first free numbered file TARVO001.PNG ... TARVO999.PNG of a directory.
// The window saves one on F12; the headless backend saves one on request for tests.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "screens/font.h"
#include "screens/graphics.h"
#include "screens/screen_rendering.h"
#include "screens/text_screen.h"

namespace tarvo::platform {

// Numbers of the picture files: TARVO001.PNG to TARVO999.PNG.
inline constexpr int kFirstPictureNumber = 1;
inline constexpr int kLastPictureNumber = 999;

// "TARVO001.PNG" for 1.
std::string pictureFileName(int number);

// What the display shows: in a graphics mode the visible page at its mode size (colour 0
// as the background colour); in text mode the text screen in `textFont`, 8 pixels a
// column by the font's height a row, blinking text shown and the cursor as the window
// draws it.
PixelImage screenPicture(const TextScreen& screen, const Graphics& graphics,
                         const BitmapFont& textFont);

struct SavedPicture {
  enum class Outcome { Written, AllNumbersTaken, Failed };
  Outcome outcome = Outcome::Failed;
  std::filesystem::path directory;  // where the picture was meant to go
  std::filesystem::path file;       // the file written (Written only)
  int status = 0;                   // file status of a failure (Failed only)
};

// Writes the image to the first TARVO###.PNG not yet in `directory` (names compared
// ignoring case; an empty path is the process's current directory). An existing file is
// never replaced; nothing is written when the directory is missing or every number is
// taken, and a failed write leaves no partial file behind.
SavedPicture savePicture(const PixelImage& image, const std::filesystem::path& directory);

// The window title that reports a saved picture or why none was saved.
std::string pictureTitle(const SavedPicture& saved);

}  // namespace tarvo::platform
