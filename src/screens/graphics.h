#pragma once
// Indexed 16-colour graphics pages, as the plot and the antenna view draw on them.
// Mode 0 is text; 2 (640x200), 3 (720x348, two pages), 9 (640x350, two pages) and 12 (640x480)
// are graphics. Every primitive clips to the viewport and the page: nothing is ever
// written outside the framebuffer, whatever the coordinates. Text is the one exception
// to the viewport (as DOS printed text regardless of the graphics viewport): it clips to
// the page only.
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo::platform {

struct FontSet;

// The standard 16-colour VGA palette as 0xRRGGBB, indexed by colour number.
inline constexpr std::array<std::uint32_t, 16> kVgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

struct ModeSize {
  int width = 0;
  int height = 0;
  int textRows = 25;
  int pages = 1;
  int cellHeight = 16;  // font rows of a text cell in this mode
};

// Size of a mode; mode 0 and unknown modes give 0 x 0.
ModeSize modeSize(int mode);

class Graphics {
 public:
  // The backend tells which graphics modes it can set (empty: none, text only).
  explicit Graphics(std::set<int> supportedModes);

  const std::set<int>& supportedModes() const { return supported_; }
  bool supports(int mode) const { return mode == 0 || supported_.count(mode) != 0; }

  // Switches mode; false (and nothing changes) when the mode cannot be set. Setting a
  // mode clears all its pages and resets viewport, window and palette entry 0.
  bool setMode(int mode);
  int mode() const { return mode_; }
  int width() const { return size_.width; }
  int height() const { return size_.height; }
  const ModeSize& size() const { return size_; }

  void setVisiblePage(int page);
  void setDrawingPage(int page);
  int visiblePage() const { return visible_; }
  int drawingPage() const { return drawing_; }

  // Palette entry 0 (the background) as a colour number 0-15.
  void setBackgroundColour(int colour);
  int backgroundColour() const { return background_; }

  // Viewport in physical pixels (inclusive); world window maps onto it. Without a window
  // the coordinates are viewport-relative pixels, as on DOS.
  void setViewport(int x1, int y1, int x2, int y2);
  void resetViewport();
  // y grows upwards; as on DOS the corners may come in any order (smaller y at the
  // bottom). A window without width or height, or with non-finite corners, is ignored.
  void setWindow(double x1, double y1, double x2, double y2);
  void resetWindow();

  void clearPage(int colour = 0);  // the drawing page
  void clearViewport(int colour = 0);

  // Coordinates below are world coordinates when a window is set, else viewport pixels.
  void pset(double x, double y, int colour);
  int point(int physicalX, int physicalY) const;  // physical pixel of the drawing page
  void line(double x1, double y1, double x2, double y2, int colour, std::uint16_t pattern = 0xFFFF);
  void box(double x1, double y1, double x2, double y2, int colour, bool filled,
           std::uint16_t pattern = 0xFFFF);
  // Circle of a radius in world x units (pixels without a window); aspect = y radius /
  // x radius in pixels.
  void circle(double x, double y, double radius, int colour, double aspect = 1.0);

  // The fonts drawText uses (not owned; they must outlive this object). Without fonts
  // drawText draws nothing.
  void setFonts(const FontSet* fonts) { fonts_ = fonts; }

  // Text at a 1-based text row and column in the mode's font (cells are width / 80
  // pixels wide and cellHeight rows high; nothing wraps past column 80). The cells'
  // background pixels get colour 0, or are left as they are when transparent.
  void drawText(int row, int column, std::string_view cp437, int colour, bool transparent = false);

  // A page's pixels, row by row (colour numbers 0-15).
  const std::vector<std::uint8_t>& page(int index) const { return pages_.at(index); }

  // The visible page as a PNG image of 4:3 shape (width W, height 3W/4, rows stretched),
  // palette entry 0 showing the background colour. Empty in text mode.
  std::vector<std::uint8_t> visiblePagePng() const;
  // The same written to a file (the path as given); status 0 or a file status.
  int savePng(const std::string& path) const;

  std::uint64_t version() const { return version_; }

 private:
  void plot(int px, int py, int colour);
  // World (or viewport-relative) coordinates to physical pixels, rounded; coordinates
  // too large for an int (or NaN) come out far outside the page.
  void toPhysical(double x, double y, int& px, int& py) const;
  // The same unrounded and unclamped; false when not finite.
  bool toPhysicalExact(double x, double y, double& px, double& py) const;
  // Line between physical points (rounded here), clipped to the viewport.
  void physicalLine(double x1, double y1, double x2, double y2, int colour, std::uint16_t pattern);
  void fillPhysical(double x1, double y1, double x2, double y2, int colour);

  std::set<int> supported_;
  int mode_ = 0;
  ModeSize size_;
  std::vector<std::vector<std::uint8_t>> pages_;
  int visible_ = 0;
  int drawing_ = 0;
  int background_ = 0;
  int vx1_ = 0, vy1_ = 0, vx2_ = -1, vy2_ = -1;
  bool windowSet_ = false;
  double wx1_ = 0, wy1_ = 0, wx2_ = 1, wy2_ = 1;
  std::uint64_t version_ = 0;
  const FontSet* fonts_ = nullptr;
};

}  // namespace tarvo::platform
