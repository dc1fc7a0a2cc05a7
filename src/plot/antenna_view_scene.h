#pragma once
// One redraw of the antenna view's drawing area: every projection is computed into
// pixel arrays first (buildViewScene, no screen), then drawn in the view's fixed order
// (drawViewScene).
#include <complex>
#include <optional>
#include <vector>

#include "description/antenna_description.h"
#include "farfield/trace_store.h"
#include "plot/antenna_view_geometry.h"
#include "plot/plot_geometry.h"
#include "screens/graphics.h"
#include "solver/pulse_layout.h"

namespace tarvo::plot {

struct SceneInputs {
  const description::AntennaDescription& description;
  const solver::PulseLayout& layout;
  // The pulse currents 1..N, or null when they are not valid.
  const std::vector<std::complex<float>>* currents = nullptr;
  // Trace 0, or null when no valid pattern exists.
  const farfield::TraceStore* pattern = nullptr;
  GridStyle gridStyle = GridStyle::Arrl;
  const AntennaViewState& state;
  ViewFrame frame;
  WorldWindow window;
};

struct Segment {
  Pixel from, to;
};

struct PhaseMarkers {
  Pixel base, realTip, imaginaryTip;
};

struct ViewScene {
  // Marker sizes: the base step s in pixels, horizontally and vertically.
  float sx = 1, sy = 1;
  Pixel origin;                   // the origin, placed (offsets and zoom)
  Pixel axisOrigin;               // the origin of the axes (no world offset, zoom 1)
  std::array<Pixel, 3> axisTips;  // +x, +y, +z
  std::vector<Segment> axisLetters;
  bool axesSolid = true;
  std::vector<Pixel> pattern;
  std::vector<Pixel> spokeTips;
  std::vector<Segment> wires;  // wire w at index w - 1
  std::vector<Pixel> sources, loads;
  struct Dot {
    Pixel at;
    bool junction = false;
  };
  std::vector<Dot> dots;
  // Per wire that carries a curve: the tips from end 1 to end 2, and the phase markers
  // drawn after it.
  struct CurrentCurve {
    std::vector<Pixel> points;
    std::optional<PhaseMarkers> markers;
  };
  std::vector<CurrentCurve> currentCurves;
  std::vector<Pixel> openEnds;
};

ViewScene buildViewScene(const SceneInputs& inputs);

// Clears the viewport and draws the scene in the view's order: axes, pattern, wires,
// sources and loads, segment dots, currents, origin marker, unconnected ends. Wire
// `highlightedWire` (1-based, 0 none) is drawn in the highlight colour. The viewport is
// left set to the drawing area.
void drawViewScene(platform::Graphics& graphics, const ViewFrame& frame, const ViewScene& scene,
                   const ViewColours& colours, int highlightedWire);

// The viewport of the drawing area (inclusive pixels).
void setDrawingViewport(platform::Graphics& graphics, const ViewFrame& frame);

}  // namespace tarvo::plot
