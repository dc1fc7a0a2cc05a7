/*
 * Packs the antenna view's state into one byte block of the hand-over record and unpacks it again.
 * Both directions share the offsets below and the bit order of the switches, so a change in one
 * must be made in the other. Storing writes without checks; restoring reads the numbers into
 * locals and tests them before it touches the state, so a refused record leaves the caller's view
 * as it was.
 */
#include "shell/view_settings_record.h"

#include <cmath>

#include "plot/antenna_view_geometry.h"
#include "description/record_bytes.h"

namespace tarvo::shell {

namespace {

using namespace record_bytes;

constexpr std::size_t kSwitches = 0;
constexpr std::size_t kElevation = 2;
constexpr std::size_t kAzimuth = 6;
constexpr std::size_t kCurrentZoom = 10;
constexpr std::size_t kPlacement = 14;
constexpr std::size_t kOtherZoom = 38;
constexpr std::size_t kBytes = 42;

// Without this bit an all-zero block could not be told from settings with every switch off.
constexpr int kStored = 1 << 15;
constexpr int kPatternShift = 8;

// A NaN fails these comparisons, so the zooms need no finiteness test of their own when they are
// restored.
bool zoomInRange(float zoom) { return zoom >= plot::kMinZoom && zoom <= plot::kMaxZoom; }

}  // namespace

void storeViewSettings(const plot::AntennaViewState& state, bool resetPending,
                       HandOverRecord& record) {
  std::vector<std::uint8_t> bytes(kBytes, 0);
  int switches = kStored;
  const bool flags[] = {state.menuShown, state.currentsShown, state.segmentDots,
                        state.unconnectedEnds, state.phasor, state.phaseIndicator, state.centred};
  for (int bit = 0; bit < 7; ++bit) {
    if (flags[bit]) switches |= 1 << bit;
  }
  switches |= static_cast<int>(state.pattern) << kPatternShift;
  putI16(bytes, kSwitches, switches);
  putSingle(bytes, kElevation, state.elevation);
  putSingle(bytes, kAzimuth, state.azimuth);
  putSingle(bytes, kCurrentZoom, state.currentZoom);
  const plot::Placement& p = state.placement();
  const float placement[] = {p.px, p.py, p.pz, p.ox, p.oy, p.zoom};
  for (std::size_t i = 0; i < 6; ++i) putSingle(bytes, kPlacement + 4 * i, placement[i]);
  // While the view is centred, index 0 is the placement not in use, otherwise index 1.
  putSingle(bytes, kOtherZoom, state.placements[state.centred ? 0 : 1].zoom);
  std::copy(bytes.begin(), bytes.end(), record.antennaView.begin());
  record.antennaViewReset = resetPending ? -1 : 0;
  record.antennaViewPageFlip = state.noFlash ? -1 : 0;
}

bool restoreViewSettings(const HandOverRecord& record, plot::AntennaViewState& state) {
  const std::uint8_t* bytes = record.antennaView.data();
  // With bit 15 set the word is negative as a signed 16-bit number, and the mask drops an extended
  // sign. Menu shown with pattern 2 gives 0x8201: -32255 as signed, 33281 after the mask.
  const int switches = getI16(bytes, kSwitches) & 0xFFFF;
  if (record.antennaViewReset != 0 || (switches & kStored) == 0) return true;
  const int pattern = (switches >> kPatternShift) & 3;
  float placement[6];
  for (std::size_t i = 0; i < 6; ++i) placement[i] = getSingle(bytes, kPlacement + 4 * i);
  const float elevation = getSingle(bytes, kElevation);
  const float azimuth = getSingle(bytes, kAzimuth);
  const float currentZoom = getSingle(bytes, kCurrentZoom);
  const float otherZoom = getSingle(bytes, kOtherZoom);
  bool finite = std::isfinite(elevation) && std::isfinite(azimuth);
  for (float v : placement) finite = finite && std::isfinite(v);
  // The two pattern bits can also hold 3, which stands for no pattern display.
  if (!finite || pattern > 2 || !zoomInRange(currentZoom) || !zoomInRange(placement[5]) ||
      !zoomInRange(otherZoom)) {
    return true;
  }
  state.menuShown = (switches & 1) != 0;
  state.currentsShown = (switches & 2) != 0;
  state.segmentDots = (switches & 4) != 0;
  state.unconnectedEnds = (switches & 8) != 0;
  state.phasor = (switches & 16) != 0;
  state.phaseIndicator = (switches & 32) != 0;
  // Must be set before the placements are filled below, since it selects the one that receives
  // only a zoom.
  state.centred = (switches & 64) != 0;
  state.pattern = static_cast<plot::PatternDisplay>(pattern);
  state.elevation = elevation;
  state.azimuth = azimuth;
  state.currentZoom = currentZoom;
  state.placements = {};
  state.placement() = {placement[0], placement[1], placement[2],
                       placement[3], placement[4], placement[5]};
  state.placements[state.centred ? 0 : 1].zoom = otherZoom;
  state.noFlash = record.antennaViewPageFlip != 0;
  return false;
}

}  // namespace tarvo::shell
