/*
 * Draws a finished chart of dots, circles, lines, markers and labels on the plot canvas. drawChart
 * starts the graphics mode and then paints from back to front, looking up each ink in the
 * ChartColours table. All positions pass through chartToScreen, so every element shares one scale.
 * Labels are further snapped to whole text cells by labelCells and are written both as graphics
 * and into the text screen model.
 */
#include "plot/chart_screen.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvo::plot {

namespace {

using charts::Stroke;

// Each pattern is a 16-bit mask: dashes are eight pixels on and eight off, dots alternate pixel by
// pixel.
std::uint16_t linePattern(Stroke stroke) {
  switch (stroke) {
    case Stroke::Solid: return 0xFFFF;
    case Stroke::Dashed: return 0xFF00;
    case Stroke::Dotted: return 0xAAAA;
  }
  // Reached only by a value outside the enumeration, which is drawn solid.
  return 0xFFFF;
}

int colourOf(const ChartColours& colours, charts::Ink ink) {
  return colours[static_cast<std::size_t>(ink)];
}

void drawPolyline(PlotCanvas& canvas, const std::vector<charts::ChartPoint>& points, int colour,
                  Stroke stroke) {
  for (std::size_t k = 1; k < points.size(); ++k) {
    canvas.line(chartToScreen(canvas.geometry, points[k - 1]),
                chartToScreen(canvas.geometry, points[k]), colour, linePattern(stroke));
  }
}

void drawCircle(PlotCanvas& canvas, const charts::Circle& circle, int colour) {
  if (circle.stroke == Stroke::Solid) {
    const ScreenPoint centre = chartToScreen(canvas.geometry, circle.centre);
    const double xScale = canvas.geometry.width / charts::kChartWidth;
    const double yScale = canvas.geometry.height / charts::kChartHeight;
    // The radius is scaled horizontally and the aspect corrects the height, so the circle agrees
    // with points from chartToScreen. With xScale 2 and yScale 1, radius 10 becomes 20 pixels wide
    // and, at aspect 0.5, 10 high.
    canvas.graphics.circle(centre.x, centre.y, circle.radius * xScale, colour, yScale / xScale);
    return;
  }
  // Dashed and dotted circles as short chords, every other one drawn.
  constexpr int kChords = 72;
  // Each chord spans 5 degrees and the skipped ones form the gaps. Dashed circles therefore use
  // solid chords, while dotted ones are dotted within each chord too.
  for (int k = 0; k < kChords; k += 2) {
    std::vector<charts::ChartPoint> chord;
    for (const int j : {k, k + 1}) {
      const double a = 2 * std::numbers::pi * j / kChords;
      chord.push_back({circle.centre.x + circle.radius * std::cos(a),
                       circle.centre.y + circle.radius * std::sin(a)});
    }
    drawPolyline(canvas, chord, colour,
                 circle.stroke == Stroke::Dotted ? Stroke::Dotted : Stroke::Solid);
  }
}

void drawLabel(PlotCanvas& canvas, const charts::Label& label, int colour) {
  const LabelCells cells = labelCells(canvas.geometry, canvas.text.rows(), label);
  // Cut to the cells left on the row, so the text does not run past the last column.
  const std::string text = label.text.substr(0, std::size_t(cells.length));
  canvas.graphics.drawText(cells.row, cells.column, text, canvas.textColour(colour), true);
  canvas.text.setColour(canvas.textColour(colour), 0);
  canvas.text.locate(cells.row, cells.column);
  canvas.text.print(text);
}

}  // namespace

