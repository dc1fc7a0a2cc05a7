#pragma once
// The antenna view's settings in the hand-over record, so a large-model run does not
// lose them.
//
// Bytes 245-286 (42 bytes):
//   245  2  switches: bit 0 menu shown, 1 currents shown, 2 segment dots, 3 unconnected-end
//           marks, 4 phasor display, 5 phase indicator, 6 centred; bits 8-9 pattern
//           display (0 off, 1 solid, 2 with spokes); bit 15 set when settings are stored
//   247  4  elevation theta, radians
//   251  4  azimuth phi, radians
//   255  4  current zoom
//   259 24  the placement in use (centred or not): world offset x, y, z (metres),
//           screen offset x, y, zoom, six singles
//   283  4  zoom of the other placement (its offsets come back as 0)
// Byte 295 (2): -1 when a full reset of the view is due, else 0.
// Byte 299 (2): -1 when page flipping is on, else 0.
// The colours are not carried: they come from the configuration copy.
#include "plot/antenna_view_state.h"
#include "shell/hand_over_record.h"

namespace tarvo::shell {

void storeViewSettings(const plot::AntennaViewState& state, bool resetPending,
                       HandOverRecord& record);

// Takes the settings back when the record holds them, all finite and in range; otherwise
// a full reset is made due. Returns whether a full reset is due.
bool restoreViewSettings(const HandOverRecord& record, plot::AntennaViewState& state);

}  // namespace tarvo::shell
