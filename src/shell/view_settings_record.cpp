/*
 * Packs the antenna view's state into the hand-over record and unpacks it again. Seven flags and
 * the pattern choice share one integer, while angles, zooms and the active placement travel as
 * numbers. Both functions rely on the same bit order, so a change to one needs the same change in
 * the other. Restoring checks the whole set before it writes to the state, so a refused record
 * leaves the view as it was.
 */
#include "shell/view_settings_record.h"

#include <cmath>

#include "plot/antenna_view_geometry.h"
#include "records/view_settings.h"

namespace tarvo::shell {

namespace {

// NaN fails both comparisons, so the zooms need no separate finite test.
bool zoomInRange(float zoom) { return zoom >= plot::kMinZoom && zoom <= plot::kMaxZoom; }

}  // namespace

void storeViewSettings(const plot::AntennaViewState& state, bool resetPending,
                       HandOverRecord& record) {
  records::ViewSettings settings;
  // The marker bit distinguishes stored settings from a record in which none were saved.
  int switches = records::kViewSettingsStored;
  const bool flags[] = {state.menuShown,       state.currentsShown, state.segmentDots,
                        state.unconnectedEnds, state.phasor,        state.phaseIndicator,
                        state.centred};
  // Bit numbers follow the array order: menuShown and phasor alone add 1 + 16 = 17, the masks
  // tested on restoring.
  for (int bit = 0; bit < 7; ++bit) {
    if (flags[bit]) switches |= 1 << bit;
  }
  switches |= static_cast<int>(state.pattern) << records::kViewPatternShift;
  settings.switches = switches;
  settings.elevation = state.elevation;
  settings.azimuth = state.azimuth;
  settings.currentZoom = state.currentZoom;
  const plot::Placement& p = state.placement();
  settings.placement = {p.px, p.py, p.pz, p.ox, p.oy, p.zoom};
  // Of the placement not in use only the zoom is carried; its other fields return to their
  // defaults on restoring.
  settings.otherZoom = state.placements[state.centred ? 0 : 1].zoom;
  record.antennaView = records::encodeViewSettings(settings);
  record.antennaViewReset = resetPending ? -1 : 0;
  record.antennaViewPageFlip = state.noFlash ? -1 : 0;
}

bool restoreViewSettings(const HandOverRecord& record, plot::AntennaViewState& state) {
  const records::ViewSettings settings = records::decodeViewSettings(record.antennaView);
  const int switches = settings.switches & 0xFFFF;
  if (record.antennaViewReset != 0 || (switches & records::kViewSettingsStored) == 0) return true;
  const int pattern = (switches >> records::kViewPatternShift) & 3;
  const auto& placement = settings.placement;
  bool finite = std::isfinite(settings.elevation) && std::isfinite(settings.azimuth);
  for (float v : placement) finite = finite && std::isfinite(v);
  // Two bits can also hold 3, which is refused here before the cast to PatternDisplay.
  if (!finite || pattern > 2 || !zoomInRange(settings.currentZoom) || !zoomInRange(placement[5]) ||
      !zoomInRange(settings.otherZoom)) {
    return true;
  }
  state.menuShown = (switches & 1) != 0;
  state.currentsShown = (switches & 2) != 0;
  state.segmentDots = (switches & 4) != 0;
  state.unconnectedEnds = (switches & 8) != 0;
  state.phasor = (switches & 16) != 0;
  state.phaseIndicator = (switches & 32) != 0;
  state.centred = (switches & 64) != 0;
  state.pattern = static_cast<plot::PatternDisplay>(pattern);
  state.elevation = settings.elevation;
  state.azimuth = settings.azimuth;
  state.currentZoom = settings.currentZoom;
  // Comes after centred is restored, since that flag decides which entry is the other one.
  state.placements = {};
  state.placement() = {placement[0], placement[1], placement[2],
                       placement[3], placement[4], placement[5]};
  state.placements[state.centred ? 0 : 1].zoom = settings.otherZoom;
  state.noFlash = record.antennaViewPageFlip != 0;
  return false;
}

}  // namespace tarvo::shell
