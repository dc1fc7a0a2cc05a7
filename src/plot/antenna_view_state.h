#pragma once
// The settings of the antenna view that last between its visits: angles, the two
// placements (relative to the origin and to the antenna's centre) with their offsets and
// zooms, the display switches, page flipping and the item colours.
#include <array>
#include <string>

namespace tarvo::plot {

inline constexpr int kViewItemCount = 11;
using ViewColours = std::array<int, kViewItemCount>;

// Item numbers (0-based indices into the colours) in the order of the colour list.
enum ViewItem {
  kItemWires,
  kItemAxes,
  kItemCurrents,
  kItemOriginMarker,
  kItemSegmentDots,
  kItemPattern,
  kItemSourcesLoads,
  kItemHighlightedWires,
  kItemConnections,
  kItemPhaseMarkers,
  kItemUnconnectedEnds,
};

inline constexpr ViewColours kDefaultViewColours{7, 12, 5, 15, 10, 15, 12, 14, 9, 15, 14};
inline constexpr ViewColours kMonochromeViewColours{7, 15, 7, 15, 15, 7, 15, 15, 15, 7, 15};
inline constexpr std::array<const char*, kViewItemCount> kViewItemNames{
    "Wires",        "Axes",          "Currents",        "Origin marker",
    "Segment dots", "Pattern",       "Sources, loads",  "Highlighted wires",
    "Connections",  "Phase markers", "Unconnected ends"};

inline constexpr float kThirtyDegrees = 0.5235988f;

// World offset (metres), screen offset (world-window units) and zoom of one placement.
struct Placement {
  float px = 0, py = 0, pz = 0;
  float ox = 0, oy = 0;
  float zoom = 1;
  bool operator==(const Placement&) const = default;
};

enum class PatternDisplay { Off = 0, Solid = 1, Spokes = 2 };

struct AntennaViewState {
  float elevation = kThirtyDegrees;  // theta, radians
  float azimuth = kThirtyDegrees;    // phi, radians
  bool centred = false;
  std::array<Placement, 2> placements{};  // [0] relative to the origin, [1] centred
  float currentZoom = 1;
  bool menuShown = true;
  bool currentsShown = true;
  bool segmentDots = true;
  bool unconnectedEnds = false;
  bool phasor = false;
  bool phaseIndicator = false;
  PatternDisplay pattern = PatternDisplay::Off;
  bool noFlash = false;
  ViewColours colours = kDefaultViewColours;

  Placement& placement() { return placements[centred ? 1 : 0]; }
  const Placement& placement() const { return placements[centred ? 1 : 0]; }
};

// What decides the page flipping and the colours at a full reset.
struct ViewEnvironment {
  int screenMode = 12;          // the program's graphics mode
  std::string pageFlipSetting;  // VDNF: "ON", "OFF" or anything else
  bool monochrome = false;      // the monitor type is not colour
  bool canFlip = true;          // the mode the view would flip in has two pages
};

// "R": angles 30 degrees, offsets 0, zooms 1, current zoom 1.
void resetPosition(AntennaViewState& state);
// "A" and the first visit: the position, the switches, page flipping and the colours
// (from the configuration, or the monochrome set).
void fullReset(AntennaViewState& state, const ViewColours& configured,
               const ViewEnvironment& environment);

// Colours are chosen with "O" only in the colour modes 9 and 12 on a colour monitor.
bool colourMode(int screenMode, bool monochrome);
// Page flipping after a full reset.
bool noFlashAfterReset(const ViewEnvironment& environment);
// F2 toggles page flipping only in mode 12 when VDNF is not "OFF" and mode 9 exists.
bool noFlashToggleAllowed(const ViewEnvironment& environment);
// The graphics mode the view draws in: mode 12 with page flipping uses mode 9.
int viewMode(int screenMode, bool noFlash);

}  // namespace tarvo::plot
