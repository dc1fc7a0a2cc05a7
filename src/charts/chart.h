#pragma once
// A chart as a list of drawing primitives in chart coordinates: a canvas of
// kChartWidth x kChartHeight units, x to the right, y downwards. The renderers (the
// graphics screen, the files) only scale these; every number here is finite.
#include <string>
#include <vector>

namespace tarvo::charts {

inline constexpr double kChartWidth = 1000;
inline constexpr double kChartHeight = 750;

// What a primitive is drawn as; each renderer gives the inks its colours.
enum class Ink { Axis, Grid, Reference, Curve1, Curve2, Curve3, Marker, Text, Note };
inline constexpr int kInkCount = 9;

enum class Stroke { Solid, Dashed, Dotted };
enum class Anchor { Left, Centre, Right };

struct ChartPoint {
  double x = 0, y = 0;
};

struct Polyline {
  std::vector<ChartPoint> points;
  Ink ink = Ink::Axis;
  Stroke stroke = Stroke::Solid;
  bool curve = false;  // data (a curve), not grid or axis
};

struct Circle {
  ChartPoint centre;
  double radius = 0;  // chart units, the same in x and y
  Ink ink = Ink::Grid;
  Stroke stroke = Stroke::Solid;
};

struct Label {
  ChartPoint at;  // the baseline's anchor point
  std::string text;
  Ink ink = Ink::Text;
  Anchor anchor = Anchor::Left;
};

struct Marker {
  ChartPoint at;
  Ink ink = Ink::Marker;
};

// The order lines are drawn in: the grid, then axes and reference lines, then curves.
enum class DrawingLayer { Grid, Axes, Curves };
inline constexpr DrawingLayer kDrawingLayers[] = {DrawingLayer::Grid, DrawingLayer::Axes,
                                                  DrawingLayer::Curves};
inline DrawingLayer layerOf(const Polyline& line) {
  if (line.curve) return DrawingLayer::Curves;
  return line.ink == Ink::Grid ? DrawingLayer::Grid : DrawingLayer::Axes;
}

enum class ChartKind { Pattern, Swr, Impedance, Gain, Smith };

struct Chart {
  ChartKind kind = ChartKind::Swr;
  std::vector<Polyline> lines;
  std::vector<Circle> circles;
  std::vector<ChartPoint> dots;  // single grid dots (the polar grid)
  std::vector<Marker> markers;
  std::vector<Label> labels;
  std::vector<std::string> notes;  // what the chart cannot show (also among the labels)

  int curveCount() const {
    int n = 0;
    for (const Polyline& line : lines) n += line.curve ? 1 : 0;
    return n;
  }
};

// The name of a kind as `tarvo run --plot` takes it, and back (false when unknown).
const char* chartKindName(ChartKind kind);
bool chartKindFromName(const std::string& name, ChartKind& kind);

}  // namespace tarvo::charts