ChartColours chartColours(const PlotSettings& settings) {
  // Starts at 0, so an ink not set below would be drawn in colour 0. Curve 2 takes the third trace
  // colour and curve 3 the second.
  ChartColours c{};
  const auto set = [&c](charts::Ink ink, int colour) { c[static_cast<std::size_t>(ink)] = colour; };
  if (settings.monochrome) {
    // Fills every ink first, so only the brighter exceptions need setting.
    c.fill(7);
    set(charts::Ink::Text, 15);
    set(charts::Ink::Curve1, 15);
    return c;
  }
  set(charts::Ink::Axis, settings.gridColour);
  set(charts::Ink::Grid, 8);
  set(charts::Ink::Reference, 12);
  set(charts::Ink::Curve1, settings.traceColours[0]);
  set(charts::Ink::Curve2, settings.traceColours[2]);
  set(charts::Ink::Curve3, settings.traceColours[1]);
  set(charts::Ink::Marker, 10);
  set(charts::Ink::Text, 15);
  set(charts::Ink::Note, 11);
  return c;
}

ScreenPoint chartToScreen(const PlotGeometry& geometry, charts::ChartPoint point) {
  const double x = point.x * geometry.width / charts::kChartWidth;
  const double y = point.y * geometry.height / charts::kChartHeight;
  // The clamp keeps points far off the chart within the range of int, where the conversion would
  // otherwise be undefined.
  return {static_cast<int>(std::lround(std::clamp(x, -1e6, 1e6))),
          static_cast<int>(std::lround(std::clamp(y, -1e6, 1e6)))};
}

LabelCells labelCells(const PlotGeometry& g, int textRows, const charts::Label& label) {
  const ScreenPoint at = chartToScreen(g, label.at);
  const int cellHeight = platform::modeSize(g.mode).cellHeight;
  const double cellWidth = g.width / double(platform::kScreenColumns);
  const int length = static_cast<int>(label.text.size());
  // Left edge in columns counted from 0, before rounding. With 8-pixel cells, x = 320 gives 40; a
  // centred label of 10 characters moves it to 35, which becomes column 36.
  double left = at.x / cellWidth;
  if (label.anchor == charts::Anchor::Centre) left -= length / 2.0;
  if (label.anchor == charts::Anchor::Right) left -= length;
  LabelCells cells;
  cells.column = std::clamp(static_cast<int>(std::lround(left)) + 1, 1, platform::kScreenColumns);
  // The bottom row is kept free for the key hint, so textRows must be at least 2. With 16-pixel
  // cells, y = 100 gives 98 / 16 = 6 and so row 7.
  cells.row = std::clamp((at.y - 2) / std::max(cellHeight, 1) + 1, 1, textRows - 1);
  // Column 75 of 80 leaves 6 cells; as the column is at most 80, one cell is always available.
  cells.length = std::min(length, platform::kScreenColumns + 1 - cells.column);
  return cells;
}

bool drawChart(PlotCanvas& canvas, const charts::Chart& chart, const ChartColours& colours) {
  if (!canvas.start()) return false;
  for (const charts::ChartPoint& dot : chart.dots) {
    const ScreenPoint p = chartToScreen(canvas.geometry, dot);
    canvas.graphics.pset(p.x, p.y, colourOf(colours, charts::Ink::Axis));
  }
  for (const charts::Circle& circle : chart.circles)
    drawCircle(canvas, circle, colourOf(colours, circle.ink));
  // The grid first, the axes over it, the curves over both.
  for (const charts::DrawingLayer layer : charts::kDrawingLayers) {
    // Each layer goes through all lines again, so lines within a layer keep the chart's order.
    for (const charts::Polyline& line : chart.lines) {
      if (charts::layerOf(line) == layer)
        drawPolyline(canvas, line.points, colourOf(colours, line.ink), line.stroke);
    }
  }
  for (const charts::Marker& marker : chart.markers) {
    const ScreenPoint p = chartToScreen(canvas.geometry, marker.at);
    canvas.graphics.box(p.x - 3, p.y - 3, p.x + 3, p.y + 3, colourOf(colours, marker.ink), true);
  }
  for (const charts::Label& label : chart.labels)
    drawLabel(canvas, label, colourOf(colours, label.ink));
  canvas.print(canvas.text.rows(), 58, "Any key to return", 14);
  return true;
}

}  // namespace tarvo::plot
