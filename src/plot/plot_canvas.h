#pragma once
// The graphics page the plot draws on, with its geometry and grid style, and its text.
// Text goes to the graphics page in the mode's font and, cell for cell, to the text
// screen model (sized to the mode's rows), which is not shown while a graphics mode is
// set; so what the plot says can be read back as text, as it could from a PC's screen.
#include <string_view>

#include "plot/plot_geometry.h"
#include "screens/graphics.h"
#include "screens/text_screen.h"

namespace tarvo::plot {

struct PlotCanvas {
  platform::Graphics& graphics;
  platform::TextScreen& text;
  PlotGeometry geometry;
  GridStyle style = GridStyle::Arrl;

  // Switches to the geometry's mode, clears the page and the text, palette entry 0
  // colour 0. False when the mode cannot be set.
  bool start();
  // Text colours change only in modes 9 and 12; modes 2 and 3 keep the default.
  int textColour(int wanted) const;
  // Text at a text row and column, cut at column 80.
  void print(int row, int column, std::string_view text, int colour = 15);
  // The same at a designed row.
  void printDesigned(int row, int column, std::string_view text, int colour = 15);
  void blank(int row, int column, int count);

  ScreenPoint toScreen(float d, float angleDeg) const {
    return polarToScreen(geometry, style, d, angleDeg);
  }
  void line(ScreenPoint from, ScreenPoint to, int colour, unsigned pattern = 0xFFFF);
};

}  // namespace tarvo::plot
