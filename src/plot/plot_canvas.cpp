/*
 * Sends each text to both the graphics page and the text model, so the two stay in step, and
 * passes lines to the graphics page alone. start() must succeed first, as it sizes the text model
 * against which print checks its rows.
 */
#include "plot/plot_canvas.h"

#include <algorithm>
#include <string>

namespace tarvo::plot {

bool PlotCanvas::start() {
  if (!graphics.setMode(geometry.mode)) return false;
  graphics.setBackgroundColour(0);
  graphics.clearPage(0);
  text.setRows(platform::modeSize(geometry.mode).textRows);
  text.setColour(textColour(15), 0);
  text.clear();
  return true;
}

int PlotCanvas::textColour(int wanted) const {
  return geometry.mode == 9 || geometry.mode == 12 ? wanted : 15;
}

void PlotCanvas::print(int row, int column, std::string_view shown, int colour) {
  // A position off the screen is ignored, which also keeps the room below at 1 or more: column 75
  // leaves 6 characters.
  if (row < 1 || row > text.rows() || column < 1 || column > platform::kScreenColumns) return;
  const std::size_t room = static_cast<std::size_t>(platform::kScreenColumns - column + 1);
  const std::string_view cut = shown.substr(0, std::min(room, shown.size()));
  const int used = textColour(colour);
  graphics.drawText(row, column, cut, used);
  text.setColour(used, 0);
  text.locate(row, column);
  text.print(cut);
}

void PlotCanvas::printDesigned(int row, int column, std::string_view shown, int colour) {
  print(designedRow(geometry, row), column, shown, colour);
}

void PlotCanvas::blank(int row, int column, int count) {
  // A negative count becomes 0, since the cast would turn it into a huge length.
  print(row, column, std::string(static_cast<std::size_t>(std::max(count, 0)), ' '));
}

void PlotCanvas::line(ScreenPoint from, ScreenPoint to, int colour, unsigned pattern) {
  graphics.line(from.x, from.y, to.x, to.y, colour, static_cast<std::uint16_t>(pattern));
}

}  // namespace tarvo::plot
