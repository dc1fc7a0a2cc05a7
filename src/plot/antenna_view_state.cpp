/*
 * Sets the view's lasting settings to their starting values and decides from the environment
 * whether colours and page flipping are available. The full reset builds on the position reset and
 * asks the two rule functions for the rest.
 */
#include "plot/antenna_view_state.h"

namespace tarvo::plot {

// Clears both placements, not just the active one, but leaves the centred switch alone.
void resetPosition(AntennaViewState& state) {
  state.elevation = kThirtyDegrees;
  state.azimuth = kThirtyDegrees;
  state.placements = {};
  state.currentZoom = 1;
}

void fullReset(AntennaViewState& state, const ViewColours& configured,
               const ViewEnvironment& environment) {
  resetPosition(state);
  state.centred = false;
  state.menuShown = true;
  state.currentsShown = true;
  state.segmentDots = true;
  state.unconnectedEnds = false;
  state.phasor = false;
  state.phaseIndicator = false;
  state.pattern = PatternDisplay::Off;
  state.noFlash = noFlashAfterReset(environment);
  // Modes 2 and 3 and monochrome monitors use the fixed monochrome set.
  state.colours = colourMode(environment.screenMode, environment.monochrome)
                      ? configured
                      : kMonochromeViewColours;
}

bool colourMode(int screenMode, bool monochrome) {
  return (screenMode == 9 || screenMode == 12) && !monochrome;
}

bool noFlashAfterReset(const ViewEnvironment& environment) {
  const int mode = environment.screenMode;
  // Modes 3 and 9 flip unless the setting is "OFF"; mode 12 needs an explicit "ON", because
  // flipping there means drawing in mode 9.
  if (!environment.canFlip || mode == 2) return false;
  if (environment.pageFlipSetting == "OFF") return false;
  if (mode == 3 || mode == 9) return true;
  return mode == 12 && environment.pageFlipSetting == "ON";
}

bool noFlashToggleAllowed(const ViewEnvironment& environment) {
  return environment.screenMode == 12 && environment.pageFlipSetting != "OFF" &&
         environment.canFlip;
}

int viewMode(int screenMode, bool noFlash) { return screenMode == 12 && noFlash ? 9 : screenMode; }

}  // namespace tarvo::plot
