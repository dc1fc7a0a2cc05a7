#pragma once
// How the window and terminal backends turn the screen models into what they show:
// pixels for the window, escape sequences for the terminal. Kept apart from the
// backends so it can be checked without a window or a terminal.
#include <cstdint>
#include <string>
#include <vector>

#include "screens/font.h"
#include "screens/graphics.h"
#include "screens/png_encoder.h"
#include "screens/text_screen.h"

namespace tarvo::platform {

// Half a blink cycle: the PC blinked at about 2 Hz.
inline constexpr int kBlinkHalfPeriodMilliseconds = 267;

// ---- Window

// The text screen in the font (8 pixels wide, 80 columns): blinking cells show their
// foreground only while `blinkOn`; the cursor, when visible, is an underline in the
// foreground colour of its cell over the last two glyph rows.
void renderTextScreen(const TextScreen& screen, const BitmapFont& font, bool blinkOn,
                      PixelImage& image);

// The visible graphics page, colour 0 showing the background colour (palette entry 0).
// Empty in text mode.
void renderGraphicsPage(const Graphics& graphics, PixelImage& image);

struct DisplayRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The largest area of the shape areaWidth : areaHeight that fits the output, centred.
DisplayRect fitDisplay(int outputWidth, int outputHeight, int areaWidth, int areaHeight);

// Where an image of the screen (the 640 x 400 text screen or a graphics page) is shown:
// every screen fills the same 4:3 area, as on a monitor (text and the 200-, 348- and
// 350-line modes are stretched vertically), so nothing jumps between the menu and a plot.
DisplayRect shownArea(int outputWidth, int outputHeight, int imageWidth);

// The whole-number scale of the window at start: the largest k (at least 1) for which a
// 640k x 480k window and `frameAllowance` rows for its frame fit the usable desktop.
int windowStartScale(int usableWidth, int usableHeight, int frameAllowance);

// ---- Terminal

// The SGR sequence that selects a DOS attribute (foreground 0-15, background 0-7,
// blink bit 7) with the 16 ANSI colours.
std::string ansiAttribute(std::uint8_t attribute);

// Paints a text screen on a terminal, sending only what changed since the last paint.
class TerminalPainter {
 public:
  // The output that brings the terminal up to date: the changed cells (every cell when
  // nothing was painted yet or after `invalidate`), then the cursor placed and shown
  // when visible, hidden otherwise. Empty when nothing changed. Rows beyond
  // `terminalRows` (when above 0) are left out.
  std::string paint(const TextScreen& screen, int terminalRows = 0);
  // Forgets what the terminal shows: the next paint clears it and draws everything.
  void invalidate();

 private:
  std::vector<ScreenCell> shown_;
  int shownRows_ = 0;
  bool valid_ = false;
  int cursorRow_ = 0;  // last painted cursor; 0 when unknown
  int cursorColumn_ = 0;
  bool cursorShown_ = false;
};

}  // namespace tarvo::platform
